// The graphics object as a screen item: its drawing priority on the window's refresh screen.
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "shell/CWindow.h"

namespace {
CRefreshScreen* refreshScreenOf(CWindow* window) {
    return window != nullptr ? dynamic_cast<CRefreshScreen*>(window->GetRefreshScreenInterface()) : nullptr;
}
}  // namespace

int CGraphicsObject::getScreenPriority() {
    CRefreshScreen* screen = refreshScreenOf(m_window);
    return screen != nullptr ? screen->GetPriority(this) : -1;
}

void CGraphicsObject::setScreenPriority(int priority) {
    if (CRefreshScreen* screen = refreshScreenOf(m_window)) screen->SetPriority(this, priority);
}
