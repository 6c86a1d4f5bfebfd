// A script error in a whole development-edition run, in a real window under a
// virtual X display: the launcher with tandrel-dev's hooks plays the test
// game with the menu bar; a timer's behaviour reads an ARRAY out of range, the
// report's box is drawn over the game and the game waits (no frame, no timer
// tick) until a pushed click on "Anuluj" ends the box's loop; then the game
// goes on and the window shows the game again where the box stood. With
// TANDREL_TEST_FRAMES the window's picture is saved at each step (BMP), and
// TANDREL_MSGBOX_RUN_SHOT names a PPM file for what the X server showed with
// the box open. Skipped where there is no display.
#include "debugger/CDebugReports.h"
#include "debugger/CMC_Debugger.h"
#include "debugger/CMsgBoxImGui.h"

#include "graphics/CSurface.h"
#include "launcher/CLauncher.h"
#include "launcher/CScenesMenu.h"
#include "launcher/tandrel/CDevelopmentEdition.h"
#include "platform/Display.h"
#include "platform/FrameCapture.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"
#include "script/CMC_Application.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// The room of the test game with a timer counting every 100 ms, and a timer, off until the test turns it on,
// whose one tick reads the empty array ERRA at -1.
const char kRoom[] =
    "OBJECT=TICKS\r\nTICKS:TYPE=INTEGER\r\nTICKS:VALUE=0\r\n"
    "OBJECT=TICKER\r\nTICKER:TYPE=TIMER\r\nTICKER:ELAPSE=100\r\nTICKER:ENABLED=TRUE\r\nTICKER:ONTICK={TICKS^INC();}\r\n"
    "OBJECT=ERRA\r\nERRA:TYPE=ARRAY\r\n"
    "OBJECT=ERRTIMER\r\nERRTIMER:TYPE=TIMER\r\nERRTIMER:ELAPSE=200\r\nERRTIMER:TICKS=1\r\nERRTIMER:ENABLED=FALSE\r\n"
    "ERRTIMER:ONTICK={ERRA^GET(-1);}\r\n";

// Pixels the mouse's cursor may cover on the X server's screen.
constexpr int kCursorPixels = 32 * 32;

// The room's script object of that name, or null.
CMC_Object* roomObject(CWindow& window, const char* name) {
    CApplication* engine = window.GetApplicationInterface();
    CMC_Application* application = engine != nullptr ? engine->getMCApplicationIfc() : nullptr;
    CMC_Scene* episode = application != nullptr ? application->getCurrentScene() : nullptr;
    CMC_Scene* room = episode != nullptr ? episode->getCurrentScene() : nullptr;
    return room != nullptr ? room->getObject(CXString(name)) : nullptr;
}

int ticks(CWindow& window) {
    CMC_Object* counter = roomObject(window, "TICKS");
    return counter != nullptr ? std::atoi(counter->toString().c_str()) : -1;
}

// What the window shows now (composed again by the display), as 0x00RRGGBB pixels.
std::vector<uint32_t> composed(CWindow& window, int& width, int& height) {
    std::vector<uint32_t> pixels;
    auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
    if (surface == nullptr || !surface->GetBackBufferInterface()->readWindow(pixels, width, height)) pixels.clear();
    return pixels;
}

// Saves the pixels as a bitmap in the TANDREL_TEST_FRAMES folder, when it names one.
void saveFrame(const std::vector<uint32_t>& shown, int w, int h, const std::string& name) {
    const std::string folder = platform::FrameCapture::folder();
    if (folder.empty() || shown.empty()) return;
    std::vector<uint16_t> pixels(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const uint32_t p = shown[i];
        pixels[i] = static_cast<uint16_t>(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
    }
    platform::FrameCapture::writeBitmap(folder + "/" + name + ".bmp", pixels.data(), w, h, w);
}

// How many pixels of the place (window pixels) the X server shows as the picture (the window's pixels of
// width w) has them; -1 without the server's screen. With a file name, the server's view of the window is
// saved there (PPM).
int sameOnScreen(CWindow& window, const std::vector<uint32_t>& picture, int w, const CMsgBoxImGui::Place& place,
                 const char* shot = nullptr) {
    std::vector<uint32_t> screen;
    int sw = 0, sh = 0;
    if (!tandrel::test::readXvfbScreen(screen, sw, sh)) return -1;
    int atX = 0, atY = 0;
    SDL_GetWindowPosition(window.GetHwnd()->handle(), &atX, &atY);
    if (shot != nullptr) {
        const int h = static_cast<int>(picture.size()) / w;
        std::ofstream out(shot, std::ios::binary);
        out << "P6\n" << w << " " << h << "\n255\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int px = atX + x, py = atY + y;
                const uint32_t p = px < sw && py < sh ? screen[static_cast<size_t>(py) * sw + px] : 0;
                const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
                out.write(rgb, 3);
            }
    }
    int same = 0;
    for (int y = place.top; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x) {
            const int px = atX + x, py = atY + y;
            if (px < 0 || py < 0 || px >= sw || py >= sh) continue;
            same += (screen[static_cast<size_t>(py) * sw + px] & 0xFFFFFF) ==
                            (picture[static_cast<size_t>(y) * w + x] & 0xFFFFFF)
                        ? 1
                        : 0;
        }
    return same;
}

