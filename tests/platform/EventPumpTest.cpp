// The event pump on SDL's dummy video driver: events pushed into SDL's queue
// come out as input records and calls of the window's events.
#include "platform/EventPump.h"

#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/VirtualJoysticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace tandrel::test;

// Writes every call as a line: "activate 1", "double 10,20", "close".
class RecordingEvents : public WindowEvents {
public:
    void onActivate(bool active) override { lines.push_back("activate " + std::to_string(active)); }
    void onDoubleClick(int x, int y) override {
        lines.push_back("double " + std::to_string(x) + "," + std::to_string(y));
    }
    void onCloseRequest() override { lines.push_back("close"); }

    std::vector<std::string> lines;
};

// A window of 320 x 200, its input with both devices acquired, and a pump.
class EventPumpTest : public ::testing::Test {
protected:
    EventPumpTest() : clock(5000) {
        EXPECT_TRUE(window.create("pump", 320, 200, false)) << window.error();
        input.mouse().setBufferSize(64);
        input.mouse().acquire();
        input.keyboard().acquire();
        pump.pump();  // whatever the window's creation queued
        events.lines.clear();
    }

    // The records the device holds now, as "offset:data" (data signed).
    static std::vector<std::string> records(InputDevice& device) {
        std::vector<DeviceRecord> out;
        device.read(out, 1000);
        std::vector<std::string> lines;
        for (const DeviceRecord& r : out)
            lines.push_back(std::to_string(r.offset) + ":" + std::to_string(static_cast<int32_t>(r.data)));
        return lines;
    }

    FakeClock clock;
    Window window;
    InputSystem input;
    RecordingEvents events;
    EventPump pump{window, input, events};
};

TEST_F(EventPumpTest, MotionSetsTheCursorPointAndPostsTheRelativeAxes) {
    const uint32_t id = window.id();
    pushMotion(id, 100, 50, 3, -2);
    pushMotion(id, 103, 50, 3, 0);
    EXPECT_TRUE(pump.pump());
    int x = 0, y = 0;
    input.cursor(x, y);
    EXPECT_EQ(x, 103);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(records(input.mouse()), (std::vector<std::string>{"0:3", "4:-2", "0:3"}));
}

TEST_F(EventPumpTest, AMotionToANewPointWithoutRelativeMotionStillPostsARecord) {
    // The system's first motion after the pointer came in tells no relative motion.
    const uint32_t id = window.id();
    pushMotion(id, 60, 70, 0, 0);
    pushMotion(id, 60, 70, 0, 0);  // the same point again: nothing moved
    EXPECT_TRUE(pump.pump());
    int x = 0, y = 0;
    input.cursor(x, y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 70);
    EXPECT_EQ(records(input.mouse()), (std::vector<std::string>{"0:0"}));
}

