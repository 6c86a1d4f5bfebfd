// The weighting copy routines: alpha, opacity, and alpha with opacity, at 15
// and 16 bits and in the 32-bit form (five bits per channel, the result put
// through the 5-6-5 → xRGB rule). The inner loops are branch-free: every
// pixel is blended and the kept, copied or blended value is selected.
#include "graphics/CGraphicsObject.h"

#include "graphics/CCopyBlock.h"
#include "graphics/CPixelFormat.h"
#include "graphics/CSurface.h"

namespace {

bool is15or16(int bpp) { return bpp == 15 || bpp == 16; }

using P = CPixelFormat;

// Alpha: 0 keeps the destination, 255 copies the source, anything between
// blends each channel with + 1, held at the channel's maximum.
template <class L>
void alphaRow(const char* s, const uint8_t* sa, char* d, uint8_t*, int n) {
    for (int i = 0; i < n; ++i) {
        const uint16_t a = sa[i];
        const uint16_t sp = P::load16(s + 2 * i);
        const uint16_t dp = P::load16(d + 2 * i);
        const uint16_t blended = L::pack(P::mixUp(L::red(sp), L::red(dp), a, 31),
                                         P::mixUp(L::green(sp), L::green(dp), a, L::kGreenMax),
                                         P::mixUp(L::blue(sp), L::blue(dp), a, 31));
        P::store16(d + 2 * i, a == 0 ? dp : a == 255 ? sp : blended);
    }
}

// Opacity: every channel blends with the fixed weight o, no + 1.
template <class L>
void blendRow(const char* s, char* d, int n, uint16_t o) {
    for (int i = 0; i < n; ++i) {
        const uint16_t sp = P::load16(s + 2 * i);
        const uint16_t dp = P::load16(d + 2 * i);
        P::store16(d + 2 * i, L::pack(P::mix(L::red(sp), L::red(dp), o), P::mix(L::green(sp), L::green(dp), o),
                                      P::mix(L::blue(sp), L::blue(dp), o)));
    }
}

// Alpha with opacity: a × o ≤ 255 keeps the destination; otherwise the
// channels blend with the weight (a × o) >> 8, no + 1.
template <class L>
void alphaBlendRow(const char* s, const uint8_t* sa, char* d, int n, uint16_t o) {
    for (int i = 0; i < n; ++i) {
        const uint16_t ao = static_cast<uint16_t>(sa[i] * o);
        const uint16_t e = static_cast<uint16_t>(ao >> 8);
        const uint16_t sp = P::load16(s + 2 * i);
        const uint16_t dp = P::load16(d + 2 * i);
        const uint16_t blended = L::pack(P::mix(L::red(sp), L::red(dp), e), P::mix(L::green(sp), L::green(dp), e),
                                         P::mix(L::blue(sp), L::blue(dp), e));
        P::store16(d + 2 * i, ao <= 255 ? dp : blended);
    }
}

// The 32-bit form of a blend with weight w: the 5-6-5 source and the xRGB
// destination meet at five bits per channel (the top five of the six green
// bits), and the result goes through the 5-6-5 → xRGB rule.
inline uint32_t blend32(uint16_t sp, uint32_t dp, uint16_t w) {
    const uint16_t r = P::mix(static_cast<uint16_t>(sp >> 11), static_cast<uint16_t>((dp >> 19) & 31u), w);
    const uint16_t g = P::mix(static_cast<uint16_t>((sp >> 6) & 31u), static_cast<uint16_t>((dp >> 11) & 31u), w);
    const uint16_t b = P::mix(static_cast<uint16_t>(sp & 31u), static_cast<uint16_t>((dp >> 3) & 31u), w);
    return CSurface::convert565(static_cast<uint32_t>(r << 11 | g << 6 | b));
}

void alpha32Row(const char* s, const uint8_t* sa, char* d, uint8_t*, int n) {
    for (int i = 0; i < n; ++i) {
        const uint16_t a = sa[i];
        const uint16_t sp = P::load16(s + 2 * i);
        const uint32_t dp = P::load32(d + 4 * i);
        // Selected through masks: a chain of comparisons would become a switch the compiler cannot vectorise.
        const uint32_t keep = 0u - static_cast<uint32_t>(a == 0);
        const uint32_t copy = 0u - static_cast<uint32_t>(a == 255);
        const uint32_t out = (dp & keep) | (CSurface::convert565(sp) & copy) | (blend32(sp, dp, a) & ~(keep | copy));
        P::store32(d + 4 * i, out);
    }
}

void blend32Row(const char* s, char* d, int n, uint16_t o) {
    for (int i = 0; i < n; ++i) P::store32(d + 4 * i, blend32(P::load16(s + 2 * i), P::load32(d + 4 * i), o));
}

void alphaBlend32Row(const char* s, const uint8_t* sa, char* d, int n, uint16_t o) {
    for (int i = 0; i < n; ++i) {
        const uint16_t ao = static_cast<uint16_t>(sa[i] * o);
        const uint32_t dp = P::load32(d + 4 * i);
        const uint32_t blended = blend32(P::load16(s + 2 * i), dp, static_cast<uint16_t>(ao >> 8));
        P::store32(d + 4 * i, ao <= 255 ? dp : blended);
    }
}

// Runs an alpha routine's rows; a negative rectangle is a failure.
template <class Row>
bool alphaCopy(_canvas* source, _canvas* destination, int destinationBytes, Row row) {
    if (source->alpha == nullptr) return false;
    const CCopyBlock block(*source, *destination);
    if (block.negative()) return false;
    block.forEachRow(*source, 2, *destination, destinationBytes, row);
    return true;
}

template <class Row>
bool opacityCopy(_canvas* source, _canvas* destination, int destinationBytes, uint8_t opacity, Row row) {
    if (opacity == 0) return true; // the destination stays as it is
    const CCopyBlock block(*source, *destination);
    const uint16_t o = opacity;
    block.forEachRow(*source, 2, *destination, destinationBytes,
                     [&](const char* s, const uint8_t*, char* d, uint8_t*, int n) { row(s, d, n, o); });
    return true;
}

template <class Row>
bool alphaOpacityCopy(_canvas* source, _canvas* destination, int destinationBytes, uint8_t opacity, Row row) {
    if (source->alpha == nullptr) return false;
    const CCopyBlock block(*source, *destination);
    const uint16_t o = opacity;
    block.forEachRow(*source, 2, *destination, destinationBytes,
                     [&](const char* s, const uint8_t* a, char* d, uint8_t*, int n) { row(s, a, d, n, o); });
    return true;
}

} // namespace

