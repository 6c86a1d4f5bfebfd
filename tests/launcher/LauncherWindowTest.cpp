// The tandrel launcher on the test game in a real window under a virtual X
// display (ctest's test_launcher_xvfb): what the window shows is the
// engine's frame, which is the game's background picture, whole, below the
// menu bar where there is one; closing the window ends the run with status
// 0. Skipped where there is no display.
#include "launcher/CLauncher.h"

#include "graphics/CDirectDrawSurface.h"
#include "graphics/CSecondaryDisplay.h"
#include "graphics/CSurface.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "platform/RegistryStore.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// The 5-6-5 pixel a shown 0x00RRGGBB pixel came from.
uint16_t to565(uint32_t p) {
    return static_cast<uint16_t>(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
}

void savePpm(const std::string& file, const std::vector<uint32_t>& pixels, int width, int height) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : pixels) {
        const char rgb[] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

TEST(LauncherWindowTest, TheWindowShowsTheEnginesFrameAndClosingEndsTheRun) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (display == nullptr || *display == '\0' || (driver != nullptr && std::string(driver) == "dummy"))
        GTEST_SKIP() << "no display";
    struct Case {
        const char* switches;
        bool bar;  // the menu bar's rows above the picture
        const char* shotVariable;
    };
    for (const Case& c : {Case{"-window -noframe -path testgame", false, nullptr},
                          Case{"-window -path testgame", true, "TANDREL_LAUNCHER_SHOT"}}) {
        SCOPED_TRACE(c.switches);
        TempDir folder;
        CurrentFolderGuard here(folder.path());
        ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path()));
        // The game stays until its window is closed.
        folder.write("Tandrel.ini", "[MAIN]\r\nTITLE=Tandrel test game\r\n[ROOM]\r\nKEEPOPEN=1\r\n");
        platform::RegistryStore registry(folder.path().string() + "/config");
        CLauncher launcher(registry);
        int frames = 0;
        bool compared = false;
        launcher.setFrameHook([&](CWindow& window) {
            if (++frames != 5) return;
            // The player closes the window, whatever the checks find.
            struct Close {
                ~Close() {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
            } close;
            auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
            ASSERT_NE(surface, nullptr);
            ASSERT_GT(surface->GetBackBufferInterface()->presentCount(), 0u);
            std::vector<uint32_t> shown;
            int w = 0, h = 0;
            ASSERT_TRUE(surface->GetBackBufferInterface()->readWindow(shown, w, h));
            const int bar = window.GetHwnd()->topInset();
            EXPECT_EQ(bar > 0, c.bar);
            ASSERT_EQ(w, tandrel::test::kPictureWidth);
            ASSERT_EQ(h, tandrel::test::kPictureHeight + bar);
            const auto* frame = reinterpret_cast<const uint16_t*>(surface->GetScreenObject()->GetDataPtr());
            ASSERT_NE(frame, nullptr);
            const int pitch = surface->GetScreenObject()->GetPitch();
            // Every row of the picture is shown, below the bar.
            for (int y = 0; y < tandrel::test::kPictureHeight; ++y)
                for (int x = 0; x < w; ++x) {
                    ASSERT_EQ(frame[y * pitch + x], tandrel::test::testGamePixel(x, y)) << x << "," << y;
                    ASSERT_EQ(to565(shown[static_cast<size_t>(y + bar) * w + x]), frame[y * pitch + x])
                        << x << "," << y;
                }
            compared = true;
            if (c.shotVariable != nullptr) {
                if (const char* shot = std::getenv(c.shotVariable)) savePpm(shot, shown, w, h);
            }
        });
        EXPECT_EQ(launcher.run(c.switches), CLauncher::EXIT_OK);
        EXPECT_TRUE(compared);
        EXPECT_GE(frames, 5);
    }
}

// With the delay switch a second window shows the game's picture too: the first frame at once (the copies
// after it wait for the delay), the same pixels as the game window, in its own window. TANDREL_SECOND_SHOT
// names a PPM file that receives both windows side by side.
TEST(LauncherWindowTest, TheSecondWindowShowsTheGamesPictureToo) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (display == nullptr || *display == '\0' || (driver != nullptr && std::string(driver) == "dummy"))
        GTEST_SKIP() << "no display";
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path()));
    folder.write("Tandrel.ini", "[MAIN]\r\nTITLE=Tandrel test game\r\n[ROOM]\r\nKEEPOPEN=1\r\n");
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    int frames = 0;
    bool compared = false;
    launcher.setFrameHook([&](CWindow& window) {
        if (++frames != 5) return;
        struct Close {
            ~Close() {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        } close;
        auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
        auto* secondary = dynamic_cast<CSecondaryDisplay*>(window.getSecondaryDisplay());
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(secondary, nullptr);
        std::vector<uint32_t> game, second;
        int gw = 0, gh = 0, sw = 0, sh = 0;
        ASSERT_TRUE(surface->GetBackBufferInterface()->readWindow(game, gw, gh));
        ASSERT_TRUE(secondary->getView().readWindow(second, sw, sh));
        ASSERT_EQ(gw, tandrel::test::kPictureWidth);
        ASSERT_EQ(gh, tandrel::test::kPictureHeight);
        ASSERT_EQ(sw, gw);
        ASSERT_EQ(sh, gh);
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) {
                const size_t i = static_cast<size_t>(y) * gw + x;
                ASSERT_EQ(to565(second[i]), tandrel::test::testGamePixel(x, y)) << x << "," << y;
                ASSERT_EQ(to565(second[i]), to565(game[i])) << x << "," << y;
            }
        compared = true;
        if (const char* shot = std::getenv("TANDREL_SECOND_SHOT")) {
            std::vector<uint32_t> both(static_cast<size_t>(gw) * 2 * gh);
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x) {
                    both[static_cast<size_t>(y) * gw * 2 + x] = game[static_cast<size_t>(y) * gw + x];
                    both[static_cast<size_t>(y) * gw * 2 + gw + x] = second[static_cast<size_t>(y) * gw + x];
                }
            savePpm(shot, both, gw * 2, gh);
        }
    });
    EXPECT_EQ(launcher.run("-window -noframe -delay 500 -path testgame"), CLauncher::EXIT_OK);
    EXPECT_TRUE(compared);
}

} // namespace
