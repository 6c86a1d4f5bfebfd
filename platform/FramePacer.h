#pragma once
#include <cstdint>

namespace platform {

// Paces a frame loop that runs one frame per pass: between two passes it
// waits until the next period of the display's refresh begins (60 Hz where
// the refresh is not known), or earlier when the caller
// knows that something falls due sooner (a timer, an animation frame), so
// that clock-driven work keeps its own times. A pass whose present waited
// for the display's vertical blank has already spent its period's wait
// there: the next period is then counted from that present, a little
// shortened so that the next present meets the following blank, but it
// never ends before the period it follows would have (a renderer that
// says it waits and does not gives no more than one pass a refresh). Every wait
// lasts at least a millisecond, so a loop whose work is always due never
// turns without pause. A pass that follows a wait for the period's end
// (and the first pass) is a refresh pass: the one pass of its period in
// which the loop composes and presents the screen; a pass woken earlier
// for something due only runs that work, whatever it changed waiting for
// the next refresh pass. Time and sleep come from Clock::current() (a fake
// clock in tests). One loop's thread only.
class FramePacer {
public:
    /// The period of the passes where the display's refresh is not known, in microseconds (60 Hz).
    static constexpr uint64_t PERIOD_US = 16667;
    /// The refresh rates taken as the display's, in Hz; any other counts as not known.
    static constexpr int MIN_REFRESH_HZ = 24;
    static constexpr int MAX_REFRESH_HZ = 360;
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
    /// Follows the display's refresh rate in Hz from the next period on (0 or a rate outside MIN_REFRESH_HZ
    /// to MAX_REFRESH_HZ: not known, 60 Hz).
    void setRefreshRate(int hz);
    /// The period of the passes, in microseconds.
    uint64_t periodUs() const { return m_periodUs; }
    /// Whether the pass after the last wait is a refresh pass (the wait ended with its period, or there was
    /// no wait yet): the screen may be composed and presented in it.
    bool isRefreshPass() const { return m_refreshPass; }

private:
    // The clock's high-resolution count in microseconds.
    static uint64_t nowUs();

    bool m_started = false;
    bool m_refreshPass = true;
    uint64_t m_periodUs = PERIOD_US;
    uint64_t m_periodEnd = 0;  // microseconds
};

} // namespace platform
