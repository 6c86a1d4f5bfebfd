// A graphics object that shows another one's pixels: drawing, hit tests and
// pixel reads go to the other object's current pixels, cut to the part both
// sizes cover; the other's destruction, flush, new buffers and run-length
// packing are seen safely; links between linked objects.
#include "graphics/CGraphicsObject.h"

#include "tests/graphics/PixelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using pixeltest::makeObject;
using pixeltest::pixelsOf;
using pixeltest::ramp;

constexpr uint16_t kFill = 0x0BAD;

std::unique_ptr<CGraphicsObject> screen(int w, int h) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), 16);
    std::vector<uint16_t> pixels(static_cast<size_t>(w * h), kFill);
    std::memcpy(object->GetDataPtr(), pixels.data(), pixels.size() * 2);
    return object;
}

// Draws the object at (x, y) into a fresh 12 × 10 screen and returns its pixels.
std::vector<uint16_t> drawn(CGraphicsObject& object, int x, int y) {
    auto destination = screen(12, 10);
    object.SetPosition(x, y);
    object.redraw(destination.get());
    return pixelsOf(*destination);
}

// The 12 × 10 screen with a width × height block of stride `stride` starting at `first` drawn at (x, y).
std::vector<uint16_t> expectedScreen(int x, int y, int width, int height, int stride, uint16_t first) {
    std::vector<uint16_t> out(12 * 10, kFill);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) out[static_cast<size_t>((y + r) * 12 + x + c)] = static_cast<uint16_t>(first + r * stride + c);
    return out;
}

TEST(PixelLinkTest, DrawsTheOtherObjectsPixelsAndItsLaterChanges) {
    std::unique_ptr<CGraphicsObject> other(makeObject(4, 3, 16, ramp(12, 100)));
    std::unique_ptr<CGraphicsObject> linked(makeObject(4, 3, 16, ramp(12, 500)));
    linked->linkPixels(other.get());
    EXPECT_EQ(linked->pixelSource(), other.get());
    EXPECT_EQ(drawn(*linked, 2, 1), expectedScreen(2, 1, 4, 3, 4, 100));
    // A change of the other's pixels shows at the next drawing; the linked object's own pixels stay.
    other->replace_color(105, 7);
    std::vector<uint16_t> expected = expectedScreen(2, 1, 4, 3, 4, 100);
    expected[2 * 12 + 3] = 7;
    EXPECT_EQ(drawn(*linked, 2, 1), expected);
    EXPECT_EQ(linked->GetPixel(1, 1).GetInBPP(16), 7);
    EXPECT_EQ(pixelsOf(*linked), ramp(12, 500));
}

TEST(PixelLinkTest, OnlyThePartBothSizesCoverIsDrawnAndHit) {
    struct Case {
        int width, height;            // the linked object
        int otherWidth, otherHeight;  // the object it shows
    };
    const Case cases[] = {{6, 5, 3, 2}, {2, 2, 5, 4}, {5, 2, 3, 4}, {3, 4, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " over " << c.otherWidth << "x" << c.otherHeight);
        const size_t otherPixels = static_cast<size_t>(c.otherWidth * c.otherHeight);
        std::unique_ptr<CGraphicsObject> other(
            makeObject(c.otherWidth, c.otherHeight, 16, ramp(otherPixels, 1), std::vector<uint8_t>(otherPixels, 255)));
        // The linked object's own alpha plane is opaque everywhere: it must not be what is tested.
        const size_t ownPixels = static_cast<size_t>(c.width * c.height);
        std::unique_ptr<CGraphicsObject> linked(
            makeObject(c.width, c.height, 16, ramp(ownPixels, 900), std::vector<uint8_t>(ownPixels, 255)));
        linked->linkPixels(other.get());
        const int w = std::min(c.width, c.otherWidth), h = std::min(c.height, c.otherHeight);
        EXPECT_EQ(drawn(*linked, 1, 2), expectedScreen(1, 2, w, h, c.otherWidth, 1));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool inside = x < w && y < h;
                EXPECT_EQ(linked->isAt(CXPoint(1 + x, 2 + y), true), inside) << x << "," << y;
                EXPECT_EQ(linked->GetPixel(CHANNEL_ALPHA, CXPoint(x, y)), inside ? 255 : 0) << x << "," << y;
                EXPECT_EQ(linked->GetPixel(x, y).GetInBPP(16), inside ? 1 + y * c.otherWidth + x : 0) << x << "," << y;
            }
        }
        // A clip that reaches past the shared part is cut to it.
        linked->SetClippingRect(0, 1, c.width, c.height);
        std::vector<uint16_t> clipped = expectedScreen(1, 2, w, h, c.otherWidth, 1);
        for (int x = 0; x < w; ++x) clipped[static_cast<size_t>(2 * 12 + 1 + x)] = kFill;
        EXPECT_EQ(drawn(*linked, 1, 2), clipped);
    }
}

TEST(PixelLinkTest, TheOtherObjectsEndBringsBackTheOwnPixels) {
    auto other = std::unique_ptr<CGraphicsObject>(makeObject(3, 3, 16, ramp(9, 100)));
    std::unique_ptr<CGraphicsObject> linked(makeObject(3, 3, 16, ramp(9, 500)));
    linked->linkPixels(other.get());
    other.reset();
    EXPECT_EQ(linked->pixelSource(), linked.get());
    EXPECT_EQ(drawn(*linked, 0, 0), expectedScreen(0, 0, 3, 3, 3, 500));
    EXPECT_EQ(linked->GetPixel(2, 2).GetInBPP(16), 508);
}

