#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CFile;
struct CFindData;

// The read-only big-file archive ("data.bf"): a folder tree packed into one
// file behind a table of contents. While one is open, CFile's existence
// test, directory search and current-folder query answer from it.
//
// This is the part CFile calls. Reading the table of contents is not here
// yet: opening fails (error code CFile::OPEN_FAILED), so CFile::openBigFile
// discards the object and the file services stay on the disk.
class CBigFile : public CXObject {
public:
    /// Opens the named archive; the error code is 0 on success, CFile::OPEN_FAILED otherwise.
    CBigFile(const CXString& name, bool verbose, const CXString& unused);
    /// Closes the archive file.
    ~CBigFile() override;
    CBigFile(const CBigFile&) = delete;
    CBigFile& operator=(const CBigFile&) = delete;

    /// Changes the archive's current folder; 0 (nothing moves it in the engine).
    int ChDir(const CXString& path);
    /// The archive's current folder without a trailing "\" ("" for its root); the process's folder without a file.
    CXString GetCurrentDirectoryA();
    /// The first entry of the current folder matching the pattern (name only); its index, or -1.
    int FindFirst(const CXString& pattern, CFindData* entry);
    /// -1: an archive search ends after its first match.
    int FindNext(int handle, CFindData* entry);
    /// True: the archive does not test folders.
    bool DirExists(const CXString& path);
    /// Whether the archive holds a member of that name.
    bool FileExists(const CXString& path);
    /// The archive's own file, null when none is open.
    CFile* GetFile();
    /// Moves the archive file to a member's data; the member's offset, or -1 (position kept) when missing.
    int Seek(const CXString& path);
    /// Seeks the archive file; non-zero on failure or without a file.
    int Seek(int offset, int origin);
    /// The archive file's position; 0 without a file.
    int Tell();

private:
    CFile* m_file;
    CXString m_name;
};
