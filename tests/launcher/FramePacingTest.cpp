// The launcher's paced frame loop on the fake clock: a software timer of
// 10 ms and an animation of 15 frames a second fire as often over two
// seconds as in a loop that turns without waiting, while the paced loop runs
// a small fraction of its frames.
#include "launcher/CFramePace.h"
#include "launcher/CLauncher.h"
#include "launcher/CMessageLoop.h"

#include "graphics/CPlayable.h"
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

} // namespace
