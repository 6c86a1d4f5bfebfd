// Drawing one graphics object into another: geometry, auto-clip, conversion
// and the choice of routine.
#include "graphics/CGraphicsObject.h"
#include "graphics/CSurface.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using pixeltest::makeObject;
using pixeltest::pixelsOf;
using pixeltest::ramp;

// Pixels of the destination that differ from its fill value, as (x, y) → value.
std::vector<std::pair<CXPoint, uint16_t>> changed(CGraphicsObject& destination, uint16_t fill) {
    // Pixels are listed row by row from the top left, so front() is the top left changed pixel and
    // back() the bottom right one. A pixel drawn in the fill value itself is not reported, which
    // is why the sources here use ramps from 1 over a fill of 0.
    std::vector<std::pair<CXPoint, uint16_t>> out;
    const auto pixels = pixelsOf(destination);
    for (int y = 0; y < destination.Height(); ++y) {
        for (int x = 0; x < destination.Width(); ++x) {
            const uint16_t p = pixels[static_cast<size_t>(y * destination.Width() + x)];
            if (p != fill) out.push_back({CXPoint(x, y), p});
        }
    }
    return out;
}

// The fill is written as w * h two-byte values, so bpp must be 15 or 16. The 24- and 32-bit
// destinations further down are built and cleared by hand for that reason.
std::unique_ptr<CGraphicsObject> screen(int w, int h, int bpp = 16, uint16_t fill = 0) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), bpp);
    std::vector<uint16_t> pixels(static_cast<size_t>(w * h), fill);
    std::memcpy(object->GetDataPtr(), pixels.data(), pixels.size() * 2);
    return object;
}

TEST(RedrawTest, ClippingRectangleSelectsTheBlockDrawnAtItsPlace) {
    std::unique_ptr<CGraphicsObject> source(makeObject(10, 8, 16, ramp(80)));
    source->SetPosition(100, 50);
    // Right and bottom are exclusive: columns 2 to 5 and rows 3 to 4 give 4 × 2 = 8 pixels. The
    // clip does not move them, so the first lands at (100 + 2, 50 + 3) with value 33 and the last
    // at (105, 54) with value 46.
    source->SetClippingRect(2, 3, 6, 5);
    auto destination = screen(200, 100);
    source->redraw(destination.get());
    const auto drawn = changed(*destination, 0);
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn.front().first, CXPoint(102, 53));
    EXPECT_EQ(drawn.front().second, 1 + 3 * 10 + 2);
    EXPECT_EQ(drawn.back().first, CXPoint(105, 54));
    EXPECT_EQ(drawn.back().second, 1 + 4 * 10 + 5);
}

TEST(RedrawTest, ViewportShowsAWindowOfTheSourceAtThePosition) {
    std::unique_ptr<CGraphicsObject> source(makeObject(40, 20, 16, ramp(800)));
    // Unlike a clip, the viewport's left edge moves to the object's position, here (0, 0). In row
    // 5 the screen columns 0 to 19 show source columns 10 to 29, values 211 to 230, and column 20
    // onwards stays 0.
    source->SetViewport(10, 0, 30, 20);
    auto destination = screen(50, 30);
    source->redraw(destination.get());
    const auto pixels = pixelsOf(*destination);
    for (int x = 0; x < 25; ++x) {
        EXPECT_EQ(pixels[static_cast<size_t>(5 * 50 + x)], x < 20 ? 1 + 5 * 40 + 10 + x : 0) << x;
    }
}

