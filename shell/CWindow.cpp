#include "shell/CWindow.h"

#include "core/CFile.h"

CXString CWindow::exePath;
CXString CWindow::rootPath;
CXString CWindow::s_cdPath;

CWindow::CWindow(CLanguageOSVer* language, const CXString& startFolder) : m_language(language) {
    exePath = startFolder;
    rootPath = CFile::getCurrentDirectory();
    CFile::setSearchHost(&m_fileSearch);
}

CWindow::~CWindow() {
    if (&CFile::searchHost() == &m_fileSearch) CFile::setSearchHost(nullptr);
}

void CWindow::setCDPath(const CXString& path) { s_cdPath = path; }

CXString CWindow::getCDPath() { return s_cdPath; }

CApplication* CWindow::GetApplicationInterface() { return m_application; }

void CWindow::SetApplicationInterface(CApplication* application) { m_application = application; }
