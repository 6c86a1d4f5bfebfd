/*
 * Sends mouse codes to the static CHotSpot::OnMouseEvent and checks which hot spots answer, in
 * what order and with what result. A hot spot enters a shared static list when it is constructed,
 * and the recording ones write each handler call into an InputLog that the tests compare line by
 * line. Moves and left clicks go to one hot spot chosen by priority, while right presses walk the
 * list until a handler takes them. The list and the priority limits are static and outlive a test,
 * so the fixture puts the limits back.
 */
#include "core/CXVector.h"
#include "platform/Cursor.h"
#include "shell/CHotSpot.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "tests/shell/InputRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using tandrel::test::InputLog;
using tandrel::test::RecordingHotSpot;
using Lines = std::vector<std::string>;

// The hot spots are locals of the test bodies and write into the fixture's log. They are gone
// before the fixture's members are destroyed, so the log and the window outlive them.
class CHotSpotTest : public ::testing::Test {
protected:
    // The limits belong to the class and not to a window. Without this reset, the limits of 499
    // and 501 set by one test would make hot spots unreachable in later ones.
    ~CHotSpotTest() override {
        CHotSpot::setMinPriority(0);
        CHotSpot::setMaxPriority(10000000);
    }

    InputLog log;
    CWindow window{nullptr, CXString()};
};

// The highest priority wins, and among equals the one constructed first. At (20,20) all three
// areas match and A takes it, at (55,55) A has ended and B takes it, and at (80,80) only C is
// left.
TEST_F(CHotSpotTest, OfEqualPrioritiesTheFirstConstructedTakesMovesAndLeftClicks) {
    RecordingHotSpot first(&window, "A", log, CXRect(0, 0, 50, 50), 5);
    RecordingHotSpot second(&window, "B", log, CXRect(10, 10, 60, 60), 5);
    RecordingHotSpot lower(&window, "C", log, CXRect(0, 0, 100, 100), 4);
    EXPECT_EQ(CHotSpot::findAt(CHotSpot::getList(), CXPoint(20, 20)), &first);
    // Only the chosen hot spot hears of the click; B and C lie under the same point and log
    // nothing.
    CHotSpot::OnMouseEvent(CHotSpot::LEFT_PRESS, CXPoint(20, 20), 0);
    CHotSpot::OnMouseEvent(CHotSpot::LEFT_RELEASE, CXPoint(20, 20), 0);
    EXPECT_EQ(log.lines, (Lines{"A OnLButtonDown(20,20)", "A OnLButtonUp(20,20)"}));
    EXPECT_EQ(CHotSpot::findAt(CHotSpot::getList(), CXPoint(55, 55)), &second);
    EXPECT_EQ(CHotSpot::findAt(CHotSpot::getList(), CXPoint(80, 80)), &lower);
    EXPECT_EQ(CHotSpot::findAt(CHotSpot::getList(), CXPoint(100, 100)), nullptr);  // right and bottom excluded
}

// On entry the move is delivered before the focus-on, and later moves inside bring no second
// focus-on. The focus-off carries the new point (20,20), which lies outside the area, and is sent
// once: the move to (30,30) logs nothing.
TEST_F(CHotSpotTest, MovesSendFocusOnEnteringAndFocusOffOnLeaving) {
    RecordingHotSpot spot(&window, "A", log, CXRect(0, 0, 10, 10));
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(1, 1), 0);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(2, 2), 0);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(20, 20), 0);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(30, 30), 0);
    EXPECT_EQ(log.lines,
              (Lines{"A OnMouseMove(1,1)", "A OnFocusOn(1,1)", "A OnMouseMove(2,2)", "A OnFocusOff(20,20)"}));
    EXPECT_FALSE(spot.isMouseOver());

    // A left release clears the flag, so the next move over the hot spot is an entry again.
    log.clear();
    CHotSpot::OnMouseEvent(CHotSpot::LEFT_PRESS, CXPoint(1, 1), 0);
    // A left press sets the flag silently, without a focus-on, as the log below shows.
    EXPECT_TRUE(spot.isMouseOver());
    CHotSpot::OnMouseEvent(CHotSpot::LEFT_RELEASE, CXPoint(1, 1), 0);
    EXPECT_FALSE(spot.isMouseOver());
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(1, 1), 0);
    EXPECT_EQ(log.lines,
              (Lines{"A OnLButtonDown(1,1)", "A OnLButtonUp(1,1)", "A OnMouseMove(1,1)", "A OnFocusOn(1,1)"}));
}

