#include "script/CMC_Scene.h"

#include "core/CFile.h"
#include "core/CXVector.h"
#include "platform/Clock.h"
#include "script/CMC_Episode.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMElement.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "tests/script/SceneTestSupport.h"
#include "tests/script/ScriptTestObjects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

using Lines = std::vector<std::string>;

// An episode E (folder e, with the given extra lines) listing scenes A and B (folders a and b, with
// their own extra lines).
std::string tree(const std::string& episodeLines, const std::string& aLines = "", const std::string& bLines = "") {
    return "OBJECT=A\nA:TYPE=SCENE\nA:PATH=a\n" + aLines + "OBJECT=B\nB:TYPE=SCENE\nB:PATH=b\n" + bLines +
           "OBJECT=E\nE:TYPE=EPISODE\nE:PATH=e\nE:SCENES=A,B\n" + episodeLines;
}

// A scene definition with an object X (init and done recorded), "__INIT__" and the scene's own
// "ONINIT" and "ONDONE".
const char* const kFullScene =
    "OBJECT=A\nA:ONINIT=AINIT\nA:ONDONE=ADONE\n"
    "OBJECT=AINIT\nAINIT:TYPE=BEHAVIOUR\nOBJECT=ADONE\nADONE:TYPE=BEHAVIOUR\n"
    "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n"
    "OBJECT=X\nX:TYPE=ANIMO\nX:ONINIT=XINIT\nX:ONDONE=XDONE\n"
    "OBJECT=XINIT\nXINIT:TYPE=BEHAVIOUR\nOBJECT=XDONE\nXDONE:TYPE=BEHAVIOUR\n";

class SceneTest : public SceneTreeTest {
protected:
    CMC_Episode* build(const std::string& episodeLines = "", const std::string& aLines = "",
                       const std::string& bLines = "") {
        parse(tree(episodeLines, aLines, bLines));
        CMC_Episode* made = episode("E");
        EXPECT_NE(made, nullptr);
        return made;
    }
    /// Switches the episode to the scene at the end of a frame.
    static void switchTo(CMC_Episode* e, const char* name) {
        e->_goto(CXString(name));
        e->domodal();
    }
    /// The first screen update of the shared unit.
    static void screenUpdate() { CMC_Scene::getDefUnit()->onInitialUpdate(); }
};

TEST_F(SceneTest, EnteringLoadsInitialisesAndFiresOnInitOnce) {
    writeCnv("a", "A", kFullScene);
    CMC_Episode* e = build();
    CMC_Scene* a = scene("A");
    EXPECT_TRUE(e->initialize(nullptr));
    EXPECT_EQ(take(), (Lines{"run XINIT on X", "run __INIT__ on A", "run AINIT on A"}));
    EXPECT_NE(a->getObject(CXString("X")), nullptr);
    EXPECT_EQ(a->getUnit(), CMC_Scene::getDefUnit());
    EXPECT_EQ(CMC_Scene::getDefUnit()->getUnitName().str(), "A");
    EXPECT_EQ(window->getWaitCursorDepth(), 0);

    // Leaving: the objects end and go; the scene's own "ONDONE" stays silent.
    switchTo(e, "B");
    EXPECT_EQ(take(true), (Lines{"done X", "run XDONE on X", "destroy X"}));
    EXPECT_EQ(static_cast<CMC_ObjectsContainer*>(a)->getObject(CXString("X")), nullptr);
    EXPECT_EQ(a->getUnit(), nullptr);
    EXPECT_EQ(CMC_Scene::getDefUnit()->getUnitName().str(), "B");

    // A second entry loads and initialises afresh, "ONINIT" again once.
    switchTo(e, "A");
    EXPECT_EQ(take(), (Lines{"run XINIT on X", "run __INIT__ on A", "run AINIT on A"}));
}

TEST_F(SceneTest, DefinitionFileIsLookedForOnTheCdWhenMissingOnDisk) {
    CMC_Episode* e = build();
    // The game's data lies under another folder than the one the engine started in.
    TempDir cd;
    std::filesystem::create_directories(cd.path() / "Dane" / "b");
    std::ofstream(cd.path() / "Dane" / "b" / "B.cnv") << "OBJECT=B\nB:ONINIT=BINIT\nOBJECT=BINIT\nBINIT:TYPE=BEHAVIOUR\n";
    CWindow::setCDPath(CXString((cd.path().string() + "/").c_str()));
    e->initialize(nullptr);
    take();
    switchTo(e, "B");
    EXPECT_EQ(take(), Lines{"run BINIT on B"});
}

