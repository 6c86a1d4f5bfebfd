#include "platform/ProcessorClock.h"

#include "platform/Clock.h"

#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace platform {

#if defined(__x86_64__)
namespace {

constexpr int kWaitMs = 50;

// Busy-waits until the system counter has moved on by ms milliseconds.
void busyWait(const SystemClock& clock, int ms) {
    const int64_t target = static_cast<int64_t>(clock.performanceFrequency() / 1000) * ms;
    const uint64_t start = clock.performanceCounter();
    while (static_cast<int64_t>(clock.performanceCounter() - start) < target) {
    }
}

// The same set-up and one more reading: what busyWait costs beyond its wait.
void referenceWait(const SystemClock& clock, int ms) {
    const int64_t target = static_cast<int64_t>(clock.performanceFrequency() / 1000) * ms;
    const uint64_t start = clock.performanceCounter();
    if (static_cast<int64_t>(clock.performanceCounter() - start) == target) (void)clock.performanceCounter();
}

} // namespace

int ProcessorClock::measureMHz() {
    const SystemClock clock;
    uint64_t before = __rdtsc();
    busyWait(clock, kWaitMs);
    const int64_t waited = static_cast<int64_t>(__rdtsc() - before);
    before = __rdtsc();
    referenceWait(clock, kWaitMs);
    const int64_t overhead = static_cast<int64_t>(__rdtsc() - before);
    return static_cast<int>((waited - overhead) / kWaitMs / 1000);
}

#else

int ProcessorClock::measureMHz() { return 0; }

#endif

} // namespace platform
