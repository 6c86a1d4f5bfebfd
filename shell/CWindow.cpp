#include "shell/CWindow.h"

#include "core/CFile.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "platform/Cursor.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "shell/CApplication.h"
#include "shell/CCollisionInspectorIfc.h"
#include "shell/CCommandLine6.h"
#include "shell/CInputPoller.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CMusicPlayerIfc.h"
#include "shell/CPublicTrash.h"
#include "shell/CScreenIfc.h"
#include "shell/CXTimer.h"

#include <algorithm>
#include <chrono>

CXString CWindow::exePath;
CXString CWindow::rootPath;
CXString CWindow::s_cdPath;
bool CWindow::s_paused = false;
CWindow* CWindow::s_current = nullptr;
void* CWindow::s_hostInstance = nullptr;

namespace {

// The polling thread's period.
constexpr std::chrono::milliseconds POLL_PERIOD{16};
// How long the polling thread waits before it tries the lock again while the frame holds it.
constexpr std::chrono::milliseconds LOCK_RETRY{1};
// The screen size of a headless window.
constexpr int HEADLESS_WIDTH = 800;
constexpr int HEADLESS_HEIGHT = 600;

} // namespace

CWindow::CWindow(platform::Window* hwnd, CCommandLine6* commandLine, CLanguageOSVer* language, CXSize screenSize,
                 platform::Cursor* mainCursor, const CXString& startFolder, bool noInputThread)
    : m_hwnd(hwnd), m_commandLine(commandLine), m_language(language), m_screenSize(screenSize),
      m_mainCursor(mainCursor) {
    exePath = startFolder;
    rootPath = CFile::getCurrentDirectory();
    CFile::setSearchHost(&m_fileSearch);
    platform::CrtRandom::srand(platform::Clock::ticks());
    s_current = this;
    m_timer = new CXTimer(this);
    SetMainCursor();
    CMediaManagersMaker* media = CApplication::getMediaManagersMaker();
    if (media != nullptr) m_musicPlayer = media->makeMusicPlayer(this);
    createInputDevices(!noInputThread);
    m_trash = new CPublicTrash(m_timer);
    if (s_screenFactory != nullptr) m_collisions = s_screenFactory->createCollisionInspector(this);
    if (m_commandLine != nullptr) {
        m_musicOn = m_commandLine->isMusicEnabled();
        m_soundOn = m_commandLine->isSoundEnabled();
        m_videoMemory = m_commandLine->isVMem();
    }
    if (!noInputThread) startPollThread();
}

CWindow::CWindow(CLanguageOSVer* language, const CXString& startFolder)
    : CWindow(nullptr, nullptr, language, CXSize(HEADLESS_WIDTH, HEADLESS_HEIGHT), nullptr, startFolder, true) {
    OnActivateApp(true);
}

CWindow::~CWindow() {
    // The thread goes first: it must not poll devices that are being deleted.
    stopPollThread();
    release();
    if (&CFile::searchHost() == &m_fileSearch) CFile::setSearchHost(nullptr);
    if (s_current == this) s_current = nullptr;
}

void CWindow::release() {
    releaseDisplay();
    delete m_collisions;
    m_collisions = nullptr;
    delete m_trash;
    m_trash = nullptr;
    delete m_musicPlayer;
    m_musicPlayer = nullptr;
    delete m_timer;
    m_timer = nullptr;
    // Timers of other lists that call this window stop too.
    CXTimer::forgetTarget(this);
    releaseInput();
}

void CWindow::setCDPath(const CXString& path) { s_cdPath = path; }

CXString CWindow::getCDPath() { return s_cdPath; }

CApplication* CWindow::GetApplicationInterface() { return m_application; }

void CWindow::SetApplicationInterface(CApplication* application) { m_application = application; }

CCommandLine6* CWindow::getCommandLineIfc() {
    if (m_commandLine != nullptr) return m_commandLine;
    return m_application != nullptr ? m_application->getCommandLine() : nullptr;
}

// ---------------------------------------------------------------- cursors

void CWindow::showCursor(platform::Cursor* cursor) {
    if (m_cursorLocked) return;
    m_shownCursor = cursor;
    if (cursor != nullptr) cursor->show();
}

void CWindow::SetCursor(platform::Cursor* cursor) { showCursor(cursor); }

