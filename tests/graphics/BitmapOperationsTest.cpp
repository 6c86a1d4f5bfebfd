// Operations on a graphics object's own pixels: single pixels, fills, grey
// and negative, outline, flips, copies, crop and scaling.
#include "graphics/CGraphicsObject.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using pixeltest::alphaOf;
using pixeltest::makeObject;
using pixeltest::pixelsOf;
using pixeltest::ramp;

using Pixels = std::vector<uint16_t>;
using Alpha = std::vector<uint8_t>;

// Red at full strength is 31 in five bits: shifted by 10 in a 15-bit object it gives 0x7C00,
// shifted by 11 in a 16-bit one 0xF800. The index is y × width + x, so (1, 1) in a width of 3 is
// pixel 4 and (2, 0) is pixel 2.
TEST(BitmapOperationsTest, SinglePixels) {
    std::unique_ptr<CGraphicsObject> fifteen(makeObject(3, 2, 15, Pixels(6, 0)));
    std::unique_ptr<CGraphicsObject> sixteen(makeObject(3, 2, 16, Pixels(6, 0)));
    fifteen->SetPixel(1, 1, CColor(255, 0, 0));
    sixteen->SetPixel(CXPoint(2, 0), CColor(255, 0, 0));
    EXPECT_EQ(pixelsOf(*fifteen)[4], 0x7C00);
    EXPECT_EQ(pixelsOf(*sixteen)[2], 0xF800);
    EXPECT_EQ(fifteen->GetPixel(1, 1).getPixel() & 0xFFFF, 0x7C00u);
    EXPECT_EQ(fifteen->GetPixel(1, 1).getColorModel(), CM_RGB555);
    EXPECT_EQ(sixteen->GetPixel(CXPoint(2, 0)).getColorModel(), CM_RGB565);

    // Outside the image, SetPixel changes nothing and GetPixel answers black in model 4.
    for (CXPoint p : {CXPoint(3, 0), CXPoint(-1, 0), CXPoint(0, 2), CXPoint(INT_MIN, INT_MAX)}) {
        // The last point has coordinates whose index cannot be computed in an int, so the bounds
        // have to be tested before the index is formed.
        sixteen->SetPixel(p, CColor(255, 255, 255));
        const CColor c = sixteen->GetPixel(p);
        EXPECT_EQ(c.getColorModel(), CM_RGB);
        EXPECT_EQ(c.getPixel(), 0u);
    }
    // The point (3, 0) would be index 3, a real pixel that starts the second row. Its staying 0
    // shows that x is held to the width and not just the index to the buffer.
    EXPECT_EQ(pixelsOf(*sixteen), (Pixels{0, 0, 0xF800, 0, 0, 0}));

    CGraphicsObject deep(nullptr, CXSize(1, 1), 24);
    deep.GetDataPtr()[0] = 1;
    deep.GetDataPtr()[1] = 2;
    deep.GetDataPtr()[2] = 3;
    // In a 24-bit pixel the three bytes are read in the order of CColor's first three arguments.
    EXPECT_EQ(deep.GetPixel(0, 0), CColor(1, 2, 3));
}

TEST(BitmapOperationsTest, PlaneBytes) {
    std::unique_ptr<CGraphicsObject> object(makeObject(2, 2, 16, Pixels(4, 0), Alpha{10, 20, 30, 40}));
    EXPECT_EQ(object->GetPixel(CHANNEL_ALPHA, CXPoint(1, 1)), 40);
    EXPECT_EQ(object->GetPixel(CHANNEL_ALPHA, CXPoint(2, 0)), 0) << "outside the image";
    EXPECT_EQ(object->GetPixel(CHANNEL_RED, CXPoint(0, 0)), 0) << "no red plane";
    // GetChannelSize hands out a reference, so this shortens the recorded size while the plane
    // itself stays. With size 2 only indexes 0 and 1 can be read; (0, 1) is index 0 + 1 × 2 = 2
    // and answers 0, not 30.
    object->GetChannelSize(3) = 2;
    EXPECT_EQ(object->GetPixel(CHANNEL_ALPHA, CXPoint(0, 1)), 0) << "not below the alpha size";

    // A run-length object is read from a decoded copy and stays compressed.
    std::unique_ptr<CGraphicsObject> packed(makeObject(2, 2, 16, Pixels(4, 0), Alpha{10, 20, 30, 40}));
    packed->Compress(COMPRESSION_RLE);
    EXPECT_EQ(packed->GetPixel(CHANNEL_ALPHA, CXPoint(1, 1)), 40);
    EXPECT_EQ(packed->GetCompression(), COMPRESSION_RLE);
    EXPECT_EQ(packed->GetPixel(1, 1).getPixel(), 0u) << "compressed pixels read black";
}

