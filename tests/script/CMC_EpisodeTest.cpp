#include "script/CMC_Episode.h"

#include "script/CMC_Application.h"

#include "core/CXVector.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_StructureParser.h"
#include "script/CMC_ObjectTypes.h"
#include "tests/script/SceneTestSupport.h"
#include "tests/script/ScriptTestObjects.h"
#include "script/CMC_String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandrel::test {
namespace {

using Lines = std::vector<std::string>;

// Scenes A, B and C in folders a, b and c, and the episode E (folder e) with the given extra lines.
std::string tree(const std::string& episodeLines) {
    return "OBJECT=A\nA:TYPE=SCENE\nA:PATH=a\n"
           "OBJECT=B\nB:TYPE=SCENE\nB:PATH=b\n"
           "OBJECT=C\nC:TYPE=SCENE\nC:PATH=c\n"
           "OBJECT=E\nE:TYPE=EPISODE\nE:PATH=e\n" +
           episodeLines;
}

class EpisodeTest : public SceneTreeTest {
protected:
    /// Builds the tree with E listing A, B, C (plus the extra lines) and gives E.
    CMC_Episode* build(const std::string& extra = "") {
        parse(tree("E:SCENES=A,B,C\n" + extra));
        CMC_Episode* made = episode("E");
        EXPECT_NE(made, nullptr);
        return made;
    }
    /// The name of the episode's current scene, "-" for none.
    static std::string current(CMC_Episode* e) {
        return e->getCurrentScene() != nullptr ? e->getCurrentScene()->getName().str() : "-";
    }
    /// Runs an episode method through the shared runner; the text of a STRING result, else "".
    std::string call(CMC_Episode* e, const char* method) {
        CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::EPISODE);
        EXPECT_NE(runner, nullptr);
        if (runner == nullptr) return "";
        auto* result = dynamic_cast<CMC_String*>(runner->run(CXString(method), e, e, nullptr).object());
        std::string text = result != nullptr ? result->getValue().str() : "";
        CMC_Object::flush(result, true);
        return text;
    }
};

TEST_F(EpisodeTest, StartSceneFollowsStartWithOrTheFirstListed) {
    struct Case {
        const char* lines;
        const char* expected;
    };
    const Case cases[] = {
        {"E:SCENES=A,B,C\n", "A"},
        {"E:SCENES=A B,C\nE:STARTWITH=B\n", "B"},
        {"E:SCENES=A,B,C\nE:STARTWITH=NOPE\n", "A"},
        {"E:SCENES=NOPE,C,B\n", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        parse(tree(c.lines));
        CMC_Episode* e = episode("E");
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->initialize(nullptr));
        EXPECT_EQ(current(e), c.expected);
        EXPECT_EQ(history(e), Lines{c.expected});
        e->unload(nullptr);
    }
}

TEST_F(EpisodeTest, WithoutScenesInitializeFails) {
    parse(tree("E:SCENES=NOPE\n"));
    CMC_Episode* e = episode("E");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getSubScenes()->getSize(), 0);
    EXPECT_FALSE(e->initialize(nullptr));
    EXPECT_EQ(e->getCurrentScene(), nullptr);
    e->restart();  // nothing to restart to
    EXPECT_EQ(e->getGotoTarget(), nullptr);
    EXPECT_FALSE(e->domodal());
}

TEST_F(EpisodeTest, ScenesAreOwnedListedAndRegistered) {
    CMC_Episode* e = build();
    ASSERT_EQ(e->getSubScenes()->getSize(), 3);
    EXPECT_EQ(e->getSubId(scene("B")), 1);
    EXPECT_EQ(scene("B")->getParent(), e);
    // The scene's name resolves in the episode's own container; an episode's getObject answers nothing.
    EXPECT_EQ(static_cast<CMC_ObjectsContainer*>(e)->getObject(CXString("C")), scene("C"));
    EXPECT_EQ(e->getObject(CXString("C")), nullptr);
    EXPECT_EQ(e->getScene(CXString("C")), scene("C"));
    EXPECT_EQ(e->find(CXString("E")), nullptr);
}

