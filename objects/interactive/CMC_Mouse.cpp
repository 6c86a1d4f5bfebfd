/*
 * Turns the window's mouse calls into script signals and lets script control the cursor: its
 * visibility, shape, position and the area it is confined to. Listener calls first store position
 * and button, then signal if the active rectangle, the enabled flag and the bindings allow it;
 * they return false whether or not a signal was sent. The confinement is static state shared by
 * all objects: setClipRect stores it, restore applies it again and reset lifts it.
 */
#include "objects/interactive/CMC_Mouse.h"

#include "graphics/CRefreshScreen.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "script/CMC_ObjectsContainer.h"
#include "shell/CWindow.h"

// Kept with the screen's offset added, not in the coordinates the script gave. A width or height
// of zero means there is no area to restore.
CXRect CMC_Mouse::s_clipRect{0, 0, 0, 0};
CWindow* CMC_Mouse::s_clipWindow = nullptr;
bool CMC_Mouse::s_confined = false;
int CMC_Mouse::s_live = 0;

CMC_Mouse::CMC_Mouse(CMC_ObjectsContainer* container) : CMC_Object(CXString("MOUSE"), TYPE) {
    setScene(container);
    setUp(container);
}

CMC_Mouse::CMC_Mouse(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    setUp(container);
    initializeBehaviours(container, element);
}

void CMC_Mouse::setUp(CMC_ObjectsContainer* container) {
    // Counted ahead of the early return, so that an object without a window still matches the
    // decrement in the destructor.
    ++s_live;
    overideSignals(false);
    m_window = container != nullptr ? container->getWindow() : nullptr;
    if (m_window == nullptr) return;
    m_window->getDIIfc()->cursor(m_position.x, m_position.y);
    m_window->registerMouseListener(this, LISTENER_PRIORITY);
}

CMC_Mouse::~CMC_Mouse() {
    releaseHandles();
    if (m_window != nullptr) m_window->removeMouseListener(this);
    // The stored rectangle outlives the objects; the window they knew may not.
    if (--s_live == 0) s_clipWindow = nullptr;
}

bool CMC_Mouse::done(bool flag) {
    // Stops the events only. The window pointer and the live count stay as they are until the
    // destructor, which calls removeMouseListener again.
    if (m_window != nullptr) m_window->removeMouseListener(this);
    return CMC_Object::done(flag);
}

CXString** CMC_Mouse::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONMOVE", "ONCLICK", "ONRELEASE", "ONDBLCLICK"});
}

CXString CMC_Mouse::getButton(int button) {
    switch (button) {
        case 0: return CXString("LEFT");
        case 1: return CXString("MIDDLE");
        case 2: return CXString("RIGHT");
        default: return CXString();
    }
}