TEST(RedrawTest, AutoClipKeepsTheVisiblePart) {
    std::unique_ptr<CGraphicsObject> source(makeObject(30, 4, 16, ramp(120)));
    source->SetAutoClip(true);
    source->SetPosition(-10, 0);
    auto destination = screen(100, 10);
    source->redraw(destination.get());
    // The narrowed clip is stored in the object by redraw. Columns 0 to 9 fall left of the screen,
    // so the left edge becomes 10 and screen column 0 shows source column 10.
    EXPECT_EQ(source->GetClippingRect(), CXRect(10, 0, 30, 4));
    EXPECT_EQ(pixelsOf(*destination)[0], 1 + 10);

    // A clip narrowed to nothing draws nothing (an empty clip would otherwise mean "no clip").
    std::unique_ptr<CGraphicsObject> hidden(makeObject(30, 4, 16, ramp(120)));
    hidden->SetAutoClip(true);
    hidden->SetClippingRect(0, 0, 20, 4);
    // Columns 0 to 19 land at -20 to -1, so the left edge rises to 20 and meets the right edge.
    // Taken as "no clip", columns 20 to 29 would appear at screen columns 0 to 9.
    hidden->SetPosition(-20, 0);
    auto untouched = screen(100, 10);
    hidden->redraw(untouched.get());
    EXPECT_EQ(hidden->GetClippingRect(), CXRect(20, 0, 20, 4));
    EXPECT_TRUE(changed(*untouched, 0).empty());
}

TEST(RedrawTest, ObjectsAnywhereDrawOnlyInsideTheDestination) {
    // The first three places overlap the 100 × 10 screen in part, the others lie wholly outside.
    // Near the int limits plain edge sums overflow, as INT_MAX - 3 plus the width 10 would.
    const CXPoint places[] = {{-5, -5}, {95, 5}, {5, 8}, {-1000, 3}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN},
                              {INT_MAX - 3, 0}, {0, INT_MIN + 2}};
    for (CXPoint p : places) {
        for (bool autoClip : {false, true}) {
            // The opaque alpha plane has to be clipped along with the pixels, yet leaves the drawn
            // values equal to the ramp.
            std::unique_ptr<CGraphicsObject> source(makeObject(10, 4, 16, ramp(40), std::vector<uint8_t>(40, 255)));
            source->SetAutoClip(autoClip);
            source->SetPosition(p.x, p.y);
            auto destination = screen(100, 10, 16, 0);
            source->redraw(destination.get());  // AddressSanitizer watches the buffers
            for (const auto& [at, value] : changed(*destination, 0)) {
                // The source pixel is worked back from the screen place, so a block shifted by
                // wrong clipping fails even when it stays inside. Places wholly outside should
                // give no pixels to compare.
                EXPECT_EQ(value, 1 + (at.y - p.y) * 10 + (at.x - p.x)) << p.x << "," << p.y;
            }
        }
    }
}

TEST(RedrawTest, ChoosesTheRoutine) {
    struct Case {
        const char* what;
        uint8_t opacity;
        bool sourceAlpha, asMask, destinationAlpha;
        uint16_t want;  // source 0x001F (blue 31) over 0 with alpha 100
    };
    // Worked values: alpha 100 gives blue 3100 / 256 = 12, plus 1 = 13, and the added 1 also shows
    // in red and green. Opacity 128 gives 3968 / 256 = 15. Both together give a weight of 12800 >>
    // 8 = 50 and blue 1550 / 256 = 6.
    const Case cases[] = {
        {"plain copy", 255, false, false, false, 0x001F},
        {"alpha", 255, true, false, false, static_cast<uint16_t>(1 << 11 | 1 << 5 | (31 * 100 / 256 + 1))},
        {"alpha as mask", 255, true, true, false, 0x001F},
        {"opacity", 128, false, false, false, 31 * 128 / 256},
        {"opacity with alpha", 128, true, false, false, 31 * (100 * 128 >> 8) / 256},
        {"onto a block with alpha: copied where it was transparent", 255, true, false, true, 0x001F},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGraphicsObject> source(
            makeObject(1, 1, 16, {0x001F}, c.sourceAlpha ? std::vector<uint8_t>{100} : std::vector<uint8_t>{}));
        source->SetOpacity(c.opacity);
        source->setAlphaAsMask(c.asMask);
        auto destination = screen(1, 1);
        if (c.destinationAlpha) {
            // The trailing () zeroes the plane, which makes the destination transparent as the
            // last case needs.
            destination->AlphaChannel(new char[1]());
            destination->GetChannelSize(3) = 1;
        }
        source->redraw(destination.get());
        EXPECT_EQ(pixelsOf(*destination)[0], c.want) << c.what;
    }
}

