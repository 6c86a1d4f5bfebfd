// ANIMO's events: the playback notices of its animation, the pointer in
// button mode and the collision notices.
#include "objects/graphic/CMC_Animo.h"

#include "media/CAnimo6.h"
#include "media/CFrame.h"
#include "media/_anmFrameInfo3.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectsContainer.h"
#include "shell/CWindow.h"

namespace {

// Indexes of the event flags (the order of the event list).
enum EventIndex {
    // The values are positions in the list returned by getBehavioursList: ONSTARTED is its fourth
    // name, hence 3. Adding or moving a name there shifts the later flags, so both must change
    // together.
    STARTED = 3,
    FINISHED = 4,
    FRAMECHANGED = 7,
    COLLISION = 8,
    COLLISIONFINISHED = 9,
    FOCUSON = 10,
    FOCUSOFF = 11,
    CLICK = 12,
    RELEASE = 13,
};

// Works on its own copy, so a frame's stored name keeps its case when a key is built from it.
CXString upper(CXString text) {
    text.Upper();
    return text;
}

} // namespace

CXString** CMC_Animo::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONSTARTED", "ONFINISHED", "ONPAUSED", "ONRESUMED",
                         "ONFRAMECHANGED", "ONCOLLISION", "ONCOLLISIONFINISHED", "ONFOCUSON", "ONFOCUSOFF",
                         "ONCLICK", "ONRELEASE"});
}

// No key is refused. The helper is given the listening state because onClick and onRelease ignore
// the pointer while m_listening is false.
bool CMC_Animo::verifyBehaviour(const CXString& key) {
    CMC_GraphicMethods::listenForPointer(key, this, m_window, m_priority, m_listening, m_pointerInside);
    return true;
}

CXString CMC_Animo::getSignalEvent(const CXString& name) {
    const CXString ending("_REVERSE");
    const int length = name.GetLength();
    // The comparison is strict so that a name consisting of "_REVERSE" alone stays whole rather
    // than becoming empty. "WALK_REVERSE" has 12 characters and loses 8, leaving "WALK".
    if (length > ending.GetLength() && name.endsWith(ending)) return name.Left(length - ending.GetLength());
    return name;
}

bool CMC_Animo::fire(const CXString& key) { return onSignal(key); }

CXString CMC_Animo::currentEventParameter() {
    if (m_animo == nullptr) return CXString();
    // Upper-casing comes before the cut, so "walk_reverse" also loses its ending and gives "WALK".
    return getSignalEvent(upper(m_animo->GetEventName(m_animo->GetCurrentEvent())));
}

// ---------------------------------------------------------------- playback

bool CMC_Animo::onPlayableStarted(CPlayable*) {
    if (!getEventFlag(STARTED) || m_animo == nullptr) return false;
    // For the event "walk" this tries "ONSTARTED^WALK" first; the plain key follows only when that
    // ran no behaviour.
    if (!fire(CXString("ONSTARTED^") + currentEventParameter())) fire(CXString("ONSTARTED"));
    return false;
}

bool CMC_Animo::onPlayableFinished(CPlayable*) {
    if (!getEventFlag(FINISHED) || m_animo == nullptr) return false;
    if (!fire(CXString("ONFINISHED^") + currentEventParameter())) fire(CXString("ONFINISHED"));
    return false;
}

bool CMC_Animo::onPlayableTick(CPlayable*) {
    if (!getEventFlag(FRAMECHANGED) || m_animo == nullptr) return false;
    const int event = m_animo->GetCurrentEvent();
    _anmFrameInfo3* info = m_animo->GetFrameInfo(event, m_animo->GetCurrentFrameInSequence());
    const CXString name = m_animo->GetEventName(event);
    // A named frame is tried by its name, then by the event's name. An unnamed one is tried by
    // number, such as "ONFRAMECHANGEDFRAME^12", and then by the event's name in its own case.
    if (info != nullptr && info->name.has_value()) {
        if (fire(CXString("ONFRAMECHANGED^") + upper(*info->name))) return false;
        if (fire(CXString("ONFRAMECHANGED^") + getSignalEvent(upper(name)))) return false;
    } else {
        if (fire(CXString("ONFRAMECHANGEDFRAME^") + CXString::toString(m_animo->Current()))) return false;
        if (fire(CXString("ONFRAMECHANGED^") + getSignalEvent(name))) return false;
    }
    fire(CXString("ONFRAMECHANGED"));
    return false;
}

// ---------------------------------------------------------------- pointer

bool CMC_Animo::takesPointer() const {
    return m_button && !CWindow::isPaused() && m_animo != nullptr && m_animo->IsVisible();
}

bool CMC_Animo::hitArea(CXRect& area) {
    if (m_animo == nullptr) return false;
    // The current frame's box may change while the animation plays; the first frame's box gives a
    // button a hit area that does not depend on the frame shown.
    if (!m_onFirstFrame) {
        area = m_animo->GetBoundingBox();
        return true;
    }
    // Without a first frame there is no area: such an object takes no pointer events.
    CFrame* first = m_animo->GetFrame(0);
    if (first == nullptr) return false;
    area = first->GetBoundingBox();
    return true;
}

