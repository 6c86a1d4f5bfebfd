// The masked graphics object on small buffers of its own: pixels copied,
// blended or skipped by the mask's alpha, the mask panning over the source,
// the size rule, the hit test, packed and shrunken sources and masks, and an
// animation mask that keeps its frame while the animation changes.
#include "graphics/CGraphicsObject.h"
#include "tests/graphics/PixelTestSupport.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"
#include "objects/graphic/CVirtualGraphicsObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace tandrel::test {
namespace {

// A 16-bit picture of width × height whose pixel i (row by row) is base + i, with an alpha plane of the given
// bytes (row by row; none when empty).
std::unique_ptr<CGraphicsObject> picture(int width, int height, uint16_t base, const std::vector<uint8_t>& alpha = {}) {
    return std::unique_ptr<CGraphicsObject>(pixeltest::makeObject(
        width, height, 16, pixeltest::ramp(static_cast<size_t>(width) * static_cast<size_t>(height), base), alpha));
}

// A mask of width × height, every alpha byte the value.
std::unique_ptr<CGraphicsObject> solidMask(int width, int height, uint8_t value) {
    return picture(width, height, 0, std::vector<uint8_t>(static_cast<size_t>(width * height), value));
}

// A destination of width × height whose every pixel is the value.
std::unique_ptr<CGraphicsObject> screen(int width, int height, uint16_t value) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(width, height), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(object->GetDataPtr());
    for (int i = 0; i < width * height; ++i) pixels[i] = value;
    return object;
}

std::vector<uint16_t> pixelsOf(CGraphicsObject* object) {
    const auto* data = reinterpret_cast<const uint16_t*>(object->GetDataPtr());
    return std::vector<uint16_t>(data, data + object->Width() * object->Height());
}

TEST(VirtualGraphicsObjectTest, OpaqueMaskBytesCopyHalfBlendAndClearSkip) {
    // Source pixels red, destination blue; mask bytes 255, 128, 0, 1, 254.
    auto source = picture(5, 1, 0);
    auto* s = reinterpret_cast<uint16_t*>(source->GetDataPtr());
    for (int i = 0; i < 5; ++i) s[i] = 0xF800;
    auto mask = picture(5, 1, 0, {255, 128, 0, 1, 254});
    auto destination = screen(5, 1, 0x001F);
    CVirtualGraphicsObject masked(nullptr);
    masked.setSource(source.get());
    masked.setMask(mask.get());
    masked.redraw(destination.get());
    // 128: red (31 × 128) >> 8 = 15, blue (31 × 127) >> 8 = 15.
    const std::vector<uint16_t> expected = {0xF800, 0x780F, 0x001F, 0x001E, 0xF000};
    EXPECT_EQ(pixelsOf(destination.get()), expected);
    // The blends are the destination's own weighted blend of the two pixels.
    auto reference = screen(5, 1, 0x001F);
    for (int x : {1, 3, 4}) {
        const uint8_t weights[] = {255, 128, 0, 1, 254};
        reference->putPixel(x, 0, static_cast<short>(0xF800), weights[x], false);
    }
    const std::vector<uint16_t> blended = pixelsOf(reference.get());
    for (int x : {1, 3, 4}) EXPECT_EQ(blended[x], expected[x]) << x;
}

