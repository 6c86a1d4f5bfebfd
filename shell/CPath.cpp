/*
 * Joins folders and names into paths and resolves script names, either freely or under checks.
 * Script names are expanded in resolveWith, which handles a leading "$" or "&" and a "?". The
 * game-name resolvers reach it through resolveInside, which checks the text first and then where
 * the resolved path lies; the write variants pass through resolveWritable, which also refuses the
 * engine's own files. resolveReadFileName instead accepts a result inside any one of three
 * folders. The checked resolvers set the caller's path only on success.
 */
#include "shell/CPath.h"

#include "core/CFile.h"
#include "core/CStringTokenizer.h"
#include "platform/EngineFiles.h"
#include "platform/FileSystem.h"
#include "platform/PathResolver.h"
#include "shell/CWindow.h"

#include <string>
#include <string_view>

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Whether the relative text never climbs above where it starts: its parts
// (split at "\", "/" and "?") taken in order, ".." one folder up, "." and
// empty parts nowhere, any other part one folder down.
bool staysBelowStart(std::string_view text) {
    int depth = 0;
    std::size_t start = 0;
    // The bound includes the size itself, so an empty text or an empty last part still ends the
    // loop normally.
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end]) && text[end] != '?') ++end;
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            // One dip below the start refuses the text, even if later parts come back down:
            // "a\..\..\b" counts 1, 0, -1.
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

CPath::CPath(CWindow* window) : m_window(window), m_path(CFile::getCurrentDirectory()) {}

CPath::CPath(CWindow* window, const CXString& fileName) : m_window(window), m_fileName(fileName) { FillInfo(); }

CPath::~CPath() = default;

void CPath::FillInfo() { m_extension = m_fileName.Right(m_fileName.FindLast('.') + 1); }

// Cuts at the first "." while FillInfo reads after the last one: "a.b.c" holds extension "c", and
// setting "txt" gives "a.txt".
CXString CPath::SetExtension(const CXString& extension) {
    m_fileName = m_fileName.Left(m_fileName.Find('.') + 1) + extension;
    return m_fileName;
}

bool CPath::isCD() {
    if (!m_path.IsString()) return false;
    const std::string root = std::string(1, m_path.GetAt(0)) + ":\\";
    return platform::PathResolver::instance().drives().type(root) == platform::DriveType::CdRom;
}

CXString CPath::resolveFileName(const CXString& name) const { return resolveFileName(m_window, name); }

CXString CPath::GetFullPath(const CXString& name) const { return getFullPath(m_path, name); }

CXString CPath::GetFullPath(const CXString& folder, const CXString& name) const {
    return getFullPath(m_path, folder, name);
}

CXString CPath::getFullPath(const CXString& a, const CXString& b) {
    CXString path;
    if (a.IsString()) {
        path += a;
        if (a.lastChar() != '\\') path += "\\";
    }
    if (b.IsString()) path += b;
    return path;
}

CXString CPath::getFullPath(const CXString& a, const CXString& b, const CXString& c) {
    CXString path;
    if (a.IsString()) path += a;
    path += "\\";
    if (b.IsString()) {
        path += b;
        path += "\\";
    }
    if (c.IsString()) path += c;
    return path;
}

CXString CPath::resolveFileName(CWindow*, const CXString& name) { return resolveWith(CWindow::getCDPath(), name); }

CXString CPath::resolveFileNameEx(CWindow*, const CXString& name) { return resolveWith(CWindow::rootPath, name); }

bool CPath::resolveGameFileNameEx(CWindow*, const CXString& name, CXString* path) {
    return resolveInside(CWindow::rootPath, name, path);
}

bool CPath::resolveGameFileName(CWindow*, const CXString& name, CXString* path) {
    return resolveInside(CWindow::getCDPath(), name, path);
}

bool CPath::resolveGameWriteNameEx(CWindow*, const CXString& name, CXString* path) {
    return resolveWritable(CWindow::rootPath, name, path);
}

bool CPath::resolveGameWriteName(CWindow*, const CXString& name, CXString* path) {
    return resolveWritable(CWindow::getCDPath(), name, path);
}

bool CPath::resolveWritable(const CXString& rootFolder, const CXString& name, CXString* path) {
    // The local result keeps the caller's path untouched when the protected-file check refuses
    // after resolveInside has succeeded.
    CXString resolved;
    if (path == nullptr || !resolveInside(rootFolder, name, &resolved)) return false;
    if (platform::EngineFiles::isProtected(resolved.view())) return false;
    *path = resolved;
    return true;
}

bool CPath::resolveInside(const CXString& rootFolder, const CXString& name, CXString* path) {
    if (path == nullptr || !name.IsString()) return false;
    std::string_view text = name.view();
    const bool fromRoot = text.front() == '$' || text.front() == '&';
    if (fromRoot) {
        // The rest continues the root path: separators right after the sign are part of the join.
        text.remove_prefix(1);
        while (!text.empty() && isSeparator(text.front())) text.remove_prefix(1);
        // For a "?" name resolveWith puts the current folder in front, which would land before the
        // root path already expanded from the sign.
        if (text.find('?') != std::string_view::npos) return false;
    } else if (isSeparator(text.front())) {
        return false;
    }
    if (text.find(':') != std::string_view::npos || !staysBelowStart(text)) return false;

    const CXString resolved = resolveWith(rootFolder, name);
    // With no root set, the expanded "$" or "&" name is relative, so it is measured from the
    // current folder like a plain name.
    CXString folder = fromRoot ? rootFolder : CXString();
    if (!folder.IsString()) folder = CXString(platform::FileSystem::currentDirectory());
    // The text checks above cannot see a symbolic link that leads out of the folder; this test
    // covers the resolved place.
    if (!platform::FileSystem::isInside(folder.view(), resolved.view())) return false;
    *path = resolved;
    return true;
}

bool CPath::resolveReadFileName(CWindow* window, const CXString& name, CXString* path) {
    if (path == nullptr || !name.IsString()) return false;
    const CXString resolved = resolveFileName(window, name);
    // The name the file search opens: with a drive as it stands, else from the current folder.
    const std::string current = platform::FileSystem::currentDirectory();
    const std::string full = resolved.GetAt(1) == ':' ? resolved.str() : current + "\\" + resolved.str();
    // A ":" past the drive names a stream or a second drive.
    if (full.find(':', 2) != std::string::npos) return false;
    const CXString folders[] = {CXString(current), CWindow::getCDPath(), CWindow::rootPath};
    for (const CXString& folder : folders) {
        if (folder.IsString() && platform::FileSystem::isInside(folder.view(), full)) {
            *path = resolved;
            return true;
        }
    }
    return false;
}

CXString CPath::resolveWith(const CXString& prefixFolder, const CXString& name) {
    CXString resolved = name;
    const char first = name.GetAt(0);
    // No separator is inserted, so the folder must end with one or the name supply it: "C:\game\"
    // and "$a.txt" give "C:\game\a.txt".
    if (first == '$' || first == '&') resolved = prefixFolder + name.Right(1);
    if (resolved.Find('?') < 0) return resolved;
    CStringTokenizer parts(resolved, "?");
    CXString folder = parts.nextToken();
    CXString file = parts.nextToken();
    // A lone part is the file name, not a folder, so it moves over and the join leaves the
    // sub-folder out.
    if (!file.IsString()) {
        file = folder;
        folder = "";
    }
    return getFullPath(CFile::getCurrentDirectory(), folder, file);
}
