#include "core/CFile.h"

#include "core/CBigFile.h"
#include "core/CFileSearchHost.h"
#include "core/CFindData.h"
#include "core/CFindHandles.h"
#include "core/CFolder.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

CBigFile* CFile::pBigFile = nullptr;
CFileSearchHost* CFile::s_searchHost = nullptr;
std::mutex CFile::s_bigFileLock;
std::shared_ptr<CBigFile> CFile::s_bigFile;

namespace {

// The process's current folder in the engine's form, ending with "\".
CXString currentFolderWithSlash() {
    CXString folder(platform::FileSystem::currentDirectory());
    if (folder.lastChar() != '\\') folder += "\\";
    return folder;
}

// The search without an engine window: both roots are the current folder,
// names stay as they are, and there is no language folder.
class DefaultSearchHost : public CFileSearchHost {
public:
    CXString rootPath() override { return currentFolderWithSlash(); }
    CXString cdPath() override { return currentFolderWithSlash(); }
    CXString resolveFileName(CWindow*, const CXString& name) override { return name; }
    bool hasLanguage(CWindow*) override { return false; }
    CXString localFileName(CWindow*, const CXString& name) override { return name; }
};

// The stdio mode text of the mode bits: "r" or "w", then "+", then "t" or "b".
std::string modeText(int mode) {
    std::string text = (mode & CFile::MODE_READ) ? "r" : "w";
    if (mode & CFile::MODE_UPDATE) text += '+';
    if (mode & CFile::MODE_TEXT)
        text += 't';
    else if (mode & CFile::MODE_BINARY)
        text += 'b';
    return text;
}

// The path from the first "Dane" or "COMMON" (exact case), or from the first
// "WAVS" of its upper-case form, put behind the root; else the path unchanged.
CXString mapOntoRoot(const CXString& path, const CXString& root) {
    int at = path.indexOf(CFolder::DATA_FOLDER);
    if (at < 0) at = path.indexOf(CFolder::COMMON_FOLDER);
    if (at >= 0) return root + path.Right(at);
    CXString upper(path);
    upper.Upper();
    at = upper.indexOf(CFolder::WAVS_FOLDER);
    if (at >= 0) return root + upper.Right(at);
    return path;
}

int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Fills a find record from a directory entry.
void fill(CFindData* entry, const platform::DirectoryEntry& found) {
    entry->attrib = found.isDirectory ? CFindData::SUBDIR : CFindData::NORMAL;
    entry->time_write = found.writeTime;
    entry->size = static_cast<uint32_t>(std::min<uint64_t>(found.size, UINT32_MAX));
    const std::size_t n = std::min(found.name.size(), sizeof(entry->name) - 1);
    std::memcpy(entry->name, found.name.data(), n);
    entry->name[n] = '\0';
}

} // namespace

// --- Objects ---------------------------------------------------------------

CFile::CFile() : m_mode(0), m_window(nullptr) {}

CFile::CFile(CWindow* window, const CXString& name, int mode) : m_mode(0), m_window(window) {
    setErrorCode(Open(window, name, mode));
}

CFile::~CFile() { m_stream.close(); }

int CFile::Length() { return m_stream.isOpen() ? clampToInt(m_stream.length()) : -1; }

int CFile::Tell() { return m_stream.isOpen() ? clampToInt(m_stream.tell()) : 0; }

FILE* CFile::GetHandle() { return m_stream.handle(); }

int CFile::Seek(int offset, int origin) { return m_stream.seek(offset, origin) == 0 ? 0 : -1; }

int CFile::Open(CWindow* window, const CXString& name, int mode) {
    m_stream.close();
    const CXString f = fullName(window, name);
    m_mode = mode;
    m_fileName = f;
    const std::string text = modeText(mode);
    CXString candidates[MAX_CANDIDATES];
    const int count = searchCandidates(window, f, candidates);
    for (int i = 0; i < count; ++i) {
        if (m_stream.open(candidates[i].view(), text)) {
            // A success clears what an earlier failure of this object left.
            setErrorCode(0);
            return 0;
        }
    }
    setErrorCode(OPEN_FAILED);
    return OPEN_FAILED;
}