TEST_F(EpisodeTest, ASceneBelongsToOneEpisodeOnly) {
    parse(tree("E:SCENES=A,B,A\n") + "OBJECT=F\nF:TYPE=EPISODE\nF:SCENES=B,C\nF:STARTWITH=A\n");
    CMC_Episode* e = episode("E");
    CMC_Episode* f = episode("F");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(e->getSubScenes()->getSize(), 2);  // A, B
    ASSERT_EQ(f->getSubScenes()->getSize(), 1);  // C; B is E's
    EXPECT_EQ(f->getSubScenes()->at(0), scene("C"));
    EXPECT_EQ(scene("B")->getParent(), e);
    // The start scene must be one of the episode's own.
    EXPECT_EQ(f->getStartScene(), scene("C"));
}

TEST_F(EpisodeTest, NextAndPrevWalkTheListOneFrameAtATime) {
    CMC_Episode* e = build();
    e->initialize(nullptr);
    e->prev();  // at the first scene
    EXPECT_EQ(e->getGotoTarget(), nullptr);
    e->next();
    EXPECT_EQ(current(e), "A");  // only recorded
    e->domodal();
    EXPECT_EQ(current(e), "B");
    e->next();
    e->domodal();
    EXPECT_EQ(current(e), "C");
    e->next();  // at the last scene
    e->domodal();
    EXPECT_EQ(current(e), "C");
    e->prev();
    e->domodal();
    EXPECT_EQ(current(e), "B");
    EXPECT_EQ(history(e), (Lines{"A", "B", "C", "B"}));
}

TEST_F(EpisodeTest, BackReentersTheSceneBeforeTheLast) {
    CMC_Episode* e = build();
    e->initialize(nullptr);
    e->back();  // one entry: nothing
    EXPECT_EQ(e->getGotoTarget(), nullptr);
    e->next();
    e->domodal();
    e->next();
    e->domodal();
    EXPECT_EQ(history(e), (Lines{"A", "B", "C"}));
    e->back();
    e->domodal();
    EXPECT_EQ(current(e), "B");
    EXPECT_EQ(history(e), (Lines{"A", "B", "B"}));
    e->back();
    e->domodal();
    EXPECT_EQ(current(e), "B");
    EXPECT_EQ(history(e), (Lines{"A", "B", "B"}));
}

TEST_F(EpisodeTest, GotoRequestsOfOneFrame) {
    CMC_Episode* e = build();
    e->initialize(nullptr);
    // The later request wins.
    e->_goto(CXString("C"));
    e->_goto(CXString("B"));
    e->domodal();
    EXPECT_EQ(current(e), "B");
    // A name that is no scene of the episode cancels the earlier request of the frame.
    e->next();
    e->_goto(CXString("NOPE"));
    e->domodal();
    EXPECT_EQ(current(e), "B");
    e->_goto(CXString("C"));
    e->_goto(CXString("E"));  // the episode itself is not one of its scenes
    e->domodal();
    EXPECT_EQ(current(e), "B");
    EXPECT_EQ(history(e), (Lines{"A", "B"}));
}

TEST_F(EpisodeTest, RestartEntersTheFirstListedSceneAndFiresOnRestart) {
    writeCnv("e", "E", "OBJECT=E\nE:ONRESTART=ERESTART\nOBJECT=ERESTART\nERESTART:TYPE=BEHAVIOUR\n");
    CMC_Episode* e = build("E:STARTWITH=C\n");
    e->initialize(nullptr);
    EXPECT_EQ(current(e), "C");
    take();
    e->restart();
    EXPECT_EQ(take(), Lines{"run ERESTART on E"});
    EXPECT_EQ(current(e), "C");  // at the end of the frame
    e->domodal();
    EXPECT_EQ(current(e), "A");
    EXPECT_EQ(history(e), (Lines{"C", "A"}));
}