TEST_F(EventPumpTest, ButtonsAndTheWheelPostTheirRecords) {
    const uint32_t id = window.id();
    struct Case {
        uint8_t button;
        int offset;  // -1: no record
    };
    const Case cases[] = {{SDL_BUTTON_LEFT, 12}, {SDL_BUTTON_RIGHT, 13}, {SDL_BUTTON_MIDDLE, 14},
                          {SDL_BUTTON_X1, 15},   {SDL_BUTTON_X2, 16},    {8, 19}, {9, -1}};
    for (const Case& c : cases) {
        pushButton(id, c.button, true, 7, 8);
        pushButton(id, c.button, false, 7, 8);
        pump.pump();
        const std::vector<std::string> expected =
            c.offset < 0 ? std::vector<std::string>{}
                         : std::vector<std::string>{std::to_string(c.offset) + ":128", std::to_string(c.offset) + ":0"};
        EXPECT_EQ(records(input.mouse()), expected) << int(c.button);
    }
    pushWheel(id, 2);
    pushWheel(id, -1);
    pushWheel(id, 1, true);
    pump.pump();
    EXPECT_EQ(records(input.mouse()), (std::vector<std::string>{"8:240", "8:-120", "8:-120"}));
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(EventPumpTest, EverySecondLeftClickInARowIsAlsoADoubleClick) {
    const uint32_t id = window.id();
    for (uint8_t clicks = 1; clicks <= 4; ++clicks) pushButton(id, SDL_BUTTON_LEFT, true, 30, 40, clicks);
    pushButton(id, SDL_BUTTON_RIGHT, true, 30, 40, 2);
    pushButton(id, SDL_BUTTON_LEFT, false, 30, 40, 2);
    pump.pump();
    EXPECT_EQ(events.lines, (std::vector<std::string>{"double 30,40", "double 30,40"}));
    // The presses are records all the same.
    EXPECT_EQ(records(input.mouse()).size(), 6u);
}

TEST_F(EventPumpTest, KeysPostTheirCodesAndModifiersWithoutTheSystemsRepeat) {
    const uint32_t id = window.id();
    pushKey(id, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    pushKey(id, SDL_SCANCODE_A, true, KMOD_LSHIFT);
    pushKey(id, SDL_SCANCODE_A, true, KMOD_LSHIFT, 1);  // repeat
    pushKey(id, SDL_SCANCODE_A, false, KMOD_LSHIFT);
    pushKey(id, SDL_SCANCODE_F24, true);  // no key code
    pump.pump();
    EXPECT_EQ(records(input.keyboard()), (std::vector<std::string>{"42:128", "30:128", "30:0"}));
    EXPECT_FALSE(input.shiftDown());  // the last key event came without Shift
    EXPECT_EQ(input.keyboard().state()[42], 0x80);

    struct Case {
        uint16_t mod;
        bool shift, alt;
    };
    const Case cases[] = {{KMOD_NONE, false, false}, {KMOD_RSHIFT, true, false}, {KMOD_LALT, false, true},
                          {KMOD_RALT, false, true},  {KMOD_MODE, false, true},   {KMOD_LSHIFT | KMOD_RALT, true, true}};
    for (const Case& c : cases) {
        pushKey(id, SDL_SCANCODE_B, true, c.mod, 1);
        pump.pump();
        EXPECT_EQ(input.shiftDown(), c.shift) << c.mod;
        EXPECT_EQ(input.altDown(), c.alt) << c.mod;
    }
}

TEST_F(EventPumpTest, RecordsCarryTheEnginesClock) {
    pushKey(window.id(), SDL_SCANCODE_Q, true);
    pump.pump();
    std::vector<DeviceRecord> out;
    input.keyboard().read(out, 10);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].timeStamp, 5000u);
}

TEST_F(EventPumpTest, LosingTheFocusLosesTheInputBeforeTheOwnerHears) {
    const uint32_t id = window.id();
    pushKey(id, SDL_SCANCODE_Q, true, KMOD_LSHIFT);
    pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
    pushKey(id, SDL_SCANCODE_W, true);  // arrives while lost: dropped
    pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
    pump.pump();
    EXPECT_EQ(events.lines, (std::vector<std::string>{"activate 0", "activate 1"}));
    std::vector<DeviceRecord> out;
    EXPECT_EQ(input.keyboard().read(out, 10), DeviceResult::InputLost);
    EXPECT_EQ(input.keyboard().state()[16], 0);
    EXPECT_FALSE(input.shiftDown());
    // The device comes back when its reader acquires it again, as a DirectInput device does.
    input.keyboard().acquire();
    pushKey(id, SDL_SCANCODE_E, true);
    pump.pump();
    EXPECT_EQ(records(input.keyboard()), (std::vector<std::string>{"18:128"}));
}

// The focus moving between the program's own windows (the game window and a second one) is no loss: the owner
// hears of one only when the focus leaves them all (the dummy driver never gives a window the keyboard, so a
// loss not followed by a gain of another of our windows in the same pump is one), and of a gain by the second
// window only when it ends such a loss.
TEST_F(EventPumpTest, TheFocusMovingBetweenTheProgramsWindowsIsNoLoss) {
    Window second;
    ASSERT_TRUE(second.create("second", 160, 100, false)) << second.error();
    pump.pump();
    events.lines.clear();
    const uint32_t game = window.id(), other = second.id(), foreign = second.id() + 1000;
    struct Step {
        std::vector<std::pair<uint32_t, SDL_WindowEventID>> pushed;  // pumped at once
        std::vector<std::string> heard;
    };
    const auto lost = SDL_WINDOWEVENT_FOCUS_LOST, gained = SDL_WINDOWEVENT_FOCUS_GAINED;
    const std::vector<Step> steps = {
        {{{game, lost}, {other, gained}}, {}},                                   // clicked into the second
        {{{other, lost}, {game, gained}}, {"activate 1"}},                       // and back: a game gain
        {{{game, lost}, {foreign, gained}}, {"activate 0"}},                     // to another program
        {{{other, gained}}, {"activate 1"}},                                     // back through the second
        {{{other, lost}}, {"activate 0"}},                                       // and away from it
        {{{game, gained}}, {"activate 1"}},
        {{{game, lost}, {other, gained}, {other, lost}, {game, gained}}, {"activate 1"}},  // there and back
        {{{game, lost}, {game, gained}}, {"activate 0", "activate 1"}},          // elsewhere meanwhile
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        for (const auto& [id, what] : steps[i].pushed) pushWindowEvent(id, what);
        pump.pump();
        EXPECT_EQ(events.lines, steps[i].heard);
        events.lines.clear();
    }
    // The game window's devices lose their input as it loses the focus, wherever the focus goes.
    input.keyboard().acquire();
    pushWindowEvent(game, lost);
    pushWindowEvent(other, gained);
    pump.pump();
    std::vector<DeviceRecord> out;
    EXPECT_EQ(input.keyboard().read(out, 10), DeviceResult::InputLost);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(EventPumpTest, ClosingTheWindowAndTheSystemsQuitAreCloseRequests) {
    pushWindowEvent(window.id(), SDL_WINDOWEVENT_CLOSE);
    pushQuit();
    EXPECT_TRUE(pump.pump());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"close", "close"}));
}

