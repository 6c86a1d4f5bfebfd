/*
 * Connects a script PATTERN object to the CPattern that does the drawing. The object owns that
 * pattern and builds it in makePattern, either from a definition element or when the stored form
 * is read back, and may queue it on the window's refresh screen. Mouse events pass through
 * takesPointer and the bounding box before they become script signals. Ending the object first
 * stops the mouse listening, then takes the pattern off the screen.
 */
#include "objects/graphic/CMC_Pattern.h"

#include "core/CXArchive.h"
#include "graphics/CPattern.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

namespace {

// Indexes of the event flags (the order of the event list).
enum EventIndex { FOCUSON = 3, FOCUSOFF = 4, CLICK = 5, RELEASE = 6 };

} // namespace

CMC_Pattern::CMC_Pattern(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    bool toCanvas = false, visible = false;
    int layers = 0, priority = 0;
    if (element != nullptr) {
        toCanvas = element->getPropertyBoolValue(CXString("TOCANVAS"));
        visible = element->getPropertyBoolValue(CXString("VISIBLE"));
        layers = element->getPropertyIntValue(CXString("LAYERS"));
        priority = element->getPropertyIntValue(CXString("PRIORITY"));
        m_width = element->getPropertyIntValue(CXString("WIDTH"));
        m_height = element->getPropertyIntValue(CXString("HEIGHT"));
        m_cellWidth = element->getPropertyIntValue(CXString("GRIDX"));
        m_cellHeight = element->getPropertyIntValue(CXString("GRIDY"));
    }
    // The sizes are corrected before makePattern, which hands them to the new pattern as they are.
    if (m_cellWidth == 0) m_cellWidth = 1;
    if (m_cellHeight == 0) m_cellHeight = 1;
    if (layers < 1) layers = 1;
    makePattern(layers, visible, priority, toCanvas);
    initializeBehaviours(container, element);
}

// No pattern is made here; reading the stored form makes it. Until then m_pattern is null, which
// is why other methods test it.
CMC_Pattern::CMC_Pattern(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
}

CMC_Pattern::~CMC_Pattern() {
    releaseHandles();
    // The window must drop its pointer to this listener before the object is gone.
    stopListening();
    // The pattern's destruction takes it off the refresh screen and out of its objects' observers.
    m_pattern.reset();
}

// The size and cell fields must be set before the call, because they are read from the object and
// not passed in.
void CMC_Pattern::makePattern(int layers, bool visible, int priority, bool queued) {
    m_pattern = std::make_unique<CPattern>(m_window, CXSize(m_width, m_height), CXSize(m_cellWidth, m_cellHeight),
                                           layers);
    m_pattern->Visible(visible);
    CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(m_window);
    // Any priority, negative ones too, is taken: it only orders the drawing.
    if (queued && screen != nullptr) screen->put(m_pattern.get(), priority);
}

// Clearing the flag makes a second call harmless, as when the destructor runs after done.
void CMC_Pattern::stopListening() {
    if (m_listening && m_window != nullptr) m_window->removeMouseListener(this);
    m_listening = false;
}

bool CMC_Pattern::doneFirst() { return true; }

bool CMC_Pattern::done(bool flag) {
    stopListening();
    if (m_pattern != nullptr) {
        m_pattern->removeAll();
        if (CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(m_window)) {
            // Only a pattern that is queued is invalidated and taken off. The pattern itself lives
            // on until the destructor.
            if (screen->getIndex(m_pattern.get()) >= 0) {
                screen->Invalidate(m_pattern.get());
                *screen >> m_pattern.get();
            }
        }
    }
    return CMC_Object::done(flag);
}

// The order matters, because EventIndex holds positions in this list counted from 0: ONINIT is 0,
// so ONFOCUSON is 3 and ONRELEASE is 6.
CXString** CMC_Pattern::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONFOCUSON", "ONFOCUSOFF", "ONCLICK", "ONRELEASE"});
}

// Every key is accepted, whether or not it concerns the pointer.
bool CMC_Pattern::verifyBehaviour(const CXString& key) {
    CMC_GraphicMethods::listenForPointer(key, this, m_window, 0, m_listening, m_pointerInside);
    return true;
}

