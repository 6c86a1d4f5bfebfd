/*
 * Splits a path at "\" into drive letter, folder names and file name, all in the constructor, so
 * the getters only hand back stored parts. "C:\Dane\a.b.c" gives drive C, folder "Dane", file name
 * "a.b.c", pure name "a" and extension "b".
 */
#include "core/CFileNameResolver.h"

#include "core/CStringTokenizer.h"
#include "core/CXArray.h"

#include <vector>

CFileNameResolver::CFileNameResolver(const CXString& name)
    : m_fullName(name), m_drive(0), m_directories(new CXArray(101, 0.75f)) {
    if (m_fullName.IsString()) resolve();
}

CFileNameResolver::~CFileNameResolver() {
    // The array holds plain pointers to strings made in resolve, so each is deleted before the
    // array goes.
    for (int i = 0; i < m_directories->getSize(); ++i) delete m_directories->stringAt(i);
    m_directories->removeAll();
    delete m_directories;
}

void CFileNameResolver::resolve() {
    std::vector<CXString> parts;
    CStringTokenizer tokens(m_fullName, "\\");
    while (tokens.hasMoreTokens()) parts.push_back(tokens.nextToken());

    std::size_t first = 0;
    if (!parts.empty() && parts.front().lastChar() == ':') {
        m_drive = parts.front().GetAt(0);
        first = 1;
    }
    // A name that ends with "\" names a folder: every part is a folder and the file name is empty.
    const bool endsInFolder = m_fullName.lastChar() == '\\';
    std::size_t folders = parts.size();
    // A lone "C:" leaves folders at 1, equal to the part count, so no file name is set below.
    if (!endsInFolder && folders > first) --folders;
    for (std::size_t i = first; i < folders; ++i) m_directories->add(new CXString(parts[i]));
    if (endsInFolder || folders == parts.size()) return;

    m_fileName = parts.back();
    CStringTokenizer pieces(m_fileName, ".");
    m_pureFileName = pieces.nextToken();
    m_extension = pieces.nextToken();
}
