// The tandrel launcher on the test game in a real window under a virtual X
// display (ctest's test_launcher_xvfb): what the window shows is the
// engine's frame, which is the game's background picture, whole, below the
// menu bar where there is one; closing the window ends the run with status
// 0; the second window of the delay switch shows the picture too, takes the
// focus without pausing the game and is shown again when uncovered while the
// game is paused. Skipped where there is no display.
#include "launcher/CLauncher.h"

#include "graphics/CDirectDrawSurface.h"
#include "graphics/CSecondaryDisplay.h"
#include "graphics/CSurface.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "platform/RegistryStore.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Last: its names (None, True, Window, ...) stay out of the headers above.
#ifdef TANDREL_TEST_XLIB
#include <X11/Xlib.h>
#endif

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
    if (!tandrel::test::hasRealDisplay())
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

// In full screen the game's picture fills the monitor (1280 × 1024 under the test's virtual display): scaled
// with its aspect kept, black bands where it does not reach. The player's first click, made where the pointer
// came in without a motion before it, lands on the button drawn at that place of the game's picture.
// TANDREL_FULLSCREEN_SHOT names a PPM file that receives what the monitor shows.
TEST(LauncherWindowTest, FullScreenFillsTheMonitorAndAClickThereLandsOnTheButton) {
    if (!tandrel::test::hasRealDisplay())
        GTEST_SKIP() << "no display";
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    // A button over (300, 200)-(400, 260) of the game's picture; its action counts and ends the game.
    const std::string door = "OBJECT=PRESSES\nPRESSES:TYPE=INTEGER\nPRESSES:VALUE=0\nPRESSES:TOINI=TRUE\n"
                             "OBJECT=DOOR\nDOOR:TYPE=BUTTON\nDOOR:RECT=300,200,400,260\nDOOR:ENABLE=TRUE\n"
                             "DOOR:ONACTION={PRESSES^INC();TESTGAME^EXIT();}\n";
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path(), door));
    folder.write("Tandrel.ini", "[MAIN]\r\nTITLE=Tandrel test game\r\n[ROOM]\r\nKEEPOPEN=1\r\n");
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    int frames = 0;
    bool clicked = false, compared = false;
    launcher.setFrameHook([&](CWindow& window) {
        ++frames;
        if (frames > 3000) {  // the click never reached the button
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return;
        }
        if (frames != 5) return;
        auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
        ASSERT_NE(surface, nullptr);
        platform::Display& display = *surface->GetBackBufferInterface();
        std::vector<uint32_t> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(display.readWindow(shown, w, h));
        int monitorW = 0, monitorH = 0;
        window.GetHwnd()->usableDesktopSize(monitorW, monitorH);
        EXPECT_TRUE(window.GetHwnd()->isFullScreen());
        EXPECT_EQ(w, monitorW);
        EXPECT_EQ(h, monitorH);
        const platform::ScreenPlacement place = display.placement();
        const double scale = std::min(double(w) / tandrel::test::kPictureWidth, double(h) / tandrel::test::kPictureHeight);
        EXPECT_DOUBLE_EQ(place.scale, scale);
        EXPECT_GT(place.scale, 1.0);
        // The picture reaches two opposite edges of the monitor.
        EXPECT_TRUE((place.x == 0 && place.width == w) || (place.y == 0 && place.height == h));
        // The middle of each colour bar shows the bar's colour; the bands are black.
        for (int bar = 0; bar < 8; ++bar) {
            const int gx = bar * 100 + 50, gy = 120;
            const int x = place.x + static_cast<int>((gx + 0.5) * place.scale);
            const int y = place.y + static_cast<int>((gy + 0.5) * place.scale);
            EXPECT_EQ(to565(shown[static_cast<size_t>(y) * w + x]), tandrel::test::testGamePixel(gx, gy)) << bar;
        }
        if (place.y > 0) EXPECT_EQ(shown[static_cast<size_t>(place.y / 2) * w + w / 2] & 0xFFFFFF, 0u);
        if (place.x > 0) EXPECT_EQ(shown[static_cast<size_t>(h / 2) * w + place.x / 2] & 0xFFFFFF, 0u);
        compared = true;
        if (const char* shot = std::getenv("TANDREL_FULLSCREEN_SHOT")) savePpm(shot, shown, w, h);
        // The click: pressed and released at the button's middle, with no motion before it.
        const int x = place.x + static_cast<int>(350 * place.scale), y = place.y + static_cast<int>(230 * place.scale);
        tandrel::test::pushButton(window.GetHwnd()->id(), SDL_BUTTON_LEFT, true, x, y);
        tandrel::test::pushButton(window.GetHwnd()->id(), SDL_BUTTON_LEFT, false, x, y);
        clicked = true;
    });
    EXPECT_EQ(launcher.run("-path testgame"), CLauncher::EXIT_OK);
    EXPECT_TRUE(compared);
    EXPECT_TRUE(clicked);
    EXPECT_LT(frames, 3000);
    const std::string ini = folder.read("Tandrel.ini");
    EXPECT_NE(ini.find("\r\nPRESSES=1\r\n"), std::string::npos) << ini;
}