void CMC_Pattern::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(m_window);
        const bool visible = m_pattern != nullptr && m_pattern->IsVisible();
        // Without a pattern or a screen the stored priority is -1, which the reading side takes as
        // not queued.
        const int priority = m_pattern != nullptr && screen != nullptr ? screen->GetPriority(m_pattern.get()) : -1;
        const int layers = m_pattern != nullptr ? m_pattern->getLayers() : 1;
        *archive << visible << priority << m_width << m_height << m_cellWidth << m_cellHeight << layers;
        return;
    }
    // The seven values are read in the order they are written above, so a change to one side needs
    // the same change to the other.
    bool visible = false;
    int priority = -1, layers = 1;
    *archive >> &visible >> &priority >> &m_width >> &m_height >> &m_cellWidth >> &m_cellHeight >> &layers;
    // A cut form makes no pattern.
    if (archive->failed()) return;
    // A cell size of 0 would divide by zero, a layer count below 1 leave no layer: both become 1.
    if (m_cellWidth == 0) m_cellWidth = 1;
    if (m_cellHeight == 0) m_cellHeight = 1;
    if (layers < 1) layers = 1;
    if (m_pattern != nullptr) {
        // Read again into an object that has its pattern: the old one goes first.
        CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(m_window);
        if (screen != nullptr) *screen >> m_pattern.get();
        m_pattern.reset();
    }
    // The stored form cannot tell a negative priority from none: only 0 or more is queued.
    makePattern(layers, visible, priority, priority >= 0);
}

// The object keeps ownership; the result is null while no pattern has been made.
CGraphicsObject* CMC_Pattern::graphicsObject() { return m_pattern.get(); }

// ---------------------------------------------------------------- the pointer

void CMC_Pattern::setAsButton(bool enabled, bool cursor) {
    m_pointerEnabled = enabled;
    m_cursorEnabled = cursor;
}

// The flag tells whether the script handles the event in question. A true answer also guarantees
// that m_pattern is not null.
bool CMC_Pattern::takesPointer(bool flag) const {
    return flag && m_pointerEnabled && m_listening && m_pattern != nullptr && m_pattern->IsVisible();
}

// Has no null test of its own, so callers must have had a true answer from takesPointer first.
bool CMC_Pattern::inside(CXPoint point) const { return m_pattern->GetBoundingBox().IsInRect(point); }

bool CMC_Pattern::onMouseMove(CXPoint point) {
    if (!takesPointer(getEventFlag(FOCUSON) || getEventFlag(FOCUSOFF))) return false;
    const bool in = inside(point);
    // Signals are sent only on a crossing: moves outside, inside, inside, outside give one
    // ONFOCUSON and one ONFOCUSOFF. The state changes before the signal, so script run by the
    // handler already finds the new one.
    if (!m_pointerInside && in) {
        m_pointerInside = true;
        onSignal(CXString("ONFOCUSON"));
        if (m_cursorEnabled && m_window != nullptr) m_window->BeginActiveCursor();
    } else if (m_pointerInside && !in) {
        m_pointerInside = false;
        onSignal(CXString("ONFOCUSOFF"));
        if (m_cursorEnabled && m_window != nullptr) m_window->EndActiveCursor();
    }
    return false;
}

bool CMC_Pattern::onClick(int button, CXPoint point) {
    if (!takesPointer(getEventFlag(CLICK)) || !inside(point)) return false;
    // The event named for the button is tried first; the plain one is sent only if that signal
    // answers false.
    if (!onSignal(CXString("ONCLICK^") + CMC_GraphicMethods::buttonName(button))) onSignal(CXString("ONCLICK"));
    if (m_cursorEnabled && m_window != nullptr) m_window->EndActiveCursor();
    return true;
}

// Follows the same steps as onClick, but leaves the cursor alone and answers false even when a
// signal was sent.
bool CMC_Pattern::onRelease(int button, CXPoint point) {
    if (!takesPointer(getEventFlag(RELEASE)) || !inside(point)) return false;
    if (!onSignal(CXString("ONRELEASE^") + CMC_GraphicMethods::buttonName(button))) onSignal(CXString("ONRELEASE"));
    return false;
}
