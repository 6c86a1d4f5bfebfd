#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// A periodic timer: a thread of its own that calls a function every period
// milliseconds (the next call is due a period after the last was due; a late
// call is not repeated to catch up) until it is stopped.
//
// Stopping waits only for a call under way, never for the thread to wake up
// and end: the thread keeps what it uses in a state of its own, notices the
// stop whenever the system next runs it, and ends by itself.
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
    /// call, the timer only ends after it). Does not wait for the thread itself to end. Nothing when it does
    /// not run.
    void stop();
    /// Whether the timer runs.
    bool running() const;

    /// For tests: called on the timer's thread as it ends, after its last call (set before start).
    void setThreadEndForTesting(std::function<void()> ended) { m_threadEndForTesting = std::move(ended); }

private:
    // What the thread uses; shared with it, so it outlives a stopped timer until the thread has ended.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;   // the stop
        std::condition_variable idle;   // a call has finished
        bool stop = false;
        bool calling = false;
        std::function<void()> tick;
        std::function<void()> ended;
    };

    static void loop(std::shared_ptr<State> state, uint32_t periodMs);

    mutable std::mutex m_mutex;
    std::shared_ptr<State> m_state;  // the running timer's; null when it does not run
    std::thread::id m_threadId;
    std::function<void()> m_threadEndForTesting;
};

} // namespace platform
