#pragma once
#include "core/CXPoint.h"
#include "core/CXSize.h"

class CXArray;

// A rectangle left, top, right, bottom. Right and bottom are exclusive: a
// point is inside when left <= x < right and top <= y < bottom. Passed by
// value; a rectangle with negative extent is kept as it is, not normalised.
class CXRect {
public:
    /// All four coordinates 0.
    CXRect();
    /// All four coordinates the value.
    explicit CXRect(int value);
    /// The given coordinates.
    CXRect(int l, int t, int r, int b);
    /// From the left-top and the right-bottom corner.
    CXRect(const CXPoint& leftTop, const CXPoint& rightBottom);
    /// Copy of the pointed rectangle; null gives all zeros.
    explicit CXRect(const CXRect* other);
    CXRect(const CXRect&) = default;
    /// Copies the four coordinates.
    CXRect& operator=(const CXRect&) = default;
    virtual ~CXRect();

    /// Sets the four coordinates.
    void Set(int l, int t, int r, int b);
    /// Sets the corners.
    void Set(const CXPoint& leftTop, const CXPoint& rightBottom);
    /// Sets the left-top corner and the size.
    void Set(const CXPoint& leftTop, const CXSize& size);

    /// right - left.
    int Width() const;
    /// bottom - top.
    int Height() const;
    /// Whether right = left or bottom = top (a negative extent is not empty).
    bool IsEmpty() const;

    /// (left, top).
    CXPoint LeftTop() const { return CXPoint(left, top); }
    /// (left, top).
    CXPoint TopLeft() const { return LeftTop(); }
    /// (right, bottom).
    CXPoint BottomRight() const { return CXPoint(right, bottom); }
    /// (right, bottom).
    CXPoint RightBottom() const { return BottomRight(); }
    /// (right, top).
    CXPoint RightTop() const { return CXPoint(right, top); }
    /// (left, bottom).
    CXPoint LeftBottom() const { return CXPoint(left, bottom); }
    /// ((right - left) / 2 + left, (bottom - top) / 2 + top), halves truncated toward zero.
    CXPoint CenterPoint() const;

    /// Sets all four coordinates to 0.
    void Empty();
    /// Sets all four coordinates to 0.
    void SetToEmpty() { Empty(); }

    /// Whether all four coordinates are equal.
    bool operator==(const CXRect& other) const;
    /// Whether a coordinate differs.
    bool operator!=(const CXRect& other) const { return !(*this == other); }

    /// Moves the rectangle by the point.
    CXRect& operator+=(const CXPoint& p);
    /// Moves the rectangle back by the point.
    CXRect& operator-=(const CXPoint& p);
    /// A copy moved by the point.
    CXRect operator+(const CXPoint& p) const;
    /// A copy moved back by the point.
    CXRect operator-(const CXPoint& p) const;
    /// Becomes the intersection with the other rectangle (as Common).
    CXRect& operator&=(const CXRect& other);
    /// Becomes the smallest rectangle holding both (as Sum).
    CXRect& operator|=(const CXRect& other);
    /// The intersection (as Common).
    CXRect operator&(const CXRect& other) const;
    /// The smallest rectangle holding both (as Sum).
    CXRect operator|(const CXRect& other) const;

    /// Whether the point lies inside (right and bottom edges excluded).
    bool IsInRect(const CXPoint& p) const { return IsInRect(p.x, p.y); }
    /// Whether (x, y) lies inside (right and bottom edges excluded).
    bool IsInRect(int x, int y) const;

    /// Moves left and right out by dx, top and bottom out by dy.
    void Explode(int dx, int dy);
    /// Explode(width, height).
    void Explode(const CXSize& s) { Explode(s.width, s.height); }
    /// Explode(x, y).
    void Explode(const CXPoint& p) { Explode(p.x, p.y); }
    /// Moves all four sides out by d; returns this rectangle.
    CXRect& Explode(int d);

    /// Grows to the smallest rectangle holding both; returns this rectangle.
    CXRect& Sum(const CXRect& other);
    /// The intersection; all zeros when the rectangles do not meet (a
    /// zero-width or zero-height strip where they touch is kept).
    CXRect Common(const CXRect& other) const;
    /// The intersection into out (ignored when null).
    void Common(const CXRect& other, CXRect* out) const;
    /// Whether this rectangle lies within the other.
    bool IsPartOf(const CXRect& other) const;
    /// Whether this rectangle lies within the other.
    bool isInside(const CXRect& other) const { return IsPartOf(other); }

    /// The left-top position that centres something of the size in this rectangle.
    CXPoint GetCenteredPosition(const CXSize& objectSize) const;
    /// The left-top position that centres the object (anything with Width() and Height()).
    template <class G>
    CXPoint GetCenteredPosition(G* obj) const {
        return GetCenteredPosition(CXSize(obj->Width(), obj->Height()));
    }

    /// Appends a new rectangle to the list when it has positive width and height.
    static void addRect(CXArray* list, int l, int t, int r, int b);
    /// A new array (the caller owns it and its new rectangles) of at most four
    /// disjoint rectangles covering exactly the part of this one outside the
    /// other; empty when the two do not overlap with positive area.
    CXArray* sub(const CXRect& other) const;

    int left;
    int top;
    int right;
    int bottom;
};