// A priority of -1 lies below the lower limit of 0, which shuts the hot spot out of moves and left
// clicks. Right presses do not look at the limits.
TEST_F(CHotSpotTest, ANegativePriorityTakesOnlyRightPresses) {
    RecordingHotSpot spot(&window, "A", log, CXRect(0, 0, 10, 10), -1);
    for (int code : {CHotSpot::MOVE, CHotSpot::LEFT_PRESS, CHotSpot::LEFT_RELEASE, CHotSpot::RIGHT_PRESS})
        CHotSpot::OnMouseEvent(code, CXPoint(1, 1), 0);
    EXPECT_EQ(log.lines, Lines{"A OnRButtonDown(1,1)"});
}

// The limits also cover the pass that looks for hot spots the mouse has left. A hot spot pushed
// out of the range while the mouse is over it therefore keeps its flag until it is in range again
// and an event clears it.
TEST_F(CHotSpotTest, OutsideThePriorityWindowAHotSpotIsUnreachableAndKeepsItsFlag) {
    RecordingHotSpot spot(&window, "A", log, CXRect(0, 0, 10, 10), 500);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(1, 1), 0);
    ASSERT_TRUE(spot.isMouseOver());
    log.clear();
    CHotSpot::setMaxPriority(499);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(1, 1), 0);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(50, 50), 0);  // left, but no focus-off
    CHotSpot::OnMouseEvent(CHotSpot::LEFT_PRESS, CXPoint(1, 1), 0);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(spot.isMouseOver());
    // The upper limit is opened again first, so that only the lower one, 501 against a priority of
    // 500, can shut the hot spot out below.
    CHotSpot::setMaxPriority(10000000);
    CHotSpot::setMinPriority(501);
    CHotSpot::OnMouseEvent(CHotSpot::LEFT_PRESS, CXPoint(1, 1), 0);
    EXPECT_TRUE(log.lines.empty());
}

// The left and top edges belong to the area and the right and bottom ones do not: of a 10 by 10
// area (9,9) is hit and (10,5) is not. With equal edges no point can satisfy both sides, so an
// area without width or height is never hit.
TEST_F(CHotSpotTest, OnlyAnAreaOfWidthAndHeightIsHit) {
    struct Case {
        CXRect area;
        CXPoint point;
        bool hit;
    };
    const Case cases[] = {
        {CXRect(0, 0, 10, 10), CXPoint(0, 0), true},   {CXRect(0, 0, 10, 10), CXPoint(9, 9), true},
        {CXRect(0, 0, 10, 10), CXPoint(10, 5), false}, {CXRect(5, 0, 5, 10), CXPoint(5, 5), false},
        {CXRect(0, 5, 10, 5), CXPoint(5, 5), false},   {CXRect(), CXPoint(0, 0), false},
    };
    for (const Case& c : cases) {
        RecordingHotSpot spot(&window, "A", log, c.area);
        EXPECT_EQ(spot.TestHit(c.point), c.hit) << c.area.left << "," << c.area.right << " " << c.point.x;
        // Disabling wins over the area, also for the points that were hit just before.
        spot.Enable(false);
        EXPECT_FALSE(spot.TestHit(c.point));
    }
}

// Right presses follow the order of construction and not the priority: A with 1 comes before B
// with 9. A handler that returns 0 lets the press go on to the next hot spot, and any hot spot
// reached this way is marked as under the mouse.
TEST_F(CHotSpotTest, ARightPressGoesToEveryHotSpotHitUntilOneTakesIt) {
    RecordingHotSpot a(&window, "A", log, CXRect(0, 0, 10, 10), 1);
    RecordingHotSpot b(&window, "B", log, CXRect(0, 0, 10, 10), 9);
    EXPECT_EQ(CHotSpot::OnMouseEvent(CHotSpot::RIGHT_PRESS, CXPoint(1, 1), 0), 0);
    EXPECT_EQ(log.lines, (Lines{"A OnRButtonDown(1,1)", "B OnRButtonDown(1,1)"}));
    EXPECT_TRUE(a.isMouseOver());
    log.clear();
    // An answer other than 0 ends the walk and becomes the result of OnMouseEvent, so B is not
    // asked.
    a.answers["OnRButtonDown"] = 3;
    EXPECT_EQ(CHotSpot::OnMouseEvent(CHotSpot::RIGHT_PRESS, CXPoint(1, 1), 0), 3);
    EXPECT_EQ(log.lines, Lines{"A OnRButtonDown(1,1)"});
}

