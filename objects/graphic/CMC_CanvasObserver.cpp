/*
 * Links a script object to the window's refresh screen by registering it as one of the screen's
 * notifiers. The screen then calls the on... methods, and fireBound turns each call into a script
 * event if that event is bound. m_screen doubles as the sign of being registered: join sets it,
 * leave clears it, and the other methods do nothing useful without it. Both done and the
 * destructor call leave, and the later call finds nothing to undo.
 */
#include "objects/graphic/CMC_CanvasObserver.h"

#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectsContainer.h"

CMC_CanvasObserver::CMC_CanvasObserver(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, TYPE) {
    join(container);
    initializeBehaviours(container, element);
}

CMC_CanvasObserver::CMC_CanvasObserver(CMC_ObjectsContainer* container) : CMC_Object(CXString("tempCANVAS"), TYPE) {
    // The base constructor used here takes just a name and a type, so the container is set
    // separately.
    setScene(container);
    join(container);
}

CMC_CanvasObserver::~CMC_CanvasObserver() {
    releaseHandles();
    leave();
}

void CMC_CanvasObserver::join(CMC_ObjectsContainer* container) {
    m_screen = CMC_GraphicMethods::screenOf(container);
    if (m_screen != nullptr) m_screen->addNotifier(this);
}

void CMC_CanvasObserver::leave() {
    if (m_screen != nullptr) m_screen->removeNotifier(this);
    m_screen = nullptr;
}

bool CMC_CanvasObserver::done(bool flag) {
    leave();
    return CMC_Object::done(flag);
}

CXString** CMC_CanvasObserver::getBehavioursList() {
    // The order is fixed by the indexes handed to fireBound, counted from 0: ONINITIALUPDATE is 3
    // and ONINITIALUPDATED, last in the list, is 8.
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONINITIALUPDATE", "ONUPDATE", "ONUPDATED",
                         "ONWINDOWFOCUSON", "ONWINDOWFOCUSOFF", "ONINITIALUPDATED"});
}

CGraphicsObject* CMC_CanvasObserver::graphicsObject() { return m_screen; }

void CMC_CanvasObserver::fireBound(int index, const char* event) {
    if (getEventFlag(index)) onSignal(CXString(event));
}

void CMC_CanvasObserver::onInitialUpdate() { fireBound(3, "ONINITIALUPDATE"); }
void CMC_CanvasObserver::onUpdate() { fireBound(4, "ONUPDATE"); }
void CMC_CanvasObserver::onUpdated() { fireBound(5, "ONUPDATED"); }
void CMC_CanvasObserver::onFocusOn() { fireBound(6, "ONWINDOWFOCUSON"); }
void CMC_CanvasObserver::onFocusOff() { fireBound(7, "ONWINDOWFOCUSOFF"); }
void CMC_CanvasObserver::onInitialUpdated() { fireBound(8, "ONINITIALUPDATED"); }

void CMC_CanvasObserver::enableNotify(bool notify) {
    if (m_screen != nullptr) m_screen->enableNotifyFlag(notify);
}

CXString CMC_CanvasObserver::getGraphicsAt(CMC_ObjectsContainer* container, int x, int y, bool visibleOnly,
                                           int minPriority, int maxPriority, bool boxOnly, bool withParents) {
    if (m_screen == nullptr || container == nullptr) return CXString();
    // The screen knows graphics but not script names, so the hit is translated to a name through
    // the container passed in.
    CGraphicsObject* found = m_screen->getGraphicsAt(x, y, visibleOnly, minPriority, maxPriority, boxOnly);
    if (found == nullptr) return CXString();
    return container->getGraphicsObjectName(found, withParents);
}
