#include "shell/CWindowEvents.h"

#include "shell/CWindow.h"

#include <algorithm>

namespace {

// The key-state flag of the left button in a mouse message.
constexpr int MK_LBUTTON_FLAG = 0x0001;

} // namespace

void CWindowEvents::onActivate(bool active) {
    m_window.OnActivateApp(active);
    if (m_window.isActive()) m_window.Invalidate();
}

void CWindowEvents::onDoubleClick(int x, int y) {
    if (m_window.isActive()) m_window.OnLButtonDblClk(CXPoint(x, y), MK_LBUTTON_FLAG);
}

void CWindowEvents::onCloseRequest() { m_window.OnDestroy(); }

void CWindowEvents::onExpose() {
    // The picture the system lost is the one in the screen object: it is shown again whole, without
    // drawing anything anew; a window in the background brings it up to date first.
    if (!m_window.isActive()) m_window.Redraw(true);
    m_window.presentWholeFrame();
}

void CWindowEvents::onMove(int x, int y) {
    if (m_window.GetRefreshScreenInterface() == nullptr) return;
    m_window.OnMove(x, std::min(y, MOVE_MAX_Y));
    m_window.Redraw(false);
}