void CWindow::SetMainCursor() {
    if (m_mainCursor != nullptr) showCursor(m_mainCursor);
}

void CWindow::BeginActiveCursor() {
    if (m_activeCursor != nullptr && !m_activeCursorLocked) showCursor(m_activeCursor);
}

void CWindow::BeginWaitCursor() {
    ++m_waitCursor;
    if (m_waitCursorImage != nullptr) showCursor(m_waitCursorImage);
}

void CWindow::EndWaitCursor() {
    if (m_waitCursor > 0) --m_waitCursor;
    SetMainCursor();
}

void CWindow::lockActiveCursor(bool on) {
    SetMainCursor();
    m_activeCursorLocked = on;
}

void CWindow::ShowCursor() {
    m_cursorShown = true;
    platform::Cursor::setVisible(isCursorVisible());
}

void CWindow::HideCursor() {
    m_cursorShown = false;
    platform::Cursor::setVisible(false);
}

// ---------------------------------------------------------------- the frame

int CWindow::Tick() {
    if (!isActive()) {
        // The paused game draws nothing, but a second window uncovered meanwhile shows its picture again.
        if (m_secondary != nullptr) m_secondary->restore();
        // What is drawn over the picture (the menu bar) still answers the mouse, once per refresh.
        if (m_display != nullptr && !m_redrawHeld) m_display->presentOverlay();
        return 0;
    }
    if (!m_redrawHeld) {
        Redraw(false);
        // A still picture shows a frame only when what is drawn over it asks for one.
        if (m_display != nullptr) m_display->presentOverlay();
    }
    if (m_secondary != nullptr) m_secondary->redraw();
    const bool threaded = hasInputThread();
    if (!threaded) walkPollers(false);
    if (m_timer != nullptr) m_timer->tick();
    stepMediaManagers();
    if (m_collisions != nullptr) m_collisions->tick();
    // Under the lock (when the thread exists) from the first delivery to the last per-frame hook.
    std::unique_lock<std::recursive_mutex> guard(m_lock, std::defer_lock);
    if (threaded) guard.lock();
    walkPollers(true);
    flushMCListeners();
    return 0;
}

void CWindow::stepMediaManagers() {
    if (m_application == nullptr) return;
    CMediaManagersMaker* media = m_application->getMediaMaker();
    if (media == nullptr) return;
    if (m_application->getAnimoManagerIfc() != nullptr) media->step(m_application->getAnimoManagerIfc());
    if (m_application->getSoundManagerIfc() != nullptr) media->step(m_application->getSoundManagerIfc());
}

bool CWindow::domodal() {
    Tick();
    const bool applicationDone = m_application != nullptr && m_application->domodal();
    return applicationDone || m_quit;
}

uint32_t CWindow::msUntilDue() const {
    uint32_t due = m_timer != nullptr ? m_timer->msUntilDue() : NOTHING_DUE;
    if (m_secondary != nullptr) due = std::min(due, m_secondary->msUntilDue());
    if (m_application == nullptr || m_application->getAnimoManagerIfc() == nullptr) return due;
    CMediaManagersMaker* media = m_application->getMediaMaker();
    if (media != nullptr) due = std::min(due, media->msUntilDue(m_application->getAnimoManagerIfc()));
    return due;
}

void CWindow::walkPollers(bool flush) {
    std::size_t i = 0;
    while (i < m_pollers.size()) {
        CInputPoller* poller = m_pollers[i];
        if (flush)
            poller->flushSignals(true);
        else
            poller->tick();
        // The poller may have left the list, or taken others with it: go on after it when it is still
        // there, else with whatever now stands in its place.
        const auto at = std::find(m_pollers.begin(), m_pollers.end(), poller);
        if (at != m_pollers.end())
            i = static_cast<std::size_t>(at - m_pollers.begin()) + 1;
        else
            i = std::min(i, m_pollers.size());
    }
}

void CWindow::addIPoller(CInputPoller* poller) {
    if (poller == nullptr) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (std::find(m_pollers.begin(), m_pollers.end(), poller) == m_pollers.end()) m_pollers.push_back(poller);
}

void CWindow::removeIPoller(CInputPoller* poller) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto at = std::find(m_pollers.begin(), m_pollers.end(), poller);
    if (at != m_pollers.end()) m_pollers.erase(at);
}

