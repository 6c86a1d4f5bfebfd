#pragma once
#include "core/CLendable.h"
#include "core/CXObject.h"
#include "core/CXString.h"
#include "graphics/CPlayableObserver.h"

class CPlayable;
class CRandomPlayable;

// One playable of a random-playable player: it waits a random number of
// one-second ticks (up to 60 / frequency), then starts its playable, and plays
// bursts of up to limit - 1 starts in a row. As an observer of its playable
// it hears when a play ends. A frequency of 0 or below never starts. The
// playable is held through a CLentHandle: one destroyed before its entry is
// never touched again.
class CRandomPlayableEntry : public CXObject, public CPlayableObserver {
public:
    /// Stores the values, observes the playable and draws the first wait.
    CRandomPlayableEntry(CRandomPlayable* owner, CPlayable* playable, double frequency, int limit, CXString parameter);
    /// Stops observing the playable.
    ~CRandomPlayableEntry() override;
    CRandomPlayableEntry(const CRandomPlayableEntry&) = delete;
    CRandomPlayableEntry& operator=(const CRandomPlayableEntry&) = delete;

    /// Whether the playable plays.
    virtual bool isPlaying();
    /// The playable (null once it is gone).
    virtual CPlayable* getPlayable() { return m_playable.get(); }
    /// Starts in the current burst.
    virtual int getSeqTime() { return m_played; }
    /// One second: counts down while idle and starts the playable when the wait is over.
    virtual void tick();
    /// The playable finished: the burst goes on, or a new wait is drawn.
    bool onPlayableFinished(CPlayable* playable) override;
    /// Draws a new wait and burst size; the played count becomes 0.
    void initialize();
    /// Ticks left before the next start.
    int getCountdown() const { return m_countdown; }
    /// The burst size drawn.
    int getBurstSize() const { return m_burst; }

private:
    // Whether the playable still exists.
    bool alive() const { return static_cast<bool>(m_playable); }

    CRandomPlayable* m_owner;
    CLentHandle<CPlayable> m_playable;
    double m_frequency;
    int m_limit;
    int m_countdown = 0;
    int m_burst = 0;
    int m_played = 0;
    CXString m_parameter;
};
