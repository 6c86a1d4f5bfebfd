#pragma once
#include "core/WrapInt.h"

// A point x, y, copied by value.
class CXPoint {
public:
    /// The point (0, 0).
    CXPoint() : x(0), y(0) {}
    /// Both coordinates the value.
    explicit CXPoint(int value) : x(value), y(value) {}
    /// The point (x, y).
    CXPoint(int px, int py) : x(px), y(py) {}
    CXPoint(const CXPoint&) = default;
    CXPoint& operator=(const CXPoint&) = default;

    /// A new point with n added to both coordinates.
    CXPoint operator+(int n) const { return CXPoint(tandrel::wrapAdd(x, n), tandrel::wrapAdd(y, n)); }
    /// A new point with n subtracted from both coordinates.
    CXPoint operator-(int n) const { return CXPoint(tandrel::wrapSub(x, n), tandrel::wrapSub(y, n)); }
    /// A new point, the sum per coordinate.
    CXPoint operator+(const CXPoint& p) const { return CXPoint(tandrel::wrapAdd(x, p.x), tandrel::wrapAdd(y, p.y)); }
    /// A new point, the difference per coordinate.
    CXPoint operator-(const CXPoint& p) const { return CXPoint(tandrel::wrapSub(x, p.x), tandrel::wrapSub(y, p.y)); }
    /// Whether both coordinates are equal.
    bool operator==(const CXPoint& p) const { return x == p.x && y == p.y; }
    /// Whether a coordinate differs.
    bool operator!=(const CXPoint& p) const { return !(*this == p); }

    int x;
    int y;
};
