/*
 * Reports when monitored objects begin and stop overlapping. A position change queues the object's
 * entry; tick compares each queued entry with the monitored ones, records changed contacts on both
 * sides and tells the observers. The index and the moved list point to entries that the monitored
 * list owns, until forgetting an object during a tick hands its entry to the dead list. Observers
 * may add or forget objects while being told, so tick walks copies of the lists and deletes
 * forgotten entries only at its end.
 */
#include "graphics/CCollisionInspector.h"

#include "graphics/CCollisionObserver.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CMonitoredObject.h"

#include <algorithm>

namespace {

// Boxes that merely share an edge have an intersection of zero width or height and do not count.
bool hasArea(const CXRect& r) { return r.right - r.left > 0 && r.bottom - r.top > 0; }

// Removing the first match is enough, since the code that fills these lists keeps them without
// duplicates; an absent item is ignored.
template <typename T>
void eraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

} // namespace

CCollisionInspector::CCollisionInspector() = default;

CCollisionInspector::~CCollisionInspector() {
    for (CMonitoredObject* entry : m_monitored) delete entry;
    for (CMonitoredObject* entry : m_dead) delete entry;
}

CMonitoredObject* CCollisionInspector::find(CGraphicsObject* object) const {
    auto it = m_index.find(object);
    return it != m_index.end() ? it->second : nullptr;
}

bool CCollisionInspector::isMonitored(CGraphicsObject* object) const {
    CMonitoredObject* entry = find(object);
    return entry != nullptr && entry->active;
}

bool CCollisionInspector::isTouching(CGraphicsObject* object, CGraphicsObject* other) const {
    CMonitoredObject* entry = find(object);
    return entry != nullptr && entry->touches(other);
}

void CCollisionInspector::addMonitoredObject(CGraphicsObject* object, bool alphaExact) {
    if (object == nullptr) return;
    if (CMonitoredObject* entry = find(object)) {
        // Adding again only reactivates: the entry keeps its recorded contacts and the alphaExact
        // it was made with.
        entry->active = true;
        return;
    }
    auto* entry = new CMonitoredObject(object, alphaExact);
    m_monitored.push_back(entry);
    m_index[object] = entry;
}

void CCollisionInspector::removeMonitoredObject(CGraphicsObject* object) {
    // The entry is only switched off. It stays indexed with its contacts until it next moves and
    // tick drops it, and observers get no finishing call for it.
    if (CMonitoredObject* entry = find(object)) entry->active = false;
}

void CCollisionInspector::addNotifier(CCollisionObserver* observer) {
    if (observer == nullptr) return;
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CCollisionInspector::removeNotifier(CCollisionObserver* observer) { eraseOne(m_observers, observer); }

void CCollisionInspector::onPositionChanged(CGraphicsObject* object) {
    CMonitoredObject* entry = find(object);
    // The flag keeps an entry from being queued twice. Inactive entries are queued too, which is
    // how tick finds the ones to drop.
    if (entry == nullptr || entry->moved) return;
    entry->moved = true;
    m_moved.push_back(entry);
}

bool CCollisionInspector::isWatchFlagSet(CGraphicsObject* object) {
    return object != nullptr && object->getMonitorCollisionsFlag();
}

void CCollisionInspector::setWatchFlag(CGraphicsObject* object, bool watch) {
    if (object != nullptr) object->setMonitorCollisions(watch);
}

void CCollisionInspector::forgetObject(CGraphicsObject* object) {
    if (object == nullptr) return;
    // Done before the lookup because an object whose entry was dropped earlier can still be in
    // other entries' touching lists, and its pointer must not outlive it there.
    for (CMonitoredObject* entry : m_monitored) entry->removeTouching(object);
    CMonitoredObject* entry = find(object);
    if (entry == nullptr) return;
    m_index.erase(object);
    // tick tests this pointer between pairs to stop using an object that an observer destroyed.
    entry->object = nullptr;
    entry->active = false;
    if (m_ticking > 0) {
        // The running tick may hold the entry: it is taken out of the lists now and deleted at the end.
        eraseOne(m_monitored, entry);
        eraseOne(m_moved, entry);
        m_dead.push_back(entry);
        return;
    }
    drop(entry);
}

void CCollisionInspector::drop(CMonitoredObject* entry) {
    eraseOne(m_monitored, entry);
    eraseOne(m_moved, entry);
    if (entry->object != nullptr) m_index.erase(entry->object);
    delete entry;
}

void CCollisionInspector::notify(int code, CGraphicsObject* a, CGraphicsObject* b) {
    if (code != 1 && code != 2) return;
    // A copy: an observer may leave (or others join) while it is told; one that left is not told.
    const std::vector<CCollisionObserver*> observers = m_observers;
    for (CCollisionObserver* observer : observers) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) continue;
        if (code == 1)
            observer->onCollision(a, b);
        else
            observer->onCollisionFinished(a, b);
    }
}

