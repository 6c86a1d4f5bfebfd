// The development edition's debugger windows in a real window under a
// virtual X display, driven by pushed clicks as an author uses them: the
// menu's "Objects" → "Bevaviours" opens the Behaviours window, "BPt" on a
// behaviour a timer runs sets its breakpoint, the game stops there and the
// Debug window shows the stop, Run runs the behaviour once more; then the
// menu opens the Variables, Arrays and Objects windows while the game stands
// stopped again. The Debug window stands in the panel right of the game's
// picture, and the stopped game's frame rate falls to 0. The launcher runs
// with the same debugger hooks as tandrel-dev. With
// TANDREL_TEST_FRAMES the window's picture is saved at each step (BMP).
// Skipped where there is no display.
#include "debugger/CDebugDialogs.h"
#include "debugger/CDebugReports.h"
#include "debugger/CMC_Debugger.h"

#include "graphics/CSurface.h"
#include "launcher/CLauncher.h"
#include "launcher/CScenesMenu.h"
#include "launcher/tandrel/CDevelopmentEdition.h"
#include "platform/Display.h"
#include "platform/FrameCapture.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"
#include "script/CMC_Behaviour.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// The room of the test game with a timer running the behaviour TICKB every 100 ms.
const char kTicks[] =
    "OBJECT=TICKS\r\nTICKS:TYPE=INTEGER\r\nTICKS:VALUE=0\r\n"
    "OBJECT=TICKB\r\nTICKB:TYPE=BEHAVIOUR\r\nTICKB:CODE={TICKS^INC();}\r\n"
    "OBJECT=TICKER\r\nTICKER:TYPE=TIMER\r\nTICKER:ELAPSE=100\r\nTICKER:ENABLED=TRUE\r\nTICKER:ONTICK={TICKB^RUN();}\r\n"
    "OBJECT=TICKA\r\nTICKA:TYPE=ARRAY\r\n";

