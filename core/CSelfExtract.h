#pragma once
#include "core/CXString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSelfExtractInfo;

// The packed archives in which the web edition receives a game: "SFX01", an
// entry count, then per entry its storage type (1 = zlib, else as it is),
// unpacked length, stored length, the stored bytes, name length and name
// (a path relative to the destination, '\' between folders). All numbers are
// 32-bit little-endian.
//
// The archive is outside data. Reading the table checks every count and
// length against the bytes left in the file; a table that does not fit is
// refused whole. Extraction checks each entry on its own: its name must be
// a relative path that stays inside the destination (no drive, no root, no
// ".." and no symbolic link on the way) and off the engine's own files
// (platform::EngineFiles::isProtected), its stored bytes must unpack to
// exactly its length, and it is written through a temporary file, so an
// entry that fails leaves nothing behind and the next entry still goes.
class CSelfExtract {
public:
    /// The storage type of zlib-packed entries.
    static constexpr unsigned char ZLIB = 1;
    /// The largest file an entry may hold (1 GiB); larger ones are neither written nor extracted.
    static constexpr uint32_t MAX_FILE_LENGTH = 1u << 30;

    /// An archive object without a file name and with no entries.
    CSelfExtract();
    /// An archive object for the named file (nothing is opened yet) with no entries.
    explicit CSelfExtract(const CXString& archiveName);
    /// Destroys the entries.
    virtual ~CSelfExtract();
    CSelfExtract(const CSelfExtract&) = delete;
    CSelfExtract& operator=(const CSelfExtract&) = delete;

    /// Reads the archive's table of contents and appends its entries; false (entries unchanged) when the
    /// file does not open, the magic is wrong or the table does not fit in the file.
    bool ReadTOC();
    /// Extracts every entry under the destination, each on its own (failures are skipped).
    void ExtractFiles(const CXString& destination);
    /// Extracts entry i to destination + "\" + its name ("" = the current folder), creating missing folders;
    /// false when i is out of range or the entry is unsafe, damaged or cannot be written (nothing is left then).
    bool ExtractOne(int i, const CXString& destination);
    /// Appends an entry (zlib) for every file below the folder, named by the folder as given + its relative path.
    void AddDirectory(const CXString& folder);
    /// Writes the listed files into a new archive; the count written is that of the entries that could be read.
    /// False when the archive cannot be created or written. The first argument is not used.
    bool CreateArchive(const CXString& unused, const CXString& archiveName);
    /// Forgets the archive name and destroys every entry.
    void Flush();
    /// The number of entries in the list.
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    /// The name of entry i as the archive gives it ("" when i is out of range).
    CXString GetEntryName(int i) const;

private:
    // Appends the files below a folder, at most MAX_DEPTH folders deep (a folder that links to itself ends there).
    void addDirectory(const CXString& folder, int depth);
    // Reads entry i's stored bytes and unpacks them into data; false when damaged.
    bool unpackEntry(int i, std::string& data) const;
    // Makes the folders of path exist, one inside the other; below the first `checkedFrom` characters no
    // part may be a symbolic link or a file. The folders it made are added to `made`.
    static bool MakeSureDirectoryPathExists(const CXString& path, int checkedFrom, std::vector<std::string>& made);

    static constexpr int MAX_DEPTH = 64;

    CXString m_archiveName;
    std::vector<std::unique_ptr<CSelfExtractInfo>> m_entries;
};
