// The development edition's frame rate over the window's picture: the
// frames of each whole second on a fake clock, written at (10, 10) in the
// window (never into the screen object), only over repainted frames; the
// web edition writes nothing. On SDL's dummy video driver.
#include "graphics/CColor.h"
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CScreenSetup.h"
#include "graphics/CSurface.h"

#include "core/CEdition.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/TextStamp.h"
#include "platform/Window.h"
#include "shell/CWindow.h"
#include "tests/graphics/PixelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint16_t kBackground = 0x07E0;  // green, as the screen object holds it

class FrameRateTest : public testing::Test {
protected:
    void SetUp() override {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        ASSERT_TRUE(system.create("frame rate", kWidth, kHeight, false)) << system.error();
        window = std::make_unique<CWindow>(&system, nullptr, nullptr, CXSize(kWidth, kHeight), nullptr,
                                           CXString("C:\\"), true);
        ASSERT_EQ(window->CreateSurface(nullptr), 0);
        surface = dynamic_cast<CSurface*>(window->GetSurface());
        ASSERT_NE(surface, nullptr);
        display = surface->GetBackBufferInterface();
        ASSERT_TRUE(display->hasRenderer());
        CColor green(0, 0xFF, 0);
        window->SetBackground(&green);
    }
    void TearDown() override {
        window.reset();
        CWindow::setScreenFactory(nullptr);
        CEdition::setDevelopment(false);
    }
    // One frame in which the whole screen is repainted, then the clock moves on.
    void frame(uint32_t ms) {
        window->Invalidate();
        window->Redraw(true);
        clock.advance(ms);
    }
    // What the window shows, as 0x00RRGGBB pixels of the game's size.
    std::vector<uint32_t> shown() {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(display->readWindow(pixels, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        for (uint32_t& p : pixels) p &= 0xFFFFFFu;
        return pixels;
    }
    // Whether the window shows the text at (10, 10) over the green picture, and nothing else over it.
    ::testing::AssertionResult showsOnly(const std::string& text) {
        std::vector<uint32_t> stamp;
        int stampW = 0, stampH = 0;
        platform::TextStamp::render(text, stamp, stampW, stampH);
        const std::vector<uint32_t> pixels = shown();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inText = x >= 10 && x < 10 + stampW && y >= 10 && y < 10 + stampH;
                const uint32_t want = inText ? stamp[(y - 10) * stampW + (x - 10)] : 0x00FF00u;
                if (pixels[y * kWidth + x] != want)
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                         << pixels[y * kWidth + x] << ", not " << want;
            }
        return ::testing::AssertionSuccess();
    }
    // Whether the screen object holds the green picture alone.
    bool screenIsPlain() {
        auto* screen = dynamic_cast<CDirectDrawSurface*>(window->GetScreenPtr());
        return screen != nullptr &&
               pixeltest::pixelsOf(*screen) == std::vector<uint16_t>(static_cast<size_t>(kWidth) * kHeight, kBackground);
    }

    platform::FakeClock clock{7000};
    platform::Window system;
    std::unique_ptr<CWindow> window;
    CSurface* surface = nullptr;
    platform::Display* display = nullptr;
};

TEST_F(FrameRateTest, TheDevelopmentEditionShowsTheFramesOfTheLastWholeSecond) {
    CEdition::setDevelopment(true);
    frame(40);
    EXPECT_EQ(display->note(), "FPS: 0   ");  // no whole second yet
    EXPECT_TRUE(showsOnly("FPS: 0   "));
    for (int i = 1; i < 25; ++i) frame(40);
    EXPECT_EQ(display->note(), "FPS: 0   ");
    frame(40);  // a second after the first frame: the 25 frames before this one
    EXPECT_EQ(display->note(), "FPS: 25   ");
    EXPECT_TRUE(showsOnly("FPS: 25   "));
    EXPECT_TRUE(screenIsPlain());  // the text is over the window's picture, not in the game's

    // A still screen repaints nothing: no frame is shown, the rate stays as it was.
    const uint64_t presents = display->presentCount();
    clock.advance(5000);
    for (int i = 0; i < 3; ++i) window->Redraw(true);
    EXPECT_EQ(display->presentCount(), presents);
    EXPECT_EQ(display->note(), "FPS: 25   ");

    // The frame that ended the second belongs to none: the next one starts a new second, here after the
    // still time, which counts for nothing.
    for (int i = 0; i < 10; ++i) frame(100);
    EXPECT_EQ(display->note(), "FPS: 25   ");
    frame(100);
    EXPECT_EQ(display->note(), "FPS: 10   ");
    EXPECT_TRUE(showsOnly("FPS: 10   "));
}

TEST_F(FrameRateTest, TheRateCountsTheFramesBeforeTheOneThatEndsTheSecond) {
    CEdition::setDevelopment(true);
    struct Case {
        uint32_t period;  // milliseconds between frames
        int frames;       // frames drawn, the first starting the second
        const char* text;
    };
    const Case cases[] = {
        {100, 11, "FPS: 10   "},
        {16, 64, "FPS: 63   "},    // 63 × 16 = 1008 ms: the 64th frame is the first past the second
        {16, 63, "FPS: 0   "},     // 62 × 16 = 992 ms: not yet
        {1500, 2, "FPS: 1   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " ms, " << c.frames << " frames");
        window->CreateSurface(nullptr);  // a new display counts from nothing
        surface = dynamic_cast<CSurface*>(window->GetSurface());
        ASSERT_NE(surface, nullptr);
        display = surface->GetBackBufferInterface();
        CColor green(0, 0xFF, 0);
        window->SetBackground(&green);
        for (int i = 0; i < c.frames; ++i) frame(c.period);
        EXPECT_EQ(display->note(), c.text);
        EXPECT_TRUE(showsOnly(c.text));
    }
}

// The game stopped (no frames): once a whole second has gone by without a frame the text says 0, shown at once
// and only once; the frames after it count a new second.
TEST_F(FrameRateTest, AWholeSecondWithoutFramesShowsZero) {
    CEdition::setDevelopment(true);
    EXPECT_FALSE(surface->refreshFrameRate());  // no frame counted yet
    for (int i = 0; i < 26; ++i) frame(40);
    ASSERT_EQ(display->note(), "FPS: 25   ");
    const uint64_t presents = display->presentCount();
    clock.advance(900);  // 940 ms since the last frame: within the second
    EXPECT_FALSE(surface->refreshFrameRate());
    EXPECT_EQ(display->note(), "FPS: 25   ");
    clock.advance(100);
    EXPECT_TRUE(surface->refreshFrameRate());
    EXPECT_EQ(display->note(), "FPS: 0   ");
    EXPECT_EQ(display->presentCount(), presents + 1);
    EXPECT_TRUE(showsOnly("FPS: 0   "));
    clock.advance(5000);
    EXPECT_FALSE(surface->refreshFrameRate());  // nothing new to show: no frame
    EXPECT_EQ(display->presentCount(), presents + 1);
    for (int i = 0; i < 11; ++i) frame(100);
    EXPECT_EQ(display->note(), "FPS: 10   ");
}

TEST_F(FrameRateTest, TheWebEditionWritesNothing) {
    for (int i = 0; i < 30; ++i) frame(40);
    EXPECT_EQ(display->note(), "");
    EXPECT_TRUE(showsOnly(""));
    EXPECT_TRUE(screenIsPlain());
}

} // namespace
