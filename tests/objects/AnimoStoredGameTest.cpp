// ANIMO objects of a game started from its binary form look and behave as
// the same objects built from the definition text: PRELOAD only says when an
// animation is read, never whether, and an animation shared by file name is
// read as soon as one of its objects asks for it at once.
#include "media/CAnimo6.h"
#include "objects/graphic/CMC_Animo.h"
#include "script/CMC_Application.h"
#include "tests/objects/AnimoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// N without PRELOAD, T with PRELOAD=TRUE, H without PRELOAD and hidden until SHOW, SA (without PRELOAD) and
// SB (PRELOAD=TRUE, after it) naming one file in different letter cases, and F with PRELOAD=FALSE, hidden
// and never shown (read only from the binary form). N logs the start and the end of its WALK.
const char kAnimations[] =
    "OBJECT=N\nN:TYPE=ANIMO\nN:FILENAME=walk.ann\nN:TOCANVAS=TRUE\nN:VISIBLE=TRUE\nN:PRIORITY=10\n"
    "N:ONSTARTED^WALK={LOG^ADD(\"started|\");}\nN:ONFINISHED={LOG^ADD(\"finished|\");}\n"
    "OBJECT=T\nT:TYPE=ANIMO\nT:FILENAME=other.ann\nT:PRELOAD=TRUE\nT:TOCANVAS=TRUE\nT:VISIBLE=TRUE\nT:PRIORITY=11\n"
    "OBJECT=H\nH:TYPE=ANIMO\nH:FILENAME=third.ann\nH:TOCANVAS=TRUE\nH:PRIORITY=12\n"
    "OBJECT=SA\nSA:TYPE=ANIMO\nSA:FILENAME=shared.ann\nSA:TOCANVAS=TRUE\nSA:VISIBLE=TRUE\nSA:PRIORITY=13\n"
    "OBJECT=SB\nSB:TYPE=ANIMO\nSB:FILENAME=SHARED.ANN\nSB:PRELOAD=TRUE\nSB:VISIBLE=TRUE\n"
    "OBJECT=F\nF:TYPE=ANIMO\nF:FILENAME=fourth.ann\nF:PRELOAD=FALSE\nF:TOCANVAS=TRUE\nF:PRIORITY=14\n";

// The drawn animations, where the test places them: each first frame is 10 x 10.
const char* const kPlaced[] = {"N", "T", "H", "SA"};

class AnimoStoredGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/shared.ann", testAnimationBytes(0x6000));
        game().writeFile("GAME/Dane/S1/fourth.ann", testAnimationBytes(0x7000));
    }
    CMC_Animo* animo(const char* name) {
        return dynamic_cast<CMC_Animo*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // What scripts and the screen show after H was shown: size, frame count, visibility and priority of
    // every object, the screen's pixels at two corners of every drawn animation, then the events of N's WALK
    // played to its end, and last N after a LOAD of another file.
    std::vector<std::string> observe() {
        int x = 0;
        for (const char* name : kPlaced) {
            game().run(std::string(name) + "^SETPOSITION(" + std::to_string(x) + ", 0)");
            x += 100;
        }
        game().run("H^SHOW()");
        game().frame();
        std::vector<std::string> seen;
        for (const char* name : {"N", "T", "H", "SA", "SB", "F"}) {
            const std::string n(name);
            seen.push_back(n + " " + value(n + "^GETWIDTH()") + "x" + value(n + "^GETHEIGHT()") + " frames " +
                           value(n + "^GETNOF()") + " " + value(n + "^ISVISIBLE()") + " " +
                           value(n + "^GETPRIORITY()"));
        }
        x = 0;
        for (const char* name : kPlaced) {
            seen.push_back(std::string(name) + " at first: " + std::to_string(screenPixel(game().window(), x, 0)));
            seen.push_back(std::string(name) + " at last: " + std::to_string(screenPixel(game().window(), x + 9, 9)));
            x += 100;
        }
        log();
        game().run("N^PLAY(\"WALK\")");
        game().frames(5, 100);
        seen.push_back("N events: " + log());
        game().run("N^LOAD(\"other.ann\")");
        seen.push_back("N loaded: frames " + value("N^GETNOF()") + " " + value("N^GETPRIORITY()"));
        game().run("N^PLAY(\"WALK\")");
        game().frames(5, 100);
        seen.push_back("N events: " + log());
        return seen;
    }
};

// With and without PRELOAD, alone and sharing a file: the binary form shows and plays what the definition
// does, and keeps the stored PRELOAD for storing again.
TEST_F(AnimoStoredGameTest, TheBinaryFormShowsWhatTheDefinitionShows) {
    std::vector<std::string> fromDefinition;
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "definition");
        ASSERT_TRUE(enterAs(kAnimations, binary));
        ASSERT_NE(animo("SA")->getAnimo(), nullptr);
        EXPECT_EQ(animo("SA")->getAnimo(), animo("SB")->getAnimo());
        EXPECT_FALSE(animo("N")->getPreload());
        EXPECT_TRUE(animo("T")->getPreload());
        std::vector<std::string> seen = observe();
        ASSERT_GE(seen.size(), 6u);
        // F, never shown, is read at once from the binary form, as every stored animation is (the form cannot
        // tell PRELOAD=FALSE from an absent key); hidden, it shows nothing either way.
        EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 6),
                  (std::vector<std::string>{"N 10x10 frames 3 TRUE 10", "T 10x10 frames 3 TRUE 11",
                                            "H 10x10 frames 3 TRUE 12", "SA 10x10 frames 3 TRUE 13",
                                            "SB 10x10 frames 3 TRUE 13",
                                            binary ? "F 10x10 frames 3 FALSE 14" : "F 0x0 frames 0 FALSE 14"}));
        seen.erase(seen.begin() + 5);
        if (binary) EXPECT_EQ(seen, fromDefinition);
        else fromDefinition = seen;
    }
    // The pictures drawn are the animations' own, and N played and reloaded as it should.
    EXPECT_NE(std::find(fromDefinition.begin(), fromDefinition.end(), "N at first: " + std::to_string(0x1000)),
              fromDefinition.end());
    EXPECT_NE(std::find(fromDefinition.begin(), fromDefinition.end(), "SA at first: " + std::to_string(0x6000)),
              fromDefinition.end());
    EXPECT_EQ(fromDefinition.back(), "N events: started|finished|");
    EXPECT_NE(std::find(fromDefinition.begin(), fromDefinition.end(), "N loaded: frames 3 11"), fromDefinition.end());
}

