// The development edition's log: the header, the trace lines with their
// depths and the loop helpers, and nothing at all without the "log" switch.
#include "tests/debugger/RecordingMsgBox.h"
#include "tests/script/TestGame.h"

#include "debugger/CDebugLog.h"
#include "debugger/CDebugReports.h"
#include "debugger/CDebugTrace.h"
#include "platform/Cp1250.h"
#include "script/CMC_Scene.h"
#include "shell/CWindow.h"
#include "tests/shell/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tandrel::test {
namespace {

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n";

const char kScene[] = "OBJECT=VARITEMP5\nVARITEMP5:TYPE=STRING\nVARITEMP5:VALUE=seven\n";

// The file is written in text mode: its line ends are the Windows ones.
const std::string kHeader =
    "Tandrel WEB.1.0.4\r\n============================\r\n============================\r\n";

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv("GAME", "S1", "S1", kScene);
    }
    void start(const std::string& switches) {
        ASSERT_TRUE(game.start("GAME", switches));
        ASSERT_NE(game.scene(), nullptr);
        reports.setMsgBox(&box);
        reports.install(game.window()->getCommandLineIfc());
    }
    std::string logFile() const {
        std::ifstream in(stateHome / "tandrel" / "Tandrel.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestGame game;
    std::filesystem::path stateHome = game.root().path() / "state";
    EnvironmentGuard environment{{"XDG_STATE_HOME", stateHome.c_str()}};
    RecordingMsgBox box;
    CDebugReports reports;
};

TEST_F(DebugLogTest, TheLogStartsWithTheVersionAndTwoRulesAlsoOnTheDebuggerOutput) {
    ::testing::internal::CaptureStderr();
    start("-log");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reports.log().isOpen());
    EXPECT_EQ(logFile(), kHeader);
    EXPECT_EQ(err, "Tandrel WEB.1.0.4\n============================\n============================\n");
    reports.uninstall();
    EXPECT_EQ(CDebugLog::fileName(), (stateHome / "tandrel" / "Tandrel.log").string());
}

// A state folder with letters beyond ASCII (a Polish user's name): the log lands in that very folder, and no
// copy of the folder tree with garbled names appears beside it.
TEST_F(DebugLogTest, ANonAsciiStateFolderHoldsTheLog) {
    const std::filesystem::path home = game.root().path() / "Żaneta Łęcka";
    stateHome = home / "stan";
    EnvironmentGuard polish{{"XDG_STATE_HOME", stateHome.c_str()}};
    start("-log");
    ASSERT_TRUE(reports.log().isOpen());
    CWindow::toLog(CXString("one"), false);
    EXPECT_EQ(logFile(), kHeader + "one");
    // The UTF-8 bytes of the name read as Windows-1250.
    const std::string garbled = platform::Cp1250::toUtf8(home.filename().string());
    EXPECT_FALSE(std::filesystem::exists(game.root().path() / garbled));
    reports.uninstall();
}

TEST_F(DebugLogTest, TextsGoToTheFileUnchangedAndToTheDebuggerOutputWhenAsked) {
    start("-log");
    ::testing::internal::CaptureStderr();
    CWindow::toLog(CXString("one "), false);
    CWindow::toLog(CXString("two"), true);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "two\n");
    EXPECT_EQ(logFile(), kHeader + "one two");
}

TEST_F(DebugLogTest, TraceLinesComeInPairsWithDepthsAndShowTheLoopHelpers) {
    start("-log");
    // The trace of a statement inside the loop's body, written while the body runs (its box is open).
    box.onShow = [this] {
        CDebugTrace::write(game.scene(), CXString("BODY"), CXString("@MSGBOX(_I_)"), 2);
        CDebugTrace::write(game.scene(), CXString("BODY"), CXString("@MSGBOX(_I_)"), 2);
    };
    CDebugTrace::write(game.scene(), CXString("OUTER"), CXString("@LOOP(...)"), 1);
    game.run("@LOOP(\"{@MSGBOX(_I_);}\", 0, 2, 1)");
    CDebugTrace::write(game.scene(), CXString("OUTER"), CXString("@LOOP(...)"), 1);
    const std::string outer = "L: 1| Running: <OUTER> = @LOOP(...)| VariTemp5 value: seven\n";
    const std::string inner0 = "L: 2| Running: <BODY> = @MSGBOX(_I_)| VariTemp5 value: seven| I: 0\n";
    const std::string inner1 = "L: 2| Running: <BODY> = @MSGBOX(_I_)| VariTemp5 value: seven| I: 1\n";
    EXPECT_EQ(box.texts, (std::vector<std::string>{"0", "1"}));
    // The file is written in text mode: its line ends are the Windows ones.
    const auto file = [](std::string line) { return line.insert(line.size() - 1, "\r"); };
    EXPECT_EQ(logFile(), kHeader + file(outer) + file(inner0) + file(inner0) + file(inner1) + file(inner1) + file(outer));
    // Without a container the line names the behaviour and the statement only.
    EXPECT_EQ(CDebugTrace::line(nullptr, CXString(""), CXString("X^Y()"), 0).str(), "L: 0| Running: <> = X^Y()\n");
}

TEST_F(DebugLogTest, WithoutTheLogSwitchNothingIsWrittenAnywhere) {
    ::testing::internal::CaptureStderr();
    start("");
    CWindow::toLog(CXString("one"), true);
    CDebugTrace::write(game.scene(), CXString("B"), CXString("X^Y()"), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(stateHome / "tandrel" / "Tandrel.log"));
}

TEST_F(DebugLogTest, NoMsgBoxReportsAlsoReachTheLogFile) {
    start("-log -nomsgbox");
    ::testing::internal::CaptureStderr();
    game.run("@MSGBOX(\"late\")");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "late\n");
    EXPECT_EQ(logFile(), kHeader + "late\r\n");
    EXPECT_TRUE(box.texts.empty());
}

TEST_F(DebugLogTest, AnUnwritableStateFolderLeavesOnlyTheDebuggerOutput) {
    // A file where the folder should be.
    std::filesystem::create_directories(stateHome);
    std::ofstream(stateHome / "tandrel") << "x";
    ::testing::internal::CaptureStderr();
    start("-log");
    EXPECT_FALSE(reports.log().isOpen());
    CWindow::toLog(CXString("still"), true);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Tandrel WEB.1.0.4\n============================\n============================\nstill\n");
}

} // namespace
} // namespace tandrel::test
