#pragma once

class CPlayable;

// What a random-playable player asks before it starts one of its playables
// and tells after one finished. The scene unit answers with the defaults.
class CRandomPlayableNotifier {
public:
    virtual ~CRandomPlayableNotifier() = default;
    /// The playable is about to start (played: starts in the current burst); true lets it start.
    virtual bool onRandomPlayableStarted(CPlayable* playable, int played) { return true; }
    /// The playable finished; true starts it again at the next tick.
    virtual bool onRandomPlayableFinished(CPlayable* playable, int played) { return false; }
};
