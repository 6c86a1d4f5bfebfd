// ANIMO objects in a running game: shared animations, playback events in
// their order, the pointer in button mode, collisions, the common graphic
// methods, and methods called with arguments they do not expect.
#include "core/CFile.h"
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "graphics/CRefreshScreen.h"
#include "platform/PathResolver.h"
#include "media/CAnimo6.h"
#include "media/CFrame.h"
#include "media/CRandomPlayableEntry.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Animo_Runner.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_RunnerFactory.h"
#include "shell/CMouseListener.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

namespace tandrel::test {
namespace {

const char kTwoWalkers[] =
    "OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\n"
    "OBJECT=B\nB:TYPE=ANIMO\nB:FILENAME=WALK.ANN\nB:TOCANVAS=TRUE\nB:VISIBLE=TRUE\nB:PRIORITY=20\n";

class AnimoGameTest : public AnimoGameFixture {
protected:
    CMC_Animo* animo(const char* name) {
        return dynamic_cast<CMC_Animo*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    CResourcesManager* manager() { return CMC_Scene::getDefUnit()->getResourcesManager(); }
};

TEST_F(AnimoGameTest, NamesThatDifferInCaseShareOneAnimation) {
    ASSERT_TRUE(enter(kTwoWalkers));
    CMC_Animo* a = animo("A");
    CMC_Animo* b = animo("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->getAnimo(), nullptr);
    EXPECT_EQ(a->getAnimo(), b->getAnimo());
    EXPECT_EQ(a->getAnimo()->GetNOF(), 3);
    EXPECT_EQ(manager()->getUseCount(a->getAnimo()), 2);
    // The first to finish leaves the animation to the other.
    CAnimo6* shared = a->getAnimo();
    a->done(true);
    EXPECT_EQ(a->getAnimo(), nullptr);
    EXPECT_EQ(b->getAnimo(), shared);
    EXPECT_EQ(manager()->getUseCount(shared), 1);
    EXPECT_EQ(value("B^GETNOF()"), "3");
}

// The walker's playback events, each logging its own mark.
const char kPlaybackWalker[] =
    "OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:FPS=10\n"
    "A:ONSTARTED^WALK={LOG^ADD(\"started-walk|\");}\n"
    "A:ONSTARTED={LOG^ADD(\"started|\");}\n"
    "A:ONFINISHED^WALK={LOG^ADD(\"finished-walk|\");}\n"
    "A:ONFINISHED={LOG^ADD(\"finished|\");}\n"
    "A:ONFRAMECHANGED^STEP={LOG^ADD(\"step|\");}\n"
    "A:ONFRAMECHANGEDFRAME^0={LOG^ADD(\"frame0|\");}\n"
    "A:ONFRAMECHANGED^RUN={LOG^ADD(\"changed-run|\");}\n"
    "A:ONFRAMECHANGED={LOG^ADD(\"changed|\");}\n"
    "A:ONPAUSED={LOG^ADD(\"paused|\");}\n";

TEST_F(AnimoGameTest, PlaybackEventsTryTheirSpecificFormsFirst) {
    ASSERT_TRUE(enter(kPlaybackWalker));
    log();
    game().run("A^PLAY(\"walk\")");
    game().frames(5, 100);
    // Starting shows the first frame (its tick) before the start is told.
    EXPECT_EQ(log(), "frame0|started-walk|step|finished-walk|");
    // The reversed event is named like the event it reverses; an unnamed frame of it falls back to the event.
    game().run("A^PLAY(\"WALK_REVERSE\")");
    game().frames(5, 100);
    EXPECT_EQ(log(), "changed|started-walk|frame0|finished-walk|");
    // Another event: the generic forms, and the event's own frame form.
    game().run("A^PLAY(\"RUN\")");
    game().frames(3, 100);
    EXPECT_EQ(log(), "changed-run|started|finished|");
    // PAUSE fires nothing; STOP(FALSE) ends silently; STOP() fires the finished forms.
    game().run("A^PLAY(\"WALK\")");
    game().run("A^PAUSE()");
    game().run("A^STOP(FALSE)");
    game().run("A^PLAY(\"WALK\")");
    game().run("A^STOP()");
    EXPECT_EQ(log(), "frame0|started-walk|frame0|started-walk|finished-walk|");
}

// Takes every press the objects above it leave.
struct LowerListener : CMouseListener {
    int presses = 0;
    bool onClick(int, CXPoint) override { return ++presses, true; }
};

const char kButton[] =
    "OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\n"
    "A:ASBUTTON=TRUE\n"
    "A:ONCLICK^LEFT={LOG^ADD(\"left|\");}\nA:ONCLICK={LOG^ADD(\"click|\");}\n"
    "A:ONRELEASE={LOG^ADD(\"release|\");}\n";

TEST_F(AnimoGameTest, APressInsideTheFrameIsTakenOneOnItsRightEdgeIsNot) {
    ASSERT_TRUE(enter(kButton));
    LowerListener lower;
    game().window()->registerMouseListener(&lower, -100);
    game().run("A^SETFRAME(\"WALK\", 0)");
    game().run("A^SETPOSITION(100, 50)");
    log();
    const int left = std::stoi(value("A^GETPOSITIONX()"));
    const int right = std::stoi(value("A^GETENDX()"));
    const int top = std::stoi(value("A^GETPOSITIONY()"));
    ASSERT_EQ(right - left, 10);
    // The right edge lies outside the box: the press goes on to the lower listener.
    game().window()->OnLButtonDown(CXPoint(right, top + 1), 0);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(lower.presses, 1);
    // Inside: ONCLICK^LEFT runs (not "ONCLICK"), the click look plays, and the press is taken.
    game().window()->OnLButtonDown(CXPoint(right - 1, top + 1), 0);
    EXPECT_EQ(log(), "left|");
    EXPECT_EQ(lower.presses, 1);
    EXPECT_EQ(value("A^ISPLAYING(\"ONCLICK\")"), "TRUE");
    // The right button has no specific form bound: the generic one runs.
    game().window()->OnRButtonDown(CXPoint(right - 1, top + 1), 0);
    EXPECT_EQ(log(), "click|");
    game().window()->OnLButtonUp(CXPoint(right - 1, top + 1), 0);
    EXPECT_EQ(log(), "release|");
    // Out of button mode the object lets every press through.
    game().run("A^SETASBUTTON(FALSE, FALSE)");
    game().window()->OnLButtonDown(CXPoint(right - 1, top + 1), 0);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(lower.presses, 2);
    game().window()->removeMouseListener(&lower);
}

TEST_F(AnimoGameTest, MovingOverAButtonPlaysItsFocusLook) {
    ASSERT_TRUE(enter(std::string(kButton) + "A:ONFOCUSON={LOG^ADD(\"on|\");}\nA:ONFOCUSOFF={LOG^ADD(\"off|\");}\n"));
    game().run("A^SETFRAME(\"WALK\", 0)");
    log();
    game().window()->OnMouseMove(CXPoint(5, 5), 0);
    EXPECT_EQ(log(), "on|");
    EXPECT_EQ(value("A^ISPLAYING(\"ONFOCUSON\")"), "TRUE");
    game().window()->OnMouseMove(CXPoint(6, 6), 0);
    EXPECT_EQ(log(), "");
    game().window()->OnMouseMove(CXPoint(300, 300), 0);
    EXPECT_EQ(log(), "off|");
    // A hidden button takes no pointer events.
    game().run("A^HIDE()");
    game().window()->OnMouseMove(CXPoint(5, 5), 0);
    EXPECT_EQ(log(), "");
}

// The mover A watches with the box test (MONITORCOLLISION(FALSE) sets its own flag); B is registered by its
// definition and does not report its own moves.
struct CollisionCase {
    const char* binding;
    const char* expected;
};

TEST_F(AnimoGameTest, CollisionsTryTheirThreeFormsInOrder) {
    const CollisionCase cases[] = {
        {"A:ONCOLLISION^WALK^B={LOG^ADD(\"event-other|\");}\nA:ONCOLLISION^B={LOG^ADD(\"other|\");}\n"
         "A:ONCOLLISION=BNAMES\n",
         "event-other|"},
        {"A:ONCOLLISION^B={LOG^ADD(\"other|\");}\nA:ONCOLLISION=BNAMES\n", "other|"},
        {"A:ONCOLLISION=BNAMES\n", "A-B|"},
    };
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.binding);
        ASSERT_TRUE(enter(std::string("OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                                      "OBJECT=B\nB:TYPE=ANIMO\nB:FILENAME=other.ann\nB:TOCANVAS=TRUE\nB:VISIBLE=TRUE\n"
                                      "B:MONITORCOLLISION=TRUE\n"
                                      "B:ONCOLLISION={LOG^ADD(\"b|\");}\n"
                                      "OBJECT=BNAMES\nBNAMES:TYPE=BEHAVIOUR\n"
                                      "BNAMES:CODE={LOG^ADD($1);LOG^ADD(\"-\");LOG^ADD($2);LOG^ADD(\"|\");}\n") +
                          c.binding +
                          "A:ONCOLLISIONFINISHED^WALK^A={LOG^ADD(\"finished-own-name|\");}\n"));
        game().run("A^SETFRAME(\"WALK\", 0)");
        game().run("B^SETFRAME(\"WALK\", 0)");
        game().run("B^SETPOSITION(100, 100)");
        game().run("A^MONITORCOLLISION(FALSE)");
        game().frame();
        log();
        game().run("A^SETPOSITION(95, 95)");
        game().frame();
        EXPECT_EQ(log(), c.expected);
        game().run("A^SETPOSITION(0, 0)");
        game().frame();
        EXPECT_EQ(log(), "finished-own-name|");
        // After REMOVEMONITORCOLLISION the mover reports nothing.
        game().run("A^REMOVEMONITORCOLLISION()");
        game().run("A^SETPOSITION(95, 95)");
        game().frame();
        EXPECT_EQ(log(), "");
    }
}

// One ANIMO whose frame 0 (10 x 10, alpha 255 at its first pixel) is current.
const char kOne[] =
    "OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=30\n"
    "OBJECT=AR\nAR:TYPE=ARRAY\n";

struct LineCase {
    const char* line;
    const char* expected;
};

TEST_F(AnimoGameTest, CommonGraphicMethods) {
    ASSERT_TRUE(enter(kOne));
    game().run("A^SETFRAME(\"WALK\", 0)");
    const LineCase cases[] = {
        {"A^GETPRIORITY()", "30"},
        {"A^SETPRIORITY(7)", ""},
        {"A^GETPRIORITY()", "7"},
        {"A^GETWIDTH()", "10"},
        {"A^SETOPACITY(255)", ""}, {"A^GETOPACITY()", "255"},
        {"A^SETOPACITY(256)", ""}, {"A^GETOPACITY()", "0"},
        {"A^SETOPACITY(300)", ""}, {"A^GETOPACITY()", "43"},
        {"A^SETOPACITY(-1)", ""}, {"A^GETOPACITY()", "255"},
        {"A^SETPOSITION(10, 20)", ""},
        {"A^GETPOSITIONX()", "10"},
        {"A^GETCENTERX()", "15"},
        {"A^GETALPHA(10, 20)", "-1"},
        {"A^GETALPHA(11, 20)", "7"},
        {"A^GETALPHA(20, 20)", "0"},
        {"A^ISNEAR(0, 0, 1, 1, 0)", "TRUE"},
        {"A^ISNEAR(10, 20, 20, 30, 100)", "TRUE"},
        {"A^ISNEAR(10, 20, 20, 25, 50)", "TRUE"},
        {"A^ISNEAR(10, 20, 20, 24, 50)", "FALSE"},
        {"A^ISNEAR(\"NOBODY\", 0)", "FALSE"},
        {"A^ISINSIDE(19, 29, FALSE)", "FALSE"},
        // The anchor's named points include where the frame stands; lower case names none.
        {"A^SETANCHOR(\"CENTER\")", ""},
        {"A^SETPOSITION(100, 100)", ""},
        {"A^GETPOSITIONX()", "85"},
        {"A^GETPOSITIONY()", "75"},
        {"A^GETANCHOR(\"AR\")", ""},
        {"AR^GETSIZE()", "2"},
        {"AR^GET(0)", "15"},
        {"AR^GET(1)", "25"},
        {"A^SETANCHOR(\"center\")", ""},
        {"A^SETPOSITION(100, 100)", ""},
        {"A^GETPOSITIONX()", "100"},
        {"A^GETANCHOR(\"NOBODY\")", ""},
        {"A^GETPIXEL(100, 100)", "4096"},
        {"A^ISVISIBLE()", "TRUE"},
        {"A^HIDE()", ""},
        {"A^ISVISIBLE()", "FALSE"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(value(c.line), c.expected) << c.line;
}

TEST(CMC_GraphicMethodsTest, ColoursArePackedForTheScreensDepth) {
    struct Case {
        int r, g, b;
        bool fifteen;
        int packed;
    };
    const Case cases[] = {
        {255, 255, 255, false, -1},          {255, 255, 255, true, 0x7FFF}, {255, 0, 0, false, -2048},
        {255, 0, 0, true, 0x7C00},           {0, 255, 0, false, 0x07E0},    {0, 255, 0, true, 0x03E0},
        {0, 0, 255, false, 0x001F},          {8, 4, 8, false, 0x0821},      {8, 8, 8, true, 0x0421},
        {300, 0, 0, false, 0x2800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMC_GraphicMethods::packColour(c.r, c.g, c.b, c.fifteen), c.packed) << c.r << "," << c.g << "," << c.b;
}

TEST(CMC_GraphicMethodsTest, VolumeAndPanScales) {
    EXPECT_EQ(CMC_Animo_Runner::volumeOf(800), 0);
    EXPECT_EQ(CMC_Animo_Runner::volumeOf(26), -3096);
    EXPECT_EQ(CMC_Animo_Runner::volumeOf(25), -10000);
    EXPECT_EQ(CMC_Animo_Runner::volumeOf(1000), 800);
    EXPECT_EQ(CMC_Animo_Runner::panOf(400), 0);
    EXPECT_EQ(CMC_Animo_Runner::panOf(0), -800);
    EXPECT_EQ(CMC_Animo_Runner::panOf(-1149), -3098);
    EXPECT_EQ(CMC_Animo_Runner::panOf(-1150), -10000);
    EXPECT_EQ(CMC_Animo_Runner::panOf(1950), 10000);
}

TEST_F(AnimoGameTest, LoadOfAnEmptyNameLeavesASharedAnimationToItsOtherUsers) {
    ASSERT_TRUE(enter(kTwoWalkers));
    CAnimo6* shared = animo("A")->getAnimo();
    game().run("A^LOAD(\"\")");
    EXPECT_NE(animo("A")->getAnimo(), shared);
    EXPECT_EQ(animo("B")->getAnimo(), shared);
    EXPECT_EQ(manager()->getUseCount(shared), 1);
    EXPECT_EQ(value("B^GETNOF()"), "3");
    EXPECT_EQ(value("A^GETNOF()"), "0");
    // B's playback no longer reaches A.
    EXPECT_EQ(shared->getNotifiers()->getSize(), 1);
}

// B shows other.ann; A (walk.ann) comes from a file the CNV loader adds to the scene and releases. Both are
// queued (a LOAD keeps the observation only then) and log their finish.
const char kOtherWalker[] =
    "OBJECT=B\nB:TYPE=ANIMO\nB:FILENAME=other.ann\nB:TOCANVAS=TRUE\nB:VISIBLE=TRUE\nB:PRIORITY=20\nB:FPS=10\n"
    "B:ONFINISHED={LOG^ADD(\"b|\");}\n";
const char kWalkerPart[] =
    "OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\nA:FPS=10\n"
    "A:ONFINISHED={LOG^ADD(\"a|\");}\n";

TEST_F(AnimoGameTest, LoadOfASharedFileJoinsItsObserversAndLeavesTheOthersInPlace) {
    game().writeCnv("GAME", "S1", "walker", kWalkerPart);
    ASSERT_TRUE(enter(kOtherWalker));
    game().run("CNVLOADER^LOAD(\"walker.cnv\")");
    ASSERT_NE(animo("A"), nullptr);
    // A random-playable entry observes B's animation too (frequency 0: it never starts by itself).
    game().run("B^PLAYRAND(\"WALK\", 0, 1)");
    auto* random = dynamic_cast<CRandomPlayable*>(CMC_Scene::getDefUnit()->getRandomPlayer());
    ASSERT_NE(random, nullptr);
    ASSERT_EQ(random->getCount(), 1);
    CRandomPlayableEntry* entry = random->getEntry(0);
    CAnimo6* other = animo("B")->getAnimo();
    ASSERT_EQ(entry->getPlayable(), other);
    const CPlayableObserver* a = animo("A");
    const CPlayableObserver* b = animo("B");

    game().run("A^LOAD(\"other.ann\")");
    ASSERT_EQ(animo("A")->getAnimo(), other);
    // Every observer keeps its place; the newcomer comes last.
    CXArray* observers = other->getNotifiers();
    ASSERT_EQ(observers->getSize(), 3);
    EXPECT_EQ(observers->at(0), b);
    EXPECT_EQ(observers->at(1), static_cast<CPlayableObserver*>(entry));
    EXPECT_EQ(observers->at(2), a);
    EXPECT_EQ(entry->getPlayable(), other);
    // A plays the shared animation: both objects hear its finish, in the order they started observing.
    log();
    game().run("A^PLAY(\"WALK\")");
    game().frames(5, 100);
    EXPECT_EQ(log(), "b|a|");

    // A lets go of the animation for another file: it hears nothing more of it.
    game().run("A^LOAD(\"third.ann\")");
    ASSERT_EQ(observers->getSize(), 2);
    EXPECT_EQ(observers->at(1), static_cast<CPlayableObserver*>(entry));
    ASSERT_NE(animo("A")->getAnimo(), nullptr);
    EXPECT_EQ(animo("A")->getAnimo()->getNotifiers()->getSize(), 1);
    game().run("B^PLAY(\"WALK\")");
    game().frames(5, 100);
    EXPECT_EQ(log(), "b|");
    // Back on the shared file, then released with its file: the animation stays with B and the entry only.
    game().run("A^LOAD(\"other.ann\")");
    EXPECT_EQ(observers->getSize(), 3);
    game().run("CNVLOADER^RELEASE(\"walker.cnv\")");
    EXPECT_EQ(animo("A"), nullptr);
    game().frames(2);
    ASSERT_EQ(observers->getSize(), 2);
    EXPECT_EQ(observers->at(0), b);
    EXPECT_EQ(observers->at(1), static_cast<CPlayableObserver*>(entry));
    game().run("B^PLAY(\"WALK\")");
    game().frames(5, 100);
    EXPECT_EQ(log(), "b|");
}

TEST_F(AnimoGameTest, PlayRandWithTheSmallestLimitStartsTheEventOnTheTimer) {
    ASSERT_TRUE(enter(std::string(kOne) + "A:FPS=10\nA:ONSTARTED^WALK={LOG^ADD(\"started|\");}\n"
                                          "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=-2147483648\n"));
    ASSERT_EQ(value("N^GET()"), "-2147483648");
    log();
    game().run("A^PLAYRAND(\"WALK\", 100, N)");
    game().frames(60, 20);
    EXPECT_EQ(log().substr(0, 8), "started|");
}

TEST_F(AnimoGameTest, MethodsSurviveMissingAndWrongArguments) {
    ASSERT_TRUE(enter(std::string(kOne) + "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=3\n"));
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(2000);
    ASSERT_NE(runner, nullptr);
    CMC_Animo* a = animo("A");
    CMC_Animo empty(game().scene());  // made like CREATE's objects before their LOAD: no animation
    CXVector none(4, 0.75f);
    CXVector nulls(4, 0.75f);
    for (int i = 0; i < 8; ++i) nulls.add(static_cast<CXObject*>(nullptr));
    CXVector objects(4, 0.75f);
    for (int i = 0; i < 8; ++i) objects.add(a);
    CXVector numbers(4, 0.75f);
    for (int i = 0; i < 8; ++i) numbers.add(game().scene()->CMC_ObjectsContainer::getObject(CXString("N")));
    for (const CXString& name : runner->getMethodNames()) {
        if (name.equals(CXString("CLONE")) || name.equals(CXString("MSGBOX")) || name.equals(CXString("LOAD"))) continue;
        for (CXVector* list : {static_cast<CXVector*>(nullptr), &none, &nulls, &objects, &numbers}) {
            runner->run(name, a, game().scene(), list);
            runner->run(name, &empty, game().scene(), list);
        }
    }
    for (int method : {0, -1, 72, 95, 110}) EXPECT_EQ(runner->run(method, a, game().scene(), nullptr).object(), nullptr);
    empty.done(true);
}

// The stored form of an object, written through a file as the scene's binary form is.
std::string stored(CMC_Animo* object) {
    TempDir dir;
    {
        CFile file(nullptr, CXString(platform::PathResolver::instance().toWindows((dir / "a.bin").string())), 0x16);
        CXArchive archive(&file, true);
        object->serialize(&archive);
    }
    return dir.read("a.bin");
}

TEST_F(AnimoGameTest, TheStoredFormBringsBackQueueVisibilityAndPriority) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=30\n"
                      "OBJECT=H\nH:TYPE=ANIMO\nH:FILENAME=other.ann\nH:TOCANVAS=TRUE\nH:PRIORITY=5\n"
                      "OBJECT=U\nU:TYPE=ANIMO\nU:FILENAME=third.ann\nU:VISIBLE=TRUE\n"));
    struct Case {
        const char* name;
        int priority;
        bool visible;
    };
    for (const Case& c : {Case{"A", 30, true}, Case{"H", 5, false}, Case{"U", -1, true}}) {
        SCOPED_TRACE(c.name);
        const std::string bytes = stored(animo(c.name));
        auto* copy = new CMC_Animo(game().scene());
        copy->setScene(game().scene());
        CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        copy->serialize(&archive);
        EXPECT_FALSE(archive.failed());
        ASSERT_NE(copy->getAnimo(), nullptr);
        EXPECT_EQ(copy->getAnimo(), animo(c.name)->getAnimo());  // the same file: shared in the scene
        EXPECT_EQ(copy->getPriorityField(), c.priority < 0 ? 0 : c.priority);
        CRefreshScreen* screen = copy->refreshScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetPriority(copy->getAnimo()), c.priority);
        EXPECT_EQ(copy->getAnimo()->IsVisible(), c.visible);
        // Released as the engine releases an object: finalised, discarded, gone with the next frame.
        copy->done(true);
        copy->discard();
        game().frame();
        EXPECT_NE(animo(c.name)->getAnimo(), nullptr);
    }
}

TEST_F(AnimoGameTest, ACloneOwnsACopyQueuedAtTheOriginalsPriorityOrZero) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:VISIBLE=TRUE\n"
                      "OBJECT=Q\nQ:TYPE=ANIMO\nQ:FILENAME=other.ann\nQ:TOCANVAS=TRUE\nQ:PRIORITY=12\n"
                      "A:ONSTARTED={LOG^ADD(\"started|\");}\n"));
    EXPECT_EQ(value("A^GETPRIORITY()"), "-1");
    game().run("A^CLONE(1)");
    game().run("Q^CLONE(1)");
    CMC_Animo* copy = animo("A_1");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getAnimo(), animo("A")->getAnimo());
    EXPECT_EQ(value("A_1^GETPRIORITY()"), "0");
    EXPECT_EQ(value("Q_1^GETPRIORITY()"), "12");
    EXPECT_EQ(manager()->getUseCount(copy->getAnimo()), 0);
    log();
    game().run("A_1^PLAY(\"WALK\")");
    EXPECT_EQ(log(), "started|");
    game().run("A^PLAY(\"WALK\")");
    EXPECT_EQ(log(), "started|");
}

