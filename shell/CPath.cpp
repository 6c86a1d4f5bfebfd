#include "shell/CPath.h"

#include "core/CFile.h"
#include "core/CStringTokenizer.h"
#include "shell/CWindow.h"

CPath::CPath(CWindow*) : m_path(CFile::getCurrentDirectory()) {}

CPath::~CPath() = default;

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

CXString CPath::resolveFileName(CWindow*, const CXString& name) {
    CXString resolved = name;
    const char first = name.GetAt(0);
    if (first == '$' || first == '&') resolved = CWindow::getCDPath() + name.Right(1);
    if (resolved.Find('?') < 0) return resolved;
    CStringTokenizer parts(resolved, "?");
    CXString folder = parts.nextToken();
    CXString file = parts.nextToken();
    if (!file.IsString()) {
        file = folder;
        folder = "";
    }
    return getFullPath(CFile::getCurrentDirectory(), folder, file);
}
