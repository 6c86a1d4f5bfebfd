#pragma once
#include <algorithm>
#include <vector>

class CPlayable;

// What hears from a playable that it started, advanced, finished or
// resumed. Every answer defaults to false.
//
// An observer remembers the playables it is registered with (as a notifier
// or as the generic notifier) and takes itself out of them when it is
// destroyed; a playable that is being destroyed takes itself out of its
// observers. A notification under way passes over an observer destroyed
// during it.
class CPlayableObserver {
public:
    /// An observer registered with nothing.
    CPlayableObserver() = default;
    /// A new observer registered with nothing (registrations are not copied).
    CPlayableObserver(const CPlayableObserver&) {}
    /// Keeps this observer's own registrations.
    CPlayableObserver& operator=(const CPlayableObserver&) { return *this; }
    /// Takes this observer out of every playable it is registered with.
    virtual ~CPlayableObserver();

    /// The playable started (notify code 1); false here.
    virtual bool onPlayableStarted(CPlayable* playable) { return false; }
    /// The playable advanced, for example to another frame (code 2); false here.
    virtual bool onPlayableTick(CPlayable* playable) { return false; }
    /// The playable finished or was stopped with notification (code 3); false here.
    virtual bool onPlayableFinished(CPlayable* playable) { return false; }
    /// The playable resumed (code 4); false here.
    virtual bool onPlayableResumed(CPlayable* playable) { return false; }

protected:
    /// Takes this observer out of every playable it is registered with (the destructor's work, done early by
    /// an owner that is finished before it is destroyed); notifications under way pass over it.
    void stopObserving();
    /// Whether this observer is still registered with the playable (false once the playable is gone).
    bool observes(const CPlayable* playable) const {
        return std::find(m_playables.begin(), m_playables.end(), playable) != m_playables.end();
    }

private:
    friend class CPlayable;
    // The playables this observer is registered with, once per registration (the generic notifier slot
    // counts as one).
    std::vector<CPlayable*> m_playables;
};
