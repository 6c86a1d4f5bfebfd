#pragma once
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectsContainer.h"
#include "shell/CUnitScene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCollisionInspectorIfc;
class CCollisionObserver;
class CGraphicsObject;
class CMC_Application;
class CMC_Array;
class CMC_Groupped;
class CMElement;
class CUnit6;
class CWindow;
class CXArchive;
class CXVector;

// One screen of a game (type SCENE, 1002), and the base of episodes and of
// the script application. A scene is an objects container whose script
// objects are loaded from its definition file (its name + ".cnv", in its
// folder "Dane\" + PATH) when the scene is entered and destroyed when it is
// left. While entered it holds the shared scene unit ("Default"), which
// carries the background, the listeners and the music.
//
// Episodes and the application use the sub-scene machinery: the list of
// sub-scenes, the current one, a go-to target that scripts record and the
// frame step (domodal) performs, and the history of every entered sub-scene.
// A plain scene has no sub-scenes.
//
// Entering fires the scene's own "ONINIT" once; leaving never fires its
// own "ONDONE" (its event flags are dropped before its objects end). The
// containers above a scene are initialised and ended by their own entry and
// leave, never through the scene. An event that has no binding runs the
// behaviour "__" + event + "__" found through the container chain instead.
// A PATH that would leave the data folder is not entered: such a scene
// loads nothing.
//
// Leaving a scene writes its play statistics ("Played", "Time" in the
// section of its name) to the game's ini file, when the engine application
// offers one.
//
// Collision monitoring goes through the window's collision inspector; the
// objects a scene put under it leave it when the scene is left.
//
// A scene built for binary loading reads its objects from its name + ".bin"
// instead (CMC_SceneBinary). The extension modules named in "DLLS" load when
// the scene is entered and are released after its objects when it is left
// (CMC_DLLExModuleInterface). The run-time kinds of createObject, the test of whether an animation or a
// sequence plays and the resuming of sequences come from the layers above, which register them
// (registerObjectMaker, setPlayingTest, setResumeHook).
class CMC_Scene : public CMC_ObjectsContainer, public CUnitScene {
public:
    /// A scene of the definition element: the nine text properties and "DEAMON" read, the shared unit
    /// made when there is none, the scene registered in its own container, a given parent linked with
    /// setParent (the engine passes none: episodes and the application link their scenes). Binds no
    /// events (loadCnv does).
    CMC_Scene(CWindow* window, CMC_Scene* parent, CMElement* element, int type);
    /// An empty scene for binary loading (no name, binary flag set), registered in its own container.
    CMC_Scene(CWindow* window, int type);
    /// Leaves the scene (this class's unload with no next scene), frees the lists, releases the modules
    /// and the collision monitoring.
    ~CMC_Scene() override;

    using CMC_Object::getScene;
    using CMC_Object::onSignal;

    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONDOMODAL", "ONRESTART", "ONMUSICLOOPED", "ONACTIVATE",
    /// "ONDEACTIVATE".
    CXString** getBehavioursList() override;
    /// Fires the event; an event without a binding runs, instead, the behaviour "__" + event + "__" found
    /// through the container chain (condition not checked). True when a binding or the fallback ran.
    bool onSignal(const CXString& key) override;
    /// The scene part of a stored tree (CMC_SceneBinary::serializeScenePart).
    void serialize(CXArchive* archive) override;

