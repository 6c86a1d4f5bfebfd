// The launcher's run: the hand-overs and their exit codes, the version in
// the registry store, the version gate and a whole headless game.
#include "launcher/CLauncher.h"

#include "core/CXVersion.h"
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CSecondaryDisplay.h"
#include "shell/CScreenIfc.h"
#include "launcher/CDownloadManager.h"
#include "platform/Cp1250.h"
#include "platform/MessageBox.h"
#include "platform/RegistryStore.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/net/WebFixtures.h"
#include "tests/support/HttpFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// A launcher started in a fresh folder, its registry store there too, message boxes recorded.
struct LauncherRun {
    TempDir folder;
    CurrentFolderGuard here{folder.path()};
    platform::RegistryStore registry{folder.path().string() + "/config"};
    platform::RecordingMessageBox boxes;
    CLauncher launcher{registry};
    std::vector<std::vector<std::string>> handOvers;  // name, then the arguments

    LauncherRun() {
        launcher.setHandOver([this](const std::string& name, const std::vector<std::string>& arguments) {
            std::vector<std::string> call{name};
            call.insert(call.end(), arguments.begin(), arguments.end());
            handOvers.push_back(call);
        });
    }
    std::string version() const {
        return registry.getString("Software\\Orvenstead\\TandrelWeb", "Version").value_or("(none)");
    }
};

