#include "net/CFileTransferName.h"

#include "core/CSafeName.h"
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
    std::string name = asPart(folder) + asPart(subFolder) + asPart(fileName);
    name.pop_back();  // the file name's own separator
    const std::string full = (base.back() == '\\' ? base : base + '\\') + name;
    if (!platform::FileSystem::isInside(base, full, platform::FileSystem::Links::Refused)) return CXString();
    return CXString(full.c_str());
}

bool CFileTransferName::makeFolders(const CXString& fullName) {
    const std::string base = platform::FileSystem::currentDirectory();
    const std::string full(fullName.view());
    if (base.empty() || full.size() <= base.size() || full.compare(0, base.size(), base) != 0) return false;
    // Every folder between the current folder and the file, outermost first.
    for (std::size_t end = full.find('\\', base.size() + 1); end != std::string::npos; end = full.find('\\', end + 1)) {
        const std::string prefix = full.substr(0, end);
        if (prefix.empty() || prefix.back() == '\\') continue;  // an empty part ("a\\b")
        if (!platform::FileSystem::isInside(base, prefix, platform::FileSystem::Links::Refused)) return false;
        if (platform::FileSystem::isDirectory(prefix)) continue;
        if (platform::FileSystem::exists(prefix) || !platform::FileSystem::makeDirectory(prefix)) return false;
    }
    return platform::FileSystem::isInside(base, full, platform::FileSystem::Links::Refused) &&
           !platform::FileSystem::isDirectory(full);
}
