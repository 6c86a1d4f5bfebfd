// The window's core: construction and its two forms, activation, the frame
// step and the input pollers, the polling thread, cursors, the error box and
// the handlers.
#include "shell/CWindow.h"

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CInputPoller.h"
#include "shell/CMouseClipper.h"
#include "shell/CTimerNotificator.h"
#include "shell/CWindowCommand.h"
#include "shell/CWindowEvents.h"
#include "shell/CXTimer.h"
#include "tests/shell/InputRecorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using tandrel::test::InputLog;
using tandrel::test::RecordingMCListener;
using tandrel::test::RecordingMouseListener;
using Lines = std::vector<std::string>;

// A poller that writes "<name> tick" and "<name> flush <deliver>" to the log; a hook, when set, runs
// after each flush. Ticks from the polling thread are only counted.
class RecordingPoller : public CInputPoller {
public:
    RecordingPoller(std::string name, InputLog* log) : m_name(std::move(name)), m_log(log) {}

    void tick() override {
        ++ticks;
        if (m_log != nullptr) m_log->add(m_name + " tick");
    }
    void flushSignals(bool deliver) override {
        ++flushes;
        if (m_log != nullptr) m_log->add(m_name + " flush " + std::to_string(deliver));
        if (hook) hook();
    }

    std::atomic<int> ticks{0};
    int flushes = 0;
    std::function<void()> hook;

private:
    std::string m_name;
    InputLog* m_log;
};

// A timer target that writes "timer" to the log.
class LoggingTimer : public CTimerNotificator {
public:
    explicit LoggingTimer(InputLog& log) : m_log(log) {}
    void onTimer(int) override { m_log.add("timer"); }

private:
    InputLog& m_log;
};

// Counts the clipping calls of the window's activation.
class CountingClipper : public CMouseClipper {
public:
    void reset(bool forget) override { lines.push_back("reset " + std::to_string(forget)); }
    void restore() override { lines.push_back("restore"); }
    Lines lines;
};

// Waits for the condition: true as soon as it holds, false only after half a minute (a guard far beyond
// what a loaded machine needs).
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Returns once a pass of the polling thread under way has ended: the thread makes each pass holding the
// window's lock, and a held thread starts none (it is held, or told to stop, only between its passes).
void passUnderWayEnded(CWindow& window) {
    std::lock_guard<std::recursive_mutex> pass(window.getCriticalSectionHandle());
}

// A window with its input-polling thread, no system window.
std::unique_ptr<CWindow> threadedWindow() {
    return std::make_unique<CWindow>(nullptr, nullptr, nullptr, CXSize(640, 480), nullptr, CXString("C:\\"), false);
}

TEST(CWindowTest, TheHeadlessFormIsActiveAtOnceWithoutThreadOrMouse) {
    CWindow window(nullptr, CXString("C:\\start"));
    EXPECT_TRUE(window.isActive());
    EXPECT_FALSE(window.hasInputThread());
    EXPECT_EQ(window.GetHwnd(), nullptr);
    EXPECT_EQ(window.GetScreenSize().width, 800);
    EXPECT_EQ(window.GetScreenSize().height, 600);
    EXPECT_EQ(window.getDXMouseInterface(), nullptr);
    EXPECT_NE(window.getKeyboardInterface(), nullptr);
    EXPECT_NE(window.getDIIfc(), nullptr);
    EXPECT_EQ(CWindow::exePath, "C:\\start");
}

TEST(CWindowTest, TheLaunchersFormStartsInactiveWithItsThreadAndBothDevices) {
    const auto window = threadedWindow();
    EXPECT_FALSE(window->isActive());
    EXPECT_TRUE(window->hasInputThread());
    EXPECT_NE(window->getDXMouseInterface(), nullptr);
    EXPECT_NE(window->getKeyboardInterface(), nullptr);
    // The devices registered themselves as the window's pollers.
    EXPECT_EQ(window->getPollers().size(), 2u);
    EXPECT_EQ(window->GetScreenSize().width, 640);
}

