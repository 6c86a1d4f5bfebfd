/*
 * Ties a masked graphics object to the life of a script object. Every way of making one ends with
 * a masked object this class owns, which the window's refresh screen may queue for drawing and the
 * scene may watch for collisions. Finishing undoes both links but keeps the masked object in
 * memory until the destructor deletes it. Between those two moments the accessor answers null, so
 * callers must check it.
 */
#include "objects/graphic/CMC_VirtualGraphicsObject.h"

#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CVirtualGraphicsObject.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

CMC_VirtualGraphicsObject::CMC_VirtualGraphicsObject(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    bool toCanvas = false, visible = false, monitor = false, alpha = false;
    if (element != nullptr) {
        toCanvas = element->getPropertyBoolValue(CXString("TOCANVAS"));
        visible = element->getPropertyBoolValue(CXString("VISIBLE"));
        monitor = element->getPropertyBoolValue(CXString("MONITORCOLLISION"));
        alpha = element->getPropertyBoolValue(CXString("MONITORCOLLISIONALPHA"));
        m_priority = element->getPropertyIntValue(CXString("PRIORITY"));
    }
    m_masked = new CVirtualGraphicsObject(m_window);
    // Without an element the flags keep their false defaults, so the masked object is hidden,
    // unwatched and not queued.
    if (!visible) m_masked->Visible(false);
    CMC_Scene* scene = CMC_GraphicMethods::sceneOf(container);
    // Either key is enough: MONITORCOLLISIONALPHA alone also starts the watching, with alpha
    // passed as true.
    if ((monitor || alpha) && scene != nullptr) {
        scene->monitorCollisions(m_masked, alpha, this);
    }
    CRefreshScreen* screen = refreshScreen();
    if (toCanvas && screen != nullptr) screen->put(m_masked, m_priority);
    if (element != nullptr) {
        m_sourceName = element->getPropertyValue(CXString("SOURCE"));
        m_maskName = element->getPropertyValue(CXString("MASK"));
        m_button = element->getPropertyBoolValue(CXString("ASBUTTON"));
    }
    initializeBehaviours(container, element);
}

// Reads no definition: the priority field stays 0 and the source and mask names stay empty.
// Queueing the masked object on the screen is left to the caller, as clone and createForScene do.
CMC_VirtualGraphicsObject::CMC_VirtualGraphicsObject(CMC_ObjectsContainer* container, CVirtualGraphicsObject* masked)
    : CMC_Object(CXString("clone"), TYPE), m_masked(masked) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    setScene(container);
}

CMC_VirtualGraphicsObject::~CMC_VirtualGraphicsObject() {
    releaseHandles();
    // Nothing of the inspector may reach this object or its masked object any more. A finished object let
    // go of what it held in its scene when it was finished.
    bool listening = false;
    CMC_GraphicMethods::stopListening(nullptr, this, m_window, listening);
    if (!m_finished) leaveCollisions();
    delete m_masked;
    m_masked = nullptr;
}

CMC_VirtualGraphicsObject* CMC_VirtualGraphicsObject::createForScene(CMC_Scene* scene, const CXString& name) {
    if (scene == nullptr) return nullptr;
    auto* masked = new CVirtualGraphicsObject(scene->getWindow());
    masked->Visible(true);
    // A scene without a refresh screen still gets its object; it is just not queued.
    if (CRefreshScreen* screen = CMC_GraphicMethods::screenOf(scene)) screen->put(masked, 0);
    auto* object = new CMC_VirtualGraphicsObject(scene, masked);
    object->setName(name);
    return object;
}

CRefreshScreen* CMC_VirtualGraphicsObject::refreshScreen() const { return CMC_GraphicMethods::windowScreen(m_window); }

void CMC_VirtualGraphicsObject::leaveCollisions() {
    // Watched by its definition or by MONITORCOLLISION: the scene lets go of it (nothing when it never did).
    CMC_Scene* scene = CMC_GraphicMethods::sceneOf(getScene());
    if (scene != nullptr && m_masked != nullptr) scene->removeMonitorCollisions(m_masked, this);
}

bool CMC_VirtualGraphicsObject::done(bool flag) {
    bool listening = false;
    CMC_GraphicMethods::stopListening(nullptr, this, m_window, listening);
    // A second call skips this block, so the scene and the screen are left only once.
    if (!m_finished && m_masked != nullptr) {
        leaveCollisions();
        m_masked->clear();
        if (CRefreshScreen* screen = refreshScreen()) {
            m_masked->Invalidate();
            *screen >> m_masked;
        }
    }
    // Set before the common done, so a script run by ONDONE already finds no masked object to act
    // on. The pointer itself stays for the destructor to delete.
    m_finished = true;
    return CMC_Object::done(flag);
}

CXObject* CMC_VirtualGraphicsObject::clone() {
    if (getVirtualGraphicsObject() == nullptr) return nullptr;
    auto* copy = dynamic_cast<CVirtualGraphicsObject*>(m_masked->clone());
    if (copy == nullptr) return nullptr;
    CRefreshScreen* screen = refreshScreen();
    // Asks the screen for the priority in force now, not the PRIORITY field, which may differ.
    // With the original queued at 5 the copy is queued at 5; a negative answer, or no screen,
    // leaves the copy off the screen.
    const int priority = screen != nullptr ? screen->GetPriority(m_masked) : -1;
    if (priority >= 0) screen->put(copy, priority);
    return new CMC_VirtualGraphicsObject(getScene(), copy);
}

CXString** CMC_VirtualGraphicsObject::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL"}); }

CGraphicsObject* CMC_VirtualGraphicsObject::graphicsObject() { return getVirtualGraphicsObject(); }

// As this does nothing, a watched object stays watched until done or the destructor calls
// leaveCollisions.
void CMC_VirtualGraphicsObject::removeCollisionsMonitoring() {}

void CMC_VirtualGraphicsObject::onCollision(CGraphicsObject*, CGraphicsObject*) {}

void CMC_VirtualGraphicsObject::onCollisionFinished(CGraphicsObject*, CGraphicsObject*) {}

void CMC_VirtualGraphicsObject::setAsButton(bool, bool cursor) {
    m_button = true;
    m_cursorFeedback = cursor;
}
