/*
 * Does rectangle arithmetic on four plain coordinates. Setting, moving and growing change the
 * rectangle in place, while the plain operators work on a copy and reuse the in-place forms. Sum
 * and Common supply the union and the intersection for the operators, and sub builds on Common to
 * cut one rectangle out of another. Offsets and extents go through wrapAdd and wrapSub, and
 * nothing swaps sides that are the wrong way round.
 */
#include "core/CXRect.h"

#include "core/CXArray.h"

#include <algorithm>

using tandrel::wrapAdd;
using tandrel::wrapSub;

CXRect::CXRect() : left(0), top(0), right(0), bottom(0) {}

CXRect::CXRect(int value) : left(value), top(value), right(value), bottom(value) {}

CXRect::CXRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

CXRect::CXRect(const CXPoint& leftTop, const CXPoint& rightBottom)
    : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

CXRect::CXRect(const CXRect* other) : CXRect() {
    if (other != nullptr) *this = *other;
}

CXRect::~CXRect() = default;

void CXRect::Set(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void CXRect::Set(const CXPoint& leftTop, const CXPoint& rightBottom) {
    Set(leftTop.x, leftTop.y, rightBottom.x, rightBottom.y);
}

void CXRect::Set(const CXPoint& leftTop, const CXSize& size) {
    Set(leftTop.x, leftTop.y, wrapAdd(leftTop.x, size.width), wrapAdd(leftTop.y, size.height));
}

int CXRect::Width() const { return wrapSub(right, left); }

int CXRect::Height() const { return wrapSub(bottom, top); }

bool CXRect::IsEmpty() const { return right == left || bottom == top; }

CXPoint CXRect::CenterPoint() const {
    // For a positive extent the odd unit is dropped toward left and top: sides 10 and 15 give 5 /
    // 2 + 10 = 12.
    return CXPoint(wrapAdd(Width() / 2, left), wrapAdd(Height() / 2, top));
}

void CXRect::Empty() { Set(0, 0, 0, 0); }

bool CXRect::operator==(const CXRect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

CXRect& CXRect::operator+=(const CXPoint& p) {
    left = wrapAdd(left, p.x);
    right = wrapAdd(right, p.x);
    top = wrapAdd(top, p.y);
    bottom = wrapAdd(bottom, p.y);
    return *this;
}

CXRect& CXRect::operator-=(const CXPoint& p) {
    left = wrapSub(left, p.x);
    right = wrapSub(right, p.x);
    top = wrapSub(top, p.y);
    bottom = wrapSub(bottom, p.y);
    return *this;
}

CXRect CXRect::operator+(const CXPoint& p) const {
    CXRect moved(*this);
    moved += p;
    return moved;
}

CXRect CXRect::operator-(const CXPoint& p) const {
    CXRect moved(*this);
    moved -= p;
    return moved;
}

CXRect& CXRect::operator&=(const CXRect& other) {
    *this = Common(other);
    return *this;
}

CXRect& CXRect::operator|=(const CXRect& other) { return Sum(other); }

CXRect CXRect::operator&(const CXRect& other) const { return Common(other); }

CXRect CXRect::operator|(const CXRect& other) const {
    CXRect both(*this);
    return both.Sum(other);
}

// Two rectangles that share an edge never both claim a point on it, and one with a zero or
// negative extent contains no point.
bool CXRect::IsInRect(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }

void CXRect::Explode(int dx, int dy) {
    left = wrapSub(left, dx);
    right = wrapAdd(right, dx);
    top = wrapSub(top, dy);
    bottom = wrapAdd(bottom, dy);
}

CXRect& CXRect::Explode(int d) {
    Explode(d, d);
    return *this;
}

// No operand is skipped for being empty, so joining 10, 10, 20, 20 with all zeros gives 0, 0, 20,
// 20.
CXRect& CXRect::Sum(const CXRect& other) {
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
    return *this;
}

CXRect CXRect::Common(const CXRect& other) const {
    CXRect result(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                  std::min(bottom, other.bottom));
    // Rectangles that only touch keep the zero-width (or zero-height) strip;
    // rectangles that do not meet at all give all zeros.
    if (result.left > result.right || result.top > result.bottom) result.Empty();
    return result;
}

void CXRect::Common(const CXRect& other, CXRect* out) const {
    if (out != nullptr) *out = Common(other);
}

bool CXRect::IsPartOf(const CXRect& other) const {
    return other.left <= left && other.top <= top && other.right >= right && other.bottom >= bottom;
}

CXPoint CXRect::GetCenteredPosition(const CXSize& objectSize) const {
    // An object larger than the rectangle starts outside it: width 10 and object width 20 give
    // left - 5.
    return CXPoint(wrapAdd(wrapSub(Width(), objectSize.width) / 2, left),
                   wrapAdd(wrapSub(Height(), objectSize.height) / 2, top));
}

void CXRect::addRect(CXArray* list, int l, int t, int r, int b) {
    if (list == nullptr || t >= b || l >= r) return;
    // CXRect does not derive from CXObject, so the list holds an untyped pointer, and whoever
    // frees the piece must cast it back to CXRect.
    list->add(static_cast<void*>(new CXRect(l, t, r, b)));
}

CXArray* CXRect::sub(const CXRect& other) const {
    auto* pieces = new CXArray(5, 0.75f);
    CXRect common = Common(other);
    // An empty list comes back here when no area is shared, and also further down when other
    // covers this rectangle completely; a caller that cares must tell the two apart.
    if (common.left == common.right || common.top == common.bottom) return pieces;
    // The band above and the band below the common part span the full width;
    // the pieces left and right of it span only its height, so none overlap.
    addRect(pieces, left, top, right, common.top);
    // Cutting 3, 3, 6, 6 out of 0, 0, 10, 10 gives 0, 0, 10, 3, then 0, 6, 10, 10, then 0, 3, 3, 6
    // and last 6, 3, 10, 6; addRect drops pieces without area.
    addRect(pieces, left, common.bottom, right, bottom);
    addRect(pieces, left, common.top, common.left, common.bottom);
    addRect(pieces, common.right, common.top, right, common.bottom);
    return pieces;
}
