// The copy routines by transparency, opacity and bit depth, checked pixel by
// pixel against the rules worked through the shared multiplication table,
// with the block placed across every edge of the destination and clipped in
// every way a script could ask.
#include "graphics/CGraphicsObject.h"
#include "graphics/CPixelFormat.h"
#include "graphics/CSurface.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

using pixeltest::Block;
using pixeltest::rgb;

// The routines a frame never reaches through the public dispatchers.
struct Routines : CGraphicsObject {
    using CGraphicsObject::__copy_alpha_as_mask;
    using CGraphicsObject::copyToCanvas;
};

// The weighted mix as the table gives it: ((T[(s − d + 256) × 256 + a] + d × 256) mod 65536) >> 8.
unsigned tableMix(unsigned s, unsigned d, unsigned a) {
    // The row is the signed difference plus 256, the column the weight. Entries are 16 bits wide
    // and may have wrapped: 255 × 255 = 65025 is stored as −511, and masking the sum with 0xFFFF
    // brings it back. For 31 over 0 at weight 128, 3968 >> 8 gives 15. The pointer is not checked,
    // so the table must exist before this is called.
    const int16_t* table = CGraphicsObject::__get_mul_array();
    const int sum = table[(static_cast<int>(s) - static_cast<int>(d) + 256) * 256 + static_cast<int>(a)] +
                    static_cast<int>(d) * 256;
    return static_cast<unsigned>(sum & 0xFFFF) >> 8;
}

struct Channels {
    unsigned r, g, b;
};

// Any depth other than 15 is read as 5-6-5. The same bits differ by layout: 0x1234 has red 4 at 15
// bits and 2 at 16.
Channels split(int bpp, unsigned p) {
    if (bpp == 15) return {p >> 10 & 31, p >> 5 & 31, p & 31};
    return {p >> 11 & 31, p >> 5 & 63, p & 31};
}

// Nothing is masked here: a level above its maximum would spill into the neighbouring field, so
// callers clamp first.
unsigned join(int bpp, Channels c) { return bpp == 15 ? (c.r << 10 | c.g << 5 | c.b) : (c.r << 11 | c.g << 5 | c.b); }

// Both pixels share one layout. With plusOne, 1 is added after the mix and the sum is held at the
// channel's maximum, so 31 over 31 gives 32 and ends at 31.
unsigned mixPixel(int bpp, unsigned s, unsigned d, unsigned a, bool plusOne) {
    const Channels cs = split(bpp, s), cd = split(bpp, d);
    const unsigned greenMax = bpp == 15 ? 31 : 63;
    auto one = [&](unsigned x, unsigned y, unsigned max) {
        const unsigned v = tableMix(x, y, a) + (plusOne ? 1 : 0);
        return v > max ? max : v;
    };
    return join(bpp, {one(cs.r, cd.r, 31), one(cs.g, cd.g, greenMax), one(cs.b, cd.b, 31)});
}

// The 32-bit form: five bits per channel, the result through the 5-6-5 → xRGB table.
uint32_t mix32(unsigned s, uint32_t d, unsigned w) {
    // Green loses its lowest bit here and returns through << 6 with that bit 0. The source is read
    // as 5-6-5 even when its block says 15 bits. White 0xFFFF over black at weight 200 gives 24
    // per channel, or 0xC0C0C0.
    const unsigned r = tableMix(s >> 11, d >> 19 & 31, w);
    const unsigned g = tableMix(s >> 6 & 31, d >> 11 & 31, w);
    const unsigned b = tableMix(s & 31, d >> 3 & 31, w);
    return CSurface::convert565(r << 11 | g << 6 | b);
}

// Blend and AlphaBlend run the same routine, as do Canvas and CanvasOpaque; within each pair only
// the presence of a source alpha plane differs.
enum class Mode { Copy, Alpha, Blend, AlphaBlend, Mask, Canvas, CanvasOpaque };

const char* name(Mode m) {
    switch (m) {
    case Mode::Copy: return "copy";
    case Mode::Alpha: return "alpha";
    case Mode::Blend: return "blend";
    case Mode::AlphaBlend: return "alpha+blend";
    case Mode::Mask: return "mask";
    case Mode::Canvas: return "canvas";
    case Mode::CanvasOpaque: return "canvas, opaque source";
    }
    return "";
}

