// The frame loop's pacing on the fake clock: passes a 60 Hz period apart (or
// the display's own refresh), earlier when something falls due, never without
// a pause, re-counted after a present that waited for the vertical blank, and
// no catching up after a late pass; only the pass that ends a period is a
// refresh pass.
#include "platform/FramePacer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::FakeClock;
using platform::FramePacer;

constexpr uint32_t kNone = FramePacer::NOTHING_DUE;

TEST(FramePacerTest, PassesFollowTheSixtyHertzPeriodWithoutDrift) {
    FakeClock clock(1000);
    FramePacer pacer;
    std::vector<uint32_t> starts;
    for (int i = 0; i < 60; ++i) {
        pacer.wait(false, kNone);
        starts.push_back(clock.tickCount());
    }
    // Whole milliseconds around 16.667 ms each, and 60 of them make a second.
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 16u) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 17u) << i;
    }
    EXPECT_NEAR(static_cast<double>(starts.back() - 1000), 1000.0, 2.0);
}

TEST(FramePacerTest, SomethingDueSoonerWakesTheLoopThenAndNeverWithoutAPause) {
    struct Case {
        uint32_t due;
        uint32_t slept;
    };
    for (const Case& c : {Case{5, 5}, Case{16, 16}, Case{40, 17}, Case{0, 1}, Case{kNone, 17}}) {
        FakeClock clock(0);
        FramePacer pacer;
        EXPECT_EQ(pacer.wait(false, c.due), c.slept) << c.due;
        EXPECT_EQ(clock.tickCount(), c.slept) << c.due;
    }
    // A wake for something due keeps the period: the next wait ends with it.
    FakeClock clock(0);
    FramePacer pacer;
    pacer.wait(false, 4);
    EXPECT_EQ(clock.tickCount(), 4u);
    pacer.wait(false, kNone);
    EXPECT_EQ(clock.tickCount(), 17u);
}

TEST(FramePacerTest, APresentThatWaitedForTheBlankStartsTheNextPeriod) {
    FakeClock clock(0);
    FramePacer pacer;
    pacer.wait(false, kNone);  // 17
    clock.advance(9);          // the present waited for the blank until 26
    pacer.wait(true, kNone);   // the next blank is at 42.7: wake a little before it
    EXPECT_EQ(clock.tickCount(), 26u + 15u);
}

// A renderer that says its presents wait for the blank but returns at once: still one pass a refresh.
TEST(FramePacerTest, APresentThatOnlySaysItWaitedGivesNoMorePasses) {
    FakeClock clock(0);
    FramePacer pacer;
    int passes = 0;
    while (clock.tickCount() < 1000) {
        pacer.wait(passes > 0, kNone);
        ++passes;
    }
    EXPECT_GE(passes, 59);
    EXPECT_LE(passes, 61);
}

TEST(FramePacerTest, ALatePassDoesNotMakeTheNextOnesCatchUp) {
    FakeClock clock(0);
    FramePacer pacer;
    pacer.wait(false, kNone);
    clock.advance(100);  // a slow frame
    EXPECT_EQ(pacer.wait(false, kNone), 1u);  // only the shortest pause
    const uint32_t after = clock.tickCount();
    pacer.wait(false, kNone);
    EXPECT_GE(clock.tickCount() - after, 16u);  // a whole period again, not a burst of short ones
}

TEST(FramePacerTest, OnlyThePassThatEndsAPeriodIsARefreshPass) {
    FakeClock clock(0);
    FramePacer pacer;
    EXPECT_TRUE(pacer.isRefreshPass());  // the first pass
    int refreshes = 0, passes = 0;
    // Something falls due every millisecond, as a 1 ms timer does: a second of passes.
    while (clock.tickCount() < 1000) {
        pacer.wait(false, 1);
        ++passes;
        if (pacer.isRefreshPass()) ++refreshes;
    }
    EXPECT_GE(passes, 900);
    EXPECT_GE(refreshes, 59);
    EXPECT_LE(refreshes, 61);
    // Nothing due: every pass is a refresh pass.
    pacer.wait(false, kNone);
    EXPECT_TRUE(pacer.isRefreshPass());
    pacer.wait(false, 2);
    EXPECT_FALSE(pacer.isRefreshPass());
}

TEST(FramePacerTest, TheDisplaysRefreshRateSetsThePeriodAndAnUnknownOneIsSixtyHertz) {
    struct Case {
        int hz;
        uint64_t periodUs;
    };
    for (const Case& c : {Case{120, 8333}, Case{75, 13333}, Case{0, FramePacer::PERIOD_US},
                          Case{1000, FramePacer::PERIOD_US}, Case{-5, FramePacer::PERIOD_US}}) {
        FakeClock clock(0);
        FramePacer pacer;
        pacer.setRefreshRate(c.hz);
        EXPECT_EQ(pacer.periodUs(), c.periodUs) << c.hz;
        int refreshes = 0;
        while (clock.tickCount() < 1000) {
            pacer.wait(false, kNone);
            ++refreshes;
        }
        const double expected = 1e6 / static_cast<double>(c.periodUs);
        EXPECT_NEAR(refreshes, expected, 2.0) << c.hz;
    }
}

} // namespace
