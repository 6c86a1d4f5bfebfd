// A whole game run headless through the engine start-up, frame by frame: the
// order of initialisation and events, the deferred switches and their
// histories, restart, exit, the ini file, game switching and bad games.
#include "tests/script/TestGame.h"

#include "core/CFile.h"
#include "platform/RegistryStore.h"
#include "core/CXVersion.h"
#include "script/CMC_Application.h"
#include "script/CMC_Variable.h"
#include "core/CXVector.h"
#include "script/CMC_Episode.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// Two episodes and three scenes; every container logs its initialisation into the application's LOG.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1,E2\nGAME:STARTWITH=E1\n"
    "GAME:TANDREL_VERSION=TW.1.0.0\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=E2\nE2:TYPE=EPISODE\nE2:PATH=E2\nE2:SCENES=S3\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n"
    "OBJECT=S3\nS3:TYPE=SCENE\nS3:PATH=S3\n";

const char kApplicationObjects[] =
    "OBJECT=GAME\nGAME:ONINIT={LOG^ADD(\"GAME.ONINIT|\");}\n"
    "OBJECT=LOG\nLOG:TYPE=STRING\n"
    "OBJECT=SCORE\nSCORE:TYPE=INTEGER\nSCORE:VALUE=0\nSCORE:TOINI=TRUE\n"
    "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n__INIT__:CODE={LOG^ADD(\"GAME.__INIT__|\");}\n"
    "OBJECT=__ONDONE__\n__ONDONE__:TYPE=BEHAVIOUR\n__ONDONE__:CODE={LOG^ADD(\"GAME.__ONDONE__|\");}\n"
    "OBJECT=__ONEXIT__\n__ONEXIT__:TYPE=BEHAVIOUR\n__ONEXIT__:CODE={LOG^ADD(\"GAME.__ONEXIT__|\");}\n";

// An episode's own objects: its ONINIT and ONDONE, and an "__INIT__" that an episode never runs.
std::string episodeObjects(const std::string& name) {
    return "OBJECT=" + name + "\n" + name + ":ONINIT={LOG^ADD(\"" + name + ".ONINIT|\");}\n" + name +
           ":ONDONE={LOG^ADD(\"" + name + ".ONDONE|\");}\n" + name + ":ONRESTART={LOG^ADD(\"" + name +
           ".ONRESTART|\");}\n" + "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n__INIT__:CODE={LOG^ADD(\"" + name +
           ".__INIT__|\");}\n";
}

// A scene's own objects: its ONINIT and its "__INIT__".
std::string sceneObjects(const std::string& name) {
    return "OBJECT=" + name + "\n" + name + ":ONINIT={LOG^ADD(\"" + name + ".ONINIT|\");}\n" +
           "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n__INIT__:CODE={LOG^ADD(\"" + name + ".__INIT__|\");}\n";
}

// Writes the test game under the name.
void writeGame(TestGame& game, const std::string& name) {
    game.writeDefinition(name, kDefinition);
    game.writeCnv(name, "GAME", "GAME", kApplicationObjects);
    for (const char* episode : {"E1", "E2"}) game.writeCnv(name, episode, episode, episodeObjects(episode));
    for (const char* scene : {"S1", "S2", "S3"}) game.writeCnv(name, scene, scene, sceneObjects(scene));
}

class GameRunTest : public ::testing::Test {
protected:
    GameRunTest() { writeGame(game, "GAME1"); }

    // The LOG text since the last call, emptied afterwards.
    std::string take() {
        std::string text = game.text("LOG");
        game.run("LOG^SET(\"\")");
        return text;
    }

    TestGame game;
};

