/*
 * Calls a function at a fixed pace on a detached thread that shares one State block with the timer
 * object. start builds the block and hands it to loop; stop takes it from the object, raises its
 * flag and waits until no call is under way. The object's mutex guards which block is current, the
 * block's own mutex guards its flags, and loop releases the latter during each call so that stop
 * can get in.
 */
#include "platform/PeriodicTimer.h"

#include <chrono>

namespace platform {

PeriodicTimer::~PeriodicTimer() { stop(); }

bool PeriodicTimer::start(uint32_t periodMs, std::function<void()> tick) {
    std::lock_guard<std::mutex> held(m_mutex);
    if (m_state || periodMs == 0 || !tick) return false;
    auto state = std::make_shared<State>();
    state->tick = std::move(tick);
    state->ended = m_threadEndForTesting;
    std::thread thread(&PeriodicTimer::loop, state, periodMs);
    m_threadId = thread.get_id();
    thread.detach();
    m_state = std::move(state);
    return true;
}

void PeriodicTimer::stop() {
    std::shared_ptr<State> state;
    std::thread::id thread;
    {
        std::lock_guard<std::mutex> held(m_mutex);
        if (!m_state) return;
        state = std::move(m_state);
        thread = m_threadId;
    }
    // Declared outside the locked scope, so the function and what it captured are destroyed after
    // the state's mutex is released.
    std::function<void()> tick;
    {
        std::unique_lock<std::mutex> held(state->mutex);
        state->stop = true;
        state->wake.notify_all();
        // Stopped from its own call: the thread ends once that call returns.
        if (thread == std::this_thread::get_id()) return;
        state->idle.wait(held, [&] { return !state->calling; });
        // No call starts any more: the function goes here, not on the timer's thread.
        tick = std::move(state->tick);
    }
}

bool PeriodicTimer::running() const {
    std::lock_guard<std::mutex> held(m_mutex);
    return m_state != nullptr;
}

void PeriodicTimer::loop(std::shared_ptr<State> state, uint32_t periodMs) {
    const auto period = std::chrono::milliseconds(periodMs);
    auto due = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> held(state->mutex);
    for (;;) {
        if (state->wake.wait_until(held, due, [&] { return state->stop; })) break;
        state->calling = true;
        held.unlock();
        state->tick();
        held.lock();
        state->calling = false;
        state->idle.notify_all();
        due += period;
        const auto now = std::chrono::steady_clock::now();
        // With a period of 10 ms, a call due at 100 that ends at 135 gives 110, already past, so
        // the next is due at 145.
        if (due < now) due = now + period;
    }
    const std::function<void()> ended = std::move(state->ended);
    held.unlock();
    if (ended) ended();
}

} // namespace platform