TEST(BitmapOperationsTest, PutPixelMixes) {
    std::unique_ptr<CGraphicsObject> object(makeObject(2, 1, 16, Pixels{0xFFFF, 0xFFFF}));
    // The cast keeps the bit pattern of 0xF800, which as a short is negative. The old white pixel
    // is weighted with 255 - 128 = 127, and each part is shifted down on its own, which is why red
    // ends at 30 and not 31.
    object->putPixel(0, 0, static_cast<short>(0xF800), 128, false);
    // red: (31 × 128 >> 8) + (31 × 127 >> 8) = 15 + 15; green: 0 + (63 × 127 >> 8) = 31; blue 0 + 15.
    EXPECT_EQ(pixelsOf(*object)[0], 30 << 11 | 31 << 5 | 15);
    object->putPixel(1, 0, static_cast<short>(0xF800), 255, true);
    // Even alpha 255 loses one step, because the product is divided by 256: 31 × 255 = 7905, and
    // 7905 >> 8 = 30.
    EXPECT_EQ(pixelsOf(*object)[1], (31 * 255 >> 8) << 11);
    for (int x : {-1, 2, INT_MAX}) object->putPixel(x, 0, 0, 255, true);  // outside: nothing
    // Unheld, 31 × 100000 >> 8 would be 12109, far more than the five blue bits can take, and
    // would spill into green and red.
    object->putPixel(0, 0, 0x1F, 100000, true);                          // alpha held to 255
    EXPECT_EQ(pixelsOf(*object)[0], 31 * 255 >> 8);
}

TEST(BitmapOperationsTest, Fills) {
    std::unique_ptr<CGraphicsObject> object(makeObject(4, 3, 16, Pixels(12, 0)));
    CColor white(255, 255, 255);
    object->Fill(&white);
    EXPECT_EQ(pixelsOf(*object), Pixels(12, 0xFFFF));
    CColor red(255, 0, 0);
    // Right and bottom are exclusive: columns 1 and 2 of row 1 are filled, which are indexes 5 and
    // 6.
    object->Fill(CXRect(1, 1, 3, 2), &red);
    EXPECT_EQ(pixelsOf(*object), (Pixels{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xF800, 0xF800, 0xFFFF, 0xFFFF, 0xFFFF,
                                         0xFFFF, 0xFFFF}));
    object->Fill(CXRect(-5, -5, 100, 1), &red);  // cut to the image
    EXPECT_EQ(pixelsOf(*object)[3], 0xF800);
    object->Fill(CXRect(2, 2, 2, 3), &white);  // empty
    // No pixel is compared after this call; it has to return with a null colour and with a
    // rectangle whose width does not fit an int.
    object->Fill(CXRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), nullptr);

    CGraphicsObject wide(nullptr, CXSize(2, 1), 32);
    CColor argb(1, 2, 3, 4);
    wide.Fill(&argb);
    uint32_t p;
    // Byte 4 is the second 32-bit pixel, so the fill is seen to step by whole pixels. The copy
    // through memcpy avoids reading a byte buffer through a pointer of another type.
    std::memcpy(&p, wide.GetDataPtr() + 4, 4);
    EXPECT_EQ(p, static_cast<uint32_t>(argb.GetInBPP(32)));
}

