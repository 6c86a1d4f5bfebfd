/*
 * Steps registered playables at their own frame rates, keeping them as raw pointers in entries
 * numbered by a rising serial. Stepping, pausing or resuming calls out to playables that may
 * change the list, so those loops first copy serials or pointers and look each one up again before
 * using it. A static list of live managers lets a playable being destroyed be dropped from all of
 * them at once.
 */
#include "media/CAnimationManager.h"

#include "graphics/CPlayable.h"
#include "platform/Clock.h"

#include <algorithm>

std::vector<CAnimationManager*> CAnimationManager::s_managers;
bool (*CAnimationManager::s_groupTest)(CMC_Groupped*, CPlayable*) = nullptr;

CAnimationManager::CAnimationManager() {
    m_entries.reserve(101);
    s_managers.push_back(this);
}

CAnimationManager::~CAnimationManager() {
    s_managers.erase(std::remove(s_managers.begin(), s_managers.end(), this), s_managers.end());
}

void CAnimationManager::add(CPlayable* playable, CRefreshScreen* screen) {
    // The first step waits a whole frame time, because the clock starts here. Nothing stops a
    // playable from being added twice, and each entry is then stepped separately.
    m_entries.push_back(Entry{playable, screen, false, platform::Clock::ticks(), ++m_serials});
}

void CAnimationManager::remove(CPlayable* playable) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->playable == playable) {
            m_entries.erase(it);
            return;
        }
    }
}

bool CAnimationManager::isRegistered(CPlayable* playable) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.playable == playable; });
}

// The returned pointer reaches into the vector, so it must not be used after a call that may add
// or remove entries.
CAnimationManager::Entry* CAnimationManager::find(uint64_t serial) {
    // Entries are appended with rising serials and removals keep the order, so the list is sorted by serial.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), serial,
                               [](const Entry& entry, uint64_t wanted) { return entry.serial < wanted; });
    return it != m_entries.end() && it->serial == serial ? &*it : nullptr;
}

int CAnimationManager::domodal() {
    const uint32_t now = platform::Clock::ticks();
    // Marking: every entry present now whose playable plays and whose frame time has passed.
    std::vector<uint64_t> pass;
    pass.reserve(m_entries.size());
    for (const Entry& entry : m_entries) pass.push_back(entry.serial);
    for (uint64_t serial : pass) {
        Entry* entry = find(serial);
        if (entry == nullptr || !entry->playable->isPlaying()) continue;
        const int fps = entry->playable->getFPS();
        // A rate below 1 cannot come from an animation (SetFPS holds it at 1); it is stepped every frame.
        const uint32_t period = fps >= 1 ? static_cast<uint32_t>(1000 / fps) : 0;
        // At 15 frames per second the period is 1000 / 15 = 66 ms: 65 ms after the last step the
        // entry waits, at 66 it is due. The unsigned difference stays right when the counter
        // wraps. The step time becomes the present, so frames missed during a delay are not made
        // up.
        if (period <= now - entry->lastStep) {
            entry->lastStep = platform::Clock::ticks();
            entry->marked = true;
        }
    }
    // Stepping: the entries still registered that were marked.
    pass.clear();
    for (const Entry& entry : m_entries) pass.push_back(entry.serial);
    for (uint64_t serial : pass) {
        Entry* entry = find(serial);
        if (entry == nullptr || !entry->marked) continue;
        // Cleared before the step, since next() may remove this very entry or move the vector's
        // storage, leaving the pointer stale.
        entry->marked = false;
        entry->playable->next();
    }
    return 0;
}

uint32_t CAnimationManager::msUntilDue() const {
    const uint32_t now = platform::Clock::ticks();
    uint32_t soonest = NOT_DUE;
    for (const Entry& entry : m_entries) {
        if (!entry.playable->isPlaying()) continue;
        const int fps = entry.playable->getFPS();
        if (fps < 1) continue;
        const uint32_t period = static_cast<uint32_t>(1000 / fps);
        const uint32_t elapsed = now - entry.lastStep;
        // With a period of 66 ms and 50 elapsed, 16 remain; an overdue entry gives 0 instead of
        // wrapping below zero.
        soonest = std::min(soonest, elapsed >= period ? 0u : period - elapsed);
    }
    return soonest;
}

void CAnimationManager::pause() {
    std::vector<CPlayable*> playing;
    for (const Entry& entry : m_entries) {
        if (entry.playable->isPlaying()) playing.push_back(entry.playable);
    }
    for (CPlayable* playable : playing) {
        // An earlier pause() may have destroyed this playable; the test compares addresses without
        // touching the object.
        if (isRegistered(playable)) playable->pause();
    }
}

void CAnimationManager::resume(CMC_Groupped* group) {
    std::vector<CPlayable*> paused;
    for (const Entry& entry : m_entries) {
        if (entry.playable->isPaused() && (group == nullptr || contains(group, entry.playable))) {
            paused.push_back(entry.playable);
        }
    }
    for (CPlayable* playable : paused) {
        if (isRegistered(playable)) playable->resume();
    }
}

void CAnimationManager::forgetEverywhere(CPlayable* playable) {
    for (CAnimationManager* manager : s_managers) {
        // Unlike remove, this takes out duplicates too, so no second entry is left pointing at the
        // playable.
        manager->m_entries.erase(std::remove_if(manager->m_entries.begin(), manager->m_entries.end(),
                                                [&](const Entry& e) { return e.playable == playable; }),
                                 manager->m_entries.end());
    }
}

bool CAnimationManager::contains(CMC_Groupped* group, CPlayable* playable) {
    return s_groupTest != nullptr && s_groupTest(group, playable);
}

void CAnimationManager::setGroupTest(bool (*test)(CMC_Groupped*, CPlayable*)) { s_groupTest = test; }
