#pragma once
#include "core/CXString.h"
#include "script/CMC_Object.h"
#include "shell/CTimerNotificator.h"

#include <cstdint>

class CMC_ObjectsContainer;
class CMElement;
class CWindow;
class CXArchive;
class CXTimer;

// TIMER (type 2007): periodic events for a scene. The object rides on its
// window's software timer list under an id of its own (CXTimer::newId, never
// its address) with the ELAPSE period. Each time the period has passed the
// list calls it; an enabled TIMER counts the tick and fires "ONTICK^" with the
// count and, when nothing handled that, "ONTICK". With a tick limit (TICKS)
// the TIMER disables itself on the tick that reaches it.
//
// A TIMER from a definition registers only when ELAPSE is given; one read
// from the binary form always registers (an empty ELAPSE then ticks every
// frame) and starts enabled with count 0. Disabled, the registration keeps
// firing and every call is ignored. PAUSE and RESUME act on the whole
// window's timer list (CXTimer::pause/resume) but never switch the list off,
// so other TIMERs keep ticking. done() takes the registration away: a
// finished TIMER is never called again.
class CMC_Timer : public CMC_Object, public CTimerNotificator {
public:
    /// The type number.
    static constexpr int TYPE = 2007;

    /// From a definition element: ENABLED, ELAPSE (registers when not empty) and TICKS, then the events.
    CMC_Timer(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty, enabled, unregistered object named "temp" (the binary form fills and registers it).
    explicit CMC_Timer(CMC_ObjectsContainer* container);
    /// Takes the registration off the window's timer list.
    ~CMC_Timer() override;

    /// Takes the registration off the window's timer list, then the common done ("ONDONE").
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONTICK".
    CXString** getBehavioursList() override;
    /// The common head, the ELAPSE text and the tick limit; reading registers the TIMER in every case.
    void serialize(CXArchive* archive) override;
    /// One tick of the registration: counted and announced while enabled, ignored otherwise.
    void onTimer(int id) override;

    /// Only when disabled: count 0, enabled, and the period restarts now.
    void enable();
    /// Disabled; the count, the registration and its phase stay.
    void disable();
    /// Disabled, and every timer of the window keeps the time since it last fired.
    void pause();
    /// Only when disabled: enabled, and every timer of the window gets back the time it had at the last pause.
    void resume();
    /// The period restarts now and the count goes to 0; enabled stays as it is.
    void reset();
    /// The period restarts now and the tick limit becomes n; the count stays.
    void set(int limit);
    /// The registration's period becomes ms (nothing without a registration); the ELAPSE text stays.
    void setElapse(uint32_t ms);

    /// The ticks counted since the last enabling from the disabled state or reset.
    int getTick() const { return m_count; }
    /// Whether ticks count and fire events.
    bool isEnabled() const { return m_enabled; }
    /// The tick limit (0 or less: none).
    int getLimit() const { return m_limit; }
    /// The ELAPSE text as written.
    const CXString& getElapseText() const { return m_interval; }
    /// The id of the registration on the window's timer list, 0 when the TIMER has none.
    int getTimerId() const { return m_timerId; }

private:
    // The window's software timer list, or null.
    CXTimer* timers() const;
    // Registers with the window's timer list under a new id, with the ELAPSE text as the period.
    void registerTimer();
    // Takes the registration off the timer list (nothing without one).
    void unregister();

    CWindow* m_window = nullptr;
    bool m_enabled = true;
    int m_count = 0;
    int m_limit = 0;
    CXString m_interval;
    int m_timerId = 0;  // a CXTimer::newId value; 0 while unregistered
};
