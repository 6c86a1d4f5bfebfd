#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CBigFileMember;
class CFile;
class CXArchive;
struct CFindData;

// The read-only big-file archive ("data.bf"): a folder tree packed into one
// file. The file starts with a table of contents in the binary archive's
// encoding (a root record, then the root folder with its sub-folders and
// files, depth first), followed by the members' bytes back to back. While
// one is open, CFile's existence test, directory search and current-folder
// query answer from it. Names match in any letter case (both sides lower-cased
// by the engine's own case table).
//
// The table is outside data: every count, name length, offset and size is
// checked against the file (a member must lie inside it) and folders nest at
// most MAX_DEPTH deep; a table that fails any check is refused whole, and the
// object is left without file and table.
//
// Threads: the table does not change while the object lives, so lookups
// (FileExists, GetSize, FindFirst, GetCurrentDirectoryA, OpenMember) may run
// on any thread as long as nobody deletes the object meanwhile. The archive
// the engine opens (CFile::openBigFile) is held by each use (CFile's services,
// CFile::BigFileUse), so closing it on one thread waits for no one and pulls
// it from under no lookup. The archive's own file (GetFile, Seek, Tell) has
// one position and belongs to one thread at a time, as the engine uses it. A
// reader on another thread takes a member of its own (OpenMember): it reads
// through its own stream with its own position, never moves the archive's,
// and stays usable after the archive closes.
class CBigFile : public CXObject {
public:
    /// The deepest folder nesting a table may have (the root folder is depth 0).
    static constexpr int MAX_DEPTH = 64;

    /// An archive object with no file and no table, for writing with Create; the string is not used.
    explicit CBigFile(bool verbose = false, const CXString& unused = CXString());
    /// Opens the named archive and reads its table; the error code is 0 on success, CFile::OPEN_FAILED when the
    /// file does not open or its table is damaged. The last argument is not used.
    CBigFile(const CXString& name, bool verbose, const CXString& unused);
    /// Releases the table and closes the archive file.
    ~CBigFile() override;
    CBigFile(const CBigFile&) = delete;
    CBigFile& operator=(const CBigFile&) = delete;

    // --- Members ------------------------------------------------------------

    /// Moves the archive file to a member's data; the member's offset, or -1 (position kept) when missing.
    int Seek(const CXString& path);
    /// The member's size in bytes, 0 when missing.
    int GetSize(const CXString& path);
    /// Whether the archive holds a member of that name.
    bool FileExists(const CXString& path);
    /// A new reader (the caller deletes it) over one member with its own stream and position, or null when the
    /// member is missing or the archive file cannot be opened again. It stays usable after the archive closes.
    CBigFileMember* OpenMember(const CXString& path);
    /// The first file, else sub-folder, of the current folder whose lower-case name fits the pattern: its name
    /// (lower case) goes into the entry's name, and its index (files first, then folders) is returned; -1 when none.
    int FindFirst(const CXString& pattern, CFindData* entry);
    /// -1: an archive search ends after its first match.
    int FindNext(int handle, CFindData* entry);
    /// The archive's current folder without a trailing "\" ("" for its root); the process's folder without a file.
    CXString GetCurrentDirectoryA();
    /// Does nothing (kept for callers of the buffer form).
    void GetCurrentDirectoryA(int size, char* buffer);
    /// The archive's own file, null when none is open.
    CFile* GetFile();
    /// The archive file's position; 0 without a file.
    int Tell();
    /// Seeks the archive file; 0 on success, non-zero on failure or without a file.
    int Seek(int offset, int origin);

    // --- Operations with a fixed answer -----------------------------------------

    /// 0; the current folder does not move (relative lookups start at the root folder).
    int ChDir(const CXString& path);
    /// 0.
    int GetOffset(const CXString& path);
    /// True: the archive does not test folders.
    bool DirExists(const CXString& path);
    /// True; does nothing.
    bool Update(const CXString& path);
    /// True; does nothing.
    bool UpdateFile(const CXString& path);
    /// True; does nothing.
    bool UpdateFile(const CXString& path, const CXString& source);
    /// True; does nothing.
    bool ExtractFile(const CXString& path, const CXString& destination);

    // --- Writing --------------------------------------------------------------------

    /// Packs the folder tree into a new archive file titled `title`; the built table stays as this object's table.
    /// False when the tree is deeper than MAX_DEPTH or would not fit in 2 GB (nothing is written then), when the
    /// output cannot be created or written, or when a file gave fewer bytes than listed (zeros stand in for them).
    bool Create(const CXString& folder, const CXString& title, const CXString& outputPath);

private:
    struct _file;
    struct _entry;
    struct _rootentry;

    // Opens the archive file and reads its table; false (no file, no table, error code set) on any failure.
    bool open(const CXString& name);
    // Releases the table and the archive file.
    void close();
    // Reads one folder record and everything below it; false when it does not fit the file.
    bool load_entry(CXArchive& archive, _entry& folder, int depth);
    // Builds the table of the folder tree on disk; false when it is too deep or too large.
    bool prepareTOC(const CXString& folder);
    // Fills a folder record from the disk folder `path`, adding the file sizes to total; false when too deep
    // or too large.
    bool fillTOC(_entry& folder, const CXString& path, int depth, int64_t& total);
    // Writes one folder record and everything below it, giving each file its offset.
    void save_entry(CXArchive& archive, _entry& folder);
    // Writes the bytes of every file below the folder; false when a file gave fewer bytes than listed.
    bool save_entry_contents(CFile& out, const _entry& folder, int& saved);
    // The folder's path inside the archive: the root path for the root, else each name followed by "\".
    CXString get_full_path(const _entry& folder) const;
    // The folder's path on disk: the root folder's name, then each folder name below it, one "\" between.
    CXString get_full_path2(const _entry& folder) const;
    // The member a path names, or null.
    const _file* seek(const CXString& path) const;
    // One step of the lookup: (head, rest) in a folder.
    const _file* seek(const _entry& folder, std::string_view head, std::string_view rest) const;

    std::unique_ptr<CFile> m_file;
    CXString m_name;
    bool m_verbose;
    std::unique_ptr<_rootentry> m_root;
    const _entry* m_current;
    int64_t m_runningSize;
    int64_t m_tableSize;
    int64_t m_length;    // the archive file's length
    CXString m_source;   // the full name the archive file was opened by, for members' own streams
};
