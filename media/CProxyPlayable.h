#pragma once
#include "graphics/CPlayable.h"
#include "graphics/CPlayableObserver.h"
#include "media/CSequenceObjectsIfc.h"

#include <memory>

class CAnimo;

// A playable that plays one event of an animation: the animation of a
// scene's ANIMO object (held through a watch, so the proxy drops the
// object and its animation the moment the object goes) or one loaded from
// an ANN file (shared through the resources manager, or owned by the proxy
// when it was made without one). A proxy without an animation plays
// nothing and answers not playing. Kind 6. Main thread only.
class CProxyPlayable : public CPlayable, public CPlayableObserver {
public:
    /// Plays the animation; owned: the proxy deletes it (made without a resources manager).
    CProxyPlayable(CWindow* window, CAnimo* animation, bool owned = false);
    /// Plays the watched ANIMO object's animation and tells the object it does so.
    CProxyPlayable(CWindow* window, std::unique_ptr<CSequenceObjectsIfc::Watch> object);
    /// Tells the object (while it exists) that it no longer plays it; deletes an owned animation.
    ~CProxyPlayable() override;

    /// Stores the event number the animation plays.
    void setEvent(int event) { m_event = event; }
    /// The event number.
    int getEvent() const { return m_event; }
    /// The animation now (null when it has none, or its ANIMO object is gone).
    CAnimo* getAnimation();

    /// The ANIMO object gave its proxies another animation (null: none).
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
    CAnimo* m_animation;
    bool m_owned;
    int m_event = 0;
    std::unique_ptr<CSequenceObjectsIfc::Watch> m_object;  // null for an animation from a file
    std::shared_ptr<char> m_life = std::make_shared<char>();
};
