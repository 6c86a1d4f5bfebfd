/*
 * Packs files into an archive and unpacks them again, checking what it reads before using it.
 * ReadTOC walks the archive once and keeps an offset and a few fields per entry; ExtractOne later
 * opens the archive again through unpackEntry, so the archive name must still lead to the same
 * file. Extraction settles name and content in memory, then makes folders, then replaces the
 * target. For packing, AddDirectory lists paths and CreateArchive then reads, packs and writes
 * them.
 */
#include "core/CSelfExtract.h"

#include "core/CFile.h"
#include "core/CLittleEndian.h"
#include "core/CSafeName.h"
#include "core/CSelfExtractInfo.h"
#include "platform/AtomicFile.h"
#include "platform/DirectorySearch.h"
#include "platform/EngineFiles.h"
#include "platform/FileSystem.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <zlib.h>

namespace {

constexpr char kMagic[5] = {'S', 'F', 'X', '0', '1'};
// An entry's fixed fields: type, unpacked length, stored length, name length.
constexpr int64_t kEntryFixedBytes = 13;
// Deflate never packs better than this; a longer unpacked length is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Bounded little-endian reads from an open file of known length.
class Reader {
public:
    explicit Reader(CFile& file) : m_file(file), m_position(0), m_end(std::max(file.Length(), 0)) {}

    int64_t left() const { return m_end - m_position; }
    int64_t position() const { return m_position; }

    // m_end came from an int, so an n that passes the first test fits the casts. After a failed
    // read m_position may no longer match the file, so callers give up.
    bool bytes(void* out, int64_t n) {
        if (n < 0 || n > left()) return false;
        if (n > 0 && m_file.Read(out, static_cast<int>(n)) != n) return false;
        m_position += n;
        return true;
    }
    bool u8(unsigned char& value) { return bytes(&value, 1); }
    bool u32(uint32_t& value) {
        unsigned char b[4];
        if (!bytes(b, 4)) return false;
        value = CLittleEndian::read32(b);
        return true;
    }
    bool skip(int64_t n) {
        if (n < 0 || n > left()) return false;
        if (n > 0 && m_file.Seek(static_cast<int>(n), 1) != 0) return false;
        m_position += n;
        return true;
    }
    bool seek(int64_t to) {
        if (to < 0 || to > m_end || m_file.Seek(static_cast<int>(to), 0) != 0) return false;
        m_position = to;
        return true;
    }

private:
    CFile& m_file;
    int64_t m_position;
    int64_t m_end;
};

// Lowest byte first whatever the machine: 258 (0x102) goes out as 02 01 00 00.
void putU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads a whole file for packing; false when it cannot be read or is too long.
bool readWhole(const CXString& name, std::string& bytes) {
    CFile file(nullptr, name, CFile::MODE_READ | CFile::MODE_BINARY);
    if (file.LastError() != 0) return false;
    const int length = file.Length();
    if (length < 0 || static_cast<uint32_t>(length) > CSelfExtract::MAX_FILE_LENGTH) return false;
    bytes.assign(static_cast<std::size_t>(length), '\0');
    return file.Read(bytes.data(), length) == length;
}

} // namespace

// Defined here because the header only declares CSelfExtractInfo, and unique_ptr needs the full
// type to delete it.
CSelfExtract::CSelfExtract() = default;

CSelfExtract::CSelfExtract(const CXString& archiveName) : m_archiveName(archiveName) {}

CSelfExtract::~CSelfExtract() = default;

void CSelfExtract::Flush() {
    m_archiveName = "";
    m_entries.clear();
}

// --- Reading --------------------------------------------------------------------

bool CSelfExtract::ReadTOC() {
    CFile file(nullptr, m_archiveName, CFile::MODE_READ | CFile::MODE_BINARY);
    if (file.LastError() != 0) return false;
    Reader in(file);
    char magic[sizeof kMagic];
    if (!in.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    uint32_t count = 0;
    // An entry takes at least 13 bytes, so 30 bytes left can hold 2 entries at most. Testing this
    // first keeps a huge count from reaching the reserve below.
    if (!in.u32(count) || count > in.left() / kEntryFixedBytes) return false;

    // The whole table is read before any entry joins the list: a table that
    // does not fit in the file is refused as a whole.
    std::vector<std::unique_ptr<CSelfExtractInfo>> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto info = std::make_unique<CSelfExtractInfo>();
        const uint32_t offset = static_cast<uint32_t>(in.position());
        unsigned char type = 0;
        uint32_t fileLength = 0;
        uint32_t storedLength = 0;
        uint32_t nameLength = 0;
        // The name follows the stored bytes, so those are skipped, not read. The chain stops at
        // the first failure, and nameLength is held against the bytes left before a string of that
        // size is allocated.
        if (!in.u8(type) || !in.u32(fileLength) || !in.u32(storedLength) || !in.skip(storedLength) ||
            !in.u32(nameLength) || nameLength > in.left())
            return false;
        std::string name(nameLength, '\0');
        if (!in.bytes(name.data(), nameLength)) return false;
        info->SetDataOffset(offset);
        info->SetFileLength(fileLength);
        info->SetCompressionLength(storedLength);
        info->SetCompressionType(type);
        // The name ends at its first zero byte: to the engine an entry name is a terminated text.
        info->SetFilename(CXString(name.c_str()));
        read.push_back(std::move(info));
    }
    for (auto& info : read) m_entries.push_back(std::move(info));
    return true;
}

