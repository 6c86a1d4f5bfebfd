// The demo game played by hand, in the launcher's own run: the mouse's moves
// and presses and the keys come through SDL's queue as the system delivers
// them, which the game's autoplay cannot do (a script that puts the pointer
// somewhere makes no move, and none types). The game starts in the scene a
// test names; what its scripts stored lands in its ini file once the run
// ends.
#include "launcher/CLauncher.h"
#include "platform/InputSystem.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"
#include "shell/CWindow.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualJoysticks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tandrel::test {
namespace {

// Frames between two of the player's events at the least. The input is polled on a thread of its own and
// delivered once a frame, a pass keeping only the latest move, so events close together could arrive merged
// or reordered against a press: a step also waits until the polling thread has read what the step before it
// posted and a frame has delivered it, however long a loaded machine takes.
constexpr int GAP = 6;

// One step of the player's hands at a frame of the run (or later, once the step before it was delivered).
struct Step {
    int frame;
    std::function<void(CWindow&)> run;
};

// Writes the demo into the folder, starting in the scene, and runs it there without AUTOPLAY, doing the steps
// in order, each at its frame or once the one before it was delivered, whichever is later, and closing the
// window after the last; the ini file's text is returned.
std::string play(const TempDir& folder, const std::string& scene, const std::vector<Step>& steps) {
    const std::string make = std::string(TANDREL_MAKE_DEMO) + " " + TANDREL_DEMO_SOURCE + " " + folder.path().string();
    if (std::system(make.c_str()) != 0) return "make-demo failed";
    std::string definition = folder.read("demo/Dane/application.def");
    const std::string first = "EPISODE1:STARTWITH=INTRO";
    if (definition.find(first) == std::string::npos) return "no first scene in the game's definition";
    definition.replace(definition.find(first), first.size(), "EPISODE1:STARTWITH=" + scene);
    folder.write("demo/Dane/application.def", definition);
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    int frames = 0;
    std::size_t next = 0;
    bool posting = false;   // the last step's events may not all be read yet
    int deliveredAt = 0;    // the frame in which the polling thread was seen to have read them all
    bool quitting = false;
    launcher.setFrameHook([&](CWindow& window) {
        ++frames;
        if (posting) {
            // The pump posts the step's events at the next frame; then the polling thread reads them.
            platform::InputSystem* input = window.getDIIfc();
            if (input->mouse().pending() == 0 && input->keyboard().pending() == 0) {
                posting = false;
                deliveredAt = frames;
            }
            return;
        }
        // What was read is delivered by the frame after it was seen read.
        if (frames <= deliveredAt) return;
        if (next < steps.size()) {
            if (frames < steps[next].frame) return;
            steps[next++].run(window);
            posting = true;
        } else if (!quitting && frames >= steps.back().frame + 5) {
            quitting = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    if (launcher.run("-window -path demo") != CLauncher::EXIT_OK) return "the run failed";
    return folder.read("Tandrel.ini");
}

// The mouse moved to the game's point (the pointer goes there and the system reports a motion).
void moveTo(CWindow& window, int x, int y) {
    platform::Window* system = window.GetHwnd();
    system->warpCursor(x, y);
    pushMotion(system->id(), x, y + system->topInset(), 1, 1);
}

// The left button pressed or released at the game's point.
void button(CWindow& window, bool down, int x, int y) {
    platform::Window* system = window.GetHwnd();
    pushButton(system->id(), SDL_BUTTON_LEFT, down, x, y + system->topInset());
}

// A key pressed and released (with Shift held around it when asked), each event GAP frames after the last.
std::vector<Step> typed(int frame, SDL_Scancode key, bool shift) {
    const uint16_t mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    const auto press = [](SDL_Scancode which, bool down, uint16_t held) {
        return [=](CWindow& w) { pushKey(w.GetHwnd()->id(), which, down, held); };
    };
    std::vector<Step> steps;
    if (shift) steps.push_back({frame, press(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT)});
    steps.push_back({frame + GAP, press(key, true, mod)});
    steps.push_back({frame + 2 * GAP, press(key, false, mod)});
    if (shift) steps.push_back({frame + 3 * GAP, press(SDL_SCANCODE_LSHIFT, false, KMOD_NONE)});
    return steps;
}

TEST(DemoPlayerTest, TheNameTypedIntoTheMenusBoxIsKeptByPlay) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    // A click into the box gives it the focus, "Ola" is typed, Enter takes the focus away, PLAY goes on.
    std::vector<Step> steps = {
        {20, [](CWindow& w) { moveTo(w, 400, 254); }},
        {20 + GAP, [](CWindow& w) { button(w, true, 400, 254); }},
        {20 + 2 * GAP, [](CWindow& w) { button(w, false, 400, 254); }},
    };
    int frame = 20 + 3 * GAP;
    for (const auto& [key, shift] : {std::pair{SDL_SCANCODE_O, true}, std::pair{SDL_SCANCODE_L, false},
                                     std::pair{SDL_SCANCODE_A, false}, std::pair{SDL_SCANCODE_RETURN, false}}) {
        const std::vector<Step> keys = typed(frame, key, shift);
        steps.insert(steps.end(), keys.begin(), keys.end());
        frame += 4 * GAP;
    }
    steps.push_back({frame, [](CWindow& w) { moveTo(w, 400, 330); }});
    steps.push_back({frame + GAP, [](CWindow& w) { button(w, true, 400, 330); }});
    steps.push_back({frame + 2 * GAP, [](CWindow& w) { button(w, false, 400, 330); }});
    const std::string ini = play(folder, "MENU", steps);
    for (const char* line : {"PLAYERNAME=Ola\r\n", "NAMEFOCUS=ON-OFF-\r\n", "ROUTE=MENU-MEADOW-"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " is not in:\n" << ini;
}

TEST(DemoPlayerTest, TheCavesNoteIsDraggedByItsStripAndStaysWhereItIsDropped) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    // The note's card stands at (16, 12); its strip is its top 30 pixels. A press on its text drags nothing.
    const std::string ini = play(folder, "CAVE", {
        {20, [](CWindow& w) { moveTo(w, 80, 26); }},
        {28, [](CWindow& w) { button(w, true, 80, 26); }},
        {36, [](CWindow& w) { moveTo(w, 130, 56); }},
        {44, [](CWindow& w) { moveTo(w, 180, 86); }},
        {52, [](CWindow& w) { button(w, false, 180, 86); }},
        {60, [](CWindow& w) { moveTo(w, 150, 150); }},
        {68, [](CWindow& w) { button(w, true, 150, 150); }},
        {76, [](CWindow& w) { moveTo(w, 250, 250); }},
        {84, [](CWindow& w) { button(w, false, 250, 250); }},
    });
    EXPECT_NE(ini.find("NOTE=116x72\r\n"), std::string::npos) << ini;
}

// A click: the pointer moved there, the button pressed and let go, each GAP frames after the last.
std::vector<Step> clickAt(int frame, int x, int y) {
    return {{frame, [=](CWindow& w) { moveTo(w, x, y); }},
            {frame + GAP, [=](CWindow& w) { button(w, true, x, y); }},
            {frame + 2 * GAP, [=](CWindow& w) { button(w, false, x, y); }}};
}

TEST(DemoPlayerTest, TheMeadowsGrassTakesFootprintsAndTheSignColoursAtTheGreeting) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    // Bare grass takes a footprint where it is clicked (slots 0, 1); a click on a footprint takes it back and
    // its slot is the next one used. The walker (greeted by the click) and the sky take none; the sign is
    // grey until the greeting gives its own colours back. Leaving by the sign takes the cave's photo.
    std::vector<Step> steps;
    int frame = 20;
    for (const auto& [x, y] : {std::pair{200, 560}, std::pair{600, 500}, std::pair{203, 563}, std::pair{400, 470},
                               std::pair{300, 200}, std::pair{205, 558}, std::pair{690, 380}}) {
        const std::vector<Step> click = clickAt(frame, x, y);
        steps.insert(steps.end(), click.begin(), click.end());
        frame += 4 * GAP;
    }
    steps.push_back({frame + 20, [](CWindow&) {}});
    const std::string ini = play(folder, "MEADOW", steps);
    for (const char* line : {"TRACKS=S0-S1-R0-S0-\r\n", "SIGNLOOK=-23705~27469~-23705\r\n", "WAVES=1\r\n",
                             "ROUTE=MEADOW-CAVE-", "SNAPSHOT=160x120\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " is not in:\n" << ini;
}

TEST(DemoPlayerTest, AControllersFirstButtonClicksWhereThePointerIs) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The dummy driver's window never has the keyboard focus, without which SDL drops a controller's input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    VirtualJoysticks sticks;
    if (!sticks.usable()) GTEST_SKIP() << "no virtual controllers (or a real one is attached)";
    const int pad = sticks.attach(4);
    ASSERT_EQ(pad, 0);
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    // The pointer rests over the chest; button 0 down and up there opens it as a click would. A controller
    // is read by its state, once per pass of the input thread (16 ms apart), while a frame of the cave may
    // take a millisecond: the button is held down over several passes, so that one of them sees it.
    using Clock = std::chrono::steady_clock;
    Clock::time_point pressed;
    bool released = false;
    std::vector<Step> steps = {
        {20, [](CWindow& w) { moveTo(w, 400, 460); }},
        {28, [&](CWindow&) {
             sticks.button(pad, 0, true);
             pressed = Clock::now();
         }},
    };
    for (int frame = 29; frame < 2000; ++frame)
        steps.push_back({frame, [&](CWindow&) {
                             if (released || Clock::now() - pressed < std::chrono::milliseconds(80)) return;
                             sticks.button(pad, 0, false);
                             released = true;
                         }});
    const std::string ini = play(folder, "CAVE", steps);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    EXPECT_NE(ini.find("CHESTS=1\r\n"), std::string::npos) << ini;
}

} // namespace
} // namespace tandrel::test
