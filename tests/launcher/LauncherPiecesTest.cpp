// The launcher's pieces: its ini, the version gate, the main window's
// geometry and second window, the frame loop and the engine's window commands.
#include "launcher/CLauncherIni.h"
#include "launcher/CMainWindow.h"
#include "launcher/CMessageLoop.h"
#include "launcher/CVersionGate.h"

#include "core/CXVersion.h"
#include "graphics/CScreenSetup.h"
#include "graphics/CSurface.h"
#include "platform/Window.h"
#include "shell/CCommandLine6.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"
#include "shell/CWindowCommand.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// ------------------------------------------------------------------ ini

TEST(CLauncherIniTest, ReadsSectionMainOfTheCurrentFolderWithItsDefaults) {
    struct Case {
        const char* name;
        const char* ini;  // null: no file
        const char* title;
        const char* icon;
        const char* gameIni;
        const char* subDir;
    };
    const Case cases[] = {
        {"no file", nullptr, "Orvenstead", "", "Tandrel.ini", ""},
        {"no section", "[OTHER]\r\nTITLE=X\r\n", "Orvenstead", "", "Tandrel.ini", ""},
        {"empty keys", "[MAIN]\r\nTITLE=\r\nINI=\r\n", "Orvenstead", "", "Tandrel.ini", ""},
        {"every key", "[main]\r\ntitle=My Game\r\nICON=game.ico\r\nINI=game.ini\r\nSUBDIR=GAME\r\n", "My Game",
         "game.ico", "game.ini", "GAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        if (c.ini != nullptr) folder.write("Tandrel.ini", c.ini);
        CurrentFolderGuard here(folder.path());
        CLauncherIni ini;
        ini.read();
        EXPECT_EQ(ini.getTitle().str(), c.title);
        EXPECT_EQ(ini.getIconFile().str(), c.icon);
        EXPECT_EQ(ini.getIniFile().str(), c.gameIni);
        EXPECT_EQ(ini.getSubDir().str(), c.subDir);
    }
}

// The ini is read from whatever folder is current when it is read.
TEST(CLauncherIniTest, IsReadFromTheFolderCurrentAtTheTimeOfReading) {
    TempDir start;
    start.write("Tandrel.ini", "[MAIN]\r\nTITLE=Start\r\n");
    start.write("GAME/Tandrel.ini", "[MAIN]\r\nTITLE=Game\r\n");
    CurrentFolderGuard here(start.path());
    CLauncherIni ini;
    ini.read();
    EXPECT_EQ(ini.getTitle().str(), "Start");
    CurrentFolderGuard game(start.path() / "GAME");
    ini.read();
    EXPECT_EQ(ini.getTitle().str(), "Game");
}

TEST(CLauncherIniTest, SubdirBecomesTheGamePathOnlyWhenTheCommandLineNamesNone) {
    TempDir folder;
    folder.write("Tandrel.ini", "[MAIN]\r\nSUBDIR=FROMINI\r\n");
    CurrentFolderGuard here(folder.path());
    CLauncherIni ini;
    ini.read();
    CCommandLine6 none("-window");
    ini.applyTo(none);
    EXPECT_EQ(none.getPath().str(), "FROMINI");
    CCommandLine6 given("-path GIVEN");
    ini.applyTo(given);
    EXPECT_EQ(given.getPath().str(), "GIVEN");
}

// ------------------------------------------------------------------ version gate

TEST(CVersionGateTest, TheEngineMustSatisfyTheRequiredPlatformVersion) {
    struct Case {
        CXVersion engine;
        CXVersion required;
        bool passes;
    };
    const Case cases[] = {
        {{3, 1, 0, 5}, {0, 9, 9, 9}, true},    // type 0 always passes
        {{2, 0, 0, 0}, {0, 9, 9, 9}, true},
        {{3, 1, 0, 5}, {3, 1, 0, 9}, true},    // equal type, equal version (builds not compared)
        {{3, 1, 0, 5}, {2, 1, 0, 0}, false},   // another edition
        {{2, 1, 0, 0}, {3, 1, 0, 0}, false},
        {{1, 1, 0, 0}, {3, 1, 0, 0}, true},    // engine type 1 passes any edition
        {{1, 1, 0, 0}, {2, 1, 0, 0}, true},
        {{3, 2, 0, 0}, {3, 1, 9, 0}, true},    // higher major, whatever the minor
        {{3, 1, 0, 0}, {3, 2, 0, 0}, false},   // lower major
        {{3, 1, 5, 0}, {3, 1, 5, 0}, true},    // equal major: minor at least as high
        {{3, 1, 6, 0}, {3, 1, 5, 0}, true},
        {{3, 1, 4, 0}, {3, 1, 5, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine.toString().str() + " for " + c.required.toString().str());
        EXPECT_EQ(CVersionGate::passes(c.engine, &c.required), c.passes);
    }
    EXPECT_TRUE(CVersionGate::passes(CXVersion(3, 1, 0, 0), nullptr));
}

TEST(CVersionGateTest, TheMessageNamesTheRequiredEdition) {
    const CXVersion web(3, 2, 0, 0);
    const CXVersion engine(2, 2, 0, 0);
    const CXVersion other(1, 2, 0, 0);
    EXPECT_EQ(CVersionGate::editionName(&web).str(), "Tandrel WEB");
    EXPECT_EQ(CVersionGate::editionName(&engine).str(), "Tandrel");
    EXPECT_EQ(CVersionGate::editionName(&other).str(), "Tandrel");
    EXPECT_EQ(CVersionGate::message(&web).str(), "Aby uruchomic ten program wymagana jest nowsza wersja platformy Tandrel WEB");
    EXPECT_EQ(CVersionGate::message(&engine).str(), "Aby uruchomic ten program wymagana jest nowsza wersja platformy Tandrel");
}

// ------------------------------------------------------------------ main window

TEST(CMainWindowTest, GeometryFollowsTheModeAndTheFrame) {
    CMainWindow::Metrics framed;  // a system that draws frame, caption and menu inside the window
    framed.frameWidth = 3;
    framed.frameHeight = 4;
    framed.captionHeight = 20;
    framed.menuHeight = 18;
    framed.screen = CXSize(1024, 768);
    struct Case {
        const char* name;
        bool window;
        bool noFrame;
        CXSize game;
        CXSize offset;
        CMainWindow::Metrics metrics;
        CMainWindow::Geometry expected;
    };
    const Case cases[] = {
        // Full screen: a border-less pop-up without menu, yet sized with frame, caption and menu.
        {"full screen", false, false, {800, 600}, {0, 0}, framed, {109, 61, 806, 646, true, false}},
        // "window" + "noframe": border-less, exactly the resolution, no menu.
        {"window noframe", true, true, {800, 600}, {0, 0}, framed, {112, 84, 800, 600, true, false}},
        {"full screen noframe", false, true, {800, 600}, {0, 0}, framed, {112, 84, 800, 600, true, false}},
        // "window": caption, system menu, minimise box and the menu bar.
        {"window", true, false, {800, 600}, {0, 0}, framed, {109, 61, 806, 646, false, true}},
        // The second window sits 1024 pixels to the right.
        {"secondary", true, false, {800, 600}, {1024, 0}, framed, {1133, 61, 806, 646, false, true}},
        // Larger than the screen: negative coordinates.
        {"too large", true, true, {1280, 1024}, {0, 0}, framed, {-128, -128, 1280, 1024, true, false}},
        // Where the system draws the caption outside, the window is the game's size in every mode; the
        // menu bar's rows come above the picture.
        {"overlay window", true, false, {800, 600}, {0, 0}, CMainWindow::overlayMetrics({1024, 768}),
         {112, 84, 800, 600, false, true}},
        {"overlay window with its bar", true, false, {800, 600}, {0, 0}, CMainWindow::overlayMetrics({1024, 768}, 21),
         {112, 73, 800, 621, false, true}},
        {"overlay full screen", false, false, {640, 480}, {0, 0}, CMainWindow::overlayMetrics({1024, 768}),
         {192, 144, 640, 480, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CMainWindow::Geometry g = CMainWindow::geometry(c.window, c.noFrame, c.game, c.offset, c.metrics);
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
        EXPECT_EQ(g.popup, c.expected.popup);
        EXPECT_EQ(g.hasMenu, c.expected.hasMenu);
    }
}

// The second window of the delayed display exists only when the delay switch asks for it: the game's size,
// never full screen, 1024 pixels right of the main window.
// The window made for a run is the one geometry describes: placed centred on the usable desktop, with or
// without its border; full screen covers the desktop.
TEST(CMainWindowTest, TheWindowIsMadeAsItsGeometrySays) {
    struct Case {
        const char* switches;
        bool windowMode;
        bool noFrame;
    };
    for (const Case& c : {Case{"-window -res 400 320", true, false}, Case{"-window -noframe -res 300 200", true, true},
                          Case{"-res 400 320", false, false}}) {
        SCOPED_TRACE(c.switches);
        CCommandLine6 commandLine(c.switches);
        platform::Window window;
        ASSERT_TRUE(CMainWindow::create(window, commandLine, CXString("Game"))) << window.error();
        EXPECT_EQ(window.isFullScreen(), !c.windowMode);
        int screenWidth = 0, screenHeight = 0;
        window.usableDesktopSize(screenWidth, screenHeight);
        ASSERT_GT(screenWidth, 0);
        const CMainWindow::Geometry g =
            CMainWindow::geometry(c.windowMode, c.noFrame, commandLine.getResolution(), CXSize(0, 0),
                                  CMainWindow::overlayMetrics(CXSize(screenWidth, screenHeight)));
        if (!c.windowMode) continue;
        EXPECT_EQ(g.popup, c.noFrame);
        // SDL's dummy driver keeps no border to take away.
        const bool borderless = (SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_BORDERLESS) != 0;
        if (std::string_view(SDL_GetCurrentVideoDriver()) != "dummy") EXPECT_EQ(borderless, g.popup);
        int x = 0, y = 0;
        window.position(x, y);
        EXPECT_EQ(x, g.x);
        EXPECT_EQ(y, g.y);
    }
}

TEST(CMainWindowTest, TheSecondWindowIsMadeOnlyForADelay) {
    struct Case {
        const char* switches;
        bool made;
    };
    for (const Case& c : {Case{"-window", false}, Case{"-window -delay 0", false}, Case{"-window -delay -5", false},
                          Case{"-window -delay 3 -res 400 320", true}, Case{"-delay 500 -res 400 320", true}}) {
        SCOPED_TRACE(c.switches);
        CCommandLine6 commandLine(c.switches);
        platform::Window main;
        ASSERT_TRUE(CMainWindow::create(main, commandLine, CXString("Game"))) << main.error();
        platform::Window second;
        EXPECT_EQ(CMainWindow::createSecond(second, main, commandLine, CXString("Game")), c.made);
        EXPECT_EQ(second.isOpen(), c.made);
        if (!c.made) continue;
        EXPECT_EQ(second.width(), 400);
        EXPECT_EQ(second.height(), 320);
        EXPECT_FALSE(second.isFullScreen());
        int mainX = 0, mainY = 0, x = 0, y = 0;
        main.position(mainX, mainY);
        second.position(x, y);
        EXPECT_EQ(x, mainX + CMainWindow::SECOND_WINDOW_OFFSET_X);
        EXPECT_EQ(y, mainY);
    }
}

// ------------------------------------------------------------------ frame loop

// A headless window with the loop's pump and sleep recorded.
struct LoopFixture {
    CWindow window{nullptr, CXString("C:\\")};
    std::vector<std::string> log;
    int pumps = 0;
    int quitAtPump = -1;  // the pump that comes to the quit message

    CMessageLoop loop() {
        CMessageLoop l(
            window,
            [this] {
                log.push_back("pump");
                return ++pumps != quitAtPump;
            },
            [this](uint32_t ms) { log.push_back("sleep " + std::to_string(ms)); });
        return l;
    }
};

TEST(CMessageLoopTest, RunsAFrameThenPumpsAndFramesUntilTheQuitMessage) {
    LoopFixture f;
    f.quitAtPump = 3;
    CMessageLoop loop = f.loop();
    loop.setAfterFrame([&f] { f.log.push_back("frame"); });
    EXPECT_EQ(loop.run(), 3);
    EXPECT_EQ(f.log, (std::vector<std::string>{"frame", "pump", "frame", "pump", "frame", "pump"}));
}

TEST(CMessageLoopTest, AnInactiveWindowSleeps100MsEachPass) {
    LoopFixture f;
    f.quitAtPump = 3;
    f.window.OnActivateApp(false);
    CMessageLoop loop = f.loop();
    loop.setAfterFrame([&f] { f.log.push_back("frame"); });
    loop.run();
    EXPECT_EQ(f.log, (std::vector<std::string>{"frame", "pump", "sleep 100", "frame", "pump", "sleep 100", "frame",
                                               "pump"}));
}

TEST(CMessageLoopTest, ThePaceWaitsBeforeEachFrameButTheFirstAfterTheInactiveSleep) {
    LoopFixture f;
    f.quitAtPump = 3;
    CMessageLoop loop = f.loop();
    loop.setAfterFrame([&f] { f.log.push_back("frame"); });
    loop.setPace([&f] { f.log.push_back("pace"); });
    loop.run();
    f.window.OnActivateApp(false);
    f.pumps = 0;
    f.log.push_back("inactive");
    loop.run();
    EXPECT_EQ(f.log, (std::vector<std::string>{"frame", "pump", "pace", "frame", "pump", "pace", "frame", "pump",
                                               "inactive", "frame", "pump", "sleep 100", "pace", "frame", "pump",
                                               "sleep 100", "pace", "frame", "pump"}));
}

TEST(CMessageLoopTest, EndsWithTheFrameThatReportsTheRunIsOver) {
    {
        LoopFixture f;
        f.window.quit();
        EXPECT_EQ(f.loop().run(), 1);
        EXPECT_EQ(f.pumps, 0);  // over before the first pump
    }
    LoopFixture f;
    CMessageLoop loop = f.loop();
    int frames = 0;
    loop.setAfterFrame([&] {
        if (++frames == 3) f.window.quit();
    });
    EXPECT_EQ(loop.run(), 4);  // the frame after the one that set the quit flag reports it
    EXPECT_EQ(f.pumps, 3);
}

// ------------------------------------------------------------------ window commands

TEST(OnWindowCommandTest, ExitEndsTheLoopRedrawRepaintsOthersDoNothing) {
    LoopFixture f;
    CMessageLoop loop = f.loop();
    int frames = 0;
    loop.setAfterFrame([&] {
        if (++frames == 2) OnWindowCommand(&f.window, nullptr, ID_EXIT);
    });
    EXPECT_EQ(loop.run(), 3);  // the frame after the command ends the loop
    EXPECT_TRUE(f.window.isQuit());
}

TEST(OnWindowCommandTest, RedrawShowsTheWholeScreenAgainAndOtherIdsChangeNothing) {
    CWindow::setScreenFactory(&CScreenSetup::instance());
    {
        CWindow window(nullptr, CXString("C:\\"));
        ASSERT_EQ(window.CreateSurface(nullptr), 0);
        auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
        ASSERT_NE(surface, nullptr);
        window.Redraw(false);
        window.Redraw(false);
        const uint64_t shown = surface->GetBackBufferInterface()->presentCount();
        for (int id : {0, 1, 100, 40002, 40003, 40005, 40006, 40007, 40008, -1}) {
            OnWindowCommand(&window, nullptr, id);
            EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown) << id;
            EXPECT_EQ(window.GetRefreshScreenInterface()->getDirtyCount(), 0) << id;
            EXPECT_FALSE(window.isQuit()) << id;
        }
        OnWindowCommand(&window, nullptr, ID_REDRAW);
        EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown + 1);
        const std::vector<int>& uploads = surface->GetBackBufferInterface()->lastUploads();
        EXPECT_EQ(uploads, (std::vector<int>{0, 0, 800, 600}));
        OnWindowCommand(nullptr, nullptr, ID_REDRAW);  // no window: nothing
    }
    CWindow::setScreenFactory(nullptr);
}

} // namespace
