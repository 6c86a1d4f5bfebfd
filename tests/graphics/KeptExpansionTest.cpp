// Run-length packed pictures drawn from an expanded copy kept within the
// window's expansion budget, and read a pixel at a time without expanding.
#include "graphics/CGraphicsObject.h"
#include "graphics/CImage.h"
#include "shell/CExpansionBudget.h"
#include "shell/CWindow.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using pixeltest::pixelsOf;
using pixeltest::ramp;

// A run-length packed picture of the window whose pixel i is start + i (alpha i % 256 when asked).
std::unique_ptr<CGraphicsObject> packed(CWindow* window, int w, int h, uint16_t start = 1, bool alpha = false) {
    auto object = std::make_unique<CGraphicsObject>(window, CXSize(w, h), 16);
    const std::vector<uint16_t> pixels = ramp(static_cast<size_t>(w * h), start);
    std::memcpy(object->GetDataPtr(), pixels.data(), pixels.size() * 2);
    if (alpha) {
        char* plane = new char[static_cast<size_t>(w * h)];
        for (int i = 0; i < w * h; ++i) plane[i] = static_cast<char>(i % 256);
        object->AlphaChannel(plane);
        object->GetChannelSize(3) = w * h;
    }
    object->Compress(COMPRESSION_RLE);
    return object;
}

// What the object draws into a w × h block of zeros.
std::vector<uint16_t> drawn(CGraphicsObject& object, int w, int h) {
    CGraphicsObject destination(nullptr, CXSize(w, h), 16);
    std::memset(destination.GetDataPtr(), 0, static_cast<size_t>(w * h * 2));
    object.redraw(&destination);
    return pixelsOf(destination);
}

class KeptExpansionTest : public ::testing::Test {
protected:
    CWindow window{nullptr, CXString()};
    CExpansionBudget& budget() { return *window.getExpansionBudget(); }
};

TEST_F(KeptExpansionTest, APictureDrawnAgainIsExpandedOnce) {
    std::unique_ptr<CGraphicsObject> picture = packed(&window, 40, 30, 1, true);
    for (int i = 0; i < 3; ++i) {
        picture->setAlphaAsMask(false);
        std::vector<uint16_t> expected = ramp(1200, 1);
        // Alpha 0 leaves the destination's zero; 255 copies; between them the pixel blends.
        const std::vector<uint16_t> pixels = drawn(*picture, 40, 30);
        EXPECT_EQ(pixels[0], 0);
        EXPECT_EQ(pixels[255], expected[255]);
        EXPECT_EQ(picture->GetCompression(), COMPRESSION_RLE) << "drawing " << i + 1;
    }
    EXPECT_EQ(budget().copiesMade(), 1);
    EXPECT_EQ(budget().keptBytes(), 1200 * 2 + 1200);
    // Its end gives the room back.
    picture.reset();
    EXPECT_EQ(budget().keptBytes(), 0);
}

TEST_F(KeptExpansionTest, PixelReadsDoNotExpandThePicture) {
    std::unique_ptr<CGraphicsObject> picture = packed(&window, 300, 200, 7, true);
    struct Case {
        int x, y;
        bool readable;
    };
    const Case cases[] = {{0, 0, true}, {299, 199, true}, {150, 77, true}, {300, 0, false}, {0, 200, false},
                          {-1, 5, false}};
    for (const Case& c : cases) {
        char bytes[2] = {0, 0};
        uint8_t alpha = 0;
        ASSERT_EQ(picture->readPixel(c.x, c.y, bytes), c.readable) << c.x << "," << c.y;
        ASSERT_EQ(picture->readAlpha(c.x, c.y, alpha), c.readable) << c.x << "," << c.y;
        if (!c.readable) continue;
        const int i = c.y * 300 + c.x;
        uint16_t pixel = 0;
        std::memcpy(&pixel, bytes, 2);
        EXPECT_EQ(pixel, static_cast<uint16_t>(7 + i));
        EXPECT_EQ(alpha, i % 256);
        EXPECT_EQ(picture->GetPixel(CHANNEL_ALPHA, CXPoint(c.x, c.y)), i % 256);
    }
    EXPECT_EQ(budget().copiesMade(), 0);
    EXPECT_EQ(budget().keptBytes(), 0);
    EXPECT_EQ(picture->GetCompression(), COMPRESSION_RLE);
    // Once drawn, the reads come from the kept copy and say the same.
    drawn(*picture, 10, 10);
    uint8_t alpha = 0;
    ASSERT_TRUE(picture->readAlpha(150, 77, alpha));
    EXPECT_EQ(alpha, (77 * 300 + 150) % 256);
}

TEST_F(KeptExpansionTest, TheLeastRecentlyDrawnPictureIsDroppedFirst) {
    std::unique_ptr<CGraphicsObject> a = packed(&window, 100, 100, 1);
    std::unique_ptr<CGraphicsObject> b = packed(&window, 100, 100, 2);
    std::unique_ptr<CGraphicsObject> c = packed(&window, 100, 100, 3);
    budget().setLimit(2 * 100 * 100 * 2);
    drawn(*a, 4, 4);
    drawn(*b, 4, 4);
    drawn(*a, 4, 4);
    EXPECT_EQ(budget().copiesMade(), 2);
    drawn(*c, 4, 4);  // b is the least recently drawn
    EXPECT_EQ(budget().keptCount(), 2);
    EXPECT_EQ(budget().copiesMade(), 3);
    drawn(*a, 4, 4);
    EXPECT_EQ(budget().copiesMade(), 3);
    EXPECT_EQ(drawn(*b, 2, 1), (std::vector<uint16_t>{2, 3}));
    EXPECT_EQ(budget().copiesMade(), 4);
    EXPECT_EQ(budget().keptBytes(), 2 * 100 * 100 * 2);
}