TEST_F(EpisodeTest, EveryScenesSwitchFiresTheEpisodesOnDone) {
    writeCnv("e", "E",
             "OBJECT=E\nE:ONINIT=EINIT\nE:ONDONE=EDONE\n"
             "OBJECT=EINIT\nEINIT:TYPE=BEHAVIOUR\nOBJECT=EDONE\nEDONE:TYPE=BEHAVIOUR\n");
    writeCnv("a", "A", "OBJECT=A\nA:ONINIT=AINIT\nOBJECT=AINIT\nAINIT:TYPE=BEHAVIOUR\n"
                       "OBJECT=X\nX:TYPE=ANIMO\nX:ONDONE=XDONE\nOBJECT=XDONE\nXDONE:TYPE=BEHAVIOUR\n");
    writeCnv("b", "B", "OBJECT=B\nB:ONINIT=BINIT\nOBJECT=BINIT\nBINIT:TYPE=BEHAVIOUR\n");
    CMC_Episode* e = build();
    EXPECT_TRUE(e->initialize(nullptr));
    // The episode's "ONINIT" once, then the start scene's.
    EXPECT_EQ(take(), (Lines{"run EINIT on E", "run AINIT on A"}));
    e->next();
    e->domodal();
    EXPECT_EQ(take(), (Lines{"run EDONE on E", "run XDONE on X", "run BINIT on B"}));
    e->prev();
    e->domodal();
    EXPECT_EQ(take(), (Lines{"run EDONE on E", "run AINIT on A"}));
    // Leaving the episode fires it too; no scene is current afterwards.
    e->unload(nullptr);
    EXPECT_EQ(take(), (Lines{"run EDONE on E", "run XDONE on X"}));
    EXPECT_EQ(e->getCurrentScene(), nullptr);
    e->unload(nullptr);  // nothing left to leave
    EXPECT_EQ(take(), Lines{});
}

TEST_F(EpisodeTest, ReenteringBindsTheEpisodesOwnEventsOnce) {
    writeCnv("e", "E",
             "OBJECT=E\nE:ONINIT=EINIT\nE:ONDONE=EDONE\n"
             "OBJECT=EINIT\nEINIT:TYPE=BEHAVIOUR\nOBJECT=EDONE\nEDONE:TYPE=BEHAVIOUR\n");
    CMC_Episode* e = build();
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        e->initialize(nullptr);
        EXPECT_EQ(take(), Lines{"run EINIT on E"});
        e->next();
        e->domodal();
        EXPECT_EQ(take(), Lines{"run EDONE on E"});
        e->unload(nullptr);
        EXPECT_EQ(take(), Lines{"run EDONE on E"});
    }
}

TEST_F(EpisodeTest, ARequestMadeWhileSwitchingIsDropped) {
    // The switch clears the recorded target after the new scene is entered, so a request made
    // meanwhile (here by the episode's "ONDONE") is not performed at a later frame.
    writeCnv("e", "E", "OBJECT=E\nE:ONDONE=EDONE\nOBJECT=EDONE\nEDONE:TYPE=BEHAVIOUR\n");
    CMC_Episode* e = build();
    e->initialize(nullptr);
    auto* done = dynamic_cast<RecordingBehaviour*>(static_cast<CMC_ObjectsContainer*>(e)->getObject(CXString("EDONE")));
    ASSERT_NE(done, nullptr);
    done->action = [](RecordingBehaviour*, CMC_Object* object, CXArray*) {
        if (auto* episode = dynamic_cast<CMC_Episode*>(object)) episode->_goto(CXString("C"));
    };
    e->next();
    e->domodal();
    EXPECT_EQ(current(e), "B");
    EXPECT_EQ(e->getGotoTarget(), nullptr);
    done->action = nullptr;
    e->domodal();
    EXPECT_EQ(current(e), "B");
    EXPECT_EQ(history(e), (Lines{"A", "B"}));
}

TEST_F(EpisodeTest, AnOnDoneThatLeavesTheEpisodeAtOnceLeavesTheSceneOnce) {
    // As the application's RESTART does from a behaviour: the episode is left while it fires "ONDONE".
    writeCnv("e", "E", "OBJECT=E\nE:ONDONE=EDONE\nOBJECT=EDONE\nEDONE:TYPE=BEHAVIOUR\n");
    writeCnv("a", "A", "OBJECT=X\nX:TYPE=ANIMO\n");
    CMC_Episode* e = build();
    e->initialize(nullptr);
    auto* done = dynamic_cast<RecordingBehaviour*>(static_cast<CMC_ObjectsContainer*>(e)->getObject(CXString("EDONE")));
    ASSERT_NE(done, nullptr);
    done->action = [](RecordingBehaviour*, CMC_Object* object, CXArray*) {
        if (auto* episode = dynamic_cast<CMC_Episode*>(object)) episode->unload(episode);
    };
    take(true);
    e->next();
    e->domodal();
    EXPECT_EQ(take(true), (Lines{"run EDONE on E", "done X", "destroy X"}));
    EXPECT_EQ(e->getLatestScene().str(), "A");
    EXPECT_EQ(current(e), "B");
    done->action = nullptr;
    e->unload(nullptr);
    EXPECT_EQ(take(), Lines{"run EDONE on E"});
    EXPECT_EQ(e->getLatestScene().str(), "B");
}

TEST_F(EpisodeTest, EpisodeRunsNoInitBehaviourOfItsOwn) {
    // The episode's "__INIT__" is not run for the episode; a scene without one of its own finds it
    // through its parent and runs it for itself.
    writeCnv("e", "E", "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n");
    CMC_Episode* e = build();
    e->initialize(nullptr);
    EXPECT_EQ(take(), Lines{"run __INIT__ on A"});
}

TEST_F(EpisodeTest, LatestSceneThroughTheRunner) {
    CMC_Episode* e = build();
    EXPECT_EQ(call(e, "GETCURRENTSCENE"), "");  // not entered yet
    e->initialize(nullptr);
    EXPECT_EQ(call(e, "GETLATESTSCENE"), "");
    EXPECT_EQ(call(e, "GETCURRENTSCENE"), "A");
    call(e, "NEXT");
    e->domodal();
    EXPECT_EQ(call(e, "GETLATESTSCENE"), "A");
    call(e, "NEXT");
    e->domodal();
    e->unload(nullptr);  // left while C was current
    e->initialize(nullptr);
    EXPECT_EQ(current(e), "A");
    EXPECT_EQ(call(e, "GETLATESTSCENE"), "C");
    call(e, "RESTART");
    call(e, "BACK");  // replaces the restart's request
    e->domodal();
    EXPECT_EQ(current(e), "C");
}

TEST_F(EpisodeTest, GotoThroughTheRunnerTakesTheNameParameter) {
    CMC_Episode* e = build();
    e->initialize(nullptr);
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::EPISODE);
    ASSERT_NE(runner, nullptr);
    CMC_String name(CXString("N"));
    name.setValue(CXString("C"));
    CXVector parameters;
    parameters.add(&name);
    EXPECT_EQ(runner->run(CXString("GOTO"), e, e, &parameters), nullptr);
    e->domodal();
    EXPECT_EQ(current(e), "C");
    // Without a parameter nothing is recorded, and an earlier request of the frame is cancelled.
    e->prev();
    EXPECT_EQ(runner->run(CXString("GOTO"), e, e, nullptr), nullptr);
    e->domodal();
    EXPECT_EQ(current(e), "C");
}

TEST_F(EpisodeTest, TheRunnerIgnoresATargetThatIsNoEpisode) {
    CMC_Episode* e = build();
    e->initialize(nullptr);
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::EPISODE);
    ASSERT_NE(runner, nullptr);
    for (const char* method : {"NEXT", "RESTART", "GETCURRENTSCENE", "GETLATESTSCENE"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(runner->run(CXString(method), scene("A"), e, nullptr), nullptr);
        EXPECT_EQ(runner->run(CXString(method), nullptr, e, nullptr), nullptr);
    }
    EXPECT_EQ(e->getGotoTarget(), nullptr);
    EXPECT_EQ(scene("A")->getGotoTarget(), nullptr);
}

TEST_F(EpisodeTest, HistorySurvivesLeavingTheEpisode) {
    CMC_Episode* e = build();
    e->initialize(nullptr);
    e->next();
    e->domodal();
    e->unload(nullptr);
    e->initialize(nullptr);
    EXPECT_EQ(history(e), (Lines{"A", "B", "A"}));
    e->back();
    e->domodal();
    EXPECT_EQ(current(e), "B");
}

