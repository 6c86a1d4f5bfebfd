// MOUSE in a running headless game: moves and buttons from the window's
// mouse device and from CLICK and MOUSERELEASE become "ONMOVE", "ONCLICK"
// and "ONRELEASE" events; the active rectangle, signals, enabling, the
// positions and the shared cursor confinement.

#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Mouse.h"
#include "platform/InputSystem.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "shell/CWindow.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel::test {
namespace {

using platform::MouseOffset;

// A small headless game receives mouse input by three routes: the script methods CLICK and
// MOUSERELEASE, direct calls of the window's mouse handlers, and button states posted to the mouse
// device. Bindings of the MOUSE object add marks to the STRING LOG, and reading the log empties
// it, so a check covers what happened since the last read. The helpers need a started game. The
// cursor confinement is reached through static functions and belongs to no single object, so it
// needs clearing between tests.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n";

// Only the left button has a binding of its own, so a right or middle click falls to the generic
// ONCLICK and logs "click|". Releases have just the generic form.
const char kClickScene[] =
    "OBJECT=M\nM:TYPE=MOUSE\n"
    "M:ONCLICK^LEFT={LOG^ADD(\"left|\");}\n"
    "M:ONCLICK={LOG^ADD(\"click|\");}\n"
    "M:ONRELEASE={LOG^ADD(\"release|\");}\n"
    "M:ONDBLCLICK={LOG^ADD(\"dbl|\");}\n"
    "M:ONMOVE={LOG^ADD(\"move|\");}\n";

class MouseGameTest : public ::testing::Test {
protected:
    void SetUp() override { CMC_InteractiveTypes::registerAll(); }
    // The clip rectangle is static and would carry over into the next test. TearDown runs before
    // the fixture's members are destroyed, so the game still exists at this point.
    void TearDown() override { CMC_Mouse::reset(true); }

    void start(const std::string& scene) {
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv("GAME", "S1", "S1", "OBJECT=LOG\nLOG:TYPE=STRING\n" + scene);
        game.writeCnv("GAME", "S2", "S2", "OBJECT=S2\n");
        ASSERT_TRUE(game.start("GAME"));
        ASSERT_NE(game.scene(), nullptr);
        game.frame();
    }
    platform::InputSystem& input() { return *game.window()->getDIIfc(); }
    // The cursor goes to (x, y) and the window delivers the move as its frame would.
    void moveTo(int x, int y) {
        input().setCursor(x, y);
        // The window's handler is called directly, so the tests can read the log and the new
        // position straight after moveTo without running a frame.
        game.window()->OnMouseMove(CXPoint(x, y), 0);
    }
    std::string value(const std::string& line) { return game.value(line); }
    std::string log() { return game.takeText("LOG"); }
    CMC_Mouse* mouse() {
        return dynamic_cast<CMC_Mouse*>(game.scene()->CMC_ObjectsContainer::getObject(CXString("M")));
    }

