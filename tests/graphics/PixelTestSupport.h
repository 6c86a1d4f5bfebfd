#pragma once
#include "graphics/CGraphicsObject.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Pixel fixtures for the pixel routine tests: blocks of 16- or 32-bit pixels
// with an optional alpha plane held in vectors of exactly their size (so
// AddressSanitizer sees any access outside them), and graphics objects filled
// from such blocks.
namespace pixeltest {

// 5-bit red, green and blue (green 6-bit at 16 bits) packed at 15 or 16 bits.
inline uint16_t rgb(int bpp, unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>(bpp == 15 ? (r << 10 | g << 5 | b) : (r << 11 | g << 5 | b));
}

// A block of width × height pixels; `wide` holds 32-bit pixels for 32-bit blocks.
struct Block {
    Block(int w, int h, int depth, uint32_t fill = 0) : width(w), height(h), bpp(depth) {
        if (depth == 32) wide.assign(static_cast<size_t>(w * h), fill);
        else pixels.assign(static_cast<size_t>(w * h), static_cast<uint16_t>(fill));
    }
    void withAlpha(uint8_t value) { alpha.assign(static_cast<size_t>(width * height), value); }
    uint32_t at(int x, int y) const {
        const size_t i = static_cast<size_t>(y * width + x);
        return bpp == 32 ? wide[i] : pixels[i];
    }
    void set(int x, int y, uint32_t v) {
        const size_t i = static_cast<size_t>(y * width + x);
        if (bpp == 32) wide[i] = v;
        else pixels[i] = static_cast<uint16_t>(v);
    }
    // The description the copy routines take; (x, y) and clip as given.
    _canvas canvas(int x = 0, int y = 0, CXRect clip = CXRect()) {
        _canvas c;
        c.data = bpp == 32 ? reinterpret_cast<char*>(wide.data()) : reinterpret_cast<char*>(pixels.data());
        c.alpha = alpha.empty() ? nullptr : alpha.data();
        c.bpp = bpp;
        c.x = x;
        c.y = y;
        c.width = width;
        c.height = height;
        c.clip = clip;
        return c;
    }

    int width, height, bpp;
    std::vector<uint16_t> pixels;
    std::vector<uint32_t> wide;
    std::vector<uint8_t> alpha;
};

// A graphics object of the size and depth whose pixels (and alpha plane, when
// given) are copies of the vectors.
inline CGraphicsObject* makeObject(int w, int h, int bpp, const std::vector<uint16_t>& pixels,
                                   const std::vector<uint8_t>& alpha = {}) {
    auto* object = new CGraphicsObject(nullptr, CXSize(w, h), bpp);
    std::memcpy(object->GetDataPtr(), pixels.data(), pixels.size() * 2);
    if (!alpha.empty()) {
        char* plane = new char[alpha.size()];
        std::memcpy(plane, alpha.data(), alpha.size());
        object->AlphaChannel(plane);
        object->GetChannelSize(3) = static_cast<int>(alpha.size());
    }
    return object;
}

// The 16-bit pixels of an expanded object.
inline std::vector<uint16_t> pixelsOf(CGraphicsObject& object) {
    std::vector<uint16_t> out(static_cast<size_t>(object.Width() * object.Height()));
    if (!out.empty() && object.GetDataPtr() != nullptr) std::memcpy(out.data(), object.GetDataPtr(), out.size() * 2);
    return out;
}

// The alpha plane of an expanded object.
inline std::vector<uint8_t> alphaOf(CGraphicsObject& object) {
    std::vector<uint8_t> out(static_cast<size_t>(object.Width() * object.Height()));
    if (!out.empty() && object.GetChannelAlpha() != nullptr) std::memcpy(out.data(), object.GetChannelAlpha(), out.size());
    return out;
}

// 0, 1, 2, … as pixels.
inline std::vector<uint16_t> ramp(size_t n, uint16_t start = 1) {
    std::vector<uint16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(start + i);
    return out;
}

} // namespace pixeltest
