#pragma once

class CCollisionObserver;
class CGraphicsObject;

// The collision inspector as the window and the scenes see it: the window
// owns one (made by the registered screen factory, CScreenFactory) and
// steps it once per frame; scenes hand it the graphics objects their script
// objects watch and the observers that hear about them. Graphics implements
// it (CCollisionInspector). Main thread only.
class CCollisionInspectorIfc {
public:
    virtual ~CCollisionInspectorIfc() = default;

    /// Watches the object (an object watched already, or removed but not yet dropped, is made active again
    /// and keeps its alpha-exact flag).
    virtual void addMonitoredObject(CGraphicsObject* object, bool alphaExact) = 0;
    /// Stops watching the object (its entry goes at a later step); nothing for an object not watched.
    virtual void removeMonitoredObject(CGraphicsObject* object) = 0;
    /// Lists the observer (once).
    virtual void addNotifier(CCollisionObserver* observer) = 0;
    /// Takes the observer out of the list; it is never told again.
    virtual void removeNotifier(CCollisionObserver* observer) = 0;
    /// The object moved: it is tested at the next step when it is watched.
    virtual void onPositionChanged(CGraphicsObject* object) = 0;
    /// The object is being destroyed: its entry and every mention of it go at once.
    virtual void forgetObject(CGraphicsObject* object) = 0;
    /// Whether the object's own collision-watching flag is set.
    virtual bool isWatchFlagSet(CGraphicsObject* object) = 0;
    /// Sets the object's own collision-watching flag (which makes it report its moves).
    virtual void setWatchFlag(CGraphicsObject* object, bool watch) = 0;
    /// The frame's step: tests the objects that moved and tells the observers of overlaps that began or ended.
    virtual void tick() = 0;
};
