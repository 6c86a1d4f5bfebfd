#pragma once
#include "graphics/CCanvasObserver.h"
#include "script/CMC_Object.h"

class CGraphicsObject;
class CMC_ObjectsContainer;
class CMElement;
class CRefreshScreen;
class CWindow;

// CANVASOBSERVER (type 103): the scripts' view of the window's refresh
// screen. It registers with the screen at once and hears its repaints and
// the window's activation as events: ONINITIALUPDATE, ONUPDATE, ONUPDATED,
// ONWINDOWFOCUSON, ONWINDOWFOCUSOFF (while the screen's notify flag is on)
// and ONINITIALUPDATED (always). Its methods act on the screen. It owns
// nothing; its graphic is the screen, which no lookup of a graphic's owner
// ever names. Stored form: the common head alone; it has no copy.
class CMC_CanvasObserver : public CMC_Object, public CCanvasObserver {
public:
    static constexpr int TYPE = 103;

    /// From a definition element: registers with the screen, binds the events.
    CMC_CanvasObserver(CMC_ObjectsContainer* container, CMElement* element);
    /// For the stored form: named "tempCANVAS", owned by the container, registered with the screen.
    explicit CMC_CanvasObserver(CMC_ObjectsContainer* container);
    /// Leaves the screen's observers.
    ~CMC_CanvasObserver() override;

    /// Leaves the screen's observers, then the common done ("ONDONE").
    bool done(bool flag) override;
    /// The nine events of the type.
    CXString** getBehavioursList() override;
    /// The refresh screen.
    CGraphicsObject* graphicsObject() override;

    void onInitialUpdate() override;
    void onInitialUpdated() override;
    void onUpdate() override;
    void onUpdated() override;
    void onFocusOn() override;
    void onFocusOff() override;

    /// The screen, or null (after done).
    CRefreshScreen* getCanvas() const { return m_screen; }
    /// Sets the screen's notify flag.
    void enableNotify(bool notify);
    /// The name of the script object of the container (with parents when asked) that owns the topmost
    /// queued graphic at (x, y); empty when no graphic is there.
    CXString getGraphicsAt(CMC_ObjectsContainer* container, int x, int y, bool visibleOnly, int minPriority,
                           int maxPriority, bool boxOnly, bool withParents);

private:
    // Registers with the container's screen.
    void join(CMC_ObjectsContainer* container);
    // Leaves the screen's observers.
    void leave();
    // Fires the event at that index of the list when it is bound.
    void fireBound(int index, const char* event);

    CRefreshScreen* m_screen = nullptr;
};