TEST_F(EventPumpTest, EventsOfAnotherWindowAreNotTheWindows) {
    const uint32_t other = window.id() + 1000;
    pushMotion(other, 1, 1, 1, 1);
    pushButton(other, SDL_BUTTON_LEFT, true, 1, 1, 2);
    pushKey(other, SDL_SCANCODE_A, true);
    pushWindowEvent(other, SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(other, SDL_WINDOWEVENT_CLOSE);
    pump.pump();
    EXPECT_TRUE(records(input.mouse()).empty());
    EXPECT_TRUE(records(input.keyboard()).empty());
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(EventPumpTest, TheQuitMessageEndsThePumpAndLaterEventsWait) {
    const uint32_t id = window.id();
    pushKey(id, SDL_SCANCODE_A, true);
    EventPump::postQuit();
    pushKey(id, SDL_SCANCODE_B, true);
    EXPECT_FALSE(pump.pump());
    EXPECT_EQ(records(input.keyboard()), (std::vector<std::string>{"30:128"}));
    EXPECT_TRUE(pump.pump());
    EXPECT_EQ(records(input.keyboard()), (std::vector<std::string>{"48:128"}));
}

TEST_F(EventPumpTest, MotionInAScaledWindowGivesGamePoints) {
    SDL_SetWindowSize(window.handle(), 640, 400);
    pushMotion(window.id(), 640 - 1, 201, 5, 5);
    pump.pump();
    int x = 0, y = 0;
    input.cursor(x, y);
    EXPECT_EQ(x, 319);
    EXPECT_EQ(y, 100);
}


// The window's own events: uncovered, shown or restored asks for the picture again; a move tells where the
// picture now lies.
TEST_F(EventPumpTest, ExposesAndMovesReachTheOwner) {
    struct Seen : WindowEvents {
        void onActivate(bool) override {}
        void onDoubleClick(int, int) override {}
        void onCloseRequest() override {}
        void onExpose() override { lines.push_back("expose"); }
        void onMove(int x, int y) override { lines.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
        std::vector<std::string> lines;
    } seen;
    EventPump own(window, input, seen);
    own.pump();
    seen.lines.clear();
    for (SDL_WindowEventID id : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                                 SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_RESIZED})
        pushWindowEvent(window.id(), id);
    pushWindowEvent(window.id() + 1, SDL_WINDOWEVENT_EXPOSED);  // another window's
    own.pump();
    int x = 0, y = 0;
    window.position(x, y);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"expose", "expose", "expose",
                                                    "move " + std::to_string(x) + "," + std::to_string(y)}));
    // An owner that does not listen for them is not bothered.
    pushWindowEvent(window.id(), SDL_WINDOWEVENT_EXPOSED);
    pump.pump();
    EXPECT_TRUE(events.lines.empty());
}

// After the waiting events the pump copies the open controllers' state into their snapshot.
TEST_F(EventPumpTest, EachPumpRefreshesTheGameControllersSnapshot) {
    // The dummy window never has the focus, and SDL drops a controller's moves made without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    {
        VirtualJoysticks sticks;
        if (!sticks.usable()) GTEST_SKIP() << "no virtual joysticks here, or the machine has controllers of its own";
        ASSERT_EQ(sticks.attach(), 0);
        const int id = input.joysticks().open(0);
        ASSERT_GT(id, 0);
        sticks.axis(0, 0, 700);
        sticks.button(0, 5, true);
        JoystickState state;
        ASSERT_TRUE(input.joysticks().read(id, state));
        EXPECT_EQ(state.axes[0], 0);
        EXPECT_TRUE(pump.pump());
        ASSERT_TRUE(input.joysticks().read(id, state));
        EXPECT_EQ(state.axes[0], 700);
        EXPECT_EQ(state.buttons[5], 0x80);
        input.joysticks().close(id);
    }
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

} // namespace
