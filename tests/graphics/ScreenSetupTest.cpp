// The window's display made by the graphics set-up: a headless window paints
// a colour background through its refresh screen into the screen object and
// shows it.
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "graphics/CSurface.h"

#include "shell/CWindow.h"
#include "tests/graphics/PixelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Takes a window with no parent through both ways of making its display, CreateSurface and
// SetDisplayMode, and checks the pixels that reach the screen object. The fixture installs the
// screen factory before each test and clears it afterwards, since it is static state of CWindow
// that would otherwise carry over into later tests.
class ScreenSetupTest : public testing::Test {
protected:
    void SetUp() override { CWindow::setScreenFactory(&CScreenSetup::instance()); }
    void TearDown() override { CWindow::setScreenFactory(nullptr); }
};

TEST_F(ScreenSetupTest, AHeadlessWindowShowsItsColourBackgroundAt16Bits) {
    for (const bool windowMode : {true, false}) {
        SCOPED_TRACE(windowMode ? "window" : "full screen");
        CWindow window(nullptr, "");
        ASSERT_EQ(windowMode ? window.CreateSurface(nullptr) : window.SetDisplayMode(0, 0, 16), 0);
        EXPECT_EQ(window.GetBpp(), 16);
        auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
        auto* screen = dynamic_cast<CDirectDrawSurface*>(window.GetScreenPtr());
        auto* refresh = dynamic_cast<CRefreshScreen*>(window.GetRefreshScreenInterface());
        // A dynamic_cast gives null for another type, so these stop the test before the pointers
        // are used.
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(refresh, nullptr);
        EXPECT_EQ(screen->Width(), 800);
        EXPECT_EQ(screen->Height(), 600);
        CColor colour(0xF8, 0x00, 0xF8);
        refresh->SetBackground(&colour);
        window.GetRefreshScreenInterface()->invalidateScreen();
        window.Redraw(true);
        const std::vector<uint16_t> frame = pixeltest::pixelsOf(*screen);
        // 0xF8 keeps 31 in five bits, so red and blue pack to 31 << 11 | 31 = 0xF81F.
        EXPECT_EQ(frame.front(), 0xF81F);
        EXPECT_EQ(frame.back(), 0xF81F);
        // Each pass has its own window, so the single Redraw must account for exactly one present.
        EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), 1u);
        EXPECT_EQ(window.GetRefreshScreenInterface()->getDirtyCount(), 0);
    }
}

} // namespace
