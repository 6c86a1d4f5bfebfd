// The launcher's run: the hand-overs and their exit codes, the version in
// the registry store, the version gate and a whole headless game.
#include "launcher/CLauncher.h"

#include "core/CXVersion.h"
#include "platform/MessageBox.h"
#include "platform/RegistryStore.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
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

// The web edition's requests end at once with the failure code, after the version is recorded.
TEST(CLauncherTest, WebEditionRequestsSayTheyAreNotBuiltAndFail) {
    for (const char* line : {"-uninstall -game G", "/uninstall", "-game G", "-game G -install -version 2", "-install"}) {
        SCOPED_TRACE(line);
        LauncherRun run;
        EXPECT_EQ(run.launcher.run(line), CLauncher::EXIT_FAILED);
        ASSERT_EQ(run.boxes.shown().size(), 1u);
        EXPECT_EQ(run.boxes.shown()[0].text, CLauncher::WEB_NOT_BUILT);
        EXPECT_EQ(run.version(), CXVersion::getCurrentVersion()->toString().str());
        EXPECT_TRUE(run.handOvers.empty());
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

} // namespace