int CFile::searchCandidates(CWindow* window, const CXString& f, CXString* candidates) {
    CFileSearchHost& host = searchHost();
    const bool language = window != nullptr && host.hasLanguage(window);
    auto localised = [&](const CXString& x) { return host.localFileName(window, x); };
    int count = 0;
    if (!language) {
        candidates[count++] = getLocalPath(f);
        candidates[count++] = f;
    } else if (isHdd(f)) {
        candidates[count++] = localised(f);
        candidates[count++] = f;
        candidates[count++] = localised(getCDPath(f));
        candidates[count++] = getCDPath(f);
    } else {
        candidates[count++] = localised(getLocalPath(f));
        candidates[count++] = getLocalPath(f);
        candidates[count++] = localised(f);
        candidates[count++] = f;
    }
    return count;
}

int CFile::Read(void* buffer, int count) {
    if (count < 1 || buffer == nullptr) return 0;
    return static_cast<int>(m_stream.read(buffer, static_cast<std::size_t>(count)));
}

int CFile::Write(const void* buffer, int count) {
    if (count < 1 || buffer == nullptr) return 0;
    return static_cast<int>(m_stream.write(buffer, static_cast<std::size_t>(count)));
}

int CFile::Close() {
    m_stream.close();
    return LastError();
}