// Tests eight points on a's outline, the corners and edge middles, against b's alpha; a's own
// alpha is not read, and without a readable plane the answer is no contact. For a of 10 by 20 at
// (100, 50), the point (109, 60) reads column 5, row 5 when b's box starts at (104, 55).
bool CCollisionInspector::checkAlphaCollision(CGraphicsObject* a, CXRect rectA, CGraphicsObject* b, CXRect rectB) {
    // A linked object is tested against the alpha plane of the object whose pixels it shows, within both sizes.
    CGraphicsObject* planes = b->pixelSource();
    if (planes->GetCompression() != 0) return false;
    const char* alpha = planes->GetChannelAlpha();
    if (alpha == nullptr) return false;
    const int stride = planes->Width();
    const int bw = std::min(b->Width(), stride);
    const int bh = std::min(b->Height(), planes->Height());
    const int x0 = rectA.left, y0 = rectA.top;
    const int w = a->Width(), h = a->Height();
    const CXPoint points[8] = {{x0, y0},
                               {x0 + w / 2, y0},
                               {x0 + w - 1, y0},
                               {x0 + w - 1, y0 + h / 2},
                               {x0 + w - 1, y0 + h - 1},
                               {x0 + w / 2, y0 + h - 1},
                               {x0, y0 + h - 1},
                               {x0, y0 + h / 2}};
    for (const CXPoint& p : points) {
        if (p.x < rectB.left || p.x >= rectB.right || p.y < rectB.top || p.y >= rectB.bottom) continue;
        // The wide type keeps the product with the stride below from overflowing an int.
        const long long row = static_cast<long long>(p.y) - rectB.top;
        const long long column = static_cast<long long>(p.x) - rectB.left;
        // The box may be larger than the plane (an offset frame); points beyond the plane count as clear.
        if (column >= bw || row >= bh) continue;
        if (alpha[row * stride + column] != 0) return true;
    }
    return false;
}

void CCollisionInspector::tick() {
    ++m_ticking;
    // Moves made while the observers are told wait for the next tick.
    std::vector<CMonitoredObject*> moving;
    moving.swap(m_moved);
    // Cleared before any observer runs, so that a move made in a callback can queue the entry
    // again; onPositionChanged would otherwise ignore it.
    for (CMonitoredObject* mover : moving) mover->moved = false;
    for (CMonitoredObject* mover : moving) {
        if (!mover->active || mover->object == nullptr) continue;
        CGraphicsObject* a = mover->object;
        const std::vector<CMonitoredObject*> watched = m_monitored;
        for (CMonitoredObject* other : watched) {
            if (mover->object == nullptr) break;  // the mover was destroyed by an observer
            if (!other->active || other->object == nullptr || other->object == a) continue;
            CGraphicsObject* b = other->object;
            // Read anew for each pair, because an earlier callback may have moved either object.
            const CXRect boxA = a->GetBoundingBox();
            const CXRect boxB = b->GetBoundingBox();
            bool touching = hasArea(boxA.Common(boxB));
            if (touching && mover->alphaExact) touching = checkAlphaCollision(a, boxA, b, boxB);
            const bool wasTouching = mover->touches(b);
            if (touching == wasTouching) continue;
            if (touching) {
                // Both entries are updated before the observers are told. If b moved too and its
                // own test agrees, it finds the contact already recorded and the pair is not
                // reported twice.
                mover->addTouching(b);
                other->addTouching(a);
                notify(1, a, b);
            } else {
                mover->removeTouching(b);
                other->removeTouching(a);
                notify(2, a, b);
            }
        }
    }
    // Entries that moved after they were made inactive go now.
    for (CMonitoredObject* mover : moving) {
        if (std::find(m_dead.begin(), m_dead.end(), mover) != m_dead.end()) continue;
        if (!mover->active && std::find(m_monitored.begin(), m_monitored.end(), mover) != m_monitored.end()) {
            // Its own moved-list place (a later move during the tick) goes with it.
            drop(mover);
        }
    }
    --m_ticking;
    // A tick started from an observer leaves the dead entries to the outermost tick, which may
    // still hold them.
    if (m_ticking == 0) {
        for (CMonitoredObject* entry : m_dead) delete entry;
        m_dead.clear();
    }
}
