#include "shell/CWindowEvents.h"

#include "shell/CWindow.h"

namespace {

// The key-state flag of the left button in a mouse message.
constexpr int MK_LBUTTON_FLAG = 0x0001;

} // namespace

void CWindowEvents::onActivate(bool active) { m_window.OnActivateApp(active); }

void CWindowEvents::onDoubleClick(int x, int y) {
    if (m_window.isActive()) m_window.OnLButtonDblClk(CXPoint(x, y), MK_LBUTTON_FLAG);
}

void CWindowEvents::onCloseRequest() { m_window.OnDestroy(); }