bool CGraphicsObject::__copy_alpha(_canvas* source, _canvas* destination) {
    if (source == nullptr || destination == nullptr) return false;
    if (!is15or16(source->bpp)) return true; // nothing drawn
    if (destination->bpp == source->bpp) {
        return source->bpp == 15 ? __copy_alpha15(source, destination) : __copy_alpha16(source, destination);
    }
    if (destination->bpp == 32) return __copy_alpha32(source, destination);
    if (destination->bpp == 24) return false;
    return true; // other pairs: nothing drawn
}

bool CGraphicsObject::__copy_blend(_canvas* source, _canvas* destination, uint8_t opacity) {
    if (source == nullptr || destination == nullptr) return false;
    if (!is15or16(source->bpp)) return true;
    const bool alpha = source->alpha != nullptr;
    if (destination->bpp == source->bpp) {
        if (source->bpp == 15) {
            return alpha ? __copy_alpha_blend15(source, destination, opacity)
                         : __copy_blend15(source, destination, opacity);
        }
        return alpha ? __copy_alpha_blend16(source, destination, opacity) : __copy_blend16(source, destination, opacity);
    }
    if (destination->bpp == 32) {
        return alpha ? __copy_alpha_blend32(source, destination, opacity) : __copy_blend32(source, destination, opacity);
    }
    if (destination->bpp == 24) return false;
    return true;
}

bool CGraphicsObject::__copy_alpha15(_canvas* source, _canvas* destination) {
    return alphaCopy(source, destination, 2, alphaRow<CPixel555>);
}

bool CGraphicsObject::__copy_alpha16(_canvas* source, _canvas* destination) {
    return alphaCopy(source, destination, 2, alphaRow<CPixel565>);
}

bool CGraphicsObject::__copy_alpha32(_canvas* source, _canvas* destination) {
    return alphaCopy(source, destination, 4, alpha32Row);
}

bool CGraphicsObject::__copy_alpha24(_canvas*, _canvas*) { return false; }

bool CGraphicsObject::__copy_blend15(_canvas* source, _canvas* destination, uint8_t opacity) {
    return opacityCopy(source, destination, 2, opacity, blendRow<CPixel555>);
}

bool CGraphicsObject::__copy_blend16(_canvas* source, _canvas* destination, uint8_t opacity) {
    return opacityCopy(source, destination, 2, opacity, blendRow<CPixel565>);
}

bool CGraphicsObject::__copy_blend32(_canvas* source, _canvas* destination, uint8_t opacity) {
    return opacityCopy(source, destination, 4, opacity, blend32Row);
}

bool CGraphicsObject::__copy_blend24(_canvas*, _canvas*, uint8_t) { return false; }

bool CGraphicsObject::__copy_alpha_blend15(_canvas* source, _canvas* destination, uint8_t opacity) {
    return alphaOpacityCopy(source, destination, 2, opacity, alphaBlendRow<CPixel555>);
}

bool CGraphicsObject::__copy_alpha_blend16(_canvas* source, _canvas* destination, uint8_t opacity) {
    return alphaOpacityCopy(source, destination, 2, opacity, alphaBlendRow<CPixel565>);
}

bool CGraphicsObject::__copy_alpha_blend32(_canvas* source, _canvas* destination, uint8_t opacity) {
    return alphaOpacityCopy(source, destination, 4, opacity, alphaBlend32Row);
}

bool CGraphicsObject::__copy_alpha_blend24(_canvas*, _canvas*, uint8_t) { return false; }