TEST(BitmapOperationsTest, ColourChanges) {
    std::unique_ptr<CGraphicsObject> grey(makeObject(2, 1, 16, Pixels{0xF800, 0xF800}));
    grey->ToGrayScale();
    // 0x528A is red 10, green 20, blue 10: a third of red's 31, with green doubled because it has
    // six bits.
    EXPECT_EQ(pixelsOf(*grey), (Pixels{0x528A, 0x528A})) << "every pixel, the first one included";
    std::unique_ptr<CGraphicsObject> grey15(makeObject(1, 1, 15, Pixels{0x7C00 | 3 << 5 | 3}));
    grey15->ToGrayScale();
    // The parts are 31, 3 and 3; their sum 37 divided by 3 gives 12 for each of the three fields.
    EXPECT_EQ(pixelsOf(*grey15)[0], 12 | 12 << 5 | 12 << 10);

    std::unique_ptr<CGraphicsObject> negative(makeObject(2, 1, 15, Pixels{0x0000, 0x7C00}));
    negative->InvertColors();
    // The lower 15 bits are flipped and the top bit stays clear: 0x7C00 becomes 0x03FF. The 16-bit
    // object below is left unchanged by the same call.
    EXPECT_EQ(pixelsOf(*negative), (Pixels{0x7FFF, 0x03FF}));
    std::unique_ptr<CGraphicsObject> notFifteen(makeObject(1, 1, 16, Pixels{0}));
    notFifteen->InvertColors();
    EXPECT_EQ(pixelsOf(*notFifteen)[0], 0);

    std::unique_ptr<CGraphicsObject> replaced(makeObject(3, 1, 16, Pixels{5, 0xF800, 5}));
    replaced->replace_color(5, static_cast<short>(0xF800));
    EXPECT_EQ(pixelsOf(*replaced), (Pixels{0xF800, 0xF800, 0xF800}));
    // As a short the searched colour is -2048, while the stored pixel reads as 63488, so the match
    // must be made on the 16-bit pattern.
    replaced->replace_color(static_cast<short>(0xF800), 7);
    EXPECT_EQ(pixelsOf(*replaced), (Pixels{7, 7, 7}));
}

TEST(BitmapOperationsTest, Outline) {
    std::unique_ptr<CGraphicsObject> object(makeObject(4, 3, 16, Pixels(12, 0), Alpha(12, 0)));
    object->outline(9, 1);
    // One pixel of border on 4 × 3 leaves only (1, 1) and (2, 1), indexes 5 and 6. The border also
    // gets alpha 255, or it would stay invisible on this fully transparent object.
    EXPECT_EQ(pixelsOf(*object), (Pixels{9, 9, 9, 9, 9, 0, 0, 9, 9, 9, 9, 9}));
    EXPECT_EQ(alphaOf(*object), (Alpha{255, 255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255}));
    object->outline(1, 100);  // thicker than the image: all of it
    EXPECT_EQ(pixelsOf(*object), Pixels(12, 1));
}

TEST(BitmapOperationsTest, Flips) {
    const Pixels start = ramp(6);  // 3 × 2
    const Alpha alpha{1, 2, 3, 4, 5, 6};
    for (bool compressed : {false, true}) {
        std::unique_ptr<CGraphicsObject> object(makeObject(3, 2, 16, start, alpha));
        if (compressed) object->Compress(COMPRESSION_RLE);
        // Reads the pixels in plain form. For a run-length object the expansion is paired with
        // bringBackCompressed, so that the next flip again works on the compressed form.
        auto look = [&] {
            if (compressed) object->DeCompressRLE2();
            std::pair<Pixels, Alpha> seen{pixelsOf(*object), alphaOf(*object)};
            if (compressed) object->bringBackCompressed();
            return seen;
        };
        // FlipH swaps the rows, top for bottom, and FlipV below reverses the pixels within each
        // row. A second FlipH undoes the first.
        object->FlipH();
        EXPECT_EQ(look().first, (Pixels{4, 5, 6, 1, 2, 3})) << compressed;
        EXPECT_EQ(look().second, (Alpha{4, 5, 6, 1, 2, 3})) << compressed;
        EXPECT_EQ(object->GetCompression(), compressed ? COMPRESSION_RLE : COMPRESSION_NONE);
        object->FlipH();
        EXPECT_EQ(look().first, start);
        object->FlipV();
        EXPECT_EQ(look().first, (Pixels{3, 2, 1, 6, 5, 4})) << compressed;
        EXPECT_EQ(look().second, (Alpha{3, 2, 1, 6, 5, 4})) << compressed;
        object->FlipH();
        // Both flips are in force here, the picture reading 6, 5, 4, 3, 2, 1; one call has to undo
        // the two together.
        object->resetFlips();
        EXPECT_EQ(look().first, start) << compressed;
        EXPECT_EQ(look().second, alpha) << compressed;
    }
}

