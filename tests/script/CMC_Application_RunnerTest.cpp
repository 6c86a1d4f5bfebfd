#include "script/CMC_Application_Runner.h"

#include "core/CXVector.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CWindow.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// One episode with one scene; the application holds LOG, SCORE and two behaviours, the scene a MARK.
class CMC_Application_RunnerTest : public ::testing::Test {
protected:
    CMC_Application_RunnerTest() {
        game.writeDefinition("G", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:EPISODES=E\n"
                                  "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=S\nOBJECT=S\nS:TYPE=SCENE\nS:PATH=S\n");
        game.writeCnv("G", "", "GAME",
                      "OBJECT=LOG\nLOG:TYPE=STRING\n"
                      "OBJECT=SCORE\nSCORE:TYPE=INTEGER\nSCORE:VALUE=1\n"
                      "OBJECT=ECHO\nECHO:TYPE=BEHAVIOUR\nECHO:CODE={LOG^ADD($1);LOG^ADD($2);@RETURN(9);}\n"
                      "OBJECT=SHOWMARK\nSHOWMARK:TYPE=BEHAVIOUR\nSHOWMARK:CODE={LOG^ADD(\"ran\");}\n");
        game.writeCnv("G", "S", "S", "OBJECT=MARK\nMARK:TYPE=STRING\nMARK:VALUE=inS\n");
    }

    std::string result(const std::string& line) {
        CMC_Variable* value = game.run(line).value();
        return value != nullptr ? value->toString().str() : std::string("(null)");
    }

    TestGame game;
};

TEST_F(CMC_Application_RunnerTest, TheMethodTable) {
    CMC_Runner* runner = nullptr;
    ASSERT_TRUE(game.start("G"));
    runner = CMC_RunnerFactory::getRunner(1000);
    ASSERT_NE(runner, nullptr);
    const std::vector<std::pair<const char*, int>> names = {
        {"EXIT", 1},        {"RESTART", 2},      {"GOTO", 3},     {"SETLANGUAGE", 4}, {"GETLANGUAGE", 5},
        {"PRINT", 6},       {"ENABLEMUSIC", 7},  {"DISABLEMUSIC", 8}, {"RUN", 9},    {"STOREBINARY", 10},
        {"RUNENV", 11},     {"EXISTSENV", 12},   {"STARTDRAGGINGWINDOW", 15}, {"STOPDRAGGINGWINDOW", 16},
        {"RELOAD", 17},     {"GETPLAYER", 18},   {"GETNAME", 99}, {"exit", -1},
    };
    for (const auto& [name, number] : names) EXPECT_EQ(runner->resolveMethod(CXString(name)), number) << name;
    // The unused numbers and a target that is not the application do nothing.
    EXPECT_EQ(runner->run(13, game.application(), game.application(), nullptr), nullptr);
    EXPECT_EQ(runner->run(CMC_Application_Runner::EXIT, game.scene(), game.scene(), nullptr), nullptr);
    EXPECT_FALSE(game.window()->isQuit());
}

TEST_F(CMC_Application_RunnerTest, RunCallsAMethodOfAnyObjectByName) {
    ASSERT_TRUE(game.start("G"));
    EXPECT_EQ(result("GAME^RUN(\"SCORE\",\"SET\",5)"), "(null)");
    EXPECT_EQ(game.text("SCORE"), "5");
    EXPECT_EQ(result("GAME^RUN(\"SCORE\",\"GETNAME\")"), "SCORE");
    EXPECT_EQ(result("GAME^RUN(\"NOBODY\",\"SET\",5)"), "(null)");
    // A behaviour's "run" in any case runs it with the texts as $1, $2 and gives no result, RETURN or not.
    EXPECT_EQ(result("GAME^RUN(\"ECHO\",\"Run\",\"a\",\"b\")"), "(null)");
    EXPECT_EQ(game.text("LOG"), "ab");
    // Without further parameters the behaviour runs with no arguments ($1 and $2 stay as written).
    game.run("LOG^SET(\"\")");
    EXPECT_EQ(result("GAME^RUN(\"ECHO\",\"RUN\")"), "(null)");
    EXPECT_EQ(game.text("LOG"), "$1$2");
    game.run("LOG^SET(\"\")");
    // Any other method of a behaviour goes to the BEHAVIOUR runner, with the parameters from the third on.
    EXPECT_EQ(result("GAME^RUN(\"ECHO\",\"GETNAME\")"), "ECHO");
    EXPECT_EQ(result("GAME^RUN(\"ECHO\",\"RUNC\",\"c\",\"d\")"), "(null)");
    EXPECT_EQ(game.text("LOG"), "cd");
    game.run("GAME^RUN(\"ECHO\",\"DISABLE\")");
    EXPECT_EQ(result("GAME^RUN(\"ECHO\",\"Run\",\"e\")"), "(null)");
    EXPECT_EQ(game.text("LOG"), "cd");
    // Too few parameters name nothing and call nothing.
    EXPECT_EQ(result("GAME^RUN()"), "(null)");
    EXPECT_EQ(result("GAME^RUN(\"SCORE\")"), "(null)");
    EXPECT_EQ(game.text("SCORE"), "5");
}

