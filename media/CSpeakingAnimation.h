#pragma once
#include "core/CLendable.h"
#include "core/CXString.h"
#include "graphics/CPlayable.h"
#include "graphics/CPlayableObserver.h"
#include "media/CSequenceObjectsIfc.h"

#include <memory>

class CAnimo;
class CRefreshScreen;
class CResourcesManager;
class CSound4;
class CWindow;

// A talking character: a sound (the spoken line) plays while the animation
// keeps playing mouth events picked at random, one after another; an opening
// event may play before the sound and a closing event after it.
//
// Events are named by convention. With a prefix P the mouth events are the
// events named P + "_" + anything but "START", "END" and "STOP"; P_START
// opens the talk, P_END closes it and P_STOP closes it when there is no
// P_END. Without a prefix the mouth events are those whose name begins with
// a digit, and "START", "END" and "STOP" open and close.
//
// A talk runs through opening (the opening event plays, the sound waits),
// talking (the sound plays, mouth events follow each other), closing (the
// closing event plays) and finished, which it tells its observers (3). A
// talk without a sound never loads or plays one: it closes as when the
// sound ended.
//
// Ownership: an animation or sound taken from the resources manager holds
// one use there, given back when it is replaced or the speaking animation
// goes; a sound made without a manager is this object's own. A sound handed
// in is taken by its file, so nothing is kept that another owner deletes.
// The current scene's ANIMO and SOUND objects lend their animation and sound
// through the registered lookup (CSequenceObjectsIfc): the object is held
// only through its watch. The animation and the sound, whoever lent them,
// are held through CLentHandles: one that is deleted, or whose lender ends
// the loan (the object's done, release or load of another file), is dropped
// untouched, and the talk takes the object's current one again while the
// object lives. Observers may end this object from inside a notification:
// the talk notices it and stops there. Main thread only.
class CSpeakingAnimation : public CPlayable, public CPlayableObserver {
public:
    /// Kind 5, no animation, no sound, no prefix, neither opening nor closing; the manager may be null.
    CSpeakingAnimation(CWindow* window, CResourcesManager* resources);
    /// Stops observing its animation and sound and gives back what it took from the manager.
    ~CSpeakingAnimation() override;

    // --- Parts
    /// setAnimation(name, name).
    void setAnimation(const CXString& name);
    /// The animation of the current scene's ANIMO object named objectName (which then gives this playable
    /// its new animations), else the resources manager's animation of the file (made, loaded and registered
    /// there when missing) put on the refresh screen at priority 1000 unless the file is "PIXEL.ANN" (any
    /// case, in any folder); else, without a manager or file name, none.
    void setAnimation(const CXString& objectName, const CXString& fileName);
    /// Replaces the animation; null also forgets the ANIMO object it came from.
    void substAnimation(CAnimo* animation) override;
    /// The animation, or null.
    CAnimo* getAnimation();
    /// apply(name, name).
    void apply(const CXString& name);
    /// The sound of the current scene's SOUND object named objectName, else the resources manager's sound of
    /// the file, else a new one of the file (registered there when there is a manager, else its own), else
    /// (no file name) none; the file name becomes fileName.
    void apply(const CXString& objectName, const CXString& fileName);
    /// A sound: apply of its file (the same sound when the manager holds it); anything else is ignored.
    void apply(CPlayable* sound);
    /// The sound, or null.
    CSound4* getSound();
    /// Whether the talk opens with the opening event.
    void setStarting(bool starting) { m_starting = starting; }
    /// Whether the talk closes with the closing event.
    void setEnding(bool ending) { m_ending = ending; }
    /// The event-name prefix.
    void setPrefix(const CXString& prefix) { m_prefix = prefix; }
    /// The event-name prefix.
    CXString getPrefix() const { return m_prefix; }

    // --- Playable
    /// Starts a talk (see the class comment); without an animation only started is told.
    void play() override;
    using CPlayable::play;
    /// Ends the talk: the sound and the animation stop (the sound's buffer is freed); with notify the
    /// observers hear finished once, whatever the phase.
    void stop(bool notify) override;
    /// The sound and the animation pause.
    void pause() override;
    /// The sound and the animation resume.
    void resume() override;
    /// Nothing.
    void seek(int position) override {}
    /// The animation or the sound finished: the talk moves on; false.
    bool onPlayableFinished(CPlayable* playable) override;
    /// Whether the sound or the animation plays.
    bool isPlaying() override;
    /// Moves the animation.
    void move(int dx, int dy) override;
    using CPlayable::move;
    /// Places the animation at (x, y), repainting where it was and where it is.
    void setPosition(int x, int y) override;
    using CPlayable::setPosition;
    /// The animation's visibility (false without one).
    bool isVisible() override;
    /// Shows or hides the animation.
    void setVisibility(bool visible) override;
    /// The refresh screen draws the animation on top.
    void alwaysOnTop() override;

private:
    // Where the sound came from, which says how it is let go.
    enum class SoundSource { NONE, MANAGER, OWN, OBJECT };

    // The event name opening or closing with the prefix: P + "_" + what, or what alone.
    CXString prefixed(const char* what) const;
    // Whether an event name is a mouth event.
    bool isMouthEvent(const CXString& name) const;
    // Plays the next mouth event, or closes when the sound no longer plays; false when this object ended.
    bool playOnOf();
    // Closes the talk; false when this object ended.
    bool finish();
    // Starts the sound (when there is one); false when this object ended.
    bool startSound();
    // The talk is over: stops quietly and tells finished; false when this object ended.
    bool close();
    // Stops observing the animation and the sound.
    void unobserve();
    // Drops the watch of a scene object that is gone, and takes again from a living object the animation or
    // sound whose loan it ended.
    void checkObjects();
    // Lets go of the sound as it was taken.
    void dropSound();
    // Lets go of the animation as it was taken.
    void dropAnimation();
    // The window's refresh screen, or null.
    CRefreshScreen* refreshScreen() const;

    CLentHandle<CSound4> m_sound;
    SoundSource m_soundSource = SoundSource::NONE;
    CLentHandle<CAnimo> m_animation;
    bool m_animationFromManager = false;
    std::unique_ptr<CSequenceObjectsIfc::Watch> m_animoWatch;  // the ANIMO object lending the animation
    std::unique_ptr<CSequenceObjectsIfc::Watch> m_soundWatch;  // the SOUND object lending the sound
    CResourcesManager* m_resources;
    bool m_soundStarted = false;
    bool m_endingPhase = false;
    bool m_starting = false;
    bool m_ending = false;
    CXString m_prefix;
};
