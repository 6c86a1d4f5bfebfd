#pragma once
#include "objects/graphic/CFilter.h"
#include "shell/CTimerNotificator.h"

#include <vector>

class CEffectEntry;
class CFilterObserver;

// A filter that runs over time. While one of its entries runs, the effect
// rides on its window's software timer list with a period of 1 ms under an
// id of its own (CXTimer::newId), so it ticks once in every frame in which
// the clock moved; the first tick that finds nothing running takes it off
// (a still scene lets the engine wait), and START puts it back. While the
// window's timers are switched off it does not tick. Each tick steps every
// running entry once: a step that finishes its entry stops it (observers
// hear onFilterFinished), any other step is announced with onFilterTick.
// Observers may link, unlink, start or stop from inside their calls.
class CFilterEffect : public CFilter, public CTimerNotificator {
public:
    /// An effect for the window, on no timer list until an entry runs.
    explicit CFilterEffect(CWindow* window);
    /// Leaves the timer list, then removes every entry without telling anyone.
    ~CFilterEffect() override;

    /// Appends the entry (null is ignored).
    void addEntry(CFilterEntry* entry) override;

    /// Whether the object's entry runs; false when it is not linked.
    virtual bool isRunning(CGraphicsObject* object);
    /// start of the entry's object.
    virtual void startEntry(CEffectEntry* entry);
    /// Not linked or running already: nothing. Else the observers hear onFilterStarted, then the entry runs.
    virtual void start(CGraphicsObject* object);
    /// stop of the entry's object.
    virtual void stopEntry(CEffectEntry* entry);
    /// Not running: nothing. Else the entry stops, then the observers hear onFilterFinished.
    virtual void stop(CGraphicsObject* object);
    /// One tick of the effect for the entry; true when the effect has finished for it.
    virtual bool step(CEffectEntry* entry, CFilterParams* params) = 0;

    /// One tick: every running entry is counted and stepped, in list order.
    void onTimer(int id) override;

    /// Adds an observer (not owned; once).
    void addObserver(CFilterObserver* observer);
    /// Takes an observer out (nothing when it is not there).
    void removeObserver(CFilterObserver* observer);
    /// Takes the effect off its window's timer list (a later START joins it again).
    void leaveTimers();
    /// Puts the effect on its window's timer list, ticking every millisecond, unless it is there already.
    void joinTimers();
    /// The id of the effect's timer (0 when it has none).
    int getTimerId() const { return m_timerId; }

private:
    // The object's entry as an effect entry, or null.
    CEffectEntry* effectEntry(CGraphicsObject* object);

    std::vector<CFilterObserver*> m_observers;  // not owned
    int m_timerId = 0;
};