TEST_F(SceneTest, UnhandledEventsRunTheFallbackBehaviour) {
    writeCnv("e", "E", "OBJECT=__ONMUSICLOOPED__\n__ONMUSICLOOPED__:TYPE=BEHAVIOUR\n"
                       "OBJECT=__ONINIT__\n__ONINIT__:TYPE=BEHAVIOUR\n"
                       "OBJECT=__ONRESTART__\n__ONRESTART__:TYPE=BEHAVIOUR\n");
    writeCnv("a", "A", "OBJECT=A\nA:ONSIGNAL=ASIG\nOBJECT=ASIG\nASIG:TYPE=BEHAVIOUR\n");
    CMC_Episode* e = build();
    e->initialize(nullptr);
    // "ONINIT" of an unbound scene is not fired, so its fallback never runs.
    EXPECT_EQ(take(), Lines{});
    CMC_Scene* a = scene("A");
    EXPECT_TRUE(a->onSignal(CXString("ONMUSICLOOPED")));
    EXPECT_EQ(take(), Lines{"run __ONMUSICLOOPED__ on A"});
    // A bound event runs its binding only.
    EXPECT_TRUE(a->onSignal(CXString("ONSIGNAL")));
    EXPECT_EQ(take(), Lines{"run ASIG on A"});
    // No binding and no fallback: nothing runs.
    EXPECT_FALSE(a->onSignal(CXString("ONACTIVATE")));
    EXPECT_EQ(take(), Lines{});
    // "ONRESTART" is fired only when bound, so an unbound restart never reaches the fallback.
    a->restart();
    e->restart();
    EXPECT_EQ(take(), Lines{});
}

TEST_F(SceneTest, StatisticsCountEveryVisitAndItsSeconds) {
    CMC_Episode* e = build();
    e->initialize(nullptr);  // A entered at 5 s
    advance(7000);
    switchTo(e, "B");
    EXPECT_EQ(ini("A", "Played"), 1);
    EXPECT_EQ(ini("A", "Time"), 7);
    advance(1000);
    switchTo(e, "A");
    EXPECT_EQ(ini("B", "Played"), 1);
    EXPECT_EQ(ini("B", "Time"), 1);
    advance(3500);
    switchTo(e, "B");
    EXPECT_EQ(ini("A", "Played"), 2);
    EXPECT_EQ(ini("A", "Time"), 10);
}

TEST_F(SceneTest, StatisticsAtTheTopOfTheRangeStayThere) {
    // A hand-edited or very old ini file: the counters cannot grow any more, and must not overflow.
    dir.write("game.ini", "[A]\r\nPlayed=2147483647\r\nTime=2147483646\r\n");
    CMC_Episode* e = build();
    e->initialize(nullptr);
    advance(3000);
    switchTo(e, "B");
    EXPECT_EQ(ini("A", "Played"), 2147483647);
    EXPECT_EQ(ini("A", "Time"), 2147483647);
}

TEST_F(SceneTest, LeavingASceneNeverEnteredWritesItsSectionUnchanged) {
    build();
    scene("B")->unload(nullptr);
    std::ifstream in(dir.path() / "game.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[B]"), std::string::npos);
    EXPECT_EQ(ini("B", "Played"), 0);
    EXPECT_EQ(ini("B", "Time"), 0);
}

TEST_F(SceneTest, AVisitInTheFirstSecondStillCounts) {
    clock->set(200);
    CMC_Episode* e = build();
    e->initialize(nullptr);
    advance(2000);
    switchTo(e, "B");
    EXPECT_EQ(ini("A", "Played"), 1);
    EXPECT_EQ(ini("A", "Time"), 2);
}

TEST_F(SceneTest, ScenesWithoutMusicKeepTheEpisodesMusicRunning) {
    CMC_Episode* e = build("E:MUSIC=e.wav\n");
    e->initialize(nullptr);
    EXPECT_EQ(scene("A")->getMusicFilename().str(), "e.wav");
    EXPECT_FALSE(window->isMusicPlaying());  // not before the first screen update
    screenUpdate();
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_EQ(window->getMusicFileName().str(), "e.wav");
    switchTo(e, "B");
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_FALSE(scene("B")->shouldMusicBeStarted());
    screenUpdate();
    EXPECT_EQ(window->getMusicStarts(), 1);
}

TEST_F(SceneTest, AnotherMusicStopsOnLeaveAndStartsAtTheFirstUpdate) {
    CMC_Episode* e = build("", "A:MUSIC=a.wav\n", "B:MUSIC=b.wav\n");
    e->initialize(nullptr);
    screenUpdate();
    EXPECT_EQ(window->getMusicFileName().str(), "a.wav");
    switchTo(e, "B");
    EXPECT_FALSE(window->isMusicPlaying());
    screenUpdate();
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_EQ(window->getMusicFileName().str(), "b.wav");
}

TEST_F(SceneTest, StoppedMusicStaysStoppedIntoASceneOfTheSameMusic) {
    CMC_Episode* e = build("E:MUSIC=e.wav\n");
    e->initialize(nullptr);
    screenUpdate();
    scene("A")->stopMusic();
    EXPECT_FALSE(window->isMusicPlaying());
    switchTo(e, "B");
    screenUpdate();
    EXPECT_FALSE(window->isMusicPlaying());
    // Starting a music by name changes the scene's music and plays it.
    CXString other("other.wav");
    scene("B")->startMusic(&other, false);
    EXPECT_EQ(scene("B")->getMusicFilename().str(), "other.wav");
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_EQ(window->getMusicFileName().str(), "other.wav");
}

