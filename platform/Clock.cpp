#include "platform/Clock.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<const Clock*> s_installed{nullptr};
}

const Clock& Clock::current() {
    static const SystemClock system;
    const Clock* installed = s_installed.load(std::memory_order_acquire);
    return installed ? *installed : system;
}

const Clock* Clock::install(const Clock* clock) {
    return s_installed.exchange(clock, std::memory_order_acq_rel);
}

uint32_t SystemClock::tickCount() const {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

uint64_t SystemClock::performanceCounter() const {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

uint64_t SystemClock::performanceFrequency() const { return 1000000000u; }

FakeClock::FakeClock(uint32_t startMs) : m_ms(startMs), m_previous(install(this)) {}

FakeClock::~FakeClock() { install(m_previous); }

} // namespace platform
