#include "platform/Clock.h"

#include <gtest/gtest.h>

using platform::Clock;
using platform::FakeClock;

TEST(ClockTest, FakeClockIsInForceWhileItLives) {
    {
        FakeClock fake(1000);
        EXPECT_EQ(Clock::ticks(), 1000u);
        fake.advance(16);
        EXPECT_EQ(Clock::ticks(), 1016u);
        {
            FakeClock inner(5);
            EXPECT_EQ(Clock::ticks(), 5u);
        }
        EXPECT_EQ(Clock::ticks(), 1016u);
    }
    EXPECT_EQ(&Clock::current(), &Clock::current());
}

TEST(ClockTest, TicksWrapAndCompareBySubtraction) {
    FakeClock fake(0xFFFFFFF0u);
    uint32_t start = Clock::ticks();
    fake.advance(0x20);
    EXPECT_EQ(Clock::ticks(), 0x10u);
    EXPECT_EQ(Clock::ticks() - start, 0x20u);
}

TEST(ClockTest, SystemClockIsMonotonic) {
    platform::SystemClock system;
    uint32_t a = system.tickCount();
    uint64_t p = system.performanceCounter();
    EXPECT_GE(static_cast<int32_t>(system.tickCount() - a), 0);
    EXPECT_GE(system.performanceCounter(), p);
    EXPECT_GT(system.performanceFrequency(), 0u);
}
