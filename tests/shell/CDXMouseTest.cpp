#include "platform/InputSystem.h"
#include "shell/CDXMouse.h"
#include "shell/CWindow.h"
#include "tests/shell/InputRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using platform::MouseOffset;
using tandrel::test::InputLog;
using tandrel::test::RecordingMouseListener;
using Lines = std::vector<std::string>;

constexpr uint32_t DOWN = 0x80;

// A mouse on a headless window, with a listener that logs what the window delivers.
class CDXMouseTest : public ::testing::Test {
protected:
    CDXMouseTest() { window.registerMouseListener(&listener, 0); }

    platform::InputSystem& input() { return *window.getDIIfc(); }
    // The cursor goes to (x, y) with one record of motion on the axis.
    void moveTo(int x, int y, uint32_t axis = MouseOffset::X) {
        input().setCursor(x, y);
        input().mouse().post(axis, 1, 0);
    }
    void button(int n, bool down) { input().mouse().post(MouseOffset::button(n), down ? DOWN : 0, 0); }
    // One poll and one frame's delivery.
    void frame() {
        mouse->tick();
        mouse->flushSignals(true);
    }

    InputLog log;
    CWindow window{nullptr, CXString()};
    RecordingMouseListener listener{"L", log};
    std::unique_ptr<CDXMouse> mouse = std::make_unique<CDXMouse>(&window);
};

TEST_F(CDXMouseTest, ManyMovesBetweenFramesBecomeOneMoveToTheLatestPoint) {
    moveTo(1, 1);
    moveTo(2, 2, MouseOffset::Y);
    mouse->tick();
    moveTo(3, 3);
    moveTo(40, 50);
    frame();
    EXPECT_EQ(log.lines, Lines{"L onMouseMove(40,50)"});
    EXPECT_EQ(mouse->getPosition(), CXPoint(40, 50));
}

TEST_F(CDXMouseTest, PressesAndReleasesKeepTheirOrderAndThePointWhereTheyHappened) {
    struct Case {
        int button;
        Lines lines;
    };
    const Case cases[] = {
        {0, {"L onMouseMove(7,8)", "L onClick(7,8)", "L onClick0(7,8)", "L onRelease(7,8)", "L onRelease0(7,8)"}},
        {1, {"L onMouseMove(7,8)", "L onClick2(7,8)", "L onRelease2(7,8)"}},  // button 1 is the right button
        {2, {"L onMouseMove(7,8)", "L onClick1(7,8)", "L onRelease1(7,8)"}},  // button 2 the middle one
    };
    for (const Case& c : cases) {
        log.clear();
        moveTo(7, 8);
        button(c.button, true);
        button(c.button, false);
        frame();
        EXPECT_EQ(log.lines, c.lines) << c.button;
    }
}

TEST_F(CDXMouseTest, AQueuedMoveTakesTheNewerPointAndKeepsItsPlace) {
    moveTo(1, 2);
    button(0, true);
    mouse->tick();
    moveTo(30, 40);
    frame();
    EXPECT_EQ(log.lines, (Lines{"L onMouseMove(30,40)", "L onClick(1,2)", "L onClick0(1,2)"}));
}

TEST_F(CDXMouseTest, APressWithoutAMotionBeforeItIsRoutedAtItsOwnPointAfterAHover) {
    // The pointer came into the window and was pressed before it moved there: only the button's record
    // arrives, with the cursor point the press set.
    moveTo(5, 5);
    frame();
    log.clear();
    input().setCursor(120, 80);
    button(0, true);
    button(0, false);
    frame();
    EXPECT_EQ(log.lines, (Lines{"L onMouseMove(120,80)", "L onClick(120,80)", "L onClick0(120,80)",
                                "L onRelease(120,80)", "L onRelease0(120,80)"}));
    EXPECT_EQ(mouse->getPosition(), CXPoint(120, 80));
    // A press where the mouse already is adds no move.
    log.clear();
    button(1, true);
    frame();
    EXPECT_EQ(log.lines, Lines{"L onClick2(120,80)"});
}

TEST_F(CDXMouseTest, TheWheelAndTheOtherButtonsGiveNothing) {
    input().mouse().post(MouseOffset::Z, 120, 0);
    for (int n = 3; n < 8; ++n) {
        button(n, true);
        button(n, false);
    }
    frame();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CDXMouseTest, DestroyingTheMouseDropsWhatIsQueued) {
    moveTo(1, 2);
    button(0, true);
    mouse->tick();
    const CInputPoller* poller = mouse.get();
    mouse.reset();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(CDXMouse::getSingleton(), nullptr);
    EXPECT_EQ(std::count(window.getPollers().begin(), window.getPollers().end(), poller), 0);
}

TEST_F(CDXMouseTest, FlushingWithoutDeliveryDropsTheQueue) {
    moveTo(1, 2);
    mouse->tick();
    mouse->flushSignals(false);
    mouse->flushSignals(true);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(mouse->updateSignal(CMouseSignal::MOVE, CXPoint(0, 0)));
}

TEST_F(CDXMouseTest, ALostDeviceIsAcquiredAgainAndItsTickQueuesNothing) {
    input().loseInput();
    moveTo(1, 2);  // not acquired: dropped
    frame();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(input().mouse().isAcquired());
    moveTo(3, 4);
    frame();
    EXPECT_EQ(log.lines, Lines{"L onMouseMove(3,4)"});
}

TEST_F(CDXMouseTest, AReleasedMouseReadsNothing) {
    mouse->release();
    EXPECT_FALSE(input().mouse().isAcquired());
    moveTo(1, 2);
    frame();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(mouse->acquire(true));
    mouse->initialize();
    moveTo(1, 2);
    frame();
    EXPECT_EQ(log.lines, Lines{"L onMouseMove(1,2)"});
    EXPECT_TRUE(mouse->acquire(false));
    EXPECT_FALSE(input().mouse().isAcquired());
}

TEST_F(CDXMouseTest, TheMouseRegistersAsPollerAndIsTheSingleton) {
    EXPECT_EQ(CDXMouse::getSingleton(), mouse.get());
    ASSERT_FALSE(window.getPollers().empty());
    EXPECT_EQ(window.getPollers().back(), mouse.get());
    // The frame polls and delivers it (the headless window has no polling thread).
    moveTo(5, 6);
    window.Tick();
    EXPECT_EQ(log.lines, Lines{"L onMouseMove(5,6)"});
}

TEST_F(CDXMouseTest, OneTickReadsAtMostTwentyRecordsAndAFullBufferKeepsTheOldest) {
    auto clicks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            button(0, true);
            button(0, false);
        }
    };
    input().mouse().setBufferSize(64);
    clicks(12);
    frame();
    EXPECT_EQ(log.lines.size(), 10u * 4u);  // ten clicks, each onClick, onClick0, onRelease, onRelease0
    log.clear();
    frame();
    EXPECT_EQ(log.lines.size(), 2u * 4u);

    log.clear();
    mouse->initialize();  // back to the mouse's own buffer of sixteen records
    clicks(12);
    frame();
    EXPECT_EQ(log.lines.size(), 8u * 4u);
    log.clear();
    frame();
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