TEST(VirtualGraphicsObjectTest, TheMaskPansOverTheSourceAndTheObjectPlacesIt) {
    auto source = picture(8, 8, 0x100);
    auto mask = solidMask(3, 2, 255);
    CVirtualGraphicsObject masked(nullptr);
    masked.setSource(source.get());
    masked.setMask(mask.get());
    struct Case {
        CXPoint maskAt;
        CXPoint objectAt;
    };
    const Case cases[] = {{{2, 1}, {0, 0}}, {{3, 1}, {0, 0}}, {{2, 1}, {4, 5}}, {{5, 6}, {1, 1}}};
    for (const Case& c : cases) {
        mask->SetPosition(c.maskAt.x, c.maskAt.y);
        masked.SetPosition(c.objectAt.x, c.objectAt.y);
        auto destination = screen(8, 8, 0);
        masked.redraw(destination.get());
        std::vector<uint16_t> expected(64, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                expected[(c.objectAt.y + y) * 8 + c.objectAt.x + x] =
                    static_cast<uint16_t>(0x100 + (c.maskAt.y + y) * 8 + c.maskAt.x + x);
        EXPECT_EQ(pixelsOf(destination.get()), expected) << c.maskAt.x << "," << c.objectAt.x;
    }
}

TEST(VirtualGraphicsObjectTest, PixelsOffTheSourceTheDestinationOrTheClippingAreSkipped) {
    auto source = picture(4, 4, 0x100);
    auto mask = solidMask(4, 4, 255);
    CVirtualGraphicsObject masked(nullptr);
    masked.setSource(source.get());
    masked.setMask(mask.get());
    struct Case {
        CXPoint maskAt, objectAt;
        CXRect clip;
        int drawn;  // pixels of the 4 × 4 destination that changed
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, CXRect(), 16},
        {{2, 0}, {0, 0}, CXRect(), 8},           // half the mask lies beyond the source
        {{-1, -1}, {0, 0}, CXRect(), 9},         // and before it
        {{0, 0}, {3, 3}, CXRect(), 1},           // beyond the destination
        {{0, 0}, {-2, 0}, CXRect(), 8},          // before it
        {{0, 0}, {0, 0}, CXRect(1, 1, 3, 2), 2}, // the clipping rectangle
    };
    for (const Case& c : cases) {
        mask->SetPosition(c.maskAt.x, c.maskAt.y);
        masked.SetPosition(c.objectAt.x, c.objectAt.y);
        masked.SetClippingRect(c.clip);
        auto destination = screen(4, 4, 0);
        masked.redraw(destination.get());
        int drawn = 0;
        for (uint16_t p : pixelsOf(destination.get())) drawn += p != 0;
        EXPECT_EQ(drawn, c.drawn) << c.maskAt.x << "," << c.objectAt.x;
    }
}

TEST(VirtualGraphicsObjectTest, TheSizeRule) {
    auto source = picture(50, 20, 0);
    auto mask = solidMask(100, 10, 255);
    CVirtualGraphicsObject masked(nullptr);
    struct Step {
        CGraphicsObject* source;
        CGraphicsObject* mask;
        int width, height;  // the size rule
        int maskWidth;      // Width(): the mask's
    };
    const Step steps[] = {
        {nullptr, nullptr, 0, 0, 0},
        {source.get(), nullptr, 50, 20, 0},
        {source.get(), mask.get(), 50, 10, 100},
        {nullptr, mask.get(), 100, 10, 100},
    };
    for (const Step& step : steps) {
        masked.setSource(step.source);
        masked.setMask(step.mask);
        EXPECT_EQ(masked.getWidth(), step.width);
        EXPECT_EQ(masked.getHeight(), step.height);
        EXPECT_EQ(masked.Width(), step.maskWidth);
    }
}

TEST(VirtualGraphicsObjectTest, TheHitTest) {
    auto source = picture(50, 20, 0, std::vector<uint8_t>(1000, 0));
    auto* sourceAlpha = reinterpret_cast<uint8_t*>(source->GetChannelAlpha());
    sourceAlpha[0] = 9;
    std::vector<uint8_t> bytes(100 * 8, 0);
    bytes[3 * 100 + 10] = 200;
    auto mask = picture(100, 8, 0, bytes);
    CVirtualGraphicsObject masked(nullptr);
    // Neither: every point.
    EXPECT_TRUE(masked.testHit(CXPoint(-500, 9000), false));
    // No mask: the source's own test.
    masked.setSource(source.get());
    EXPECT_TRUE(masked.testHit(CXPoint(0, 0), false));
    EXPECT_FALSE(masked.testHit(CXPoint(1, 0), false));
    EXPECT_TRUE(masked.testHit(CXPoint(1, 0), true));
    // A mask: the box, then its alpha under the point (rows as long as the mask is wide).
    masked.setMask(mask.get());
    masked.SetPosition(200, 100);
    EXPECT_EQ(masked.getWidth(), 50);
    EXPECT_TRUE(masked.testHit(CXPoint(210, 103), false));
    EXPECT_FALSE(masked.testHit(CXPoint(211, 103), false));
    EXPECT_TRUE(masked.testHit(CXPoint(211, 103), true));
    EXPECT_FALSE(masked.testHit(CXPoint(260, 103), true));
    // A mask without an alpha plane hits nothing, and draws nothing.
    auto plain = picture(100, 8, 0);
    masked.setMask(plain.get());
    EXPECT_FALSE(masked.testHit(CXPoint(210, 103), false));
    masked.SetPosition(0, 0);
    auto destination = screen(4, 4, 0);
    masked.redraw(destination.get());
    EXPECT_EQ(pixelsOf(destination.get()), std::vector<uint16_t>(16, 0));
}

