#include "script/CMC_StructureParser.h"

#include "core/CXVector.h"
#include "script/CMC_Application.h"
#include "script/CMC_Episode.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene_Runner.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// A description file in a temporary folder, parsed with a window there; the parser and the application
// it built end in the engine's order (application first).
class CMC_StructureParserTest : public ::testing::Test {
protected:
    CMC_StructureParserTest() : m_folder(m_dir.path()), m_window(nullptr, CXString("C:\\")) {
        CWindow::setCDPath(CWindow::rootPath);
    }
    ~CMC_StructureParserTest() override {
        end();
        CWindow::setCDPath(CXString());
    }

    CMC_StructureParser* parse(const std::string& text) {
        end();
        m_dir.write("application.def", text);
        m_parser = std::make_unique<CMC_StructureParser>(&m_window, CXString("application.def"));
        return m_parser.get();
    }
    void end() {
        if (m_parser != nullptr) delete m_parser->getMCApplication();
        m_parser.reset();
    }
    // The names of a container's sub-scenes.
    static std::vector<std::string> subScenes(CMC_Scene* scene) {
        std::vector<std::string> names;
        for (int i = 0; i < scene->getSubScenes()->getSize(); ++i)
            names.push_back(static_cast<CMC_Scene*>(scene->getSubScenes()->at(i))->getName().str());
        return names;
    }

    TempDir m_dir;
    CurrentFolderGuard m_folder;
    CWindow m_window;
    std::unique_ptr<CMC_StructureParser> m_parser;
};

TEST_F(CMC_StructureParserTest, ThePoolsAndRunnersLiveAsLongAsAParser) {
    parse("OBJECT=GAME\nGAME:TYPE=APPLICATION\n");
    EXPECT_TRUE(CMC_VariableFactory::isInitialized());
    for (int type : {0, 1, 2, 3, 4, 10, 11, 13, 1000, 1001}) EXPECT_NE(CMC_RunnerFactory::getRunner(type), nullptr) << type;
    end();
    EXPECT_FALSE(CMC_VariableFactory::isInitialized());
    EXPECT_EQ(CMC_RunnerFactory::getRunner(1000), nullptr);
}

TEST_F(CMC_StructureParserTest, KeptRunnersServeTheNextGameAsNewOnes) {
    // Whatever happens below, the runners are not kept past the test, and PAUSE's process-wide switches
    // are turned back.
    struct Restore {
        ~Restore() {
            CMC_StructureParser::keepRunners(false);
            CMC_RunnerFactory::done();
            CWindow::resume();
            CXTimer::enable(true);
        }
    } restore;
    CMC_StructureParser::keepRunners(true);
    const std::string game = "OBJECT=S\nS:TYPE=SCENE\nOBJECT=GAME\nGAME:TYPE=APPLICATION\n";
    CMC_StructureParser* first = parse(game);
    auto* scenes = static_cast<CMC_Scene_Runner*>(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::SCENE));
    ASSERT_NE(scenes, nullptr);
    CMC_Runner* values = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::INTEGER);
    // The first game leaves its scene runner paused.
    scenes->run(CXString("PAUSE"), first->get(CXString("S")), nullptr, nullptr);
    ASSERT_TRUE(scenes->isPaused());
    end();
    // The pools end with the parser; the runners stay, tables and all.
    EXPECT_FALSE(CMC_VariableFactory::isInitialized());
    EXPECT_EQ(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::SCENE), scenes);
    EXPECT_EQ(scenes->resolveMethod(CXString("PAUSE")), CMC_Scene_Runner::PAUSE);

    // The next game gets the same runners, with nothing of the first game in them.
    parse(game);
    EXPECT_TRUE(CMC_VariableFactory::isInitialized());
    EXPECT_EQ(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::SCENE), scenes);
    EXPECT_EQ(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::INTEGER), values);
    EXPECT_FALSE(scenes->isPaused());

    // No longer kept: the end of the game releases them as usual.
    CMC_StructureParser::keepRunners(false);
    end();
    EXPECT_EQ(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::SCENE), nullptr);
    EXPECT_EQ(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::INTEGER), nullptr);
}

