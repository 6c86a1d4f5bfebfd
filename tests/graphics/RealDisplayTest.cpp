// The display in a real window under a virtual X display (ctest's
// test_graphics_xvfb); skipped where there is no display.
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CSurface.h"

#include "platform/Display.h"
#include "platform/Window.h"
#include "tests/graphics/PixelTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A test picture: colour bars over the top half, a gradient below, a white frame.
std::vector<uint16_t> testPicture(int w, int h) {
    const uint16_t bars[] = {0xFFFF, 0xFFE0, 0x07FF, 0x07E0, 0xF81F, 0xF800, 0x001F, 0x0000};
    std::vector<uint16_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t c = y < h / 2 ? bars[x * 8 / w] : static_cast<uint16_t>((x * 31 / w) << 11 | (y * 63 / h) << 5);
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) c = 0xFFFF;
            p[static_cast<size_t>(y) * w + x] = c;
        }
    return p;
}

TEST(RealDisplayTest, AWindowShowsTheEnginesFrame) {
    const char* x = std::getenv("DISPLAY");
    if (x == nullptr || *x == '\0') GTEST_SKIP() << "no display";
    platform::Window system;
    ASSERT_TRUE(system.create("Tandrel display", 320, 240, false)) << system.error();
    system.show();
    CSurface surface(nullptr, &system, CXSize(320, 240));
    ASSERT_EQ(surface.getDisplayResult(), 0);
    CDirectDrawSurface& screen = *surface.GetScreenObject();
    std::unique_ptr<CGraphicsObject> picture(pixeltest::makeObject(320, 240, 16, testPicture(320, 240)));
    picture->redraw(&screen);
    surface.copyRect(CXRect(0, 0, 320, 240));
    surface.presentCopies();

    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(surface.GetBackBufferInterface()->readWindow(shown, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    const std::vector<uint16_t> frame = pixeltest::pixelsOf(screen);
    for (int i = 0; i < w * h; ++i) {
        const uint32_t p = shown[i];
        ASSERT_EQ(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31), frame[i]) << i;
    }
    // For looking at the window from outside (a screenshot of the X server): keep it up a while.
    if (const char* hold = std::getenv("TANDREL_TEST_HOLD_MS")) {
        surface.flipFrame();
        surface.presentCopies();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(hold));
        while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace
