// Objects a script releases in a running headless game (CNVLOADER RELEASE,
// DELETE of a class instance): from the moment they are finished nothing
// reaches them — no input, no sound they lent, no handle — and the frame
// trash destroys them at the next frame step, so memory stays flat over
// load and release cycles.
#include "core/CXRect.h"
#include "graphics/CRefreshScreen.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_Scene.h"
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "shell/CDikKeys.h"
#include "shell/CWindow.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/support/HeapMeter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tandrel::test {
namespace {

// A SOUND and a BUTTON that plays it when clicked, with every button event logged.
const char kButtonWithSound[] =
    "OBJECT=SND\nSND:TYPE=SOUND\nSND:FILENAME=none.wav\n"
    "OBJECT=B\nB:TYPE=BUTTON\nB:RECT=10,20,110,60\nB:ENABLE=TRUE\nB:SNDONCLICK=SND\nB:SNDONMOVE=SND\n"
    "B:ONFOCUSON={LOG^ADD(\"on|\");}\nB:ONCLICKED={LOG^ADD(\"clicked|\");}\nB:ONRELEASED={LOG^ADD(\"released|\");}\n";

// Behaviours that release the pair and poke the button's place in one run, as a game's script would.
const char kPokes[] =
    "OBJECT=CLICK\nCLICK:TYPE=BEHAVIOUR\nCLICK:CODE={M^CLICK(50,40);M^MOUSERELEASE(50,40);}\n"
    "OBJECT=RELEASE_CLICK\nRELEASE_CLICK:TYPE=BEHAVIOUR\nRELEASE_CLICK:CODE={CNVLOADER^RELEASE(\"part.cnv\");CLICK^RUN();}\n"
    "OBJECT=RELEASE\nRELEASE:TYPE=BEHAVIOUR\nRELEASE:CODE={CNVLOADER^RELEASE(\"part.cnv\");}\n"
    "OBJECT=DELETE_CLICK\nDELETE_CLICK:TYPE=BEHAVIOUR\nDELETE_CLICK:CODE={K^DELETE(\"I\");CLICK^RUN();}\n"
    "OBJECT=DELETE\nDELETE:TYPE=BEHAVIOUR\nDELETE:CODE={K^DELETE(\"I\");}\n"
    "OBJECT=XLOG\nXLOG:TYPE=BEHAVIOUR\nXLOG:CODE={LOG^ADD(\"x|\");}\n";

class ReleasedObjectsGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
        game().writeFile("GAME/COMMON/CLASSES/part.def", kButtonWithSound);
        ASSERT_TRUE(enter("OBJECT=M\nM:TYPE=MOUSE\nOBJECT=K\nK:TYPE=CLASS\nK:DEF=part.def\n" + std::string(kPokes)));
        CMC_Behaviour::flushTrash();
    }
    void TearDown() override {
        AnimoGameFixture::TearDown();
        CRefreshScreen::setDefUnitSource(nullptr);
    }
    CMC_Object* object(const char* name) { return game().scene()->getObject(CXString(name)); }
    void writePart(const std::string& text) { game().writeCnv("GAME", "S1", "part", text); }
};

// Fault of old: the released SOUND freed its engine sound while the released BUTTON (waiting for the scene's
// end) still routed clicks and moves and played it. However the pair is released and however the pointer
// then reaches the button's place, nothing fires and nothing plays.
TEST_F(ReleasedObjectsGameTest, AReleasedButtonNeitherAnswersNorPlaysItsReleasedSound) {
    auto click = [this] { game().run("CLICK^RUN()"); };
    auto hover = [this] {
        for (CXPoint p : {CXPoint(50, 40), CXPoint(60, 45), CXPoint(300, 300)}) game().window()->OnMouseMove(p, 0);
    };
    struct Case {
        const char* load;
        const char* release;  // a behaviour that releases the pair (and clicks in the same run)
        std::function<void()> poke;
    };
    const Case cases[] = {
        {"CNVLOADER^LOAD(\"part.cnv\")", "RELEASE_CLICK", click},
        {"CNVLOADER^LOAD(\"part.cnv\")", "RELEASE", hover},
        {"K^NEW(\"I\")", "DELETE_CLICK", click},
        {"K^NEW(\"I\")", "DELETE", hover},
    };
    writePart(kButtonWithSound);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        game().run(c.load);
        // Loaded, the button answers.
        c.poke();
        EXPECT_NE(log(), "");
        game().window()->OnMouseMove(CXPoint(300, 300), 0);
        log();
        // Released (and clicked in the same run), poked in the same frame, then after a frame step.
        game().run(std::string(c.release) + "^RUN()");
        c.poke();
        EXPECT_EQ(log(), "");
        game().frame();
        c.poke();
        EXPECT_EQ(log(), "");
    }
}

// Every object that listens to the player leaves the window's lists when it is released: a released MOUSE,
// KEYBOARD, BUTTON, IMAGE, ANIMO, CANVAS or PATTERN runs none of its bindings any more (here to a behaviour of the scene, which
// outlives the release), in the frame of its release or later.
TEST_F(ReleasedObjectsGameTest, ReleasedListenersHearNoInput) {
    struct Case {
        const char* what;
        std::string definition;
        std::function<void()> input;
    };
    auto click = [this] {
        game().window()->OnLButtonDown(CXPoint(5, 1), 0);
        game().window()->OnLButtonUp(CXPoint(5, 1), 0);
    };
    // Keys reach the listeners in the frame that polls them, a press and a release in frames of their own.
    auto key = [this] {
        for (int down : {0x80, 0}) {
            game().window()->getDIIfc()->keyboard().post(CDikKeys::LETTERS[0], down, platform::Clock::ticks());
            game().frame();
        }
    };
    const Case cases[] = {
        {"MOUSE", "OBJECT=X\nX:TYPE=MOUSE\nX:ONCLICK=XLOG\nX:ONMOVE=XLOG\n", click},
        {"KEYBOARD", "OBJECT=X\nX:TYPE=KEYBOARD\nX:ONKEYDOWN=XLOG\n", key},
        {"BUTTON", "OBJECT=X\nX:TYPE=BUTTON\nX:RECT=0,0,200,200\nX:ENABLE=TRUE\nX:ONCLICKED=XLOG\n",
         click},
        {"IMAGE",
         "OBJECT=X\nX:TYPE=IMAGE\nX:FILENAME=pic.img\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\nX:PRIORITY=40\n"
         "X:ASBUTTON=TRUE\nX:ONCLICK=XLOG\nX:ONFOCUSON=XLOG\n",
         click},
        {"ANIMO",
         "OBJECT=X\nX:TYPE=ANIMO\nX:FILENAME=walk.ann\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\nX:PRIORITY=40\n"
         "X:ASBUTTON=TRUE\nX:ONCLICK=XLOG\nX:ONFOCUSON=XLOG\n",
         click},
        {"CANVAS", "OBJECT=X\nX:TYPE=CANVAS\nX:WIDTH=200\nX:HEIGHT=200\nX:PRIORITY=40\nX:ONCLICK=XLOG\nX:ONFOCUSON=XLOG\n",
         click},
        {"PATTERN",
         "OBJECT=X\nX:TYPE=PATTERN\nX:TOCANVAS=TRUE\nX:VISIBLE=TRUE\nX:PRIORITY=40\nX:WIDTH=200\nX:HEIGHT=200\n"
         "X:GRIDX=20\nX:GRIDY=20\nX:ONCLICK=XLOG\nX:ONFOCUSON=XLOG\n",
         click},
    };
    auto away = [this] { game().window()->OnMouseMove(CXPoint(300, 300), 0); };
    auto poke = [this](const Case& c) {
        game().window()->OnMouseMove(CXPoint(5, 1), 0);
        c.input();
        return log();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePart(c.definition);
        game().run("CNVLOADER^LOAD(\"part.cnv\")");
        if (std::string(c.what) == "ANIMO") game().run("X^SETFRAME(\"WALK\", 0)");
        if (std::string(c.what) == "CANVAS") game().run("X^SHOW()");
        game().run("X^SETPOSITION(0,0)");
        game().frame();
        away();
        log();
        EXPECT_NE(poke(c).find("x|"), std::string::npos) << "loaded, it answers";
        away();
        log();
        game().run("CNVLOADER^RELEASE(\"part.cnv\")");
        EXPECT_EQ(poke(c), "") << "released, in the frame of its release";
        game().frame();
        away();
        EXPECT_EQ(poke(c), "") << "released, after a frame step";
        away();
    }
}

// A released object is held by nobody from the moment it is finished; it waits in the frame trash and goes
// at the next frame step, not with its scene.
TEST_F(ReleasedObjectsGameTest, ReleasedObjectsGoAtTheNextFrameStep) {
    writePart(std::string(kButtonWithSound) + "OBJECT=V\nV:TYPE=INTEGER\n");
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    CMC_ObjectHandle sound(object("SND")), button(object("B")), value(object("V"));
    ASSERT_TRUE(sound && button && value);
    const int sceneTrash = game().scene()->getTrashSize();
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_FALSE(sound);
    EXPECT_FALSE(button);
    EXPECT_FALSE(value);
    EXPECT_EQ(game().scene()->getTrashSize(), sceneTrash) << "nothing waits for the scene's end";
    // The three, the behaviours (named and inline) and the group.
    EXPECT_GE(CMC_Behaviour::getTrashSize(), 5);
    game().frame();
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
}

// Load and release cycles, a frame step after each, keep no memory: what a hundred cycles hold at most is
// about what ten hold.
TEST_F(ReleasedObjectsGameTest, LoadAndReleaseCyclesKeepNoMemory) {
    if (!HeapMeter::available()) GTEST_SKIP() << "the allocator's counts are not kept in this build";
    std::string text;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "O" + std::to_string(i);
        text += "OBJECT=" + name + "\n" + name + ":TYPE=" + (i % 4 == 0 ? "IMAGE\n" + name + ":FILENAME=pic.img\n"
                                                             : i % 4 == 1 ? "SOUND\n" + name + ":FILENAME=none.wav\n"
                                                             : i % 4 == 2 ? std::string("INTEGER\n")
                                                                          : "BEHAVIOUR\n" + name + ":CODE={@RETURN(1);}\n");
    }
    writePart(text);
    auto cycles = [this](int count) {
        return [this, count] {
            for (int i = 0; i < count; ++i) {
                game().run("CNVLOADER^LOAD(\"part.cnv\")");
                game().run("CNVLOADER^RELEASE(\"part.cnv\")");
                game().frame();
            }
        };
    };
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    ASSERT_NE(object("O19"), nullptr);
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    cycles(5)();  // first loads fill caches (the file search, pools)
    const std::size_t ten = HeapMeter::peakGrowth(cycles(10));
    const std::size_t hundred = HeapMeter::peakGrowth(cycles(100));
    EXPECT_LT(hundred, ten + 64 * 1024) << "ten cycles: " << ten << " bytes, a hundred: " << hundred;
}

} // namespace
} // namespace tandrel::test