TEST_F(GameRunTest, StartUpInitialisesApplicationEpisodeAndSceneInOrder) {
    ASSERT_TRUE(game.start("GAME1"));
    // The application's ONINIT (init of its container), its "__INIT__", then the start episode (whose own
    // "__INIT__" never runs), then its first scene: "__INIT__" before ONINIT.
    EXPECT_EQ(take(), "GAME.ONINIT|GAME.__INIT__|E1.ONINIT|S1.__INIT__|S1.ONINIT|");
    ASSERT_NE(game.episode(), nullptr);
    EXPECT_EQ(game.episode()->getName().str(), "E1");
    EXPECT_EQ(game.scene()->getName().str(), "S1");
    EXPECT_EQ(TestGame::history(game.application()), (std::vector<std::string>{"E1"}));
    EXPECT_EQ(TestGame::history(game.episode()), (std::vector<std::string>{"S1"}));
    // The built-in RANDOM object is there; the platform version is the one the game names.
    EXPECT_EQ(game.application()->CMC_ObjectsContainer::getObject(CXString("RANDOM"))->getType(), 102);
    ASSERT_NE(game.application()->getPlatformVersion(), nullptr);
    EXPECT_EQ(game.application()->getPlatformVersion()->getType(), 3);
    EXPECT_EQ(game.engine()->LastError(), 0);
    // The CD path is the game's folder with a trailing backslash; the sound-effects folder has none.
    EXPECT_EQ(CWindow::getCDPath().str(), (CWindow::rootPath + "GAME1\\").str());
    EXPECT_EQ(game.window()->GetSoundFXPath().str(), (CWindow::rootPath + "GAME1\\Wavs").str());
}

TEST_F(GameRunTest, SwitchesHappenAtTheEndOfTheFrameWithTheirHistories) {
    ASSERT_TRUE(game.start("GAME1"));
    take();
    game.run("E1^NEXT()");
    EXPECT_EQ(game.scene()->getName().str(), "S1");  // only recorded
    EXPECT_EQ(take(), "");
    game.frame();
    EXPECT_EQ(game.scene()->getName().str(), "S2");
    // Every switch inside the episode fires the episode's ONDONE.
    EXPECT_EQ(take(), "E1.ONDONE|S2.__INIT__|S2.ONINIT|");
    game.run("E1^NEXT()");  // at the last scene: nothing recorded
    game.frame();
    EXPECT_EQ(game.scene()->getName().str(), "S2");
    game.run("E1^PREV()");
    game.frame();
    EXPECT_EQ(game.scene()->getName().str(), "S1");
    EXPECT_EQ(TestGame::history(game.episode()), (std::vector<std::string>{"S1", "S2", "S1"}));
    game.run("E1^BACK()");
    game.frame();
    EXPECT_EQ(game.scene()->getName().str(), "S2");
    EXPECT_EQ(TestGame::history(game.episode()), (std::vector<std::string>{"S1", "S2", "S2"}));
    // A GOTO to a name that is no scene of the episode cancels an earlier request of the same frame.
    game.run("E1^GOTO(\"S1\")");
    game.run("E1^GOTO(\"NOWHERE\")");
    game.frame();
    EXPECT_EQ(game.scene()->getName().str(), "S2");
    EXPECT_EQ(game.text("LATEST"), "");
    take();

    // The application's GOTO: the application fires its ONDONE (here through the fallback "__ONDONE__"),
    // the episode leaves its scene, the other episode enters its first scene.
    game.run("GAME^GOTO(\"E2\")");
    EXPECT_EQ(game.episode()->getName().str(), "E1");
    game.frame();
    EXPECT_EQ(take(), "GAME.__ONDONE__|E1.ONDONE|E2.ONINIT|S3.__INIT__|S3.ONINIT|");
    EXPECT_EQ(game.episode()->getName().str(), "E2");
    EXPECT_EQ(game.scene()->getName().str(), "S3");
    EXPECT_EQ(TestGame::history(game.application()), (std::vector<std::string>{"E1", "E2"}));
    // Two requests in one frame: only the later one is entered; an unknown one after them cancels both.
    game.run("GAME^GOTO(\"E1\")");
    game.run("GAME^GOTO(\"E2\")");
    game.run("GAME^GOTO(\"E9\")");
    game.frame();
    EXPECT_EQ(game.episode()->getName().str(), "E2");
    EXPECT_EQ(TestGame::history(game.application()), (std::vector<std::string>{"E1", "E2"}));
}

