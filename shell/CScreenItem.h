#pragma once
#include "core/CXPoint.h"

#include <vector>

class CScreenItem;

// Told when a screen item it watches is destroyed.
class CScreenItemWatcher {
public:
    virtual ~CScreenItemWatcher() = default;
    /// The item is being destroyed: forget it without calling it (only its address may be compared).
    virtual void onScreenItemGone(CScreenItem* item) = 0;
};

// Something drawn on the window's refresh screen, as the shell sees it: what
// a hot spot can take as its shape and what the scene unit drags. The
// graphics layer's CGraphicsObject implements it. Holders that keep a pointer
// to an item watch it, so its destruction clears their pointers.
//
// Main thread only.
class CScreenItem {
public:
    CScreenItem() = default;
    /// A copy is a new item: nobody watches it.
    CScreenItem(const CScreenItem&) {}
    /// Assignment copies nothing (the watchers stay as they are).
    CScreenItem& operator=(const CScreenItem&) { return *this; }
    /// Tells every watcher onScreenItemGone.
    virtual ~CScreenItem();

    /// Whether the point (window coordinates) hits the item; boxOnly: its bounding box is enough.
    virtual bool testHit(CXPoint point, bool boxOnly) = 0;
    /// Moves the item by (dx, dy) and has the area it left and the area it took repainted.
    virtual void Move(int dx, int dy) = 0;
    /// The item's top-left corner.
    virtual CXPoint GetPosition() = 0;
    /// Puts the item's anchor point on (x, y).
    virtual void setPosition(int x, int y) = 0;
    /// Has the item's area repainted.
    virtual void Invalidate() = 0;
    /// The item's drawing priority on the window's refresh screen, -1 when it is not on it.
    virtual int getScreenPriority() = 0;
    /// Sets the item's drawing priority on the window's refresh screen (nothing when it is not on it).
    virtual void setScreenPriority(int priority) = 0;

    /// Starts telling the watcher of this item's destruction (a watcher added twice is told once).
    void addWatcher(CScreenItemWatcher* watcher);
    /// Stops telling the watcher (nothing when it does not watch).
    void removeWatcher(CScreenItemWatcher* watcher);

private:
    std::vector<CScreenItemWatcher*> m_watchers;
};
