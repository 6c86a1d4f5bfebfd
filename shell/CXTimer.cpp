#include "shell/CXTimer.h"

#include "platform/Clock.h"
#include "shell/CTimerNotificator.h"

#include <algorithm>

bool CXTimer::s_enabled = true;

namespace {
// The process-wide id counter of newId; main thread only, like every timer call.
int g_nextId = 0;
} // namespace

CTimerObject::CTimerObject(int id, uint32_t period, CTimerNotificator* target, uint32_t now)
    : m_id(id), m_period(period), m_lastFiring(now), m_target(target) {}

CXTimer::CXTimer(CWindow* window) : m_window(window) {}

CXTimer::~CXTimer() {
    for (CTimerObject* timer : m_timers) delete timer;
}

void CXTimer::add(int id, uint32_t period, CTimerNotificator* notificator) {
    m_timers.push_back(new CTimerObject(id, period, notificator, platform::Clock::ticks()));
}

CTimerObject* CXTimer::find(int id) {
    for (CTimerObject* timer : m_timers) {
        if (timer->m_id == id && !timer->m_remove) return timer;
    }
    return nullptr;
}

void CXTimer::remove(int id) {
    // The target is forgotten at once: it may be going (a behaviour removes its timer when destroyed).
    if (CTimerObject* timer = find(id)) {
        timer->m_remove = true;
        timer->m_target = nullptr;
    }
}

void CXTimer::reset(int id) {
    if (CTimerObject* timer = find(id)) timer->m_lastFiring = platform::Clock::ticks();
}

void CXTimer::pause() {
    uint32_t now = platform::Clock::ticks();
    for (CTimerObject* timer : m_timers) timer->m_elapsedAtPause = now - timer->m_lastFiring;
}

void CXTimer::resume() {
    uint32_t now = platform::Clock::ticks();
    for (CTimerObject* timer : m_timers) timer->m_lastFiring = now - timer->m_elapsedAtPause;
}

void CXTimer::enable(bool on) { s_enabled = on; }

bool CXTimer::isEnabled() { return s_enabled; }

int CXTimer::domodal() {
    if (!s_enabled) return 0;
    // The walk goes over a copy, so callbacks may add and remove timers freely:
    // a timer added now waits for the next pass, a removed one is only marked.
    m_pass = m_timers;
    for (CTimerObject* timer : m_pass) {
        uint32_t now = platform::Clock::ticks();
        if (timer->m_remove) {
            m_timers.erase(std::find(m_timers.begin(), m_timers.end(), timer));
            delete timer;
            continue;
        }
        // Compared by subtraction, so the tick count's wrap after 49.7 days does not stop timers.
        if (now - timer->m_lastFiring < timer->m_period) continue;
        ++timer->m_firings;
        if (timer->m_target != nullptr) timer->m_target->onTimer(timer->m_id);
        timer->m_lastFiring = platform::Clock::ticks();
    }
    m_pass.clear();
    return 0;
}

int CXTimer::getCount() const {
    int count = 0;
    for (const CTimerObject* timer : m_timers) count += timer->m_remove ? 0 : 1;
    return count;
}

int CXTimer::newId() {
    // Counters, not addresses: ids stay unique for 2^31 timers, then start again at 1.
    if (g_nextId == 0x7fffffff) g_nextId = 0;
    return ++g_nextId;
}
