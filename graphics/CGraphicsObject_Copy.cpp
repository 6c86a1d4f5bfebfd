// The copy dispatchers and the routines that move pixels without weighting
// them: plain copies at 15/16 bits and through the 5-6-5 → xRGB rule at 32
// bits, the alpha-as-mask copy, and the copy onto a block with its own alpha.
#include "graphics/CGraphicsObject.h"

#include "graphics/CCopyBlock.h"
#include "graphics/CPixelFormat.h"
#include "graphics/CSurface.h"

#include <cstring>

namespace {

bool is15or16(int bpp) { return bpp == 15 || bpp == 16; }

// The alpha rule of copyToCanvas for one row: a transparent source pixel
// leaves both the pixel and its alpha; an opaque one, or one landing on a
// transparent destination, is copied with its alpha; otherwise the pixel
// blends (+ 1, held at the field's maximum) and the alphas add up to 255.
template <class L>
void canvasAlphaRow(const char* s, const uint8_t* sa, char* d, uint8_t* da, int n) {
    for (int i = 0; i < n; ++i) {
        const uint16_t a = sa[i];
        const uint16_t dstAlpha = da[i];
        const uint16_t sp = CPixelFormat::load16(s + 2 * i);
        const uint16_t dp = CPixelFormat::load16(d + 2 * i);
        const uint16_t blended = L::pack(CPixelFormat::mixUp(L::red(sp), L::red(dp), a, 31),
                                         CPixelFormat::mixUp(L::green(sp), L::green(dp), a, L::kGreenMax),
                                         CPixelFormat::mixUp(L::blue(sp), L::blue(dp), a, 31));
        const bool copy = a == 255 || dstAlpha == 0;
        const uint16_t sum = static_cast<uint16_t>(dstAlpha + a);
        CPixelFormat::store16(d + 2 * i, a == 0 ? dp : copy ? sp : blended);
        da[i] = static_cast<uint8_t>(a == 0 ? dstAlpha : copy ? a : (sum > 255 ? 255 : sum));
    }
}

} // namespace

bool CGraphicsObject::__copy(_canvas* source, _canvas* destination) {
    if (source == nullptr || destination == nullptr) return false;
    if (!is15or16(source->bpp)) return false;
    if (destination->bpp == source->bpp) return __copy_bpp15_16(source, destination);
    if (destination->bpp == 32) return __copy_bpp32(source, destination);
    if (destination->bpp == 24) return true; // nothing drawn
    return false;
}

bool CGraphicsObject::__copy_bpp15_16(_canvas* source, _canvas* destination) {
    const CCopyBlock block(*source, *destination);
    if (block.empty()) return true;
    if (block.contiguous()) {
        // Whole rows on both sides: one move for the block.
        std::memmove(destination->data + 2 * block.destinationIndex(0), source->data + 2 * block.sourceIndex(0),
                     static_cast<size_t>(block.columns()) * static_cast<size_t>(block.rows()) * 2);
        return true;
    }
    const size_t bytes = static_cast<size_t>(block.columns()) * 2;
    block.forEachRow(*source, 2, *destination, 2,
                     [bytes](const char* s, const uint8_t*, char* d, uint8_t*, int) { std::memmove(d, s, bytes); });
    return true;
}

bool CGraphicsObject::__copy_bpp32(_canvas* source, _canvas* destination) {
    const CCopyBlock block(*source, *destination);
    block.forEachRow(*source, 2, *destination, 4, [](const char* s, const uint8_t*, char* d, uint8_t*, int n) {
        for (int i = 0; i < n; ++i) CPixelFormat::store32(d + 4 * i, CSurface::convert565(CPixelFormat::load16(s + 2 * i)));
    });
    return true;
}

bool CGraphicsObject::__copy_bpp24(_canvas*, _canvas*) { return true; }

bool CGraphicsObject::__copy_alpha_as_mask(_canvas* source, _canvas* destination) {
    if (source == nullptr || destination == nullptr || source->alpha == nullptr) return false;
    // Two-byte pixels on both sides; a wider destination would get misplaced pixels.
    if (__get_pixel_size(source->bpp) != 2 || __get_pixel_size(destination->bpp) != 2) return false;
    const CCopyBlock block(*source, *destination);
    block.forEachRow(*source, 2, *destination, 2, [](const char* s, const uint8_t* a, char* d, uint8_t*, int n) {
        for (int i = 0; i < n; ++i) {
            const uint16_t sp = CPixelFormat::load16(s + 2 * i);
            const uint16_t dp = CPixelFormat::load16(d + 2 * i);
            CPixelFormat::store16(d + 2 * i, a[i] != 0 ? sp : dp);
        }
    });
    return true;
}

bool CGraphicsObject::copyToCanvas(_canvas* source, _canvas* destination) {
    if (source == nullptr || destination == nullptr || destination->alpha == nullptr) return false;
    if (source->alpha != nullptr && !is15or16(source->bpp)) return true; // nothing drawn
    if (__get_pixel_size(source->bpp) != 2 || __get_pixel_size(destination->bpp) != 2) return false;
    const CCopyBlock block(*source, *destination);
    if (source->alpha == nullptr) {
        const size_t bytes = static_cast<size_t>(block.columns()) * 2;
        block.forEachRow(*source, 2, *destination, 2, [bytes](const char* s, const uint8_t*, char* d, uint8_t* da, int n) {
            std::memmove(d, s, bytes);
            std::memset(da, 255, static_cast<size_t>(n));
        });
    } else if (source->bpp == 15) {
        block.forEachRow(*source, 2, *destination, 2, canvasAlphaRow<CPixel555>);
    } else {
        block.forEachRow(*source, 2, *destination, 2, canvasAlphaRow<CPixel565>);
    }
    return true;
}