TEST(RedrawTest, ConvertsToTheDestinationsDepth) {
    // 15 bits on a 32-bit destination: converted to 16 first, then through the table.
    std::unique_ptr<CGraphicsObject> source(makeObject(1, 1, 15, {0x7FFF}));
    CGraphicsObject wide(nullptr, CXSize(2, 1), 32);
    std::memset(wide.GetDataPtr(), 0, 8);
    source->redraw(&wide);
    // The source itself is changed by the drawing: it stays at 16 bits afterwards.
    EXPECT_EQ(source->GetBpp(), 16);
    uint32_t drawn;
    std::memcpy(&drawn, wide.GetDataPtr(), 4);
    // White at 15 bits has green 31, which becomes 62 of 63 at 16 bits, hence 0xFFDF and not
    // 0xFFFF.
    EXPECT_EQ(drawn, CSurface::convert565(0xFFDF));

    // 16 bits on a 24-bit destination draw nothing.
    std::unique_ptr<CGraphicsObject> sixteen(makeObject(1, 1, 16, {0xFFFF}));
    CGraphicsObject deep(nullptr, CXSize(1, 1), 24);
    std::memset(deep.GetDataPtr(), 0, 3);
    sixteen->redraw(&deep);
    EXPECT_EQ(deep.GetDataPtr()[0] | deep.GetDataPtr()[1] | deep.GetDataPtr()[2], 0);

    // 16 bits on a 15-bit destination are converted (four pixels or more).
    std::unique_ptr<CGraphicsObject> toFifteen(makeObject(2, 2, 16, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    auto fifteen = screen(2, 2);
    // Both depths use two bytes a pixel, so the buffer made for 16 bits fits, and its zero pixels
    // mean black in either.
    fifteen->SetBpp(15);
    toFifteen->redraw(fifteen.get());
    EXPECT_EQ(pixelsOf(*fifteen)[3], 0x7FFF);
}

TEST(RedrawTest, NothingIsDrawnFromOrIntoCompressedOrMissingPixels) {
    // Bytes held in a packed form that is not expanded for drawing are no pixels.
    std::unique_ptr<CGraphicsObject> packed(makeObject(8, 8, 16, std::vector<uint16_t>(64, 7)));
    packed->SetCompression(COMPRESSION_LZO);
    // Any 7 drawn from the packed block would stand out against the 0 fill.
    auto destination = screen(8, 8);
    packed->redraw(destination.get());
    EXPECT_TRUE(changed(*destination, 0).empty());
    // A run-length picture draws its pixels and stays packed.
    std::unique_ptr<CGraphicsObject> runs(makeObject(8, 8, 16, std::vector<uint16_t>(64, 7)));
    runs->Compress(COMPRESSION_RLE);
    auto drawn = screen(8, 8);
    runs->redraw(drawn.get());
    EXPECT_EQ(pixelsOf(*drawn), std::vector<uint16_t>(64, 7));
    EXPECT_EQ(runs->GetCompression(), COMPRESSION_RLE);

    std::unique_ptr<CGraphicsObject> plain(makeObject(8, 8, 16, std::vector<uint16_t>(64, 7)));
    CGraphicsObject empty(nullptr);
    // These two calls have no pixels to compare; they pass by returning without a crash.
    plain->redraw(&empty);
    plain->redraw(nullptr);
    CGraphicsObject none(nullptr);
    none.redraw(destination.get());
    // This destination has been left at 0 since the packed block, so the check covers the source
    // without pixels.
    EXPECT_TRUE(changed(*destination, 0).empty());
}

} // namespace