    /// Loads the extension modules named in the list (separated by ","), in order, with this scene as their
    /// container; nothing when the scene holds modules already.
    virtual void resolveDLLs(const CXString& list);
    /// Releases the extension modules in load order.
    virtual void doneDLLs();
    /// The object the first module that claims the stored type number reads from the archive; null when none.
    virtual CMC_Object* serializeEx(CXArchive* archive, int type);
    /// Adds this visit to "Played" and its seconds to "Time" in the game's ini file (section = name).
    virtual void saveStats();
    /// Whether the scene's objects come from its binary object file.
    virtual bool isBinary();
    /// This scene when the name equals its own, else the first match depth-first among the sub-scenes.
    virtual CMC_Scene* getScene(const CXString& name);
    /// The entered sub-scene, or null.
    virtual CMC_Scene* getCurrentScene();
    /// Enters the scene: unit taken, folder entered, objects loaded and initialised, "__INIT__" run,
    /// "ONINIT" fired when bound, the music-start flag decided, the start time set. Always true.
    virtual bool initialize(CMC_Scene* previous);
    /// The frame step: performs a recorded go-to, then the current sub-scene's step; false without one.
    virtual bool domodal();
    /// Sets the music (when a name is given and differs) and asks the unit to start it.
    virtual void startMusic(const CXString* fileName, bool force);
    /// Stops the unit's music; the next entry may start music again.
    virtual void stopMusic();
    /// MUSIC, else the parent's music, else empty.
    CXString getMusicFilename() override;
    /// Whether the unit should start the music at its first update.
    bool shouldMusicBeStarted() override;
    /// The object the first module (in load order) that claims the element's type makes of it; null when none.
    CMC_Object* resolveEx(CMElement* element) override;
    /// Loads the scene's objects from name + ".cnv" (".bin" when built for binary loading) in the current
    /// folder and binds its own events; true only when they came from the binary form.
    virtual bool loadCnv();
    /// The script application above this container, or null when it has none.
    virtual CMC_Application* getMCApplication();
    /// Loads the extension modules of "DLLS" (resolveDLLs) when it names any.
    void loadModules();
    /// Records the first sub-scene as the go-to target (when there is one), then fires "ONRESTART" when bound.
    virtual void restart();
    /// Leaves the scene: bindings it made dropped from its parents, statistics written, its objects
    /// finalised and destroyed, the unit detached, the music stopped unless the next scene plays the same.
    virtual void unload(CMC_Scene* next);
    /// The first sub-scene with exactly that name, or null.
    virtual CMC_Scene* find(const CXString& name);
    /// At once: leaves the current sub-scene, enters the target (with the previous scene), appends the
    /// target to the history.
    virtual void _goto(CMC_Scene* target, CMC_Scene* previous);
    /// Records the sub-scene of that name as the go-to target; a name that is none clears the target.
    virtual void _goto(const CXString& name);
    /// Unless the object's own watching flag is set: lists the observer with the window's collision inspector,
    /// hands it the object with the alpha flag, sets the object's watching flag to the alpha flag and lists
    /// the object here. Nothing without an inspector.
    virtual void monitorCollisions(CGraphicsObject* object, bool alpha, CCollisionObserver* observer);
    /// Takes the observer and the object out of the collision inspector and the object out of this list.
    virtual void removeMonitorCollisions(CGraphicsObject* object, CCollisionObserver* observer);
    /// Appends to the array (not emptied first) a STRING with the name of every SEQUENCE object of the scene's
    /// own table that plays (as the registered test for SEQUENCE answers; none while no test is registered).
    virtual void getPlayingSeq(CMC_Array* array);
    /// Empties the group, then adds every ANIMO object of the scene's own table whose animation plays (as the
    /// registered test for ANIMO answers; none while no test is registered).
    virtual void getPlayingAnimo(CMC_Groupped* group);
    /// Resumes, through the resume hook registered for SEQUENCE, every SEQUENCE object of the scene's own table
    /// whose name (any letter case) is the text of an element of the array; nothing without a hook.
    virtual void resumeExcept(CMC_Array* array);
    /// Empties the group, then adds every TIMER object of the scene's own table that runs (as the registered
    /// test for TIMER answers: enabled; none while no test is registered).
    virtual void getRunningTimers(CMC_Groupped* group);
    /// Creates an object of the kind (compared exactly) through the maker registered for it, binds its events
    /// from no element and registers it here (replacing an object of the same name); a kind without a maker
    /// creates nothing.
    virtual void createObject(const CXString& type, const CXString& name);
    /// Takes an object that has already left this scene's table and destroys it at the scene's next frame step
    /// (domodal) or when the scene is left, whichever comes first, so that a statement running now may still
    /// use it; the object's done is not called. One taken already is not taken twice, and one registered here
    /// again by then is not destroyed.
    void discardObject(CMC_Object* object);
    /// The scene's folder under "Dane".
    virtual CXString getPath();
    /// The "DEAMON" flag.
    virtual bool isDeamon();
    /// init on every object of the container, in registration order (objects added meanwhile are skipped),
    /// the scene itself included, the containers above it left out (they were initialised when entered).
    virtual void onInit();

