#include "launcher/CMainWindow.h"

#include "platform/Window.h"
#include "shell/CCommandLine6.h"

CMainWindow::Metrics CMainWindow::overlayMetrics(CXSize screen, int menuHeight) {
    Metrics metrics;
    metrics.screen = screen;
    metrics.menuHeight = menuHeight;
    return metrics;
}

CMainWindow::Geometry CMainWindow::geometry(bool windowMode, bool noFrame, CXSize game, CXSize offset,
                                            const Metrics& metrics) {
    Geometry g;
    if (noFrame) {
        g.width = game.width;
        g.height = game.height;
    } else {
        g.width = game.width + 2 * metrics.frameWidth;
        g.height = game.height + metrics.captionHeight + 2 * metrics.frameHeight + metrics.menuHeight;
    }
    g.x = offset.width + (metrics.screen.width - g.width) / 2;
    g.y = offset.height + (metrics.screen.height - g.height) / 2;
    g.popup = !(windowMode && !noFrame);
    g.hasMenu = windowMode && !noFrame;
    return g;
}

bool CMainWindow::create(platform::Window& window, const CCommandLine6& commandLine, const CXString& title) {
    const CXSize game = commandLine.getResolution();
    const bool windowMode = commandLine.isWindowMode();
    if (!window.create(title.view(), game.width, game.height, !windowMode)) return false;
    // Full screen covers the monitor whatever the outer size says (the picture is scaled to it).
    if (!windowMode) return true;
    // The system draws the frame and the caption outside the client area, and the menu bar gets its rows
    // when it is attached: the window is placed and styled by the game's size alone.
    int screenWidth = 0, screenHeight = 0;
    window.usableDesktopSize(screenWidth, screenHeight);
    const Geometry g = geometry(windowMode, commandLine.isNoFrame(), game, CXSize(0, 0),
                                overlayMetrics(CXSize(screenWidth, screenHeight)));
    if (g.popup) window.setBordered(false);
    if (screenWidth > 0 && screenHeight > 0) window.moveTo(g.x, g.y);
    return true;
}

bool CMainWindow::createSecond(platform::Window& second, const platform::Window& main, const CCommandLine6& commandLine,
                               const CXString& title) {
    if (!commandLine.isSecondaryDisplayEnabled()) return false;
    const CXSize game = commandLine.getResolution();
    if (!second.create(title.view(), game.width, game.height, false)) return false;
    // Beside the main window where it is (geometry placed it in window mode; full screen starts at the corner).
    int x = 0, y = 0;
    main.position(x, y);
    second.moveTo(x + SECOND_WINDOW_OFFSET_X, y);
    return true;
}
