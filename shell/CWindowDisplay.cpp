// The window's display: set-up in window mode and full screen, the redraw
// and the handlers that move or refocus the refresh screen.
#include "shell/CCollisionInspectorIfc.h"
#include "shell/CCommandLine6.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

#include "core/CEdition.h"
#include "platform/Window.h"

#include <algorithm>

// Shared by all windows. While it is null, CreateSurface and SetDisplayMode fail with
// DISPLAY_ERROR.
CScreenFactory* CWindow::s_screenFactory = nullptr;

namespace {

// The error code of a display that cannot be made (the graphics card's text).
constexpr int DISPLAY_ERROR = -998;

} // namespace

void CWindow::setScreenFactory(CScreenFactory* factory) { s_screenFactory = factory; }

CScreenFactory* CWindow::getScreenFactory() { return s_screenFactory; }

// Takes ownership: the previous inspector is deleted here. Passing the current one again must
// change nothing, or the kept pointer would refer to a deleted object.
void CWindow::setCollisionInspectorInterface(CCollisionInspectorIfc* inspector) {
    if (inspector == m_collisions) return;
    delete m_collisions;
    m_collisions = inspector;
}

// 0 means that there is no display.
int CWindow::GetBpp() const { return m_display != nullptr ? m_display->getDisplayBpp() : 0; }

CXObject* CWindow::GetScreenPtr() const { return m_display != nullptr ? m_display->getScreenObject() : nullptr; }

// The refresh screen was made from the display, so it goes first. Clearing each pointer lets this
// run again without effect and lets the null tests in Redraw and Invalidate hold.
void CWindow::releaseDisplay() {
    delete m_refreshScreen;
    m_refreshScreen = nullptr;
    delete m_display;
    m_display = nullptr;
    delete m_secondary;
    m_secondary = nullptr;
}

// Replaces any earlier display, even when the new one then fails. Returns 0 on success, otherwise
// the error code, which LastError also keeps.
int CWindow::CreateSurface(platform::Window* secondWindow) {
    releaseDisplay();
    m_windowMode = true;
    if (s_screenFactory == nullptr) {
        setErrorCode(DISPLAY_ERROR);
        return LastError();
    }
    m_display = s_screenFactory->createWindowDisplay(this, m_screenSize);
    setErrorCode(m_display->getDisplayResult());
    if (LastError() == 0) {
        m_refreshScreen = s_screenFactory->createRefreshScreen(this, m_display);
        // The refresh screen has to know where the window lies on the desktop; OnMove keeps this
        // up to date. Without a window handle it starts at 0, 0.
        int x = 0, y = 0;
        if (m_hwnd != nullptr) m_hwnd->position(x, y);
        m_refreshScreen->setScreenPosition(CXPoint(x, y));
        if (secondWindow != nullptr) {
            const int delay = m_commandLine != nullptr ? m_commandLine->getDelay() : 0;
            m_secondary = s_screenFactory->createSecondaryDisplay(this, m_display, secondWindow, delay);
        }
    }
    return LastError();
}

// A width or height of 0 takes that side from m_screenSize, each on its own: with 800 by 600
// stored, a call with 0 and 480 asks for 800 by 480.
int CWindow::SetDisplayMode(int width, int height, int bpp) {
    if (width == 0) width = m_screenSize.width;
    if (height == 0) height = m_screenSize.height;
    releaseDisplay();
    m_windowMode = false;
    if (s_screenFactory == nullptr) {
        setErrorCode(DISPLAY_ERROR);
        return LastError();
    }
    const bool flipping = m_commandLine != nullptr && m_commandLine->isPageFlippingEnabled();
    m_display = s_screenFactory->createFullScreenDisplay(this, CXSize(width, height), bpp, flipping);
    setErrorCode(m_display->getDisplayResult());
    if (LastError() == 0) {
        m_refreshScreen = s_screenFactory->createRefreshScreen(this, m_display);
    } else {
        // The result was copied to the error code above, so the display can go. GetBpp then gives
        // 0 and Redraw does nothing.
        delete m_display;
        m_display = nullptr;
    }
    return LastError();
}

// Unless forced, an inactive window is skipped and its dirty areas wait for a later call. The
// return value is 0 in every case.
int CWindow::Redraw(bool force) {
    if (!force && !isActive()) return 0;
    if (m_display == nullptr || m_refreshScreen == nullptr) return 0;
    bool repaintAll = false;
    if (m_refreshScreen->redrawScreen(m_display, repaintAll)) {
        // A flipping display shows the whole frame at once; otherwise just the dirty rectangles
        // are copied.
        if (m_display->isFlippingEnabled()) {
            m_display->flipFrame();
        } else {
            const CXSize whole = m_refreshScreen->getScreenSize();
            const CXSize screen = m_display->getDisplaySize();
            for (int i = 0, n = m_refreshScreen->getDirtyCount(); i < n; ++i) {
                const CXRect* dirty = m_refreshScreen->getDirtyRect(i);
                // A null entry stands for the whole refresh screen.
                CXRect rect = dirty != nullptr ? *dirty : CXRect(0, 0, whole.width, whole.height);
                if (rect.Width() == 0 || rect.Height() == 0) continue;
                // The refresh screen may be larger than the display, so the far edges are cut: on
                // a display 640 wide, a rectangle from 600 to 700 ends at 640.
                rect.right = std::min(rect.right, screen.width);
                rect.bottom = std::min(rect.bottom, screen.height);
                m_display->copyRect(rect);
            }
            m_refreshScreen->clearDirty();
        }
        // The development edition writes the frame rate over every frame it repaints; a still screen shows
        // nothing new, and neither does the rate.
        if (CEdition::isDevelopment()) m_display->showFrameRate();
        m_display->presentCopies();
    }
    // Must follow clearDirty, which would otherwise drop this request. It takes effect at the next
    // Redraw.
    if (repaintAll) m_refreshScreen->invalidateScreen();
    return 0;
}

void CWindow::Invalidate() {
    if (m_refreshScreen != nullptr) m_refreshScreen->invalidateScreen();
}

void CWindow::Invalidate(const CXRect* rect) {
    if (m_refreshScreen != nullptr) m_refreshScreen->invalidateScreen(rect);
}

void CWindow::Invalidate(CGraphicsObject* object) {
    if (m_refreshScreen != nullptr) m_refreshScreen->invalidateObject(object);
}

void CWindow::SetBackground(CGraphicsObject* object) {
    if (m_refreshScreen != nullptr) m_refreshScreen->setBackgroundObject(object);
}

void CWindow::SetBackground(CColor* colour) {
    if (m_refreshScreen != nullptr) m_refreshScreen->setBackgroundColour(colour);
}

void CWindow::SetBackground(const CXString& fileName) {
    if (m_refreshScreen != nullptr) m_refreshScreen->showBackground(fileName);
}

// Shows the frame without asking the refresh screen for a redraw or looking at dirty areas.
void CWindow::presentWholeFrame() {
    if (m_display == nullptr) return;
    m_display->flipFrame();
    m_display->presentCopies();
}

// In full screen the position has no meaning, so moves count in window mode alone.
int CWindow::OnMove(int x, int y) {
    if (m_windowMode && m_refreshScreen != nullptr) {
        m_refreshScreen->setScreenPosition(CXPoint(x, y));
        m_refreshScreen->invalidateScreen();
    }
    return 0;
}
