#pragma once
#include "core/CXObject.h"
#include "core/CXRect.h"
#include "shell/CCollisionInspectorIfc.h"

#include <unordered_map>
#include <vector>

class CMonitoredObject;

// Tells collision observers when two watched graphics objects begin or stop
// touching. Watched objects report their moves (onPositionChanged); each
// frame's tick tests only the objects that moved against every watched
// object, by their bounding boxes or, for an alpha-exact mover, by eight
// points of the mover's outline against the other's alpha. A pair is
// reported once, with the mover first. Objects that never move are never
// tested against each other.
//
// Observers may add, remove, move or destroy watched objects and observers
// from inside their notices: a destroyed object is forgotten at once (no
// later test names it), an observer taken out is not told again, and a move
// made during a tick is tested at the next one. Main thread only.
class CCollisionInspector : public CXObject, public CCollisionInspectorIfc {
public:
    /// Nothing watched, no observers.
    CCollisionInspector();
    /// Deletes every entry.
    ~CCollisionInspector() override;
    CCollisionInspector(const CCollisionInspector&) = delete;
    CCollisionInspector& operator=(const CCollisionInspector&) = delete;

    void addMonitoredObject(CGraphicsObject* object, bool alphaExact) override;
    void removeMonitoredObject(CGraphicsObject* object) override;
    void addNotifier(CCollisionObserver* observer) override;
    void removeNotifier(CCollisionObserver* observer) override;
    void onPositionChanged(CGraphicsObject* object) override;
    void forgetObject(CGraphicsObject* object) override;
    bool isWatchFlagSet(CGraphicsObject* object) override;
    void setWatchFlag(CGraphicsObject* object, bool watch) override;
    void tick() override;

    /// The number of entries (active or waiting to be dropped).
    int getMonitoredCount() const { return static_cast<int>(m_monitored.size()); }
    /// Whether the object has an active entry.
    bool isMonitored(CGraphicsObject* object) const;
    /// Whether the first object's entry lists the second as touching.
    bool isTouching(CGraphicsObject* object, CGraphicsObject* other) const;
    /// The number of observers.
    int getNotifierCount() const { return static_cast<int>(m_observers.size()); }

protected:
    /// Tells every observer, in list order: 1 onCollision, 2 onCollisionFinished, other codes nothing.
    virtual void notify(int code, CGraphicsObject* a, CGraphicsObject* b);
    /// Whether one of eight points of a's outline (placed at rectA) lies on a non-zero alpha of b at rectB.
    virtual bool checkAlphaCollision(CGraphicsObject* a, CXRect rectA, CGraphicsObject* b, CXRect rectB);

private:
    // The object's entry, or null.
    CMonitoredObject* find(CGraphicsObject* object) const;
    // Takes the entry out of every list and deletes it.
    void drop(CMonitoredObject* entry);

    std::vector<CMonitoredObject*> m_monitored;  // owned, in the order added
    std::unordered_map<CGraphicsObject*, CMonitoredObject*> m_index;
    std::vector<CCollisionObserver*> m_observers;
    std::vector<CMonitoredObject*> m_moved;
    std::vector<CMonitoredObject*> m_dead;       // forgotten during a tick, deleted at its end
    int m_ticking = 0;
};
