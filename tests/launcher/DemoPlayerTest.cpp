// The demo game played by hand, in the launcher's own run: the mouse's moves
// and presses come through SDL's queue as the system delivers them, which the
// game's autoplay cannot do (a script that puts the pointer somewhere makes
// no move). The game starts in the cave; what its scripts stored lands in
// its ini file once the run ends.
#include "launcher/CLauncher.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"
#include "shell/CWindow.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// One step of the player's hands at a frame of the run.
struct Step {
    int frame;
    std::function<void(CWindow&)> run;
};

// Writes the demo into the folder, starting in its cave, and runs it there without AUTOPLAY, doing the steps
// at their frames and closing the window after the last; the ini file's text is returned.
std::string playCave(const TempDir& folder, const std::vector<Step>& steps) {
    const std::string make = std::string(TANDREL_MAKE_DEMO) + " " + TANDREL_DEMO_SOURCE + " " + folder.path().string();
    if (std::system(make.c_str()) != 0) return "make-demo failed";
    std::string definition = folder.read("demo/Dane/application.def");
    const std::string first = "EPISODE1:STARTWITH=INTRO";
    if (definition.find(first) == std::string::npos) return "no first scene in the game's definition";
    definition.replace(definition.find(first), first.size(), "EPISODE1:STARTWITH=CAVE");
    folder.write("demo/Dane/application.def", definition);
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    int frames = 0;
    launcher.setFrameHook([&](CWindow& window) {
        ++frames;
        for (const Step& step : steps)
            if (step.frame == frames) step.run(window);
        if (frames == steps.back().frame + 5) {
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

TEST(DemoPlayerTest, TheCavesNoteIsDraggedByItsStripAndStaysWhereItIsDropped) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    // The note's card stands at (16, 12); its strip is its top 30 pixels. A press on its text drags nothing.
    const std::string ini = playCave(folder, {
        {10, [](CWindow& w) { moveTo(w, 80, 26); }},
        {12, [](CWindow& w) { button(w, true, 80, 26); }},
        {14, [](CWindow& w) { moveTo(w, 130, 56); }},
        {16, [](CWindow& w) { moveTo(w, 180, 86); }},
        {18, [](CWindow& w) { button(w, false, 180, 86); }},
        {20, [](CWindow& w) { moveTo(w, 150, 150); }},
        {22, [](CWindow& w) { button(w, true, 150, 150); }},
        {24, [](CWindow& w) { moveTo(w, 250, 250); }},
        {26, [](CWindow& w) { button(w, false, 250, 250); }},
    });
    EXPECT_NE(ini.find("NOTE=116x72\r\n"), std::string::npos) << ini;
}

} // namespace
} // namespace tandrel::test
