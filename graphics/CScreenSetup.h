#pragma once
#include "shell/CScreenIfc.h"

// Makes the window's display (CSurface), refresh screen (CRefreshScreen) and
// secondary display (CSecondaryDisplay).
// The launcher (or a test) registers one with CWindow::setScreenFactory.
class CScreenSetup : public CScreenFactory {
public:
    /// The set-up every run uses (a static member: it holds nothing).
    static CScreenSetup& instance() { return s_instance; }
    /// A window-mode CSurface in the window's system window.
    CDisplayIfc* createWindowDisplay(CWindow* window, CXSize size) override;
    /// A full-screen CSurface in the window's system window (16 bits per pixel).
    CDisplayIfc* createFullScreenDisplay(CWindow* window, CXSize size, int& bpp, bool pageFlipping) override;
    /// A CRefreshScreen of the window.
    CScreenIfc* createRefreshScreen(CWindow* window, CDisplayIfc* display) override;
    /// A CSecondaryDisplay in the second window, fed by the display's copies (a CSurface); null for any
    /// other display, without a second window, or when the second window's display cannot be made.
    CSecondaryDisplayIfc* createSecondaryDisplay(CWindow* window, CDisplayIfc* display, platform::Window* secondWindow,
                                                 int delay) override;
    /// A CCollisionInspector.
    CCollisionInspectorIfc* createCollisionInspector(CWindow* window) override;


private:
    static CScreenSetup s_instance;
};