// Saves what the window shows as a bitmap in the TANDREL_TEST_FRAMES folder, when it names one.
void saveShown(CWindow& window, const std::string& name) {
    const std::string folder = platform::FrameCapture::folder();
    auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
    if (folder.empty() || surface == nullptr) return;
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    if (!surface->GetBackBufferInterface()->readWindow(shown, w, h)) return;
    std::vector<uint16_t> pixels(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const uint32_t p = shown[i];
        pixels[i] = static_cast<uint16_t>(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
    }
    platform::FrameCapture::writeBitmap(folder + "/" + name + ".bmp", pixels.data(), w, h, w);
}

template <typename P>
bool drawn(const P& p) { return p.right > p.left && p.bottom > p.top; }

TEST(DebugDialogsWindowTest, MenuBehavioursBreakpointStopAndRun) {
    if (!tandrel::test::hasRealDisplay())
        GTEST_SKIP() << "no display";
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path(), kTicks));
    folder.write("Tandrel.ini", "[MAIN]\r\nTITLE=Tandrel debugger\r\n[ROOM]\r\nKEEPOPEN=1\r\n");
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);

    // tandrel-dev's hooks.
    CDevelopmentEdition edition;
    launcher.setDebuggerHooks(edition.hooks());

    // The author's steps, each waiting for what it needs on screen; a click is a move, a press and a release
    // on frames of their own.
    std::deque<std::function<void()>> pushes;
    auto click = [&pushes](uint32_t id, int x, int y) {
        pushes.push_back([=] { tandrel::test::pushMotion(id, x, y, 1, 1); });
        pushes.push_back([=] { tandrel::test::pushButton(id, SDL_BUTTON_LEFT, true, x, y); });
        pushes.push_back([=] { tandrel::test::pushButton(id, SDL_BUTTON_LEFT, false, x, y); });
    };
    enum Step { OBJECTS, BEHAVIOURS, BREAKPOINT, STOPPED, RAN, LISTS, DONE };
    int step = OBJECTS;
    int frames = 0;
    int ticksAtStop = -1;
    int stoppedAt = 0;
    int ranAt = 0;
    uint64_t barFramesAtRest = 0;
    uint64_t barFramesWhileStill = 0;
    std::string stopText;
    CDebugDialogs::Place debugPlace;
    int gameWidth = 0;
    std::vector<std::string> listed;
    std::size_t listsOpened = 0;  // the Objects menu's items 1..3 chosen so far
    int listsAt = 0;
    bool menuOpen = false;
    std::vector<std::string> variables, arrays, objects;
    launcher.setFrameHook([&](CWindow& window) {
        ++frames;
        if (frames > 1500) step = DONE;  // gives up: the checks below fail
        if (step == DONE) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return;
        }
        if (!pushes.empty()) {
            pushes.front()();
            pushes.pop_front();
            return;
        }
        const CScenesMenu* menu = launcher.scenesMenu();
        ASSERT_NE(menu, nullptr);
        CDebugDialogs& dialogs = CMC_Debugger::get()->dialogs();
        const uint32_t id = window.GetHwnd()->id();
        auto middle = [](const auto& p) { return std::pair<int, int>((p.left + p.right) / 2, (p.top + p.bottom) / 2); };
        switch (step) {
        case OBJECTS: {
            const CScenesMenu::Menu& objects = menu->menus().at(2);
            if (!drawn(objects.shown) || frames < 10) return;
            saveShown(window, "01-game");
            auto [x, y] = middle(objects.shown);
            click(id, x, y);
            step = BEHAVIOURS;
            break;
        }
        case BEHAVIOURS: {
            const CScenesMenu::Item& item = menu->menus().at(2).items.at(0);
            if (!drawn(item.shown)) return;
            saveShown(window, "02-objects-menu");
            auto [x, y] = middle(item.shown);
            click(id, x, y);
            step = BREAKPOINT;
            break;
        }
        case BREAKPOINT: {
            for (const CDebugDialogs::ListItem& entry : dialogs.behaviours())
                if (entry.text == "TICKB" && drawn(entry.button)) {
                    saveShown(window, "03-behaviours");
                    listed.clear();
                    for (const CDebugDialogs::ListItem& e : dialogs.behaviours()) listed.push_back(e.text);
                    auto [x, y] = middle(entry.button);
                    click(id, x, y);
                    step = STOPPED;
                }
            break;
        }
        case STOPPED: {
            if (!CMC_Debugger::get()->isStopped() || !drawn(dialogs.runShown())) return;
            if (ticksAtStop < 0) ticksAtStop = std::atoi(CMC_Debugger::get()->getCallsText().c_str());
            // The stopped game draws nothing: a second later the frame rate reads 0 (its one frame).
            auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
            if (surface == nullptr || surface->GetBackBufferInterface()->note() != "FPS: 0   ") return;
            // A few frames: the game stays frozen, the Debug window shows the stop.
            if (stoppedAt == 0) stoppedAt = frames;
            // While the game stands still nothing the windows show changes: the bar builds no frames.
            if (frames == stoppedAt + 10) barFramesAtRest = menu->framesBuilt();
            if (frames < stoppedAt + 30) return;
            barFramesWhileStill = menu->framesBuilt() - barFramesAtRest;
            debugPlace = dialogs.debugShown();
            gameWidth = window.GetHwnd()->width();
            stopText = CMC_Debugger::get()->getStopText();
            saveShown(window, "04-stopped");
            auto [x, y] = middle(dialogs.runShown());
            click(id, x, y);
            step = RAN;
            break;
        }
        case RAN: {
            const int calls = std::atoi(CMC_Debugger::get()->getCallsText().c_str());
            // Run re-ran it once; the breakpoint stays, so the next tick stops it again.
            if (calls <= ticksAtStop || !CMC_Debugger::get()->isStopped()) {
                ranAt = frames;
                return;
            }
            if (frames < ranAt + 5) return;
            saveShown(window, "05-after-run");
            step = LISTS;
            break;
        }
        case LISTS: {
            // The menu's Variables, Arrays and All, each by the Objects pop-up: the game stays stopped.
            if (listsOpened < 3) {
                const CScenesMenu::Menu& pop = menu->menus().at(2);
                if (!menuOpen) {
                    if (!drawn(pop.shown)) return;
                    auto [x, y] = middle(pop.shown);
                    click(id, x, y);
                    menuOpen = true;
                    return;
                }
                const CScenesMenu::Item& item = pop.items.at(listsOpened + 1);
                if (!drawn(item.shown)) return;
                auto [x, y] = middle(item.shown);
                click(id, x, y);
                menuOpen = false;
                if (++listsOpened == 3) listsAt = frames + 3;
                return;
            }
            if (frames < listsAt + 10) return;
            for (const CDebugDialogs::ListItem& e : dialogs.variables()) variables.push_back(e.text);
            for (const CDebugDialogs::ListItem& e : dialogs.arrays()) arrays.push_back(e.text);
            for (const CDebugDialogs::ListItem& e : dialogs.objects()) objects.push_back(e.text);
            saveShown(window, "06-lists");
            step = DONE;
            break;
        }
        default:
            break;
        }
    });
    EXPECT_EQ(launcher.run("-window -path testgame"), CLauncher::EXIT_OK);
    EXPECT_EQ(step, DONE);
    EXPECT_LE(frames, 1500);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "TICKB"), listed.end());
    EXPECT_EQ(stopText, "[TICKB] -> TICKS^INC();");
    EXPECT_EQ(barFramesWhileStill, 0u);
    // The Debug window stands in the panel right of the game's picture, over none of it.
    EXPECT_GT(gameWidth, 0);
    EXPECT_GE(debugPlace.left, gameWidth);
    EXPECT_GT(ticksAtStop, 0);
    // The three list windows opened with the current scene's objects of their kinds.
    EXPECT_NE(std::find(variables.begin(), variables.end(), "TICKS"), variables.end());
    EXPECT_TRUE(std::find(variables.begin(), variables.end(), "TICKB") == variables.end());
    EXPECT_EQ(arrays, std::vector<std::string>{"TICKA"});
    EXPECT_NE(std::find(objects.begin(), objects.end(), "TICKER"), objects.end());
    EXPECT_NE(std::find(objects.begin(), objects.end(), "TICKB"), objects.end());
    CMC_Debugger::uninstall();
}

} // namespace
