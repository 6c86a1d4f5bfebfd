/*
 * Runs one game at a time on behalf of the window: it locates the game's folder, builds a script
 * session there and steps it each frame. The process-wide makers have to be registered first,
 * since the constructor copies the media maker and the session maker is consulted at every build.
 * The current folder carries state between steps: the game folder is entered, the CD and sound
 * paths are taken from it, and only then is the data folder entered for the build. A switch to
 * another game repeats that sequence with a fresh session, while the ini file, resources and
 * managers stay.
 */
#include "shell/CApplication.h"

#include "core/CConfig.h"
#include "core/CFile.h"
#include "core/CFolder.h"
#include "core/CSafeName.h"
#include "platform/Drives.h"
#include "platform/PathResolver.h"
#include "shell/CCommandLine6.h"
#include "shell/CHotSpot.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CPath.h"
#include "shell/CResourcesManager.h"
#include "shell/CScriptSession.h"
#include "shell/CWindow.h"

namespace {

const CXString kSoundFolder("Wavs");

} // namespace

CScriptSessionMaker* CApplication::s_sessionMaker = nullptr;
CMediaManagersMaker* CApplication::s_mediaMaker = nullptr;
CEditBoxMaker* CApplication::s_editBoxMaker = nullptr;

void CApplication::setScriptSessionMaker(CScriptSessionMaker* maker) { s_sessionMaker = maker; }

CScriptSessionMaker* CApplication::getScriptSessionMaker() { return s_sessionMaker; }

void CApplication::setMediaManagersMaker(CMediaManagersMaker* maker) { s_mediaMaker = maker; }

CMediaManagersMaker* CApplication::getMediaManagersMaker() { return s_mediaMaker; }

void CApplication::setEditBoxMaker(CEditBoxMaker* maker) { s_editBoxMaker = maker; }

CEditBoxMaker* CApplication::getEditBoxMaker() { return s_editBoxMaker; }

CMC_Application* CApplication::getMCApplicationIfc() const {
    return m_session != nullptr ? m_session->application() : nullptr;
}

CMC_StructureParser* CApplication::getStructureParser() const {
    return m_session != nullptr ? m_session->parser() : nullptr;
}

// Empty names make the full constructor skip both the archive and the ini file.
CApplication::CApplication(CWindow* window, CCommandLine6* commandLine)
    : CApplication(window, CXString(), CXString(), commandLine) {}

CApplication::CApplication(CWindow* window, const CXString& iniFileName, const CXString& bigFileName,
                           CCommandLine6* commandLine)
    : m_window(window), m_commandLine(commandLine), m_iniFileName(iniFileName), m_bigFileName(bigFileName),
      m_mediaMaker(s_mediaMaker) {
    if (m_mediaMaker != nullptr) {
        m_animationManager = m_mediaMaker->makeAnimationManager(m_window);
        m_soundManager = m_mediaMaker->makeSoundManager(m_window);
        m_mediaMaker->initCodecs();
    }
    // The flag makes the destructor close the archive only when this application asked for one.
    if (m_bigFileName.IsString()) {
        CFile::openBigFile(m_bigFileName);
        m_bigFileOpened = true;
    }
    if (m_window != nullptr) m_window->SetApplicationInterface(this);
    if (m_iniFileName.IsString()) {
        m_config = new CConfig(CWindow::rootPath + m_iniFileName);
        if (s_sessionMaker != nullptr) s_sessionMaker->setGameIni(m_config);
    }
}

// The session goes first, while the ini file, resources and managers it may use still exist. The
// managers are returned to the maker that made them, which may no longer be the registered one.
CApplication::~CApplication() {
    deleteScriptApplication();
    // The session maker is static and outlives this object, so its pointer is cleared before the
    // ini file is deleted. The comparison leaves alone an ini file that another application has
    // set since.
    if (m_config != nullptr && s_sessionMaker != nullptr && s_sessionMaker->getGameIni() == m_config)
        s_sessionMaker->setGameIni(nullptr);
    delete m_config;
    m_config = nullptr;
    delete m_resources;
    m_resources = nullptr;
    if (m_mediaMaker != nullptr) {
        m_mediaMaker->destroy(m_animationManager);
        m_animationManager = nullptr;
        m_mediaMaker->doneCodecs();
        m_mediaMaker->destroy(m_soundManager);
        m_soundManager = nullptr;
    }
    if (m_bigFileOpened) CFile::closeBigFile();
    CHotSpot::done();
    // The window must not keep a pointer to an application that is gone.
    if (m_window != nullptr && m_window->GetApplicationInterface() == this) m_window->SetApplicationInterface(nullptr);
}

CXString CApplication::getWAVPath(const CXString& name) {
    return m_window != nullptr ? m_window->GetSoundFXFullPath(name) : name;
}

bool CApplication::isGameName(const CXString& name) { return CSafeName::isSingleName(name.view()); }

bool CApplication::findCD(const CXString& fileName, bool noChangeDir) {
    return findCD(fileName, noChangeDir, platform::Drives::system());
}