// One alpha byte changes, also in a run-length picture (coded again, and read afresh when drawn).
TEST(BitmapOperationsTest, SingleAlphaBytes) {
    const Alpha alpha{1, 2, 3, 4, 5, 6};
    for (bool compressed : {false, true}) {
        std::unique_ptr<CGraphicsObject> object(makeObject(3, 2, 16, ramp(6), alpha));
        if (compressed) object->Compress(COMPRESSION_RLE);
        uint8_t before = 0;
        // This read must come before the writes: the expanded copy then already exists, and the
        // later read of 200 shows that it did not go stale.
        ASSERT_TRUE(object->readAlpha(2, 1, before));  // a run-length picture keeps an expanded copy now
        EXPECT_TRUE(object->setAlpha(0, 0, 0));
        EXPECT_TRUE(object->setAlpha(2, 1, 200));
        // Column 3 would be index 3, the first alpha byte of the next row. It must be refused, and
        // the 4 found there afterwards shows it was not written.
        EXPECT_FALSE(object->setAlpha(3, 0, 9));
        EXPECT_FALSE(object->setAlpha(0, -1, 9));
        EXPECT_EQ(object->GetCompression(), compressed ? COMPRESSION_RLE : COMPRESSION_NONE);
        uint8_t seen = 0;
        ASSERT_TRUE(object->readAlpha(2, 1, seen));
        EXPECT_EQ(seen, 200) << compressed;
        if (compressed) object->DeCompressRLE2();
        EXPECT_EQ(alphaOf(*object), (Alpha{0, 2, 3, 4, 5, 200})) << compressed;
        if (compressed) object->bringBackCompressed();
    }
    std::unique_ptr<CGraphicsObject> opaque(makeObject(3, 2, 16, ramp(6)));
    // Without an alpha plane there is no byte to change, so the answer is false.
    EXPECT_FALSE(opaque->setAlpha(0, 0, 9));
}

TEST(BitmapOperationsTest, CropAndScale) {
    struct Case {
        const char* what;
        CXRect rect;
        int width, height;
        Pixels pixels;
    };
    // Each case gives the rectangle, then the expected width, height and pixels. For "inside" the
    // rows start at 1 × 4 + 1 = 5 and 2 × 4 + 1 = 9, two pixels each.
    const Case crops[] = {
        {"inside", {1, 1, 3, 3}, 2, 2, {5, 6, 9, 10}},
        {"larger than the image keeps it all", {-10, -10, 100, 100}, 4, 3, ramp(12, 0)},
        {"over the right edge", {3, 0, 9, 1}, 1, 1, {3}},
        {"empty", {2, 2, 2, 2}, 0, 0, {}},
        {"inverted", {3, 3, 1, 1}, 0, 0, {}},
        {"extreme", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 4, 3, ramp(12, 0)},
    };
    for (const Case& c : crops) {
        // A new object for each case, since crop changes the object itself. The alpha is 7
        // throughout, so only the length of the cropped plane varies.
        std::unique_ptr<CGraphicsObject> object(makeObject(4, 3, 16, ramp(12, 0), Alpha(12, 7)));
        object->crop(c.rect);
        EXPECT_EQ(object->Width(), c.width) << c.what;
        EXPECT_EQ(object->Height(), c.height) << c.what;
        EXPECT_EQ(pixelsOf(*object), c.pixels) << c.what;
        EXPECT_EQ(alphaOf(*object), Alpha(c.pixels.size(), 7)) << c.what;
    }

    std::unique_ptr<CGraphicsObject> half(makeObject(5, 5, 16, ramp(25, 0), Alpha(25, 1)));
    // 5 × 0.5 = 2.5 is cut to 2 pixels each way. Every second source pixel is taken without
    // blending.
    half->Scale(0.5, 0.5);
    EXPECT_EQ(half->Width(), 2);
    EXPECT_EQ(pixelsOf(*half), (Pixels{0, 2, 10, 12})) << "(0, 0), (2, 0), (0, 2), (2, 2)";
    std::unique_ptr<CGraphicsObject> doubled(makeObject(2, 1, 16, Pixels{1, 2}));
    doubled->Scale(2.0, 3.0);
    EXPECT_EQ(doubled->Height(), 3);
    EXPECT_EQ(pixelsOf(*doubled), (Pixels{1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2}));
    // Factors that give no usable size leave the object as it was. NaN fails every ordered
    // comparison, so a test for "too small" alone would let it through, and 2 × 1e12 does not fit
    // an int.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e12}) {
        std::unique_ptr<CGraphicsObject> kept(makeObject(2, 1, 16, Pixels{1, 2}));
        kept->Scale(bad, 1.0);
        EXPECT_EQ(pixelsOf(*kept), (Pixels{1, 2})) << bad;
    }

    std::unique_ptr<CGraphicsObject> halved(makeObject(5, 3, 16, ramp(15, 0), Alpha(15, 3)));
    // Despite its name this halves both sides, rounding down: 5 × 3 becomes 2 × 1, holding columns
    // 0 and 2 of the first row.
    halved->Scale2x();
    EXPECT_EQ(halved->Width(), 2);
    EXPECT_EQ(halved->Height(), 1);
    EXPECT_EQ(pixelsOf(*halved), (Pixels{0, 2}));
    EXPECT_EQ(alphaOf(*halved), (Alpha{3, 3}));
}

