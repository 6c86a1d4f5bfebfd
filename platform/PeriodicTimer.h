#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// A periodic timer: a thread of its own that calls a function every period
// milliseconds (the next call is due a period after the last was due; a late
// call is not repeated to catch up) until it is stopped.
class PeriodicTimer {
public:
    PeriodicTimer() = default;
    /// Stops the timer.
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    /// Starts calling tick every period milliseconds (the first call one period from now); false when the
    /// timer already runs or the period is 0.
    bool start(uint32_t periodMs, std::function<void()> tick);
    /// Ends the timer: no call starts after this returns, and a call under way has finished (from inside a
    /// call, the timer only ends after it). Nothing when it does not run.
    void stop();
    /// Whether the timer runs.
    bool running() const;

private:
    void loop(uint32_t periodMs, std::function<void()> tick);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stop = false;
};

} // namespace platform
