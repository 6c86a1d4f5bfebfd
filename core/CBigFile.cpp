/*
 * Packs a folder tree into one archive file and answers name lookups from the table at its front.
 * Opening parses that table recursively into a tree of folder and file records, and the object
 * takes the tree over once all of it has passed its checks. Lookups walk the tree through
 * lower-case name maps, and a member's bytes are then reached through the archive's own stream or
 * through a separate reader. Packing works in passes over one tree: the disk is scanned to learn
 * the table's size, the table is written with each file's offset, then the bytes follow in the
 * same order.
 */
#include "core/CBigFile.h"

#include "core/CBigFileMember.h"
#include "core/CFile.h"
#include "core/CFindData.h"
#include "core/CXArchive.h"
#include "platform/DirectorySearch.h"
#include "platform/FileSystem.h"
#include "platform/StdioFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

// A member file.
struct CBigFile::_file {
    CXString name;
    std::string lower;
    // Carried through reading and writing unchanged; nothing here computes with it.
    int64_t reserved = 0;
    int size = 0;
    // Counted from the start of the archive file, not from the end of the table.
    int offset = 0;
    _entry* parent = nullptr;
};

// A folder. The maps give the first record of each lower-case name, which is
// the one a lookup takes.
struct CBigFile::_entry {
    CXString name;
    std::string lower;
    int folderCount = 0;
    int fileCount = 0;
    _entry* parent = nullptr;
    // Records are held by pointer so that their addresses stay the same while the vectors grow;
    // the parent links and both maps point at them without owning them.
    std::vector<std::unique_ptr<_entry>> folders;
    std::vector<std::unique_ptr<_file>> files;
    std::unordered_map<std::string, const _entry*> folderByName;
    std::unordered_map<std::string, const _file*> fileByName;
};

// The root record.
struct CBigFile::_rootentry {
    CXString title;
    CXString rootPath;
    // The sum of the file sizes alone, without the table.
    int totalSize = 0;
    int64_t reserved1 = 0;
    int64_t reserved2 = 0;
    // These two counts cover the whole tree when Create fills them, and the root folder itself is
    // not counted.
    int fileCount = 0;
    int folderCount = 0;
    std::unique_ptr<_entry> root;
};

namespace {

// Bytes a folder record and a file record take at least (their fixed fields).
constexpr int64_t kFolderRecordBytes = 12;
// Two 4-byte numbers and the 8-byte reserved field make 16, which leaves 4 beside the name's own
// characters. A file called "a.txt" therefore adds 25 bytes to the table.
constexpr int64_t kFileRecordBytes = 20;
// Bytes of the root record's fixed fields.
constexpr int64_t kRootRecordBytes = 36;

std::string lowered(const CXString& name) {
    CXString lower(name);
    return lower.Lower().str();
}

// A path and a name with exactly one "\" between them (none after an empty path).
CXString joined(const CXString& path, const CXString& name) {
    if (!path.IsString()) return name;
    if (path.lastChar() == '\\') return path + name;
    return path + "\\" + name;
}

// Copies a name into a find record, cut to its buffer.
void copyName(CFindData* entry, const std::string& name) {
    const std::size_t n = std::min(name.size(), sizeof(entry->name) - 1);
    std::memcpy(entry->name, name.data(), n);
    entry->name[n] = '\0';
}

} // namespace

CBigFile::CBigFile(bool verbose, const CXString&)
    : m_verbose(verbose), m_current(nullptr), m_runningSize(0), m_tableSize(0), m_length(0) {}

CBigFile::CBigFile(const CXString& name, bool verbose, const CXString&)
    : m_name(name), m_verbose(verbose), m_current(nullptr), m_runningSize(0), m_tableSize(0), m_length(0) {
    // The result is dropped here, so a caller learns the outcome from the error code.
    open(name);
}

CBigFile::~CBigFile() { close(); }

// --- Opening and closing --------------------------------------------------------

