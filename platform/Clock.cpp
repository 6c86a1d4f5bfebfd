/*
 * Supplies time through one process-wide atomic pointer: null selects the system clock, and a
 * FakeClock puts itself there while it lives. Ticks and the counter come from the steady clock, so
 * changes to the calendar time do not disturb them.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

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
    // The cast keeps the low 32 bits, which makes the wrap: 4294967301 ms reads as 5.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

uint64_t SystemClock::performanceCounter() const {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

uint64_t SystemClock::performanceFrequency() const { return 1000000000u; }

int64_t SystemClock::calendarTime() const { return static_cast<int64_t>(std::time(nullptr)); }

void SystemClock::sleep(uint32_t ms) const { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool Clock::utcTime(int64_t seconds, std::tm* fields) {
    if (fields == nullptr) return false;
    const std::time_t value = static_cast<std::time_t>(seconds);
    return gmtime_r(&value, fields) != nullptr;
}

// m_previous is declared last, so both times are set before install() makes this clock visible to
// other threads.
FakeClock::FakeClock(uint32_t startMs)
    : m_ms(startMs), m_calendarMs(static_cast<int64_t>(std::time(nullptr)) * 1000), m_previous(install(this)) {}

int64_t FakeClock::calendarTime() const {
    // Whole seconds, rounded down also before 1970.
    const int64_t ms = m_calendarMs.load();
    // Plain division would round towards zero: for -1500 ms, (1500 + 999) / 1000 is 2, giving -2
    // rather than -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Nested fakes must be destroyed in reverse order of creation, or a pointer to a destroyed clock
// is put back in force.
FakeClock::~FakeClock() { install(m_previous); }

} // namespace platform
