// The JPEG decoder against pictures made by libjpeg's compressor: pixels at 15
// and 16 bits within JPEG tolerance, grey-scale and CMYK pictures, files and
// memory, and damaged or missing data giving no picture.
#include "tests/graphics/JpegEncoder.h"
#include "core/CFile.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/JPEG.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

std::vector<uint8_t> gradient(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<uint8_t>(x * 255 / (width - 1)));
            rgb.push_back(static_cast<uint8_t>(y * 255 / (height - 1)));
            rgb.push_back(static_cast<uint8_t>(128));
        }
    return rgb;
}

// The 5-6-5 (or 5-5-5) fields of a pixel as 8-bit levels (the low bits zero).
void levels(uint16_t p, int bpp, int& r, int& g, int& b) {
    if (bpp == 15) {
        r = (p >> 10 & 31) << 3, g = (p >> 5 & 31) << 3, b = (p & 31) << 3;
    } else {
        r = (p >> 11 & 31) << 3, g = (p >> 5 & 63) << 2, b = (p & 31) << 3;
    }
}

std::unique_ptr<short[]> decode(const std::string& bytes, int bpp) {
    JPEG jpeg(bytes.data(), static_cast<long>(bytes.size()));
    return std::unique_ptr<short[]>(jpeg.decompress(bpp));
}

} // namespace

TEST(JpegTest, RedAndWhiteGiveTheExactPixelsAtBothDepths) {
    const std::string bytes = jpegtest::encode(2, 1, 3, {255, 0, 0, 255, 255, 255});
    JPEG jpeg(bytes.data(), static_cast<long>(bytes.size()));
    EXPECT_EQ(jpeg.getWidth(), 2);
    EXPECT_EQ(jpeg.getHeight(), 1);
    std::unique_ptr<short[]> p16(jpeg.decompress(16));
    ASSERT_NE(p16, nullptr);
    EXPECT_EQ(static_cast<uint16_t>(p16[0]), 0xF800);
    EXPECT_EQ(static_cast<uint16_t>(p16[1]), 0xFFFF);
    std::unique_ptr<short[]> p15 = decode(bytes, 15);
    ASSERT_NE(p15, nullptr);
    EXPECT_EQ(static_cast<uint16_t>(p15[0]), 0x7C00);
    EXPECT_EQ(static_cast<uint16_t>(p15[1]), 0x7FFF);
}

TEST(JpegTest, GradientDecodesWithinJpegTolerance) {
    const int w = 40, h = 24;
    const std::vector<uint8_t> rgb = gradient(w, h);
    const std::string bytes = jpegtest::encode(w, h, 3, rgb, 95);
    for (int bpp : {15, 16}) {
        std::unique_ptr<short[]> p = decode(bytes, bpp);
        ASSERT_NE(p, nullptr);
        int worst = 0;
        for (int i = 0; i < w * h; ++i) {
            int r, g, b;
            levels(static_cast<uint16_t>(p[i]), bpp, r, g, b);
            worst = std::max({worst, std::abs(r - rgb[3 * i]), std::abs(g - rgb[3 * i + 1]),
                              std::abs(b - rgb[3 * i + 2])});
        }
        EXPECT_LE(worst, 16) << bpp; // one 5-bit step plus JPEG error
    }
}

TEST(JpegTest, GreyScaleAndCmykPicturesDecodeToRgb) {
    // Grey: every pixel has equal red, green and blue levels (at 15 bits).
    std::vector<uint8_t> grey(16 * 8);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 2);
    std::unique_ptr<short[]> g = decode(jpegtest::encode(16, 8, 1, grey), 15);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 16 * 8; ++i) {
        int r, gg, b;
        levels(static_cast<uint16_t>(g[i]), 15, r, gg, b);
        EXPECT_EQ(r, gg);
        EXPECT_EQ(gg, b);
    }
    // CMYK as libjpeg writes it (with the Adobe marker, inks inverted): all 255 is paper white, K 0 black.
    std::vector<uint8_t> cmyk;
    for (int i = 0; i < 8 * 8; ++i) {
        const uint8_t k = i < 32 ? 255 : 0;
        cmyk.insert(cmyk.end(), {255, 255, 255, k});
    }
    std::unique_ptr<short[]> c = decode(jpegtest::encode(8, 8, 4, cmyk), 16);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(static_cast<uint16_t>(c[0]), 0xFFFF);
    EXPECT_EQ(static_cast<uint16_t>(c[63]), 0x0000);
}

