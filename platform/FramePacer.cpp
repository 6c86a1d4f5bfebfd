#include "platform/FramePacer.h"

#include "platform/Clock.h"

#include <algorithm>

namespace platform {

uint64_t FramePacer::nowUs() {
    const Clock& clock = Clock::current();
    const uint64_t frequency = clock.performanceFrequency();
    const uint64_t count = clock.performanceCounter();
    if (frequency == 0) return 0;
    // Split so that the product cannot overflow for any sane frequency.
    return count / frequency * 1000000u + count % frequency * 1000000u / frequency;
}

void FramePacer::setRefreshRate(int hz) {
    m_periodUs = hz >= MIN_REFRESH_HZ && hz <= MAX_REFRESH_HZ ? (1000000u + uint64_t(hz) / 2) / uint64_t(hz) : PERIOD_US;
}

uint32_t FramePacer::wait(bool presentedWithVsync, uint32_t dueInMs) {
    uint64_t now = nowUs();
    if (!m_started) {
        m_periodEnd = now + m_periodUs;
        m_started = true;
    } else if (presentedWithVsync) {
        // A present that waited for the blank starts the next period, a little short so the next present
        // meets the next blank; one that did not really wait (a renderer that only says it does) leaves the
        // period as it was, never shorter than a refresh.
        m_periodEnd = std::max(m_periodEnd, now + m_periodUs - VSYNC_SLACK_US);
    }
    uint64_t until = m_periodEnd;
    const bool early = dueInMs != NOTHING_DUE && now + uint64_t(dueInMs) * 1000u < until;
    if (early) until = now + uint64_t(dueInMs) * 1000u;
    // Whole milliseconds, rounded to the nearest, never below the shortest wait.
    const uint64_t left = until > now ? until - now : 0;
    const uint32_t ms = std::max<uint32_t>(MIN_WAIT_MS, static_cast<uint32_t>((left + 500) / 1000));
    Clock::current().sleep(ms);
    now = nowUs();
    m_refreshPass = !early;
    // A wait for the period's end opens the next period; a late loop does not try to catch up.
    if (!early) {
        m_periodEnd += m_periodUs;
        if (m_periodEnd <= now) m_periodEnd = now + m_periodUs;
    }
    return ms;
}

} // namespace platform
