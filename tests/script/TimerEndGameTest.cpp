// Timers and their end behaviours in whole games on the fake clock: an end
// behaviour that is destroyed before its timer ends is not run, a timer
// deletes only the end behaviour it made itself, and the end behaviours it
// makes go when it ends, so a timer re-armed for a long time keeps the scene
// the same size.
#include "tests/script/TestGame.h"

#include "script/CMC_Object.h"
#include "script/CMC_Scene.h"
#include "shell/CPublicTrash.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel::test {
namespace {

// One episode E with one scene S whose objects are the given definition text.
class TimerEndGameTest : public ::testing::Test {
protected:
    bool start(const std::string& sceneObjects) {
        game.writeDefinition("G", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:EPISODES=E\n"
                                  "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=S\nOBJECT=S\nS:TYPE=SCENE\nS:PATH=S\n");
        game.writeCnv("G", "", "GAME", "OBJECT=LOG\nLOG:TYPE=STRING\n");
        game.writeCnv("G", "S", "S", sceneObjects);
        return game.start("G") && game.scene() != nullptr;
    }
    CMC_Object* object(const char* name) { return game.scene()->CMC_ObjectsContainer::getObject(CXString(name)); }

    TestGame game;
};

TEST_F(TimerEndGameTest, AnEndBehaviourDestroyedBeforeItsTimerEndsIsNotRun) {
    // The first timer's own behaviour becomes the second timer's end; it leaves after one tick and the
    // window's trash destroys it ten seconds later, twenty seconds before the second timer ends.
    ASSERT_TRUE(start("OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=0\nOBJECT=T\nT:TYPE=STRING\n"
                      "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n"
                      "__INIT__:CODE={T^SET(@RUNONTIMER(100,1,\"N^INC();\",\"\"));"
                      "@RUNONTIMER(100,300,\"N^INC();\",T);}\n"));
    EXPECT_EQ(game.text("T").rfind("timer_", 0), 0u);
    game.frames(320, 100);
    // One tick of the first timer, 300 of the second, and no end run.
    EXPECT_EQ(game.text("N"), "301");
    EXPECT_EQ(game.window()->GetTimerInterface()->getCount(), 1);  // the trash's own
}

TEST_F(TimerEndGameTest, ATimerKeepsAnEndBehaviourItDidNotMake) {
    // The game's own behaviour "temp" is the end and is bound to X's ONSIGNAL: it stays registered and
    // bound after the timer ends, and runs again when X's ONSIGNAL fires.
    ASSERT_TRUE(start("OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=0\n"
                      "OBJECT=temp\ntemp:TYPE=BEHAVIOUR\ntemp:CODE={N^ADD(10);}\n"
                      "OBJECT=X\nX:TYPE=INTEGER\nX:ONSIGNAL=temp\n"
                      "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n"
                      "__INIT__:CODE={@RUNONTIMER(100,1,\"N^INC();\",\"temp\");}\n"));
    game.frames(2, 100);
    EXPECT_EQ(game.text("N"), "11");
    ASSERT_NE(object("X"), nullptr);
    EXPECT_TRUE(object("X")->onSignal(CXString("ONSIGNAL")));
    EXPECT_EQ(game.text("N"), "21");
    EXPECT_NE(object("temp"), nullptr);
    // Still there after the window's trash has been emptied.
    game.frames(110, 100);
    EXPECT_TRUE(object("X")->onSignal(CXString("ONSIGNAL")));
    EXPECT_EQ(game.text("N"), "31");
}

TEST_F(TimerEndGameTest, ATimerReArmedForALongTimeKeepsTheSceneTheSameSize) {
    // Each end code arms the next timer: the end behaviours made from the text go when their timers end,
    // and the timers' own behaviours go with the window's trash.
    ASSERT_TRUE(start("OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=0\nOBJECT=M\nM:TYPE=INTEGER\nM:VALUE=0\n"
                      "OBJECT=ARM\nARM:TYPE=BEHAVIOUR\n"
                      "ARM:CODE={@RUNONTIMER(100,1,\"N^INC();\",\"M^INC();ARM^RUN();\");}\n"
                      "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n__INIT__:CODE={ARM^RUN();}\n"));
    game.frames(20, 100);
    const int early = game.scene()->getElementsNo();
    game.frames(1000, 100);
    const int rounds = std::stoi(game.text("M"));
    EXPECT_GT(rounds, 400);
    EXPECT_EQ(game.text("N"), std::to_string(rounds));
    EXPECT_LE(game.scene()->getElementsNo(), early);
    // The timers' own behaviours wait for the trash's next purge, never more.
    EXPECT_LE(game.window()->getPublicTrashInterface()->getSize(), 101);
}

} // namespace
} // namespace tandrel::test
