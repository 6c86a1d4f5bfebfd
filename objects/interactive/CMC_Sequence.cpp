#include "objects/interactive/CMC_Sequence.h"

#include "core/CXArchive.h"
#include "graphics/CPlayable.h"
#include "media/CMultimediaSequenceCreator.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMElement.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"

namespace {

// Indexes of the event flags (the order of the event list).
enum EventIndex { STARTED = 3, FINISHED = 4 };

// The resources manager that all scenes share, or null.
CResourcesManager* sharedResources() {
    CUnit6* unit = CMC_Scene::getDefUnit();
    return unit != nullptr ? unit->getResourcesManager() : nullptr;
}

// The specific form of an event: the name, "^" and the playable's name in upper case.
CXString specific(const char* event, CPlayable* playable) {
    CXString name = playable->getName();
    name.Upper();
    CXString key(event);
    key += "^";
    key += name;
    return key;
}

} // namespace

CMC_Sequence::CMC_Sequence(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    if (element != nullptr) m_fileName = element->getPropertyValue(CXString("FILENAME"));
    initializeBehaviours(container, element);
}

CMC_Sequence::CMC_Sequence(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), TYPE) {
    setScene(container);
    m_window = container != nullptr ? container->getWindow() : nullptr;
}

CMC_Sequence::~CMC_Sequence() {
    releaseHandles();
    freeTree();
}

CResourcesManager* CMC_Sequence::resources() {
    CMC_ObjectsContainer* owner = getScene();
    if (owner != nullptr && owner->getType() == CMC_ObjectTypes::SCENE) return sharedResources();
    // Outside a scene the tree outlives the scene unit's resources, which every scene end deletes.
    if (m_ownResources == nullptr) m_ownResources = std::make_unique<CResourcesManager>(m_window);
    return m_ownResources.get();
}

void CMC_Sequence::load() {
    if (m_finished || m_sequence != nullptr || m_fileName.GetLength() == 0) return;
    if (m_window == nullptr && getScene() != nullptr) m_window = getScene()->getWindow();
    m_treeResources = resources();
    // A load that gives nothing is tried again at every call; what it logs is logged once per object.
    m_sequence =
        CMultimediaSequenceCreator::load(m_window, m_fileName, m_treeResources, this, &m_failureLogged, &m_treeUses);
}

void CMC_Sequence::freeTree() {
    CPlayable* tree = m_sequence;
    m_sequence = nullptr;
    const std::vector<CFileResolver*> uses = std::move(m_treeUses);
    m_treeUses.clear();
    // Nothing of the tree, nor a shared sound it leaves in the cache, tells this object anything more.
    stopObserving();
    if (tree != nullptr) {
        // A sound at the root may be the cache's, which other objects play: it is left as it plays.
        if (tree->getType() != CPlayable::SOUND) tree->stop(false);
    }
    // Its uses of the manager's animations and sounds go back with it.
    CMultimediaSequenceCreator::destroy(tree, m_treeResources, uses);
    m_treeResources = nullptr;
    // What the tree took from a manager of its own goes with it.
    if (m_ownResources != nullptr) m_ownResources->flush();
}

void CMC_Sequence::init() {
    // "ONINIT" may call this object again (it then finds the load under way and loads nothing) or finish it.
    CMC_ObjectHandle self(this);
    const bool outer = !m_loading;
    m_loading = true;
    load();
    CMC_Object::init();
    if (self && outer) m_loading = false;
}

CPlayable* CMC_Sequence::getSequence() {
    if (m_sequence != nullptr || m_loading || m_finished || m_fileName.GetLength() == 0) return m_sequence;
    CMC_ObjectHandle self(this);
    init();
    return self ? m_sequence : nullptr;
}

bool CMC_Sequence::doneFirst() { return true; }

bool CMC_Sequence::done(bool flag) {
    m_finished = true;
    freeTree();
    releaseHandles();
    return CMC_Object::done(flag);
}

CXString** CMC_Sequence::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONSTARTED", "ONFINISHED"});
}

void CMC_Sequence::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_fileName;
        return;
    }
    CXString fileName;
    *archive >> &fileName;
    if (archive->failed()) return;
    m_fileName = fileName;
    if (m_window == nullptr && getScene() != nullptr) m_window = getScene()->getWindow();
}

bool CMC_Sequence::onPlayableStarted(CPlayable* playable) {
    if (playable == nullptr || !getEventFlag(STARTED)) return false;
    onSignal(playable->isParent() ? CXString("ONSTARTED") : specific("ONSTARTED", playable));
    return false;
}

bool CMC_Sequence::onPlayableFinished(CPlayable* playable) {
    if (playable == nullptr || !getEventFlag(FINISHED)) return false;
    onSignal(playable == m_sequence ? CXString("ONFINISHED") : specific("ONFINISHED", playable));
    return false;
}
