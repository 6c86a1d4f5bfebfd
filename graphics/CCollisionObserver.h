#pragma once

class CGraphicsObject;

// What hears from the collision inspector that two watched graphics objects
// began or stopped touching; the first object is the one whose move led to
// the test. Script objects that watch collisions implement it.
class CCollisionObserver {
public:
    virtual ~CCollisionObserver() = default;
    /// The two objects began to touch.
    virtual void onCollision(CGraphicsObject* first, CGraphicsObject* second) = 0;
    /// The two objects stopped touching.
    virtual void onCollisionFinished(CGraphicsObject* first, CGraphicsObject* second) = 0;
};
