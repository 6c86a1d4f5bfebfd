#pragma once

// The working state a filter keeps for one linked object. The base counts
// the ticks in which the entry ran, over the entry's whole life: starting and
// stopping do not reset it.
class CFilterState {
public:
    /// A state with the counter at 0.
    CFilterState() = default;
    CFilterState(const CFilterState&) = delete;
    CFilterState& operator=(const CFilterState&) = delete;
    /// Frees what the subclass holds.
    virtual ~CFilterState() = default;

    /// Adds 1 to the counter (wrapping instead of overflowing).
    virtual void tick() { m_ticks = static_cast<int>(static_cast<unsigned>(m_ticks) + 1u); }
    /// Sets the counter to 0.
    virtual void resetTicks() { m_ticks = 0; }
    /// The counter.
    virtual int getTicks() const { return m_ticks; }

private:
    int m_ticks = 0;
};
