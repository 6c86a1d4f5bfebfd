/*
 * Keeps a resource's file name and two flags. Loading and releasing here only switch the loaded
 * flag, so a derived class must read and free the data itself and call them to match.
 */
#include "core/CFileResolver.h"

#include "core/CLog.h"

CFileResolver::CFileResolver() : m_loaded(false), m_releaseAfterUse(false) {}

CFileResolver::~CFileResolver() = default;

void CFileResolver::setFilename(const CXString& name) { m_fileName = name; }

CXString CFileResolver::getFileName() { return m_fileName; }

bool CFileResolver::isLoaded() { return m_loaded; }

void CFileResolver::toRelease(bool release) { m_releaseAfterUse = release; }

bool CFileResolver::releaseAfterUse() { return m_releaseAfterUse; }

void CFileResolver::load() { m_loaded = true; }

void CFileResolver::release() { m_loaded = false; }

void CFileResolver::log(const char* text, bool flag) { CLog::write(CXString(text), flag); }
