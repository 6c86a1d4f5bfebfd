/*
 * Builds the concrete screen objects behind the interfaces the window works with, so the choice of
 * classes stays in one place. Each call returns a new object and keeps no record of it; a null
 * window gives the displays a null system window. Only the secondary display depends on an earlier
 * product, since it has to be attached to the CSurface that feeds it.
 */
#include "graphics/CScreenSetup.h"

#include "graphics/CCollisionInspector.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CSecondaryDisplay.h"
#include "graphics/CSurface.h"
#include "shell/CWindow.h"

CScreenSetup CScreenSetup::s_instance;

CDisplayIfc* CScreenSetup::createWindowDisplay(CWindow* window, CXSize size) {
    return new CSurface(window, window != nullptr ? window->GetHwnd() : nullptr, size);
}

CDisplayIfc* CScreenSetup::createFullScreenDisplay(CWindow* window, CXSize size, int& bpp, bool pageFlipping) {
    return new CSurface(window, size, bpp, window != nullptr ? window->GetHwnd() : nullptr, pageFlipping);
}

CScreenIfc* CScreenSetup::createRefreshScreen(CWindow* window, CDisplayIfc*) {
    return new CRefreshScreen(window, false);
}

CSecondaryDisplayIfc* CScreenSetup::createSecondaryDisplay(CWindow*, CDisplayIfc* display,
                                                           platform::Window* secondWindow, int delay) {
    auto* surface = dynamic_cast<CSurface*>(display);
    if (surface == nullptr || secondWindow == nullptr) return nullptr;
    auto* secondary = new CSecondaryDisplay(secondWindow, surface->GetScreenSize(), delay);
    if (!secondary->isOpen()) {
        delete secondary;
        return nullptr;
    }
    // Attached only after the open check, so a display deleted above was never known to the
    // surface.
    surface->setSecondaryDisplay(secondary);
    return secondary;
}

CCollisionInspectorIfc* CScreenSetup::createCollisionInspector(CWindow*) { return new CCollisionInspector(); }
