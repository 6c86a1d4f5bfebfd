// Game controllers on SDL's virtual joystick driver: the choice by position
// in the system's order, the mapping of the axes, and the snapshot that the
// main thread's update fills and any thread reads.
#include "platform/Joysticks.h"

#include "tests/support/VirtualJoysticks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using platform::Joysticks;
using platform::JoystickState;
using tandrel::test::VirtualJoysticks;

class JoysticksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sticks.usable()) GTEST_SKIP() << "no virtual joysticks here, or the machine has controllers of its own";
    }

    VirtualJoysticks sticks;  // outlives the controllers opened below
    Joysticks joysticks;
};

TEST(JoysticksAxisTest, TheRawRangeSpreadsOverMinusToPlusAThousand) {
    struct Case {
        int raw;
        int position;
    };
    const Case cases[] = {{-32768, -1000}, {-16384, -500}, {-1, 0}, {0, 0}, {1, 0}, {16384, 500}, {32767, 1000}};
    for (const Case& c : cases) EXPECT_EQ(Joysticks::axisPosition(c.raw), c.position) << c.raw;
    // Every position has a raw value that gives it (the tests' controllers are set that way).
    for (int position = -1000; position <= 1000; ++position)
        ASSERT_EQ(Joysticks::axisPosition(VirtualJoysticks::rawOf(position)), position);
}

TEST_F(JoysticksTest, APositionCountsTheControllersInTheSystemsOrder) {
    ASSERT_EQ(sticks.attach(4), 0);
    ASSERT_EQ(sticks.attach(6), 1);
    const int first = joysticks.open(0);
    const int second = joysticks.open(1);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(joysticks.buttonCount(first), 4);
    EXPECT_EQ(joysticks.buttonCount(second), 6);
    EXPECT_EQ(joysticks.open(2), 0);
    EXPECT_EQ(joysticks.open(-1), 0);
    EXPECT_EQ(joysticks.openCount(), 2);

    // Ids are not reused: the same controller opened again is known by a new one.
    joysticks.close(first);
    EXPECT_EQ(joysticks.buttonCount(first), 0);
    const int again = joysticks.open(0);
    EXPECT_GT(again, second);
    EXPECT_EQ(joysticks.buttonCount(again), 4);
    joysticks.close(first);  // closing twice does nothing
    EXPECT_EQ(joysticks.openCount(), 2);
}

TEST_F(JoysticksTest, WithoutControllersNothingOpens) {
    EXPECT_EQ(joysticks.open(0), 0);
    EXPECT_EQ(joysticks.openCount(), 0);
    JoystickState state;
    EXPECT_FALSE(joysticks.read(1, state));
    joysticks.update();  // nothing open: nothing to do
}

TEST_F(JoysticksTest, ReadsGiveTheStateAsOfTheLatestUpdate) {
    ASSERT_EQ(sticks.attach(130), 0);  // more buttons than the state holds
    sticks.axis(0, 0, -1000);
    sticks.axis(0, 2, 250);
    const int id = joysticks.open(0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(joysticks.buttonCount(id), JoystickState::BUTTONS);
    JoystickState state;
    ASSERT_TRUE(joysticks.read(id, state));  // opening takes the state at once
    EXPECT_EQ(state.axes[0], -1000);
    EXPECT_EQ(state.axes[1], 0);
    EXPECT_EQ(state.axes[2], 250);

    sticks.axis(0, 1, 1000);
    sticks.button(0, 3, true);
    sticks.button(0, 127, true);
    ASSERT_TRUE(joysticks.read(id, state));
    EXPECT_EQ(state.axes[1], 0);  // not before the update
    EXPECT_EQ(state.buttons[3], 0);
    joysticks.update();
    ASSERT_TRUE(joysticks.read(id, state));
    EXPECT_EQ(state.axes[1], 1000);
    EXPECT_EQ(state.buttons[3], 0x80);
    EXPECT_EQ(state.buttons[127], 0x80);
    EXPECT_EQ(state.buttons[2], 0);

    sticks.button(0, 3, false);
    joysticks.update();
    ASSERT_TRUE(joysticks.read(id, state));
    EXPECT_EQ(state.buttons[3], 0);
}

TEST_F(JoysticksTest, AnUnpluggedControllerReadsNothingAndClosesQuietly) {
    ASSERT_EQ(sticks.attach(), 0);
    const int id = joysticks.open(0);
    ASSERT_GT(id, 0);
    sticks.detach(0);
    joysticks.update();
    JoystickState state;
    EXPECT_FALSE(joysticks.read(id, state));
    joysticks.close(id);
    EXPECT_EQ(joysticks.openCount(), 0);
}

// The polling thread reads the snapshot while the main thread updates it and opens and closes controllers.
TEST_F(JoysticksTest, AnotherThreadReadsWhileTheMainThreadUpdates) {
    ASSERT_EQ(sticks.attach(), 0);
    const int id = joysticks.open(0);
    ASSERT_GT(id, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        JoystickState state;
        while (!stop.load()) {
            if (joysticks.read(id, state) && state.axes[0] >= -1000 && state.axes[0] <= 1000) ++reads;
            joysticks.buttonCount(id);
            joysticks.openCount();
        }
    });
    for (int i = 0; i < 300 || reads.load() == 0; ++i) {
        sticks.axis(0, 0, (i % 21) * 100 - 1000);
        sticks.button(0, i % 8, (i & 1) != 0);
        joysticks.update();
        const int other = joysticks.open(0);
        joysticks.close(other);
    }
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
}

} // namespace