TEST_F(CMC_Application_RunnerTest, RunEnvAndExistsEnv) {
    ASSERT_TRUE(game.start("G"));
    EXPECT_EQ(result("GAME^EXISTSENV(\"S\",\"MARK\")"), "TRUE");
    EXPECT_EQ(result("GAME^EXISTSENV(\"S\",\"NOTHING\")"), "FALSE");
    EXPECT_EQ(result("GAME^EXISTSENV(\"NOWHERE\",\"MARK\")"), "FALSE");
    // The application's behaviour runs with the scene as its scope, and gets its own scope back.
    auto* behaviour = dynamic_cast<CMC_Behaviour*>(game.application()->CMC_ObjectsContainer::getObject(CXString("SHOWMARK")));
    ASSERT_NE(behaviour, nullptr);
    CMC_ObjectsContainer* before = behaviour->getScene();
    EXPECT_EQ(result("GAME^RUNENV(\"S\",\"SHOWMARK\")"), "(null)");
    EXPECT_EQ(game.text("LOG"), "ran");
    EXPECT_EQ(behaviour->getScene(), before);
    EXPECT_EQ(result("GAME^RUNENV(\"S\",\"MARK\")"), "(null)");  // not a behaviour: nothing runs
    EXPECT_EQ(result("GAME^RUNENV(\"NOWHERE\",\"SHOWMARK\")"), "(null)");
    EXPECT_EQ(game.text("LOG"), "ran");
}

TEST_F(CMC_Application_RunnerTest, LanguageMusicDraggingAndPlayer) {
    ASSERT_TRUE(game.start("G", "-player Ann"));
    game.run("GAME^SETLANGUAGE(\"040E\")");
    EXPECT_EQ(result("GAME^GETLANGUAGE()"), "HUN");
    game.run("GAME^SETLANGUAGE(\"0415\")");
    game.run("GAME^SETLANGUAGE(\"040e\")");  // letter case counts: no change
    EXPECT_EQ(result("GAME^GETLANGUAGE()"), "POL");

    // DISABLEMUSIC lets a playing music go on; the next one stays silent until ENABLEMUSIC.
    game.window()->StartMusic(CXString("first.wav"));
    game.run("GAME^DISABLEMUSIC()");
    EXPECT_FALSE(game.window()->isMusicOn());
    EXPECT_TRUE(game.window()->isMusicPlaying());
    game.window()->StartMusic(CXString("second.wav"));
    EXPECT_EQ(game.window()->getMusicFileName().str(), "first.wav");
    game.run("GAME^ENABLEMUSIC()");
    EXPECT_TRUE(game.window()->isMusicOn());
    game.window()->StartMusic(CXString("second.wav"));
    EXPECT_EQ(game.window()->getMusicFileName().str(), "second.wav");

    game.run("GAME^STARTDRAGGINGWINDOW(12,34)");
    EXPECT_TRUE(game.window()->isDraggingWindow());
    EXPECT_EQ(game.window()->getDragGrip(), CXPoint(12, 34));
    game.run("GAME^STOPDRAGGINGWINDOW()");
    EXPECT_FALSE(game.window()->isDraggingWindow());

    EXPECT_EQ(result("GAME^GETPLAYER()"), "Ann");
    ASSERT_TRUE(game.start("G"));
    EXPECT_EQ(result("GAME^GETPLAYER()"), "");
}

