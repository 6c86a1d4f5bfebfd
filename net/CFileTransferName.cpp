/*
 * Checks the names of a transferred file and joins them into one full name below the current
 * folder. The text rules come first and the disk is asked afterwards, so a name that breaks the
 * rules is refused without touching it. place() makes nothing; makeFolders() takes its result and
 * prepares the way for the file.
 */
#include "net/CFileTransferName.h"

#include "core/CSafeName.h"
#include "platform/EngineFiles.h"
#include "platform/FileSystem.h"

#include <string>

namespace {

bool hasEnginePrefix(const CXString& text) {
    return text.IsString() && (text.GetAt(0) == '$' || text.GetAt(0) == '&');
}

// The text with '/' written as '\', followed by one '\' when it is not empty.
std::string asPart(const CXString& text) {
    std::string part(text.view());
    for (char& c : part)
        if (c == '/') c = '\\';
    // An empty folder adds no separator, so it leaves no trace in the joined name.
    if (!part.empty() && part.back() != '\\') part += '\\';
    return part;
}

} // namespace

bool CFileTransferName::isFolder(const CXString& text) {
    return !hasEnginePrefix(text) && CSafeName::staysBelow(text.view());
}

bool CFileTransferName::isFile(const CXString& text) {
    return !hasEnginePrefix(text) && CSafeName::isFileBelow(text.view());
}

CXString CFileTransferName::place(const CXString& folder, const CXString& subFolder, const CXString& fileName) {
    if (!isFolder(folder) || !isFolder(subFolder) || !isFile(fileName)) return CXString();
    const std::string base = platform::FileSystem::currentDirectory();
    if (base.empty()) return CXString();
    // Folder "a/b", an empty sub-folder and file "c.txt" give "a\b\c.txt\", and the last character
    // is then cut off.
    std::string name = asPart(folder) + asPart(subFolder) + asPart(fileName);
    name.pop_back();  // the file name's own separator
    const std::string full = (base.back() == '\\' ? base : base + '\\') + name;
    if (!platform::FileSystem::isInside(base, full, platform::FileSystem::Links::Refused)) return CXString();
    return CXString(full.c_str());
}

bool CFileTransferName::makeFolders(const CXString& fullName) {
    const std::string base = platform::FileSystem::currentDirectory();
    const std::string full(fullName.view());
    // A received file never lands among the engine's own files: nothing is made for one.
    if (base.empty() || platform::EngineFiles::isProtected(full)) return false;
    if (!platform::FileSystem::makeFoldersBelow(base, full)) return false;
    // The way is checked again now that the folders exist, and a folder already standing under the
    // file's own name is refused.
    return platform::FileSystem::isInside(base, full, platform::FileSystem::Links::Refused) &&
           !platform::FileSystem::isDirectory(full);
}
