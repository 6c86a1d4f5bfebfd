// Bit-depth sizes and conversions, and the 5-6-5 → xRGB table.
#include "graphics/CGraphicsObject.h"
#include "graphics/CSurface.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Depths round up to whole bytes, so 15 bits take two, and 0 or a negative depth still counts as
// one byte. The static lookup and an object's own depth must agree.
TEST(PixelConversionTest, SizesByBitDepth) {
    struct Case {
        int bpp, pixelSize;
    };
    for (Case c : {Case{15, 2}, Case{16, 2}, Case{24, 3}, Case{32, 4}, Case{8, 1}, Case{0, 1}, Case{-5, 1}}) {
        EXPECT_EQ(CGraphicsObject::__get_pixel_size(c.bpp), c.pixelSize) << c.bpp;
        CGraphicsObject object(nullptr);
        object.SetBpp(c.bpp);
        EXPECT_EQ(object.GetPixelSize(), c.pixelSize) << c.bpp;
    }
    // Width × height × bytes per pixel: 10 × 4 × 2 = 80. A negative side, or a product too large
    // for 32 bits, gives 0 rather than a wrapped number.
    EXPECT_EQ(CGraphicsObject::__get_data_size(10, 4, 16), 80);
    EXPECT_EQ(CGraphicsObject::__get_data_size(CXSize(10, 4), 24), 120);
    EXPECT_EQ(CGraphicsObject::__get_data_size(3, 3, 32), 36);
    EXPECT_EQ(CGraphicsObject::__get_data_size(-3, 3, 16), 0);
    EXPECT_EQ(CGraphicsObject::__get_data_size(INT_MAX, 2, 16), 0) << "beyond the engine's 32-bit sizes";
}

// Codes 1 to 4 depend on direction, so 15 to 16 differs from 16 to 15. Code 5 marks equal two-byte
// depths, which need no change, while 0 marks a pair with no conversion; 32 to 32 falls under 0,
// not 5.
TEST(PixelConversionTest, ConvertCodes) {
    struct Case {
        int from, to, code;
    };
    for (Case c : {Case{15, 16, 1}, Case{16, 15, 2}, Case{32, 15, 3}, Case{32, 16, 4}, Case{15, 15, 5}, Case{16, 16, 5},
                   Case{24, 16, 0}, Case{16, 32, 0}, Case{32, 32, 0}, Case{8, 16, 0}}) {
        EXPECT_EQ(CGraphicsObject::__get_convert_code(c.from, c.to), c.code) << c.from << " → " << c.to;
    }
}

TEST(PixelConversionTest, FifteenAndSixteenBitsInPlace) {
    struct Case {
        uint16_t from, to;
    };
    // Going up, red and green move one bit left, blue stays and the new lowest green bit is 0, so
    // white 0x7FFF becomes 0xFFDF, not 0xFFFF. Going down drops that green bit, which is why
    // 0x0020 becomes 0.
    const Case up[] = {{0x7FFF, 0xFFDF}, {0x03E0, 0x07C0}, {0x7C00, 0xF800}, {0x001F, 0x001F}, {0x0000, 0x0000}};
    const Case down[] = {{0xFFFF, 0x7FFF}, {0x07E0, 0x03E0}, {0x0020, 0x0000}, {0xF800, 0x7C00}, {0x001F, 0x001F}};
    for (Case c : up) {
        // Three pixels: an odd count, in a buffer of exactly six bytes.
        auto buffer = std::make_unique<char[]>(6);
        for (int i = 0; i < 3; ++i) std::memcpy(buffer.get() + 2 * i, &c.from, 2);
        char* data = buffer.get();
        // Source and destination are the same buffer, so that buffer must also be returned. With
        // three pixels, a loop working in pairs would run past the sixth byte.
        EXPECT_EQ(CGraphicsObject::_convert15to16(&data, CXSize(3, 1), data), data);
        for (int i = 0; i < 3; ++i) {
            uint16_t p;
            std::memcpy(&p, data + 2 * i, 2);
            EXPECT_EQ(p, c.to) << std::hex << c.from << " pixel " << i;
        }
    }
    for (Case c : down) {
        auto buffer = std::make_unique<char[]>(2);
        std::memcpy(buffer.get(), &c.from, 2);
        char* data = buffer.get();
        CGraphicsObject::_convert16to15(&data, CXSize(1, 1), data);
        uint16_t p;
        std::memcpy(&p, data, 2);
        EXPECT_EQ(p, c.to) << std::hex << c.from;
    }
}

// The source advances three bytes per pixel, so pixel 1 starts at byte 3 and reads (8, 4, 255),
// and the last two bytes go unread. A null destination makes the routine allocate, and the caller
// owns the result. Both calls read the same source, so the first must leave it intact.
TEST(PixelConversionTest, FromThirtyTwoBitsReadsThreeBytesPerPixelIntoANewBuffer) {
    // Two pixels: red, green, blue bytes each; the buffer has four bytes per pixel.
    std::vector<char> source = {char(255), 0, 0, char(8), 4, char(255), 0, 0};
    char* data = source.data();
    std::unique_ptr<char[]> to15(CGraphicsObject::_convert32to15(&data, CXSize(2, 1), nullptr));
    std::unique_ptr<char[]> to16(CGraphicsObject::_convert32to16(&data, CXSize(2, 1), nullptr));
    uint16_t p[2];
    std::memcpy(p, to15.get(), 4);
    EXPECT_EQ(p[0], 0x7C00);
    EXPECT_EQ(p[1], (1 << 10) | (0 << 5) | 31) << "(8, 4, 255) → ((8 >> 3) << 10) | ((4 >> 3) << 5) | (255 >> 3)";
    std::memcpy(p, to16.get(), 4);
    EXPECT_EQ(p[0], 0xF800);
    EXPECT_EQ(p[1], (1 << 11) | (1 << 5) | 31);
}

