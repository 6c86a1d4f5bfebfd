/*
 * Checks time as read through Clock: a FakeClock takes over Clock's static calls while it lives,
 * nests like a stack, and is moved by advance() or sleep(). SystemClock objects are built directly
 * and read real time even while a fake is in force, and the processor speed measurement must
 * ignore the fake in the same way.
 */
#include "platform/Clock.h"
#include "platform/ProcessorClock.h"

#include <cstdlib>
#include <ctime>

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
        // Destroying the inner fake puts the outer one back with its own 1016 ticks.
        EXPECT_EQ(Clock::ticks(), 1016u);
    }
    EXPECT_EQ(&Clock::current(), &Clock::current());
}

TEST(ClockTest, TicksWrapAndCompareBySubtraction) {
    FakeClock fake(0xFFFFFFF0u);
    uint32_t start = Clock::ticks();
    fake.advance(0x20);
    EXPECT_EQ(Clock::ticks(), 0x10u);
    // From 0xFFFFFFF0, 0x10 steps reach zero and the other 0x10 give 0x10. Unsigned subtraction
    // still yields 0x20, while a plain comparison would put the later tick first.
    EXPECT_EQ(Clock::ticks() - start, 0x20u);
}

TEST(ClockTest, SystemClockIsMonotonic) {
    platform::SystemClock system;
    uint32_t a = system.tickCount();
    uint64_t p = system.performanceCounter();
    // The signed difference stays right even if the 32-bit count wraps between the two reads.
    EXPECT_GE(static_cast<int32_t>(system.tickCount() - a), 0);
    EXPECT_GE(system.performanceCounter(), p);
    EXPECT_GT(system.performanceFrequency(), 0u);
}

TEST(ClockTest, CalendarTimeBreaksDownInUtcAndMovesWithTheFake) {
    platform::FakeClock clock(1000);
    // The fake starts at the system's calendar time.
    const int64_t system = platform::SystemClock().calendarTime();
    EXPECT_LE(std::llabs(platform::Clock::current().calendarTime() - system), 5);
    clock.setCalendarTime(1136071800);  // Saturday, 31 December 2005, 23:30:00 UTC
    std::tm fields{};
    ASSERT_TRUE(platform::Clock::utcTime(platform::Clock::current().calendarTime(), &fields));
    EXPECT_EQ(fields.tm_year, 105);
    EXPECT_EQ(fields.tm_mon, 11);
    EXPECT_EQ(fields.tm_mday, 31);
    EXPECT_EQ(fields.tm_wday, 6);
    EXPECT_EQ(fields.tm_hour, 23);
    EXPECT_EQ(fields.tm_min, 30);
    // Sleeping on the fake returns at once and moves the tick and the calendar time on together.
    platform::Clock::current().sleep(1805500);
    EXPECT_EQ(clock.tickCount(), 1000u + 1805500u);
    // Ticks are milliseconds: 1805500 make 1805 whole seconds, and the remaining half second does
    // not show.
    EXPECT_EQ(platform::Clock::current().calendarTime(), 1136071800 + 1805);
    EXPECT_FALSE(platform::Clock::utcTime(0, nullptr));
}

TEST(ClockTest, SystemSleepWaitsOnTheRealClock) {
    const platform::SystemClock clock;
    const uint64_t before = clock.performanceCounter();
    clock.sleep(20);
    EXPECT_GE(clock.performanceCounter() - before, 20u * clock.performanceFrequency() / 1000u);
}

TEST(ProcessorClockTest, MeasuresTheRealCounterEvenUnderAFakeClock) {
    platform::FakeClock clock(0);
    const int mhz = platform::ProcessorClock::measureMHz();
#if defined(__x86_64__)
    EXPECT_GT(mhz, 0);
#else
    EXPECT_EQ(mhz, 0);
#endif
    // Still 0, so measuring did not sleep on the clock in force.
    EXPECT_EQ(clock.tickCount(), 0u);
}
