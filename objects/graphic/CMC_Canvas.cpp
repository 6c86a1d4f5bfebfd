/*
 * Gives scripts a picture made from other objects' graphics. Each object owns one CCanvas: create
 * builds it and queues it on the window's refresh screen, while the second constructor takes over
 * a canvas it is given. Names passed to add become children of the canvas, and some are also held
 * in m_members, so that create can offer them to a later canvas and capture can finish them. Mouse
 * callbacks test the canvas's bounding box and fire script events. Those events and a member's
 * done can run scripts that change this object, so state is updated before they are called.
 */
#include "objects/graphic/CMC_Canvas.h"

#include "core/CXArchive.h"
#include "graphics/CCanvas.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

namespace {

// Indexes of the event flags (the order of the event list).
enum EventIndex { FOCUSON = 3, FOCUSOFF = 4, CLICK = 5, RELEASE = 6 };

// Objects of these two types are the ones add records as members. Graphics of other types still
// become children of the canvas, but create does not offer them again and capture does not finish
// them.
constexpr int kImageType = 2008;
constexpr int kTextType = 2006;

} // namespace

CMC_Canvas::CMC_Canvas(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    // The window has to be known before create runs, because both the screen lookup and the new
    // CCanvas depend on it.
    m_window = container != nullptr ? container->getWindow() : nullptr;
    int priority = 0, width = 0, height = 0;
    bool alpha = false, background = false;
    if (element != nullptr) {
        priority = element->getPropertyIntValue(CXString("PRIORITY"));
        width = element->getPropertyIntValue(CXString("WIDTH"));
        height = element->getPropertyIntValue(CXString("HEIGHT"));
        alpha = element->getPropertyBoolValue(CXString("ALPHA"));
        background = element->getPropertyBoolValue(CXString("BACKGROUND"));
    }
    initializeBehaviours(container, element);
    // Called from a constructor, the virtual create runs this class's version even when a derived
    // object is being built. Without an element the canvas is 0 by 0 at priority 0.
    create(CXSize(width, height), alpha, background, priority, false);
}

CMC_Canvas::CMC_Canvas(CMC_ObjectsContainer* container, CCanvas* canvas) : CMC_Object(CXString("temp"), TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    // The object takes ownership here: dropCanvas will delete this canvas, so the caller must not.
    m_canvas = canvas;
    if (m_canvas != nullptr) m_canvas->clear(false);
}

CMC_Canvas::~CMC_Canvas() {
    releaseHandles();
    bool listening = m_listening;
    CMC_GraphicMethods::stopListening(this, nullptr, m_window, listening);
    m_listening = false;
    // After done there is no canvas left, and this call returns without doing anything.
    dropCanvas();
}

CRefreshScreen* CMC_Canvas::screen() const { return CMC_GraphicMethods::windowScreen(m_window); }

void CMC_Canvas::dropCanvas() {
    CCanvas* canvas = m_canvas;
    // The member is cleared before the canvas is taken apart, so code reached meanwhile finds no
    // canvas instead of a dying one, and a second call has nothing to delete.
    m_canvas = nullptr;
    if (canvas == nullptr) return;
    // The canvas leaves the queue before it is deleted; otherwise the screen would keep a pointer
    // to freed memory.
    if (CRefreshScreen* refresh = screen()) *refresh >> canvas;
    // Its children get the screen back as their destiny.
    delete canvas;
}

// The plain pointers returned hold only while no member is destroyed, so use them before any
// script can run. Code that runs scripts, such as capture, works on the handles instead.
std::vector<CMC_Object*> CMC_Canvas::getMembers() const {
    std::vector<CMC_Object*> members;
    for (const CMC_ObjectHandle& member : m_members)
        if (member) members.push_back(member.get());
    return members;
}

// ---------------------------------------------------------------- operations