// At 200, an alpha of 1 gives a product of 200 and is skipped, 2 gives 400 and a weight of 1, and
// 255 gives a weight of 199.
constexpr unsigned kOpacity = 200;

// What one destination pixel (and its alpha byte) becomes under the mode's rule.
uint32_t expected(Mode mode, int sourceBpp, int destinationBpp, unsigned s, unsigned a, uint32_t d, uint8_t& da) {
    // The 32-bit rules add no 1 after the mix. Alpha 255 is decided before mixing because the mix
    // falls short: 31 over 0 gives 7905 >> 8 = 30. Mask and canvas copies have no 32-bit rule here
    // and leave the pixel as it was.
    if (destinationBpp == 32) {
        switch (mode) {
        case Mode::Copy: return CSurface::convert565(s);
        case Mode::Alpha: return a == 0 ? d : a == 255 ? CSurface::convert565(s) : mix32(s, d, a);
        case Mode::Blend: return mix32(s, d, kOpacity);
        case Mode::AlphaBlend: return a * kOpacity <= 255 ? d : mix32(s, d, a * kOpacity >> 8);
        default: return d;
        }
    }
    // Alpha 0 needs its own branch, since mixing at weight 0 and adding 1 would still change the
    // destination.
    switch (mode) {
    case Mode::Copy: return s;
    case Mode::Alpha: return a == 0 ? d : a == 255 ? s : mixPixel(sourceBpp, s, d, a, true);
    case Mode::Blend: return mixPixel(sourceBpp, s, d, kOpacity, false);
    case Mode::AlphaBlend: return a * kOpacity <= 255 ? d : mixPixel(sourceBpp, s, d, a * kOpacity >> 8, false);
    case Mode::Mask: return a != 0 ? s : d;
    case Mode::CanvasOpaque: da = 255; return s;
    case Mode::Canvas:
        // da comes in as the old alpha and leaves as the new one. A destination pixel with alpha 0
        // takes the source unmixed, so its blank colour does not darken the result. Otherwise the
        // alphas add up to at most 255, while the colours mix by the source's alpha alone, not by
        // the sum.
        if (a == 0) return d;
        if (a == 255 || da == 0) {
            da = static_cast<uint8_t>(a);
            return s;
        }
        da = static_cast<uint8_t>(da + a > 255 ? 255 : da + a);
        return mixPixel(sourceBpp, s, d, a, true);
    }
    return d;
}

bool run(Mode mode, _canvas& s, _canvas& d) {
    switch (mode) {
    case Mode::Copy: return CGraphicsObject::__copy(&s, &d);
    case Mode::Alpha: return CGraphicsObject::__copy_alpha(&s, &d);
    case Mode::Blend:
    case Mode::AlphaBlend: return CGraphicsObject::__copy_blend(&s, &d, kOpacity);
    case Mode::Mask: return Routines::__copy_alpha_as_mask(&s, &d);
    case Mode::Canvas:
    case Mode::CanvasOpaque: return Routines::copyToCanvas(&s, &d);
    }
    return false;
}

// A rectangle with either side 0 counts as not given, which is how the empty {} in the placements
// reads. A negative width still counts as given.
bool isSet(const CXRect& r) { return r.Width() != 0 && r.Height() != 0; }

// The clip is in source coordinates and only hides pixels; the viewport is too, but its top left
// corner lands on (x, y). At (1, 1), clip {1, 1, 5, 4} puts source (1, 1) on destination (2, 2),
// while viewport {2, 1, 6, 4} puts source (2, 1) on (1, 1).
struct Placement {
    const char* what;
    int x, y;
    CXRect clip;
    CXRect viewport;
};

