#include "script/CMC_Episode.h"

#include "core/CEdition.h"
#include "core/CStringTokenizer.h"
#include "core/CXVector.h"
#include "core/CXArchive.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_SceneBinary.h"
#include "script/CMC_StructureParser.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

CMC_Episode::CMC_Episode(CWindow* window, CMC_StructureParser* parser, CMElement* element)
    : CMC_Scene(window, nullptr, element, CMC_ObjectTypes::EPISODE) {
    if (parser == nullptr || element == nullptr) return;
    CStringTokenizer names(element->getPropertyValue(CXString("SCENES")), CXString(", "));
    while (names.hasMoreTokens()) {
        auto* scene = dynamic_cast<CMC_Scene*>(parser->get(names.nextToken()));
        // Only plain scenes belong to an episode; a name that is no scene is skipped.
        if (scene == nullptr || scene == this || scene->getType() != CMC_ObjectTypes::SCENE) continue;
        if (getSubId(scene) >= 0) continue;
        if (scene->getParent() != nullptr) continue;  // another episode holds it already: one owner each
        if (!scene->setParent(this)) continue;
        addSubScene(scene);
        addObject(scene);
    }
    CXString start = element->getPropertyValue(CXString("STARTWITH"));
    if (start.IsString()) {
        auto* scene = dynamic_cast<CMC_Scene*>(parser->get(start));
        // The start scene must be one of the episode's own scenes.
        if (scene != nullptr && getSubId(scene) >= 0) m_startScene = scene;
    }
    if (m_startScene == nullptr && getSubScenes()->getSize() > 0)
        m_startScene = static_cast<CMC_Scene*>(getSubScenes()->at(0));
}

CMC_Episode::CMC_Episode(CWindow* window) : CMC_Scene(window, CMC_ObjectTypes::EPISODE) {}

CMC_Episode::~CMC_Episode() {
    unload(nullptr);
    unloadObjects();
    CXVector* scenes = getSubScenes();
    // Each scene leaves the episode's chain before it goes, so that nothing
    // it does while being destroyed reaches the half-destroyed episode.
    for (int i = 0; i < scenes->getSize(); ++i) {
        auto* scene = static_cast<CMC_Scene*>(scenes->at(i));
        if (scene->getParent() == this) scene->setParent(nullptr);
        delete scene;
    }
    scenes->removeAll();
    getHistory()->removeAll();
}

void CMC_Episode::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Scene::serialize(archive);
    CXVector* scenes = getSubScenes();
    if (archive->isStoring()) {
        *archive << scenes->getSize() << getSubId(m_startScene);
        for (int i = 0; i < scenes->getSize(); ++i) {
            auto* scene = static_cast<CMC_Scene*>(scenes->at(i));
            // Only plain scenes read back as an episode's scenes.
            if (scene->getType() != CMC_ObjectTypes::SCENE) CMC_SceneBinary::refuse(CXString("Not a scene: ") + scene->getName());
            scene->serialize(archive);
        }
        return;
    }
    int count = 0;
    int start = -1;
    *archive >> &count >> &start;
    if (archive->failed() || count < 0) {
        archive->markFailed();
        return;
    }
    // Every stored scene takes at least its scene part: a count the bytes left cannot hold is refused.
    if (!CMC_SceneBinary::hasBytes(archive, static_cast<long long>(count) * CMC_SceneBinary::MIN_SCENE_PART_BYTES)) {
        archive->markFailed();
        return;
    }
    for (int i = 0; i < count && !archive->failed(); ++i) {
        auto* scene = new CMC_Scene(getWindow(), CMC_ObjectTypes::SCENE);
        scene->setUnit(gameUnit());
        scene->serialize(archive);
        if (archive->failed() || !scene->setParent(this)) {
            delete scene;
            return;
        }
        addSubScene(scene);
        addObject(scene);
    }
    m_startScene = start >= 0 && start < scenes->getSize() ? static_cast<CMC_Scene*>(scenes->at(start)) : nullptr;
}

bool CMC_Episode::initialize(CMC_Scene* /*previous*/) {
    enterDataFolder(CWindow::getCDPath());
    // The episode's extension modules (DLLS); they go when the episode is destroyed. The development
    // edition loads none for an episode (its scenes still load theirs).
    if (!CEdition::isDevelopment()) loadModules();
    loadCnv();
    onInit();
    // getObject answers null for every name, so an episode runs no "__INIT__".
    if (m_startScene == nullptr) {
        setCurrentScene(nullptr);
        return false;
    }
    _goto(m_startScene, nullptr);
    return true;
}

CMC_Application* CMC_Episode::getMCApplication() {
    CMC_ObjectsContainer* parent = getParent();
    if (parent == nullptr || parent->getType() != CMC_ObjectTypes::APPLICATION) return nullptr;
    auto* application = dynamic_cast<CMC_Scene*>(parent);
    return application != nullptr ? application->getMCApplication() : nullptr;
}

void CMC_Episode::unload(CMC_Scene* next) {
    CMC_Scene* current = getCurrentScene();
    if (current != nullptr && getEventFlag(1) && !m_firingDone) {
        // An "ONDONE" behaviour that leaves the episode at once (the application's RESTART) comes back
        // here: that inner call leaves the scene without firing again, and this one then finds it gone.
        m_firingDone = true;
        onSignal(CXString("ONDONE"));
        m_firingDone = false;
        current = getCurrentScene();
    }
    if (current != nullptr) {
        current->unload(next);
        m_latestScene = current->getName();
    }
    setCurrentScene(nullptr);
}

void CMC_Episode::next() {
    int i = getSubId(getCurrentScene());
    if (i < getSubScenes()->getSize() - 1) setGotoTarget(static_cast<CMC_Scene*>(getSubScenes()->at(i + 1)));
}

void CMC_Episode::prev() {
    int i = getSubId(getCurrentScene());
    if (i > 0) setGotoTarget(static_cast<CMC_Scene*>(getSubScenes()->at(i - 1)));
}

void CMC_Episode::back() {
    CXVector* history = getHistory();
    int count = history->getSize();
    if (count <= 1) return;
    setGotoTarget(static_cast<CMC_Scene*>(history->at(count - 2)));
    history->removeAt(count - 1);
}

CMC_Object* CMC_Episode::getObject(const CXString& /*name*/) { return nullptr; }