int area(const CMsgBoxImGui::Place& p) { return (p.right - p.left) * (p.bottom - p.top); }

TEST(ReportBoxRunTest, AScriptErrorShowsTheBoxOverTheGameWhichWaitsUntilAnuluj) {
    if (!tandrel::test::hasRealDisplay())
        GTEST_SKIP() << "no display";
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path(), kRoom));
    folder.write("Tandrel.ini", "[MAIN]\r\nTITLE=Tandrel report box\r\n[ROOM]\r\nKEEPOPEN=1\r\n");
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);

    // What the test saw while the box's loop ran.
    struct Box {
        int passes = 0;
        std::chrono::steady_clock::time_point openedAt;
        int framesAtOpen = -1;
        int ticksAtOpen = -1;
        int ticksWhileOpen = -1;
        int framesWhileOpen = -1;
        int shownOnScreen = -1;  // pixels of the box's place the X server showed as the box
        int seenAt = 0;  // the pass at which the X server showed it
        int pressedAt = 0;
        bool pressed = false;
        CMsgBoxImGui::Place place;
        std::vector<uint32_t> picture;
        int width = 0, height = 0;
    } box;
    int frames = 0;

    // tandrel-dev's hooks; the box's loop is watched through its observer.
    CDevelopmentEdition edition;
    CDebugReports& reports = edition.reports();
    CWindow* engineWindow = nullptr;
    launcher.setDebuggerHooks(edition.hooks([&](CWindow& window) {
        engineWindow = &window;
        CMsgBoxImGui* drawn = reports.drawnBox();
        ASSERT_NE(drawn, nullptr);
        drawn->setLoopObserver([&, drawn] {
            CWindow& w = *engineWindow;
            ++box.passes;
            // Gives up after a minute and a half (only a guard): the checks below fail.
            const auto open = std::chrono::steady_clock::now() - box.openedAt;
            if (box.passes > 1 && open > std::chrono::seconds(90)) platform::EventPump::postQuit();
            if (box.passes == 1) {
                box.openedAt = std::chrono::steady_clock::now();
                box.framesAtOpen = frames;
                box.ticksAtOpen = ticks(w);
                return;
            }
            // Half a second and more with the box open, until the X server shows it: the game stands still.
            if (box.passes < 50) return;
            if (box.seenAt == 0) {
                box.ticksWhileOpen = ticks(w);
                box.framesWhileOpen = frames;
                box.place = drawn->boxShown();
                box.picture = composed(w, box.width, box.height);
                if (box.picture.empty()) return;
                box.shownOnScreen = sameOnScreen(w, box.picture, box.width, box.place);
                // The server shows it a moment later, much later on a loaded machine (a minute at most).
                if (box.shownOnScreen >= 0 && box.shownOnScreen < area(box.place) - kCursorPixels &&
                    open < std::chrono::seconds(60))
                    return;
                box.seenAt = box.passes;
                saveFrame(box.picture, box.width, box.height, "02-box");
                if (const char* shot = std::getenv("TANDREL_MSGBOX_RUN_SHOT"))
                    sameOnScreen(w, box.picture, box.width, box.place, shot);
                return;
            }
            const CMsgBoxImGui::Place cancel = drawn->cancelShown();
            const int x = (cancel.left + cancel.right) / 2, y = (cancel.top + cancel.bottom) / 2;
            const uint32_t id = w.GetHwnd()->id();
            if (box.passes == box.seenAt + 1) tandrel::test::pushMotion(id, x, y, 1, 1);
            if (box.passes == box.seenAt + 2) tandrel::test::pushButton(id, SDL_BUTTON_LEFT, true, x, y);
            if (box.passes == box.seenAt + 3) {
                tandrel::test::pushButton(id, SDL_BUTTON_LEFT, false, x, y);
                box.pressed = true;
                box.pressedAt = box.passes;
            }
        });
    }));

    enum Step { PLAYING, WAITING, AFTER, DONE };
    int step = PLAYING;
    int closedAt = 0;
    std::chrono::steady_clock::time_point closedTime;
    int ticksAfter = -1;
    int repainted = -1;
    std::vector<uint32_t> before;
    int width = 0, height = 0;
    launcher.setFrameHook([&](CWindow& window) {
        ++frames;
        if (frames > 1500) step = DONE;  // gives up: the checks below fail
        if (step == DONE) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return;
        }
        switch (step) {
        case PLAYING: {
            const CScenesMenu* menu = launcher.scenesMenu();
            ASSERT_NE(menu, nullptr);
            if (frames < 10 || menu->menus().empty() || menu->menus().at(0).shown.right <= 0) return;
            before = composed(window, width, height);
            saveFrame(before, width, height, "01-game");
            // The script turns the error's timer on, as a behaviour would.
            CMC_Object* timer = roomObject(window, "ERRTIMER");
            ASSERT_NE(timer, nullptr);
            CMC_Runner* runner = CMC_RunnerFactory::getRunner(timer->getType());
            ASSERT_NE(runner, nullptr);
            runner->run(CXString("ENABLE"), timer, timer->getScene(), nullptr);
            step = WAITING;
            break;
        }
        case WAITING:
            // The box's loop ran inside a frame; the first frame after it is here.
            if (box.passes == 0) return;
            closedAt = frames;
            closedTime = std::chrono::steady_clock::now();
            step = AFTER;
            break;
        case AFTER: {
            // The game goes on: its timer ticks again.
            if (frames < closedAt + 5 || ticks(window) <= box.ticksWhileOpen) return;
            ticksAfter = ticks(window);
            int w = 0, h = 0;
            std::vector<uint32_t> now = composed(window, w, h);
            // Where the box stood the window shows the game's picture again (the server may show it some frames
            // later, many more on a loaded machine: the test looks until it does, a minute at most).
            if (w == box.width && h == box.height) repainted = sameOnScreen(window, now, w, box.place);
            if (repainted >= 0 && repainted < area(box.place) - kCursorPixels &&
                std::chrono::steady_clock::now() - closedTime < std::chrono::seconds(60))
                return;
            saveFrame(now, w, h, "03-after");
            step = DONE;
            break;
        }
        default:
            break;
        }
    });
    EXPECT_EQ(launcher.run("-window -path testgame"), CLauncher::EXIT_OK);
    CMC_Debugger::uninstall();

    EXPECT_EQ(step, DONE);
    EXPECT_LE(frames, 1500);
    // The box's loop ran until the click on "Anuluj", a few passes after it.
    EXPECT_TRUE(box.pressed);
    EXPECT_GE(box.passes, box.pressedAt);
    EXPECT_LT(box.passes, box.pressedAt + 20);
    // While it ran, no frame of the game and no tick of its timers.
    EXPECT_EQ(box.framesWhileOpen, box.framesAtOpen);
    EXPECT_EQ(box.ticksWhileOpen, box.ticksAtOpen);
    EXPECT_GT(ticksAfter, box.ticksWhileOpen);
    // The box stood inside the window at its place (730, 0), moved in to fit, and the X server showed it.
    ASSERT_GT(area(box.place), 0);
    EXPECT_GE(box.place.left, 0);
    EXPECT_LE(box.place.right, width);
    EXPECT_EQ(box.place.top, 0);
    EXPECT_NEAR(box.place.left, std::min(730, width - (box.place.right - box.place.left)), 1);
    // Under the box the picture before it differs (the box is drawn over the game).
    int differing = 0;
    for (int y = box.place.top; y < box.place.bottom; ++y)
        for (int x = box.place.left; x < box.place.right; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            differing += before.at(at) != box.picture.at(at);
        }
    EXPECT_GT(differing, area(box.place) / 2);
    if (box.shownOnScreen >= 0) {
        EXPECT_GE(box.shownOnScreen, area(box.place) - kCursorPixels);
        EXPECT_GE(repainted, area(box.place) - kCursorPixels);
    }
}

} // namespace