// Probes each CD-ROM drive by opening the file for reading, where a result of 0 means it was
// found. With noChangeDir this is a pure test that leaves the current folder alone.
bool CApplication::findCD(const CXString& fileName, bool noChangeDir, const platform::Drives& drives) {
    for (const platform::Drive& drive : drives.list()) {
        if (drive.type != platform::DriveType::CdRom) continue;
        // The drive's folder by the name the engine's files reach it under ("D:\\" for a disc the
        // system lists; a folder of another drive for a list a caller made up).
        std::string rootName = platform::PathResolver::instance().toWindows(drive.mountPath);
        if (rootName.empty()) continue;
        // The file name is appended directly, so the root needs its separator: "D:" becomes "D:\"
        // and "game.ini" is then probed as "D:\game.ini".
        if (rootName.back() != '\\') rootName += '\\';
        const CXString root(rootName);
        CFile probe;
        if (probe.Open(nullptr, root + fileName, CFile::MODE_READ | CFile::MODE_BINARY) != 0) continue;
        probe.Close();
        if (!noChangeDir) CFile::chDir(root);
        return true;
    }
    return false;
}

// Both paths are resolved against the current folder, so this must run after the game folder is
// entered and before the data folder is; otherwise they would point inside the data folder.
void CApplication::setGamePaths() {
    CPath path(m_window);
    CWindow::setCDPath(path.GetFullPath(CXString()));
    if (m_window != nullptr) m_window->SetSoundFXPath(path.GetFullPath(kSoundFolder));
}

bool CApplication::preinitializeApplication(bool skipDriveSearch) {
    // The result is ignored: when no disc holds the ini file, the search goes on from the current
    // folder.
    if (!skipDriveSearch && m_iniFileName.IsString()) findCD(m_iniFileName, false);
    // Created once and kept by later calls, unlike the session.
    if (m_resources == nullptr) m_resources = new CResourcesManager(m_window);
    const CXString gamePath = m_commandLine != nullptr ? m_commandLine->getPath() : CXString();
    // A relative path here is taken from the disc's root if the search above has just moved there.
    if (gamePath.IsString()) CFile::chDir(gamePath);
    setGamePaths();
    CFile::chDir(CFolder::DATA_FOLDER);

    const bool forceText = m_commandLine != nullptr && m_commandLine->isForceCNV();
    // A second call builds anew: the first call's application must not be left behind.
    deleteScriptApplication();
    buildScriptApplication(!forceText);
    if (m_session == nullptr) {
        setErrorCode(NO_SCRIPT_APPLICATION);
        return false;
    }
    // Storing replaces initialising, so a session built for "2bin" is not made ready to run here.
    if (m_commandLine != nullptr && m_commandLine->is2Bin())
        m_session->storeBinary();
    else
        m_session->initialize();
    return true;
}

// Overwrites the session pointer without freeing it, so callers delete the old session first. With
// no maker registered the pointer then stays null, which callers treat as a failed build.
void CApplication::buildScriptApplication(bool allowBinary) {
    if (s_sessionMaker != nullptr) m_session = s_sessionMaker->build(m_window, allowBinary);
}

// Clearing the pointer makes repeated calls harmless and lets the getters return null between two
// games.
void CApplication::deleteScriptApplication() {
    delete m_session;
    m_session = nullptr;
}

bool CApplication::domodal() {
    if (m_session == nullptr || !m_session->domodal()) return false;
    // The name is held in a local because a successful switch deletes the session it came from.
    const CXString name = m_session->getNextGame();
    // A request that cannot be met is dropped, so it is not tried again every frame.
    if (!switchGame(name) && m_session != nullptr) m_session->setNextGame(CXString());
    return false;
}

// Every check that can refuse comes before the old session is deleted, so false means the running
// game is untouched. True means the old game is gone, even if the new one could not be built; the
// error code tells that case.
bool CApplication::switchGame(const CXString& name) {
    // A game is one folder beside the others in the folder the launcher started in (a web game's sibling
    // too), never a path of its own.
    if (!isGameName(name)) return false;
    CXString folder = CWindow::exePath.IsString() ? CWindow::exePath : CWindow::rootPath;
    // Testing for an empty folder first keeps back() off an empty view. "C:\Games" with the name
    // "Two" gives "C:\Games\Two".
    if (folder.IsString() && folder.view().back() != '\\' && folder.view().back() != '/') folder += "\\";
    folder += name;
    // A folder that cannot be entered leaves the running game as it is.
    if (!CFile::dirExists(folder) || CFile::chDir(folder) != 0) return false;
    if (m_window != nullptr) m_window->BeginWaitCursor();
    deleteScriptApplication();
    // The check above has already entered the new game's folder, so the paths now follow it.
    setGamePaths();
    CFile::chDir(CFolder::DATA_FOLDER);
    // Another game is always built from its definition.
    buildScriptApplication(false);
    if (m_session != nullptr) {
        m_session->initialize();
    } else {
        setErrorCode(NO_SCRIPT_APPLICATION);
    }
    if (m_window != nullptr) m_window->EndWaitCursor();
    return true;
}
