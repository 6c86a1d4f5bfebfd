#include "objects/graphic/CFilterEffect.h"

#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CFilterObserver.h"
#include "objects/graphic/CFilterState.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <algorithm>

CFilterEffect::CFilterEffect(CWindow* window) : CFilter(window) { m_observers.reserve(101); }

void CFilterEffect::joinTimers() {
    if (m_timerId != 0) return;
    CWindow* window = getWindow();
    CXTimer* timers = window != nullptr ? window->GetTimerInterface() : nullptr;
    if (timers == nullptr) return;
    m_timerId = CXTimer::newId();
    timers->add(m_timerId, 1, this);
}

CFilterEffect::~CFilterEffect() {
    leaveTimers();
    m_observers.clear();
    // The plain removal: nobody is told.
    destroyAllEntries();
}

void CFilterEffect::leaveTimers() {
    if (m_timerId == 0) return;
    CWindow* window = getWindow();
    if (CXTimer* timers = window != nullptr ? window->GetTimerInterface() : nullptr) timers->remove(m_timerId);
    m_timerId = 0;
}

void CFilterEffect::addEntry(CFilterEntry* entry) { appendEntry(entry); }

CEffectEntry* CFilterEffect::effectEntry(CGraphicsObject* object) {
    return dynamic_cast<CEffectEntry*>(findEntry(object));
}

bool CFilterEffect::isRunning(CGraphicsObject* object) {
    CEffectEntry* entry = effectEntry(object);
    return entry != nullptr && entry->isRunning();
}

void CFilterEffect::startEntry(CEffectEntry* entry) {
    if (entry != nullptr) start(entry->getObject());
}

void CFilterEffect::stopEntry(CEffectEntry* entry) {
    if (entry != nullptr) stop(entry->getObject());
}

void CFilterEffect::start(CGraphicsObject* object) {
    CEffectEntry* entry = effectEntry(object);
    if (entry == nullptr || entry->isRunning()) return;
    const std::vector<CFilterObserver*> told = m_observers;
    for (CFilterObserver* observer : told) {
        observer->onFilterStarted(entry, this);
        // An observer may have unlinked the object (its entry is gone then) or linked it afresh.
        entry = effectEntry(object);
        if (entry == nullptr) return;
    }
    if (!entry->isRunning()) entry->setRunning(getParams(), true);
    joinTimers();
}

void CFilterEffect::stop(CGraphicsObject* object) {
    CEffectEntry* entry = effectEntry(object);
    if (entry == nullptr || !entry->isRunning()) return;
    entry->setRunning(getParams(), false);
    const std::vector<CFilterObserver*> told = m_observers;
    for (CFilterObserver* observer : told) {
        observer->onFilterFinished(entry, this);
        entry = effectEntry(object);
        if (entry == nullptr) return;
    }
}

void CFilterEffect::onTimer(int) {
    // The list is walked by index and its length read again for every entry: observers may link and unlink.
    for (int i = 0; i < getEntryCount(); ++i) {
        auto* entry = dynamic_cast<CEffectEntry*>(entryAt(i));
        if (entry == nullptr || !entry->isRunning()) continue;
        if (CFilterState* state = entry->getState()) state->tick();
        if (step(entry, getParams())) {
            stopEntry(entry);
            continue;
        }
        CGraphicsObject* object = entry->getObject();
        const std::vector<CFilterObserver*> told = m_observers;
        for (CFilterObserver* observer : told) {
            observer->onFilterTick(entry, this);
            // An entry removed by its own notification is not touched again.
            entry = effectEntry(object);
            if (entry == nullptr) break;
        }
    }
    // With nothing running the effect leaves the window's timers, so a still scene lets the engine wait;
    // the next START joins them again.
    for (int i = 0; i < getEntryCount(); ++i) {
        auto* entry = dynamic_cast<CEffectEntry*>(entryAt(i));
        if (entry != nullptr && entry->isRunning()) return;
    }
    leaveTimers();
}

void CFilterEffect::addObserver(CFilterObserver* observer) {
    if (observer == nullptr) return;
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) m_observers.push_back(observer);
}

void CFilterEffect::removeObserver(CFilterObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}
