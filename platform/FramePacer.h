#pragma once
#include <cstdint>

namespace platform {

// Paces a frame loop that runs one frame per pass: between two passes it
// waits until the next 60 Hz period begins, or earlier when the caller
// knows that something falls due sooner (a timer, an animation frame), so
// that clock-driven work keeps its own times. A pass whose present waited
// for the display's vertical blank has already spent its period's wait
// there: the next period is then counted from that present, a little
// shortened so that the next present meets the following blank. Every wait
// lasts at least a millisecond, so a loop whose work is always due never
// turns without pause. Time and sleep come from Clock::current() (a fake
// clock in tests). One loop's thread only.
class FramePacer {
public:
    /// The period of the passes, in microseconds (60 Hz).
    static constexpr uint64_t PERIOD_US = 16667;
    /// How much earlier the period after a vertical-blank present ends, in microseconds.
    static constexpr uint64_t VSYNC_SLACK_US = 2000;
    /// The shortest wait between two passes, in milliseconds.
    static constexpr uint32_t MIN_WAIT_MS = 1;
    /// Nothing falls due (for wait's dueInMs).
    static constexpr uint32_t NOTHING_DUE = 0xFFFFFFFFu;

    /// Waits before the next pass: until the current period ends, or dueInMs milliseconds from now when
    /// that comes first; at least MIN_WAIT_MS. presentedWithVsync says the pass just shown waited for the
    /// vertical blank. Returns the milliseconds slept.
    uint32_t wait(bool presentedWithVsync, uint32_t dueInMs);

private:
    // The clock's high-resolution count in microseconds.
    static uint64_t nowUs();

    bool m_started = false;
    uint64_t m_periodEnd = 0;  // microseconds
};

} // namespace platform