TEST_F(GameRunTest, CurrentAndLatestSceneQueries) {
    ASSERT_TRUE(game.start("GAME1"));
    EXPECT_EQ(game.run("E1^GETCURRENTSCENE()").value()->toString().str(), "S1");
    EXPECT_EQ(game.run("E1^GETLATESTSCENE()").value()->toString().str(), "");
    // An episode that is not entered has no current scene: the query gives an empty text. (An episode is
    // not registered in the application, so the scripts of another episode cannot name it.)
    auto* e2 = static_cast<CMC_Scene*>(game.application()->getSubScenes()->at(1));
    CMC_Variable* none = CMC_RunnerFactory::getRunner(1001)->run(CXString("GETCURRENTSCENE"), e2, e2, nullptr).value();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->toString().str(), "");
    game.run("E1^NEXT()");
    game.frame();
    EXPECT_EQ(game.run("E1^GETLATESTSCENE()").value()->toString().str(), "S1");
}

TEST_F(GameRunTest, RestartOfTheApplicationAndOfAnEpisode) {
    ASSERT_TRUE(game.start("GAME1"));
    game.run("E1^NEXT()");
    game.frame();
    take();
    // The application's RESTART while the start episode is current restarts that episode: its first scene
    // becomes the target, entered at the end of the frame.
    game.run("GAME^RESTART()");
    EXPECT_EQ(take(), "E1.ONRESTART|");
    EXPECT_EQ(game.scene()->getName().str(), "S2");
    game.frame();
    EXPECT_EQ(game.scene()->getName().str(), "S1");
    EXPECT_EQ(TestGame::history(game.episode()), (std::vector<std::string>{"S1", "S2", "S1"}));

    // From another episode it switches at once, and the application's history stays as it was.
    game.run("GAME^GOTO(\"E2\")");
    game.frame();
    take();
    game.run("GAME^RESTART()");
    EXPECT_EQ(game.episode()->getName().str(), "E1");
    EXPECT_EQ(game.scene()->getName().str(), "S1");
    EXPECT_EQ(take(), "E2.ONDONE|E1.ONINIT|S1.__INIT__|S1.ONINIT|");
    EXPECT_EQ(TestGame::history(game.application()), (std::vector<std::string>{"E1", "E2"}));
}

// Switching back to the start episode destroys the objects of the episode that is left. A behaviour of
// that episode's scene that asks for RESTART must not be destroyed under its own run: the switch then
// waits for the frame step (the behaviour ends its run first), and the history still stays as it was.
TEST_F(GameRunTest, RestartFromABehaviourOfTheSceneItLeaves) {
    game.writeCnv("GAME1", "S3", "S3",
                  sceneObjects("S3") + "OBJECT=BACK\nBACK:TYPE=BEHAVIOUR\nBACK:CODE={LOG^ADD(\"BACK|\");"
                                       "GAME^RESTART();LOG^ADD(\"after|\");}\n");
    ASSERT_TRUE(game.start("GAME1"));
    game.run("GAME^GOTO(\"E2\")");
    game.frame();
    take();
    game.run("BACK^RUN()");
    ASSERT_NE(game.episode(), nullptr);
    EXPECT_EQ(game.episode()->getName().str(), "E2");
    EXPECT_EQ(take(), "BACK|after|");
    game.frame();
    EXPECT_EQ(game.episode()->getName().str(), "E1");
    EXPECT_EQ(game.scene()->getName().str(), "S1");
    EXPECT_EQ(take(), "E2.ONDONE|E1.ONINIT|S1.__INIT__|S1.ONINIT|");
    EXPECT_EQ(TestGame::history(game.application()), (std::vector<std::string>{"E1", "E2"}));
    game.frames(2);
    EXPECT_EQ(game.scene()->getName().str(), "S1");
}

