// The one-shot picture operations on computed pictures, and every operation
// on a 64 × 48 picture against its reference (tests/objects/fixtures/filters,
// IMG files of the engine's writer; TANDREL_UPDATE_REFERENCE=1 writes them): COLORCHANNEL in
// both pixel layouts, GRAYSCALE, BLUR of a dot, ROTATE and SCALE sizes and
// placement, NEGATIVE inside the clipping rectangle, RANDOMJITTER seeded,
// WAVES; and the numbers scripts may give (huge, negative, NaN).
#include "objects/graphic/CFrameOperations.h"
#include "platform/CrtRandom.h"
#include "tests/objects/TextTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

using Ops = CFrameOperations;

// A picture of 16-bit pixels, with an optional alpha plane.
struct TestPicture {
    int width, height;
    std::vector<uint16_t> pixels;
    std::vector<char> alpha;

    TestPicture(int w, int h, uint16_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    uint16_t& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
    Ops::Picture view(bool layout565 = true, int bpp = 16, CXRect clip = CXRect()) const {
        Ops::Picture p;
        p.pixels = reinterpret_cast<const char*>(pixels.data());
        p.alpha = alpha.empty() ? nullptr : alpha.data();
        p.width = width;
        p.height = height;
        p.bpp = bpp;
        p.layout565 = layout565;
        p.clip = clip;
        return p;
    }
};

uint16_t pixel(const Ops::Result& r, int x, int y) {
    uint16_t p;
    std::memcpy(&p, r.pixels.get() + 2 * (static_cast<size_t>(y) * static_cast<size_t>(r.width) + static_cast<size_t>(x)), 2);
    return p;
}

std::vector<uint16_t> pixelsOf(const Ops::Result& r) {
    std::vector<uint16_t> out(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    std::memcpy(out.data(), r.pixels.get(), out.size() * 2);
    return out;
}

// A 64 × 48 picture of distinct pixels.
TestPicture fixture() {
    TestPicture p(64, 48);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint16_t>(i * 37 + 5);
    return p;
}

Ops::Params with(Ops::Kind kind, std::initializer_list<std::pair<const char*, const char*>> values) {
    Ops::Params params;
    for (const auto& [name, value] : values) Ops::setProperty(kind, params, CXString(name), CXString(value));
    return params;
}

TEST(FrameOperationsTest, ColorChannelKeepsTheNamedFields) {
    TestPicture white(2, 1, 0xFFFF);
    struct Case {
        const char* channels;
        bool layout565;
        uint16_t expected;
    };
    const Case cases[] = {
        {"R", true, 0xF800},  {"R", false, 0x7C00},     {"GB", true, 0x07DF}, {"GB", false, 0x03FF},
        {"rgb", true, 0},     {"xBxRx", true, 0xF81F},  {"RGB", true, 0xFFDF}, {"", false, 0},
    };
    for (const Case& c : cases) {
        Ops::Result r;
        ASSERT_TRUE(Ops::run(Ops::COLORCHANNEL, with(Ops::COLORCHANNEL, {{"CHANNELS", c.channels}}),
                             white.view(c.layout565), r));
        EXPECT_EQ(pixel(r, 1, 0), c.expected) << c.channels << " " << c.layout565;
    }
}

TEST(FrameOperationsTest, GrayScaleAveragesTheChannelsAtThePicturesDepth) {
    TestPicture p(1, 1, static_cast<uint16_t>(31 << 10 | 2));
    Ops::Result r;
    ASSERT_TRUE(Ops::run(Ops::GRAYSCALE, Ops::Params(), p.view(true, 15), r));
    EXPECT_EQ(pixel(r, 0, 0), 11 | 11 << 5 | 11 << 10);
    // 16 bits: green read from bits 6-10; bit 5 of the result stays 0.
    p.at(0, 0) = static_cast<uint16_t>(31 << 11 | 0x3F << 5 | 1);
    ASSERT_TRUE(Ops::run(Ops::GRAYSCALE, Ops::Params(), p.view(true, 16), r));
    EXPECT_EQ(pixel(r, 0, 0), 21 | 21 << 6 | 21 << 11);
    // Other depths keep their colours.
    ASSERT_TRUE(Ops::run(Ops::GRAYSCALE, Ops::Params(), p.view(true, 8), r));
    EXPECT_EQ(pixel(r, 0, 0), p.at(0, 0));
}

TEST(FrameOperationsTest, BlurOfADot) {
    TestPicture p(64, 48);
    p.at(10, 10) = 0xFFFF;
    p.at(0, 0) = 0x1234;  // a border pixel keeps its colour
    Ops::Result r;
    ASSERT_TRUE(Ops::run(Ops::BLUR, Ops::Params(), p.view(), r));
    EXPECT_EQ(pixel(r, 10, 10), 15 << 11 | 31 << 5 | 15);
    const uint16_t neighbour = 1 << 11 | 3 << 5 | 1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) EXPECT_EQ(pixel(r, 10 + dx, 10 + dy), neighbour) << dx << "," << dy;
    EXPECT_EQ(pixel(r, 12, 10), 0);
    EXPECT_EQ(pixel(r, 0, 0), 0x1234);
    // 5-5-5: red from bits 10-14, green five bits.
    p.at(10, 10) = 0x7FFF;
    ASSERT_TRUE(Ops::run(Ops::BLUR, Ops::Params(), p.view(false), r));
    EXPECT_EQ(pixel(r, 10, 10), 15 << 10 | 15 << 5 | 15);
    EXPECT_EQ(pixel(r, 11, 11), 1 << 10 | 1 << 5 | 1);
    // SIZE below 2, and one larger than the picture, give an unchanged copy.
    for (const char* size : {"1", "0", "-7", "2147483647", "100"}) {
        ASSERT_TRUE(Ops::run(Ops::BLUR, with(Ops::BLUR, {{"SIZE", size}}), p.view(), r)) << size;
        EXPECT_EQ(pixelsOf(r), p.pixels) << size;
    }
}

TEST(FrameOperationsTest, RotateSizesAndCentre) {
    TestPicture p(40, 20);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint16_t>(i + 1);
    struct Case {
        const char* angle;
        int width, height;
        CXPoint move;
    };
    const Case cases[] = {{"90", 20, 40, CXPoint(10, -10)}, {"45", 42, 42, CXPoint(-1, -11)}, {"0", 40, 20, CXPoint(0, 0)}};
    for (const Case& c : cases) {
        Ops::Result r;
        ASSERT_TRUE(Ops::run(Ops::ROTATE, with(Ops::ROTATE, {{"ANGLE", c.angle}}), p.view(), r)) << c.angle;
        EXPECT_EQ(r.width, c.width) << c.angle;
        EXPECT_EQ(r.height, c.height) << c.angle;
        EXPECT_EQ(r.move.x, c.move.x) << c.angle;
        EXPECT_EQ(r.move.y, c.move.y) << c.angle;
        // The centre pixel stays the centre pixel.
        EXPECT_EQ(pixel(r, r.width / 2, r.height / 2), p.at(20, 10)) << c.angle;
    }
    // By 0 the picture is copied; pixels with alpha 0 become 0 in colour and alpha.
    p.alpha.assign(p.pixels.size(), static_cast<char>(200));
    p.alpha[5] = 0;
    Ops::Result r;
    ASSERT_TRUE(Ops::run(Ops::ROTATE, Ops::Params(), p.view(), r));
    ASSERT_NE(r.alpha, nullptr);
    EXPECT_EQ(pixel(r, 5, 0), 0);
    EXPECT_EQ(r.alpha[5], 0);
    EXPECT_EQ(pixel(r, 6, 0), p.at(6, 0));
    EXPECT_EQ(static_cast<uint8_t>(r.alpha[6]), 200);
    // A positive angle turns clockwise: the top-left corner goes to the top-right.
    p.alpha.clear();
    ASSERT_TRUE(Ops::run(Ops::ROTATE, with(Ops::ROTATE, {{"ANGLE", "90"}}), p.view(), r));
    EXPECT_EQ(pixel(r, 19, 0), p.at(0, 0));
    // An angle that is not finite leaves the picture alone.
    for (double angle : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::stod("1e308") * 10}) {
        Ops::Params params;
        params.angle = angle;
        EXPECT_FALSE(Ops::run(Ops::ROTATE, params, p.view(), r)) << angle;
    }
    EXPECT_FALSE(Ops::run(Ops::ROTATE, with(Ops::ROTATE, {{"ANGLE", "1e400"}}), p.view(), r));
}