TEST(CWindowTest, ThePollingThreadTicksOnlyWhileTheWindowIsActive) {
    const auto window = threadedWindow();
    RecordingPoller poller("P", nullptr);
    window->addIPoller(&poller);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(poller.ticks.load(), 0);  // inactive: the thread skips its passes

    window->OnActivateApp(true);
    EXPECT_TRUE(eventually([&] { return poller.ticks.load() >= 3; }));

    window->OnActivateApp(false);
    passUnderWayEnded(*window);
    const int held = poller.ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(poller.ticks.load(), held);

    window->OnActivateApp(true);
    EXPECT_TRUE(eventually([&] { return poller.ticks.load() > held; }));
    window->removeIPoller(&poller);
}

TEST(CWindowTest, WithoutAThreadTheFrameTicksThePollersThenTimersThenDeliversThenRunsScriptHooks) {
    platform::FakeClock clock(1000);
    InputLog log;
    CWindow window(nullptr, CXString());
    window.removeAllIPollers();  // the keyboard's records are not this test's
    RecordingPoller a("A", &log), b("B", &log);
    window.addIPoller(&a);
    window.addIPoller(&b);
    window.addIPoller(&a);  // listed once
    LoggingTimer timer(log);
    window.GetTimerInterface()->add(77, 10, &timer);
    RecordingMCListener hook("S", log);
    window.registerMCListener(&hook);
    clock.advance(10);
    window.Tick();
    EXPECT_EQ(log.lines, (Lines{"A tick", "B tick", "timer", "A flush 1", "B flush 1", "S flush"}));
}

TEST(CWindowTest, AnInactiveFrameNeitherPollsNorDeliversNorFiresTimers) {
    platform::FakeClock clock(1000);
    InputLog log;
    CWindow window(nullptr, CXString());
    window.removeAllIPollers();
    RecordingPoller a("A", &log);
    window.addIPoller(&a);
    LoggingTimer timer(log);
    window.GetTimerInterface()->add(77, 10, &timer);
    window.OnActivateApp(false);
    clock.advance(100);
    EXPECT_EQ(window.Tick(), 0);
    EXPECT_FALSE(window.domodal());
    EXPECT_TRUE(log.lines.empty());
}

TEST(CWindowTest, WithTheThreadTheFrameOnlyDeliversAndDoesSoUnderTheLock) {
    const auto window = threadedWindow();
    window->removeAllIPollers();
    RecordingPoller poller("P", nullptr);
    bool lockedElsewhere = true;
    poller.hook = [&] {
        // Another thread cannot take the window's lock while the frame delivers.
        lockedElsewhere = std::async(std::launch::async, [&] {
                              std::recursive_mutex& lock = window->getCriticalSectionHandle();
                              if (!lock.try_lock()) return true;
                              lock.unlock();
                              return false;
                          }).get();
    };
    window->addIPoller(&poller);
    window->Activate(true);  // the flag alone: the thread stays as it is
    window->Tick();
    EXPECT_EQ(poller.flushes, 1);
    EXPECT_TRUE(lockedElsewhere);
    // With the thread held, a frame ticks no poller itself.
    window->OnActivateApp(false);
    window->Activate(true);
    passUnderWayEnded(*window);
    const int held = poller.ticks.load();
    window->Tick();
    EXPECT_EQ(poller.ticks.load(), held);
    window->Activate(false);
}

