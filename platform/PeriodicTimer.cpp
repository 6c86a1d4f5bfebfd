#include "platform/PeriodicTimer.h"

#include <chrono>

namespace platform {

PeriodicTimer::~PeriodicTimer() { stop(); }

bool PeriodicTimer::start(uint32_t periodMs, std::function<void()> tick) {
    std::lock_guard<std::mutex> held(m_mutex);
    if (m_thread.joinable() || periodMs == 0 || !tick) return false;
    m_stop = false;
    m_thread = std::thread(&PeriodicTimer::loop, this, periodMs, std::move(tick));
    return true;
}

void PeriodicTimer::stop() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> held(m_mutex);
        if (!m_thread.joinable()) return;
        m_stop = true;
        ending = std::move(m_thread);
    }
    m_wake.notify_all();
    if (ending.get_id() == std::this_thread::get_id()) ending.detach();  // stopped from its own call
    else ending.join();
}

bool PeriodicTimer::running() const {
    std::lock_guard<std::mutex> held(m_mutex);
    return m_thread.joinable();
}

void PeriodicTimer::loop(uint32_t periodMs, std::function<void()> tick) {
    const auto period = std::chrono::milliseconds(periodMs);
    auto due = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> held(m_mutex);
    for (;;) {
        if (m_wake.wait_until(held, due, [this] { return m_stop; })) return;
        held.unlock();
        tick();
        held.lock();
        due += period;
        const auto now = std::chrono::steady_clock::now();
        if (due < now) due = now + period;
    }
}

} // namespace platform
