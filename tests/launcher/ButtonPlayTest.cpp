// The test game with a button in its room, run headless through the
// launcher and played by the game's own behaviours: timers make its MOUSE
// click empty space, then the button; the button's events write what
// happened into the game's ini file and end the game.
#include "launcher/CLauncher.h"
#include "platform/RegistryStore.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

namespace tandrel::test {
namespace {

// A button over (300, 200)-(400, 260); a MOUSE that logs the presses no button takes; two timed clicks, the
// first one beside the button, the second one on it (the button's start is logged too).
const char kButtonRoom[] =
    "OBJECT=PRESSES\nPRESSES:TYPE=INTEGER\nPRESSES:VALUE=0\nPRESSES:TOINI=TRUE\n"
    "OBJECT=PLAYLOG\nPLAYLOG:TYPE=STRING\nPLAYLOG:VALUE=\nPLAYLOG:TOINI=TRUE\n"
    "OBJECT=PLAYER\nPLAYER:TYPE=MOUSE\nPLAYER:ONCLICK={PLAYLOG^ADD(\"miss-\");}\n"
    "OBJECT=AUTOMISS\nAUTOMISS:TYPE=BEHAVIOUR\n"
    "AUTOMISS:CODE={PLAYER^CLICK(10,10);PLAYER^MOUSERELEASE(10,10);@RUNONTIMER(50,1,\"AUTOHIT\",\"\");}\n"
    "OBJECT=AUTOHIT\nAUTOHIT:TYPE=BEHAVIOUR\nAUTOHIT:CODE={PLAYER^CLICK(350,230);PLAYER^MOUSERELEASE(350,230);}\n"
    "OBJECT=DOOR\nDOOR:TYPE=BUTTON\nDOOR:RECT=300,200,400,260\nDOOR:ENABLE=TRUE\n"
    "DOOR:ONINIT={PLAYLOG^ADD(\"init-\");@RUNONTIMER(50,1,\"AUTOMISS\",\"\");}\n"
    "DOOR:ONCLICKED={PLAYLOG^ADD(\"clicked-\");}\n"
    "DOOR:ONACTION={PRESSES^INC();PLAYLOG^ADD(\"action\");TESTGAME^EXIT();}\n";

TEST(ButtonPlayTest, TimedClicksPlayTheButtonAndTheGameEndsWithItsResults) {
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path()));
    {
        std::ofstream cnv(folder.path() / "testgame" / "Dane" / "ROOM" / "ROOM.cnv",
                          std::ios::binary | std::ios::app);
        cnv << kButtonRoom;
    }
    // KEEPOPEN: the room's start does not end the game; the button does.
    folder.write("Tandrel.ini", "[MAIN]\r\nSUBDIR=testgame\r\n[ROOM]\r\nKEEPOPEN=1\r\n");
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    int frames = 0;
    bool stopped = false;
    const auto start = std::chrono::steady_clock::now();
    launcher.setFrameHook([&](CWindow& window) {
        ++frames;
        // A game that never ends its own run is stopped here, and the results below are missing.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
            stopped = true;
            window.quit();
        }
    });
    EXPECT_EQ(launcher.run(""), CLauncher::EXIT_OK);
    EXPECT_FALSE(stopped);
    EXPECT_GT(frames, 1);  // the clicks came from timers, frames after the start
    const std::string ini = folder.read("Tandrel.ini");
    EXPECT_NE(ini.find("\r\nPRESSES=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nPLAYLOG=init-miss-clicked-action\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nGREETING=ROOM-ready\r\n"), std::string::npos) << ini;
}

} // namespace
} // namespace tandrel::test