// "object!part" names a part of an object's graphic: an ANIMO's frame of that name; nothing after the "!"
// names the whole graphic, and an object without parts gives its whole graphic whatever the part.
TEST_F(AnimoGameTest, GraphicsObjectOfANameWithAndWithoutAPart) {
    game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
    ASSERT_TRUE(enter("OBJECT=H\nH:TYPE=ANIMO\nH:FILENAME=walk.ann\n"
                      "OBJECT=IMG\nIMG:TYPE=IMAGE\nIMG:FILENAME=pic.img\n"));
    CMC_Scene* scene = game().scene();
    CGraphicsObject* animation = animo("H")->getAnimo();
    CGraphicsObject* image = scene->CMC_ObjectsContainer::getObject(CXString("IMG"))->graphicsObject();
    CGraphicsObject* step = animo("H")->getAnimo()->getFrame(CXString("step"));
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(step, nullptr);
    struct Case {
        const char* name;
        CGraphicsObject* expected;
    };
    const Case cases[] = {
        {"H", animation}, {"H!", animation}, {"H!step", step},  {"H!STEP", step},   {"H!none", nullptr},
        {"IMG", image},   {"IMG!", image},   {"IMG!x", image},  {"", nullptr},      {"!", nullptr},
        {"LOG", nullptr}, {"LOG!x", nullptr}, {"NOBODY!x", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(scene->getGraphicsObject(CXString(c.name)), c.expected) << c.name;
}

// A script-class instance answers for the graphics its members show, with its own name: in the names of
// collision events and wherever a graphic's owner is named. Instances made inside instances (THIS^NEW
// registers the new one in the instance that made it, whose parent it is) answer through the outermost.
TEST_F(AnimoGameTest, AClassInstanceNamesTheGraphicsOfItsMembers) {
    game().writeFile("GAME/COMMON/CLASSES/walker.def",
                     "OBJECT=M\nM:TYPE=ANIMO\nM:FILENAME=other.ann\nM:TOCANVAS=TRUE\nM:VISIBLE=TRUE\n"
                     "M:MONITORCOLLISION=TRUE\n"
                     "OBJECT=SETUP\nSETUP:TYPE=BEHAVIOUR\nSETUP:CODE={M^SETFRAME(\"WALK\",0);M^SETPOSITION(100,100);}\n"
                     "OBJECT=NEST\nNEST:TYPE=BEHAVIOUR\nNEST:CODE={THIS^NEW(\"Z\");}\n");
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                      "OBJECT=K\nK:TYPE=CLASS\nK:DEF=walker.def\n"
                      "OBJECT=BNAMES\nBNAMES:TYPE=BEHAVIOUR\n"
                      "BNAMES:CODE={LOG^ADD($1);LOG^ADD(\"-\");LOG^ADD($2);LOG^ADD(\"|\");}\n"
                      "A:ONCOLLISION=BNAMES\n"));
    game().run("K^NEW(\"E\")");
    game().run("E^SETUP()");
    game().run("E^NEST()");
    CMC_Scene* scene = game().scene();
    auto* e = dynamic_cast<CMC_ObjectsContainer*>(scene->CMC_ObjectsContainer::getObject(CXString("E")));
    ASSERT_NE(e, nullptr);
    auto* member = dynamic_cast<CMC_Animo*>(e->getObject(CXString("M")));
    auto* z = dynamic_cast<CMC_ObjectsContainer*>(e->getObject(CXString("Z")));
    ASSERT_NE(member, nullptr);
    ASSERT_NE(z, nullptr);
    auto* inner = dynamic_cast<CMC_Animo*>(z->getObject(CXString("M")));
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner, member);
    CGraphicsObject stray(game().window(), CXSize(4, 4), 16);
    struct Case {
        CMC_ObjectsContainer* asking;
        CGraphicsObject* graphic;
        const char* name;
    };
    const Case cases[] = {
        {scene, animo("A")->getAnimo(), "A"},
        {scene, member->getAnimo(), "E"},
        {scene, inner->getAnimo(), "E"},
        {scene, &stray, "UNKNOWN"},
        {e, member->getAnimo(), "M"},
        {e, inner->getAnimo(), "Z"},
        {e, animo("A")->getAnimo(), "A"},
        {z, member->getAnimo(), "M"},
        {z, &stray, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.asking->getGraphicsObjectName(c.graphic, true).str(), c.name)
            << c.asking->getName().str() << " naming " << c.name;
    }
    EXPECT_EQ(scene->getGraphicsObjectName(member->getAnimo(), false).str(), "E");

    // A collision with the member names the instance.
    game().run("A^SETFRAME(\"WALK\", 0)");
    game().run("A^SETPOSITION(300, 300)");
    game().run("A^MONITORCOLLISION(FALSE)");
    game().frame();
    log();
    game().run("A^SETPOSITION(95, 95)");
    game().frame();
    EXPECT_EQ(log(), "A-E|");
}

} // namespace
} // namespace tandrel::test