// An empty rectangle, in width or height, sets no limit. Otherwise the left and top edges are
// inside and the right and bottom ones outside: with left 10 and right 20, x may be 10 to 19.
bool CMC_Mouse::inActiveRect(CXPoint p) const {
    const CXRect& r = m_activeRect;
    if (r.right - r.left == 0 || r.bottom - r.top == 0) return true;
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

bool CMC_Mouse::onMouseMove(CXPoint p) {
    // Stored before the tests, so the position stays current while the object is disabled or the
    // cursor is outside the active rectangle.
    m_position = p;
    if (!inActiveRect(p)) return false;
    if (m_enabled && getEventFlag(getSignalIndex(CXString("ONMOVE")))) onSignal(CXString("ONMOVE"));
    return false;
}

// A relative move is added to the last stored position: from (100, 50), a step of (-5, 3) arrives
// as (95, 53).
bool CMC_Mouse::onMouseMove(CXPoint p, bool relative) {
    return onMouseMove(relative ? CXPoint(m_position.x + p.x, m_position.y + p.y) : p);
}

// Button 2 with "ONCLICK" tries "ONCLICK^RIGHT", then "ONCLICK" if that was not taken. A button
// without a name leaves nothing after the "^".
void CMC_Mouse::buttonEvent(const char* event, int button, CXPoint p) {
    if (!inActiveRect(p)) return;
    const CXString generic(event);
    if (!m_enabled || !m_signalsEnabled || !getEventFlag(getSignalIndex(generic))) return;
    CXString named = generic;
    named += "^";
    named += getButton(button);
    if (!onSignal(named)) onSignal(generic);
}

bool CMC_Mouse::onClick(int button, CXPoint p) {
    // Both fields are set before the signal, so a behaviour sees this click, and they are set even
    // when buttonEvent filters it out. The click position follows button 0 alone.
    m_lastButton = button;
    if (button == 0) m_lastClick = p;
    buttonEvent("ONCLICK", button, p);
    return false;
}

bool CMC_Mouse::onRelease(int button, CXPoint p) {
    m_lastButton = button;
    buttonEvent("ONRELEASE", button, p);
    return false;
}

bool CMC_Mouse::onDblClick(CXPoint p) {
    const CXString event("ONDBLCLICK");
    if (inActiveRect(p) && m_enabled && m_signalsEnabled && getEventFlag(getSignalIndex(event))) onSignal(event);
    return false;
}

void CMC_Mouse::show() {
    // The flag lets one ShowCursor through for each HideCursor, however often script repeats the
    // call. Without a window the flag does not change.
    if (m_cursorShown || m_window == nullptr) return;
    m_window->ShowCursor();
    m_cursorShown = true;
}

void CMC_Mouse::hide() {
    if (!m_cursorShown || m_window == nullptr) return;
    m_window->HideCursor();
    m_cursorShown = false;
}

// Switches two things: this object's flag, which gates the signals above, and the mouse of the
// whole window. disable is the exact reverse.
void CMC_Mouse::enable() {
    m_enabled = true;
    if (m_window != nullptr) m_window->enableMouse(true);
}

void CMC_Mouse::disable() {
    m_enabled = false;
    if (m_window != nullptr) m_window->enableMouse(false);
}

// Maps a name to the number the other overload takes; an unknown name, like an unknown number
// there, leaves the cursor alone.
void CMC_Mouse::set(const CXString& name) {
    if (name.equals(CXString("ARROW"))) set(1);
    else if (name.equals(CXString("WAIT"))) set(2);
    else if (name.equals(CXString("ACTIVE"))) set(3);
}

void CMC_Mouse::set(int number) {
    if (m_window == nullptr) return;
    switch (number) {
        case 1: m_window->SetMainCursor(); break;
        case 2: m_window->BeginWaitCursor(); break;
        case 3: m_window->BeginActiveCursor(); break;
        default: break;
    }
}

void CMC_Mouse::setPosition(int x, int y) {
    m_position = CXPoint(x, y);
    if (m_window == nullptr) return;
    // The input system's position and the real cursor are both moved, so that the two agree. The
    // system window may be missing, in which case just the first is done.
    m_window->getDIIfc()->setCursor(x, y);
    if (platform::Window* system = m_window->GetHwnd()) system->warpCursor(x, y);
}

CXPoint CMC_Mouse::screenOffset(CWindow* window) {
    auto* screen = window != nullptr ? dynamic_cast<CRefreshScreen*>(window->GetRefreshScreenInterface()) : nullptr;
    return screen != nullptr ? screen->GetPosition() : CXPoint(0, 0);
}

// Subtracts the screen's present offset from the stored rectangle. With offset (100, 50),
// setClipRect(10, 10, 110, 60) stores (110, 60, 210, 110), and this passes on the original
// numbers; if the screen is at (120, 50) by the time of a restore, it passes (-10, 10, 90, 60).
void CMC_Mouse::confine(CWindow* window) {
    s_confined = true;
    platform::Window* system = window != nullptr ? window->GetHwnd() : nullptr;
    if (system == nullptr) return;
    const CXPoint offset = screenOffset(window);
    system->confineCursor(s_clipRect.left - offset.x, s_clipRect.top - offset.y, s_clipRect.right - offset.x,
                          s_clipRect.bottom - offset.y);
}

void CMC_Mouse::setClipRect(int left, int top, int right, int bottom) {
    const CXPoint offset = screenOffset(m_window);
    s_clipRect = CXRect(left + offset.x, top + offset.y, right + offset.x, bottom + offset.y);
    // The rectangle must be stored before confine, which reads it. The window is remembered
    // because restore and reset are not tied to this object's own window.
    s_clipWindow = m_window;
    confine(m_window);
}

void CMC_Mouse::restore() {
    if (s_clipRect.right - s_clipRect.left != 0 && s_clipRect.bottom - s_clipRect.top != 0) {
        // Uses the window of the last setClipRect. Once the last MOUSE is gone that pointer is
        // null, and confine then sets the flag without touching a cursor.
        confine(s_clipWindow);
        return;
    }
    reset(false);
}

// With forget the rectangle is wiped, so a later restore frees the cursor; without it the
// rectangle survives and restore can confine again. s_clipWindow is kept either way, as it is
// needed here to release the cursor.
void CMC_Mouse::reset(bool forget) {
    if (forget) s_clipRect = CXRect(0, 0, 0, 0);
    s_confined = false;
    platform::Window* system = s_clipWindow != nullptr ? s_clipWindow->GetHwnd() : nullptr;
    if (system != nullptr) system->releaseCursor();
}