bool CBigFile::open(const CXString& name) {
    // The old archive goes first, and the new one is built in locals until the end. A failure on
    // the way thus leaves neither the old table nor half of a new one.
    close();
    auto file = std::make_unique<CFile>(nullptr, name, CFile::MODE_READ | CFile::MODE_BINARY);
    if (file->LastError() != 0) {
        setErrorCode(CFile::OPEN_FAILED);
        return false;
    }
    // Must be set before load_entry runs, which measures counts, offsets and sizes against it.
    m_length = file->Length();

    auto root = std::make_unique<_rootentry>();
    root->root = std::make_unique<_entry>();
    CXArchive archive(file.get(), false);
    archive >> &root->title >> &root->rootPath >> &root->totalSize >> &root->reserved1 >> &root->reserved2 >>
        &root->fileCount >> &root->folderCount;
    const bool loaded = !archive.failed() && load_entry(archive, *root->root, 0) && !archive.failed();
    if (!loaded) {
        setErrorCode(CFile::OPEN_FAILED);
        return false;
    }
    // Reading the table moved the position behind it, so the stream is put back to the start of
    // the archive.
    file->Seek(0, 0);

    // The candidate the search opened (the name mapped onto the root folder, else the name), kept whole so
    // that members open the same file whatever the current folder is by then.
    const CXString full = file->getFileName();
    const CXString local = CFile::getLocalPath(full);
    platform::StdioFile probe;
    m_source = probe.open(local.view(), "rb") ? local : full;

    m_name = name;
    m_file = std::move(file);
    m_root = std::move(root);
    // Moving the owning pointer does not move the folder record, so this address holds until
    // close.
    m_current = m_root->root.get();
    setErrorCode(0);
    return true;
}

void CBigFile::close() {
    // This points into the tree released next. With it null, path lookups and FindFirst report
    // nothing found.
    m_current = nullptr;
    m_root.reset();
    m_file.reset();
}

// Reads the fields in the order save_entry writes them: name, file count, folder count, all
// sub-folders, then the files. A change to one needs the same change in the other. Depth 64 is
// still accepted and 65 is refused, which bounds the recursion on a damaged table.
bool CBigFile::load_entry(CXArchive& archive, _entry& folder, int depth) {
    if (depth > MAX_DEPTH) return false;
    archive >> &folder.name >> &folder.fileCount >> &folder.folderCount;
    if (archive.failed() || folder.fileCount < 0 || folder.folderCount < 0) return false;
    // Every record takes its fixed bytes at least: counts that cannot fit are lies.
    const int64_t left = m_length - archive.GetFileHandle()->Tell();
    // Worked out in 64 bits, before the counts are used to reserve memory. With 100 bytes left, 4
    // files and 2 folders would need 4 * 20 + 2 * 12 = 104, so the table is refused.
    if (folder.fileCount * kFileRecordBytes + folder.folderCount * kFolderRecordBytes > left) return false;
    folder.lower = lowered(folder.name);

    folder.folders.reserve(static_cast<std::size_t>(folder.folderCount));
    for (int i = 0; i < folder.folderCount; ++i) {
        auto sub = std::make_unique<_entry>();
        sub->parent = &folder;
        if (!load_entry(archive, *sub, depth + 1)) return false;
        // An emplace on a name already present changes nothing, so the first of two equal names
        // keeps the lookup while both records stay in the vector.
        folder.folderByName.emplace(sub->lower, sub.get());
        folder.folders.push_back(std::move(sub));
    }
    folder.files.reserve(static_cast<std::size_t>(folder.fileCount));
    for (int i = 0; i < folder.fileCount; ++i) {
        auto file = std::make_unique<_file>();
        archive >> &file->name >> &file->offset >> &file->reserved >> &file->size;
        if (archive.failed() || file->offset < 0 || file->size < 0) return false;
        // Widened before adding, because two large ints could overflow. A member may end exactly
        // at the end of the file.
        if (static_cast<int64_t>(file->offset) + file->size > m_length) return false;
        file->lower = lowered(file->name);
        file->parent = &folder;
        folder.fileByName.emplace(file->lower, file.get());
        folder.files.push_back(std::move(file));
    }
    return true;
}

// --- Lookups --------------------------------------------------------------------

const CBigFile::_file* CBigFile::seek(const CXString& path) const {
    if (!m_root || m_current == nullptr) return nullptr;
    // The views below all point into this copy, so it has to outlive the recursive lookup.
    CXString lower(path);
    lower.Lower();
    std::string_view rest = lower.view();
    const _entry* start = m_current;
    std::size_t k = rest.find('\\');
    if (k == 0) {
        // A leading "\" starts at the root folder.
        rest.remove_prefix(1);
        k = rest.find('\\');
        start = m_root->root.get();
    }
    const std::string_view head = k != std::string_view::npos && k > 0 ? rest.substr(0, k) : std::string_view();
    if (k != std::string_view::npos) rest.remove_prefix(k + 1);
    return seek(*start, head, rest);
}