void CMC_Canvas::create(CXSize size, bool alpha, bool background, int priority, bool keepEmpty) {
    dropCanvas();
    CRefreshScreen* refresh = screen();
    // Without a screen the canvas is still made, at 16 bits per pixel, but it is queued nowhere.
    const int bpp = refresh != nullptr ? refresh->GetBpp() : 16;
    m_canvas = new CCanvas(m_window, size, bpp, alpha, background);
    m_canvas->clear(false);
    if (refresh != nullptr) refresh->put(m_canvas, priority);
    if (keepEmpty) return;
    // A member destroyed elsewhere is skipped; one listed twice is offered twice (the canvas keeps it once).
    for (CMC_Object* member : getMembers()) {
        CGraphicsObject* graphic = member->graphicsObject();
        // The priority a member was first added with is not stored. One added at 5 comes back at
        // 20 when the canvas is recreated at 20.
        if (graphic != nullptr) m_canvas->add(graphic, priority);
    }
}

void CMC_Canvas::add(const CXString& name, int priority) {
    CMC_ObjectsContainer* owner = getScene();
    if (owner == nullptr || m_canvas == nullptr) return;
    CGraphicsObject* graphic = owner->getGraphicsObject(name);
    // The screen (a CANVASOBSERVER's graphic) is drawn by no canvas.
    if (graphic == nullptr || graphic == screen()) return;
    // The canvas needs just the graphic, but create and capture need the script object behind it,
    // so the same name is looked up a second time.
    CMC_Object* object = owner->getObject(name);
    if (object != nullptr && (object->getType() == kImageType || object->getType() == kTextType))
        m_members.emplace_back(object);
    m_canvas->add(graphic, priority);
}

void CMC_Canvas::capture(bool removeMembers) {
    // Flattening comes before the members are finished, while their graphics still exist to be
    // stamped.
    if (m_canvas != nullptr) m_canvas->capture();
    // The list is taken first: finishing a member runs its scripts, which may change this object.
    std::vector<CMC_ObjectHandle> members;
    // The swap empties m_members even when removeMembers is false, so a later create no longer
    // offers these objects. A script that adds to the canvas during the loop below fills the new
    // list and leaves this one alone.
    members.swap(m_members);
    if (!removeMembers) return;
    for (CMC_ObjectHandle& held : members) {
        CMC_Object* member = held.get();
        // This also covers an object listed twice: its first entry finished it, so the second
        // finds it gone or already discarded.
        if (member == nullptr || member->isDiscarded()) continue;
        // Each leaves the container that holds it (which may be a parent of this object's), then is
        // finished and discarded: destroyed with the frame, never under a statement that runs now.
        CMC_ObjectsContainer* holder = member->getScene();
        if (holder == nullptr || !holder->removeObject(member)) continue;
        member->done(true);
        // The scripts run by done may have destroyed the member, so the handle is asked again
        // instead of reusing the pointer.
        if (CMC_Object* still = held.get()) still->discard();
    }
}

void CMC_Canvas::setAsButton(bool enable, bool cursor) {
    m_asButton = enable;
    m_activeCursor = cursor;
}

// ---------------------------------------------------------------- object

bool CMC_Canvas::done(bool flag) {
    CMC_GraphicMethods::stopListening(this, nullptr, m_window, m_listening);
    // The canvas goes before the common done fires ONDONE, so a script bound to that event already
    // finds no canvas here.
    dropCanvas();
    m_members.clear();
    return CMC_Object::done(flag);
}

CXObject* CMC_Canvas::clone() {
    if (m_canvas == nullptr) return new CMC_Canvas(getScene(), static_cast<CCanvas*>(nullptr));
    auto* copy = dynamic_cast<CCanvas*>(m_canvas->clone());
    auto* object = new CMC_Canvas(getScene(), copy);
    // Handles are copied, not the members themselves. A capture with removeMembers on either
    // canvas therefore finishes objects that both list.
    for (CMC_Object* member : getMembers()) object->m_members.emplace_back(member);
    return object;
}

