#pragma once
#include "core/CLendable.h"
#include "graphics/CPlayable.h"
#include "graphics/CPlayableObserver.h"
#include "media/CSequenceObjectsIfc.h"

#include <memory>

class CAnimo;

// A playable that plays one event of an animation: the animation a scene's
// ANIMO object lends (the object held through a watch; the loan ends when
// the object goes or takes another animation, and the proxy then takes the
// object's animation again, or none once the object is gone) or one loaded
// from an ANN file (shared through the resources manager, or owned by the
// proxy when it was made without one). Every animation is held through a
// CLentHandle, so one deleted elsewhere is never touched. A proxy without an
// animation plays nothing and answers not playing. Kind 6. Main thread only.
class CProxyPlayable : public CPlayable, public CPlayableObserver {
public:
    /// Plays the animation; owned: the proxy deletes it (made without a resources manager).
    CProxyPlayable(CWindow* window, CAnimo* animation, bool owned = false);
    /// Plays the animation the watched ANIMO object lends.
    CProxyPlayable(CWindow* window, std::unique_ptr<CSequenceObjectsIfc::Watch> object);
    /// Deletes an owned animation.
    ~CProxyPlayable() override;

    /// Stores the event number the animation plays.
    void setEvent(int event) { m_event = event; }
    /// The event number.
    int getEvent() const { return m_event; }
    /// The animation now: the ANIMO object's current one when its loan ended; null when it has none, or its
    /// ANIMO object is gone.
    CAnimo* getAnimation();

    /// Plays that animation from now on (held, not owned); null also forgets the ANIMO object.
    void substAnimation(CAnimo* animation) override;
    /// Tells started, then plays the event on the animation and listens to it.
    void play() override;
    using CPlayable::play;
    /// Clears the playing bit, stops the animation (notify passed on) and stops listening.
    void stop(bool notify) override;
    /// The animation pauses.
    void pause() override;
    /// The animation resumes.
    void resume() override;
    /// Nothing (an animation plays from the start of its event).
    void seek(int) override {}
    /// The animation finished: stops listening, tells finished; false.
    bool onPlayableFinished(CPlayable* playable) override;
    /// Whether the animation plays.
    bool isPlaying() override;
    /// The own flag and the animation's visibility.
    void setVisibility(bool visible) override;

private:
    // Deletes the animation when it is the proxy's own.
    void dropOwned();

    CLentHandle<CAnimo> m_animation;
    bool m_owned;
    int m_event = 0;
    std::unique_ptr<CSequenceObjectsIfc::Watch> m_object;  // null for an animation from a file
};