// The first sub-folder named head is entered with the next part of rest; when
// rest has no more folders the same head is looked for again below it, and a
// file not found there is looked for in this folder too. Every step goes one
// folder deeper, so the table's depth bounds the recursion.
const CBigFile::_file* CBigFile::seek(const _entry& folder, std::string_view head, std::string_view rest) const {
    const auto sub = folder.folderByName.find(std::string(head));
    if (sub != folder.folderByName.end()) {
        const std::size_t k = rest.find('\\');
        std::string_view nextHead = head;
        std::string_view nextRest = rest;
        if (k != std::string_view::npos) {
            nextHead = rest.substr(0, k);
            nextRest = rest.substr(k + 1);
        }
        if (const _file* found = seek(*sub->second, nextHead, nextRest)) return found;
        // More folders were named below this one, so a miss is final here: in the example above,
        // the root's own "a.png" is not tried.
        if (k != std::string_view::npos) return nullptr;
    }
    // A path that ends in "\" leaves nothing to look for, so a folder is not reported as a file.
    if (rest.empty()) return nullptr;
    const auto file = folder.fileByName.find(std::string(rest));
    return file != folder.fileByName.end() ? file->second : nullptr;
}

int CBigFile::Seek(const CXString& path) {
    const _file* member = seek(path);
    if (member == nullptr || !m_file) return -1;
    // A move relative to where the file is, as every reader of the archive expects.
    if (m_file->Seek(member->offset - m_file->Tell(), 1) != 0) return -1;
    return member->offset;
}

int CBigFile::GetSize(const CXString& path) {
    const _file* member = seek(path);
    // An empty member also gives 0; FileExists tells the two cases apart.
    return member != nullptr ? member->size : 0;
}

bool CBigFile::FileExists(const CXString& path) { return seek(path) != nullptr; }

CBigFileMember* CBigFile::OpenMember(const CXString& path) {
    const _file* member = seek(path);
    if (member == nullptr || !m_file) return nullptr;
    // Held by a unique_ptr so that a reader failing the check below is freed; one that passes is
    // handed to the caller.
    auto reader = std::make_unique<CBigFileMember>(m_source, member->offset, member->size);
    // The file must still be the one whose table was read.
    if (reader->LastError() != 0 || reader->archiveLength() != m_length) return nullptr;
    return reader.release();
}

int CBigFile::FindFirst(const CXString& pattern, CFindData* entry) {
    if (m_current == nullptr || entry == nullptr) return -1;
    const _entry& folder = *m_current;
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        if (pattern.FilterFits(CXString(folder.files[i]->lower))) {
            copyName(entry, folder.files[i]->lower);
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < folder.folders.size(); ++i) {
        if (pattern.FilterFits(CXString(folder.folders[i]->lower))) {
            copyName(entry, folder.folders[i]->lower);
            // Folders are numbered after the files: with 3 files, the second folder gives 4.
            return static_cast<int>(folder.files.size() + i);
        }
    }
    return -1;
}

int CBigFile::FindNext(int, CFindData*) { return -1; }

CXString CBigFile::GetCurrentDirectoryA() {
    // After Create there is a table but no open file, so this branch answers then too.
    if (!m_file || m_current == nullptr) return CXString(platform::FileSystem::currentDirectory());
    CXString path = get_full_path(*m_current);
    if (path.lastChar() == '\\') path.left(path.GetLength() - 1);
    return path;
}

void CBigFile::GetCurrentDirectoryA(int, char*) {}

CXString CBigFile::get_full_path(const _entry& folder) const {
    if (folder.parent == nullptr) return m_root ? m_root->rootPath : CXString("\\");
    CXString path;
    for (const _entry* at = &folder; at->parent != nullptr; at = at->parent) path = at->name + "\\" + path;
    return path;
}

CFile* CBigFile::GetFile() { return m_file.get(); }

int CBigFile::Tell() { return m_file ? m_file->Tell() : 0; }