// A rectangle reported dirty marks the whole object when it meets the mask's box, or when there is no mask.
TEST(VirtualGraphicsObjectTest, ARectangleInvalidatesTheWholeObjectWhenItMeetsTheMask) {
    auto mask = solidMask(4, 4, 255);
    mask->SetPosition(10, 10);
    CVirtualGraphicsObject masked(nullptr);
    masked.isInvalidated();
    struct Case {
        bool withMask;
        CXRect dirty;
        bool invalidated;
    };
    const Case cases[] = {
        {false, CXRect(500, 500, 501, 501), true},
        {true, CXRect(500, 500, 501, 501), false},
        {true, CXRect(0, 0, 10, 10), false},
        {true, CXRect(0, 0, 11, 11), true},
        {true, CXRect(13, 13, 20, 20), true},
        {true, CXRect(14, 10, 20, 20), false},
    };
    for (const Case& c : cases) {
        masked.setMask(c.withMask ? mask.get() : nullptr);
        masked.isInvalidated();
        CXRect dirty = c.dirty;
        masked.Invalidate(&dirty);
        EXPECT_EQ(masked.isInvalidated(), c.invalidated) << c.dirty.left << "," << c.dirty.right;
    }
}

TEST(VirtualGraphicsObjectTest, WithoutAMaskTheSourceDrawsItselfAndWithoutASourceNothingIsDrawn) {
    auto source = picture(2, 2, 0x300);
    source->SetPosition(1, 1);
    CVirtualGraphicsObject masked(nullptr);
    auto destination = screen(4, 4, 0);
    masked.redraw(destination.get());
    EXPECT_EQ(pixelsOf(destination.get()), std::vector<uint16_t>(16, 0));
    masked.setSource(source.get());
    masked.redraw(destination.get());
    auto alone = screen(4, 4, 0);
    source->redraw(alone.get());
    EXPECT_EQ(pixelsOf(destination.get()), pixelsOf(alone.get()));
}

TEST(VirtualGraphicsObjectTest, PackedSourcesAndMasksDrawAsExpandedOnes) {
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 3 == 0 ? 255 : i % 3 == 1 ? 128 : 0;
    auto expanded = [&] {
        auto source = picture(8, 8, 0x1234);
        auto mask = picture(8, 8, 0, bytes);
        auto destination = screen(8, 8, 0x0841);
        CVirtualGraphicsObject masked(nullptr);
        masked.setSource(source.get());
        masked.setMask(mask.get());
        masked.redraw(destination.get());
        return pixelsOf(destination.get());
    }();
    auto source = picture(8, 8, 0x1234);
    auto mask = picture(8, 8, 0, bytes);
    source->Compress(COMPRESSION_RLE);
    mask->Compress(COMPRESSION_RLE);
    ASSERT_EQ(source->GetCompression(), COMPRESSION_RLE);
    ASSERT_EQ(mask->GetCompression(), COMPRESSION_RLE);
    auto destination = screen(8, 8, 0x0841);
    CVirtualGraphicsObject masked(nullptr);
    masked.setSource(source.get());
    masked.setMask(mask.get());
    masked.redraw(destination.get());
    EXPECT_EQ(pixelsOf(destination.get()), expanded);
    EXPECT_TRUE(masked.testHit(CXPoint(3, 0), false));
    EXPECT_FALSE(masked.testHit(CXPoint(2, 0), false));
    // Both stay packed.
    EXPECT_EQ(source->GetCompression(), COMPRESSION_RLE);
    EXPECT_EQ(mask->GetCompression(), COMPRESSION_RLE);
}

