/*
 * Passes each input event of a control on to its registered notifiers. The handlers differ only in
 * the CControlNotifier member they give to tell, which calls it on each listener. The destructor
 * clears a shared flag that tell reads before each call, so destroying the control mid-event ends
 * the walk. The enabled flag is only stored: a disabled control still tells its notifiers.
 */
#include "shell/CControl.h"

#include "shell/CControlNotifier.h"

#include <algorithm>

CControl::CControl(CWindow* window) : m_window(window) {}

CControl::~CControl() { *m_alive = false; }

void CControl::SetID(int id) { m_id = id; }
int CControl::getId() { return m_id; }
void CControl::Enable(bool enabled) { m_enabled = enabled; }
bool CControl::IsEnabled() { return m_enabled; }

void CControl::addNotifier(CControlNotifier* notifier) {
    if (notifier != nullptr) m_notifiers.push_back(notifier);
}

void CControl::removeNotifier(CControlNotifier* notifier) {
    auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
    if (it != m_notifiers.end()) m_notifiers.erase(it);
}

void CControl::tell(void (CControlNotifier::*event)(CControl*, CXPoint), CXPoint point) {
    // A notifier may add or remove notifiers (itself included) while it hears the event: walk a copy and skip
    // what left meanwhile.
    std::vector<CControlNotifier*> copy = m_notifiers;
    // A second owner keeps the flag readable after the control and its m_alive are gone.
    std::shared_ptr<const bool> alive = m_alive;
    for (CControlNotifier* notifier : copy) {
        if (!*alive) return;  // a notifier destroyed the control
        // With A added twice, an A that removes itself once in its first call is still found here
        // and hears the event again.
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) continue;
        (notifier->*event)(this, point);
    }
}

int CControl::onMouseMove(CXPoint point) {
    tell(&CControlNotifier::onControlOnMove, point);
    // No member is touched after tell, as the control may be gone by then.
    return 0;
}

int CControl::onFocusOn(CXPoint point) {
    tell(&CControlNotifier::onControlFocusOn, point);
    return 0;
}

int CControl::onFocusOff(CXPoint point) {
    tell(&CControlNotifier::onControlFocusOff, point);
    return 0;
}

int CControl::onClick(CXPoint point) {
    tell(&CControlNotifier::onControlClicked, point);
    return 0;
}

int CControl::onRelease(CXPoint point) {
    tell(&CControlNotifier::onControlReleased, point);
    return 0;
}

int CControl::onRClick(CXPoint point) {
    tell(&CControlNotifier::onControlPopup, point);
    return 0;
}

void CControl::onAction(CXPoint point) { tell(&CControlNotifier::onControlAction, point); }
void CControl::onStartDragging(CXPoint point) { tell(&CControlNotifier::onStartDragging, point); }
void CControl::onDragging(CXPoint point) { tell(&CControlNotifier::onDragging, point); }
void CControl::onEndDragging(CXPoint point) { tell(&CControlNotifier::onEndDragging, point); }