TEST_F(GameRunTest, ExitSetsTheQuitFlagAndFiresOnExit) {
    ASSERT_TRUE(game.start("GAME1"));
    take();
    EXPECT_FALSE(game.frame());
    game.run("GAME^EXIT()");
    EXPECT_TRUE(game.window()->isQuit());
    EXPECT_EQ(take(), "GAME.__ONEXIT__|");
    EXPECT_TRUE(game.frame());
}

TEST_F(GameRunTest, TheGameIniHoldsPlayStatisticsAndToIniValues) {
    ASSERT_TRUE(game.start("GAME1"));
    game.frames(10, 500);  // 5 s in S1
    game.run("SCORE^SET(7)");
    game.run("E1^NEXT()");
    game.frame();
    game.run("E1^PREV()");
    game.frame(2000);
    EXPECT_EQ(game.iniInt("S1", "Played"), 1);
    EXPECT_EQ(game.iniInt("S1", "Time"), 5);
    EXPECT_EQ(game.iniInt("S2", "Played"), 1);
    EXPECT_EQ(game.iniInt("GAME", "SCORE"), 7);
    // A new start of the game reads the TOINI value back.
    game.start("GAME1");
    EXPECT_EQ(game.text("SCORE"), "7");
    EXPECT_EQ(game.iniInt("S1", "Played"), 2);
}

TEST_F(GameRunTest, AnotherGameReplacesTheWholeScriptTree) {
    writeGame(game, "GAME2");
    game.writeCnv("GAME2", "S1", "S1", sceneObjects("S1") + "OBJECT=MARK\nMARK:TYPE=STRING\nMARK:VALUE=second\n");
    ASSERT_TRUE(game.start("GAME1"));
    CMC_Application* first = game.application();
    game.run("GAME^RELOAD(\"GAME2\")");
    EXPECT_EQ(game.application(), first);  // only recorded
    game.frame();
    ASSERT_NE(game.application(), nullptr);
    EXPECT_EQ(game.text("MARK"), "second");
    EXPECT_EQ(game.text("LOG"), "GAME.ONINIT|GAME.__INIT__|E1.ONINIT|S1.__INIT__|S1.ONINIT|");
    EXPECT_EQ(CWindow::getCDPath().str(), (CWindow::rootPath + "GAME2\\").str());
    EXPECT_EQ(game.window()->GetSoundFXPath().str(), (CWindow::rootPath + "GAME2\\Wavs").str());
    EXPECT_EQ(game.application()->getNextGame().str(), "");
}

