#pragma once
#include "core/CFile.h"

// One member of a big-file archive read as a file of its own: the archive
// file opened again on a stream of this object's own, seen through a window
// from the member's offset over its size. Positions and the length are the
// member's; nothing outside the window is ever read. Each member has its own
// stream and position, so members may be read on different threads at once
// without touching the archive's shared file; a member does not depend on the
// archive object and stays usable after the archive closes.
class CBigFileMember : public CFile {
public:
    /// Opens the archive file by its full name and places the window; the error code is 0 or CFile::OPEN_FAILED.
    CBigFileMember(const CXString& archiveName, int offset, int size);

    /// The member's size in bytes; -1 when not open.
    int Length() override;
    /// The position inside the member; 0 when not open.
    int Tell() override;
    /// Moves inside the member (origin 0 start, 1 current, 2 end); 0 on success, -1 for a position before the
    /// start or when not open.
    int Seek(int offset, int origin) override;
    /// Refuses: a member is opened by its archive (CBigFile::OpenMember); returns CFile::OPEN_FAILED.
    int Open(CWindow* window, const CXString& name, int mode) override;
    /// Reads up to count bytes, never past the member's end; the number read.
    int Read(void* buffer, int count) override;
    /// Nothing is written to an archive; 0.
    int Write(const void* buffer, int count) override;
    /// Reads one line of at most size - 1 characters, not past the member's end, into the buffer, terminated.
    void GetLine(char* buffer, int size) override;
    /// The next line (line end kept) in pieces of at most LINE_BUFFER - 1 characters, not past the member's end.
    CXString getLine() override;
    /// Whether a read has tried to go past the member's end.
    bool eof() override;

    /// The length of the whole archive file as this member's stream sees it.
    int archiveLength() { return CFile::Length(); }

private:
    // The bytes left from the position to the member's end (0 outside).
    int left();

    int m_offset;
    int m_size;
    bool m_eof;
};