void CFile::GetLine(char* buffer, int size) {
    if (!m_stream.isOpen() || buffer == nullptr || size < 1) return;
    const std::string line = m_stream.readLine(static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\0';
}

CXString CFile::getLine() {
    if (!m_stream.isOpen()) return CXString();
    // The text ends at its first zero byte: to the engine a line is a terminated text.
    return CXString(m_stream.readLine(LINE_BUFFER - 1).c_str());
}

void CFile::putLine(const CXString& text) { Write(text.c_str(), text.GetLength()); }

bool CFile::eof() { return m_stream.eof(); }

// --- Name preparation and the search order ----------------------------------

CXString CFile::fullName(CWindow* window, const CXString& name) {
    const CXString resolved = searchHost().resolveFileName(window, name);
    if (resolved.GetAt(1) == ':') return resolved;
    // The operating system's current folder, also while an archive is open.
    return CXString(platform::FileSystem::currentDirectory()) + "\\" + resolved;
}

bool CFile::opens(const CXString& name, const char* modeText) {
    platform::StdioFile file;
    return file.open(name.view(), modeText);
}

CXString CFile::getPath(CWindow* window, const CXString& name) {
    CFileSearchHost& host = searchHost();
    const CXString f = fullName(window, name);
    const CXString local = getLocalPath(f);
    const CXString candidates[] = {host.localFileName(window, local), host.localFileName(window, f), local, f};
    for (const CXString& candidate : candidates)
        if (opens(candidate, "rb")) return candidate;
    return CXString();
}

CXString CFile::getLocalPath(const CXString& path) { return mapOntoRoot(path, searchHost().rootPath()); }

CXString CFile::getCDPath(const CXString& path) { return mapOntoRoot(path, searchHost().cdPath()); }

bool CFile::isHdd(const CXString& path) {
    if (!path.IsString()) return false;
    // The drive root of the first character, whatever the name: so a relative
    // name is only on a fixed disk when its first letter is C (callers rely on it).
    const std::string root = std::string(1, path.GetAt(0)) + ":\\";
    return platform::PathResolver::instance().drives().isHdd(root);
}

// --- Folders and searches ----------------------------------------------------

int CFile::chDir(const CXString& path) {
    const BigFileUse use;
    if (CBigFile* archive = use.archive()) return archive->ChDir(path);
    return platform::FileSystem::setCurrentDirectory(path.view()) ? 0 : -1;
}

CXString CFile::getCurrentDirectory() {
    const BigFileUse use;
    if (use.archive() == nullptr) return currentFolderWithSlash();
    CXString folder = use.archive()->GetCurrentDirectoryA();
    if (folder.lastChar() != '\\') folder += "\\";
    return folder;
}

void CFile::getCurrentDirectory(int size, char* buffer) {
    if (size < 1 || buffer == nullptr) return;
    const BigFileUse use;
    const std::string folder =
        use.archive() ? use.archive()->GetCurrentDirectoryA().str() : platform::FileSystem::currentDirectory();
    const std::size_t n = std::min(folder.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, folder.data(), n);
    buffer[n] = '\0';
}

int CFile::findFirst(const CXString& pattern, CFindData* entry) {
    if (entry == nullptr) return -1;
    const BigFileUse use;
    if (CBigFile* archive = use.archive()) return archive->FindFirst(pattern, entry);
    platform::DirectoryEntry first;
    const int handle = CFindHandles::open(pattern.view(), (entry->attrib & CFindData::SUBDIR) != 0, first);
    if (handle != -1) fill(entry, first);
    return handle;
}

int CFile::findNext(int handle, CFindData* entry) {
    const BigFileUse use;
    if (CBigFile* archive = use.archive()) return archive->FindNext(handle, entry);
    platform::DirectoryEntry next;
    if (!CFindHandles::next(handle, next)) return -1;
    if (entry != nullptr) fill(entry, next);
    return 0;
}

void CFile::findClose(int handle) { CFindHandles::close(handle); }

int CFile::fSeek(CFile* file, int offset, int origin) {
    if (file == nullptr) return -1;
    const BigFileUse use;
    if (CBigFile* archive = use.archive(); archive && file == archive->GetFile()) return archive->Seek(offset, origin);
    return file->Seek(offset, origin);
}

int CFile::fTell(CFile* file) {
    if (file == nullptr) return 0;
    const BigFileUse use;
    if (CBigFile* archive = use.archive(); archive && file == archive->GetFile()) return archive->Tell();
    return file->Tell();
}

bool CFile::dirExists(const CXString& path) {
    const BigFileUse use;
    if (CBigFile* archive = use.archive()) return archive->DirExists(path);
    return platform::FileSystem::isDirectory(path.view());
}

bool CFile::fileExists(const CXString& name) {
    const BigFileUse use;
    if (CBigFile* archive = use.archive()) return archive->FileExists(name);
    return opens(name, "rb");
}

// --- The big-file archive -----------------------------------------------------

CFile::BigFileUse::BigFileUse() {
    const std::lock_guard<std::mutex> lock(s_bigFileLock);
    m_archive = s_bigFile;
}

void CFile::openBigFile(const CXString& name) {
    closeBigFile();
    // Read whole before it is published, so no other thread sees it half made.
    auto archive = std::make_shared<CBigFile>(name, false, CXString());
    if (archive->LastError() != 0) return;
    // One opened by another thread meanwhile is closed in its turn (outside the lock).
    std::shared_ptr<CBigFile> previous = std::move(archive);
    const std::lock_guard<std::mutex> lock(s_bigFileLock);
    previous.swap(s_bigFile);
    pBigFile = s_bigFile.get();
}

void CFile::closeBigFile() {
    std::shared_ptr<CBigFile> closing;
    {
        const std::lock_guard<std::mutex> lock(s_bigFileLock);
        closing.swap(s_bigFile);
        pBigFile = nullptr;
    }
    // Deleted here, outside the lock, unless a use on another thread still holds it.
}

CFile* CFile::getBigFileHandle() {
    const BigFileUse use;
    return use.archive() ? use.archive()->GetFile() : nullptr;
}

CBigFile* CFile::getBigFileIfc() {
    const std::lock_guard<std::mutex> lock(s_bigFileLock);
    return pBigFile;
}

// --- The window's part ----------------------------------------------------------

CFileSearchHost* CFile::setSearchHost(CFileSearchHost* host) {
    CFileSearchHost* previous = s_searchHost;
    s_searchHost = host;
    return previous;
}

CFileSearchHost& CFile::searchHost() {
    static DefaultSearchHost fallback;
    return s_searchHost ? *s_searchHost : fallback;
}
