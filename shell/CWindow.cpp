#include "shell/CWindow.h"

#include "core/CFile.h"
#include "shell/CApplication.h"
#include "shell/CPublicTrash.h"
#include "shell/CXTimer.h"

CXString CWindow::exePath;
CXString CWindow::rootPath;
CXString CWindow::s_cdPath;

CWindow::CWindow(CLanguageOSVer* language, const CXString& startFolder)
    : m_language(language), m_timer(new CXTimer(this)), m_trash(new CPublicTrash(m_timer)) {
    exePath = startFolder;
    rootPath = CFile::getCurrentDirectory();
    CFile::setSearchHost(&m_fileSearch);
}

CWindow::~CWindow() {
    delete m_trash;
    delete m_timer;
    if (&CFile::searchHost() == &m_fileSearch) CFile::setSearchHost(nullptr);
}

void CWindow::setCDPath(const CXString& path) { s_cdPath = path; }

CXString CWindow::getCDPath() { return s_cdPath; }

CApplication* CWindow::GetApplicationInterface() { return m_application; }

void CWindow::SetApplicationInterface(CApplication* application) { m_application = application; }

void CWindow::StartMusic(const CXString& fileName) {
    if (!m_musicOn) return;
    m_musicName = fileName;
    m_musicPlaying = true;
    ++m_musicStarts;
}

bool CWindow::domodal() {
    m_timer->tick();
    if (m_application != nullptr) m_application->domodal();
    return m_quit;
}

CCommandLine6* CWindow::getCommandLineIfc() { return m_application != nullptr ? m_application->getCommandLine() : nullptr; }
