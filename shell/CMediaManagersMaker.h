#pragma once
#include <cstdint>

class CAnimationManager;
class CMC_Groupped;
class CMusicPlayerIfc;
class CRandomPlayerIfc;
class CSoundManager;
class CUnit6;
class CWindow;

// The engine application's animation manager, sound manager and sound
// codecs, and the window's music player, as the shell sees them. They
// belong to the media layer above the shell, which hands over its maker at
// start-up (CApplication::setMediaManagersMaker). Without a maker the engine
// application has no managers, the window no music player, and what would
// use them does nothing.
class CMediaManagersMaker {
public:
    virtual ~CMediaManagersMaker() = default;
    /// A new animation manager for the window; freed only by destroy.
    virtual CAnimationManager* makeAnimationManager(CWindow* window) = 0;
    /// A new sound manager for the window; freed only by destroy.
    virtual CSoundManager* makeSoundManager(CWindow* window) = 0;
    /// A new music player for the window (null: the window has none); the window deletes it.
    virtual CMusicPlayerIfc* makeMusicPlayer(CWindow* window) = 0;
    /// Deletes an animation manager made here (null: nothing).
    virtual void destroy(CAnimationManager* manager) = 0;
    /// Deletes a sound manager made here (null: nothing).
    virtual void destroy(CSoundManager* manager) = 0;
    /// Builds the table of sound codecs.
    virtual void initCodecs() = 0;
    /// Frees the table of sound codecs.
    virtual void doneCodecs() = 0;
    /// One frame's step of the animation manager: every playing animation whose frame time has come moves on.
    virtual void step(CAnimationManager* manager) = 0;
    /// One frame's step of the sound manager: every sound that stopped is told it finished.
    virtual void step(CSoundManager* manager) = 0;
    /// Milliseconds until the animation manager's next frame time comes (0: it has come); 0xFFFFFFFF when
    /// nothing plays (here: nothing is known to come).
    virtual uint32_t msUntilDue(CAnimationManager* manager) { return 0xFFFFFFFFu; }
    /// Pauses every playable of the animation manager that plays (nothing here).
    virtual void pause(CAnimationManager* manager) {}
    /// Resumes the animation manager's paused playables; with a group only its ANIMO members' animations
    /// (nothing here).
    virtual void resume(CAnimationManager* manager, CMC_Groupped* group) {}
    /// Pauses every sound of the sound manager that plays (nothing here).
    virtual void pause(CSoundManager* manager) {}
    /// Resumes every paused sound of the sound manager (nothing here).
    virtual void resume(CSoundManager* manager) {}
    /// A new player of the unit's random playables on the window's timers (null here: none); the unit
    /// deletes it.
    virtual CRandomPlayerIfc* makeRandomPlayer(CWindow* window, CUnit6* unit) { return nullptr; }
};