TEST_F(SceneTest, MusicSwitchOffPlaysNothing) {
    window->MusicOn(false);
    CMC_Episode* e = build("", "A:MUSIC=a.wav\n");
    e->initialize(nullptr);
    screenUpdate();
    EXPECT_FALSE(window->isMusicPlaying());
}

TEST_F(SceneTest, RestartOfASceneWithoutSubScenesOnlyFiresOnRestart) {
    writeCnv("a", "A", "OBJECT=A\nA:ONRESTART=AR\nOBJECT=AR\nAR:TYPE=BEHAVIOUR\n");
    CMC_Episode* e = build();
    e->initialize(nullptr);
    CMC_Scene* a = scene("A");
    a->restart();
    EXPECT_EQ(a->getGotoTarget(), nullptr);
    EXPECT_EQ(take(), Lines{"run AR on A"});
    EXPECT_FALSE(a->domodal());
}

TEST_F(SceneTest, PropertiesAndLookups) {
    parse(tree("", "A:DESCRIPTION=first\nA:DEAMON=TRUE\nA:BACKGROUND=bg.img\nA:DLLS=x.dll\n"));
    CMC_Scene* a = scene("A");
    CMC_Episode* e = episode("E");
    EXPECT_EQ(a->getType(), CMC_ObjectTypes::SCENE);
    EXPECT_EQ(a->getDesc().str(), "first");
    EXPECT_TRUE(a->isDeamon());
    EXPECT_FALSE(a->isBinary());
    EXPECT_EQ(a->getPath().str(), "a");
    EXPECT_EQ(a->getScene(CXString("A")), a);
    EXPECT_EQ(a->getScene(CXString("B")), nullptr);
    EXPECT_EQ(e->getScene(CXString("B")), scene("B"));
    EXPECT_EQ(e->getSubId(a), 0);
    EXPECT_EQ(e->getSubId(e), -1);
    EXPECT_EQ(e->getSubId(nullptr), -1);
    EXPECT_EQ(a->getMCApplication(), nullptr);  // no application above
    e->initialize(nullptr);
    EXPECT_EQ(CMC_Scene::getDefUnit()->getBackgroundFileName().str(), "bg.img");
    a->setDraggedName(CXString("X"));
    EXPECT_EQ(a->getDraggedName().str(), "X");
}

TEST_F(SceneTest, AFolderOutsideTheDataFolderIsNotEntered) {
    dir.write("outside/A.cnv", "OBJECT=X\nX:TYPE=ANIMO\nX:ONINIT=XI\nOBJECT=XI\nXI:TYPE=BEHAVIOUR\n");
    parse("OBJECT=A\nA:TYPE=SCENE\nA:PATH=..\\outside\n"
          "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=A\n");
    CMC_Episode* e = episode("E");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->initialize(nullptr));
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(static_cast<CMC_ObjectsContainer*>(scene("A"))->getObject(CXString("X")), nullptr);
}

// A scene with no window, no engine application and no parent: entering and leaving work, and
// nothing that is missing is asked for.
TEST(SceneHeadlessTest, EntersAndLeavesWithoutWindowOrApplication) {
    TempDir dir;
    CurrentFolderGuard guard(dir.path());
    CMC_Scene::doneDefUnit();
    platform::FakeClock clock(5000);
    CMElement element{CXString("S")};
    element.addProperty(CXString("MUSIC"), CXString("s.wav"));
    {
        CMC_Scene scene(nullptr, nullptr, &element, CMC_ObjectTypes::SCENE);
        ASSERT_NE(CMC_Scene::getDefUnit(), nullptr);
        EXPECT_TRUE(scene.initialize(nullptr));
        CMC_Scene::getDefUnit()->onInitialUpdate();
        scene.startMusic(nullptr, true);
        scene.stopMusic();
        EXPECT_EQ(scene.getMCApplication(), nullptr);
        EXPECT_FALSE(scene.domodal());
        scene._goto(nullptr, nullptr);
        scene.unload(nullptr);
        scene.saveStats();
        EXPECT_FALSE(scene.onSignal(CXString("ONSIGNAL")));
    }
    CMC_Scene::doneDefUnit();
    // A scene built for the binary form loads nothing yet.
    {
        CMC_Scene scene(nullptr, CMC_ObjectTypes::SCENE);
        EXPECT_TRUE(scene.isBinary());
        EXPECT_FALSE(scene.loadCnv());
        EXPECT_TRUE(scene.initialize(nullptr));
    }
    CMC_Scene::doneDefUnit();
}

} // namespace
} // namespace tandrel::test