    /// For a copy made for storing (storeCopyOf): whether the name finds an object along the original's
    /// parent chain, where the original's element would merge; false for any other scene.
    bool mergesOutside(const CXString& name) override;
    /// Makes this scene, built for writing the binary form, a copy of the original: it has no parents (its
    /// objects find nothing of the live game), merges elements as the original would without binding
    /// them, and its end leaves the game alone (no statistics, the cursor's confinement kept).
    void storeCopyOf(CMC_Scene* original);

    /// The container's unload (objects finalised and destroyed, tables emptied) without firing this
    /// scene's own "ONDONE": a scene, an episode and the application fire it themselves where they leave.
    void unload() override;

    /// The free-text description.
    CXString getDesc() const { return m_description; }
    /// The unit that shows the scene, or null.
    CUnit6* getUnit() const { return m_unit; }
    /// Sets the unit (not owned).
    void setUnit(CUnit6* unit) { m_unit = unit; }
    /// The sub-scenes in declaration order (the vector belongs to the scene).
    CXVector* getSubScenes() const { return m_subScenes; }
    /// Every entered sub-scene in order (the vector belongs to the scene).
    CXVector* getHistory() const { return m_history; }
    /// The position of the scene in the sub-scene list, -1 when absent.
    int getSubId(CMC_Scene* scene) const;
    /// The recorded go-to target, or null.
    CMC_Scene* getGotoTarget() const { return m_gotoTarget; }
    /// Sets the name of the object being dragged.
    void setDraggedName(const CXString& name) { m_draggedName = name; }
    /// The name of the object being dragged.
    CXString getDraggedName() const { return m_draggedName; }

    /// Makes the object of a run-time kind ("BUTTON", "VGO") with that name for the scene; null: nothing made.
    using ObjectMaker = CMC_Object* (*)(CMC_Scene* scene, const CXString& name);
    /// Whether an object of a type number (ANIMO, SEQUENCE, TIMER) plays or runs; the layer that knows the type
    /// answers.
    using PlayingTest = bool (*)(CMC_Object* object);
    /// Resumes an object of a type number (SEQUENCE) when it is paused; the layer that knows the type acts.
    using ResumeHook = void (*)(CMC_Object* object);
    /// Sets the maker of a run-time kind for createObject (null takes it away).
    static void registerObjectMaker(const CXString& kind, ObjectMaker maker);
    /// The maker of the kind (exact), or null.
    static ObjectMaker getObjectMaker(const CXString& kind);
    /// Sets the playing test of a type number for the scene's queries (null takes it away).
    static void setPlayingTest(int type, PlayingTest test);
    /// Whether the object plays by the test registered for its type; false without one.
    static bool isPlaying(CMC_Object* object);
    /// Sets the "resume if paused" hook of a type number for resumeExcept (null takes it away).
    static void setResumeHook(int type, ResumeHook hook);
    /// Resumes the object by the hook registered for its type when it is paused; nothing without one.
    static void resumeIfPaused(CMC_Object* object);