void CMC_Animo::playState(const char* name, bool testClick) {
    if (m_animo == nullptr) return;
    // A running click look is not cut short by a focus look or by another click. setAsButton
    // passes false, so its look replaces even that one.
    if (testClick && m_animo->isPlaying("ONCLICK")) return;
    if (m_animo->GetEventNo(CXString(name)) < 0) return;
    m_animo->Play(CXString(name), 0, 15);
}

void CMC_Animo::onFoncusOn() {
    if (!m_button || m_animo == nullptr) return;
    const bool clicking = m_animo->isPlaying("ONCLICK");
    playState("ONFOCUSON", true);
    // While the click look plays, the cursor is left alone as well, yet onMouseMove still records
    // the entry and fires the script event.
    if (!clicking && m_cursorFeedback && m_window != nullptr) m_window->BeginActiveCursor();
}

void CMC_Animo::onFocusOff() {
    playState("ONFOCUSOFF", true);
    if (m_cursorFeedback && m_window != nullptr) m_window->EndActiveCursor();
}

void CMC_Animo::onClick() {
    playState("ONCLICK", true);
    if (m_cursorFeedback && m_window != nullptr) m_window->EndActiveCursor();
}

void CMC_Animo::setAsButton(bool button, bool cursor) {
    m_cursorFeedback = cursor;
    m_button = button;
    playState("ONNOEVENT", false);
    // Forgetting the pointer makes the next move inside the area count as a fresh entry, with its
    // look, cursor and event.
    m_pointerInside = false;
}

bool CMC_Animo::onMouseMove(CXPoint point) {
    if (!takesPointer()) return false;
    CXRect area;
    if (!hitArea(area)) return false;
    // Only the script events depend on this; the look and the cursor follow the pointer even when
    // neither focus event is bound.
    const bool fireIt = m_listening && (getEventFlag(FOCUSON) || getEventFlag(FOCUSOFF));
    const bool inside = area.IsInRect(point);
    if (!m_pointerInside && inside) {
        onFoncusOn();
        // Set before the event fires: a behaviour that calls SETASBUTTON resets the field, and a
        // later assignment would undo that.
        m_pointerInside = true;
        if (fireIt) fire(CXString("ONFOCUSON"));
    } else if (m_pointerInside && !inside) {
        onFocusOff();
        m_pointerInside = false;
        if (fireIt) fire(CXString("ONFOCUSOFF"));
    }
    return false;
}

bool CMC_Animo::onClick(int button, CXPoint point) {
    if (!takesPointer() || !m_listening) return false;
    CXRect area;
    if (!hitArea(area) || !area.IsInRect(point)) return false;
    const CXString name = CMC_GraphicMethods::buttonName(button);
    // The look starts before the script runs. A hit returns true even when no click event is
    // bound, unlike onRelease, which needs its event flag.
    onClick();
    if (getEventFlag(CLICK)) {
        if (!fire(CXString("ONCLICK^") + name)) fire(CXString("ONCLICK"));
    }
    return true;
}

bool CMC_Animo::onRelease(int button, CXPoint point) {
    if (!takesPointer() || !m_listening || !getEventFlag(RELEASE)) return false;
    CXRect area;
    if (!hitArea(area) || !area.IsInRect(point)) return false;
    if (!fire(CXString("ONRELEASE^") + CMC_GraphicMethods::buttonName(button))) fire(CXString("ONRELEASE"));
    return true;
}

// ---------------------------------------------------------------- collisions

void CMC_Animo::onCollision(CGraphicsObject* first, CGraphicsObject* second) {
    // Only notices with this object's animation as the first of the pair count; the comparison is
    // by pointer.
    if (!getEventFlag(COLLISION) || m_animo == nullptr || first != m_animo) return;
    CMC_ObjectsContainer* owner = getScene();
    const CXString other = owner != nullptr ? owner->getGraphicsObjectName(second, true) : CXString("UNKNOWN");
    // With the event "walk" and another object named BALL the key is "ONCOLLISION^WALK^BALL". The
    // shared helper gets its turn only when this key ran nothing.
    if (fire(CXString("ONCOLLISION^") + currentEventParameter() + "^" + other)) return;
    CMC_GraphicMethods::fireCollision(this, "ONCOLLISION", owner, first, second);
}

void CMC_Animo::onCollisionFinished(CGraphicsObject* first, CGraphicsObject* second) {
    if (!getEventFlag(COLLISIONFINISHED) || m_animo == nullptr || first != m_animo) return;
    CMC_ObjectsContainer* owner = getScene();
    if (fire(CXString("ONCOLLISIONFINISHED^") + currentEventParameter() + "^" + getName())) return;
    CMC_GraphicMethods::fireCollision(this, "ONCOLLISIONFINISHED", owner, first, second);
}
