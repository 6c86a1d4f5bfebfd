// A graphics object that shows another one's pixels (IMAGE's LINK).
//
// Nothing is shared by pointer: the link names the other object, whose
// destruction clears it, and its current pixels and alpha plane are looked up
// each time they are drawn, hit-tested or read. So this object never frees or
// keeps a buffer it does not own, and a reload, flush, resize or run-length
// packing of the other object is simply seen as it is at that moment (no
// pixels: nothing is drawn). Only the part that lies inside both objects'
// sizes comes from the other's pixels; the rest of this object shows nothing
// (is transparent and hit by no exact test). This object's own pixels stay
// its own, untouched, and are shown again once the other object is destroyed;
// operations that change pixels (colour replacement, flips, alpha stamps,
// child objects drawn onto it) keep working on those own pixels.
#include "graphics/CGraphicsObject.h"

#include "graphics/CPixelLink.h"

void CGraphicsObject::linkPixels(CGraphicsObject* other) {
    // What the other object shows now is what this one shows: a link to a linked object goes to its source.
    CGraphicsObject* target = other != nullptr ? other->pixelSource() : nullptr;
    if (m_link != nullptr && m_link->target() == target) return;
    delete m_link;
    m_link = nullptr;
    if (target != nullptr && target != this) m_link = new CPixelLink(target);
}

CGraphicsObject* CGraphicsObject::pixelSource() const {
    CGraphicsObject* target = m_link != nullptr ? m_link->target() : nullptr;
    return target != nullptr ? target : const_cast<CGraphicsObject*>(this);
}