void CWindow::removeAllIPollers() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pollers.clear();
}

// ---------------------------------------------------------------- the polling thread

void CWindow::startPollThread() {
    if (m_pollThread.joinable()) return;
    {
        std::lock_guard<std::mutex> requests(m_threadMutex);
        m_threadStop = false;
        m_threadHeld = false;
    }
    m_pollThread = std::thread(&CWindow::pollLoop, this);
}

void CWindow::stopPollThread() {
    if (!m_pollThread.joinable()) return;
    {
        std::lock_guard<std::mutex> requests(m_threadMutex);
        m_threadStop = true;
    }
    m_threadWake.notify_all();
    m_pollThread.join();
}

void CWindow::holdPollThread(bool hold) {
    {
        std::lock_guard<std::mutex> requests(m_threadMutex);
        m_threadHeld = hold;
    }
    m_threadWake.notify_all();
}

void CWindow::pollLoop() {
    std::unique_lock<std::mutex> requests(m_threadMutex);
    for (;;) {
        // Sleep one period, then wait while held; a stop request ends either wait at once.
        m_threadWake.wait_for(requests, POLL_PERIOD, [this] { return m_threadStop; });
        m_threadWake.wait(requests, [this] { return m_threadStop || !m_threadHeld; });
        if (m_threadStop) return;
        if (!isActive()) continue;
        // The window's lock is only tried, so that a frame holding it never keeps a stop request waiting:
        // the thread is held or ended only between its passes, never inside the lock.
        bool locked = false;
        while (!(locked = m_lock.try_lock())) {
            m_threadWake.wait_for(requests, LOCK_RETRY, [this] { return m_threadStop || m_threadHeld; });
            if (m_threadStop || m_threadHeld) break;
        }
        if (!locked) continue;
        requests.unlock();
        walkPollers(false);
        m_lock.unlock();
        requests.lock();
    }
}

// ---------------------------------------------------------------- activation and handlers

int CWindow::OnActivateApp(bool active) {
    if (isActive() == active) return 0;
    m_active.store(active);
    if (!active) {
        holdPollThread(true);
        if (m_refreshScreen != nullptr) m_refreshScreen->onFocusOff();
        resetMouseClip(false);
        m_dragging = false;
    } else {
        m_dragging = false;
        if (m_refreshScreen != nullptr) m_refreshScreen->onFocusOn();
        restoreMouseClip();
        holdPollThread(false);
    }
    return 0;
}

int CWindow::OnCreate() {
    if (m_timer != nullptr) m_timer->add(0, 1, this);
    return 0;
}

void CWindow::SetTimer(int id, uint32_t period, CUnit6* unit, bool onlyWhileActive) {
    if (m_timer == nullptr) return;
    if (unit == nullptr)
        m_timer->add(id, period, this);
    else
        m_timer->add(id, period, unit, onlyWhileActive);
}

void CWindow::KillTimer(int id) {
    if (m_timer != nullptr) m_timer->remove(id);
}

int CWindow::OnDestroy() {
    // Closing calls this twice (close, then destroy); one quit message is enough, a second
    // one would end the next message loop of this process at once.
    if (m_destroyed) return 0;
    m_destroyed = true;
    stopPollThread();
    platform::EventPump::postQuit();
    return 0;
}

bool CWindow::OnExit() { return m_application != nullptr ? m_application->OnExit() : true; }

CXString CWindow::errorText(int code) {
    // Windows-1250: "Nieprawidłowe działanie karty graficznej.", "... dźwiękowej.", "Nieznany błąd krytyczny."
    switch (code) {
    case -998: return CXString("Nieprawid\xB3owe dzia\xB3" "anie karty graficznej.");
    case -997: return CXString("Nieprawid\xB3owe dzia\xB3" "anie karty d\x9Fwi\xEAkowej.");
    default: return CXString("Nieznany b\xB3\xB9" "d krytyczny.");
    }
}

CXString CWindow::GetSoundFXFullPath(const CXString& name) const {
    if (!m_soundFXPath.IsString()) return name;
    return m_soundFXPath + CXString("\\") + name;
}

void CWindow::ShowError(const CXString& caption) {
    const int code = LastError();
    if (code == 0) return;
    platform::MessageBox::current().show(caption.view(), errorText(code).view(), m_hwnd);
}