void CMC_Canvas::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    CRefreshScreen* refresh = screen();
    if (archive->isStoring()) {
        const int width = m_canvas != nullptr ? m_canvas->Width() : 0;
        const int height = m_canvas != nullptr ? m_canvas->Height() : 0;
        const int priority = m_canvas != nullptr && refresh != nullptr ? refresh->GetPriority(m_canvas) : -1;
        // Neither flag is kept from creation; both are read back from what the canvas holds, an
        // alpha channel and a base layer.
        const bool alpha = m_canvas != nullptr && m_canvas->GetChannelAlpha() != nullptr;
        const bool background = m_canvas != nullptr && m_canvas->getBaseLayer() != nullptr;
        *archive << width << height << priority << alpha << background;
        return;
    }
    // The fields are read in the order they were written above, so a new one must take the same
    // place on both sides.
    int width = 0, height = 0, priority = -1;
    bool alpha = false, background = false;
    *archive >> &width >> &height >> &priority >> &alpha >> &background;
    // The sizes are held to what a canvas can be (negative: 0, too large: empty) by the canvas itself.
    create(CXSize(width, height), alpha, background, priority, true);
}

CGraphicsObject* CMC_Canvas::graphicsObject() { return m_canvas; }

// ---------------------------------------------------------------- events

CXString** CMC_Canvas::getBehavioursList() {
    // The position in this list, counted from 0, is the index getEventFlag takes. ONFOCUSON is
    // fourth, hence FOCUSON = 3; inserting a name before it would shift the values of EventIndex.
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONFOCUSON", "ONFOCUSOFF", "ONCLICK", "ONRELEASE"});
}

bool CMC_Canvas::verifyBehaviour(const CXString& key) {
    // The call gets a copy of the focus state, so m_focused changes in onMouseMove alone.
    bool inside = m_focused;
    CMC_GraphicMethods::listenForPointer(key, this, m_window, 0, m_listening, inside);
    return true;
}

// The pointer callbacks use m_canvas without a null test of their own once this has answered true.
bool CMC_Canvas::takesPointer() const { return m_asButton && m_canvas != nullptr && m_canvas->IsVisible(); }

bool CMC_Canvas::onMouseMove(CXPoint point) {
    if (!takesPointer() || !(getEventFlag(FOCUSON) || getEventFlag(FOCUSOFF))) return false;
    const bool inside = m_canvas->GetBoundingBox().IsInRect(point);
    if (!m_focused && inside) {
        // The state changes before the event fires, so a move handled while the script runs does
        // not fire ONFOCUSON again. Further moves inside the box fire nothing until the pointer
        // has left.
        m_focused = true;
        onSignal(CXString("ONFOCUSON"));
        if (m_activeCursor && m_window != nullptr) m_window->BeginActiveCursor();
    } else if (m_focused && !inside) {
        m_focused = false;
        onSignal(CXString("ONFOCUSOFF"));
        if (m_activeCursor && m_window != nullptr) m_window->EndActiveCursor();
    }
    return false;
}

bool CMC_Canvas::onClick(int button, CXPoint point) {
    if (!takesPointer() || !getEventFlag(CLICK)) return false;
    if (!m_canvas->GetBoundingBox().IsInRect(point)) return false;
    // The event naming the button is tried first; plain ONCLICK follows only when onSignal answers
    // false for it.
    if (!onSignal(CXString("ONCLICK^") + CMC_GraphicMethods::buttonName(button))) onSignal(CXString("ONCLICK"));
    if (m_activeCursor && m_window != nullptr) m_window->EndActiveCursor();
    return true;
}

bool CMC_Canvas::onRelease(int button, CXPoint point) {
    if (!takesPointer() || !getEventFlag(RELEASE)) return false;
    // What counts is where the pointer is at release: a press begun on the canvas and let go
    // outside it fires nothing.
    if (!m_canvas->GetBoundingBox().IsInRect(point)) return false;
    if (!onSignal(CXString("ONRELEASE^") + CMC_GraphicMethods::buttonName(button))) onSignal(CXString("ONRELEASE"));
    return false;
}