    TestGame game;
};

TEST_F(MouseGameTest, ButtonsFireTheirNamedFormBeforeTheGenericOne) {
    start(kClickScene);
    struct Case {
        const char* line;
        const char* log;
    };
    // Without a third argument CLICK means the left button. A text that matches no button exactly,
    // such as "left", fires nothing at all, not even the generic binding.
    const Case cases[] = {
        {"M^CLICK(10, 20)", "left|"},
        {"M^CLICK(10, 20, \"RIGHT\")", "click|"},
        {"M^CLICK(10, 20, \"MIDDLE\")", "click|"},
        {"M^CLICK(10, 20, \"left\")", ""},  // button texts are exact
        {"M^MOUSERELEASE(10, 20)", "release|"},
        {"M^MOUSERELEASE(10, 20, \"RIGHT\")", "release|"},
    };
    for (const Case& c : cases) {
        log();
        game.run(c.line);
        EXPECT_EQ(log(), c.log) << c.line;
    }
    // This is read once after the whole table, so it depends on the order of the rows; a row added
    // to the table may change the expected value.
    EXPECT_EQ(mouse()->getLastButton(), 2);
}

TEST_F(MouseGameTest, PositionsFollowMovesLeftPressesAndSetPosition) {
    start(kClickScene);
    EXPECT_EQ(value("M^GETLASTCLICKPOSX()"), "0");
    moveTo(30, 40);
    EXPECT_EQ(log(), "move|");
    EXPECT_EQ(value("M^GETPOSX()"), "30");
    EXPECT_EQ(value("M^GETPOSY()"), "40");
    game.run("M^CLICK(100, 110, \"RIGHT\")");
    // The right click logged an event but left the last click position at its initial 0. Only the
    // left press that follows records 100 and 110.
    EXPECT_EQ(value("M^GETLASTCLICKPOSX()"), "0");
    game.run("M^CLICK(100, 110)");
    EXPECT_EQ(value("M^GETLASTCLICKPOSX()"), "100");
    EXPECT_EQ(value("M^GETLASTCLICKPOSY()"), "110");
    EXPECT_EQ(value("M^GETPOSX()"), "30");  // a click does not move the cursor
    log();
    // The two calls add up: 200 + 10 = 210 and 100 - 5 = 95. The object's position and the input
    // system's cursor both follow, yet ONMOVE stays silent, unlike a move delivered by the window.
    game.run("M^SETPOSITION(200, 100)");
    game.run("M^MOVE(10, -5)");
    EXPECT_EQ(log(), "");
    EXPECT_EQ(value("M^GETPOSX()"), "210");
    EXPECT_EQ(value("M^GETPOSY()"), "95");
    int x = 0, y = 0;
    input().cursor(x, y);
    EXPECT_EQ(x, 210);
    EXPECT_EQ(y, 95);
}

TEST_F(MouseGameTest, TheActiveRectangleLimitsEventsButNotTheClickPosition) {
    start(kClickScene);
    game.run("M^SETACTIVERECT(100, 100, 200, 150)");
    struct Case {
        int x, y;
        const char* log;
    };
    // The arguments are left, top, right and bottom, not a width and height. Left and top belong
    // to the rectangle, right and bottom do not: (100, 100) and (199, 149) fire, while x = 200 or
    // y = 150 is already outside. The click position is recorded in every row, fired or not.
    const Case cases[] = {{199, 149, "left|"}, {100, 100, "left|"}, {200, 120, ""}, {150, 150, ""}, {99, 120, ""}};
    for (const Case& c : cases) {
        log();
        game.run("M^CLICK(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        EXPECT_EQ(log(), c.log) << c.x << "," << c.y;
        EXPECT_EQ(mouse()->getLastClickPosition().x, c.x);
        EXPECT_EQ(mouse()->getLastClickPosition().y, c.y);
    }
    moveTo(10, 10);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(value("M^GETPOSX()"), "10");
    // The width is 50 - 50 = 0, and a rectangle without width counts as no limit even though its
    // height is 250. So a click at (1, 1) fires again.
    game.run("M^SETACTIVERECT(50, 50, 50, 300)");  // zero width: every point
    game.run("M^CLICK(1, 1)");
    EXPECT_EQ(log(), "left|");
    game.run("M^SETACTIVERECT(100, 100, 200, 150)");
    game.run("M^SETACTIVERECT(0, 0, 0, 0)");
    game.run("M^CLICK(1, 1)");
    EXPECT_EQ(log(), "left|");
}

TEST_F(MouseGameTest, DisableSignalKeepsOnlyMovesAndDisableStopsTheWindowsMouse) {
    start(kClickScene);
    game.run("M^DISABLESIGNAL()");
    game.run("M^CLICK(5, 5)");
    game.run("M^MOUSERELEASE(5, 5)");
    // The double click is sent through the window's handler. The click, the release and this
    // double click all leave no mark, so the single "move|" below accounts for all four inputs.
    game.window()->OnLButtonDblClk(CXPoint(5, 5), 0);
    moveTo(7, 7);
    EXPECT_EQ(log(), "move|");
    game.run("M^ENABLESIGNAL()");
    game.window()->OnLButtonDblClk(CXPoint(5, 5), 0);
    EXPECT_EQ(log(), "dbl|");
    game.run("M^DISABLE()");
    // DISABLE reaches further than DISABLESIGNAL: it switches the mouse off in the window itself,
    // so the flag is checked there and not on the object.
    EXPECT_FALSE(game.window()->isMouseEnabled());
    game.run("M^CLICK(5, 5)");
    EXPECT_EQ(log(), "");
    game.run("M^ENABLE()");
    EXPECT_TRUE(game.window()->isMouseEnabled());
    game.run("M^CLICK(5, 5)");
    EXPECT_EQ(log(), "left|");
}

TEST_F(MouseGameTest, OnlyARightBindingIgnoresLeftPresses) {
    // There is no generic ONCLICK here, so a left press has nothing to fall back on and logs
    // nothing.
    start("OBJECT=M\nM:TYPE=MOUSE\nM:ONCLICK^RIGHT={LOG^ADD(\"right|\");}\n");
    game.run("M^CLICK(5, 5)");
    EXPECT_EQ(log(), "");
    game.run("M^CLICK(5, 5, \"RIGHT\")");
    EXPECT_EQ(log(), "right|");
    moveTo(9, 8);  // no "ONMOVE" binding, yet the position follows
    EXPECT_EQ(value("M^GETPOSX()"), "9");
}

TEST_F(MouseGameTest, ButtonStatesComeFromTheMouseDevice) {
    start(kClickScene);
    input().mouse().acquire();
    EXPECT_EQ(value("M^ISLBUTTONDOWN()"), "FALSE");
    // Button 0 of the device is the left one and button 1 the right. The methods see a posted
    // state without a frame in between, and pressing the left button leaves the right one's answer
    // at FALSE.
    input().mouse().post(MouseOffset::button(0), 0x80, 0);
    EXPECT_EQ(value("M^ISLBUTTONDOWN()"), "TRUE");
    EXPECT_EQ(value("M^ISRBUTTONDOWN()"), "FALSE");
    input().mouse().post(MouseOffset::button(1), 0x80, 0);
    EXPECT_EQ(value("M^ISRBUTTONDOWN()"), "TRUE");
}

TEST_F(MouseGameTest, TheConfinementFollowsActivationAndEndsWithTheScene) {
    start(kClickScene);
    game.run("M^SETCLIPRECT(0, 0, 100, 100)");
    EXPECT_TRUE(CMC_Mouse::isConfined());
    EXPECT_EQ(CMC_Mouse::getClipRect().right, 100);
    // Going inactive lifts the confinement but keeps the rectangle, which is why restoreMouseClip
    // can bring it back. After SETCLIPRECT(0, 0, 0, 0) nothing is kept, and the same call leaves
    // the cursor free.
    CWindow::resetMouseClip(false);  // what the window does when the application goes inactive
    EXPECT_FALSE(CMC_Mouse::isConfined());
    CWindow::restoreMouseClip();
    EXPECT_TRUE(CMC_Mouse::isConfined());
    game.run("M^SETCLIPRECT(0, 0, 0, 0)");
    EXPECT_FALSE(CMC_Mouse::isConfined());
    CWindow::restoreMouseClip();
    EXPECT_FALSE(CMC_Mouse::isConfined());
    game.run("M^SETCLIPRECT(10, 10, 50, 50)");
    // The scene is left while a confinement is in force. Both the confinement and the stored
    // rectangle must be gone afterwards, so that reactivating the window cannot restore the old
    // scene's limits.
    game.run("E1^GOTO(\"S2\")");
    game.frame();
    EXPECT_FALSE(CMC_Mouse::isConfined());
    EXPECT_EQ(CMC_Mouse::getClipRect().right, 0);
}

TEST_F(MouseGameTest, HideTwiceAndShowOnceLeaveTheObjectShowingTheCursor) {
    start(kClickScene);
    game.run("M^HIDE()");
    game.run("M^HIDE()");
    game.run("M^SHOW()");
    game.run("M^SET(\"arrow\")");
    game.run("M^SET(\"WAIT\")");
    EXPECT_EQ(game.window()->getWaitCursorDepth(), 1);
    // The wait cursor depth stays at 1 after the second call, so repeated SET calls from one
    // object do not pile up in the window's count.
    game.run("M^SET(\"wait\")");
    EXPECT_EQ(game.window()->getWaitCursorDepth(), 1);
    game.run("M^LOCKACTIVECURSOR(TRUE)");
    game.run("M^SET(\"ACTIVE\")");
    EXPECT_EQ(game.window()->getShownCursor(), game.window()->GetMainCursor());
}

TEST_F(MouseGameTest, TwoMouseElementsNamedMouseMakeOneObject) {
    start("OBJECT=MOUSE\nMOUSE:TYPE=MOUSE\nMOUSE:ONCLICK={LOG^ADD(\"one|\");}\n"
          "OBJECT=MOUSE\nMOUSE:TYPE=MOUSE\nMOUSE:ONCLICK={LOG^ADD(\"two|\");}\n"
          "OBJECT=OTHER\nOTHER:TYPE=MOUSE\nOTHER:ONCLICK={LOG^ADD(\"other|\");}\n");
    // The click is run on MOUSE but also reaches OTHER, which has another name and stays an object
    // of its own. OTHER is declared last and logs first; the two elements named MOUSE share one
    // object and run their bindings in the order of the file.
    game.run("MOUSE^CLICK(1, 1)");
    EXPECT_EQ(log(), "other|one|two|");
}

} // namespace
} // namespace tandrel::test
