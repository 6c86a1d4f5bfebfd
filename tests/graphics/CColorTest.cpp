/*
 * Pins how a colour keeps a 32-bit pixel together with a model tag, and how the two decide what a
 * 15- or 16-bit conversion yields. Constructors and setters choose the tag, and Convert reads it
 * to compute an int while the colour itself stays as it was. Equality builds on the same
 * conversion, so its answer depends on which operand stands on the left.
 */
#include "graphics/CColor.h"

#include <gtest/gtest.h>

namespace {

TEST(CColorTest, ModelsAndByteLayout) {
    EXPECT_EQ(CColor().getPixel(), 0u);
    EXPECT_EQ(CColor().getColorModel(), CM_NONE);
    CColor rgb(0x11, 0x22, 0x33);
    EXPECT_EQ(rgb.getColorModel(), CM_RGB);
    // Blue takes the top byte, then green, then red, and alpha the low byte; without an alpha
    // argument that low byte is 0.
    EXPECT_EQ(rgb.getPixel(), 0x33221100u);
    CColor argb(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(argb.getColorModel(), CM_ARGB);
    EXPECT_EQ(argb.getPixel(), 0x33221144u);
    EXPECT_EQ(CColor(-1).getPixel(), 0xFFFFFFFFu);
    EXPECT_EQ(CColor(-1).getColorModel(), CM_ARGB);
    EXPECT_EQ(CColor(_pixel{0x80000001u}).getColorModel(), CM_ARGB);
    CColor packed(static_cast<short>(-2), CM_RGB565);
    EXPECT_EQ(packed.getColorModel(), CM_RGB565);
    // The short is sign-extended into the 32-bit pixel, so -2 reads back as -2 and not as 65534.
    EXPECT_EQ(static_cast<int>(packed.getPixel()), -2);
    CColor c;
    c.set(7);
    EXPECT_EQ(c.getColorModel(), CM_ARGB);
    c.Set(1, 2, 3);
    EXPECT_EQ(c.getColorModel(), CM_RGB);
    CColor copy;
    copy = packed;
    EXPECT_EQ(copy.getPixel(), packed.getPixel());
    EXPECT_EQ(copy.getColorModel(), CM_RGB565);
}

struct ConvertCase {
    CColor colour;
    _colormodel target;
    int expected;
};

TEST(CColorTest, ConvertTable) {
    // Each channel loses its low bits before it is packed: (8, 4, 8) gives 8 >> 3 = 1, 4 >> 2 = 1
    // and 8 >> 3 = 1 for 5-6-5. Results are sign-extended shorts, which is why white in 5-6-5 is
    // -1 and pure red is negative.
    const ConvertCase cases[] = {
        {CColor(255, 255, 255), CM_RGB565, -1},
        {CColor(255, 255, 255), CM_RGB555, 32767},
        {CColor(255, 0, 0), CM_RGB565, static_cast<short>(0xF800)},
        {CColor(0, 255, 0), CM_RGB565, 0x07E0},
        {CColor(0, 0, 255), CM_RGB565, 0x001F},
        {CColor(255, 0, 0, 9), CM_RGB555, 0x7C00},
        {CColor(0, 255, 0, 9), CM_RGB555, 0x03E0},
        {CColor(7, 3, 7), CM_RGB555, 0},  // below one step of five bits
        {CColor(8, 4, 8), CM_RGB565, (1 << 11) | (1 << 5) | 1},
        {CColor(1, 2, 3), CM_RGB, static_cast<int>(0x03020100u)},    // same model
        {CColor(1, 2, 3), CM_ARGB, static_cast<int>(0x03020100u)},   // 4 → 5 unchanged
        {CColor(static_cast<short>(0x7C00), CM_RGB555), CM_RGB565, 0x7C00},  // 6 → any unchanged
        {CColor(static_cast<short>(-1), CM_RGB565), CM_RGB, -1},
        {CColor(), CM_RGB565, 0},  // model 0 converts nothing
    };
    for (const ConvertCase& c : cases) {
        EXPECT_EQ(c.colour.Convert(c.target), c.expected) << "pixel " << c.colour.getPixel() << " target " << c.target;
    }
}

TEST(CColorTest, ConvertLeavesTheColour) {
    CColor white(255, 255, 255);
    white.Convert(CM_RGB565);
    EXPECT_EQ(white.getColorModel(), CM_RGB);
    EXPECT_EQ(white.getPixel(), 0xFFFFFF00u);
}

TEST(CColorTest, InBitDepth) {
    CColor white(255, 255, 255, 128);
    EXPECT_EQ(white.GetInBPP(15), 32767);
    EXPECT_EQ(white.GetInBPP(16), -1);
    EXPECT_EQ(white.GetInBPP(24), static_cast<int>(0xFFFFFF80u));
    EXPECT_EQ(white.GetInBPP(32), static_cast<int>(0xFFFFFF80u));
    // A depth without a conversion comes back as the result itself, so 8 gives 8 whatever the
    // colour.
    for (int bpp : {0, 1, 8, 12, 64}) EXPECT_EQ(white.GetInBPP(bpp), bpp);
}

TEST(CColorTest, Equality) {
    EXPECT_EQ(CColor(1, 2, 3), CColor(1, 2, 3));
    EXPECT_NE(CColor(1, 2, 3), CColor(1, 2, 4));
    // A packed colour equals an RGB colour that converts to it...
    EXPECT_EQ(CColor(static_cast<short>(-1), CM_RGB565), CColor(255, 255, 255));
    // The right operand is converted to the left one's model: 248 >> 3 = 31 in each channel, which
    // packs to 0x7FFF.
    EXPECT_EQ(CColor(static_cast<short>(0x7FFF), CM_RGB555), CColor(248, 248, 248));
    // ...but not the other way round: the packed value does not convert.
    EXPECT_NE(CColor(255, 255, 255), CColor(static_cast<short>(-1), CM_RGB565));
}

}  // namespace
