// The demo game closed by its player: the launcher's run ends cleanly (exit
// code 0, no leak, no crash) when the window's close arrives in the middle of
// the game, and the game's ini file holds what its scripts stored.
#include "launcher/CLauncher.h"
#include "platform/RegistryStore.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tandrel::test {
namespace {

TEST(DemoCloseTest, ClosingTheWindowEndsTheRunWithTheGamesIniWritten) {
    // Headless unless a driver is chosen: the run is full screen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    const std::string make = std::string(TANDREL_MAKE_DEMO) + " " + TANDREL_DEMO_SOURCE + " " + folder.path().string();
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The player's own game: no AUTOPLAY, so only the close ends it.
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    int frames = 0;
    launcher.setFrameHook([&](CWindow&) {
        if (++frames != 20) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    EXPECT_EQ(launcher.run("-path demo"), CLauncher::EXIT_OK);
    EXPECT_GE(frames, 20);
    const std::string ini = folder.read("Tandrel.ini");
    // The close comes while the intro movie plays (or, on a slow machine, just after it led to the menu).
    for (const char* line : {"[DEMOGAME]\r\n", "ROUTE=INTRO-", "OPENING=STARTED-", "[INTRO]\r\n", "Played=1\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " is not in:\n" << ini;
}

} // namespace
} // namespace tandrel::test