// An uninstall asks only for a game with a full name; its answer decides; the version is recorded first.
TEST(CLauncherTest, UninstallAsksAndItsAnswerIsTheExitCode) {
    struct Case {
        const char* name;
        bool fullName;
        bool yes;
        int code;
        std::size_t questions;
        bool folderLeft;
    };
    const Case cases[] = {
        {"no full name", false, true, CLauncher::EXIT_FAILED, 0, true},
        {"declined", true, false, CLauncher::EXIT_FAILED, 1, true},
        {"accepted", true, true, CLauncher::EXIT_OK, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherRun run;
        run.folder.write("demo/Tandrel.ini", "[MAIN]\n");
        if (c.fullName) run.registry.setString("Software\\Orvenstead\\TandrelWeb\\demo", "FullName", "Demo");
        run.boxes.setAnswer(c.yes);
        EXPECT_EQ(run.launcher.run("-uninstall -game demo"), c.code);
        ASSERT_EQ(run.boxes.shown().size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(run.boxes.shown()[0].text, platform::Cp1250::fromUtf8("Czy na pewno chesz odinstalować program 'Demo' ?"));
            EXPECT_EQ(run.boxes.shown()[0].title, CXVersion::getCurrentVersion()->toString().str());
        }
        EXPECT_EQ(std::filesystem::exists(run.folder / "demo"), c.folderLeft);
        EXPECT_EQ(run.version(), CXVersion::getCurrentVersion()->toString().str());
        EXPECT_TRUE(run.handOvers.empty());
    }
}

// "game" with "install" downloads the archive from the download base through the dialog (its button pressed
// by the test once the download ended), installs and ends; "Version" only with "version".
TEST(CLauncherTest, InstallDownloadsUnpacksAndEnds) {
    tandrel::test::TempDir served;
    ASSERT_TRUE(tandrel::test::makeGameArchive({{"demo/Tandrel.ini", "[MAIN]\nTITLE=Demo\n"}}, served / "demo" / "demo.qar"));
    tandrel::test::HttpFixture server(served.path().string());
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* extra;
        const char* base;
        int code;
        const char* version;
    };
    const Case cases[] = {
        {"", "demo/", CLauncher::EXIT_OK, "(none)"},
        {" -version 2.5", "demo/", CLauncher::EXIT_OK, "2.5"},
        {" -version 2.5", "missing/", CLauncher::EXIT_FAILED, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        LauncherRun run;
        run.registry.setString("Software\\Orvenstead\\TandrelWeb", "DownloadBase", server.base() + c.base);
        std::vector<std::string> shown;
        run.launcher.setDownloadView([&](CDownloadManager& manager) {
            manager.open();
            while (!manager.ended()) {
                manager.step();
                if (manager.buttonText().str() != platform::Cp1250::fromUtf8(CDownloadManager::CANCEL)) {
                    shown.push_back(platform::Cp1250::toUtf8(manager.statusText().view()));
                    manager.press();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const std::string line = "-game demo -server " + server.base() + " -install -fullname Demo_Game" + c.extra;
        EXPECT_EQ(run.launcher.run(line.c_str()), c.code);
        ASSERT_EQ(shown.size(), 1u);
        const std::string key = "Software\\Orvenstead\\TandrelWeb\\demo";
        EXPECT_EQ(run.registry.getString(key, "Version").value_or("(none)"), c.version);
        if (c.code == CLauncher::EXIT_OK) {
            EXPECT_EQ(run.folder.read("demo/Tandrel.ini"), "[MAIN]\nTITLE=Demo\n");
            EXPECT_EQ(run.registry.getString(key, "FullName").value_or(""), "Demo Game");
            EXPECT_EQ(run.registry.getString(key, "TimesPlayed").value_or(""), "0");  // not played
        } else {
            EXPECT_EQ(shown[0], "Wystąpił błąd: Plik demo.qar nie zostal znaleziony na serwerze.");
            EXPECT_FALSE(std::filesystem::exists(run.folder / "demo"));
        }
        EXPECT_EQ(std::filesystem::current_path(), run.folder.path());
    }
}

// A waiting update hands over to the updater beside the launcher with the whole command line; when that
// returns, the start goes on (here: no game, a normal end).
TEST(CLauncherTest, AWaitingUpdateHandsOverToTheUpdaterAndTheStartGoesOn) {
    LauncherRun run;
    run.folder.write("temp/new.exe", "x");
    EXPECT_EQ(run.launcher.run("-window -res 640 480"), CLauncher::EXIT_OK);
    ASSERT_EQ(run.handOvers.size(), 1u);
    EXPECT_EQ(run.handOvers[0], (std::vector<std::string>{"copy.exe", "copy.exe", "-window -res 640 480"}));
    EXPECT_EQ(run.version(), CXVersion::getCurrentVersion()->toString().str());
    EXPECT_TRUE(run.boxes.shown().empty());  // no game: the end needs no message
}

TEST(CLauncherTest, WithoutAWaitingUpdateNothingIsHandedOver) {
    LauncherRun run;
    run.folder.write("temp/readme.txt", "x");
    run.folder.write("copy.exe", "x");  // an updater in the current folder is never started
    EXPECT_EQ(run.launcher.run("-window"), CLauncher::EXIT_OK);
    EXPECT_TRUE(run.handOvers.empty());
}

// Writes the test game into the folder.
void writeGame(const TempDir& folder) {
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path()));
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test game without a display: its script writes into the game's ini and its EXIT ends the run.
TEST(CLauncherTest, TheTestGameRunsHeadlessAndWritesItsResults) {
    LauncherRun run;
    writeGame(run.folder);
    run.folder.write("Tandrel.ini", "[MAIN]\r\nSUBDIR=testgame\r\nTITLE=Test\r\n");
    int frames = 0;
    run.launcher.setFrameHook([&frames](CWindow&) { ++frames; });
    EXPECT_EQ(run.launcher.run(""), CLauncher::EXIT_OK);
    EXPECT_EQ(frames, 1);  // EXIT at the start: the first frame ends the loop
    const std::string ini = readFile(run.folder.path() / "Tandrel.ini");
    EXPECT_NE(ini.find("[ROOM]\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nSUM=42\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nGREETING=ROOM-ready\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nTITLE=Test\r\n"), std::string::npos) << ini;  // the launcher's keys stay
    EXPECT_TRUE(run.boxes.shown().empty());
}

// The delay switch gives a window-mode game its secondary display in a second window, which shows the first
// frame at once; without the switch, or in full screen, there is none.
TEST(CLauncherTest, TheDelaySwitchMirrorsAWindowModeGameIntoASecondWindow) {
    struct Case {
        const char* switches;
        bool mirrored;
    };
    for (const Case& c : {Case{"-window -delay 500", true}, Case{"-window", false}, Case{"-delay 500", false}}) {
        SCOPED_TRACE(c.switches);
        LauncherRun run;
        writeGame(run.folder);
        run.folder.write("Tandrel.ini", "[MAIN]\r\nSUBDIR=testgame\r\n");
        int frames = 0;
        run.launcher.setFrameHook([&](CWindow& window) {
            ++frames;
            auto* secondary = dynamic_cast<CSecondaryDisplay*>(window.getSecondaryDisplay());
            ASSERT_EQ(secondary != nullptr, c.mirrored);
            if (secondary == nullptr) return;
            auto* screen = dynamic_cast<CDirectDrawSurface*>(window.GetScreenPtr());
            ASSERT_NE(screen, nullptr);
            const auto* frame = reinterpret_cast<const uint16_t*>(screen->GetDataPtr());
            const uint16_t* shown = secondary->getView().pixels();
            ASSERT_NE(shown, nullptr);
            for (int y = 0; y < tandrel::test::kPictureHeight; y += 7)
                for (int x = 0; x < tandrel::test::kPictureWidth; x += 5)
                    ASSERT_EQ(shown[y * tandrel::test::kPictureWidth + x], frame[y * screen->GetPitch() + x]);
            EXPECT_GT(secondary->getView().presentCount(), 0u);
        });
        EXPECT_EQ(run.launcher.run(c.switches), CLauncher::EXIT_OK);
        EXPECT_EQ(frames, 1);
    }
}

// A game that needs a newer platform is not run: the message names the edition, then a normal end.
TEST(CLauncherTest, AGameForANewerPlatformIsRefusedWithTheEditionsMessage) {
    struct Case {
        const char* required;
        const char* edition;
    };
    for (const Case& c : {Case{"TW.9.0.0", "Tandrel WEB"}, Case{"T.1.0.0", "Tandrel"}}) {
        SCOPED_TRACE(c.required);
        LauncherRun run;
        writeGame(run.folder);
        const auto def = run.folder.path() / "testgame" / "Dane" / "application.def";
        std::string text = readFile(def);
        const std::string from = "TANDREL_VERSION=TW.1.0.0";
        text.replace(text.find(from), from.size(), std::string("TANDREL_VERSION=") + c.required);
        std::ofstream(def, std::ios::binary) << text;
        int frames = 0;
        run.launcher.setFrameHook([&frames](CWindow&) { ++frames; });
        EXPECT_EQ(run.launcher.run("-path testgame"), CLauncher::EXIT_OK);
        EXPECT_EQ(frames, 0);
        ASSERT_EQ(run.boxes.shown().size(), 1u);
        EXPECT_EQ(run.boxes.shown()[0].title, c.edition);
        EXPECT_EQ(run.boxes.shown()[0].text,
                  std::string("Aby uruchomic ten program wymagana jest nowsza wersja platformy ") + c.edition);
        EXPECT_NE(run.boxes.shown()[0].owner, nullptr);
    }
}

// A web game already installed is played from its own folder, always in a window, and the start is counted
// with its play time; a game started with "path" or SUBDIR is not counted. A display that cannot be made ends
// the run with no application and no message, the web game's start still counted.
TEST(CLauncherTest, AWebGameIsPlayedFromItsFolderInAWindowAndCounted) {
    const std::string key = "Software\\Orvenstead\\TandrelWeb\\testgame";
    struct Case {
        const char* switches;
        bool web;
        bool displayFails;
    };
    for (const Case& c : {Case{"-game testgame", true, false}, Case{"-game testgame", true, true},
                          Case{"-path testgame", false, false}, Case{"", false, false}}) {
        SCOPED_TRACE(c.switches);
        LauncherRun run;
        // A web game lives in a folder of its name, which holds its launcher ini and, below, its game folder
        // of the same name; the registry says it is installed.
        const std::filesystem::path home = c.web ? run.folder / "testgame" : run.folder.path();
        std::filesystem::create_directories(home);
        ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, home));
        std::ofstream(home / "Tandrel.ini", std::ios::binary) << "[MAIN]\r\nSUBDIR=testgame\r\n";
        if (c.web) {
            run.registry.setString(key, "InstallTime", "1");
            run.registry.setString(key, "FullName", "Test Game");
            run.registry.setString(key, "TimesPlayed", "4");
            run.registry.setString(key, "TotalTime", "100");
        }
        CLauncher::DebuggerHooks hooks;
        CScreenFactory* factory = nullptr;
        if (c.displayFails) {
            // The display cannot be made: no screen set-up is there when the window asks for one.
            hooks.start = [&factory](CWindow&) {
                factory = CWindow::getScreenFactory();
                CWindow::setScreenFactory(nullptr);
            };
        }
        run.launcher.setDebuggerHooks(hooks);
        int frames = 0;
        bool windowMode = false;
        std::filesystem::path playedIn;
        run.launcher.setFrameHook([&](CWindow& window) {
            ++frames;
            windowMode = window.isWindowMode();
            playedIn = std::filesystem::current_path();
        });
        EXPECT_EQ(run.launcher.run(c.switches), CLauncher::EXIT_OK);
        if (factory != nullptr) CWindow::setScreenFactory(factory);
        EXPECT_TRUE(run.boxes.shown().empty());
        const std::string played = readFile(home / "Tandrel.ini");
        if (c.displayFails) {
            EXPECT_EQ(frames, 0);
            EXPECT_EQ(played.find("SUM=42"), std::string::npos) << played;  // no game ran
        } else {
            EXPECT_EQ(frames, 1);
            EXPECT_NE(played.find("\r\nSUM=42\r\n"), std::string::npos) << played;
            EXPECT_EQ(playedIn, home / "testgame" / "Dane" / "ROOM");  // the game's folder below the web game's
            EXPECT_EQ(windowMode, c.web);  // a web game always in a window; the others as asked (full screen)
        }
        if (c.web) {
            EXPECT_EQ(run.registry.getString(key, "TimesPlayed").value_or(""), "5");
            const int total = std::stoi(run.registry.getString(key, "TotalTime").value_or("0"));
            EXPECT_GE(total, 100);
        } else {
            EXPECT_FALSE(run.registry.getString(key, "TimesPlayed").has_value());
            EXPECT_FALSE(run.registry.getString(key, "TotalTime").has_value());
        }
    }
}

} // namespace
