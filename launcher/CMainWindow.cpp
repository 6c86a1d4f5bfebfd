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
    if (windowMode && commandLine.isNoFrame()) window.setBordered(false);
    return true;
}

bool CMainWindow::createSecond(platform::Window& second, const platform::Window& main, const CCommandLine6& commandLine,
                               const CXString& title) {
    if (!commandLine.isSecondaryDisplayEnabled()) return false;
    const CXSize game = commandLine.getResolution();
    if (!second.create(title.view(), game.width, game.height, false)) return false;
    int x = 0, y = 0;
    main.position(x, y);
    second.moveTo(x + SECOND_WINDOW_OFFSET_X, y);
    return true;
}