TEST_F(CMC_StructureParserTest, ScenesThenEpisodesThenTheApplicationWhereverTheyStand) {
    CMC_StructureParser* parser =
        parse("OBJECT=DEMO\nDEMO:TYPE=APPLICATION\nDEMO:EPISODES=E1\n"
              "OBJECT=E1\nE1:TYPE=EPISODE\nE1:SCENES=A,B\n"
              "OBJECT=A\nA:TYPE=SCENE\nOBJECT=B\nB:TYPE=SCENE\n"
              "OBJECT=C\nC:TYPE=scene\n");
    CMC_Application* application = parser->getMCApplication();
    ASSERT_NE(application, nullptr);
    // "DEMO" is renamed "GAME"; the scenes written after the episode are still found by it.
    EXPECT_EQ(application->getName().str(), "GAME");
    EXPECT_EQ(parser->get(CXString("GAME")), application);
    EXPECT_EQ(parser->get(CXString("DEMO")), nullptr);
    auto* e1 = dynamic_cast<CMC_Episode*>(parser->get(CXString("E1")));
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(subScenes(e1), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(subScenes(application), (std::vector<std::string>{"E1"}));
    // A lower-case TYPE makes nothing.
    EXPECT_EQ(parser->get(CXString("C")), nullptr);
    EXPECT_EQ(parser->getObjectsNo(), 4);
    // The scenes of the episode are found from the application; the episode itself is not registered there.
    EXPECT_EQ(application->CMC_ObjectsContainer::getObject(CXString("A")), parser->get(CXString("A")));
    EXPECT_EQ(application->CMC_ObjectsContainer::getObject(CXString("E1")), nullptr);
}

TEST_F(CMC_StructureParserTest, NamesAreExactAndTheFirstOfANameWins) {
    CMC_StructureParser* parser =
        parse("OBJECT=demo\ndemo:TYPE=APPLICATION\n"
              "OBJECT=X\nX:TYPE=EPISODE\nOBJECT=X\nX:TYPE=SCENE\n");
    EXPECT_EQ(parser->getMCApplication()->getName().str(), "demo");
    // The loader merges the two declarations of X; its first TYPE, EPISODE, counts.
    ASSERT_NE(parser->get(CXString("X")), nullptr);
    EXPECT_EQ(parser->get(CXString("x")), nullptr);
}

TEST_F(CMC_StructureParserTest, ASceneAndAnEpisodeOfOneNameGiveTheScene) {
    CMC_StructureParser* parser = parse("DEF:S(TYPE=SCENE)\nDEF:S(TYPE=EPISODE)\nDEF:G(TYPE=APPLICATION|EPISODES=S)\n");
    ASSERT_NE(parser->get(CXString("S")), nullptr);
    EXPECT_EQ(parser->get(CXString("S"))->getType(), 1002);
    // The application takes what the name gives: the scene.
    EXPECT_EQ(subScenes(parser->getMCApplication()), (std::vector<std::string>{"S"}));
}

TEST_F(CMC_StructureParserTest, TheLaterOfTwoApplicationsTakesTheGameOver) {
    CMC_StructureParser* parser =
        parse("OBJECT=ONE\nONE:TYPE=APPLICATION\nONE:EPISODES=E1\n"
              "OBJECT=TWO\nTWO:TYPE=APPLICATION\nTWO:EPISODES=E1\n"
              "OBJECT=E1\nE1:TYPE=EPISODE\nE1:SCENES=A\nOBJECT=A\nA:TYPE=SCENE\n");
    ASSERT_NE(parser->getMCApplication(), nullptr);
    EXPECT_EQ(parser->getMCApplication()->getName().str(), "TWO");
    auto* one = dynamic_cast<CMC_Application*>(parser->get(CXString("ONE")));
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(subScenes(one).empty());
    EXPECT_EQ(subScenes(parser->getMCApplication()), (std::vector<std::string>{"E1"}));
    EXPECT_EQ(parser->getMCApplication()->getStartEpisode(), parser->get(CXString("E1")));
}

// Every scene and episode has one owner, whatever the description lists twice; what nobody lists is the
// parser's. (Run under the leak checker, this also shows that nothing is lost or freed twice.)
TEST_F(CMC_StructureParserTest, EverySceneHasOneOwner) {
    CMC_StructureParser* parser =
        parse("OBJECT=G\nG:TYPE=APPLICATION\nG:EPISODES=E1,E1,E2,A\nG:SCENES=A,B,E1,G\nG:STARTWITH=B\n"
              "OBJECT=E1\nE1:TYPE=EPISODE\nE1:SCENES=A,A\n"
              "OBJECT=E2\nE2:TYPE=EPISODE\nE2:SCENES=A,C\n"
              "OBJECT=E3\nE3:TYPE=EPISODE\nE3:SCENES=D\n"
              "OBJECT=A\nA:TYPE=SCENE\nOBJECT=B\nB:TYPE=SCENE\nOBJECT=C\nC:TYPE=SCENE\nOBJECT=D\nD:TYPE=SCENE\n"
              "OBJECT=F\nF:TYPE=SCENE\n");
    CMC_Application* application = parser->getMCApplication();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(subScenes(application), (std::vector<std::string>{"E1", "E2", "B"}));
    EXPECT_EQ(subScenes(dynamic_cast<CMC_Scene*>(parser->get(CXString("E1")))), (std::vector<std::string>{"A"}));
    EXPECT_EQ(subScenes(dynamic_cast<CMC_Scene*>(parser->get(CXString("E2")))), (std::vector<std::string>{"C"}));
    // STARTWITH names one of the application's sub-scenes.
    EXPECT_EQ(application->getStartEpisode(), parser->get(CXString("B")));
}

TEST_F(CMC_StructureParserTest, StartWithFallsBackToTheFirstSubScene) {
    const std::string tree = "OBJECT=E1\nE1:TYPE=EPISODE\nOBJECT=E2\nE2:TYPE=EPISODE\nOBJECT=S\nS:TYPE=SCENE\n";
    struct Case {
        const char* startWith;
        const char* expected;
    };
    for (const Case& c : {Case{"", "E1"}, Case{"E2", "E2"}, Case{"NONE", "E1"}, Case{"S", "E1"}}) {
        SCOPED_TRACE(c.startWith);
        CMC_StructureParser* parser =
            parse(tree + "OBJECT=G\nG:TYPE=APPLICATION\nG:EPISODES=E1,E2\nG:STARTWITH=" + c.startWith + "\n");
        ASSERT_NE(parser->getMCApplication()->getStartEpisode(), nullptr);
        EXPECT_EQ(parser->getMCApplication()->getStartEpisode()->getName().str(), c.expected);
    }
    CMC_StructureParser* parser = parse("OBJECT=G\nG:TYPE=APPLICATION\n");
    EXPECT_EQ(parser->getMCApplication()->getStartEpisode(), nullptr);
    EXPECT_FALSE(parser->getMCApplication()->initialize(nullptr));
}

TEST_F(CMC_StructureParserTest, AMissingOrEmptyFileBuildsNothing) {
    CMC_StructureParser missing(&m_window, CXString("nothing.def"));
    EXPECT_EQ(missing.getMCApplication(), nullptr);
    EXPECT_EQ(missing.getObjectsNo(), 0);
    EXPECT_EQ(parse("")->getMCApplication(), nullptr);
}

} // namespace
} // namespace tandrel::test