TEST(CWindowTest, PollersMayLeaveOrJoinWhileTheFrameDelivers) {
    struct Case {
        const char* name;
        std::function<void(CWindow&, RecordingPoller&, RecordingPoller&, RecordingPoller&, RecordingPoller&)> whileA;
        Lines expected;
    };
    const Case cases[] = {
        {"A leaves", [](CWindow& w, auto& a, auto&, auto&, auto&) { w.removeIPoller(&a); },
         {"A flush 1", "B flush 1", "C flush 1"}},
        {"A takes B out", [](CWindow& w, auto&, auto& b, auto&, auto&) { w.removeIPoller(&b); },
         {"A flush 1", "C flush 1"}},
        {"A takes itself and B out", [](CWindow& w, auto& a, auto& b, auto&, auto&) {
             w.removeIPoller(&a);
             w.removeIPoller(&b);
         },
         {"A flush 1", "C flush 1"}},
        {"A adds D", [](CWindow& w, auto&, auto&, auto&, auto& d) { w.addIPoller(&d); },
         {"A flush 1", "B flush 1", "C flush 1", "D flush 1"}},
        {"A empties the list", [](CWindow& w, auto&, auto&, auto&, auto&) { w.removeAllIPollers(); },
         {"A flush 1"}},
    };
    for (const Case& c : cases) {
        InputLog log;
        CWindow window(nullptr, CXString());
        window.removeAllIPollers();
        RecordingPoller a("A", &log), b("B", &log), cc("C", &log), d("D", &log);
        for (RecordingPoller* p : {&a, &b, &cc}) window.addIPoller(p);
        bool once = false;
        a.hook = [&] {
            if (once) return;
            once = true;
            c.whileA(window, a, b, cc, d);
        };
        // Without the thread the frame ticks first; only the deliveries matter here.
        window.Tick();
        Lines flushes;
        for (const std::string& line : log.lines)
            if (line.find("flush") != std::string::npos) flushes.push_back(line);
        EXPECT_EQ(flushes, c.expected) << c.name;
    }
}

TEST(CWindowTest, ActivationActsOncePerChangeOnClippingAndDragging) {
    CountingClipper clipper;
    CWindow::setMouseClipper(&clipper);
    {
        const auto window = threadedWindow();
        window->startDraggingWindow(CXPoint(1, 2));
        window->OnActivateApp(true);
        EXPECT_FALSE(window->isDraggingWindow());
        window->OnActivateApp(true);
        window->startDraggingWindow(CXPoint(1, 2));
        window->OnActivateApp(false);
        EXPECT_FALSE(window->isDraggingWindow());
        window->OnActivateApp(false);
        EXPECT_FALSE(window->isActive());
    }
    CWindow::setMouseClipper(nullptr);
    EXPECT_EQ(clipper.lines, (Lines{"restore", "reset 0"}));
}

TEST(CWindowTest, ShowErrorShowsTheTextOfTheErrorCodeUnderTheCaption) {
    struct Case {
        int code;
        const char* text;  // null: no box
    };
    const Case cases[] = {
        {0, nullptr},
        {-998, "Nieprawid\xB3owe dzia\xB3" "anie karty graficznej."},
        {-997, "Nieprawid\xB3owe dzia\xB3" "anie karty d\x9Fwi\xEAkowej."},
        {-1, "Nieznany b\xB3\xB9" "d krytyczny."},
        {5, "Nieznany b\xB3\xB9" "d krytyczny."},
    };
    for (const Case& c : cases) {
        platform::RecordingMessageBox boxes;
        CWindow window(nullptr, CXString());
        window.setErrorCode(c.code);
        window.ShowError(CXString("Gra"));
        if (c.text == nullptr) {
            EXPECT_TRUE(boxes.shown().empty()) << c.code;
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), 1u) << c.code;
        EXPECT_EQ(boxes.shown()[0].title, "Gra");
        EXPECT_EQ(boxes.shown()[0].text, c.text);
        EXPECT_EQ(boxes.shown()[0].owner, window.GetHwnd());
    }
}

