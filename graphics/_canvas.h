#pragma once
#include "core/CXRect.h"

#include <cstdint>

// A block of pixels handed to the copy routines of CGraphicsObject. For a
// source, (x, y) is where its top-left pixel lands in the destination and clip
// is the part of it that is shown; for a destination, (x, y) is (0, 0) and
// clip is the viewport of the object being drawn. A clip of zero width or
// zero height is unset. The width is also the row stride: the block holds
// width × height pixels of bpp bits, and the alpha plane, when there is one,
// width × height bytes.
struct _canvas {
    char* data = nullptr;
    uint8_t* alpha = nullptr;
    int32_t reserved = 0;
    int32_t bpp = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    CXRect clip;
};

// Whether a canvas clip is set (one of zero width or zero height is not).
inline bool isSetClip(const CXRect& clip) { return clip.right != clip.left && clip.bottom != clip.top; }