int CBigFile::Seek(int offset, int origin) { return m_file ? m_file->Seek(offset, origin) : -1; }

int CBigFile::ChDir(const CXString&) { return 0; }

int CBigFile::GetOffset(const CXString&) { return 0; }

bool CBigFile::DirExists(const CXString&) { return true; }

bool CBigFile::Update(const CXString&) { return true; }

bool CBigFile::UpdateFile(const CXString&) { return true; }

bool CBigFile::UpdateFile(const CXString&, const CXString&) { return true; }

bool CBigFile::ExtractFile(const CXString&, const CXString&) { return true; }

// --- Writing ------------------------------------------------------------------------

namespace {

constexpr int kCopyChunk = 64 * 1024;

// Appends `size` bytes of a file to the archive: what the file has, up to
// that size, then zeros for whatever it lacks (so every later offset holds).
// False when the file gave fewer bytes or a write failed.
bool copyMember(CFile& out, const CXString& source, int size) {
    std::vector<char> buffer(kCopyChunk);
    int left = size;
    CFile in(nullptr, source, CFile::MODE_READ | CFile::MODE_BINARY);
    if (in.LastError() == 0) {
        while (left > 0) {
            // Never asks for more than is left, so a file that grew since it was listed is cut to
            // its listed size.
            const int n = in.Read(buffer.data(), std::min(left, kCopyChunk));
            if (n <= 0) break;
            if (out.Write(buffer.data(), n) != n) return false;
            left -= n;
        }
    }
    // Taken before the padding, which brings left to 0 as well. A file listed with 100000 bytes
    // that yields 70000 leaves 30000 here: those become zeros and the result is false.
    const bool whole = left == 0;
    std::fill(buffer.begin(), buffer.end(), '\0');
    while (left > 0) {
        const int n = std::min(left, kCopyChunk);
        if (out.Write(buffer.data(), n) != n) return false;
        left -= n;
    }
    return whole;
}

} // namespace

bool CBigFile::Create(const CXString& folder, const CXString& title, const CXString& outputPath) {
    close();
    if (!prepareTOC(folder)) {
        close();
        return false;
    }
    m_root->title = title;
    m_root->rootPath = "\\";
    // The title and the one-character root path are unknown to prepareTOC, so their lengths are
    // added here. The size must be final before save_entry derives offsets from it.
    m_tableSize += title.GetLength() + 1;
    // Offsets and sizes are 32-bit signed numbers: the whole archive stays below 2 GB.
    if (m_tableSize + m_root->totalSize > INT_MAX) {
        close();
        return false;
    }
    // Name and size lookups now answer from the built table, but without an open file OpenMember
    // gives null and seeking to a member gives -1.
    m_current = m_root->root.get();

    if (m_verbose) {
        std::printf("Big file name: %s.\n", title.c_str());
        std::printf("Number of folders: %d.\n", m_root->folderCount);
        std::printf("Number of files: %d.\n", m_root->fileCount);
        std::printf("Total size: %d bytes.\n", m_root->totalSize);
        std::printf("TOC size: %d bytes.\n", static_cast<int>(m_tableSize));
    }

    m_runningSize = 0;
    CFile out(nullptr, outputPath, CFile::MODE_WRITE | CFile::MODE_UPDATE | CFile::MODE_BINARY);
    if (out.LastError() != 0) return false;
    CXArchive archive(&out, true);
    archive << m_root->title << m_root->rootPath << m_root->totalSize << m_root->reserved1 << m_root->reserved2
            << m_root->fileCount << m_root->folderCount;
    save_entry(archive, *m_root->root);
    std::printf("TOC saved.\n");
    // The offsets assume a table of exactly this size; any difference would shift all members away
    // from their recorded places.
    bool complete = !archive.failed() && out.Tell() == m_tableSize;

    int saved = 0;
    // The call stands left of the && so that the contents are written even when an earlier step
    // has failed.
    complete = save_entry_contents(out, *m_root->root, saved) && complete;
    // Buffered bytes may fail to reach the disk only now, so the flush is checked before closing.
    complete = std::fflush(out.GetHandle()) == 0 && complete;
    out.Close();
    return complete;
}

