#pragma once

namespace platform {

// The processor's clock rate, measured on the real system counter (never a
// fake clock): the time-stamp counter's advance over a busy wait of 50 ms,
// less the cost of the wait's own set-up and readings. The thread's priority
// is left as it is. Off x86-64 there is no time-stamp counter to read.
class ProcessorClock {
public:
    ProcessorClock() = delete;

    /// The measured clock rate in MHz (cycles per microsecond); 0 where the processor has no time-stamp counter.
    static int measureMHz();
};

} // namespace platform