// i must be in range; ExtractOne checks it. The lengths are read again from the archive, not taken
// from the entry, so the checks apply to the very header whose data follows.
bool CSelfExtract::unpackEntry(int i, std::string& data) const {
    CFile file(nullptr, m_archiveName, CFile::MODE_READ | CFile::MODE_BINARY);
    if (file.LastError() != 0) return false;
    Reader in(file);
    unsigned char type = 0;
    uint32_t fileLength = 0;
    uint32_t storedLength = 0;
    if (!in.seek(m_entries[static_cast<std::size_t>(i)]->GetDataOffset()) || !in.u8(type) || !in.u32(fileLength) ||
        !in.u32(storedLength) || storedLength > in.left() || fileLength > MAX_FILE_LENGTH)
        return false;
    // Raw data must cover the whole file; surplus is cut by the resize below, so 12 stored bytes
    // for a length of 10 give the first 10.
    if (type != ZLIB && fileLength > storedLength) return false;
    // kMaxDeflateRatio is 64-bit, so the product cannot wrap: 10 stored bytes allow a length up to
    // 10320. Refusing more here avoids a large allocation for a tiny input.
    if (type == ZLIB && fileLength > storedLength * kMaxDeflateRatio) return false;
    std::string stored(storedLength, '\0');
    if (!in.bytes(stored.data(), storedLength)) return false;

    if (type != ZLIB) {
        stored.resize(fileLength);
        data = std::move(stored);
        return true;
    }
    data.assign(fileLength, '\0');
    // uncompress wants somewhere to write even for an empty file.
    char spare = 0;
    // Going in, this is the room in the buffer; coming out, the bytes produced. A stream that ends
    // early can still give Z_OK, hence the comparison below.
    uLongf unpacked = fileLength;
    Bytef* out = fileLength > 0 ? reinterpret_cast<Bytef*>(data.data()) : reinterpret_cast<Bytef*>(&spare);
    const int result = uncompress(out, &unpacked, reinterpret_cast<const Bytef*>(stored.data()), storedLength);
    return result == Z_OK && unpacked == fileLength;
}

// checkedFrom splits the path: the loop makes the folders before it, makeFoldersBelow those after
// it. For "C:\games\a\b.txt" with checkedFrom 9, the loop skips the drive at separator 2 and makes
// "C:\games" at 8; "a" is left to the second step. On false, made still lists the folders the loop
// created, outermost first, so the caller can remove them in reverse.
bool CSelfExtract::MakeSureDirectoryPathExists(const CXString& path, int checkedFrom,
                                                std::vector<std::string>& made) {
    const std::string full = path.str();
    const std::string destination = full.substr(0, static_cast<std::size_t>(std::max(checkedFrom, 0)));
    std::size_t partStart = 0;
    for (std::size_t j = 0; j < destination.size(); ++j) {
        if (!isSeparator(full[j])) continue;
        const std::string_view part = std::string_view(full).substr(partStart, j - partStart);
        partStart = j + 1;
        const bool drive = j == 2 && full[1] == ':';
        if (part.empty() || part == "." || part == ".." || drive) continue;
        // The destination's own folders: made when missing.
        const std::string prefix = full.substr(0, j);
        if (platform::FileSystem::isDirectory(prefix)) continue;
        if (!platform::FileSystem::makeDirectory(prefix)) return false;
        made.push_back(prefix);
    }
    // The entry's folders: below the destination, never through a link or a file.
    return full.size() <= destination.size() || platform::FileSystem::makeFoldersBelow(destination, full, &made);
}

bool CSelfExtract::ExtractOne(int i, const CXString& destination) {
    if (i < 0 || i >= GetCount()) return false;
    const CXString name = m_entries[static_cast<std::size_t>(i)]->GetFilename();
    if (!CSafeName::isFileBelow(name.view())) return false;

    // An empty destination is the current folder (not the root of the disk).
    CXString folder = destination.IsString() ? destination : CXString(platform::FileSystem::currentDirectory());
    if (!folder.IsString()) return false;
    // The added separator makes the folder's length the exact border between destination and entry
    // name, which MakeSureDirectoryPathExists needs as checkedFrom.
    if (folder.lastChar() != '\\') folder += "\\";

    // The entry is unpacked and checked before anything is made on the disk.
    std::string data;
    if (!unpackEntry(i, data)) return false;

    const CXString target = folder + name;
    // Nothing of an archive lands among the engine's own files, whatever the destination.
    if (platform::EngineFiles::isProtected(target.view())) return false;
    std::vector<std::string> made;
    bool written = MakeSureDirectoryPathExists(target, folder.GetLength(), made);
    if (written) {
        const std::string path = platform::PathResolver::instance().resolve(target.view());
        std::error_code error;
        // symlink_status looks at the name itself, not where a link leads, so a link, folder or
        // device at the target fails the test below. This overload reports errors without
        // throwing, and a failed query gives a type that is refused too.
        const auto status = std::filesystem::symlink_status(path, error);
        written = platform::FileSystem::isInside(folder.view(), target.view(), platform::FileSystem::Links::Refused) &&
                  (status.type() == std::filesystem::file_type::not_found ||
                   status.type() == std::filesystem::file_type::regular) &&
                  platform::AtomicFile::replace(path, data);
        if (written) platform::PathResolver::instance().noteCreated(path);
    }
    if (!written) {
        // Folders made for an entry that failed go again (innermost first).
        for (auto it = made.rbegin(); it != made.rend(); ++it) platform::FileSystem::removeDirectory(*it);
    }
    return written;
}

