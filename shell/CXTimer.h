#pragma once
#include "core/CXObject.h"

#include <cstdint>
#include <vector>

class CTimerNotificator;
class CWindow;

// One software timer of CXTimer: an id, a period, the time it last fired and
// its target. Made only by CXTimer::add.
class CTimerObject : public CXObject {
public:
    CTimerObject(int id, uint32_t period, CTimerNotificator* target, uint32_t now);

    int getId() const { return m_id; }
    uint32_t getPeriod() const { return m_period; }
    /// How many times the timer has become due.
    uint64_t getFiringCount() const { return m_firings; }
    /// Whether remove marked it; it no longer fires and goes at the next pass.
    bool isRemoved() const { return m_remove; }

private:
    friend class CXTimer;
    int m_id;
    uint32_t m_period;
    uint64_t m_firings = 0;
    uint32_t m_lastFiring;
    uint32_t m_elapsedAtPause = 0;
    CTimerNotificator* m_target;
    bool m_remove = false;
};

// The engine's software timers, polled once per frame (domodal, from the
// window's tick) on the main thread, timed by platform::Clock. A timer calls
// its notificator's onTimer(id) each time its period has elapsed, at most
// once per pass; the next period is measured from the end of the callback.
// Timers added during a pass do not fire in it; a timer removed during a
// pass does not fire again, and is deleted at the next pass.
//
// Ids are chosen by the caller and not tested for uniqueness; callers that
// need an id of their own take one from newId(), a counter (never an
// object's address).
//
// So far only the notificator form exists; the unit and window
// forms come with the rest of the window.
class CXTimer : public CXObject {
public:
    /// An empty timer list for the window (may be null).
    explicit CXTimer(CWindow* window = nullptr);
    /// Deletes every timer object.
    ~CXTimer() override;
    CXTimer(const CXTimer&) = delete;
    CXTimer& operator=(const CXTimer&) = delete;

    /// Registers a periodic callback of the notificator (not owned) under the id, starting now.
    void add(int id, uint32_t period, CTimerNotificator* notificator);
    /// The first live timer in list order with this id, or null.
    CTimerObject* find(int id);
    /// Marks the first live timer with this id for removal and forgets its target (nothing when there is none).
    void remove(int id);
    /// The first live timer with this id restarts its period now.
    void reset(int id);
    /// Keeps, for every timer, the time since it last fired.
    void pause();
    /// Every timer gets back the time it had left at pause.
    void resume();
    /// The static switch that lets domodal fire timers.
    static void enable(bool on);
    static bool isEnabled();
    /// One pass: deletes removed timers and fires the due ones; 0.
    int domodal();
    /// The window frame's step; the same as domodal.
    void tick() { domodal(); }
    /// The number of timers that are not marked for removal.
    int getCount() const;

    /// A fresh timer id from a process-wide counter (1, 2, 3, ...; never 0).
    static int newId();

private:
    std::vector<CTimerObject*> m_timers;
    std::vector<CTimerObject*> m_pass;  // the copy walked by domodal
    CWindow* m_window;
    static bool s_enabled;
};
