#pragma once

class CEffectEntry;
class CFilterEffect;

// What hears of a timed effect's entries: when one starts, ticks without
// finishing, and stops (by STOP or because its effect finished).
class CFilterObserver {
public:
    virtual ~CFilterObserver() = default;
    /// The entry is about to run (it is not running yet).
    virtual void onFilterStarted(CEffectEntry* entry, CFilterEffect* effect) = 0;
    /// The entry ran one tick and its effect did not finish.
    virtual void onFilterTick(CEffectEntry* entry, CFilterEffect* effect) = 0;
    /// The entry has stopped.
    virtual void onFilterFinished(CEffectEntry* entry, CFilterEffect* effect) = 0;
};