TEST_F(EpisodeTest, OwnObjectsAreLoadedAgainOnEachEntry) {
    writeCnv("e", "E", "OBJECT=Y\nY:TYPE=ANIMO\nY:ONINIT=YINIT\nOBJECT=YINIT\nYINIT:TYPE=BEHAVIOUR\n");
    CMC_Episode* e = build();
    e->initialize(nullptr);
    EXPECT_EQ(take(), Lines{"run YINIT on Y"});
    CMC_Object* first = static_cast<CMC_ObjectsContainer*>(e)->getObject(CXString("Y"));
    ASSERT_NE(first, nullptr);
    e->unload(nullptr);
    e->initialize(nullptr);
    EXPECT_EQ(take(), Lines{"run YINIT on Y"});
    EXPECT_NE(static_cast<CMC_ObjectsContainer*>(e)->getObject(CXString("Y")), nullptr);
}

TEST_F(EpisodeTest, DestroyingARunningEpisodeLeavesItsSceneFirst) {
    writeCnv("e", "E", "OBJECT=E\nE:ONDONE=EDONE\nOBJECT=EDONE\nEDONE:TYPE=BEHAVIOUR\n");
    writeCnv("a", "A", "OBJECT=X\nX:TYPE=ANIMO\n");
    parse(tree("E:SCENES=A,B\n"));
    CMC_Episode* e = episode("E");
    ASSERT_NE(e, nullptr);
    e->initialize(nullptr);
    take(true);
    parser.reset();  // deletes the episode, which deletes its scenes
    Lines lines = take(true);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "run EDONE on E");
    EXPECT_EQ(lines[1], "done X");
    EXPECT_EQ(lines[2], "destroy X");
}

} // namespace
} // namespace tandrel::test

namespace tandrel::test {
namespace {

TEST_F(EpisodeTest, ScenesAndEpisodesFindTheApplicationAboveThem) {
    parse(tree("E:SCENES=A,B\n") + "OBJECT=D\nD:TYPE=SCENE\nD:PATH=d\n"
                                   "OBJECT=G\nG:TYPE=APPLICATION\nG:EPISODES=E\nG:SCENES=D\n");
    ASSERT_NE(parser->getMCApplication(), nullptr);
    CMC_Application* application = parser->getMCApplication();
    EXPECT_EQ(episode("E")->getMCApplication(), application);
    EXPECT_EQ(scene("A")->getMCApplication(), application);
    // A scene the application lists itself finds it too.
    EXPECT_EQ(scene("D")->getMCApplication(), application);
    EXPECT_EQ(scene("C")->getMCApplication(), nullptr);  // in no episode
    delete application;  // it owns the tree; the parser keeps only the scene of no episode
}

} // namespace
} // namespace tandrel::test

namespace tandrel::test {
namespace {

// Episodes without a definition (the binary form before it is read) or without a parser: no scenes,
// no start scene, and every navigation request records nothing.
TEST(EpisodeHeadlessTest, AnEpisodeWithoutScenesGoesNowhere) {
    TempDir dir;
    CurrentFolderGuard guard(dir.path());
    CMC_Scene::doneDefUnit();
    {
        CMC_Episode binary(nullptr);
        CMC_Episode unparsed(nullptr, nullptr, nullptr);
        for (CMC_Episode* e : {&binary, &unparsed}) {
            EXPECT_EQ(e->getStartScene(), nullptr);
            EXPECT_FALSE(e->initialize(nullptr));
            e->next();
            e->prev();
            e->back();
            e->restart();
            e->_goto(CXString());
            EXPECT_EQ(e->getGotoTarget(), nullptr);
            EXPECT_FALSE(e->domodal());
            EXPECT_EQ(e->getMCApplication(), nullptr);
            e->unload(nullptr);
            EXPECT_EQ(e->getLatestScene().str(), "");
        }
        EXPECT_TRUE(binary.isBinary());
        EXPECT_FALSE(unparsed.isBinary());
    }
    CMC_Scene::doneDefUnit();
}

} // namespace
} // namespace tandrel::test