// Source 7 × 5 drawn into a destination 12 × 9.
const Placement kPlacements[] = {
    {"inside", 2, 2, {}, {}},
    {"over the left edge", -3, 1, {}, {}},
    {"over the top edge", 1, -4, {}, {}},
    {"over the right edge", 9, 2, {}, {}},
    {"over the bottom edge", 3, 7, {}, {}},
    {"over all four edges", -1, -1, {}, {}},
    {"wholly outside", 40, 40, {}, {}},
    {"far left", INT_MIN, 0, {}, {}},
    {"far right", INT_MAX, INT_MAX, {}, {}},
    {"clip inside the source", 1, 1, {1, 1, 5, 4}, {}},
    {"clip larger than the source", 1, 1, {-5, -6, 50, 60}, {}},
    {"clip beyond the source's right and bottom", 0, 0, {4, 3, 20, 20}, {}},
    {"clip wholly outside the source", 0, 0, {100, 100, 120, 130}, {}},
    {"clip and position over the destination's edge", 8, 6, {-2, -2, 6, 5}, {}},
    {"extreme clip", 0, 0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {}},
    {"viewport", 1, 1, {}, {2, 1, 6, 4}},
    {"viewport beyond the source", -2, 3, {}, {-3, -3, 30, 30}},
    {"viewport with negative origin", 0, 0, {}, {-2, -1, 3, 3}},
    {"clip wins over viewport", 1, 1, {0, 0, 3, 3}, {4, 4, 6, 6}},
};

struct DepthPair {
    int source, destination;
};

// Runs one routine on random blocks, then derives all 108 destination pixels independently, so
// those that must stay untouched are checked too. The shared generator carries on from call to
// call, so a new case changes the data of those after it.
void checkPlacement(Mode mode, DepthPair depths, const Placement& p, std::mt19937& random) {
    const int sw = 7, sh = 5, dw = 12, dh = 9;
    Block source(sw, sh, depths.source), destination(dw, dh, depths.destination);
    const bool sourceAlpha = mode != Mode::Copy && mode != Mode::Blend && mode != Mode::CanvasOpaque;
    if (sourceAlpha) source.withAlpha(0);
    const bool canvas = mode == Mode::Canvas || mode == Mode::CanvasOpaque;
    if (canvas) destination.withAlpha(0);
    // These values sit on both sides of the rules' limits: 1 and 2 straddle the cut-off at opacity
    // 200, 0 and 255 take the shortcuts, and sums such as 200 + 100 pass 255 on a canvas.
    const uint8_t alphas[] = {0, 1, 2, 100, 128, 200, 254, 255};
    // Bit 15 stays clear at 15 bits, because mixing would drop it while a plain copy would keep
    // it.
    const uint32_t mask = depths.source == 15 ? 0x7FFF : 0xFFFF;
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            source.set(x, y, random() & mask);
            if (sourceAlpha) source.alpha[static_cast<size_t>(y * sw + x)] = alphas[random() % 8];
        }
    }
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            destination.set(x, y, depths.destination == 32 ? random() & 0xFFFFFF : random() & mask);
            if (canvas) destination.alpha[static_cast<size_t>(y * dw + x)] = alphas[random() % 8];
        }
    }
    const Block before = destination;

    _canvas s = source.canvas(p.x, p.y, p.clip);
    _canvas d = destination.canvas(0, 0, p.viewport);
    const bool ok = run(mode, s, d);

    const std::string where = std::string(name(mode)) + " " + std::to_string(depths.source) + "→" +
                              std::to_string(depths.destination) + ", " + p.what;
    EXPECT_TRUE(ok) << where;
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            // The source pixel that lands on (x, y), worked out per destination pixel.
            int64_t sx = int64_t{x} - p.x, sy = int64_t{y} - p.y;
            CXRect shown(0, 0, sw, sh);
            // The clip is tested first, so a viewport given with it has no effect, not even its
            // shift.
            if (isSet(p.clip)) {
                shown = p.clip;
            } else if (isSet(p.viewport)) {
                sx += p.viewport.left;
                sy += p.viewport.top;
                shown = p.viewport;
            }
            // The offsets are 64-bit: for x = 11 and p.x = INT_MIN the source column is
            // 2147483659, which int could not hold. Narrowing to int happens only after these
            // bounds have passed.
            const bool drawn = sx >= 0 && sy >= 0 && sx < sw && sy < sh && sx >= shown.left && sx < shown.right &&
                               sy >= shown.top && sy < shown.bottom;
            const size_t di = static_cast<size_t>(y * dw + x);
            uint8_t da = canvas ? before.alpha[di] : 0;
            uint32_t want = before.at(x, y);
            if (drawn) {
                const auto si = static_cast<size_t>(sy * sw + sx);
                want = expected(mode, depths.source, depths.destination, source.at(static_cast<int>(sx), static_cast<int>(sy)),
                                sourceAlpha ? source.alpha[si] : 255, before.at(x, y), da);
            }
            // A mismatch leaves only this function, so the first wrong pixel is reported and the
            // remaining cases still run.
            ASSERT_EQ(destination.at(x, y), want) << where << " at (" << x << ", " << y << ")";
            if (canvas) ASSERT_EQ(destination.alpha[di], da) << where << " alpha at (" << x << ", " << y << ")";
        }
    }
}