// With the delay switch a second window shows the game's picture too: the first frame at once (the copies
// after it wait for the delay), the same pixels as the game window, in its own window. TANDREL_SECOND_SHOT
// names a PPM file that receives both windows side by side.
TEST(LauncherWindowTest, TheSecondWindowShowsTheGamesPictureToo) {
    if (!tandrel::test::hasRealDisplay())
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

#ifdef TANDREL_TEST_XLIB
namespace {

// The second window of a launcher run: the system window that is not the game's.
SDL_Window* secondWindowOf(CWindow& window) {
    for (uint32_t id = 1; id < 64; ++id) {
        SDL_Window* found = SDL_GetWindowFromID(id);
        if (found != nullptr && id != window.GetHwnd()->id()) return found;
    }
    return nullptr;
}

// Another program on the same X display: a window of its own that it lays over a part of the screen and
// gives the focus, then takes away again.
class OtherProgram {
public:
    OtherProgram() : m_display(XOpenDisplay(nullptr)) {}
    ~OtherProgram() {
        if (m_display == nullptr) return;
        if (m_window != 0) XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool connected() const { return m_display != nullptr; }
    // Maps a window over the rectangle and gives it the focus.
    void coverAndFocus(int x, int y, int w, int h) {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, unsigned(w), unsigned(h), 0, 0,
                                       0x00FF00FF);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
        XSetInputFocus(m_display, m_window, RevertToNone, CurrentTime);
        XSync(m_display, False);
    }
    // Takes the window away: what it covered is uncovered, and the focus goes nowhere.
    void uncover() {
        XUnmapWindow(m_display, m_window);
        XSync(m_display, False);
    }

private:
    Display* m_display;
    Window m_window = 0;
};

} // namespace

// The player clicks into the second window: the focus moves there, yet the game plays on, for the focus is
// still the program's. Once another program takes it the game pauses, and the second window, uncovered while
// the game stands still, shows its picture again.
TEST(LauncherWindowTest, TheSecondWindowTakesTheFocusWithoutPausingTheGame) {
    if (!tandrel::test::hasRealDisplay())
        GTEST_SKIP() << "no display";
    OtherProgram other;
    ASSERT_TRUE(other.connected());
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path()));
    folder.write("Tandrel.ini", "[MAIN]\r\nTITLE=Tandrel test game\r\n[ROOM]\r\nKEEPOPEN=1\r\n");
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    enum class Stage { Start, InSecond, Away, Uncovered, Done } stage = Stage::Start;
    int frames = 0, stageFrames = 0;
    bool focusedSecond = false, pausedInSecond = false, shownAgain = false;
    uint64_t presentsBefore = 0;
    launcher.setFrameHook([&](CWindow& window) {
        ++frames;
        ++stageFrames;
        auto next = [&](Stage s) {
            stage = s;
            stageFrames = 0;
        };
        auto quit = [&] {
            next(Stage::Done);
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        };
        auto* secondary = dynamic_cast<CSecondaryDisplay*>(window.getSecondaryDisplay());
        SDL_Window* second = secondWindowOf(window);
        if (stage == Stage::Done) return;
        if (secondary == nullptr || second == nullptr || frames > 400) return quit();
        switch (stage) {
        case Stage::Start:
            if (stageFrames < 5) return;
            SDL_SetWindowInputFocus(second);  // as a click into it does
            return next(Stage::InSecond);
        case Stage::InSecond: {
            if (!window.isActive()) pausedInSecond = true;
            if (SDL_GetKeyboardFocus() == second) focusedSecond = true;
            if (stageFrames < 20) return;
            int x = 0, y = 0, w = 0, h = 0;
            SDL_GetWindowPosition(second, &x, &y);
            SDL_GetWindowSize(second, &w, &h);
            other.coverAndFocus(x, y, w, h);
            return next(Stage::Away);
        }
        case Stage::Away:
            if (window.isActive()) return;
            presentsBefore = secondary->getView().presentCount();
            other.uncover();
            return next(Stage::Uncovered);
        case Stage::Uncovered:
            if (window.isActive() || secondary->getView().presentCount() == presentsBefore) {
                if (stageFrames > 30) quit();
                return;
            }
            {
                std::vector<uint32_t> shown;
                int w = 0, h = 0;
                shownAgain = secondary->getView().readWindow(shown, w, h) && w == tandrel::test::kPictureWidth;
                for (int y = 0; shownAgain && y < h; y += 3)
                    for (int x = 0; shownAgain && x < w; x += 3)
                        shownAgain = to565(shown[size_t(y) * w + x]) == tandrel::test::testGamePixel(x, y);
            }
            return quit();
        case Stage::Done: return;
        }
    });
    EXPECT_EQ(launcher.run("-window -noframe -delay 500 -path testgame"), CLauncher::EXIT_OK);
    EXPECT_TRUE(focusedSecond);
    EXPECT_FALSE(pausedInSecond);
    EXPECT_EQ(stage, Stage::Done);
    EXPECT_TRUE(shownAgain);
}
#endif