bool CBigFile::prepareTOC(const CXString& folder) {
    m_tableSize = 0;
    m_root = std::make_unique<_rootentry>();
    m_root->root = std::make_unique<_entry>();
    _entry& top = *m_root->root;
    // The disk path as given, not just its last part: get_full_path2 builds the source paths from
    // it. It is also stored in the table, so its length counts. Packing folder "in" with one file
    // "a.txt" gives 14 + 36 + 25 = 75 here, and a one-letter title makes it 77, which is that
    // file's offset.
    top.name = folder;
    top.lower = lowered(folder);
    m_tableSize += kFolderRecordBytes + folder.GetLength();
    m_tableSize += kRootRecordBytes;
    int64_t total = 0;
    if (!fillTOC(top, folder, 0, total)) return false;
    // The cast fits because fillTOC gives up as soon as the total passes INT_MAX.
    m_root->totalSize = static_cast<int>(total);
    return true;
}

bool CBigFile::fillTOC(_entry& folder, const CXString& path, int depth, int64_t& total) {
    if (depth > MAX_DEPTH) return false;
    const std::vector<platform::DirectoryEntry> listing = platform::DirectorySearch::find(joined(path, "*.*").view());
    for (const platform::DirectoryEntry& found : listing) {
        // Following these would enter the same folder or its parent again until the depth limit
        // refused the tree.
        if (found.name == "." || found.name == "..") continue;
        const CXString name(found.name);
        if (found.isDirectory) {
            auto sub = std::make_unique<_entry>();
            sub->name = name;
            sub->lower = lowered(name);
            sub->parent = &folder;
            m_tableSize += kFolderRecordBytes + name.GetLength();
            ++m_root->folderCount;
            // Fills the sub-folder's own lists and counts before it is attached. On failure the
            // partial tree is left for Create to release.
            if (!fillTOC(*sub, joined(path, name), depth + 1, total)) return false;
            folder.folderByName.emplace(sub->lower, sub.get());
            folder.folders.push_back(std::move(sub));
        } else {
            // Tested on the unsigned 64-bit size, before the cast to int could change its value.
            if (found.size > static_cast<uint64_t>(INT_MAX)) return false;
            auto file = std::make_unique<_file>();
            file->name = name;
            file->lower = lowered(name);
            file->size = static_cast<int>(found.size);
            file->parent = &folder;
            m_tableSize += kFileRecordBytes + name.GetLength();
            ++m_root->fileCount;
            total += file->size;
            if (total > INT_MAX) return false;
            folder.fileByName.emplace(file->lower, file.get());
            folder.files.push_back(std::move(file));
        }
    }
    // Taken from the lists, as load_entry relies on these counts to know how many records follow.
    folder.folderCount = static_cast<int>(folder.folders.size());
    folder.fileCount = static_cast<int>(folder.files.size());
    return true;
}

void CBigFile::save_entry(CXArchive& archive, _entry& folder) {
    archive << folder.name << folder.fileCount << folder.folderCount;
    for (auto& sub : folder.folders) save_entry(archive, *sub);
    for (auto& file : folder.files) {
        // Sub-folders were handled first, so their files come before this folder's own. With a
        // table of 200 bytes, a 10-byte file in a sub-folder gets 200 and the next file gets 210.
        file->offset = static_cast<int>(m_tableSize + m_runningSize);
        m_runningSize += file->size;
        archive << file->name << file->offset << file->reserved << file->size;
    }
}

bool CBigFile::save_entry_contents(CFile& out, const _entry& folder, int& saved) {
    bool complete = true;
    // Has to visit files in the order save_entry did, since bytes are appended without looking at
    // the offsets. A failed file does not stop the rest.
    for (const auto& sub : folder.folders) complete = save_entry_contents(out, *sub, saved) && complete;
    const CXString path = get_full_path2(folder);
    for (const auto& file : folder.files) {
        complete = copyMember(out, joined(path, file->name), file->size) && complete;
        ++saved;
        // The blanks between the two carriage returns wipe the previous progress text before the
        // new one is printed over it.
        std::printf("\r%48s\rFile %d of %d saved.", "", saved, m_root->fileCount);
    }
    return complete;
}

CXString CBigFile::get_full_path2(const _entry& folder) const {
    // The recursion ends at the root, whose name is the disk folder given to Create; "gfx" under
    // "in" becomes "in\gfx".
    if (folder.parent == nullptr) return folder.name;
    return joined(get_full_path2(*folder.parent), folder.name);
}
