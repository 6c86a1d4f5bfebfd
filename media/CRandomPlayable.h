#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "shell/CRandomPlayerIfc.h"
#include "shell/CTimerNotificator.h"

#include <memory>
#include <vector>

class CPlayable;
class CRandomPlayableEntry;
class CRandomPlayableNotifier;
class CUnit6;
class CWindow;
class CXTimer;

// The scene's background playables that start by themselves at random
// moments: an animation that plays one of its events now and then, or any
// playable started with a fixed event name. Each entry is checked once a
// second on the window's software timer; the notifiers are asked before
// each start and told after each finish. Main thread only.
class CRandomPlayable : public CXObject, public CTimerNotificator, public CRandomPlayerIfc {
public:
    /// Empty lists; registers a 1000 ms timer (of a fresh id) on the window's timer list.
    CRandomPlayable(CWindow* window, CUnit6* unit);
    /// Removes its timer and deletes every entry.
    ~CRandomPlayable() override;
    CRandomPlayable(const CRandomPlayable&) = delete;
    CRandomPlayable& operator=(const CRandomPlayable&) = delete;

    /// Appends an entry: frequency in starts per minute, burst limit, the event to play (empty: a random
    /// event of an animation).
    void add(CPlayable* playable, double frequency, int limit, CXString parameter) override;
    /// Deletes the first entry of the playable (nothing when none).
    void remove(CPlayable* playable) override;
    /// Appends a notifier (not owned; no duplicate check).
    void addNotifier(CRandomPlayableNotifier* notifier) override;
    /// Removes a notifier.
    void removeNotifier(CRandomPlayableNotifier* notifier) override;
    /// Asks every notifier (started or finished) with the entry's playable and played count; the last
    /// answer, false without notifiers.
    bool notify(CRandomPlayableEntry* entry, bool started);
    /// Ticks every entry, in order.
    void onTimer(int id) override;
    /// The number of entries.
    int getCount() const { return static_cast<int>(m_entries.size()); }
    /// Entry i (null out of range).
    CRandomPlayableEntry* getEntry(int i) const;
    /// The unit given at construction.
    CUnit6* getUnit() const { return m_unit; }

private:
    CUnit6* m_unit;
    CXTimer* m_timer;
    int m_timerId = 0;
    std::vector<std::unique_ptr<CRandomPlayableEntry>> m_entries;
    std::vector<CRandomPlayableNotifier*> m_notifiers;
};