TEST(PixelLinkTest, TheLinkedObjectsEndLeavesTheOtherWatchedByNothing) {
    std::unique_ptr<CGraphicsObject> other(makeObject(3, 3, 16, ramp(9, 100)));
    auto linked = std::unique_ptr<CGraphicsObject>(makeObject(3, 3, 16, ramp(9, 500)));
    linked->linkPixels(other.get());
    linked.reset();
    // Under AddressSanitizer: the other's end tells no watcher that is gone.
    other.reset();
    SUCCEED();
}

TEST(PixelLinkTest, FlushedAndReplacedPixelsAreLookedUpAtEachDrawing) {
    std::unique_ptr<CGraphicsObject> other(makeObject(4, 4, 16, ramp(16, 100)));
    std::unique_ptr<CGraphicsObject> linked(makeObject(3, 3, 16, ramp(9, 500)));
    linked->linkPixels(other.get());
    other->Flush();
    EXPECT_EQ(drawn(*linked, 0, 0), std::vector<uint16_t>(12 * 10, kFill));
    EXPECT_FALSE(linked->isAt(CXPoint(1, 1), true));
    // New, smaller buffers (as a reload gives): the linked object shows them within both sizes.
    std::unique_ptr<CGraphicsObject> smaller(makeObject(2, 1, 16, ramp(2, 40)));
    other->Copy(smaller.get());
    EXPECT_EQ(drawn(*linked, 0, 0), expectedScreen(0, 0, 2, 1, 2, 40));
    EXPECT_EQ(linked->Width(), 3);
    EXPECT_EQ(linked->Height(), 3);
}

TEST(PixelLinkTest, ARunLengthPictureIsExpandedForTheDrawingOnly) {
    std::unique_ptr<CGraphicsObject> other(makeObject(5, 2, 16, std::vector<uint16_t>{7, 7, 7, 7, 9, 1, 2, 3, 3, 3},
                                                      std::vector<uint8_t>(10, 255)));
    other->Compress(COMPRESSION_RLE);
    ASSERT_EQ(other->GetCompression(), COMPRESSION_RLE);
    std::unique_ptr<CGraphicsObject> linked(makeObject(5, 2, 16, ramp(10, 500)));
    linked->linkPixels(other.get());
    std::vector<uint16_t> expected(12 * 10, kFill);
    const uint16_t row0[] = {7, 7, 7, 7, 9}, row1[] = {1, 2, 3, 3, 3};
    for (int x = 0; x < 5; ++x) expected[static_cast<size_t>(x)] = row0[x], expected[static_cast<size_t>(12 + x)] = row1[x];
    EXPECT_EQ(drawn(*linked, 0, 0), expected);
    EXPECT_EQ(other->GetCompression(), COMPRESSION_RLE);
    EXPECT_TRUE(linked->isAt(CXPoint(4, 1), true));
}

TEST(PixelLinkTest, LinksGoToWhatTheOtherShowsAndNeverLoop) {
    std::unique_ptr<CGraphicsObject> a(makeObject(2, 2, 16, ramp(4, 10)));
    std::unique_ptr<CGraphicsObject> b(makeObject(2, 2, 16, ramp(4, 20)));
    std::unique_ptr<CGraphicsObject> c(makeObject(2, 2, 16, ramp(4, 30)));
    a->linkPixels(b.get());
    c->linkPixels(a.get());
    EXPECT_EQ(c->pixelSource(), b.get());
    // b asked to show a, which shows b: b shows its own pixels.
    b->linkPixels(a.get());
    EXPECT_EQ(b->pixelSource(), b.get());
    // Linking to itself keeps what it shows.
    a->linkPixels(a.get());
    EXPECT_EQ(a->pixelSource(), b.get());
    // A view on a linked object shows the same pixels.
    std::unique_ptr<CXObject> view(a->clone());
    EXPECT_EQ(static_cast<CGraphicsObject*>(view.get())->pixelSource(), b.get());
    a->linkPixels(nullptr);
    EXPECT_EQ(a->pixelSource(), a.get());
    {
        // Two objects that show each other (a link made before the other linked on): each shows the other's own
        // pixels; reads and drawings follow one step, never around the ring.
        std::unique_ptr<CGraphicsObject> d(makeObject(2, 2, 16, ramp(4, 40)));
        a->linkPixels(b.get());
        b->linkPixels(d.get());
        d->linkPixels(a.get());
        ASSERT_EQ(b->pixelSource(), d.get());
        ASSERT_EQ(d->pixelSource(), b.get());
        EXPECT_EQ(b->GetPixel(1, 1).GetInBPP(16), 43);
        EXPECT_EQ(d->GetPixel(1, 1).GetInBPP(16), 23);
        EXPECT_EQ(b->GetPixel(CHANNEL_ALPHA, CXPoint(1, 1)), 0);
        EXPECT_EQ(drawn(*b, 0, 0), expectedScreen(0, 0, 2, 2, 2, 40));
        b->linkPixels(nullptr);
        d->linkPixels(nullptr);
        a->linkPixels(nullptr);
    }
    b.reset();
    EXPECT_EQ(c->pixelSource(), c.get());
    EXPECT_EQ(static_cast<CGraphicsObject*>(view.get())->pixelSource(), view.get());
}

} // namespace
