// Position, anchor, rectangles, hit tests and placement of a graphics object.
#include "graphics/CGraphicsObject.h"

#include "core/WrapInt.h"

#include <algorithm>

using tandrel::wrapAdd;
using tandrel::wrapSub;

namespace {

// The area of a rectangle, none when it is empty or inverted.
double area(const CXRect& r) {
    return std::max(0.0, static_cast<double>(r.Width())) * std::max(0.0, static_cast<double>(r.Height()));
}

// Whether a clipping rectangle is set (a zero width or height means none).
bool isSet(const CXRect& r) { return r.Width() != 0 && r.Height() != 0; }

}  // namespace

// ---------------------------------------------------------------- position and anchor

void CGraphicsObject::setPosition(int x, int y) { SetPosition(x, y); }

void CGraphicsObject::setPosition(CXPoint point) { SetPosition(point.x, point.y); }

void CGraphicsObject::SetPosition(CXPoint point) { SetPosition(point.x, point.y); }

void CGraphicsObject::SetPosition(int x, int y) {
    m_position = CXPoint(wrapSub(x, m_anchor.x), wrapSub(y, m_anchor.y));
    if (m_monitorCollisions) positionChanged();
}

void CGraphicsObject::Move(CXPoint delta) { Move(delta.x, delta.y); }

void CGraphicsObject::Move(int dx, int dy) {
    CXRect box = GetBoundingBox();
    m_position = m_position + CXPoint(dx, dy);
    box.Sum(GetBoundingBox());
    if (m_canvas != nullptr) m_canvas->Invalidate(&box);
    m_invalidated = true;
    if (m_monitorCollisions) positionChanged();
    // Observers that show this object's pixels elsewhere (a masked object's mask) hear of the move, last:
    // one of them may end this object's life.
    tellObservers(&box, true);
}

void CGraphicsObject::setAnchor(int x, int y) { setAnchor(CXPoint(x, y)); }

void CGraphicsObject::setAnchor(CXPoint anchor) { m_anchor = anchor; }

CXPoint CGraphicsObject::getAnchor() { return m_anchor; }

CXPoint CGraphicsObject::getCenterPoint() { return CXPoint(m_width / 2, m_height / 2); }

CXPoint CGraphicsObject::ClientCoords(CXPoint point) { return point - m_position; }

void CGraphicsObject::FitRect(CXRect rect) {
    // Computed in 64 bits so that extreme rectangles cannot overflow; the result wraps to 32 bits as every
    // coordinate of the engine does.
    const int64_t x = int64_t{rect.left} + (int64_t{rect.right} - m_width - rect.left) / 2;
    const int64_t y = int64_t{rect.top} + (int64_t{rect.bottom} - m_height - rect.top) / 2;
    m_position = CXPoint(static_cast<int>(static_cast<uint32_t>(x)), static_cast<int>(static_cast<uint32_t>(y)));
}

void CGraphicsObject::FitObject(CGraphicsObject* other) {
    if (other != nullptr) FitRect(other->GetBoundingBox());
}

// ---------------------------------------------------------------- size and rectangles

int CGraphicsObject::Width() { return m_width; }

int CGraphicsObject::Height() { return m_height; }

CXSize CGraphicsObject::Size() { return CXSize(m_width, m_height); }

void CGraphicsObject::setSize(CXSize size) {
    m_width = size.width;
    m_height = size.height;
}

int CGraphicsObject::getWidth() { return m_width; }

int CGraphicsObject::getHeight() { return m_height; }

CXPoint CGraphicsObject::getPosition() { return GetPosition(); }

CXPoint CGraphicsObject::GetPosition() { return m_position; }

CXRect CGraphicsObject::getRect() {
    return CXRect(m_position.x, m_position.y, wrapAdd(m_position.x, m_width), wrapAdd(m_position.y, m_height));
}

CXRect CGraphicsObject::GetBoundingBox() {
    CXRect box = getRect();
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    if (m_destiny != nullptr) {
        box.right = std::min(box.right, m_destiny->Width());
        box.bottom = std::min(box.bottom, m_destiny->Height());
    }
    if (isSet(m_clip)) box = box.Common(m_clip + GetPosition());
    return box;
}

CXRect CGraphicsObject::GetAbsoluteBoundingBox() {
    CXRect box = getRect();
    if (isSet(m_clip)) box = box.Common(m_clip + GetPosition());
    return box;
}

void CGraphicsObject::SetClippingRect(CXRect rect) { m_clip = rect; }

// ---------------------------------------------------------------- hit tests
// A linked object is tested against the alpha plane of the object whose pixels it shows (GetPixel reads it).

bool CGraphicsObject::testHit(CXPoint point, bool boxOnly) {
    if (!GetBoundingBox().IsInRect(point)) return false;
    if (boxOnly || pixelSource()->m_alpha == nullptr) return true;
    return GetPixel(CHANNEL_ALPHA, ClientCoords(point)) != 0;
}

bool CGraphicsObject::isAt(CXPoint point, bool exact) {
    if (!GetBoundingBox().IsInRect(point)) return false;
    if (!exact) return true;
    if (pixelSource()->m_alpha == nullptr) return false;
    return GetPixel(CHANNEL_ALPHA, ClientCoords(point)) != 0;
}

bool CGraphicsObject::isInside(int x, int y, bool useAlpha) {
    if (!GetBoundingBox().IsInRect(x, y)) return false;
    if (!useAlpha || pixelSource()->m_alpha == nullptr) return true;
    // The point lies in the bounding box, which the clipping rectangle can only narrow; the alpha byte is
    // read through the plane's own bounds all the same.
    return GetPixel(CHANNEL_ALPHA, CXPoint(wrapSub(x, m_position.x), wrapSub(y, m_position.y))) > 0;
}

bool CGraphicsObject::isNear(CXRect rect, int percent) {
    const CXRect box = GetBoundingBox();
    const double boxArea = area(box);
    if (boxArea <= 0.0) return true;
    return area(box.Common(rect)) * 100.0 / boxArea >= percent;
}

bool CGraphicsObject::isNear(CGraphicsObject* other, int percent) {
    if (other == nullptr) return false;
    return isNear(other->GetBoundingBox(), percent);
}
