// The second window's display: rectangles written into its 5-6-5 picture are
// shown at the next present, a present with nothing new shows nothing, and
// on SDL's dummy video driver (software renderer) the window shows exactly
// the picture, and shows it again whole when the system says the window was
// uncovered.
#include "platform/MirrorDisplay.h"
#include "platform/Window.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using platform::MirrorDisplay;
using platform::Window;
using tandrel::test::pushWindowEvent;

namespace {

// The 5-6-5 pixel a shown 8-8-8 pixel stands for.
uint16_t to565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
}

// A block of w × h pixels, every one different.
std::vector<uint16_t> block(int w, int h, uint16_t seed) {
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 0x0841 + seed);
    return pixels;
}

} // namespace

TEST(MirrorDisplayTest, WritesRectanglesCutToThePictureAndPresentsOnlyWhatIsNew) {
    MirrorDisplay mirror;
    EXPECT_FALSE(mirror.open(nullptr, 0, 4));
    EXPECT_FALSE(mirror.open(nullptr, 4, 20000));
    ASSERT_TRUE(mirror.open(nullptr, 6, 4));
    EXPECT_FALSE(mirror.hasRenderer());
    EXPECT_FALSE(mirror.present());  // nothing written yet
    const std::vector<uint16_t> from = block(4, 3, 1);
    // Written at (-1, 2): the first column and the last row fall outside the picture.
    mirror.copyIn(-1, 2, 3, 5, from.data(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x < 3 && y >= 2;
            const uint16_t expected = inside ? from[static_cast<size_t>(y - 2) * 4 + (x + 1)] : 0;
            EXPECT_EQ(mirror.pixels()[y * 6 + x], expected) << x << "," << y;
        }
    mirror.copyIn(6, 0, 9, 2, from.data(), 4);  // wholly outside: nothing
    EXPECT_TRUE(mirror.present());
    EXPECT_EQ(mirror.presentCount(), 1u);
    EXPECT_FALSE(mirror.present());
    EXPECT_EQ(mirror.presentCount(), 1u);
    mirror.copyIn(6, 0, 9, 2, from.data(), 4);
    EXPECT_FALSE(mirror.present());  // what fell outside the picture is nothing new
    std::vector<uint32_t> read;
    int w = 0, h = 0;
    EXPECT_FALSE(mirror.readWindow(read, w, h));
}

TEST(MirrorDisplayTest, TheWindowShowsThePictureWrittenIntoIt) {
    Window window;
    ASSERT_TRUE(window.create("mirror", 40, 30, false)) << window.error();
    MirrorDisplay mirror;
    ASSERT_TRUE(mirror.open(&window, 40, 30)) << mirror.error();
    ASSERT_TRUE(mirror.hasRenderer());
    EXPECT_TRUE(mirror.present());  // the window starts black, shown once
    const std::vector<uint16_t> whole = block(40, 30, 3);
    mirror.copyIn(0, 0, 40, 30, whole.data(), 40);
    const std::vector<uint16_t> part = block(7, 5, 0x1234);
    mirror.copyIn(10, 20, 17, 25, part.data(), 7);
    EXPECT_TRUE(mirror.present());
    std::vector<uint32_t> read;
    int w = 0, h = 0;
    ASSERT_TRUE(mirror.readWindow(read, w, h));
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 30);
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(to565(read[static_cast<size_t>(i)]), mirror.pixels()[i]) << i;
    EXPECT_EQ(mirror.pixels()[22 * 40 + 12], part[2 * 7 + 2]);
    EXPECT_EQ(mirror.presentCount(), 2u);
    EXPECT_FALSE(mirror.present());
}

TEST(MirrorDisplayTest, AnUncoveredWindowIsShownAgainWhole) {
    Window window;
    ASSERT_TRUE(window.create("mirror", 40, 30, false)) << window.error();
    MirrorDisplay mirror;
    ASSERT_TRUE(mirror.open(&window, 40, 30)) << mirror.error();
    EXPECT_TRUE(mirror.present());
    EXPECT_FALSE(mirror.present());
    pushWindowEvent(window.id() + 1, SDL_WINDOWEVENT_EXPOSED);  // another window's
    EXPECT_FALSE(mirror.present());
    for (SDL_WindowEventID id : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}) {
        pushWindowEvent(window.id(), id);
        EXPECT_TRUE(mirror.present());
        EXPECT_FALSE(mirror.present());
    }
    EXPECT_EQ(mirror.presentCount(), 4u);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mirror.close();
    pushWindowEvent(window.id(), SDL_WINDOWEVENT_EXPOSED);  // no longer watched
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A present only when the window was uncovered, shown or restored, for a game that draws nothing: the whole
// picture again, what was written meanwhile included; nothing without such an event.
TEST(MirrorDisplayTest, PresentIfLostShowsThePictureAgainOnlyAfterAnExpose) {
    Window window;
    ASSERT_TRUE(window.create("mirror", 40, 30, false)) << window.error();
    MirrorDisplay mirror;
    ASSERT_TRUE(mirror.open(&window, 40, 30)) << mirror.error();
    const std::vector<uint16_t> pixels = block(40, 30, 3);
    mirror.copyIn(0, 0, 40, 30, pixels.data(), 40);
    EXPECT_TRUE(mirror.present());
    EXPECT_FALSE(mirror.presentIfLost());
    pushWindowEvent(window.id() + 1, SDL_WINDOWEVENT_EXPOSED);  // another window's
    EXPECT_FALSE(mirror.presentIfLost());
    for (SDL_WindowEventID id : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}) {
        pushWindowEvent(window.id(), id);
        EXPECT_TRUE(mirror.presentIfLost());
        EXPECT_FALSE(mirror.presentIfLost());
    }
    EXPECT_EQ(mirror.presentCount(), 4u);
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(mirror.readWindow(shown, w, h));
    ASSERT_EQ(shown.size(), pixels.size());
    for (size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(to565(shown[i]), pixels[i]) << i;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
