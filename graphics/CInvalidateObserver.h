#pragma once
#include <vector>

class CGraphicsObject;
class CXRect;

// What hears that a graphics object marked a rectangle dirty or is being
// destroyed. The refresh screen and every graphics object implement it.
//
// Registrations are kept on both sides: a graphics object lists its
// observers, and an observer remembers the objects it is registered with, so
// whichever of the two is destroyed first takes itself out of the other's
// list. Neither side is ever left pointing at the other after it is gone.
class CInvalidateObserver {
public:
    /// An observer registered with nothing.
    CInvalidateObserver() = default;
    /// A new observer registered with nothing (registrations are not copied).
    CInvalidateObserver(const CInvalidateObserver&) {}
    /// Keeps this observer's own registrations.
    CInvalidateObserver& operator=(const CInvalidateObserver&) { return *this; }
    /// Takes this observer out of every graphics object it is still registered with.
    virtual ~CInvalidateObserver();

    /// The source marked the rectangle dirty (in the coordinates of the source's canvas).
    virtual void onInvalidate(CGraphicsObject* source, CXRect* rectangle) = 0;
    /// The source is being destroyed; it must not be used once this returns.
    virtual void onDestroy(CGraphicsObject* source) = 0;
    /// The source moved (Move), its old and new bounding boxes joined in the rectangle; nothing here (a
    /// move marks nothing dirty for its observers, only for its canvas).
    virtual void onMoved(CGraphicsObject* source, CXRect* rectangle) {}

protected:
    /// Takes this observer out of every graphics object it is registered with (a destructor of a derived
    /// class that is reached from those objects' notifications calls it first thing).
    void leaveAllSubjects();

private:
    friend class CGraphicsObject;
    // The graphics objects this observer is registered with, once per registration.
    std::vector<CGraphicsObject*> m_subjects;
};
