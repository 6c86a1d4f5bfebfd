#pragma once
#include "core/CXObject.h"
#include "core/WrapInt.h"

// A width and a height, copied by value.
class CXSize {
public:
    /// Width and height 0.
    CXSize() : width(0), height(0) {}
    /// Width and height both the value.
    explicit CXSize(int value) : width(value), height(value) {}
    /// The given width and height.
    CXSize(int w, int h) : width(w), height(h) {}
    CXSize(const CXSize&) = default;
    CXSize& operator=(const CXSize&) = default;

    /// width × height.
    int mul() const { return tandrel::wrapMul(width, height); }
    /// width + height.
    int Sum() const { return tandrel::wrapAdd(width, height); }
    /// |width| + |height|.
    int AbsSum() const { return tandrel::wrapAdd(absolute(width), absolute(height)); }

    int width;
    int height;
};
