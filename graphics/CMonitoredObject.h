#pragma once

#include <vector>

class CGraphicsObject;

// One graphics object that the collision inspector watches: its alpha-exact
// flag, whether it waits in the moved list, the objects it touches now, and
// whether it is still active (an inactive entry is dropped at a later step).
class CMonitoredObject {
public:
    /// An active entry for the object with that flag, not moved, touching nothing.
    CMonitoredObject(CGraphicsObject* object, bool alphaExact) : object(object), alphaExact(alphaExact) {}
    /// Frees the list of touched objects.
    virtual ~CMonitoredObject() = default;

    /// Whether the entry lists the other object as touching.
    bool touches(CGraphicsObject* other) const;
    /// Lists the other object as touching (once).
    void addTouching(CGraphicsObject* other);
    /// Takes the other object out of the touching list.
    void removeTouching(CGraphicsObject* other);

    CGraphicsObject* object;                    // not owned; null once the object is destroyed
    bool alphaExact;
    bool moved = false;                         // in the inspector's moved list
    std::vector<CGraphicsObject*> collidingWith;
    bool active = true;
};