// Being under the mouse is a flag of each hot spot, so two can have it at once. At (15,15) H takes
// the move, but the point is still inside L and L keeps its flag. At (25,25) the leaving pass runs
// first, so L's focus-off is logged before H's move, and H gets no second focus-on.
TEST_F(CHotSpotTest, MovingOntoAnOverlappingHigherHotSpotLeavesTheFirstOnlyWhenOutsideIt) {
    RecordingHotSpot low(&window, "L", log, CXRect(0, 0, 20, 20), 1);
    RecordingHotSpot high(&window, "H", log, CXRect(10, 10, 30, 30), 2);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(5, 5), 0);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(15, 15), 0);
    EXPECT_TRUE(low.isMouseOver());
    EXPECT_TRUE(high.isMouseOver());
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(25, 25), 0);
    EXPECT_EQ(log.lines, (Lines{"L OnMouseMove(5,5)", "L OnFocusOn(5,5)", "H OnMouseMove(15,15)", "H OnFocusOn(15,15)",
                                "L OnFocusOff(25,25)", "H OnMouseMove(25,25)"}));
}

TEST_F(CHotSpotTest, OtherCodesReachNoHotSpot) {
    RecordingHotSpot spot(&window, "A", log, CXRect(0, 0, 10, 10));
    // These handlers would answer 1, so a code sent to one of them by mistake would show in the
    // result as well as in the log.
    spot.answers = {{"OnMouseMove", 1}, {"OnFocusOn", 1}, {"OnLButtonDown", 1}};
    for (int code : {CHotSpot::RIGHT_RELEASE, CHotSpot::MIDDLE_PRESS, CHotSpot::MIDDLE_RELEASE,
                     CHotSpot::LEFT_DOUBLE_CLICK, 0, 0x77})
        EXPECT_EQ(CHotSpot::OnMouseEvent(code, CXPoint(1, 1), 0), 0) << code;
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(CHotSpot::OnKeyDown(30, 0), 0);
    EXPECT_EQ(CHotSpot::OnKeyUp(30, 0), 0);
}

TEST_F(CHotSpotTest, AHotSpotOfAnInactiveUnitTakesNoMovesOrLeftClicks) {
    // Declared before the hot spot that points to it, so the unit is destroyed after it.
    CUnit6 unit(&window, CXString("Default"));
    RecordingHotSpot spot(&window, "A", log, CXRect(0, 0, 10, 10));
    spot.setUnit(&unit);
    CHotSpot::OnMouseEvent(CHotSpot::LEFT_PRESS, CXPoint(1, 1), 0);
    EXPECT_TRUE(log.lines.empty());
    // Activates the unit. The same press at the same point now arrives, so the unit's state alone
    // made the difference.
    unit.initialize(nullptr, nullptr);
    CHotSpot::OnMouseEvent(CHotSpot::LEFT_PRESS, CXPoint(1, 1), 0);
    EXPECT_EQ(log.lines, Lines{"A OnLButtonDown(1,1)"});
    unit.done(nullptr, nullptr);
}

// The routing has to cope with a list that changes under it. A's handler destroys B and builds N
// in its place, and the press must then reach C, without calling B, which is gone, or N, which was
// not there when the event began.
TEST_F(CHotSpotTest, AHandlerMayDestroyHotSpotsWhileAnEventIsRouted) {
    auto a = std::make_unique<RecordingHotSpot>(&window, "A", log, CXRect(0, 0, 10, 10));
    // An optional holds its value inside itself, so emplace builds N at the address B had. A check
    // that compared only addresses would take N for B.
    std::optional<RecordingHotSpot> b(std::in_place, &window, "B", log, CXRect(0, 0, 10, 10));
    auto c = std::make_unique<RecordingHotSpot>(&window, "C", log, CXRect(0, 0, 10, 10));
    a->hook = [&] {
        b.reset();
        b.emplace(&window, "N", log, CXRect(0, 0, 10, 10));  // a newcomer at the very address: not this event's
    };
    CHotSpot::OnMouseEvent(CHotSpot::RIGHT_PRESS, CXPoint(1, 1), 0);
    EXPECT_EQ(log.lines, (Lines{"A OnRButtonDown(1,1)", "C OnRButtonDown(1,1)"}));
    // Without this, later handler calls of A would build the hot spot again.
    a->hook = nullptr;
    b.reset();

    // The leaving pass too.
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(1, 1), 0);
    // D stands behind C in the list, so the leaving pass still has an entry to visit after C is
    // destroyed in the middle of it. Only A was under the mouse, so D must log nothing.
    auto d = std::make_unique<RecordingHotSpot>(&window, "D", log, CXRect(0, 0, 10, 10));
    log.clear();
    a->hook = [&] { c.reset(); };
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(50, 50), 0);
    EXPECT_EQ(log.lines, Lines{"A OnFocusOff(50,50)"});
}