TEST(PixelCopyTest, EveryModeAtEveryDepthClipsOnAllFourSides) {
    // Constructing a graphics object builds the multiplication table if there is none, and
    // tableMix depends on it.
    CGraphicsObject keepTable(nullptr);
    std::mt19937 random(17);
    const DepthPair same[] = {{15, 15}, {16, 16}};
    const DepthPair wide[] = {{16, 32}, {15, 32}};
    for (const Placement& p : kPlacements) {
        for (Mode mode : {Mode::Copy, Mode::Alpha, Mode::Blend, Mode::AlphaBlend, Mode::Mask, Mode::Canvas,
                          Mode::CanvasOpaque}) {
            for (DepthPair depths : same) checkPlacement(mode, depths, p, random);
        }
        // Only four modes run to 32 bits, since the mask and canvas copies refuse such a
        // destination.
        for (Mode mode : {Mode::Copy, Mode::Alpha, Mode::Blend, Mode::AlphaBlend}) {
            for (DepthPair depths : wide) checkPlacement(mode, depths, p, random);
        }
    }
}

TEST(PixelCopyTest, PerPixelRulesOfTheEdgeCases) {
    CGraphicsObject keepTable(nullptr);
    struct Case {
        const char* what;
        Mode mode;
        int bpp;
        unsigned s, d, a;  // 5-bit blue channels, alpha
        unsigned want;
    };
    // Blue channels; the other channels (0 over 0) take the same rule.
    const Case cases[] = {
        {"alpha 128, 31 over 0", Mode::Alpha, 16, 31, 0, 128, 16},
        {"alpha 128, 0 over 31", Mode::Alpha, 16, 0, 31, 128, 16},
        {"alpha 128, 10 over 10", Mode::Alpha, 15, 10, 10, 128, 11},
        {"alpha 128, 31 over 31 held at 31", Mode::Alpha, 15, 31, 31, 128, 31},
        {"alpha 255 copies", Mode::Alpha, 16, 7, 20, 255, 7},
        {"alpha 0 leaves", Mode::Alpha, 16, 7, 20, 0, 20},
        {"opacity: 31 over 0", Mode::Blend, 16, 31, 0, 128, 15},
        {"opacity 0 changes nothing", Mode::Blend, 15, 31, 3, 0, 3},
        {"alpha 1, opacity 200: skipped", Mode::AlphaBlend, 16, 31, 0, 1, 0},
        {"alpha 255, opacity 128: weight 127", Mode::AlphaBlend, 16, 31, 0, 255, 31 * 127 / 256},
    };
    for (const Case& c : cases) {
        Block source(1, 1, c.bpp, c.s), destination(1, 1, c.bpp, c.d);
        _canvas s = source.canvas(), d = destination.canvas();
        if (c.mode == Mode::Alpha) {
            source.withAlpha(static_cast<uint8_t>(c.a));
            s = source.canvas();
            CGraphicsObject::__copy_alpha(&s, &d);
        } else if (c.mode == Mode::Blend) {
            CGraphicsObject::__copy_blend(&s, &d, static_cast<uint8_t>(c.a));
        } else {
            source.withAlpha(static_cast<uint8_t>(c.a));
            s = source.canvas();
            // The opacity is not in the case table: alpha 1 goes with 200 and any other alpha with
            // 128, so a new AlphaBlend row must fit this. 255 × 128 >> 8 gives the weight 127.
            CGraphicsObject::__copy_blend(&s, &d, c.a == 1 ? 200 : 128);
        }
        // Only blue is compared, because the added 1 also lifts red and green from 0 to 1.
        EXPECT_EQ(destination.at(0, 0) & 31, c.want) << c.what;
    }
}

