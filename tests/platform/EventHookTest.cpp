// The event pump's hook on SDL's dummy video driver: it sees every event
// first, what it takes never reaches the input, and it hears the end of
// every pump.
#include "platform/EventPump.h"

#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace tandrel::test;

class NoEvents : public WindowEvents {
public:
    void onActivate(bool) override {}
    void onDoubleClick(int, int) override {}
    void onCloseRequest() override {}
};

// Takes the mouse buttons, lets everything else through, and writes down what it saw.
class ButtonTakingHook : public EventHook {
public:
    // A true return takes the event, so the pump hands it no further; false lets it go on to the
    // input. Events of other types are let through without a line, so whatever else SDL queues
    // cannot upset the exact comparisons of seen.
    bool onEvent(const SDL_Event& event) override {
        switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: seen.push_back("down"); return true;
        case SDL_MOUSEBUTTONUP: seen.push_back("up"); return true;
        case SDL_MOUSEMOTION: seen.push_back("motion"); return false;
        case SDL_KEYDOWN: seen.push_back("key"); return false;
        default: return false;
        }
    }
    void onPumped() override { seen.push_back("pumped"); }
    std::vector<std::string> seen;
};

class EventHookTest : public ::testing::Test {
protected:
    // The closing pump empties the queue of what creating the window left there. No hook is set
    // yet, so seen is still empty when a test starts.
    EventHookTest() : clock(5000) {
        EXPECT_TRUE(window.create("hook", 320, 200, false)) << window.error();
        input.mouse().setBufferSize(64);
        input.mouse().acquire();
        input.keyboard().acquire();
        pump.pump();
    }
    // The hook is static state of EventPump and outlives the fixture, while the object it points
    // to is a member here. Without this reset a later test's pump would call a destroyed hook.
    ~EventHookTest() override { EventPump::setHook(nullptr); }

    // Reading takes the records out of the device, so a second count tells just what came since
    // the first.
    static size_t count(InputDevice& device) {
        std::vector<DeviceRecord> out;
        device.read(out, 1000);
        return out.size();
    }

    FakeClock clock;
    Window window;
    InputSystem input;
    NoEvents events;
    // Members are built in the order of declaration, and this initializer uses window, input and
    // events, so those must stay above it.
    EventPump pump{window, input, events};
    ButtonTakingHook hook;
};

TEST_F(EventHookTest, TheHookSeesEventsFirstAndWhatItTakesNeverReachesTheInput) {
    EventPump::setHook(&hook);
    EXPECT_EQ(EventPump::hook(), &hook);
    const uint32_t id = window.id();
    pushMotion(id, 10, 20, 1, 0);
    pushButton(id, SDL_BUTTON_LEFT, true, 10, 20);
    pushButton(id, SDL_BUTTON_LEFT, false, 10, 20);
    pushKey(id, SDL_SCANCODE_A, true);
    EXPECT_TRUE(pump.pump());
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"motion", "down", "up", "key", "pumped"}));
    EXPECT_EQ(count(input.mouse()), 1u);  // the motion's X record only
    EXPECT_EQ(count(input.keyboard()), 1u);
    int x = 0, y = 0;
    input.cursor(x, y);
    EXPECT_EQ(x, 10);

    // The same press now reaches the mouse. The earlier count already drained the motion's record,
    // so the one found here is the press, and seen stays at its five lines.
    EventPump::setHook(nullptr);
    pushButton(id, SDL_BUTTON_LEFT, true, 10, 20);
    pump.pump();
    EXPECT_EQ(count(input.mouse()), 1u);
    EXPECT_EQ(hook.seen.size(), 5u);
}

TEST_F(EventHookTest, TheQuitMessageEndsThePumpBeforeTheHookHearsOfIt) {
    EventPump::setHook(&hook);
    pushKey(window.id(), SDL_SCANCODE_A, true);
    EventPump::postQuit();
    EXPECT_FALSE(pump.pump());
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"key"}));
    // The first pump used up the quit message, so this one runs to its end and adds the "pumped"
    // that the first left out.
    EXPECT_TRUE(pump.pump());
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"key", "pumped"}));
}

} // namespace
