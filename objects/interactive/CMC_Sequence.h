#pragma once
#include "core/CXString.h"
#include "graphics/CPlayableObserver.h"
#include "script/CMC_Object.h"

#include <memory>
#include <vector>

class CFileResolver;
class CMC_ObjectsContainer;
class CMElement;
class CPlayable;
class CResourcesManager;
class CWindow;
class CXArchive;

// SEQUENCE (type 2004): a script object that plays a sequence file, a tree of
// animations, sounds and nested sequences read by CMultimediaSequenceCreator.
// The file is read at the object's initialisation and again whenever a
// method or a scene query needs it while none is loaded (each time firing
// "ONINIT"; a load started from inside that "ONINIT" is not started again).
// The object hears every playable of its tree: a whole sequence starting or
// finishing fires "ONSTARTED" or "ONFINISHED", an element "ONSTARTED^" or
// "ONFINISHED^" with its name in upper case.
//
// Lifetime: done() stops and frees the tree and leaves every playable it
// listened to; a finished object never loads again. A scene's SEQUENCE
// shares its animations and sounds through the scene unit's resources
// manager; any other (an episode's, the application's, a class instance's)
// outlives the scene unit's resources, so it takes nothing from them: its
// tree shares through a manager of the object's own, emptied with the tree.
class CMC_Sequence : public CMC_Object, public CPlayableObserver {
public:
    /// The type number.
    static constexpr int TYPE = 2004;

    /// From a definition element: FILENAME (empty when absent); binds events; loads nothing.
    CMC_Sequence(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object named "temp" with an empty file name (the binary form fills it).
    explicit CMC_Sequence(CMC_ObjectsContainer* container);
    /// Frees a tree still held.
    ~CMC_Sequence() override;

    /// Loads the file (unless the object is finished), then the common init ("ONINIT").
    void init() override;
    /// True: a container finishes its SEQUENCE objects first.
    bool doneFirst() override;
    /// Stops and frees the tree, stops listening to every playable, clears the handles on the object, then
    /// the common done ("ONDONE").
    bool done(bool flag) override;
    /// The five events of the type.
    CXString** getBehavioursList() override;
    /// The common head, then the file name; reading loads nothing.
    void serialize(CXArchive* archive) override;

    /// A playable of the tree started: "ONSTARTED" for a root, else "ONSTARTED^" + its name; false.
    bool onPlayableStarted(CPlayable* playable) override;
    /// A playable of the tree finished: "ONFINISHED" for the root, else "ONFINISHED^" + its name; false.
    bool onPlayableFinished(CPlayable* playable) override;

    /// The root playable, loading the file first (init) when none is loaded, the file name is not empty, the
    /// object is not finished and no load of it is under way; null when there is none.
    CPlayable* getSequence();
    /// The root playable as it stands (never loads); null when none is loaded.
    CPlayable* getLoaded() const { return m_sequence; }
    /// FILENAME as given.
    const CXString& getFileName() const { return m_fileName; }

private:
    // Reads the file into a tree observed by this object (nothing for an empty name or a finished object).
    void load();
    // Stops and frees the tree (a sound the resources manager shares stays there).
    void freeTree();
    // The manager a tree loaded now shares through: the scene unit's for a scene's object, else its own.
    CResourcesManager* resources();

    CWindow* m_window = nullptr;
    CPlayable* m_sequence = nullptr;
    CResourcesManager* m_treeResources = nullptr;             // the manager the tree was loaded with
    std::vector<CFileResolver*> m_treeUses;                   // the uses of that manager's resources the tree took
    std::unique_ptr<CResourcesManager> m_ownResources;        // outside a scene: the tree's own
    CXString m_fileName;
    bool m_loading = false;  // a load is under way (its "ONINIT" runs)
    bool m_finished = false; // done has run
    bool m_failureLogged = false;  // a failed load was logged: later ones log nothing
};
