#pragma once
#include <atomic>
#include <cstdint>
#include <ctime>

namespace platform {

// Where the engine's timing comes from: the millisecond tick and the
// high-resolution counter. The engine reads Clock::current(); tests put a
// FakeClock in its place to control time.
class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since an arbitrary start; wraps at 2^32, so compare by subtraction.
    virtual uint32_t tickCount() const = 0;
    /// A monotonic high-resolution count, in units of performanceFrequency() per second.
    virtual uint64_t performanceCounter() const = 0;
    /// Counts per second of performanceCounter().
    virtual uint64_t performanceFrequency() const = 0;
    /// The calendar time: seconds since 1 January 1970, 00:00 UTC.
    virtual int64_t calendarTime() const = 0;
    /// Holds the calling thread for that many milliseconds (the fake only moves its time on).
    virtual void sleep(uint32_t ms) const = 0;

    /// Breaks the calendar time down in UTC (never the local zone); false when it cannot be represented.
    static bool utcTime(int64_t seconds, std::tm* fields);

    /// The clock in force: an installed fake, else the system's monotonic clock.
    static const Clock& current();
    /// Shorthand for current().tickCount().
    static uint32_t ticks() { return current().tickCount(); }

protected:
    /// Puts a clock in force (null restores the system clock); returns the one it replaced.
    static const Clock* install(const Clock* clock);
};

// The operating system's monotonic clock.
class SystemClock : public Clock {
public:
    uint32_t tickCount() const override;
    uint64_t performanceCounter() const override;
    uint64_t performanceFrequency() const override;
    int64_t calendarTime() const override;
    void sleep(uint32_t ms) const override;
};

// A clock that moves only when told to. While it exists it is the clock in
// force; destroying it brings back the one before. Its calendar time starts
// at the system's and moves with the tick; sleeping moves both on at once.
class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t startMs = 0);
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    uint32_t tickCount() const override { return m_ms.load(); }
    uint64_t performanceCounter() const override { return uint64_t(m_ms.load()) * 1000u; }
    uint64_t performanceFrequency() const override { return 1000000u; }
    int64_t calendarTime() const override;
    /// Moves the tick and the calendar time forward by ms; returns at once.
    void sleep(uint32_t ms) const override { advance(ms); }

    /// Sets the tick to the given millisecond (the calendar time stays).
    void set(uint32_t ms) { m_ms.store(ms); }
    /// Moves the tick and the calendar time forward (the tick wrapping like the real one).
    void advance(uint32_t ms) const {
        m_ms.fetch_add(ms);
        m_calendarMs.fetch_add(ms);
    }
    /// Sets the calendar time (seconds since 1970 UTC).
    void setCalendarTime(int64_t seconds) { m_calendarMs.store(seconds * 1000); }

private:
    mutable std::atomic<uint32_t> m_ms;
    mutable std::atomic<int64_t> m_calendarMs;
    const Clock* m_previous;
};

} // namespace platform
