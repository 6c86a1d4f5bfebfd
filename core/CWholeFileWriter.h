#pragma once
#include "core/CFile.h"
#include "core/CXString.h"

#include <string>
#include <string_view>

// A file written whole or not at all. What is written through it (directly
// or by an archive over it) is collected in memory; commit then replaces the
// named file in one step through a temporary file beside it and a rename,
// so a crash, a full disk or a failed write never leaves a half-written file
// and an old file stays as it was until the new one is complete.
//
// The name is a Windows-style name as the engine keeps it (absolute, or from
// the current folder); it is taken as given: checking that a script's name
// may be written is the caller's business.
class CWholeFileWriter : public CFile {
public:
    /// An empty writer for the file of that name; nothing touches the disk before commit.
    explicit CWholeFileWriter(const CXString& name);
    ~CWholeFileWriter() override;

    /// The number of bytes written so far.
    int Length() override;
    /// The write position: the number of bytes written so far.
    int Tell() override;
    /// Null: there is no stream.
    FILE* GetHandle() override;
    /// Moves nothing; non-zero (the bytes are only appended).
    int Seek(int offset, int origin) override;
    /// Reads nothing; 0.
    int Read(void* buffer, int count) override;
    /// Appends count bytes; the number appended (0 for count < 1, no buffer, or a total past the int range).
    int Write(const void* buffer, int count) override;
    /// Does nothing (commit writes the file); 0.
    int Close() override;

    /// The bytes written so far.
    const std::string& data() const { return m_data; }
    /// Replaces the file with the bytes written; false, the old file untouched, when the name does not lead
    /// to a place on the disk or the file cannot be written there.
    bool commit();

    /// Replaces the named file with the bytes in one step, as commit does.
    static bool replace(const CXString& name, std::string_view bytes);
    /// Replaces, as commit does, the file that CFile::Open(window, name) for writing would make: the first
    /// place of the engine's search order that can be written; false, no file touched, when none can.
    static bool replaceFound(CWindow* window, const CXString& name, std::string_view bytes);

private:
    CXString m_name;
    std::string m_data;
};
