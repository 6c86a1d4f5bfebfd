#pragma once
#include "core/CXString.h"

class CPlayable;
class CRandomPlayableNotifier;

// The scene unit's player of random playables as the shell sees it. The
// player belongs to the media layer above the shell, which makes it through
// the media maker (CMediaManagersMaker::makeRandomPlayer).
class CRandomPlayerIfc {
public:
    virtual ~CRandomPlayerIfc() = default;
    /// Adds a playable started at random: frequency in starts per minute, burst limit, the event to play
    /// (empty: a random event of an animation).
    virtual void add(CPlayable* playable, double frequency, int limit, CXString parameter) = 0;
    /// Removes the first entry of the playable (nothing when none).
    virtual void remove(CPlayable* playable) = 0;
    /// Appends a notifier asked before each start and told after each finish (not owned).
    virtual void addNotifier(CRandomPlayableNotifier* notifier) = 0;
    /// Removes a notifier.
    virtual void removeNotifier(CRandomPlayableNotifier* notifier) = 0;
};