TEST(BitmapOperationsTest, Copies) {
    std::unique_ptr<CGraphicsObject> source(makeObject(4, 3, 16, ramp(12, 0), Alpha(12, 9)));
    source->SetPosition(5, 6);
    source->setFileName(CXString("A.IMG"));

    CGraphicsObject whole(nullptr);
    whole.Copy(source.get());
    EXPECT_TRUE(whole.ownsData());
    EXPECT_NE(whole.GetDataPtr(), source->GetDataPtr());
    EXPECT_EQ(pixelsOf(whole), ramp(12, 0));
    EXPECT_EQ(alphaOf(whole), Alpha(12, 9));
    EXPECT_EQ(whole.GetPosition(), CXPoint(5, 6));
    EXPECT_EQ(whole.GetDataSize(), 24);

    // Cut to the source's height of 3, the rectangle covers columns 1-2 of rows 1-2.
    source->SetClippingRect(1, 1, 3, 9);  // its bottom lies beyond the source: cut to it
    CGraphicsObject clipped(nullptr);
    clipped.Copy(source.get());
    EXPECT_EQ(clipped.Width(), 2);
    EXPECT_EQ(clipped.Height(), 2);
    EXPECT_EQ(pixelsOf(clipped), (Pixels{5, 6, 9, 10}));
    // The copy holds just the clipped part, so the rectangle is not carried over; it would
    // otherwise cut the smaller picture a second time.
    EXPECT_EQ(clipped.GetClippingRect(), CXRect());
    // An all-zero rectangle means no clipping, so the copies that follow start from the whole
    // source again.
    source->SetClippingRect(0, 0, 0, 0);

    CGraphicsObject part(nullptr);
    part.Copy(source.get(), CXRect(2, 1, 6, 3));  // two columns lie beyond the source: left 0
    EXPECT_EQ(part.Width(), 4);
    // A partial copy takes its position from the rectangle's corner, not from the source's (5, 6).
    EXPECT_EQ(part.GetPosition(), CXPoint(2, 1));
    EXPECT_EQ(pixelsOf(part), (Pixels{6, 7, 0, 0, 10, 11, 0, 0}));
    EXPECT_EQ(alphaOf(part), (Alpha{9, 9, 0, 0, 9, 9, 0, 0}));

    // A run-length source is copied expanded and stays compressed itself.
    source->Compress(COMPRESSION_RLE);
    CGraphicsObject fromPacked(nullptr);
    fromPacked.Copy(source.get());
    EXPECT_EQ(fromPacked.GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(pixelsOf(fromPacked), ramp(12, 0));
    EXPECT_EQ(source->GetCompression(), COMPRESSION_RLE);
    CGraphicsObject partOfPacked(nullptr);
    partOfPacked.Copy(source.get(), CXRect(1, 1, 3, 2));
    EXPECT_EQ(pixelsOf(partOfPacked), (Pixels{5, 6}));

    // A view copied into becomes an owning object; its source keeps its pixels.
    std::unique_ptr<CGraphicsObject> other(makeObject(1, 1, 16, Pixels{42}));
    CGraphicsObject view(nullptr, *other);
    // The view is built on the single pixel of the other object, while the copy brings twelve. It
    // needs a buffer of its own, as writing through the borrowed one would overrun it and destroy
    // the 42.
    view.Copy(&whole);
    EXPECT_TRUE(view.ownsData());
    EXPECT_EQ(pixelsOf(*other), Pixels{42});
}

} // namespace
