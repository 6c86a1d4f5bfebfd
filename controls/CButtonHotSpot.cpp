/*
 * Turns mouse events on the button's area into calls on the button that owns it, after checking
 * that the button is enabled and, for most events, that the unit can take input. Focus changes
 * swap the on-move and standard faces, while presses and releases go through Force. Notifiers may
 * destroy the button, and this object with it, so handlers that continue after such a call check a
 * life token first.
 */
#include "controls/CButtonHotSpot.h"

#include "controls/CButton.h"
#include "graphics/CGraphicsObject.h"
#include "media/CSound4.h"
#include "shell/CUnit6.h"

CButtonHotSpot::CButtonHotSpot(CWindow* window, CButton* button, const CXRect& rect, int id, CMC_Button* scriptButton)
    : CHotSpot(window, nullptr, 3, 0, scriptButton), m_button(button) {
    SetActiveRect(rect, 0, 0);
    SetID(id);
}

bool CButtonHotSpot::unitUsable() const {
    CUnit6* unit = getUnit();
    // A button without a unit counts as usable; with one, the unit must be active and not
    // dragging.
    return unit == nullptr || (unit->isActive() && !unit->isDragging());
}

int CButtonHotSpot::OnMouseMove(CXPoint point, int, CXObject*) {
    m_button->onMouseMove(point);
    return 0;
}

int CButtonHotSpot::OnLButtonDown(CXPoint point, int n, CXObject* parent) {
    CUnit6* unit = getUnit();
    if (!m_button->IsEnabled() || (unit != nullptr && unit->isDragging())) return 0;
    std::shared_ptr<const bool> alive = m_button->lifeToken();
    // The result is not used: the press counts as handled whether or not a drag started.
    m_button->OnClick(point, n, parent);
    if (*alive) m_button->Force(true);  // a notifier may have destroyed the button (and this hot spot)
    return 1;
}

int CButtonHotSpot::OnLButtonUp(CXPoint point, int, CXObject*) {
    if (!unitUsable() || !m_button->IsEnabled()) return 0;
    // A local copy, because this object may be gone after onRelease and m_button could not be read
    // then.
    CButton* button = m_button;
    std::shared_ptr<const bool> alive = button->lifeToken();
    // Stored before the notifiers run, so they can already read the new point.
    button->setClick(point);
    button->Force(false);
    button->onRelease(point);
    if (*alive) button->onAction(point);
    return 1;
}

int CButtonHotSpot::OnRButtonDown(CXPoint point, int, CXObject*) {
    return m_button->IsEnabled() ? m_button->onRClick(point) : 0;
}

int CButtonHotSpot::OnLButtonDblClk(CXPoint, int, CXObject*) {
    if (m_button->IsEnabled()) m_button->Force(true);
    return 0;
}

int CButtonHotSpot::getPriority() { return CHotSpot::getPriority(); }

int CButtonHotSpot::OnFocusOn(CXPoint point, int n, CXObject* parent) {
    CUnit6* unit = getUnit();
    if (!m_button->IsEnabled() || !unitUsable()) return 0;
    // Until the unit has had its first update only the notifiers hear of the focus; faces and
    // sound stay untouched.
    if (unit != nullptr && !unit->wasInitiallyUpdated()) return m_button->onFocusOn(point);
    CGraphicsObject* onMove = m_button->GetOnMove();
    if (onMove != nullptr) {
        CGraphicsObject* standard = m_button->GetStandard();
        if (m_button->hidesStandardWhileOnMove() && standard != nullptr) standard->Visible(false);
        onMove->Visible(true);
    }
    // The flag limits the sound to once per visit, however often this is called; OnFocusOff clears
    // it.
    if (m_button->GetSOOnMove() != nullptr && !m_onMoveSoundPlayed) {
        m_button->playSound(m_button->GetSOOnMove(), true);
        m_onMoveSoundPlayed = true;
    }
    CButton* button = m_button;
    std::shared_ptr<const bool> alive = button->lifeToken();
    int r = button->OnMove(point, n, parent);
    if (!*alive) return r;
    int focus = button->onFocusOn(point);
    // The first nonzero answer wins: 0 from OnMove and 1 from onFocusOn give 1.
    return r != 0 ? r : focus;
}

int CButtonHotSpot::OnFocusOff(CXPoint point, int, CXObject*) {
    if (m_button->IsEnabled() && unitUsable()) {
        // Has to come before the faces are swapped, because ending a press shows the on-move face
        // again.
        m_button->Force(false);
        CGraphicsObject* onMove = m_button->GetOnMove();
        // A frozen button keeps its on-move look, and its standard face is not brought back
        // either.
        if (onMove != nullptr && !m_button->isFrozen()) {
            CGraphicsObject* standard = m_button->GetStandard();
            if (m_button->hidesStandardWhileOnMove() && standard != nullptr) standard->Visible(true);
            onMove->Visible(false);
        }
        CSound4* sound = m_button->GetSOOnMove();
        if (sound != nullptr && sound->IsPlaying()) sound->Stop();
        m_onMoveSoundPlayed = false;
    }
    // Reached even when the button is disabled or the unit is busy, so the notifiers still learn
    // that the focus left.
    return m_button->onFocusOff(point);
}
