// Single pixels and whole-image changes of a graphics object's own pixels.
// Every access is bounded by the image: coordinates outside it, compressed
// pixels and depths an operation does not handle change nothing.
#include "graphics/CGraphicsObject.h"

#include "graphics/CPixelFormat.h"

#include <algorithm>
#include <cstdint>

namespace {

using P = CPixelFormat;

// A 15- or 16-bit value given as a (possibly negative) short, as its 16 bits.
uint16_t bits16(int value) { return static_cast<uint16_t>(static_cast<unsigned>(value)); }

// putPixel's mix of one channel: the colour weighted by alpha plus the pixel by 255 − alpha.
unsigned putMix(unsigned s, unsigned d, unsigned alpha) { return ((s * alpha) >> 8) + ((d * (255u - alpha)) >> 8); }

} // namespace

// The point has to pass two bounds checks: this object's size here and the source object's size in
// ownPixel. A linked object larger than its source therefore reads 0 in the uncovered part, which
// testHit and isAt take as a miss on the alpha channel.
uint8_t CGraphicsObject::GetPixel(_channel channel, CXPoint point) {
    if (point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height) return 0;
    // Linked: the other object's own byte, within its own size too (0 beyond it). Its own, not what it shows
    // in turn: links go one step, so no chain of them is ever followed.
    return pixelSource()->ownPixel(channel, point);
}

// Returns one byte of this object's own planes, ignoring any link. A missing plane, an index past
// the plane's recorded length and an unknown channel all give 0, so a caller cannot tell these
// from a stored 0.
uint8_t CGraphicsObject::ownPixel(_channel channel, CXPoint point) {
    if (point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height) return 0;
    // Widened to 64 bits before the multiplication, so a large row number times the width cannot
    // overflow an int.
    const int64_t index = int64_t{point.y} * m_width + point.x;
    if (channel == CHANNEL_ALPHA) {
        if (m_alpha == nullptr) return 0;
        if (m_compression == COMPRESSION_RLE) {
            // Read as drawn, without expanding the picture; the object stays compressed.
            uint8_t value = 0;
            return readAlpha(point.x, point.y, value) ? value : 0;
        }
        // This length check suits expanded planes only: for a run-length picture m_channelSize[3]
        // holds the packed length, which is why that case has to return earlier.
        if (m_compression != COMPRESSION_NONE || index >= m_channelSize[3]) return 0;
        return static_cast<uint8_t>(m_alpha[static_cast<size_t>(index)]);
    }
    char* planes[] = {m_red, m_green, m_blue};
    // The channel value itself indexes both planes and m_channelSize, so it must be checked before
    // either is used.
    if (channel < CHANNEL_RED || channel > CHANNEL_BLUE) return 0;
    const char* plane = planes[channel];
    if (plane == nullptr || index >= m_channelSize[channel]) return 0;
    return static_cast<uint8_t>(plane[static_cast<size_t>(index)]);
}

CColor CGraphicsObject::GetPixel(CXPoint point) { return GetPixel(point.x, point.y); }

CColor CGraphicsObject::GetPixel(int x, int y) {
    // Linked: the other object's own colour, within both sizes.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CColor(0, 0, 0);
    return pixelSource()->ownColor(x, y);
}

// Reads a colour from the object's own expanded pixels. Compressed data, missing data and depths
// other than 15, 16 and 24 give black, which looks the same to a caller as a pixel that really is
// black.
CColor CGraphicsObject::ownColor(int x, int y) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_data == nullptr || m_compression != COMPRESSION_NONE ||
        GetDataSize() == 0) {
        return CColor(0, 0, 0);
    }
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    switch (m_bpp) {
    case 15: return CColor(static_cast<short>(P::load16(m_data + 2 * index)), CM_RGB555);
    case 16: return CColor(static_cast<short>(P::load16(m_data + 2 * index)), CM_RGB565);
    case 24: {
        const auto* p = reinterpret_cast<const uint8_t*>(m_data + 3 * index);
        return CColor(p[0], p[1], p[2]);
    }
    default: return CColor(0, 0, 0);
    }
}

// Writes to the object's own pixels even while it is linked, so the change does not show until the
// link ends. It does not call Invalidate and leaves the alpha plane as it was.
void CGraphicsObject::SetPixel(int x, int y, CColor colour) {
    if (m_bpp != 15 && m_bpp != 16) return;
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_data == nullptr || m_compression != COMPRESSION_NONE ||
        GetDataSize() == 0) {
        return;
    }
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    P::store16(m_data + 2 * index, bits16(colour.GetInBPP(m_bpp)));
}