TEST(CWindowTest, CursorsFollowTheirRulesAndTheLock) {
    // Without a display the cursors are not valid, but they stand for their images all the same.
    platform::Cursor main(1, 1, nullptr, 0, 0), active(1, 1, nullptr, 0, 0), wait(1, 1, nullptr, 0, 0);
    platform::Cursor other(1, 1, nullptr, 0, 0);
    CWindow window(nullptr, nullptr, nullptr, CXSize(640, 480), &main, CXString(), true);
    EXPECT_EQ(window.getShownCursor(), &main);  // shown by the constructor
    EXPECT_EQ(window.GetMainCursor(), &main);

    window.BeginActiveCursor();  // no active cursor yet: nothing
    EXPECT_EQ(window.getShownCursor(), &main);
    window.SetActiveCursor(&active);
    window.SetWaitCursor(&wait);

    struct Step {
        const char* what;
        std::function<void()> run;
        platform::Cursor* shown;
        bool visible = true;
    };
    const Step steps[] = {
        {"active", [&] { window.BeginActiveCursor(); }, &active},
        {"end active", [&] { window.EndActiveCursor(); }, &main},
        {"wait", [&] { window.BeginWaitCursor(); }, &wait},
        {"end wait", [&] { window.EndWaitCursor(); }, &main},
        {"set", [&] { window.SetCursor(&other); }, &other},
        {"main", [&] { window.SetMainCursor(); }, &main},
        {"lock active", [&] { window.lockActiveCursor(true); }, &main},
        {"active while locked", [&] { window.BeginActiveCursor(); }, &main},
        {"unlock active", [&] { window.lockActiveCursor(false); }, &main},
        {"lock", [&] { window.LockCursor(); }, &main},
        {"wait while locked", [&] { window.BeginWaitCursor(); }, &main},
        {"set while locked", [&] { window.SetCursor(&other); }, &main},
        {"unlock", [&] { window.UnLockCursor(); }, &main},
        {"active again", [&] { window.BeginActiveCursor(); }, &active},
        {"mouse off", [&] { window.enableMouse(false); }, &active, false},
        {"shown while the mouse is off", [&] { window.ShowCursor(); }, &active, false},
        {"mouse on", [&] { window.enableMouse(true); }, &main},
        {"hidden", [&] { window.HideCursor(); }, &main, false},
        {"mouse off while hidden", [&] { window.enableMouse(false); }, &main, false},
        {"mouse on while hidden", [&] { window.enableMouse(true); }, &main, false},
        {"shown", [&] { window.ShowCursor(); }, &main},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(window.getShownCursor(), step.shown) << step.what;
        EXPECT_EQ(window.isCursorVisible(), step.visible) << step.what;
    }
    // The wait cursor's calls still nest (the scenes count on it).
    EXPECT_EQ(window.getWaitCursorDepth(), 1);
    window.ShowCursor();
    window.HideCursor();  // without a display: no effect, no failure
}

TEST(CWindowTest, HandlersAndSwitches) {
    CWindow window(nullptr, CXString());
    EXPECT_EQ(window.OnCreate(), 0);
    ASSERT_NE(window.GetTimerInterface()->find(0), nullptr);
    EXPECT_EQ(window.GetTimerInterface()->find(0)->getPeriod(), 1u);
    EXPECT_EQ(window.OnInitialUpdate(), 0);
    EXPECT_EQ(window.OnTimer(0), 0);
    EXPECT_EQ(window.OnMove(10, 20), 0);
    EXPECT_EQ(window.Redraw(true), 0);

    EXPECT_FALSE(CWindow::isPaused());
    CWindow::pause();
    EXPECT_TRUE(CWindow::isPaused());
    CWindow::resume();
    EXPECT_FALSE(CWindow::isPaused());

    EXPECT_FALSE(window.domodal());
    window.quit();
    EXPECT_TRUE(window.domodal());

    EXPECT_TRUE(window.IsSoundOn());
    window.SoundOn(false);
    EXPECT_FALSE(window.IsSoundOn());
}

TEST(CWindowTest, OnDestroyEndsThePollingThread) {
    const auto window = threadedWindow();
    window->OnActivateApp(true);
    EXPECT_EQ(window->OnDestroy(), 0);
    EXPECT_FALSE(window->hasInputThread());
    EXPECT_EQ(window->OnDestroy(), 0);  // the window procedure may call it twice
}

