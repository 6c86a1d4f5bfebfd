#pragma once
#include "objects/graphic/CFilterEntry.h"

class CFilterParams;

// An entry of a timed effect: a filter entry with a running flag. The
// effect's kinds do more in setRunning when an entry starts.
class CEffectEntry : public CFilterEntry {
public:
    using CFilterEntry::CFilterEntry;

    /// Stores the flag (kinds that take something when starting do it here first).
    virtual void setRunning(CFilterParams* params, bool running) { m_running = running; }
    /// Whether the entry runs.
    bool isRunning() const { return m_running; }

private:
    bool m_running = false;
};
