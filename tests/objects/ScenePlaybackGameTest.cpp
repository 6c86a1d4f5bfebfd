// The scene's methods over ANIMO objects in a running game: GETPLAYINGANIMO
// lists the scene's playing animations, PAUSE pauses them all, RESUMEONLY
// resumes only the animations of a group's ANIMO members (all of them when
// no object has the group's name), and RESUME resumes every one.
#include "media/CAnimo6.h"
#include "objects/graphic/CMC_Animo.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"
#include "tests/objects/AnimoTestSupport.h"

#include <gtest/gtest.h>

namespace tandrel::test {
namespace {

const char kWalkers[] =
    "OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
    "OBJECT=B\nB:TYPE=ANIMO\nB:FILENAME=other.ann\nB:TOCANVAS=TRUE\nB:VISIBLE=TRUE\n"
    "OBJECT=C\nC:TYPE=ANIMO\nC:FILENAME=third.ann\nC:TOCANVAS=TRUE\nC:VISIBLE=TRUE\n"
    "OBJECT=G\nG:TYPE=GROUP\n"
    "OBJECT=ONLYB\nONLYB:TYPE=GROUP\n";

class ScenePlaybackGameTest : public AnimoGameFixture {
protected:
    void TearDown() override {
        CWindow::resume();
        CXTimer::enable(true);
        AnimoGameFixture::TearDown();
    }
    CAnimo6* animation(const char* name) {
        auto* animo = dynamic_cast<CMC_Animo*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
        return animo != nullptr ? animo->getAnimo() : nullptr;
    }
    // "P" playing, "Z" paused, "-" neither, for A, B and C.
    std::string states() {
        std::string text;
        for (const char* name : {"A", "B", "C"}) {
            CAnimo6* a = animation(name);
            text += a == nullptr ? "?" : a->isPlaying() ? "P" : a->isPaused() ? "Z" : "-";
        }
        return text;
    }
};

TEST_F(ScenePlaybackGameTest, PlayingAnimationsArePausedAndResumedByGroup) {
    ASSERT_TRUE(enter(kWalkers));
    game().run("A^PLAY(\"WALK\")");
    game().run("B^PLAY(\"WALK\")");
    EXPECT_EQ(states(), "PP-");
    game().run("S1^GETPLAYINGANIMO(\"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "2");
    EXPECT_EQ(game().text("G"), game().text("A") + "," + game().text("B"));

    game().run("S1^PAUSE()");
    EXPECT_EQ(states(), "ZZ-");
    game().run("S1^GETPLAYINGANIMO(\"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "0");
    // Paused animations do not move on.
    game().frames(5, 200);
    EXPECT_EQ(states(), "ZZ-");

    game().run("ONLYB^ADD(\"B\")");
    game().run("ONLYB^ADD(\"LOG\")");
    game().run("S1^RESUMEONLY(\"ONLYB\")");
    EXPECT_EQ(states(), "ZP-");
    EXPECT_EQ(value("S1^ISPAUSED()"), "FALSE");

    // Without a group of that name every paused animation resumes.
    game().run("S1^PAUSE()");
    game().run("S1^RESUMEONLY(\"NOSUCH\")");
    EXPECT_EQ(states(), "PP-");
    game().run("S1^PAUSE()");
    game().run("S1^RESUME()");
    EXPECT_EQ(states(), "PP-");
}

TEST_F(ScenePlaybackGameTest, RemovingAPlayingAnimoLeavesTheGameRunning) {
    ASSERT_TRUE(enter(kWalkers));
    game().run("A^PLAY(\"WALK\")");
    game().run("S1^REMOVE(\"A\")");
    game().run("S1^GETPLAYINGANIMO(\"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "0");
    game().frames(5, 200);
    game().run("C^CLONE(2)");
    game().run("S1^REMOVECLONES(\"C\", 0, -1)");
    EXPECT_EQ(game().scene()->CMC_ObjectsContainer::getObject(CXString("C")), nullptr);
    game().frames(3, 200);
    game().run("E1^GOTO(\"S0\")");
    game().frame();
    EXPECT_TRUE(game().scene()->getName().equals(CXString("S0")));
}

TEST_F(ScenePlaybackGameTest, AnAnimoRemovedInTheLastFrameGoesWithTheGame) {
    ASSERT_TRUE(enter(kWalkers));
    game().run("B^PLAY(\"WALK\")");
    game().run("S1^REMOVE(\"B\")");
    game().run("S1^REMOVECLONES(\"C\", 0, 0)");
    EXPECT_EQ(game().scene()->CMC_ObjectsContainer::getObject(CXString("B")), nullptr);
    // No frame follows: the game ends with the removed objects still waiting for the trash.
}

} // namespace
} // namespace tandrel::test