// What changes the packed bytes, the size or the depth is seen at the next drawing and read.
TEST_F(KeptExpansionTest, ChangesOfThePackedPictureAreSeen) {
    std::unique_ptr<CGraphicsObject> picture = packed(&window, 4, 2, 10);
    EXPECT_EQ(drawn(*picture, 4, 2), ramp(8, 10));
    picture->FlipV();
    EXPECT_EQ(drawn(*picture, 4, 2), (std::vector<uint16_t>{13, 12, 11, 10, 17, 16, 15, 14}));
    char bytes[2] = {0, 0};
    ASSERT_TRUE(picture->readPixel(0, 0, bytes));
    EXPECT_EQ(bytes[0], 13);
    // Another picture copied in and packed.
    std::unique_ptr<CGraphicsObject> other(pixeltest::makeObject(4, 2, 16, ramp(8, 50)));
    picture->Copy(other.get());
    picture->Compress(COMPRESSION_RLE);
    EXPECT_EQ(drawn(*picture, 4, 2), ramp(8, 50));
    // Flushed: nothing to draw or read.
    picture->Flush();
    EXPECT_EQ(drawn(*picture, 4, 2), std::vector<uint16_t>(8, 0));
    EXPECT_FALSE(picture->readPixel(0, 0, bytes));
    EXPECT_EQ(budget().keptBytes(), 0);
}

// A 15-bit picture is drawn converted to the 16-bit destination, and read at its own depth.
TEST_F(KeptExpansionTest, AConvertedCopyIsNotReadAsThePicture) {
    auto picture = std::make_unique<CGraphicsObject>(&window, CXSize(2, 2), 15);
    const std::vector<uint16_t> white(4, 0x7FFF);
    std::memcpy(picture->GetDataPtr(), white.data(), 8);
    picture->Compress(COMPRESSION_RLE);
    EXPECT_EQ(drawn(*picture, 2, 2), std::vector<uint16_t>(4, 0xFFDF));
    char bytes[2] = {0, 0};
    ASSERT_TRUE(picture->readPixel(1, 1, bytes));
    uint16_t pixel = 0;
    std::memcpy(&pixel, bytes, 2);
    EXPECT_EQ(pixel, 0x7FFF);
    EXPECT_EQ(picture->GetBpp(), 15);
}

// Packed bytes that end before the picture does: nothing is drawn or read, however often it is asked.
TEST_F(KeptExpansionTest, APictureThatDoesNotExpandDrawsAndReadsNothing) {
    struct Cut : CGraphicsObject {
        Cut(CWindow* window, CGraphicsObject& whole) : CGraphicsObject(window, whole) { m_storedSize[0] /= 2; }
    };
    std::unique_ptr<CGraphicsObject> whole = packed(&window, 64, 64, 1, true);
    Cut cut(&window, *whole);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(drawn(cut, 8, 8), std::vector<uint16_t>(64, 0));
        char bytes[2] = {0, 0};
        uint8_t alpha = 0;
        EXPECT_FALSE(cut.readPixel(0, 0, bytes));
        EXPECT_FALSE(cut.readAlpha(0, 0, alpha));
    }
    EXPECT_EQ(budget().copiesMade(), 0);
    EXPECT_EQ(cut.GetCompression(), COMPRESSION_RLE);
}

TEST_F(KeptExpansionTest, WithoutAWindowACopyLivesForOneDrawing) {
    std::unique_ptr<CGraphicsObject> picture = packed(nullptr, 8, 8, 5);
    EXPECT_EQ(drawn(*picture, 8, 8), ramp(64, 5));
    EXPECT_EQ(drawn(*picture, 8, 8), ramp(64, 5));
    EXPECT_EQ(budget().copiesMade(), 0);
}

// The copy made by clone holds the packed bytes of its own and draws and reads as its source.
TEST_F(KeptExpansionTest, ACloneOfAPackedPictureDrawsAndReadsAsItsSource) {
    CImage source(&window);
    std::unique_ptr<CGraphicsObject> picture = packed(&window, 16, 4, 100, true);
    source.Copy(picture.get());
    source.Compress(COMPRESSION_RLE);
    std::unique_ptr<CImage> copy(static_cast<CImage*>(source.clone()));
    EXPECT_EQ(copy->GetCompression(), COMPRESSION_RLE);
    EXPECT_NE(copy->GetDataPtr(), source.GetDataPtr());
    EXPECT_EQ(drawn(*copy, 16, 4), drawn(source, 16, 4));
    for (CGraphicsObject* object : {static_cast<CGraphicsObject*>(copy.get()), static_cast<CGraphicsObject*>(&source)}) {
        uint8_t alpha = 0;
        ASSERT_TRUE(object->readAlpha(5, 3, alpha));
        EXPECT_EQ(alpha, 3 * 16 + 5);
    }
    // The source flushed, the copy still shows its pixels.
    const std::vector<uint16_t> before = drawn(*copy, 16, 4);
    source.flush();
    EXPECT_EQ(drawn(*copy, 16, 4), before);
}

} // namespace
