#pragma once
#include "script/CMC_Scene.h"

class CMC_StructureParser;

// One chapter of a game (type EPISODE, 1001): a scene that holds the scenes
// of the chapter, in the order of its "SCENES" property, and moves among
// them. Scripts only record where to go (next, prev, back, GOTO, RESTART);
// the switch happens in the frame step at the end of the frame. Every
// switch of scene fires the episode's "ONDONE" (when bound), and the name of
// the scene that was left is kept as the latest scene.
//
// The episode owns its scenes and destroys them; they are also registered
// in its container, which never destroys scene objects.
//
// An episode runs no "__INIT__" behaviour of its own: its getObject answers
// null for every name.
class CMC_Episode : public CMC_Scene {
public:
    /// An episode of the definition element: its scenes are the parser's objects named in "SCENES"
    /// (unknown names skipped), its start scene the one named in "STARTWITH", else the first listed.
    CMC_Episode(CWindow* window, CMC_StructureParser* parser, CMElement* element);
    /// An empty episode for binary loading; serialize fills it.
    explicit CMC_Episode(CWindow* window);
    /// Leaves the current scene ("ONDONE" when bound), unloads the episode's own objects, then destroys
    /// the scenes in list order.
    ~CMC_Episode() override;

    using CMC_Scene::unload;
    using CMC_ObjectsContainer::getObject;

    /// The stored form; not built yet: the archive is left untouched.
    void serialize(CXArchive* archive) override;
    /// Enters the episode: folder, own objects, init of its container, then the start scene. False (and
    /// no current scene) when there is no start scene.
    bool initialize(CMC_Scene* previous) override;
    /// The application: the episode's parent when it is one, else null.
    CMC_Application* getMCApplication() override;
    /// Leaves the current scene: "ONDONE" fired when bound, the scene unloaded, its name kept as the
    /// latest scene; no current scene afterwards.
    void unload(CMC_Scene* next) override;

    /// Records the scene after the current one (the first without a current one); nothing at the last.
    void next();
    /// Records the scene before the current one; nothing at the first or without a current one.
    void prev();
    /// Records the scene before the last of the history and drops the last; nothing with fewer than two.
    void back();
    /// The name of the scene the episode left last; empty until then.
    CXString getLatestScene() const { return m_latestScene; }
    /// Null for every name (an episode's own behaviours are not looked up here).
    CMC_Object* getObject(const CXString& name);

    /// The scene entered when the episode is initialised, or null.
    CMC_Scene* getStartScene() const { return m_startScene; }

private:
    CMC_Scene* m_startScene = nullptr;
    CXString m_latestScene;
    bool m_firingDone = false;  // "ONDONE" of a scene switch is running
};
