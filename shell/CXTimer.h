#pragma once
#include "core/CXObject.h"

#include <cstdint>
#include <vector>

class CTimerNotificator;
class CUnit6;
class CWindow;

// One software timer of CXTimer: an id, a period, the time it last fired and
// its one target (a scene unit, a window or a notificator). Made only by
// CXTimer::add.
class CTimerObject : public CXObject {
public:
    /// The id given to add.
    int getId() const { return m_id; }
    /// The period in milliseconds.
    uint32_t getPeriod() const { return m_period; }
    /// Sets the period; the next firing is due that long after the last one (or the last restart).
    void setPeriod(uint32_t period) { m_period = period; }
    /// How many times the timer has become due.
    uint64_t getFiringCount() const { return m_firings; }
    /// Whether remove marked it; it no longer fires and goes at the next pass.
    bool isRemoved() const { return m_remove; }
    /// Whether a unit target is called only while the unit is active and initially updated.
    bool isOnlyWhileActive() const { return m_onlyWhileActive; }

private:
    friend class CXTimer;
    CTimerObject(int id, uint32_t period, uint32_t now) : m_id(id), m_period(period), m_lastFiring(now) {}

    int m_id;
    uint32_t m_period;
    uint64_t m_firings = 0;
    uint32_t m_lastFiring;
    uint32_t m_elapsedAtPause = 0;
    CUnit6* m_unit = nullptr;
    CWindow* m_window = nullptr;
    CTimerNotificator* m_target = nullptr;
    bool m_onlyWhileActive = true;
    bool m_remove = false;
};

// The engine's software timers, polled once per frame (domodal, from the
// window's tick) on the main thread, timed by platform::Clock. A timer calls
// its target each time its period has elapsed, at most once per pass; the
// next period is measured from the end of the callback. Timers added during
// a pass do not fire in it; a timer removed during a pass does not fire
// again, and is deleted at the next pass. Due times are compared by
// subtraction, so the tick count's wrap after 49.7 days stops no timer.
//
// Ids are chosen by the caller and not tested for uniqueness; callers that
// need an id of their own take one from newId(), a counter (never an
// object's address).
//
// Targets are not owned. A target that goes takes its timers with it:
// notificators do so themselves (CTimerNotificator's destructor), scene
// units and windows call forgetTarget from theirs.
class CXTimer : public CXObject {
public:
    /// An empty timer list for the window (may be null).
    explicit CXTimer(CWindow* window = nullptr);
    /// Deletes every timer object.
    ~CXTimer() override;
    CXTimer(const CXTimer&) = delete;
    CXTimer& operator=(const CXTimer&) = delete;

    /// Registers a periodic call of the unit's onTimer (not owned) under the id, starting now; with
    /// onlyWhileActive the unit is called only while it is active and initially updated.
    void add(int id, uint32_t period, CUnit6* unit, bool onlyWhileActive);
    /// Registers a periodic call of the window's OnTimer (not owned) under the id, starting now.
    void add(int id, uint32_t period, CWindow* window);
    /// Registers a periodic callback of the notificator (not owned) under the id, starting now.
    void add(int id, uint32_t period, CTimerNotificator* notificator);
    /// The first live timer in list order with this id, or null.
    CTimerObject* find(int id);
    /// Marks the first live timer with this id for removal and forgets its target (nothing when there is none).
    void remove(int id);
    /// The first live timer with this id restarts its period now.
    void reset(int id);
    /// Milliseconds from now until the first live timer falls due (0 when one is due already); NOT_DUE
    /// when there is none or the timers are switched off.
    uint32_t msUntilDue() const;
    /// What msUntilDue gives when nothing falls due.
    static constexpr uint32_t NOT_DUE = 0xFFFFFFFFu;
    /// Keeps, for every timer, the time since it last fired.
    void pause();
    /// Every timer gets back the time it had left at pause.
    void resume();
    /// The static switch that lets domodal fire timers.
    static void enable(bool on);
    /// Whether domodal fires timers.
    static bool isEnabled();
    /// One pass: deletes removed timers and fires the due ones; 0.
    int domodal();
    /// The window frame's step; the same as domodal.
    void tick() { domodal(); }
    /// The number of timers that are not marked for removal.
    int getCount() const;

    /// A fresh timer id from a process-wide counter (1, 2, 3, ...; never 0).
    static int newId();
    /// Removes, in every timer list, every timer that targets the notificator.
    static void forgetTarget(CTimerNotificator* notificator);
    /// Removes, in every timer list, every timer that targets the unit.
    static void forgetTarget(CUnit6* unit);
    /// Removes, in every timer list, every timer that targets the window.
    static void forgetTarget(CWindow* window);

private:
    // Appends a timer that starts now.
    CTimerObject* append(int id, uint32_t period);
    // Marks the timer removed and lets go of its target.
    static void retire(CTimerObject* timer);
    // Calls the timer's target.
    static void fire(CTimerObject* timer);
    // Retires every timer of every list that the test picks.
    template <class Test>
    static void forgetWhere(Test test);

    std::vector<CTimerObject*> m_timers;
    std::vector<CTimerObject*> m_pass;  // the copy walked by domodal
    CWindow* m_window;
    static bool enabled;
    CXTimer* m_previousList = nullptr;  // the chain of every timer list alive, for forgetTarget
    CXTimer* m_nextList = nullptr;
    static CXTimer* s_firstList;
    static int s_lastId;  // the counter of newId
};