TEST(PixelCopyTest, GreenUsesItsSixBitsAtSixteenBitsAndIsHeldAt63) {
    CGraphicsObject keepTable(nullptr);
    Block source(1, 1, 16, rgb(16, 0, 63, 0)), destination(1, 1, 16, rgb(16, 0, 63, 0));
    source.withAlpha(128);
    _canvas s = source.canvas(), d = destination.canvas();
    CGraphicsObject::__copy_alpha(&s, &d);
    // Without the limit, green 63 + 1 = 64 would carry into red's lowest bit.
    EXPECT_EQ(destination.at(0, 0), rgb(16, 1, 63, 1));  // red and blue 0 over 0 + 1
    destination.set(0, 0, 0);
    CGraphicsObject::__copy_alpha(&s, &d);
    EXPECT_EQ(destination.at(0, 0), rgb(16, 1, 63 * 128 / 256 + 1, 1));
}

TEST(PixelCopyTest, CanvasDestinationTakesTheFirstDrawingExactlyAndBlendsTheSecond) {
    Block source(1, 1, 16, rgb(16, 31, 0, 0)), destination(1, 1, 16, 0);
    source.withAlpha(128);
    destination.withAlpha(0);
    _canvas s = source.canvas(), d = destination.canvas();
    // The destination's alpha is 0, so the colour is copied; mixing over black would leave red at
    // 16.
    EXPECT_TRUE(Routines::copyToCanvas(&s, &d));
    EXPECT_EQ(destination.at(0, 0), rgb(16, 31, 0, 0));
    EXPECT_EQ(destination.alpha[0], 128);
    EXPECT_TRUE(Routines::copyToCanvas(&s, &d));
    EXPECT_EQ(destination.at(0, 0), rgb(16, 31, 1, 1));  // red 31 over 31 + 1 held at 31; green, blue 0 + 1
    EXPECT_EQ(destination.alpha[0], 255);                 // 256 held at 255
}