CXString CSelfExtract::GetEntryName(int i) const {
    if (i < 0 || i >= GetCount()) return CXString();
    return m_entries[static_cast<std::size_t>(i)]->GetFilename();
}

void CSelfExtract::ExtractFiles(const CXString& destination) {
    for (int i = 0; i < GetCount(); ++i) ExtractOne(i, destination);
}

// --- Writing --------------------------------------------------------------------------

void CSelfExtract::AddDirectory(const CXString& folder) { addDirectory(folder, 0); }

void CSelfExtract::addDirectory(const CXString& folder, int depth) {
    // The starting folder has depth 0, so files down to depth 64 are listed and deeper ones are
    // left out without a report.
    if (depth > MAX_DEPTH) return;
    CXString base = folder;
    // An empty folder gets no separator: "\*.*" would search the root instead of the current
    // folder.
    if (base.IsString() && base.lastChar() != '\\') base += "\\";
    platform::DirectorySearch search((base + "*.*").view());
    platform::DirectoryEntry found;
    while (search.next(found)) {
        // Skips "." and ".." (and any name ending in '.').
        if (found.name.empty() || found.name.back() == '.') continue;
        // CreateArchive opens the file by this path and also stores it as the entry name.
        // ExtractOne takes relative names only, so the folder must be given as a relative path for
        // that.
        const CXString path = base + CXString(found.name);
        if (found.isDirectory) {
            addDirectory(path, depth + 1);
            continue;
        }
        auto info = std::make_unique<CSelfExtractInfo>();
        info->SetFilename(path);
        info->SetCompressionType(ZLIB);
        m_entries.push_back(std::move(info));
    }
}

bool CSelfExtract::CreateArchive(const CXString&, const CXString& archiveName) {
    CFile out(nullptr, archiveName, CFile::MODE_WRITE | CFile::MODE_UPDATE | CFile::MODE_BINARY);
    if (out.LastError() != 0) return false;
    std::string start(kMagic, sizeof kMagic);
    putU32(start, 0);  // the count is written once the entries are
    bool ok = out.Write(start.data(), static_cast<int>(start.size())) == static_cast<int>(start.size());

    uint32_t written = 0;
    for (const auto& info : m_entries) {
        std::string bytes;
        // Nothing of this entry has been written yet, so a skip here or after compress2 leaves no
        // partial record and is not counted.
        if (!readWhole(info->GetFilename(), bytes)) continue;
        std::string stored;
        if (info->GetCompressionType() == ZLIB) {
            // The worst-case size, so compress2 has room even when the data grows; it then sets
            // packed to the real size, to which stored is cut.
            uLongf packed = compressBound(static_cast<uLong>(bytes.size()));
            stored.assign(packed, '\0');
            if (compress2(reinterpret_cast<Bytef*>(stored.data()), &packed,
                          reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9) != Z_OK)
                continue;
            stored.resize(packed);
        } else {
            stored = bytes;
        }
        const CXString name = info->GetFilename();
        std::string head(1, static_cast<char>(info->GetCompressionType()));
        putU32(head, static_cast<uint32_t>(bytes.size()));
        putU32(head, static_cast<uint32_t>(stored.size()));
        // Name length and name come after the data: 9 head bytes plus 4 here make up the 13 of
        // kEntryFixedBytes.
        std::string tail;
        putU32(tail, static_cast<uint32_t>(name.GetLength()));
        tail.append(name.c_str(), static_cast<std::size_t>(name.GetLength()));
        for (const std::string* part : {&head, &stored, &tail}) {
            const int n = static_cast<int>(part->size());
            ok = (n == 0 || out.Write(part->data(), n) == n) && ok;
        }
        ++written;
    }

    std::string count;
    putU32(count, written);
    ok = out.Seek(sizeof kMagic, 0) == 0 && out.Write(count.data(), 4) == 4 && ok;
    // Buffered bytes may fail to reach the disk only now; flushing before Close lets that turn the
    // result false.
    ok = std::fflush(out.GetHandle()) == 0 && ok;
    out.Close();
    return ok;
}
