#pragma once
#include "graphics/CPlayableObserver.h"
#include "script/CMC_Object.h"

class CMC_ObjectsContainer;
class CMElement;
class CResourcesManager;
class CSound4;
class CWindow;
class CXArchive;

// SOUND (type 2005): a script object that plays one WAV file of the game's
// sound-effects folder. Inside a scene the engine sound is shared through the
// default unit's resources manager (one per file, letter case ignored), so
// every SOUND of that file plays the same buffer and hears its notices;
// elsewhere the object owns its engine sound. The object observes the engine
// sound only while it holds it, and turns its notices into "ONSTARTED",
// "ONFINISHED" and "ONRESUMED".
class CMC_Sound : public CMC_Object, public CPlayableObserver {
public:
    /// From a definition element: FILENAME, PRELOAD, FLUSHAFTERPLAYED; obtains the engine sound, binds events.
    CMC_Sound(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object named "temp" without owner or engine sound (the binary form fills it).
    explicit CMC_Sound(CMC_ObjectsContainer* container);
    /// Lets go of an engine sound still held (an owned one is deleted, a shared one given back).
    ~CMC_Sound() override;

    /// Lets go of the engine sound, ending what it lent of it (a BUTTON's, a speaking animation's handle), and
    /// clears the handles that hold the object; the common done ("ONDONE") runs after that for a shared sound and
    /// before it for an owned one (deleted only once "ONDONE" has run).
    bool done(bool flag) override;
    /// The six events of the type.
    CXString** getBehavioursList() override;
    /// The common head, the file name, PRELOAD and FLUSHAFTERPLAYED; reading obtains the engine sound.
    void serialize(CXArchive* archive) override;

    bool onPlayableStarted(CPlayable* playable) override;
    bool onPlayableFinished(CPlayable* playable) override;
    bool onPlayableResumed(CPlayable* playable) override;

    /// The engine sound, or null.
    CSound4* getSound() const { return m_sound; }
    /// FILENAME as given (without the sound-effects folder).
    const CXString& getFileName() const { return m_fileName; }
    /// The PRELOAD flag.
    bool getPreload() const { return m_preload; }
    /// The FLUSHAFTERPLAYED flag.
    bool getFlushAfterPlayed() const { return m_flushAfterPlayed; }

private:
    // Obtains the engine sound of the name in the sound-effects folder (shared inside scenes) and observes it.
    void initSound(const CXString& name);
    // Stops observing the engine sound and lets go of it: a shared one goes back to the manager, an owned
    // one is deleted. Null after.
    void letGo();
    // The default unit's resources manager when the owner is a scene, else null.
    CResourcesManager* sceneManager();

    CWindow* m_window = nullptr;
    CSound4* m_sound = nullptr;
    bool m_preload = false;
    bool m_flushAfterPlayed = false;
    bool m_shared = false;  // the engine sound came from the resources manager
    CXString m_fileName;
};
