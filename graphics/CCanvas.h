#pragma once
#include "graphics/CGraphicsObject.h"

#include <cstdint>

class CRefreshScreen;
class CValidationQuene;

// An off-screen graphics object that other graphics objects are drawn onto:
// it keeps its own priority-ordered list of children (ascending, ties after
// the ones already there) and composes them into its pixels at each Redraw,
// then draws itself into its destiny like any graphics object. It may keep a
// base layer of its own size under all children (a child at priority -1),
// onto which objects are stamped for good (draw) and from whose alpha an
// object's shape is rubbed out (erase).
//
// The canvas watches its children (as their invalidate observer): their
// changes reach the screen, and a child that is destroyed leaves the list.
// A child's destiny is the canvas while it is listed; whenever it leaves
// (remove, removeAll, capture, the canvas's destruction) with the canvas
// still as destiny, it gets the window's refresh screen back. The canvas
// owns only its base layer. A canvas drawn into itself, directly or through
// children, draws nothing in the nested Redraw; each Redraw counts against
// the thread's depth budget, so a long chain of canvases ends there. Main
// thread only.
class CCanvas : public CGraphicsObject {
public:
    /// Children invalidations per Redraw passed on as rectangles; from this count on the canvas is invalidated whole.
    static int maxRegions;
    /// The largest side of a canvas; a larger one (or one of more than kMaxPixels pixels) is made empty.
    static constexpr int kMaxSide = 16384;
    /// The most pixels a canvas holds.
    static constexpr int64_t kMaxPixels = int64_t{16} * 1024 * 1024;

    /// A canvas of the size (negative sides 0; too large: 0 × 0) and bit depth; with alpha an alpha plane
    /// (cleared); with baseLayer a base layer of the same size (with alpha a cleared plane of its own) as the
    /// child at priority -1.
    CCanvas(CWindow* window, CXSize size, int bpp, bool alpha, bool baseLayer);
    /// Lets go of every child (each gets the refresh screen back as destiny), then deletes the base layer.
    ~CCanvas() override;
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    /// The size a canvas is made with for the asked one: negative sides 0, too large 0 × 0.
    static CXSize saneSize(CXSize size);

    /// Adds the object as a child at the priority (null or a child already: nothing); the canvas becomes its
    /// destiny, its auto-clip is set and it is invalidated.
    virtual void add(CGraphicsObject* object, int priority);
    /// The object stops being a child (not one: nothing); nothing is repainted.
    virtual void remove(CGraphicsObject* object);
    /// Every child leaves; the base layer comes back as the only child at priority -1.
    virtual void removeAll();
    /// Zeroes the pixels and alpha inside the clipping rectangle (none: the whole canvas), held inside the
    /// canvas; alsoBase does the same on the base layer. Nothing is invalidated.
    virtual void clear(bool alsoBase);
    /// Draws the children over the canvas's own cleared pixels into the base layer and lets them all go
    /// (the base layer stays the only child); without a base layer the children just leave.
    virtual void capture();
    /// Lowers the canvas's and the base layer's alpha by the object's alpha where the object, placed at
    /// (x, y), covers the canvas; needs alpha planes on all three and a base layer (else nothing).
    virtual void erase(CGraphicsObject* object, int x, int y);
    /// Draws the object into the base layer at (x, y) without its clipping rectangle (null: nothing) and
    /// invalidates that place on the screen.
    virtual void draw(CGraphicsObject* object, int x, int y);

    /// Composes the visible children into the cleared pixels, then draws the canvas into its destiny.
    void Redraw() override;
    /// A new canvas of the same size and depth, with alpha when the base layer has it and a base layer
    /// when this one has one, holding the same children (shared); queued where this one is queued.
    CXObject* clone() override;

    /// A child marked a rectangle dirty: the rectangle (moved by the canvas's position) goes to the screen,
    /// or, past maxRegions since the last Redraw, the whole canvas is invalidated once.
    void onInvalidate(CGraphicsObject* source, CXRect* rectangle) override;
    /// A child is being destroyed: it leaves.
    void onDestroy(CGraphicsObject* source) override;

    /// The base layer, or null.
    CGraphicsObject* getBaseLayer() const { return m_base; }
    /// The child list (ascending priority).
    CValidationQuene* getChildList() const { return m_list; }
    /// Whether the object is a child.
    bool hasChild(CGraphicsObject* object) const;
    /// Child invalidations since the last Redraw.
    int getInvalidationCount() const { return m_invalidations; }

private:
    // The window's refresh screen, or null.
    CRefreshScreen* screen() const;
    // Takes the element of the object out (it is one) and gives it the screen back as destiny.
    void letGo(CGraphicsObject* object);
    // Zeroes the rectangle (held inside the object) of the object's pixels and alpha plane.
    static void zero(CGraphicsObject* object, CXRect rect);

    CValidationQuene* m_list = nullptr;     // owned; the children, not owned
    CGraphicsObject* m_base = nullptr;      // owned
    int32_t m_invalidations = 0;
    bool m_redrawing = false;               // a Redraw is under way (nested ones draw nothing)
};
