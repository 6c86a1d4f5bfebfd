// The launcher's own cursors: their pictures (drawn in code: an arrow, a
// hand, an hourglass), and on the demo in a real window under a virtual X
// display (ctest's test_launcher_xvfb) the arrow as the main cursor, the hand
// over the PLAY button, the hourglass while the engine waits, and no cursor
// while the mouse is disabled, each seen on the X server's own screen. With
// TANDREL_CURSOR_SHOT=<prefix> the test writes what the screen shows around
// the pointer as <prefix>-main.ppm, -active.ppm, -wait.ppm and -hidden.ppm.
#include "launcher/CLauncher.h"
#include "launcher/CLauncherCursors.h"

#include "platform/Cursor.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"
#include "shell/CWindow.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

using Kind = CLauncherCursors::Kind;

TEST(LauncherCursorsTest, ThreeSmallPicturesWithTheirHotSpotsOnTheOutline) {
    std::set<std::vector<uint32_t>> seen;
    for (Kind kind : {Kind::MAIN, Kind::ACTIVE, Kind::WAIT}) {
        const CLauncherCursors::Picture p = CLauncherCursors::picture(kind);
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_GE(p.width, 8);
        EXPECT_LE(p.width, 32);
        EXPECT_GE(p.height, 8);
        EXPECT_LE(p.height, 32);
        ASSERT_EQ(p.argb.size(), static_cast<size_t>(p.width) * p.height);
        ASSERT_GE(p.hotX, 0);
        ASSERT_LT(p.hotX, p.width);
        ASSERT_GE(p.hotY, 0);
        ASSERT_LT(p.hotY, p.height);
        EXPECT_EQ(p.argb[static_cast<size_t>(p.hotY) * p.width + p.hotX] >> 24, 0xFFu);  // it points with a pixel
        size_t opaque = 0;
        for (uint32_t pixel : p.argb) {
            EXPECT_TRUE(pixel >> 24 == 0 || pixel >> 24 == 0xFF);
            if (pixel >> 24 == 0) EXPECT_EQ(pixel, 0u);
            opaque += pixel >> 24 == 0xFF ? 1 : 0;
        }
        EXPECT_GT(opaque, p.argb.size() / 4);
        seen.insert(p.argb);
    }
    EXPECT_EQ(seen.size(), 3u);
    // The arrow points with its tip, the hourglass with its middle.
    EXPECT_EQ(CLauncherCursors::picture(Kind::MAIN).hotX, 0);
    EXPECT_EQ(CLauncherCursors::picture(Kind::MAIN).hotY, 0);
    const CLauncherCursors::Picture wait = CLauncherCursors::picture(Kind::WAIT);
    EXPECT_EQ(wait.hotX, wait.width / 2);
    EXPECT_EQ(wait.hotY, wait.height / 2 - 1);
}

// How many of the picture's opaque pixels the screen shows where the cursor stands with its hot spot on the
// point (screen coordinates); with a prefix, writes the screen around the point as a PPM picture.
int shownPixels(const CLauncherCursors::Picture& picture, int pointX, int pointY, const std::string& shot) {
    std::vector<uint32_t> screen;
    int w = 0, h = 0;
    if (!readXvfbScreen(screen, w, h)) return -1;
    if (!shot.empty()) {
        std::ofstream out(shot, std::ios::binary);
        constexpr int kSide = 48;
        out << "P6\n" << kSide << " " << kSide << "\n255\n";
        for (int y = pointY - kSide / 2; y < pointY + kSide / 2; ++y)
            for (int x = pointX - kSide / 2; x < pointX + kSide / 2; ++x) {
                const uint32_t p = x >= 0 && y >= 0 && x < w && y < h ? screen[static_cast<size_t>(y) * w + x] : 0;
                const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
                out.write(rgb, 3);
            }
    }
    int matching = 0;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            const uint32_t colour = picture.argb[static_cast<size_t>(py) * picture.width + px];
            const int x = pointX - picture.hotX + px, y = pointY - picture.hotY + py;
            if (colour >> 24 == 0 || x < 0 || y < 0 || x >= w || y >= h) continue;
            matching += screen[static_cast<size_t>(y) * w + x] == (colour & 0xFFFFFF) ? 1 : 0;
        }
    return matching;
}

int opaquePixels(const CLauncherCursors::Picture& picture) {
    int count = 0;
    for (uint32_t pixel : picture.argb) count += pixel >> 24 != 0 ? 1 : 0;
    return count;
}

