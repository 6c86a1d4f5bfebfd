// The display's overlay on SDL's dummy video driver: drawn once per present
// over the picture, presents without dirty rectangles, read back with the
// picture, let go when the display closes.
#include "platform/Display.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::Display;
using platform::Overlay;
using platform::Window;

// Fills the top rows of the window with pure red and counts its calls.
class StripeOverlay : public Overlay {
public:
    explicit StripeOverlay(Display& display) : m_display(display) {}
    void draw() override {
        ++draws;
        fill();
    }
    void redraw() override {
        ++redraws;
        fill();
    }
    void onDisplayClose() override { ++closes; }

    static constexpr int kRows = 5;
    int draws = 0;
    int redraws = 0;
    int closes = 0;

private:
    void fill() {
        SDL_Renderer* renderer = m_display.renderer();
        ASSERT_NE(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
        const SDL_Rect stripe{0, 0, m_display.width(), kRows};
        SDL_RenderFillRect(renderer, &stripe);
    }
    Display& m_display;
};

class DisplayOverlayTest : public testing::Test {
protected:
    // The 5-6-5 pixel a shown 8-8-8 pixel stands for (the top bits of each channel).
    static int to565(uint32_t rgb) {
        return static_cast<int>(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
    }
    void SetUp() override {
        ASSERT_TRUE(window.create("overlay", 32, 24, false)) << window.error();
        ASSERT_TRUE(display.open(&window, 32, 24)) << display.error();
        for (int i = 0; i < 32 * 24; ++i) display.pixels()[i] = 0x07E0;  // pure green
        display.flipFrame();
        display.present();
    }
    Window window;
    Display display;
};

TEST_F(DisplayOverlayTest, DrawnOncePerPresentEvenWithNothingQueued) {
    StripeOverlay overlay(display);
    display.setOverlay(&overlay);
    EXPECT_EQ(display.overlay(), &overlay);
    const uint64_t before = display.presentCount();
    display.present();  // nothing queued
    display.present();
    EXPECT_EQ(display.presentCount(), before + 2);
    EXPECT_EQ(overlay.draws, 2);
    EXPECT_TRUE(display.lastUploads().empty());
    display.copyRect(0, 0, 4, 4);
    display.present();
    EXPECT_EQ(overlay.draws, 3);

    display.setOverlay(nullptr);
    display.present();  // back to showing only what was queued
    EXPECT_EQ(display.presentCount(), before + 3);
    EXPECT_EQ(overlay.draws, 3);
}

TEST_F(DisplayOverlayTest, ReadBackShowsTheOverlayOverThePicture) {
    StripeOverlay overlay(display);
    display.setOverlay(&overlay);
    display.present();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(display.readWindow(pixels, w, h));
    EXPECT_EQ(overlay.redraws, 1);
    EXPECT_EQ(overlay.draws, 1);  // reading back builds no new frame
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(to565(pixels[y * w + x]), y < StripeOverlay::kRows ? 0xF800 : 0x07E0) << x << "," << y;
}

TEST_F(DisplayOverlayTest, ClosingTheDisplayLetsTheOverlayGoFirst) {
    StripeOverlay overlay(display);
    display.setOverlay(&overlay);
    display.close();
    EXPECT_EQ(overlay.closes, 1);
    EXPECT_EQ(display.overlay(), nullptr);
    display.close();
    EXPECT_EQ(overlay.closes, 1);
}


// An overlay that has not changed adds no frame: a present with nothing queued shows nothing.
TEST_F(DisplayOverlayTest, AnOverlayThatWantsNoFrameAddsNone) {
    struct Still : StripeOverlay {
        using StripeOverlay::StripeOverlay;
        bool wantsFrame() const override { return wanted; }
        bool wanted = false;
    } overlay(display);
    display.setOverlay(&overlay);
    const uint64_t before = display.presentCount();
    EXPECT_FALSE(display.present());
    EXPECT_EQ(display.presentCount(), before);
    EXPECT_EQ(overlay.draws, 0);
    display.copyRect(0, 0, 4, 4);
    EXPECT_TRUE(display.present());  // the game's frame: the overlay is drawn over it all the same
    EXPECT_EQ(overlay.draws, 1);
    overlay.wanted = true;
    EXPECT_TRUE(display.present());
    EXPECT_EQ(overlay.draws, 2);
}

} // namespace