// The window shows its active cursor on every move over a hot spot whose cursor flag is set, and its main
// cursor when the mouse leaves it or presses the right button on it.
TEST(CHotSpotCursorTest, EnteringAndLeavingSwitchTheWindowsCursor) {
    const uint32_t pixel = 0xFF000000u;
    // The checks compare addresses, so three separate cursors of the same look are enough. They
    // are declared before the window and outlive it.
    platform::Cursor mainCursor(1, 1, &pixel, 0, 0);
    platform::Cursor activeCursor(1, 1, &pixel, 0, 0);
    platform::Cursor waitCursor(1, 1, &pixel, 0, 0);
    CWindow window(nullptr, nullptr, nullptr, CXSize(100, 100), &mainCursor, CXString(), true);
    window.SetActiveCursor(&activeCursor);
    window.SetWaitCursor(&waitCursor);
    InputLog log;
    RecordingHotSpot spot(&window, "A", log, CXRect(0, 0, 10, 10));
    RecordingHotSpot quiet(&window, "Q", log, CXRect(20, 0, 30, 10));
    quiet.EnableCursor(false);

    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(1, 1), 0);
    EXPECT_EQ(window.getShownCursor(), &activeCursor);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(50, 50), 0);
    EXPECT_EQ(window.getShownCursor(), &mainCursor);
    // A hot spot with its cursor flag off takes the move but leaves the main cursor in place.
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(21, 1), 0);
    EXPECT_EQ(window.getShownCursor(), &mainCursor);
    CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(2, 2), 0);
    EXPECT_EQ(window.getShownCursor(), &activeCursor);
    CHotSpot::OnMouseEvent(CHotSpot::RIGHT_PRESS, CXPoint(2, 2), 0);
    EXPECT_EQ(window.getShownCursor(), &mainCursor);

    // Disabling the mouse hides the cursor; enabling it shows the main one.
    EXPECT_TRUE(window.isCursorVisible());
    window.enableMouse(false);
    EXPECT_FALSE(window.isCursorVisible());
    // Hiding the cursor does not go through the wait cursor, so its depth stays at 0.
    EXPECT_EQ(window.getWaitCursorDepth(), 0);
    window.enableMouse(true);
    EXPECT_TRUE(window.isCursorVisible());
    EXPECT_EQ(window.getShownCursor(), &mainCursor);
}

// The list is made when a hot spot is constructed and none exists. Without one, routing answers 0
// and findAt gives null.
TEST_F(CHotSpotTest, TheListLivesFromTheFirstHotSpotUntilDone) {
    // The list is static, so hot spots of earlier tests may have left one behind.
    CHotSpot::done();
    EXPECT_EQ(CHotSpot::getList(), nullptr);
    EXPECT_EQ(CHotSpot::OnMouseEvent(CHotSpot::MOVE, CXPoint(1, 1), 0), 0);
    EXPECT_EQ(CHotSpot::findAt(nullptr, CXPoint(1, 1)), nullptr);
    {
        RecordingHotSpot spot(&window, "A", log, CXRect(0, 0, 10, 10));
        ASSERT_NE(CHotSpot::getList(), nullptr);
        EXPECT_EQ(CHotSpot::getList()->getSize(), 1);
        // The hot spot is destroyed after this, at the end of the block. Its destructor has to
        // manage without a list and must not create a new one.
        CHotSpot::done();  // the hot spot outlives the list
        CHotSpot::done();
    }
    EXPECT_EQ(CHotSpot::getList(), nullptr);
}

} // namespace
