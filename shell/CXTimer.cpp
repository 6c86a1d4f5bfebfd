/*
 * Keeps lists of polled timers and links every living list into one static chain, so that a
 * vanishing target can be cut out of all of them. append stamps a timer with the current tick,
 * domodal measures from that stamp, and fire hands a due timer to its target. Removal has two
 * stages: retire marks the timer and drops its target at once, while the object itself is freed
 * when a domodal walk reaches it or its list is destroyed. Nothing here locks, so all calls belong
 * on one thread.
 */
#include "shell/CXTimer.h"

#include "platform/Clock.h"
#include "shell/CTimerNotificator.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <algorithm>

bool CXTimer::enabled = true;
int CXTimer::s_lastId = 0;
CXTimer* CXTimer::s_firstList = nullptr;

CXTimer::CXTimer(CWindow* window) : m_window(window) {
    m_nextList = s_firstList;
    if (m_nextList != nullptr) m_nextList->m_previousList = this;
    s_firstList = this;
}

CXTimer::~CXTimer() {
    (m_previousList != nullptr ? m_previousList->m_nextList : s_firstList) = m_nextList;
    if (m_nextList != nullptr) m_nextList->m_previousList = m_previousList;
    for (CTimerObject* timer : m_timers) {
        // Retiring first gives back the notificator's use count; a timer retired earlier has no
        // target left, so nothing is counted down twice.
        retire(timer);
        delete timer;
    }
}

CTimerObject* CXTimer::append(int id, uint32_t period) {
    m_timers.push_back(new CTimerObject(id, period, platform::Clock::ticks()));
    return m_timers.back();
}

void CXTimer::add(int id, uint32_t period, CUnit6* unit, bool onlyWhileActive) {
    CTimerObject* timer = append(id, period);
    timer->m_unit = unit;
    timer->m_onlyWhileActive = onlyWhileActive;
}

void CXTimer::add(int id, uint32_t period, CWindow* window) { append(id, period)->m_window = window; }

void CXTimer::add(int id, uint32_t period, CTimerNotificator* notificator) {
    CTimerObject* timer = append(id, period);
    timer->m_target = notificator;
    // Counts the timers aimed at this notificator; retire takes the count back.
    if (notificator != nullptr) ++notificator->m_timerUses;
}

CTimerObject* CXTimer::find(int id) {
    for (CTimerObject* timer : m_timers) {
        // Marked timers are passed over, so an id can be added again before the old object is
        // deleted.
        if (timer->m_id == id && !timer->m_remove) return timer;
    }
    return nullptr;
}

void CXTimer::retire(CTimerObject* timer) {
    timer->m_remove = true;
    // Must come before m_target is cleared below, or the count could not be lowered.
    if (timer->m_target != nullptr) --timer->m_target->m_timerUses;
    timer->m_unit = nullptr;
    timer->m_window = nullptr;
    timer->m_target = nullptr;
}

void CXTimer::remove(int id) {
    // The target is forgotten at once: it may be going (a behaviour removes its timer when destroyed).
    if (CTimerObject* timer = find(id)) retire(timer);
}

void CXTimer::reset(int id) {
    if (CTimerObject* timer = find(id)) timer->m_lastFiring = platform::Clock::ticks();
}

uint32_t CXTimer::msUntilDue() const {
    if (!enabled) return NOT_DUE;
    const uint32_t now = platform::Clock::ticks();
    uint32_t soonest = NOT_DUE;
    for (const CTimerObject* timer : m_timers) {
        if (timer->m_remove) continue;
        const uint32_t elapsed = now - timer->m_lastFiring;
        // The comparison keeps the unsigned subtraction from wrapping: with period 100, 30 elapsed
        // gives 70, and 130 elapsed gives 0.
        soonest = std::min(soonest, elapsed >= timer->m_period ? 0u : timer->m_period - elapsed);
    }
    return soonest;
}

void CXTimer::pause() {
    uint32_t now = platform::Clock::ticks();
    for (CTimerObject* timer : m_timers) timer->m_elapsedAtPause = now - timer->m_lastFiring;
}

void CXTimer::resume() {
    uint32_t now = platform::Clock::ticks();
    // Last fired at 1000 and paused at 1300, a timer keeps 300; resumed at 5000 it is stamped
    // 4700, so a period of 500 has 200 left.
    for (CTimerObject* timer : m_timers) timer->m_lastFiring = now - timer->m_elapsedAtPause;
}

void CXTimer::enable(bool on) { enabled = on; }

bool CXTimer::isEnabled() { return enabled; }

void CXTimer::fire(CTimerObject* timer) {
    if (CUnit6* unit = timer->m_unit) {
        // A call held back here still counts as a firing and starts a new period in domodal, so it
        // is not made up once the unit becomes active.
        if (!timer->m_onlyWhileActive || (unit->isActive() && unit->wasInitiallyUpdated())) unit->onTimer(timer->m_id);
    } else if (CWindow* window = timer->m_window) {
        window->OnTimer(timer->m_id);
    } else if (CTimerNotificator* target = timer->m_target) {
        target->onTimer(timer->m_id);
    }
}

int CXTimer::domodal() {
    if (!enabled) return 0;
    // The walk goes over a copy, so callbacks may add and remove timers freely:
    // a timer added now waits for the next pass, a removed one is only marked.
    m_pass = m_timers;
    for (CTimerObject* timer : m_pass) {
        uint32_t now = platform::Clock::ticks();
        if (timer->m_remove) {
            // Only m_timers shrinks; the walk runs over m_pass, so its iteration is undisturbed.
            m_timers.erase(std::find(m_timers.begin(), m_timers.end(), timer));
            delete timer;
            continue;
        }
        // Compared by subtraction, so the tick count's wrap after 49.7 days does not stop timers.
        if (now - timer->m_lastFiring < timer->m_period) continue;
        ++timer->m_firings;
        fire(timer);
        // The timer still exists even if its callback removed it, since removal only marks. Missed
        // periods are not made up: period 100 reached after 350 fires once.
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
    if (s_lastId == 0x7fffffff) s_lastId = 0;
    return ++s_lastId;
}

template <class Test>
void CXTimer::forgetWhere(Test test) {
    for (CXTimer* list = s_firstList; list != nullptr; list = list->m_nextList) {
        for (CTimerObject* timer : list->m_timers) {
            // Retiring leaves the vectors unchanged, so a callback may cause this in the middle of
            // a domodal walk.
            if (!timer->m_remove && test(timer)) retire(timer);
        }
    }
}

void CXTimer::forgetTarget(CTimerNotificator* notificator) {
    // Without the null test, a null argument would match every timer aimed at a unit or window,
    // whose m_target is null.
    if (notificator != nullptr) forgetWhere([&](const CTimerObject* timer) { return timer->m_target == notificator; });
}

void CXTimer::forgetTarget(CUnit6* unit) {
    if (unit != nullptr) forgetWhere([&](const CTimerObject* timer) { return timer->m_unit == unit; });
}

void CXTimer::forgetTarget(CWindow* window) {
    if (window != nullptr) forgetWhere([&](const CTimerObject* timer) { return timer->m_window == window; });
}
