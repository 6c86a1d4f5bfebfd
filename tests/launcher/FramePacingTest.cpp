// The launcher's paced frame loop on the fake clock: a software timer of
// 10 ms and an animation of 15 frames a second fire as often over two
// seconds as in a loop that turns without waiting, while the paced loop runs
// a small fraction of its frames; a timer of 1 ms that changes the picture
// at every tick (as the cave's rippling pool does) keeps its rate while the
// screen is composed and presented at most once per refresh.
#include "launcher/CFramePace.h"
#include "launcher/CLauncher.h"
#include "launcher/CMessageLoop.h"

#include "core/CXRect.h"
#include "graphics/CPlayable.h"
#include "graphics/CSurface.h"
#include "platform/Display.h"
#include "media/CAnimationManager.h"
#include "platform/Clock.h"
#include "shell/CApplication.h"
#include "shell/CTimerNotificator.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <gtest/gtest.h>

namespace {

// An animation that only counts its steps.
class CountingAnimation : public CPlayable {
public:
    explicit CountingAnimation(CWindow* window, int fps) : CPlayable(window), m_fps(fps) {}
    void play() override {}
    void stop(bool) override {}
    void pause() override {}
    void resume() override {}
    void seek(int) override {}
    bool isPlaying() override { return true; }
    int getFPS() override { return m_fps; }
    int next() override { return ++steps; }
    int steps = 0;

private:
    int m_fps;
};

class CountingTimer : public CTimerNotificator {
public:
    void onTimer(int) override { ++fired; }
    int fired = 0;
};

struct Counts {
    int timer = 0;
    int animation = 0;
    int frames = 0;
};

// Two seconds of the loop on the fake clock: paced by the launcher's pace, or turning without waiting
// (each frame then takes a millisecond of work).
Counts play(bool paced) {
    platform::FakeClock clock(10000);
    CLauncher::registerEngine();
    CWindow window(nullptr, CXString());
    CountingAnimation animation(&window, 15);
    CountingTimer timer;
    Counts counts;
    {
        CApplication application(&window, nullptr);
        EXPECT_NE(application.getAnimoManagerIfc(), nullptr);
        if (application.getAnimoManagerIfc() == nullptr) return counts;
        application.getAnimoManagerIfc()->add(&animation, nullptr);
        window.GetTimerInterface()->add(1, 10, &timer);
        const uint32_t start = clock.tickCount();
        CMessageLoop loop(window, [] { return true; });
        CFramePace pace;
        loop.setPace([&] {
            if (paced)
                pace.wait(window);
            else
                clock.advance(1);
        });
        loop.setAfterFrame([&] {
            if (clock.tickCount() - start >= 2000) window.quit();
        });
        counts.frames = loop.run();
        // The frame after the one that set the quit flag ends the loop.
        EXPECT_LE(clock.tickCount() - start, 2001u);
        application.getAnimoManagerIfc()->remove(&animation);
    }
    counts.timer = timer.fired;
    counts.animation = animation.steps;
    return counts;
}

TEST(FramePacingTest, TimersAndAnimationsKeepTheirTimesWithPacing) {
    const Counts free = play(false);
    const Counts paced = play(true);
    EXPECT_EQ(free.timer, 200);
    EXPECT_EQ(free.animation, 30);  // a frame every 66 ms
    EXPECT_EQ(paced.timer, free.timer);
    EXPECT_EQ(paced.animation, free.animation);
    EXPECT_EQ(free.frames, 2002);
    // The paced loop wakes only for the display's refresh, the timer and the animation: far fewer frames.
    EXPECT_LE(paced.frames, 120 + 200 + 30 + 2);
    EXPECT_GE(paced.frames, 200);
}

// An overlay that wants every frame.
class EagerOverlay : public platform::Overlay {
public:
    void draw() override {}
    void redraw() override {}
    void onDisplayClose() override {}
};

// A timer that changes a corner of the picture at every tick.
class PaintingTimer : public CTimerNotificator {
public:
    explicit PaintingTimer(CWindow& window) : m_window(window) {}
    void onTimer(int) override {
        ++fired;
        const CXRect corner(0, 0, 8, 8);
        m_window.Invalidate(&corner);
    }
    int fired = 0;

private:
    CWindow& m_window;
};

TEST(FramePacingTest, ATimerOfAMillisecondKeepsItsRateWhileTheScreenIsShownOncePerRefresh) {
    for (const int refreshHz : {0, 75}) {
        SCOPED_TRACE(refreshHz);
        platform::FakeClock clock(5000);
        CLauncher::registerEngine();
        CWindow window(nullptr, CXString());
        ASSERT_EQ(window.CreateSurface(nullptr), 0);
        auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
        ASSERT_NE(surface, nullptr);
        platform::Display& display = *surface->GetBackBufferInterface();
        // Something drawn over the picture that always wants a new frame (as the development edition's
        // windows do while they follow the game): it comes with the game's frame, not as a second one.
        EagerOverlay overlay;
        display.setOverlay(&overlay);
        PaintingTimer timer(window);
        window.GetTimerInterface()->add(1, 1, &timer);
        CMessageLoop loop(window, [] { return true; });
        CFramePace pace;
        if (refreshHz != 0) pace.setRefreshRate(refreshHz);
        loop.setPace([&] { pace.wait(window); });
        const uint32_t start = clock.tickCount();
        const uint64_t presentsBefore = display.presentCount();
        int composed = 0;
        loop.setAfterFrame([&] {
            if (!window.isRedrawHeld()) ++composed;
            if (clock.tickCount() - start >= 1000) window.quit();
        });
        const int frames = loop.run();
        const uint64_t presents = display.presentCount() - presentsBefore;
        const int rate = refreshHz != 0 ? refreshHz : 60;
        // The timer keeps its time: a tick a millisecond (a frame wakes for it at least every 2 ms).
        EXPECT_GE(timer.fired, 990);
        EXPECT_GE(frames, 500);
        // The screen changed at every tick, yet it was composed and shown once per refresh.
        EXPECT_LE(composed, rate + 2);
        EXPECT_LE(presents, static_cast<uint64_t>(rate + 2));
        EXPECT_GE(presents, static_cast<uint64_t>(rate - 2));
        window.GetTimerInterface()->remove(1);
        display.setOverlay(nullptr);
    }
}

} // namespace