TEST(FrameOperationsTest, ScaleByTwoAndAHalf) {
    TestPicture p(10, 10);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint16_t>(i);
    Ops::Result r;
    ASSERT_TRUE(Ops::run(Ops::SCALE, with(Ops::SCALE, {{"FACTORX", "2"}, {"FACTORY", "0.5"}}), p.view(), r));
    ASSERT_EQ(r.width, 20);
    ASSERT_EQ(r.height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(pixel(r, x, y), p.at(x / 2, 2 * y)) << x << "," << y;
    EXPECT_EQ(r.move.x, 0);
    EXPECT_EQ(r.move.y, 0);
    ASSERT_TRUE(Ops::run(Ops::SCALE, with(Ops::SCALE, {{"FACTORX", "2"}, {"FACTORY", "0.5"}, {"BYCENTER", "true"}}),
                         p.view(), r));
    EXPECT_EQ(r.move.x, -5);
    EXPECT_EQ(r.move.y, 2);
    // Factors of 0 or less, not finite, or giving a side of 0 or above the limit leave the picture alone.
    for (const char* factor : {"0", "-2", "x", "1e400", "0.01", "2000", "1e300"})
        EXPECT_FALSE(Ops::run(Ops::SCALE, with(Ops::SCALE, {{"FACTORY", factor}}), p.view(), r)) << factor;
    Ops::Params params;
    params.factorX = std::nan("");
    EXPECT_FALSE(Ops::run(Ops::SCALE, params, p.view(), r));
}

TEST(FrameOperationsTest, NegativeInsideTheClippingRectangle) {
    TestPicture p(10, 10, static_cast<uint16_t>(3 << 11 | 5 << 6 | 7));
    Ops::Result r;
    ASSERT_TRUE(Ops::run(Ops::NEGATIVE, Ops::Params(), p.view(true, 16, CXRect(2, 3, 6, 7)), r));
    const uint16_t inverted = 28 << 11 | 26 << 6 | 24;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(pixel(r, x, y), x >= 2 && x < 6 && y >= 3 && y < 7 ? inverted : p.at(x, y)) << x << "," << y;
    // A rectangle of zero width works from its top edge over the whole width and down.
    ASSERT_TRUE(Ops::run(Ops::NEGATIVE, Ops::Params(), p.view(true, 16, CXRect(5, 4, 5, 9)), r));
    EXPECT_EQ(pixel(r, 0, 3), p.at(0, 3));
    EXPECT_EQ(pixel(r, 0, 4), inverted);
    EXPECT_EQ(pixel(r, 9, 9), inverted);
    // 5-5-5, and pixels with alpha 0 kept.
    p.alpha.assign(p.pixels.size(), 1);
    p.alpha[0] = 0;
    p.pixels.assign(p.pixels.size(), static_cast<uint16_t>(1 << 10 | 2 << 5 | 3));
    ASSERT_TRUE(Ops::run(Ops::NEGATIVE, Ops::Params(), p.view(false), r));
    EXPECT_EQ(pixel(r, 0, 0), p.at(0, 0));
    EXPECT_EQ(pixel(r, 1, 0), 30 << 10 | 29 << 5 | 28);
}

TEST(FrameOperationsTest, RandomJitterIsTheSeededGamesJitter) {
    const TestPicture p = fixture();
    Ops::Result first, second;
    platform::CrtRandom::srand(7);
    ASSERT_TRUE(Ops::run(Ops::RANDOMJITTER, Ops::Params(), p.view(), first));
    platform::CrtRandom::srand(7);
    ASSERT_TRUE(Ops::run(Ops::RANDOMJITTER, Ops::Params(), p.view(), second));
    EXPECT_EQ(pixelsOf(first), pixelsOf(second));
    EXPECT_NE(pixelsOf(first), p.pixels);
    // The first pixel: dx then dy, each 1 - rand() % 3, through the linear index.
    platform::CrtRandom::srand(7);
    const int dx = 1 - platform::CrtRandom::rand() % 3, dy = 1 - platform::CrtRandom::rand() % 3;
    const int from = dy * 64 + dx;
    EXPECT_EQ(pixel(first, 0, 0), from >= 0 ? p.pixels[static_cast<size_t>(from)] : p.pixels[0]);
    // MAXJITTER 1 (every offset 0), or below 1: unchanged.
    for (const char* max : {"1", "0", "-5"}) {
        ASSERT_TRUE(Ops::run(Ops::RANDOMJITTER, with(Ops::RANDOMJITTER, {{"MAXJITTER", max}}), p.view(), first));
        EXPECT_EQ(pixelsOf(first), p.pixels) << max;
    }
    ASSERT_TRUE(Ops::run(Ops::RANDOMJITTER, with(Ops::RANDOMJITTER, {{"MAXJITTER", "2147483647"}}), p.view(), first));
}

TEST(FrameOperationsTest, WavesShiftColumnsBySines) {
    TestPicture p = fixture();
    p.alpha.assign(p.pixels.size(), 9);
    p.alpha[64 * 3 + 1] = 77;
    Ops::Result r;
    ASSERT_TRUE(Ops::run(Ops::WAVES, with(Ops::WAVES, {{"AMPLITUDE", "0"}}), p.view(), r));
    EXPECT_EQ(pixelsOf(r), p.pixels);
    ASSERT_TRUE(Ops::run(Ops::WAVES, Ops::Params(), p.view(), r));
    // Column 1 moves up by trunc(sin(1) * 4) = 3, alpha with it; the last rows keep their own.
    EXPECT_EQ(pixel(r, 1, 0), p.at(1, 3));
    EXPECT_EQ(r.alpha[1], 77);
    EXPECT_EQ(pixel(r, 1, 46), p.at(1, 46));
    EXPECT_EQ(pixel(r, 0, 5), p.at(0, 5));
    // OFFSET runs on into the next row.
    ASSERT_TRUE(Ops::run(Ops::WAVES, with(Ops::WAVES, {{"AMPLITUDE", "0"}, {"OFFSET", "1"}}), p.view(), r));
    EXPECT_EQ(pixel(r, 63, 0), p.at(0, 1));
    // Numbers out of range shift nothing out of the picture.
    for (double density : {std::nan(""), 1e308, -1e308, 1.0}) {
        Ops::Params params = with(Ops::WAVES, {{"AMPLITUDE", "2147483647"}, {"OFFSET", "-2147483648"}});
        params.density = density;
        ASSERT_TRUE(Ops::run(Ops::WAVES, params, p.view(), r)) << density;
    }
}

TEST(FrameOperationsTest, NamesAndNumbers) {
    EXPECT_EQ(Ops::kindOf(CXString("WAVES")), Ops::WAVES);
    EXPECT_EQ(Ops::kindOf(CXString("waves")), Ops::NONE);
    EXPECT_EQ(Ops::kindOf(CXString("")), Ops::NONE);
    // Parameters of another operation, and names in another case, change nothing.
    const Ops::Params params = with(Ops::BLUR, {{"ANGLE", "5"}, {"size", "9"}, {"ONEATTIME", "TRUE"}, {"CURRENTFRAME", "no"}});
    EXPECT_EQ(params.angle, 0.0);
    EXPECT_EQ(params.size, 3);
    EXPECT_TRUE(params.oneAtATime);
    EXPECT_FALSE(params.currentFrame);
    EXPECT_EQ(Ops::truncate(-2.7), -2);
    EXPECT_EQ(Ops::truncate(2147483647.5), INT_MAX);
    EXPECT_EQ(Ops::truncate(std::nan("")), INT_MIN);
    EXPECT_EQ(Ops::truncate(1e10), INT_MIN);
    EXPECT_EQ(Ops::truncate(-1e10), INT_MIN);
    // No picture: nothing is made.
    Ops::Result r;
    EXPECT_FALSE(Ops::run(Ops::GRAYSCALE, Ops::Params(), TestPicture(0, 0).view(), r));
}

// Every operation on the 64 × 48 picture (colour ramps, with an alpha plane clear in one corner) against its
// reference picture.
TEST(FrameOperationsTest, GoldenPictures) {
    TestPicture p(64, 48);
    p.alpha.assign(p.pixels.size(), static_cast<char>(255));
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            p.at(x, y) = static_cast<uint16_t>((x / 2) << 11 | (y + 8) << 5 | ((x + y) / 4 & 31));
            if (x < 12 && y < 10) p.alpha[static_cast<size_t>(y * 64 + x)] = 0;
        }
    }
    p.at(30, 20) = 0xFFFF;
    struct Case {
        const char* name;
        Ops::Kind kind;
        std::initializer_list<std::pair<const char*, const char*>> params;
        CXRect clip;
    };
    const Case cases[] = {
        {"colorchannel_rb", Ops::COLORCHANNEL, {{"CHANNELS", "RB"}}, CXRect()},
        {"grayscale", Ops::GRAYSCALE, {}, CXRect()},
        {"blur_5", Ops::BLUR, {{"SIZE", "5"}}, CXRect()},
        {"rotate_30", Ops::ROTATE, {{"ANGLE", "30"}}, CXRect()},
        {"rotate_minus_100", Ops::ROTATE, {{"ANGLE", "-100"}}, CXRect()},
        {"scale_1_5_by_0_75", Ops::SCALE, {{"FACTORX", "1.5"}, {"FACTORY", "0.75"}}, CXRect()},
        {"negative_clipped", Ops::NEGATIVE, {}, CXRect(8, 6, 40, 30)},
        {"randomjitter_seed_5", Ops::RANDOMJITTER, {{"MAXJITTER", "5"}}, CXRect()},
        {"waves", Ops::WAVES, {{"AMPLITUDE", "5"}, {"DENSITY", "0.3"}, {"OFFSET", "2"}}, CXRect()},
    };
    for (const Case& c : cases) {
        Ops::Params params;
        for (const auto& [name, value] : c.params) Ops::setProperty(c.kind, params, CXString(name), CXString(value));
        platform::CrtRandom::srand(5);
        Ops::Result r;
        ASSERT_TRUE(Ops::run(c.kind, params, p.view(true, 16, c.clip), r)) << c.name;
        Frame frame;
        frame.width = r.width;
        frame.height = r.height;
        frame.pixels = pixelsOf(r);
        EXPECT_TRUE(matchesReference(std::string("filters/") + c.name + ".img", frame));
    }
}

} // namespace
} // namespace tandrel::test