// Success and drawing are separate: with a 24-bit destination __copy returns true, yet the pixels
// stay. It turns down the other pairs, while the alpha and blend routines accept those and draw
// nothing.
TEST(PixelCopyTest, DispatchByBitDepth) {
    struct Case {
        const char* what;
        int sourceBpp, destinationBpp;
        bool sourceAlpha;
        bool copy, alpha, blend;  // results of __copy, __copy_alpha, __copy_blend
        bool drawn;               // whether any routine changed the destination
    };
    const Case cases[] = {
        {"16 → 24", 16, 24, true, true, false, false, false},
        {"15 → 24", 15, 24, false, true, false, false, false},
        {"24 → 16", 24, 16, true, false, true, true, false},
        {"8 → 16", 8, 16, true, false, true, true, false},
        {"15 → 16", 15, 16, true, false, true, true, false},
        {"16 → 8", 16, 8, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        Block source(2, 2, c.sourceBpp == 24 || c.sourceBpp == 8 ? 16 : c.sourceBpp, 0x1234);
        Block destination(2, 2, c.destinationBpp == 24 || c.destinationBpp == 8 ? 16 : c.destinationBpp, 0x4321);
        if (c.sourceAlpha) source.withAlpha(255);
        _canvas s = source.canvas(), d = destination.canvas();
        // Only the canvas is relabelled; the block behind it keeps the two-byte pixels it was
        // built with for depths 8 and 24.
        s.bpp = c.sourceBpp;
        d.bpp = c.destinationBpp;
        EXPECT_EQ(CGraphicsObject::__copy(&s, &d), c.copy) << c.what;
        EXPECT_EQ(CGraphicsObject::__copy_alpha(&s, &d), c.alpha) << c.what;
        EXPECT_EQ(CGraphicsObject::__copy_blend(&s, &d, 100), c.blend) << c.what;
        for (uint16_t p : destination.pixels) EXPECT_EQ(p, 0x4321) << c.what;
    }
    Block source(2, 2, 16), destination(2, 2, 16);
    _canvas s = source.canvas(), d = destination.canvas();
    EXPECT_FALSE(CGraphicsObject::__copy(nullptr, &d));
    EXPECT_FALSE(CGraphicsObject::__copy_alpha(&s, nullptr));
    EXPECT_FALSE(CGraphicsObject::__copy_alpha(&s, &d)) << "no alpha plane to copy through";
}

TEST(PixelCopyTest, AlphaRoutinesRefuseANegativeRectangle) {
    Block source(4, 4, 16, 0x1111), destination(4, 4, 16, 0x2222);
    source.withAlpha(255);
    // The width is 1 − 3 = −2, so the rectangle counts as given but covers no area.
    _canvas s = source.canvas(0, 0, CXRect(3, 0, 1, 4)), d = destination.canvas();
    EXPECT_FALSE(CGraphicsObject::__copy_alpha(&s, &d));
    EXPECT_TRUE(CGraphicsObject::__copy(&s, &d));  // the plain copy draws nothing and succeeds
    for (uint16_t p : destination.pixels) EXPECT_EQ(p, 0x2222);
}

TEST(PixelCopyTest, MaskAndCanvasCopiesNeedTwoBytePixelsOnBothSides) {
    Block source(2, 2, 16, 0x1111), destination(2, 2, 32, 0x2222);
    source.withAlpha(255);
    destination.withAlpha(0);
    _canvas s = source.canvas(), d = destination.canvas();
    EXPECT_FALSE(Routines::__copy_alpha_as_mask(&s, &d));
    EXPECT_FALSE(Routines::copyToCanvas(&s, &d));
    for (uint32_t p : destination.wide) EXPECT_EQ(p, 0x2222u);
    s.bpp = 24;  // a source of another depth with an alpha plane: nothing drawn, success
    d.bpp = 16;
    EXPECT_TRUE(Routines::copyToCanvas(&s, &d));
    for (uint32_t p : destination.wide) EXPECT_EQ(p, 0x2222u);
}

TEST(PixelCopyTest, MultiplicationTable) {
    CGraphicsObject::__initialize_mul_array();
    const int16_t* table = CGraphicsObject::__get_mul_array();
    ASSERT_NE(table, nullptr);
    struct Entry {
        int d, a, value;
    };
    // Differences start at −256 in row 0. Large products wrap to 16 bits: −65280 is stored as 256.
    for (Entry e : {Entry{0, 0, 0}, Entry{-256, 255, static_cast<int16_t>(-65280)}, Entry{255, 255, static_cast<int16_t>(65025)},
                    Entry{-1, 1, -1}, Entry{31, 128, 3968}, Entry{-31, 128, -3968}}) {
        EXPECT_EQ(table[(e.d + 256) * 256 + e.a], e.value) << e.d << " × " << e.a;
    }
    // The routines' arithmetic gives the table's value for every channel pair and weight.
    for (unsigned s = 0; s < 64; ++s) {
        for (unsigned d = 0; d < 64; ++d) {
            for (unsigned a = 0; a < 256; ++a) ASSERT_EQ(CPixelFormat::mix(s, d, a), tableMix(s, d, a)) << s << " " << d << " " << a;
        }
    }
    // Releasing drops the table, so the pointer read above must not be used from here on. A new
    // graphics object builds it again. The last two calls take it down and build it once more,
    // which leaves a table for tests that follow.
    CGraphicsObject::ReleaseGraphics();
    EXPECT_EQ(CGraphicsObject::__get_mul_array(), nullptr);
    CGraphicsObject rebuilds(nullptr);
    EXPECT_NE(CGraphicsObject::__get_mul_array(), nullptr);
    CGraphicsObject::__done_mul_array();
    CGraphicsObject::__initialize_mul_array();
}

} // namespace