    /// The default unit of the game built or entered last (its scenes share it), or null when none is left.
    static CUnit6* getDefUnit();
    /// Forgets the current default unit: the next scene built makes a new one. A unit goes with the last
    /// scene of its game, never with another game.
    static void doneDefUnit();

protected:
    /// Appends a sub-scene (not registered anywhere).
    void addSubScene(CMC_Scene* scene);
    /// Records the go-to target (null clears it).
    void setGotoTarget(CMC_Scene* scene) { m_gotoTarget = scene; }
    /// Makes the scene the current sub-scene (null for none), without entering or leaving anything.
    void setCurrentScene(CMC_Scene* scene) { m_currentScene = scene; }
    /// Changes to the base folder (when not empty), then to "Dane" + "\" + PATH (failures ignored); a PATH
    /// that would leave the data folder is not entered, loadCnv then loads nothing, and the result is false.
    bool enterDataFolder(const CXString& base);
    /// Runs the behaviour of that name, found through the container chain, with this scene as THIS;
    /// false when there is none.
    bool runNamedBehaviour(const CXString& name, bool useCondition);
    /// Makes this scene's game's default unit the current one (getDefUnit); the game's entry points call it.
    void makeGameUnitCurrent() { s_defUnit = m_gameUnit; }
    /// The default unit of the scene's game.
    CUnit6* gameUnit() const { return m_gameUnit.get(); }
    /// The seconds of the millisecond tick, as the statistics measure them.
    static int32_t nowSeconds();
    /// The same as unload() with no arguments; named for readers of derived destructors.
    void unloadObjects();

private:
    // Handles of the scene's own objects of a type number, in table order.
    std::vector<CMC_ObjectHandle> objectsOfType(int type);
    // Empties the group, then adds the scene's own objects of a type number that play (the registered test).
    void fillWithPlaying(CMC_Groupped* group, int type);

    // The window's collision inspector, or null.
    CCollisionInspectorIfc* collisionInspector() const;
    // Takes every object this scene listed out of the collision inspector and empties the list.
    void releaseMonitored();
    // The leaving steps of a plain scene (the destructor calls them whatever the dynamic type).
    void unloadScene(CMC_Scene* next);
    // Destroys the objects discardObject took (those registered here again are only let go).
    void flushDiscarded();
    // Common construction after the strings are set.
    void setUp(CWindow* window);
    // init on the container's objects (a copy of the list), never on the parent chain's containers;
    // on the scene itself only when asked.
    void initObjects(bool includeSelf);
    // "Dane" + "\" + PATH ("Dane" without a PATH).
    CXString dataFolder() const;
    // Whether the object is one of the containers above this one.
    bool isParentLink(CMC_Object* object);

    CXString m_dlls;
    CXString m_description;
    CXString m_creationTime;
    CXString m_lastModifyTime;
    CXString m_author;
    CXString m_coauthors;
    CXString m_path;
    CXString m_background;
    CXString m_music;
    CUnit6* m_unit = nullptr;
    std::shared_ptr<CUnit6> m_gameUnit;  // the default unit of the scene's game (shared by its scenes)
    CXVector* m_subScenes = nullptr;
    CMC_Scene* m_currentScene = nullptr;
    CMC_Scene* m_gotoTarget = nullptr;
    CXVector* m_history = nullptr;
    std::vector<CGraphicsObject*> m_monitored;  // the objects this scene put under collision monitoring
    std::vector<CMC_Object*> m_discarded;       // removed objects waiting for the next frame step (owned)
    CXVector* m_modules = nullptr;
    CXString m_draggedName;
    CXString m_savedUnitName;
    bool m_musicStart = true;
    bool m_binary = false;
    std::string m_binaryHead;  // the head as stored in the binary form: the bindings made again at every load
    bool m_deamon = false;
    bool m_quietDone = false;  // set while the container part unloads: its "ONDONE" stays silent
    bool m_entered = false;    // entered since the statistics were last written
    bool m_folderOk = true;    // PATH stays inside the data folder
    bool m_storeCopy = false;  // a copy made for writing the binary form (storeCopyOf)
    CMC_ObjectHandle m_storedParent;  // for a copy: the original's parent, asked only whether elements merge
    int32_t m_startTime = 0;

    // The default unit of the game built or entered last. Each game's scenes own their game's unit
    // together (m_gameUnit): it is made over that game's window and goes with the game's last scene.
    static std::weak_ptr<CUnit6> s_defUnit;
    static std::vector<std::pair<std::string, ObjectMaker>> s_objectMakers;
    static std::vector<std::pair<int, PlayingTest>> s_playingTests;
    static std::vector<std::pair<int, ResumeHook>> s_resumeHooks;

    friend class CMC_SceneBinary;
};
