// The decoder's conversion of a frame writes width × height pixels at the
// caller's pitch and nothing beyond them, whatever the picture's width: the
// scaler's vector code works in blocks and must not reach past a row's end
// or the last row into the caller's memory.
#include "platform/MovieDecoder.h"
#include "tests/media/MovieClips.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

using Kind = platform::MovieEncoder::Kind;
using Format = platform::MovieDecoder::PixelFormat;

TEST(MovieDecoderConvertTest, AFrameFillsItsPixelsAndNothingAfterThem) {
    constexpr uint16_t kGuard = 0xA5A5;
    constexpr size_t kGuardPixels = 256;
    TempDir folder;
    struct Case {
        Kind kind;
        int width, height;
    };
    std::vector<Case> cases;
    // RGB pictures of any size; MPEG-1's planar YUV in the sizes its encoder takes (even sides).
    for (const int width : {1, 2, 3, 5, 7, 9, 13, 17, 31, 33, 63, 65})
        for (const int height : {1, 2, 7}) cases.push_back({Kind::Lossless, width, height});
    for (const int width : {16, 24, 40, 48, 56, 72, 88})
        for (const int height : {16, 18, 30}) cases.push_back({Kind::Mpeg1, width, height});
    for (const auto& [kind, width, height] : cases) {
        {
            const std::filesystem::path path =
                folder.path() / ("m" + std::to_string(width) + "x" + std::to_string(height) + (kind == Kind::Mpeg1 ? ".mpg" : ".avi"));
            MovieClips::write(path, MovieClips::clip(kind, false, width, height, 2));
            std::ifstream in(path, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            platform::MovieDecoder decoder;
            ASSERT_TRUE(decoder.openMemory(bytes.data(), bytes.size())) << width << "x" << height;
            ASSERT_EQ(decoder.width(), width);
            ASSERT_TRUE(decoder.decodeFrame()) << width << "x" << height;
            for (const Format format : {Format::Rgb565, Format::Rgb555}) {
                const size_t pixels = static_cast<size_t>(width) * height;
                std::vector<uint16_t> out(pixels + kGuardPixels, kGuard);
                ASSERT_TRUE(decoder.convertFrame(reinterpret_cast<uint8_t*>(out.data()), width * 2, format));
                EXPECT_NE(out[0], kGuard) << width << "x" << height;
                size_t touched = 0;
                for (size_t i = pixels; i < out.size(); ++i) touched += out[i] != kGuard ? 1 : 0;
                EXPECT_EQ(touched, 0u) << "pixels written after a " << width << "x" << height << " frame";
            }
        }
    }
}

} // namespace
} // namespace tandrel::test