// Closing calls OnDestroy twice; only one quit message may wait, or the next message loop would end at once.
TEST(CWindowTest, OnDestroyTwicePostsOneQuitMessage) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_FlushEvents(SDL_USEREVENT, SDL_LASTEVENT);
    {
        const auto window = threadedWindow();
        window->OnDestroy();
        window->OnDestroy();
    }
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 1);
    SDL_FlushEvents(SDL_USEREVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(CWindowTest, DestroyingAWindowWhoseThreadWaitsForTheLockDoesNotHang) {
    auto window = threadedWindow();
    window->OnActivateApp(true);
    // The frame's side holds the lock while the window is torn down; the thread is never inside it.
    std::recursive_mutex& lock = window->getCriticalSectionHandle();
    lock.lock();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // time for the thread to wait for the lock
    const auto started = std::chrono::steady_clock::now();
    window->OnDestroy();
    // A hang would last for ever; the bound only keeps a loaded machine from counting as one.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    lock.unlock();
}

TEST(CWindowTest, TheSystemWindowsEventsReachTheHandlers) {
    InputLog log;
    const auto window = threadedWindow();
    RecordingMouseListener listener("A", log);
    window->registerMouseListener(&listener, 1);
    CWindowEvents events(*window);

    events.onDoubleClick(3, 4);  // inactive: dropped, as the window procedure drops it
    events.onActivate(true);
    EXPECT_TRUE(window->isActive());
    events.onDoubleClick(5, 6);
    EXPECT_EQ(log.lines, Lines{"A onDblClick(5,6)"});
    events.onActivate(false);
    EXPECT_FALSE(window->isActive());
    events.onCloseRequest();
    EXPECT_FALSE(window->hasInputThread());
}

// The members the launcher and the engine's callers reach: the video-memory switch, the exit question, the
// current window and the host's record, and a teardown that may run twice.
TEST(CWindowTest, VideoMemoryExitCurrentWindowAndRelease) {
    CCommandLine6 vmem("-window -vmem"), plain("-window");
    {
        CWindow first(nullptr, &vmem, nullptr, CXSize(320, 200), nullptr, CXString(), true);
        EXPECT_TRUE(first.isVMem());
        EXPECT_EQ(CWindow::getCurrentWindow(), &first);
        CWindow second(nullptr, &plain, nullptr, CXSize(320, 200), nullptr, CXString(), true);
        EXPECT_FALSE(second.isVMem());
        EXPECT_EQ(CWindow::getCurrentWindow(), &second);  // the most recently built
        int host = 0;
        set(&first, &host);
        EXPECT_EQ(CWindow::getCurrentWindow(), &first);
        EXPECT_EQ(CWindow::getHostInstance(), &host);
        set(nullptr, nullptr);
        EXPECT_EQ(CWindow::getHostInstance(), nullptr);
        CWindow headless(nullptr, CXString());
        EXPECT_FALSE(headless.isVMem());
    }
    EXPECT_EQ(CWindow::getCurrentWindow(), nullptr);  // a window that goes is no longer current

    CWindow window(nullptr, CXString());
    EXPECT_TRUE(window.OnExit());  // no application: the program may end
    {
        CApplication application(&window, nullptr);
        EXPECT_TRUE(window.OnExit());
    }
    window.SetTimer(7, 10, nullptr, false);
    window.release();
    EXPECT_EQ(window.GetTimerInterface(), nullptr);
    EXPECT_EQ(window.getKeyboardInterface(), nullptr);
    EXPECT_EQ(window.getPublicTrashInterface(), nullptr);
    window.release();  // nothing left to free
    window.SetTimer(8, 10, nullptr, false);  // nothing to add it to: nothing happens
    window.KillTimer(8);
    EXPECT_EQ(window.Tick(), 0);
    EXPECT_EQ(window.msUntilDue(), CWindow::NOTHING_DUE);
}

// The window tells a waiting frame loop when its next timer falls due.
TEST(CWindowTest, TheNextTimerDueIsKnown) {
    platform::FakeClock clock(1000);
    CWindow window(nullptr, CXString());
    EXPECT_EQ(window.msUntilDue(), 10000u);  // the trash's own purge
    window.SetTimer(1, 30, nullptr, false);
    window.SetTimer(2, 50, nullptr, false);
    EXPECT_EQ(window.msUntilDue(), 30u);
    clock.advance(12);
    EXPECT_EQ(window.msUntilDue(), 18u);
    clock.advance(40);
    EXPECT_EQ(window.msUntilDue(), 0u);
    window.Tick();  // both fire: the first comes again 30 ms later
    EXPECT_EQ(window.msUntilDue(), 30u);
    window.KillTimer(1);
    EXPECT_EQ(window.msUntilDue(), 50u);
    CXTimer::enable(false);
    EXPECT_EQ(window.msUntilDue(), CWindow::NOTHING_DUE);
    CXTimer::enable(true);
}

} // namespace