TEST(LauncherCursorsTest, TheDemoShowsEachCursorWhereItBelongs) {
    if (!tandrel::test::hasRealDisplay())
        GTEST_SKIP() << "no display";
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    const std::string make = std::string(TANDREL_MAKE_DEMO) + " " + TANDREL_DEMO_SOURCE + " " + folder.path().string();
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The game starts on its menu, past the intro movie.
    std::string definition = folder.read("demo/Dane/application.def");
    const std::string first = "EPISODE1:STARTWITH=INTRO";
    ASSERT_NE(definition.find(first), std::string::npos);
    definition.replace(definition.find(first), first.size(), "EPISODE1:STARTWITH=MENU");
    folder.write("demo/Dane/application.def", definition);
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    const char* shotPrefix = std::getenv("TANDREL_CURSOR_SHOT");
    const auto shot = [&](const char* name) { return shotPrefix != nullptr ? std::string(shotPrefix) + "-" + name + ".ppm" : std::string(); };
    // Where the pointer is on the X screen.
    const auto pointer = [](int& x, int& y) { SDL_GetGlobalMouseState(&x, &y); };
    // The player moves the mouse to the game's point: the X pointer goes there, and the motion comes as a
    // move (a warp alone moves the pointer without a motion of the mouse).
    const auto moveTo = [](CWindow& w, int x, int y) {
        w.GetHwnd()->warpCursor(x, y);
        pushMotion(w.GetHwnd()->id(), x, y + w.GetHwnd()->topInset(), 1, 1);
    };
    struct Step {
        int frame;
        std::function<void(CWindow&)> run;
    };
    int frames = 0;
    bool checked = false;
    platform::Cursor* mainCursor = nullptr;
    const std::vector<Step> steps = {
        {10, [&](CWindow& w) { moveTo(w, 100, 100); }},  // the empty sky of the menu
        {25,
         [&](CWindow& w) {
             mainCursor = w.GetMainCursor();
             ASSERT_NE(mainCursor, nullptr);
             EXPECT_TRUE(mainCursor->isValid());
             EXPECT_EQ(w.getShownCursor(), mainCursor);
             int x = 0, y = 0;
             pointer(x, y);
             const CLauncherCursors::Picture arrow = CLauncherCursors::picture(Kind::MAIN);
             EXPECT_EQ(shownPixels(arrow, x, y, shot("main")), opaquePixels(arrow));
             moveTo(w, 400, 330);  // over PLAY
         }},
        {45,
         [&](CWindow& w) {
             EXPECT_NE(w.getShownCursor(), mainCursor);
             int x = 0, y = 0;
             pointer(x, y);
             const CLauncherCursors::Picture hand = CLauncherCursors::picture(Kind::ACTIVE);
             EXPECT_EQ(shownPixels(hand, x, y, shot("active")), opaquePixels(hand));
             moveTo(w, 100, 100);
         }},
        {55, [&](CWindow& w) { w.BeginWaitCursor(); }},
        {65,
         [&](CWindow& w) {
             int x = 0, y = 0;
             pointer(x, y);
             const CLauncherCursors::Picture hourglass = CLauncherCursors::picture(Kind::WAIT);
             EXPECT_EQ(shownPixels(hourglass, x, y, shot("wait")), opaquePixels(hourglass));
             w.EndWaitCursor();
             EXPECT_EQ(w.getShownCursor(), mainCursor);
             w.enableMouse(false);
         }},
        {75,
         [&](CWindow& w) {
             EXPECT_FALSE(platform::Cursor::isVisible());
             int x = 0, y = 0;
             pointer(x, y);
             const CLauncherCursors::Picture arrow = CLauncherCursors::picture(Kind::MAIN);
             EXPECT_LT(shownPixels(arrow, x, y, shot("hidden")), opaquePixels(arrow) / 2);
             w.enableMouse(true);
             EXPECT_TRUE(platform::Cursor::isVisible());
             checked = true;
         }},
    };
    launcher.setFrameHook([&](CWindow& window) {
        ++frames;
        for (const Step& step : steps)
            if (step.frame == frames) step.run(window);
        if (frames >= steps.back().frame) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    EXPECT_EQ(launcher.run("-window -path demo"), CLauncher::EXIT_OK);
    EXPECT_TRUE(checked);
}

} // namespace
} // namespace tandrel::test