void CGraphicsObject::SetPixel(CXPoint point, CColor colour) { SetPixel(point.x, point.y, colour); }

void CGraphicsObject::putPixel(int x, int y, short colour, int alpha, bool overwrite) {
    if (m_bpp == 15) putPixel15(x, y, colour, alpha, overwrite);
    else if (m_bpp == 16) putPixel16(x, y, colour, alpha, overwrite);
}

namespace {

// Blends one colour into a two-byte pixel, with L supplying the channel layout. For example, red
// 31 at alpha 128 over red 10 gives (31 * 128 >> 8) + (10 * 127 >> 8) = 15 + 4 = 19.
template <class L>
void putPixelIn(char* data, int pixels, int pitch, int width, int height, int x, int y, short colour, int alpha,
                bool overwrite) {
    if (data == nullptr || x < 0 || y < 0 || x >= width || y >= height) return;
    // The pitch counts pixels, not bytes, and is doubled only when the address is formed. Because
    // it is separate from the width, a point inside the image must still be checked against the
    // number of pixels in the block.
    const int64_t index = int64_t{y} * pitch + x;
    if (index < 0 || index >= pixels) return;
    char* at = data + 2 * index;
    // Clamping keeps 255 - a in putMix from wrapping round as an unsigned number.
    const unsigned a = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    const unsigned s = bits16(colour);
    // With overwrite the old pixel counts as 0, but the colour is still weighted by alpha: red 31
    // at alpha 128 is stored as 15.
    const unsigned d = overwrite ? 0u : P::load16(at);
    const unsigned r = std::min(putMix(L::red(s), L::red(d), a), 31u);
    const unsigned g = std::min(putMix(L::green(s), L::green(d), a), unsigned{L::kGreenMax});
    const unsigned b = std::min(putMix(L::blue(s), L::blue(d), a), 31u);
    P::store16(at, static_cast<uint16_t>(L::pack(r, g, b)));
}

} // namespace

// When called directly, this checks only that pixels take two bytes, not that the depth is 15. The
// caller must make sure the image uses the 555 layout; putPixel does so by testing m_bpp first.
void CGraphicsObject::putPixel15(int x, int y, short colour, int alpha, bool overwrite) {
    if (m_compression != COMPRESSION_NONE || GetPixelSize() != 2) return;
    putPixelIn<CPixel555>(m_data, GetDataSize() / 2, m_pitch, m_width, m_height, x, y, colour, alpha, overwrite);
}

void CGraphicsObject::putPixel16(int x, int y, short colour, int alpha, bool overwrite) {
    if (m_compression != COMPRESSION_NONE || GetPixelSize() != 2) return;
    putPixelIn<CPixel565>(m_data, GetDataSize() / 2, m_pitch, m_width, m_height, x, y, colour, alpha, overwrite);
}

// Sets the whole pixel block to one colour, converted once to the image's depth. Depths other than
// 15, 16 and 32 are left unchanged, and so is the alpha plane.
void CGraphicsObject::Fill(CColor* colour) {
    if (colour == nullptr || m_data == nullptr || m_compression != COMPRESSION_NONE) return;
    const size_t pixels = static_cast<size_t>(GetDataSize() / GetPixelSize());
    const int value = colour->GetInBPP(m_bpp);
    if (m_bpp == 15 || m_bpp == 16) {
        P::fill16(m_data, pixels, bits16(value));
    } else if (m_bpp == 32) {
        P::fill32(m_data, pixels, static_cast<uint32_t>(value));
    }
}

// The rectangle is in the image's own coordinates, with right and bottom exclusive. On a 10 × 10
// image, (-5, 2, 3, 4) fills columns 0 to 2 of rows 2 and 3.
void CGraphicsObject::Fill(CXRect rect, CColor* colour) {
    if (colour == nullptr || m_data == nullptr || m_compression != COMPRESSION_NONE) return;
    if ((m_bpp != 15 && m_bpp != 16) || GetDataSize() == 0) return;
    // Only the part of the rectangle inside the image.
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = std::min(rect.right, m_width), bottom = std::min(rect.bottom, m_height);
    if (left >= right || top >= bottom) return;
    const uint16_t value = bits16(colour->GetInBPP(m_bpp));
    for (int y = top; y < bottom; ++y) {
        // Each row is filled separately because the rectangle may be narrower than the image. The
        // offset is counted in pixels and then doubled: row 2 of a 10 pixel wide image starts at
        // byte 40.
        P::fill16(m_data + 2 * (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(left)),
                  static_cast<size_t>(right - left), value);
    }
}