TEST(PixelConversionTest, ConvertBppReportsSupportedPairs) {
    // Allocated with new[] because the 32-to-16 conversion below frees it through the pointer.
    auto* buffer = new char[4 * 4]();
    char* data = buffer;
    EXPECT_FALSE(CGraphicsObject::__convert_bpp(&data, nullptr, CXSize(2, 2), 24, 16, nullptr, false));
    EXPECT_EQ(data, buffer);
    EXPECT_TRUE(CGraphicsObject::__convert_bpp(&data, nullptr, CXSize(2, 2), 16, 16, nullptr, false));
    EXPECT_EQ(data, buffer);
    EXPECT_TRUE(CGraphicsObject::__convert_bpp(&data, nullptr, CXSize(2, 2), 32, 16, nullptr, false));
    EXPECT_NE(data, buffer) << "a new buffer replaces (and frees) the old one";
    delete[] data;
}

TEST(PixelConversionTest, ConvertOfAnObject) {
    struct Case {
        const char* what;
        int width, height, bpp, to;
        int wantBpp;
    };
    // The four-pixel minimum shows in the 16-to-15 row, but raising 15 bits to 16 happens even for
    // a single pixel.
    const Case cases[] = {
        {"1 × 3 is fewer than four pixels", 1, 3, 16, 15, 16},
        {"2 × 2 converts", 2, 2, 16, 15, 15},
        {"15 bits for a 32-bit destination become 16", 1, 1, 15, 32, 16},
        {"15 bits for a 24-bit destination become 16", 3, 1, 15, 24, 16},
        {"16 bits asked for 32 stay", 2, 2, 16, 32, 16},
        {"24 bits stay", 2, 2, 24, 16, 24},
        {"32 bits to 16", 2, 2, 32, 16, 16},
        {"32 bits to 15", 2, 2, 32, 15, 15},
    };
    for (const Case& c : cases) {
        CGraphicsObject object(nullptr, CXSize(c.width, c.height), c.bpp);
        std::memset(object.GetDataPtr(), 0xFF, static_cast<size_t>(object.GetDataSize()));
        object.Convert(c.to);
        EXPECT_EQ(object.GetBpp(), c.wantBpp) << c.what;
    }
    CGraphicsObject all(nullptr, CXSize(2, 2), 16);
    std::memset(all.GetDataPtr(), 0xFF, 8);
    all.Convert(15);
    for (uint16_t p : pixeltest::pixelsOf(all)) EXPECT_EQ(p, 0x7FFF) << "every pixel, the last one included";

    CGraphicsObject wide(nullptr, CXSize(2, 2), 32);
    std::memset(wide.GetDataPtr(), 0, 16);
    CGraphicsObject copy(nullptr, wide);
    copy.Convert(16);
    EXPECT_EQ(copy.GetBpp(), 16) << "a copy converts the pixels it owns";
    EXPECT_EQ(wide.GetBpp(), 32) << "and leaves its source's alone";
    EXPECT_NE(copy.GetDataPtr(), wide.GetDataPtr());

    // Sixteen pixels are well above the four-pixel minimum, so it is the packing that keeps the
    // depth at 16.
    CGraphicsObject packed(nullptr, CXSize(4, 4), 16);
    std::memset(packed.GetDataPtr(), 0, 32);
    packed.Compress(COMPRESSION_RLE);
    packed.Convert(15);
    EXPECT_EQ(packed.GetBpp(), 16) << "compressed bytes are not converted";
}

TEST(PixelConversionTest, SurfaceTableTurnsFiveSixFiveIntoXrgb) {
    struct Case {
        uint32_t pixel, xrgb;
    };
    // Levels move to the top of their bytes with zeros below, so white is 0xF8FCF8. In 0x0821 each
    // channel is 1: red and blue become 8, green 4.
    for (Case c : {Case{0xF800, 0xF80000}, Case{0x07E0, 0x00FC00}, Case{0x001F, 0x0000F8}, Case{0xFFFF, 0xF8FCF8},
                   Case{0x0000, 0}, Case{0x0821, 0x080408}}) {
        EXPECT_EQ(CSurface::convert565(c.pixel), c.xrgb) << std::hex << c.pixel;
    }
    CSurface::prepareBppConversionTable();
    const uint32_t* table = CSurface::getBppConversionTable();
    ASSERT_NE(table, nullptr);
    for (uint32_t p = 0; p < 65536; ++p) {
        const uint32_t want = ((((p & 0xF800) << 3) | (p & 0x07E0)) << 2 | (p & 0x001F)) << 3;
        ASSERT_EQ(table[p], want) << p;
    }
    // A second call must keep the address, or a pointer fetched earlier would no longer be the
    // table in use.
    CSurface::prepareBppConversionTable();
    EXPECT_EQ(CSurface::getBppConversionTable(), table) << "made once";
}

} // namespace
