/*
 * Writes 16-bit pictures as bitmap files and reads them back to show that no pixel changes. One
 * test hands its own pixel buffer straight to the writer; the other saves the open display's
 * picture into the folder that an environment variable names. The variable is read anew as the
 * test goes on, so setting it switches saving on in mid-test.
 */
#include "platform/FrameCapture.h"

#include "platform/BitmapFile.h"
#include "platform/Display.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <vector>

namespace {

using platform::FrameCapture;

TEST(FrameCaptureTest, EveryFiveSixFivePixelComesBackExactlyFromTheBitmap) {
    tandrel::test::TempDir folder;
    // 256 × 256 pixels holding each of the 65536 values once, in rows of 260 pixels.
    const int width = 256, height = 256, pitch = 260;
    // The pitch counts pixels, not bytes. The four spare ones in a row keep 0xDEAD, so a writer
    // that ignored the pitch would shift the rows: pixel (3, 2) holds 515 and lies at index 523,
    // not 515.
    std::vector<uint16_t> pixels(static_cast<size_t>(pitch * height), 0xDEAD);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y * pitch + x)] = static_cast<uint16_t>(y * 256 + x);
    const std::string path = (folder / "all.bmp").string();
    ASSERT_TRUE(FrameCapture::writeBitmap(path, pixels.data(), width, height, pitch));
    std::vector<uint16_t> back;
    ASSERT_TRUE(platform::BitmapFile::loadRgb565(path, width, height, back));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(back[static_cast<size_t>(y * width + x)], pixels[static_cast<size_t>(y * pitch + x)]) << x << "," << y;
    // An odd width pads its rows.
    ASSERT_TRUE(FrameCapture::writeBitmap(path, pixels.data(), 3, 2, pitch));
    // Three pixels of 3 bytes make 9, padded to 12 because bitmap rows end on a multiple of four;
    // with 54 bytes of headers the file has 78.
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 2 * 12);
    EXPECT_FALSE(FrameCapture::writeBitmap(path, nullptr, 3, 2, 3));
    // A pitch shorter than the width is refused, as missing pixels are.
    EXPECT_FALSE(FrameCapture::writeBitmap(path, pixels.data(), 3, 2, 2));
}

TEST(FrameCaptureTest, SavesTheOpenDisplaysPictureOnlyWhileTheHookIsOn) {
    tandrel::test::TempDir folder;
    // The variable may be set in the environment the tests run in, and the first checks need it
    // absent.
    unsetenv("TANDREL_TEST_FRAMES");
    platform::Display display;
    ASSERT_TRUE(display.open(nullptr, 4, 3));
    for (int i = 0; i < 12; ++i) display.pixels()[i] = static_cast<uint16_t>(0x1000 * i + 7);
    EXPECT_EQ(FrameCapture::folder(), "");
    EXPECT_FALSE(FrameCapture::save("room"));

    setenv("TANDREL_TEST_FRAMES", folder.path().c_str(), 1);
    EXPECT_EQ(FrameCapture::folder(), folder.path().string());
    ASSERT_TRUE(FrameCapture::save("my room/../x.img"));
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    // Numbered, and the label cannot leave the folder.
    EXPECT_TRUE(std::regex_match(saved[0].filename().string(), std::regex("[0-9]{2,}-my_room____x_img\\.bmp")))
        << saved[0];
    std::vector<uint16_t> back;
    ASSERT_TRUE(platform::BitmapFile::loadRgb565(saved[0].string(), 4, 3, back));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(back[static_cast<size_t>(i)], display.pixels()[i]);

    // The variable is still set here, so the refusal comes from the closed display alone.
    display.close();
    EXPECT_FALSE(FrameCapture::save("room"));
    unsetenv("TANDREL_TEST_FRAMES");
}

} // namespace
