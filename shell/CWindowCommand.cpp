/*
 * Carries out the window commands by calls on the given window, and keeps the current window and
 * the host instance through static setters of CWindow.
 */
#include "shell/CWindowCommand.h"

#include "platform/EventPump.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

void OnWindowCommand(CWindow* window, void* /*instance*/, int id) {
    switch (id) {
    case ID_EXIT:
        if (window != nullptr)
            window->quit();
        else
            platform::EventPump::postQuit();
        break;
    case ID_REDRAW:
        if (window == nullptr) break;
        window->Invalidate();
        // Unforced, so an inactive window paints nothing now.
        window->Redraw(false);
        break;
    default:
        break;
    }
}

void set(CWindow* window, void* instance) {
    CWindow::setCurrentWindow(window);
    CWindow::setHostInstance(instance);
}