TEST(JpegTest, FileAndMemoryGiveTheSamePicture) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const std::string bytes = jpegtest::encode(20, 10, 3, gradient(20, 10), 90);
    dir.write("pic.jpg", bytes);
    JPEG file("pic.jpg");
    ASSERT_EQ(file.getWidth(), 20);
    std::unique_ptr<short[]> a(file.decompress(16));
    std::unique_ptr<short[]> b = decode(bytes, 16);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(a.get(), b.get(), 20 * 10 * 2), 0);
    // Nothing is written beside the program.
    EXPECT_FALSE(std::filesystem::exists(dir / "temp_img.tmp"));
}

TEST(JpegTest, MissingDamagedAndOversizedDataGiveNoPicture) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    JPEG missing("missing.jpg");
    EXPECT_EQ(missing.getWidth(), 0);
    EXPECT_EQ(missing.getHeight(), 0);
    EXPECT_EQ(missing.decompress(16), nullptr);

    const std::string good = jpegtest::encode(32, 32, 3, gradient(32, 32), 80);
    // A picture declared larger than the cap: the frame header's height and width are patched.
    std::string huge = good;
    const size_t sof = huge.find("\xFF\xC0", 0, 2);
    ASSERT_NE(sof, std::string::npos);
    huge[sof + 5] = huge[sof + 7] = '\x7F';
    huge[sof + 6] = huge[sof + 8] = '\xFF';
    const std::string cases[] = {"", "not a jpeg at all", good.substr(0, 2), good.substr(0, 200), huge,
                                 good.substr(0, good.size() / 2)};
    for (const std::string& bytes : cases) {
        JPEG jpeg(bytes.data(), static_cast<long>(bytes.size()));
        std::unique_ptr<short[]> p(jpeg.decompress(16));
        if (p == nullptr) continue;
        // A truncated scan still decodes (libjpeg pads it) to a whole picture.
        EXPECT_EQ(jpeg.getWidth(), 32);
    }
    JPEG oversized(huge.data(), static_cast<long>(huge.size()));
    EXPECT_EQ(oversized.getWidth(), 0);
    JPEG null(nullptr, 10);
    EXPECT_EQ(null.decompress(16), nullptr);
}

namespace {
// Reaches the stored-size fields a kind-5 picture is loaded with.
class JpegHolder : public CGraphicsObject {
public:
    JpegHolder(const std::string& bytes, int w, int h, int bpp) : CGraphicsObject(nullptr) {
        m_width = w;
        m_height = h;
        m_pitch = w;
        m_bpp = bpp;
        m_data = new char[bytes.size()];
        std::memcpy(m_data, bytes.data(), bytes.size());
        m_storedSize[0] = m_storedSize[1] = static_cast<int32_t>(bytes.size());
        m_compression = COMPRESSION_JPEG;
    }
};
} // namespace

TEST(JpegTest, DeCompressExpandsJpegBytesOnlyAtTheirOwnSize) {
    const std::string bytes = jpegtest::encode(2, 1, 3, {255, 0, 0, 255, 255, 255});
    JpegHolder ok(bytes, 2, 1, 16);
    ok.DeCompress();
    EXPECT_EQ(ok.GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(ok.GetDataPtr())[0], 0xF800);
    // A header that lies about the size, damaged bytes and a 24-bit object keep the stored bytes.
    JpegHolder wrongSize(bytes, 4, 4, 16);
    wrongSize.DeCompress();
    EXPECT_EQ(wrongSize.GetCompression(), COMPRESSION_JPEG);
    JpegHolder damaged("garbage", 2, 1, 16);
    damaged.DeCompress();
    EXPECT_EQ(damaged.GetCompression(), COMPRESSION_JPEG);
    JpegHolder deep(bytes, 2, 1, 24);
    deep.DeCompress();
    EXPECT_EQ(deep.GetCompression(), COMPRESSION_JPEG);
}