// Fault of old: the pass read the mask over the area the size rule gave when the mask was set; a mask (or
// source) reloaded smaller since was read past its end.
TEST(VirtualGraphicsObjectTest, ASourceOrMaskReloadedSmallerIsReadOnlyWithinWhatItHolds) {
    for (bool shrinkMask : {true, false}) {
        SCOPED_TRACE(shrinkMask ? "mask" : "source");
        auto source = picture(16, 16, 0x100);
        auto mask = solidMask(16, 16, 255);
        CVirtualGraphicsObject masked(nullptr);
        masked.setSource(source.get());
        masked.setMask(mask.get());
        ASSERT_EQ(masked.getWidth(), 16);
        CGraphicsObject* shrunk = shrinkMask ? mask.get() : source.get();
        shrunk->alloc(CXSize(3, 2), 16, false);
        std::memset(shrunk->GetChannelAlpha(), 255, 6);
        std::memset(shrunk->GetDataPtr(), 0x11, 12);
        auto destination = screen(16, 16, 0);
        masked.redraw(destination.get());
        int drawn = 0;
        for (uint16_t p : pixelsOf(destination.get())) drawn += p != 0;
        EXPECT_EQ(drawn, 6);
        EXPECT_EQ(masked.testHit(CXPoint(5, 5), false), !shrinkMask);
        EXPECT_TRUE(masked.testHit(CXPoint(1, 1), false));
    }
}

// An animation with two 4 × 2 frames: frame 0 opaque on its left half, frame 1 on its right half.
std::unique_ptr<CAnimo> twoFrameAnimation() {
    auto animation = std::make_unique<CAnimo>(nullptr);
    auto left = picture(4, 2, 0, {255, 255, 0, 0, 255, 255, 0, 0});
    auto right = picture(4, 2, 0, {0, 0, 255, 255, 0, 0, 255, 255});
    animation->AddFrame(left.get());
    animation->AddFrame(right.get());
    animation->SetFrame(0);
    return animation;
}

// Fault of old: an animation mask pointed at the frame the animation held; reloading or flushing the
// animation freed it under the mask.
TEST(VirtualGraphicsObjectTest, AnAnimationMaskKeepsItsFrameWhileTheAnimationChanges) {
    auto source = picture(4, 2, 0x500);
    auto animation = twoFrameAnimation();
    CVirtualGraphicsObject masked(nullptr);
    masked.setSource(source.get());
    masked.setAnimoMask(animation.get());
    const std::vector<uint16_t> leftHalf = {0x500, 0x501, 0, 0, 0x504, 0x505, 0, 0};
    auto draw = [&] {
        auto destination = screen(4, 2, 0);
        masked.redraw(destination.get());
        return pixelsOf(destination.get());
    };
    EXPECT_EQ(draw(), leftHalf);
    // It plays on: the mask stays the frame current when it was set.
    animation->SetFrame(1);
    EXPECT_EQ(draw(), leftHalf);
    EXPECT_EQ(masked.Width(), 4);
    // Flushed: its frames are gone from the animation, the mask's stays.
    animation->Flush();
    EXPECT_EQ(animation->GetNOF(), 0);
    EXPECT_EQ(draw(), leftHalf);
    EXPECT_TRUE(masked.testHit(CXPoint(0, 0), false));
    EXPECT_FALSE(masked.testHit(CXPoint(3, 0), false));
    // Destroyed: the mask goes with it, the source draws unmasked.
    animation.reset();
    EXPECT_EQ(masked.getMaskBitmap(), nullptr);
    EXPECT_EQ(draw(), std::vector<uint16_t>({0x500, 0x501, 0x502, 0x503, 0x504, 0x505, 0x506, 0x507}));
}

TEST(VirtualGraphicsObjectTest, DestroyedSourcesAndMasksAreLetGo) {
    auto source = picture(8, 8, 0x100);
    auto mask = solidMask(4, 4, 255);
    CVirtualGraphicsObject masked(nullptr);
    masked.setSource(source.get());
    masked.setMask(mask.get());
    source.reset();
    EXPECT_EQ(masked.getSource(), nullptr);
    EXPECT_EQ(masked.getWidth(), 4);  // the mask's size
    auto destination = screen(8, 8, 0);
    masked.redraw(destination.get());
    EXPECT_EQ(pixelsOf(destination.get()), std::vector<uint16_t>(64, 0));
    mask.reset();
    EXPECT_EQ(masked.getMaskBitmap(), nullptr);
    EXPECT_EQ(masked.getWidth(), 0);
    // One object as source and mask at once is dropped from both.
    auto both = picture(2, 2, 0x200, {255, 255, 255, 255});
    masked.setSource(both.get());
    masked.setMask(both.get());
    both.reset();
    EXPECT_EQ(masked.getSource(), nullptr);
    EXPECT_EQ(masked.getMaskObject(), nullptr);
}

} // namespace
} // namespace tandrel::test
