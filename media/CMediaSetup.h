#pragma once
#include "shell/CMediaManagersMaker.h"

class CGraphicsObject;
class CMElement;
class CPlayable;
class CXString;

// The media layer's side of the engine application and its window: it makes
// the window's music player and the sound manager (setting up the engine's
// mixer with the first of them, which stays until the last of them is gone),
// builds the sound codecs, and steps the animation manager and the sound
// manager once per frame.
class CMediaSetup : public CMediaManagersMaker {
public:
    /// A new animation manager.
    CAnimationManager* makeAnimationManager(CWindow* window) override;
    /// Makes the engine's mixer on the audio device when there is none yet (silent when no device opens),
    /// then a new sound manager for the window.
    CSoundManager* makeSoundManager(CWindow* window) override;
    /// Deletes the animation manager (null: nothing).
    void destroy(CAnimationManager* manager) override;
    /// Makes the engine's mixer when there is none yet (as makeSoundManager), then a new music player for the
    /// window; the mixer stays at least as long as the player.
    CMusicPlayerIfc* makeMusicPlayer(CWindow* window) override;
    /// Deletes the sound manager; the mixer goes when no sound manager or music player made here is left.
    void destroy(CSoundManager* manager) override;
    /// Builds the codec table and makes the ADPCM decoder ready.
    void initCodecs() override;
    /// Lets the ADPCM decoder go and frees the codec table.
    void doneCodecs() override;
    /// The animation manager's pass: every playing animation whose frame time has come moves on.
    void step(CAnimationManager* manager) override;
    /// The sound manager's domodal, then the music's wraps recorded since the last frame reach the scene.
    void step(CSoundManager* manager) override;
    /// The animation manager's msUntilDue (nothing due without a manager).
    uint32_t msUntilDue(CAnimationManager* manager) override;
    /// Pauses every playing animation of the manager.
    void pause(CAnimationManager* manager) override;
    /// Resumes the manager's paused animations (with a group: only its ANIMO members' animations).
    void resume(CAnimationManager* manager, CMC_Groupped* group) override;
    /// Pauses every playing sound of the manager.
    void pause(CSoundManager* manager) override;
    /// Resumes every paused sound of the manager.
    void resume(CSoundManager* manager) override;
    /// A new random-playable player on the window's timers for the unit.
    CRandomPlayerIfc* makeRandomPlayer(CWindow* window, CUnit6* unit) override;

    /// The one maker of the process, to hand to the engine application.
    static CMediaSetup* maker() { return &s_maker; }
    /// Hands the maker to the engine application, the animation maker to CImageFile and the sequence maker
    /// to CMElementCreator (start-up code calls it before building an application).
    static void install();
    /// A new animation of the window loaded from the named file (what CImageFile makes for "ann").
    static CGraphicsObject* makeAnimation(CWindow* window, const CXString& name);
    /// A new sequence playable of the window for a SEQUENCE element (what CMElementCreator makes for it).
    static CPlayable* makeSequence(CWindow* window, CMElement* element);

private:
    class HeldMusicPlayer;
    // Counts one more user of the engine's mixer, making the mixer when there is none.
    static void holdMixer(CWindow* window);
    // Counts one user less; the last one deletes the mixer.
    static void releaseMixer();

    static CMediaSetup s_maker;
    static int s_mixerUsers;  // sound managers and music players made here and not yet deleted
};
