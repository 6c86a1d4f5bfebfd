#pragma once
#include "core/CFile.h"

// CFile's interface over a block of memory: a read-only window with a
// position. The block is not owned and must outlive the object. Positions
// outside the block are kept as set, but nothing is ever read outside it.
class CFile_Stream : public CFile {
public:
    /// A window onto length bytes at data (a null block or negative length gives an empty window); position 0.
    CFile_Stream(char* data, int length);

    /// The block's length.
    int Length() override;
    /// The position.
    int Tell() override;
    /// Null: there is no stream.
    FILE* GetHandle() override;
    /// Origin 0 sets the position to offset, 1 adds offset, 2 goes to the end (offset unused), others keep it;
    /// returns the new position.
    int Seek(int offset, int origin) override;
    /// Copies up to count bytes from the position (none outside the block), advances by that many; their number.
    int Read(void* buffer, int count) override;
    /// Does nothing (no lines are read from a memory window).
    void GetLine(char* buffer, int size) override;
    /// "".
    CXString getLine() override;
    /// Whether the position equals the length.
    bool eof() override;

private:
    char* m_data;
    int m_length;
    int m_position;
};
