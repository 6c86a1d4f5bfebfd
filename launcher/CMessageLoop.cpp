/*
 * Runs frames until one reports the end or the pump returns false, counting them in m_frames,
 * which run() clears first.
 */
#include "launcher/CMessageLoop.h"

#include "shell/CWindow.h"

#include <chrono>
#include <thread>

CMessageLoop::CMessageLoop(CWindow& window, Pump pump, Sleep sleep)
    : m_window(window), m_pump(std::move(pump)), m_sleep(sleep ? std::move(sleep) : Sleep(&CMessageLoop::sleep)) {}

void CMessageLoop::sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool CMessageLoop::frame() {
    const bool over = m_window.domodal();
    ++m_frames;
    if (m_afterFrame) m_afterFrame();
    return over;
}

int CMessageLoop::run() {
    m_frames = 0;
    if (frame()) return m_frames;
    for (;;) {
        // The pump goes first, so a quit ends the loop without another sleep, pace wait or frame.
        if (m_pump && !m_pump()) break;
        if (!m_window.isActive()) m_sleep(INACTIVE_SLEEP_MS);
        if (m_pace) m_pace();
        if (frame()) break;
    }
    return m_frames;
}
