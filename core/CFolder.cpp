/*
 * Walks folders by moving the process's current folder and searching it through CFile. Changes of
 * folder go through changeTo, whose result in m_changeFailed is checked by startSearch before it
 * searches. GetFolderName and GetFileName start the search that GetNextFileName continues through
 * m_handle, and list runs one to its end. IsDirectory and GetSize open their own short searches
 * and leave the walker's alone.
 */
#include "core/CFolder.h"

#include "core/CFile.h"
#include "core/CFindData.h"
#include "core/CXArray.h"
#include "platform/FileSystem.h"

const CXString CFolder::DATA_FOLDER("Dane");
const CXString CFolder::WAVS_FOLDER("WAVS");
const CXString CFolder::SFX_FOLDER("Wavs\\Sfx");
const CXString CFolder::COMMON_FOLDER("COMMON");

CFolder::CFolder(CWindow* window)
    : m_window(window), m_handle(0), m_diskSearch(false), m_changeFailed(false) {
    m_startPath = m_window ? CFile::getCurrentDirectory() : CXString(platform::FileSystem::currentDirectory());
}

CFolder::CFolder(CWindow* window, const CXString& name)
    : m_window(window), m_currentPath(name), m_handle(0), m_diskSearch(false), m_changeFailed(false) {
    // Read before changeTo moves, or back() would return to the folder just entered.
    m_previousFolder = CFile::getCurrentDirectory();
    changeTo(name);
    m_startPath = name.GetAt(0) == '\\' ? name : CFile::getCurrentDirectory();
}

CFolder::~CFolder() { closeSearch(); }

// --- Changing folder ---------------------------------------------------------------

void CFolder::changeTo(const CXString& path) { m_changeFailed = CFile::chDir(path) != 0; }

void CFolder::back() {
    if (m_previousFolder.IsString()) changeTo(m_previousFolder);
}

void CFolder::GoStart() {
    m_currentPath = m_startPath;
    changeTo(m_currentPath);
}

CXString CFolder::GoUp() {
    changeTo("..");
    const int cut = m_currentPath.FindLast('\\');
    if (cut >= 0) m_currentPath.left(cut);
    // From "Dane\A.x\B.+menu" the cut at 8 leaves "Dane\A.x"; Right then takes the text from
    // position 5, "A.x", whose type is "x".
    return folderType(m_currentPath.Right(m_currentPath.FindLast('\\') + 1));
}

CXString CFolder::GoTo(int n) {
    m_currentPath += "\\";
    // The letters follow the character codes: n = 26 asks for the one after Z.
    const CXString pattern = CXString(static_cast<int>(static_cast<unsigned char>('A' + n))) + ".*";
    // For n = 1 the pattern is "B.*", searched in the current folder; finding "B.+menu" makes the
    // result "menu".
    const CXString found = GetFolderName(pattern);
    m_currentPath += found;
    m_lastEntered = m_currentPath;
    changeTo(m_currentPath);
    return folderType(found);
}

CXString CFolder::folderType(const CXString& name) {
    const int dot = name.FindLast('.');
    if (dot < 0) return CXString();
    // Right and Mid take positions, not lengths: with "B.+menu" the dot is at 1 and Right(3) gives
    // "menu"; with "A.x" Mid(2, 3) gives "x".
    if (name.GetAt(dot + 1) == '+' && name.GetLength() >= dot + 2) return name.Right(dot + 2);
    return name.Mid(dot + 1, dot + 2);
}

// --- Searches ----------------------------------------------------------------------

void CFolder::closeSearch() {
    if (m_diskSearch) CFile::findClose(m_handle);
    m_diskSearch = false;
}

CXString CFolder::startSearch(const CXString& pattern, bool foldersOnly) {
    closeSearch();
    m_pattern = pattern;
    if (m_changeFailed) {
        // GetNextFileName tests for -1, so it finds nothing either.
        m_handle = -1;
        return CXString();
    }
    CFindData entry;
    entry.attrib = foldersOnly ? CFindData::SUBDIR : 0;
    // Asked before the search, as closeSearch must later know whether the disk gave the handle,
    // even if an archive is opened meanwhile.
    const bool disk = CFile::getBigFileIfc() == nullptr;
    m_handle = CFile::findFirst(pattern, &entry);
    if (m_handle == -1) return CXString();
    m_diskSearch = disk;
    return CXString(entry.name);
}

CXString CFolder::GetFolderName(const CXString& pattern) { return startSearch(pattern, true); }

CXString CFolder::GetFileName(const CXString& pattern) { return startSearch(pattern, false); }

CXString CFolder::GetNextFileName() {
    if (m_handle == -1) return CXString();
    CFindData entry;
    if (CFile::findNext(m_handle, &entry) != 0) {
        m_diskSearch = false;  // a disk search is closed at its end
        return CXString();
    }
    return CXString(entry.name);
}

// This takes over the walker's one search, so a GetNextFileName sequence in progress is lost.
CXArray* CFolder::list(const CXString& pattern) {
    auto* names = new CXArray(101, 0.75f);
    for (CXString name = GetFileName(pattern); name.IsString(); name = GetNextFileName()) names->add(new CXString(name));
    return names;
}

void CFolder::releaseFilesList(CXArray* list) {
    if (list == nullptr) return;
    for (int i = 0; i < list->getSize(); ++i) delete list->stringAt(i);
    list->removeAll();
    delete list;
}

bool CFolder::IsDirectory(const CXString& path) {
    CFindData entry;
    const bool disk = CFile::getBigFileIfc() == nullptr;
    const int handle = CFile::findFirst(path, &entry);
    if (handle == -1) return false;
    // One entry is enough, and a disk search not read to its end stays open until closed.
    if (disk) CFile::findClose(handle);
    return (entry.attrib & CFindData::SUBDIR) != 0;
}

int CFolder::GetSize(const CXString& path) {
    CFindData entry;
    const bool disk = CFile::getBigFileIfc() == nullptr;
    const int handle = CFile::findFirst(path, &entry);
    if (handle == -1) return 0;
    if (disk) CFile::findClose(handle);
    return static_cast<int>(entry.size);
}