// PRINT prints the whole screen unless it gets exactly four numbers; a name that gives no graphics object
// (every name here, where no printer is registered) keeps the whole screen too.
TEST_F(CMC_Application_RunnerTest, PrintArea) {
    ASSERT_TRUE(game.start("G"));
    auto* runner = static_cast<CMC_Application_Runner*>(CMC_RunnerFactory::getRunner(1000));
    struct Case {
        std::vector<const char*> parameters;
        CXRect expected;
    };
    const std::vector<Case> cases = {
        {{}, CXRect(0, 0, 800, 600)},
        {{"\"MARK\""}, CXRect(0, 0, 800, 600)},
        {{"\"NOTHING\""}, CXRect(0, 0, 800, 600)},
        {{"1", "2"}, CXRect(0, 0, 800, 600)},
        {{"1", "2", "3"}, CXRect(0, 0, 800, 600)},
        {{"10", "20", "300", "400"}, CXRect(10, 20, 300, 400)},
    };
    for (const Case& c : cases) {
        CXVector parameters(8, 0.75f);
        for (const char* text : c.parameters) parameters.add(CMC_Variable::resolve(CXString(text)));
        const CXRect area = runner->printArea(game.window(), game.scene(), c.parameters.empty() ? nullptr : &parameters);
        EXPECT_EQ(area, c.expected) << c.parameters.size();
    }
    EXPECT_EQ(result("GAME^PRINT(\"NOTHING\")"), "(null)");
}

TEST_F(CMC_Application_RunnerTest, StoreBinaryFromARunningSceneWritesTheTreeAndTheNextStartReadsIt) {
    ASSERT_TRUE(game.start("G"));
    const auto dane = std::filesystem::path(game.root().path()) / "G" / "Dane";
    game.run("GAME^STOREBINARY()");
    ASSERT_TRUE(std::filesystem::exists(dane / "application.bin"));
    const auto first = std::filesystem::file_size(dane / "application.bin");
    // A later store writes the definitions as they are then, not the live values.
    game.writeCnv("G", "S", "S", "OBJECT=MARK\nMARK:TYPE=STRING\nMARK:VALUE=stored\n");
    game.run("MARK^SET(\"live\")");
    game.run("GAME^STOREBINARY()");
    EXPECT_EQ(game.application()->LastError(), 0);
    EXPECT_EQ(std::filesystem::file_size(dane / "application.bin"), first);
    EXPECT_TRUE(std::filesystem::exists(dane / "S" / "S.bin"));
    // The run goes on in the same scene with its live objects.
    ASSERT_NE(game.scene(), nullptr);
    EXPECT_EQ(game.scene()->getName().str(), "S");
    EXPECT_EQ(game.text("MARK"), "live");
    game.frames(2);
    game.run("GAME^RUN(\"ECHO\",\"RUN\",\"a\",\"b\")");
    EXPECT_EQ(game.text("LOG"), "ab");

    std::filesystem::remove(dane / "GAME.cnv");
    std::filesystem::remove(dane / "S" / "S.cnv");
    ASSERT_TRUE(game.start("G"));
    EXPECT_TRUE(game.application()->isBinary());
    EXPECT_EQ(game.text("MARK"), "stored");
    game.run("GAME^RUN(\"ECHO\",\"RUN\",\"c\",\"d\")");
    EXPECT_EQ(game.text("LOG"), "cd");
}

TEST_F(CMC_Application_RunnerTest, ReloadRecordsTheNextGame) {
    ASSERT_TRUE(game.start("G"));
    game.run("GAME^RELOAD(\"OTHER\")");
    EXPECT_EQ(game.application()->getNextGame().str(), "OTHER");
    EXPECT_TRUE(game.application()->domodal());
}

} // namespace
} // namespace tandrel::test
