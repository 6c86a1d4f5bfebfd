#include "media/CRandomPlayable.h"

#include "media/CRandomPlayableEntry.h"
#include "shell/CRandomPlayableNotifier.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <algorithm>

CRandomPlayable::CRandomPlayable(CWindow* window, CUnit6* unit)
    : m_unit(unit), m_timer(window != nullptr ? window->GetTimerInterface() : nullptr) {
    m_entries.reserve(101);
    if (m_timer != nullptr) {
        // A fresh id of the timer list's counter, never the object's address.
        m_timerId = CXTimer::newId();
        m_timer->add(m_timerId, 1000, this);
    }
}

CRandomPlayable::~CRandomPlayable() {
    // The destructor of the notificator base takes the timer off every list as well.
    CXTimer::forgetTarget(this);
    m_entries.clear();
}

void CRandomPlayable::add(CPlayable* playable, double frequency, int limit, CXString parameter) {
    m_entries.push_back(std::make_unique<CRandomPlayableEntry>(this, playable, frequency, limit, parameter));
}

void CRandomPlayable::remove(CPlayable* playable) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->getPlayable() == playable) {
            m_entries.erase(it);
            return;
        }
    }
}

void CRandomPlayable::addNotifier(CRandomPlayableNotifier* notifier) { m_notifiers.push_back(notifier); }

void CRandomPlayable::removeNotifier(CRandomPlayableNotifier* notifier) {
    m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), notifier), m_notifiers.end());
}

bool CRandomPlayable::notify(CRandomPlayableEntry* entry, bool started) {
    bool answer = false;
    const std::vector<CRandomPlayableNotifier*> told = m_notifiers;
    for (CRandomPlayableNotifier* notifier : told) {
        answer = started ? notifier->onRandomPlayableStarted(entry->getPlayable(), entry->getSeqTime())
                         : notifier->onRandomPlayableFinished(entry->getPlayable(), entry->getSeqTime());
    }
    return answer;
}

void CRandomPlayable::onTimer(int /*id*/) {
    // Entries added or removed by a start are taken into account from the next tick; a removed one is not
    // ticked.
    std::vector<CRandomPlayableEntry*> pass;
    for (const auto& entry : m_entries) pass.push_back(entry.get());
    for (CRandomPlayableEntry* entry : pass) {
        const bool still = std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.get() == entry; });
        if (still) entry->tick();
    }
}

CRandomPlayableEntry* CRandomPlayable::getEntry(int i) const {
    return i >= 0 && i < getCount() ? m_entries[static_cast<size_t>(i)].get() : nullptr;
}
