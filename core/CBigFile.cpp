#include "core/CBigFile.h"

#include "core/CFile.h"
#include "platform/FileSystem.h"

CBigFile::CBigFile(const CXString& name, bool, const CXString&) : m_file(nullptr), m_name(name) {
    // The table of contents is not read yet: the archive is never open.
    setErrorCode(CFile::OPEN_FAILED);
}

CBigFile::~CBigFile() { delete m_file; }

int CBigFile::ChDir(const CXString&) { return 0; }

CXString CBigFile::GetCurrentDirectoryA() {
    if (m_file == nullptr) return CXString(platform::FileSystem::currentDirectory());
    return CXString();
}

int CBigFile::FindFirst(const CXString&, CFindData*) { return -1; }

int CBigFile::FindNext(int, CFindData*) { return -1; }

bool CBigFile::DirExists(const CXString&) { return true; }

bool CBigFile::FileExists(const CXString&) { return false; }

CFile* CBigFile::GetFile() { return m_file; }

int CBigFile::Seek(const CXString&) { return -1; }

int CBigFile::Seek(int offset, int origin) { return m_file ? m_file->Seek(offset, origin) : -1; }

int CBigFile::Tell() { return m_file ? m_file->Tell() : 0; }