namespace {

// Calls f(pixel) → new pixel for every 16-bit pixel of the block.
template <class F>
void eachPixel16(char* data, size_t pixels, F f) {
    for (size_t i = 0; i < pixels; ++i) P::store16(data + 2 * i, static_cast<uint16_t>(f(P::load16(data + 2 * i))));
}

} // namespace

// Replaces pixels whose 16 bits match exactly; near shades stay. The values must already be in the
// image's own layout, since no depth conversion takes place.
void CGraphicsObject::replace_color(short from, short to) {
    if (m_data == nullptr || m_compression != COMPRESSION_NONE || GetPixelSize() != 2) return;
    // Both shorts are reduced to their 16 bits so that -1 compares as 65535 and not as a
    // sign-extended 32-bit value, which no pixel could equal.
    const unsigned f = bits16(from), t = bits16(to);
    eachPixel16(m_data, static_cast<size_t>(GetDataSize() / 2), [f, t](unsigned p) { return p == f ? t : p; });
}

// Each pixel becomes the plain average of its channels on a five-bit scale. At 15 bits, red 31,
// green 16 and blue 1 give 48 / 3 = 16 in all three.
void CGraphicsObject::ToGrayScale() {
    if (m_data == nullptr || m_compression != COMPRESSION_NONE) return;
    const size_t pixels = static_cast<size_t>(GetDataSize() / GetPixelSize());
    if (m_bpp == 15) {
        eachPixel16(m_data, pixels, [](unsigned p) {
            const unsigned g = (CPixel555::blue(p) + CPixel555::green(p) + CPixel555::red(p)) / 3;
            return g | g << 5 | g << 10;
        });
    } else if (m_bpp == 16) {
        eachPixel16(m_data, pixels, [](unsigned p) {
            // Green has six bits here, so it is halved to match the other two before averaging.
            // Shifting the result by 6 puts it in green's upper five bits and leaves the lowest at
            // 0, so white comes out with green 62.
            const unsigned g = (CPixel565::blue(p) + (CPixel565::green(p) >> 1) + CPixel565::red(p)) / 3;
            return g | g << 6 | g << 11;
        });
    }
}

// Subtracts each five-bit channel from 31, so 31, 0, 10 becomes 0, 31, 21. Images of other depths
// are left alone.
void CGraphicsObject::InvertColors() {
    if (m_data == nullptr || m_compression != COMPRESSION_NONE || m_bpp != 15) return;
    eachPixel16(m_data, static_cast<size_t>(GetDataSize() / 2), [](unsigned p) {
        return CPixel555::pack(31 - CPixel555::red(p), 31 - CPixel555::green(p), 31 - CPixel555::blue(p));
    });
}

// Paints a frame inside the image's edges, so its size does not change. The colour is stored as
// given, already in the image's layout, and a thickness of 0 or less paints nothing.
void CGraphicsObject::outline(unsigned short colour, int thickness) {
    if (m_data == nullptr || m_compression != COMPRESSION_NONE || GetPixelSize() != 2 || GetDataSize() == 0) return;
    const size_t w = static_cast<size_t>(m_width);
    auto paint = [&](size_t x, size_t y) {
        const size_t i = y * w + x;
        P::store16(m_data + 2 * i, colour);
        // The frame is made opaque too; otherwise it would stay invisible wherever the picture is
        // transparent.
        if (m_alpha != nullptr) m_alpha[i] = static_cast<char>(255);
    };
    // Bands thicker than half the image cover it all; nothing lies outside it.
    const int rows = std::min(thickness, m_height);
    const int columns = std::min(thickness, m_width);
    // Works inwards from both edges at once: with thickness 2 and height 10, rows 0 and 9 are
    // painted, then 1 and 8. The column loop paints the corners again with the same value.
    for (int k = 0; k < rows; ++k) {
        for (size_t x = 0; x < w; ++x) {
            paint(x, static_cast<size_t>(k));
            paint(x, static_cast<size_t>(m_height - 1 - k));
        }
    }
    for (int k = 0; k < columns; ++k) {
        for (size_t y = 0; y < static_cast<size_t>(m_height); ++y) {
            paint(static_cast<size_t>(k), y);
            paint(static_cast<size_t>(m_width - 1 - k), y);
        }
    }
}
