#pragma once
#include "graphics/CGraphicsObject.h"

#include <memory>

class CAnimo;
class CFrame;
class CRefreshScreen;
class CWindow;

// A graphics object with no pixels of its own that shows another object's
// pixels (the source) through a third object's alpha plane (the mask). The
// mask's position picks the part of the source that shows, the masked
// object's own position where it lands: moving the mask pans over the
// source, moving the masked object moves the window on the screen.
//
// Size rule: without source and mask 0 × 0; with one of them its size; with
// both the smaller width and the smaller height. Width() and Height() give
// the mask's size (0 without a mask); getWidth()/getHeight() and the
// bounding box follow the size rule.
//
// It holds no buffer of the source or the mask: it names them, watches them
// as an invalidate observer (a change over the mask's box marks it dirty,
// their destruction drops them) and looks their pixels up at each drawing
// and hit test, bounded by their sizes and buffers as they are then. An
// animation used as a mask shows through the frame that was current when it
// was set; the masked object keeps a share of that frame, so the animation
// may reload, flush or play on without leaving the mask on freed pixels.
//
// Masked drawing (source and destination of 15 or 16 bits): mask alpha 255
// copies the source pixel, 1 to 254 blends it as the destination's putPixel
// does, 0 leaves the destination. Without a mask the source draws itself as
// it would alone. A mask without an alpha plane draws and hits nothing.
// Main thread only.
class CVirtualGraphicsObject : public CGraphicsObject {
public:
    /// An empty masked object of the window: no source, no mask, size 0 × 0.
    explicit CVirtualGraphicsObject(CWindow* window);
    /// Stops watching the source and the mask.
    ~CVirtualGraphicsObject() override;
    CVirtualGraphicsObject(const CVirtualGraphicsObject&) = delete;
    CVirtualGraphicsObject& operator=(const CVirtualGraphicsObject&) = delete;

    /// The object whose pixels are shown from now on (nothing when it is the source already or this
    /// object; null lets go of the source); the size rule runs and the object is invalidated whole.
    void setSource(CGraphicsObject* source);
    /// The object whose alpha plane, position and size shape the source (nothing when it is the mask
    /// already or this object; null lets go of the mask); its LZO-packed pixels are expanded, the size rule
    /// runs and the object is invalidated whole.
    void setMask(CGraphicsObject* mask);
    /// The animation's current frame becomes the mask, kept as it is while the animation changes; the
    /// animation is watched (nothing when it is the mask object already).
    void setAnimoMask(CAnimo* animation);
    /// Lets go of the source and the mask (the size becomes 0 × 0).
    void clear();
    /// Applies the size rule.
    void updateSize();
    /// The source, or null.
    CGraphicsObject* getSource() const { return m_source; }
    /// The watched mask object (the mask, or the animation of an animation mask), or null.
    CGraphicsObject* getMaskObject() const { return m_maskObject; }
    /// The object whose alpha plane is used (the mask, or the animation's kept frame), or null.
    CGraphicsObject* getMaskBitmap() const { return m_maskBitmap; }

    /// A new masked object with the same source, mask, position, anchor, visibility and clipping.
    CXObject* clone() override;
    /// Without source and mask every point; without a mask the source's own test; otherwise inside the
    /// bounding box and (unless boxOnly) on a mask alpha byte that is not 0.
    bool testHit(CXPoint point, bool boxOnly) override;
    /// Draws the source through the mask into the destination (see the class comment); a source without a
    /// destiny recomposes first, once per repaint of the window's refresh screen for all masked objects.
    void redraw(CGraphicsObject* destination) override;
    /// The mask's width, 0 without a mask.
    int Width() override;
    /// The mask's height, 0 without a mask.
    int Height() override;
    /// Invalidated whole when the rectangle overlaps the mask's box, or when there is no mask.
    void Invalidate(CXRect* rect) override;
    using CGraphicsObject::Invalidate;
    /// A watched object is going: it stops being source or mask, the size rule runs, the object is
    /// invalidated whole.
    void onDestroy(CGraphicsObject* source) override;
    /// The mask moved: what shows changes, so the object is invalidated as by a change over the mask's box.
    void onMoved(CGraphicsObject* source, CXRect* rectangle) override;

private:
    // Stops watching the object unless it is still the source or the mask object.
    void stopWatching(CGraphicsObject* object);
    // The masked pass into the destination's 16-bit pixels.
    void drawMasked(CGraphicsObject* destination);
    // The mask's box on the screen (empty without a mask).
    CXRect maskBox();
    // The window's refresh screen, or null.
    CRefreshScreen* refreshScreen() const;

    CGraphicsObject* m_source = nullptr;
    CGraphicsObject* m_maskObject = nullptr;
    CGraphicsObject* m_maskBitmap = nullptr;
    std::shared_ptr<CFrame> m_maskFrame;  // an animation mask's frame, kept alive by this share
};
