#pragma once
#include "shell/CScreenItem.h"

class CGraphicsObject;

// The graphics object whose pixels a linked graphics object shows in place of
// its own (IMAGE's LINK). It holds no buffer: the other object's pixels and
// alpha plane are looked up at each use, so a reload, flush, resize or
// compression of the other object is seen as it is then. It watches the other
// object as a screen item, so the other's destruction clears it and the
// linked object shows its own pixels again. Main thread only.
class CPixelLink : public CScreenItemWatcher {
public:
    /// Starts watching the target (not null).
    explicit CPixelLink(CGraphicsObject* target);
    CPixelLink(const CPixelLink&) = delete;
    CPixelLink& operator=(const CPixelLink&) = delete;
    /// Stops watching the target when it is still there.
    ~CPixelLink() override;

    /// The object whose pixels are shown, or null once it is gone.
    CGraphicsObject* target() const { return m_target; }
    /// The target is being destroyed: forgotten without being called.
    void onScreenItemGone(CScreenItem* item) override;

private:
    CGraphicsObject* m_target;
};