// Fault of old: a PRELOAD=FALSE animation never shown stored an empty file name, so from the binary form a
// later SHOW showed nothing. The form keeps the file it names; SHOW then shows and plays it as from the
// definition.
TEST_F(AnimoStoredGameTest, AnAnimationNeverShownKeepsItsFileInTheBinaryForm) {
    const std::string scene = "OBJECT=F\nF:TYPE=ANIMO\nF:FILENAME=fourth.ann\nF:PRELOAD=FALSE\nF:TOCANVAS=TRUE\n"
                              "F:PRIORITY=14\nF:ONFINISHED={LOG^ADD(\"finished|\");}\n";
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "definition");
        ASSERT_TRUE(enterAs(scene, binary));
        EXPECT_FALSE(animo("F")->getPreload());
        game().run("F^SHOW()");
        game().run("F^SETPOSITION(40, 30)");
        game().frame();
        EXPECT_EQ(value("F^GETNOF()"), "3");
        EXPECT_EQ(value("F^GETWIDTH()"), "10");
        EXPECT_EQ(screenPixel(game().window(), 40, 30), 0x7000);
        log();
        game().run("F^PLAY(\"WALK\")");
        game().frames(5, 100);
        EXPECT_EQ(log(), "finished|");
    }
}

// An animation read back from the binary form keeps its file for later: hidden and flushed after use, it is
// read again when shown.
TEST_F(AnimoStoredGameTest, AStoredAnimationIsReadAgainAfterAFlush) {
    ASSERT_TRUE(enterAs("OBJECT=F\nF:TYPE=ANIMO\nF:FILENAME=walk.ann\nF:FLUSHAFTERPLAYED=TRUE\nF:VISIBLE=TRUE\n", true));
    EXPECT_EQ(value("F^GETNOF()"), "3");
    game().run("F^HIDE()");
    EXPECT_EQ(value("F^GETNOF()"), "0");
    game().run("F^SHOW()");
    EXPECT_EQ(value("F^GETNOF()"), "3");
    EXPECT_EQ(value("F^GETWIDTH()"), "10");
}

// An animation first made unread for a PRELOAD=FALSE object is read when a later object of the same file, a
// LOAD of it by another object or the object's own LOAD reads at once; the objects sharing it show it, and
// the reading leaves the visibility their users gave it.
TEST_F(AnimoStoredGameTest, ASharedAnimationIsReadWhenAnObjectReadsItAtOnce) {
    ASSERT_TRUE(enter("OBJECT=L\nL:TYPE=ANIMO\nL:FILENAME=shared.ann\nL:PRELOAD=FALSE\n"
                      "OBJECT=P\nP:TYPE=ANIMO\nP:FILENAME=Shared.ann\n"
                      "OBJECT=M\nM:TYPE=ANIMO\nM:FILENAME=other.ann\nM:PRELOAD=FALSE\n"
                      "OBJECT=U\nU:TYPE=ANIMO\nU:FILENAME=third.ann\n"
                      "OBJECT=Q\nQ:TYPE=ANIMO\nQ:FILENAME=fourth.ann\nQ:PRELOAD=FALSE\n"));
    ASSERT_NE(animo("L")->getAnimo(), nullptr);
    EXPECT_EQ(animo("L")->getAnimo(), animo("P")->getAnimo());
    for (const char* name : {"L", "P"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value(std::string(name) + "^GETWIDTH()"), "10");
        EXPECT_EQ(value(std::string(name) + "^GETNOF()"), "3");
    }
    // Alone, PRELOAD FALSE still leaves the animation unread.
    EXPECT_EQ(value("M^GETNOF()"), "0");
    EXPECT_EQ(value("Q^GETNOF()"), "0");
    game().run("U^LOAD(\"OTHER.ANN\")");
    EXPECT_EQ(animo("U")->getAnimo(), animo("M")->getAnimo());
    EXPECT_EQ(value("M^GETNOF()"), "3");
    EXPECT_EQ(value("M^GETWIDTH()"), "10");
    EXPECT_EQ(value("M^ISVISIBLE()"), "FALSE");
    CAnimo6* own = animo("Q")->getAnimo();
    game().run("Q^LOAD(\"Fourth.ann\")");
    EXPECT_EQ(animo("Q")->getAnimo(), own);
    EXPECT_EQ(value("Q^GETNOF()"), "3");
    EXPECT_EQ(value("Q^ISVISIBLE()"), "FALSE");
}

} // namespace
} // namespace tandrel::test