// A request the engine cannot meet is dropped at once: the game goes on, the current folder stays, and
// the next frames do not try again.
TEST_F(GameRunTest, AnUnusableNextGameIsRefusedAndForgotten) {
    game.writeDefinition("ELSEWHERE", kDefinition);
    for (const char* name : {"MISSING", "..", ".", "GAME1\\..\\ELSEWHERE", "ELSEWHERE/", "C:ELSEWHERE",
                             "/tmp", "\\ELSEWHERE"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(game.start("GAME1"));
        CMC_Application* running = game.application();
        const CXString folder = CFile::getCurrentDirectory();
        game.application()->setNextGame(CXString(name));
        game.frame();
        EXPECT_EQ(game.application(), running);
        EXPECT_EQ(CFile::getCurrentDirectory().str(), folder.str());
        EXPECT_EQ(game.application()->getNextGame().str(), "");
        EXPECT_FALSE(game.application()->domodal());
    }
}

// A next game whose description builds no application ends the running one and reports it; the frames
// that follow do nothing.
TEST_F(GameRunTest, ANextGameWithoutApplicationReportsError3000) {
    game.writeDefinition("BROKEN", "OBJECT=NOTHING\nNOTHING:TYPE=SCENE\n");
    ASSERT_TRUE(game.start("GAME1"));
    game.application()->setNextGame(CXString("BROKEN"));
    game.frame();
    EXPECT_EQ(game.application(), nullptr);
    EXPECT_EQ(game.engine()->LastError(), CApplication::NO_SCRIPT_APPLICATION);
    game.frames(3);
}

TEST_F(GameRunTest, SwitchingGamesFiftyTimesLeavesNothingBehind) {
    writeGame(game, "GAME2");
    ASSERT_TRUE(game.start("GAME1"));
    for (int i = 0; i < 50; ++i) {
        game.run(i % 2 == 0 ? "GAME^RELOAD(\"GAME2\")" : "GAME^RELOAD(\"GAME1\")");
        game.frame();
        ASSERT_NE(game.scene(), nullptr);
        EXPECT_EQ(game.scene()->getName().str(), "S1");
    }
    EXPECT_EQ(CWindow::getCDPath().str(), (CWindow::rootPath + "GAME1\\").str());
}

TEST_F(GameRunTest, ForceCnvAndTwoBin) {
    // A binary form the engine cannot read gives way to the definition; "forceCNV" never looks at it.
    game.writeFile("GAME1/Dane/application.bin", "not a binary form");
    ASSERT_TRUE(game.start("GAME1"));
    EXPECT_EQ(game.scene()->getName().str(), "S1");
    ASSERT_TRUE(game.start("GAME1", "-forceCNV"));
    EXPECT_EQ(game.scene()->getName().str(), "S1");
    // With "2bin" the application is built but not started.
    ASSERT_TRUE(game.start("GAME1", "-2bin"));
    EXPECT_EQ(game.episode(), nullptr);
}

// The web edition records the version of the game it starts under the game's own key, and only there.
TEST(GameStartTest, TheWebEditionRecordsTheGameVersion) {
    TestGame game;
    game.writeDefinition("WEB", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:VERSION=2.5\n");
    ASSERT_TRUE(game.start("WEB"));
    platform::RegistryStore store(game.registryFolder());
    EXPECT_EQ(store.getString("Software\\Orvenstead\\TandrelWeb\\WEB", "Version"), std::optional<std::string>("2.5"));
    // A game path that is not one folder name has no key of its own: the engine's key stays untouched.
    ASSERT_TRUE(game.start("WEB\\"));
    EXPECT_FALSE(store.getString("Software\\Orvenstead\\TandrelWeb", "Version").has_value());
    EXPECT_EQ(store.subKeys("Software\\Orvenstead\\TandrelWeb"), (std::vector<std::string>{"WEB"}));
}

// A damaged or empty description builds no application: error 3000, and the frames go on harmlessly.
TEST(GameStartTest, ADescriptionWithoutApplicationGivesError3000) {
    const std::vector<std::string> texts = {
        "",
        "\x01\x02garbage\xff\n:::===\n",
        "OBJECT=S1\nS1:TYPE=SCENE\nOBJECT=E1\nE1:TYPE=EPISODE\nE1:SCENES=S1\n",
        "OBJECT=GAME\nGAME:TYPE=application\n",
        "GAME:TYPE=APPLICATION\n",  // a property of an element never declared
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        TestGame game;
        game.writeDefinition("BAD", texts[i]);
        EXPECT_FALSE(game.start("BAD"));
        EXPECT_EQ(game.engine()->LastError(), CApplication::NO_SCRIPT_APPLICATION);
        EXPECT_EQ(game.application(), nullptr);
        EXPECT_FALSE(game.frame());
    }
    TestGame missing;
    missing.writeFile("NODEF/Dane/readme.txt", "no description here");
    EXPECT_FALSE(missing.start("NODEF"));
    EXPECT_EQ(missing.engine()->LastError(), CApplication::NO_SCRIPT_APPLICATION);
}

TEST(GameStartTest, AGameThatNamesNoVersionRequiresNone) {
    TestGame game;
    game.writeDefinition("PLAIN", "OBJECT=GAME\nGAME:TYPE=APPLICATION\n");
    ASSERT_TRUE(game.start("PLAIN"));
    ASSERT_NE(game.application()->getPlatformVersion(), nullptr);
    EXPECT_EQ(game.application()->getPlatformVersion()->getType(), 0);
    // No episode to enter: initialisation reports it and nothing is current.
    EXPECT_EQ(game.episode(), nullptr);
    EXPECT_FALSE(game.frame());
}

} // namespace
} // namespace tandrel::test
