// Whole sessions of the engine window on a system window: it opens, becomes
// active, takes a second of injected input through the event pump, the
// polling thread and the devices to the listeners, loses the focus, is closed
// and is torn down. The first test runs on SDL's dummy video driver (and is
// the one the ThreadSanitizer run repeats); the second needs a display and
// runs under Xvfb.
#include "platform/Cursor.h"
#include "platform/EventPump.h"
#include "platform/Window.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"
#include "shell/CWindowEvents.h"
#include "tests/shell/InputRecorder.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tandrel::test;
using Clock = std::chrono::steady_clock;

// How many of the log's lines contain the text.
int count(const InputLog& log, const std::string& text) {
    int n = 0;
    for (const std::string& line : log.lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// A system window, the engine window on it with its polling thread, an engine application (key-downs
// need one), a mouse and a key listener, and the event pump.
class Session {
public:
    explicit Session(bool show) {
        EXPECT_TRUE(system.create("Tandrel \xB3\xF3\x9F", 320, 240, false)) << system.error();
        if (show) system.show();
        window = std::make_unique<CWindow>(&system, nullptr, nullptr, CXSize(320, 240), nullptr, CXString("C:\\"),
                                           false);
        application = std::make_unique<CApplication>(window.get(), nullptr);
        window->registerMouseListener(&mouse, 10);
        window->registerKeyListener(&keys);
        events = std::make_unique<CWindowEvents>(*window);
        pump = std::make_unique<platform::EventPump>(system, *window->getDIIfc(), *events);
    }

    ~Session() {
        pump.reset();
        events.reset();
        application.reset();
        window.reset();
        system.destroy();
    }

    // One turn of the launcher's loop: the events, then a frame; false once the quit message came.
    bool turn() {
        if (!pump->pump()) return false;
        window->domodal();
        return true;
    }

    // Turns for the given time, a turn every few milliseconds.
    void turnFor(std::chrono::milliseconds time) {
        const auto end = Clock::now() + time;
        while (Clock::now() < end) {
            turn();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }

    // The whole session; the checks are the test's.
    void run() {
        const uint32_t id = system.id();
        turnFor(std::chrono::milliseconds(50));  // whatever opening the window brought
        pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_TRUE(turn());
        ASSERT_TRUE(window->isActive());
        // The devices report nothing until the polling thread has acquired them again (at its next read):
        // input before that is lost, as on a real system, so the session starts once both are acquired.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!(window->getDIIfc()->keyboard().isAcquired() && window->getDIIfc()->mouse().isAcquired())) {
            ASSERT_LT(Clock::now(), deadline) << "the devices were never acquired";
            ASSERT_TRUE(turn());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }

        // One second of input, and at least 60 turns of it however slowly a loaded machine turns: a move
        // every turn, the left button and the A key going down and up in turn.
        int presses = 0, releases = 0, keyUps = 0, turns = 0;
        bool down = false;
        const auto end = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < end || turns < 60) {
            const int x = 10 + turns % 300, y = 20 + turns % 200;
            pushMotion(id, x, y, 1, 1);
            pushButton(id, SDL_BUTTON_LEFT, !down, x, y);
            pushKey(id, SDL_SCANCODE_A, !down);
            if (down) {
                ++releases;
                ++keyUps;
            } else {
                ++presses;
            }
            down = !down;
            ++turns;
            ASSERT_TRUE(turn());
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
        if (down) {  // what is held goes up
            pushButton(id, SDL_BUTTON_LEFT, false, 5, 6);
            pushKey(id, SDL_SCANCODE_A, false);
            ++releases;
            ++keyUps;
        }
        pushButton(id, SDL_BUTTON_LEFT, true, 5, 6, 2);  // a double click
        pushButton(id, SDL_BUTTON_LEFT, false, 5, 6, 2);
        ++presses;
        ++releases;
        // The last records reach the listeners: the thread polls them, the frame delivers them.
        const auto arrived = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < arrived &&
               (count(log, "onDblClick(5,6)") < 1 || count(log, "K onKeyUp 30") < keyUps)) {
            ASSERT_TRUE(turn());
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }

        EXPECT_GT(count(log, "onMouseMove"), 10);
        // The device buffers 16 mouse records between two polls: a thread that falls far behind loses some.
        EXPECT_GT(count(log, "A onClick("), 10);
        EXPECT_LE(count(log, "A onClick("), presses);
        EXPECT_LE(count(log, "A onRelease("), releases);
        EXPECT_EQ(count(log, "onClick("), count(log, "onClick0("));
        EXPECT_EQ(count(log, "onDblClick(5,6)"), 1);
        EXPECT_EQ(count(log, "K onKeyUp 30"), keyUps);
        EXPECT_GT(count(log, "K onKeyDown 30"), 0);

        // Losing the focus: nothing more reaches anybody.
        pushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
        ASSERT_TRUE(turn());
        EXPECT_FALSE(window->isActive());
        const std::size_t seen = log.lines.size();
        pushMotion(id, 50, 50, 2, 2);
        pushButton(id, SDL_BUTTON_LEFT, true, 50, 50, 2);
        pushKey(id, SDL_SCANCODE_B, true);
        turnFor(std::chrono::milliseconds(100));
        EXPECT_EQ(log.lines.size(), seen);

        // Closing: the window ends its thread and the quit message stops the pump.
        pushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);
        bool stopped = false;
        for (int i = 0; i < 10 && !stopped; ++i) stopped = !turn();
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(window->hasInputThread());
    }

    platform::Window system;
    std::unique_ptr<CWindow> window;
    std::unique_ptr<CApplication> application;
    InputLog log;
    RecordingMouseListener mouse{"A", log};
    RecordingKeyListener keys{"K", log};
    std::unique_ptr<CWindowEvents> events;
    std::unique_ptr<platform::EventPump> pump;
};

TEST(CWindowSessionTest, ASecondOfPollingWithInjectedInputBetweenActivationAndClosing) {
    Session session(false);
    session.run();
}

// Under Xvfb (ctest's test_shell_xvfb); skipped where there is no display.
TEST(RealWindowTest, OpensTakesInjectedEventsAndClosesCleanly) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display";
    {
        Session session(true);
        ASSERT_TRUE(session.system.isOpen());
        EXPECT_EQ(SDL_GetWindowFlags(session.system.handle()) & SDL_WINDOW_HIDDEN, 0u);
        // A real display makes cursors from the engine's images.
        std::vector<uint32_t> pixels(16 * 16, 0xFFFFFFFFu);
        platform::Cursor cursor(16, 16, pixels.data(), 0, 0);
        if (std::string(SDL_GetCurrentVideoDriver()) != "dummy") EXPECT_TRUE(cursor.isValid());
        session.window->SetCursor(&cursor);
        EXPECT_EQ(session.window->getShownCursor(), &cursor);
        session.run();
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // everything the session opened is closed again
}

} // namespace
