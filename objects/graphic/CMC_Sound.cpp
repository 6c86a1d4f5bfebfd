#include "objects/graphic/CMC_Sound.h"

#include "core/CFileResolver.h"
#include "core/CXArchive.h"
#include "media/CSound4.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMElement.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

namespace {

constexpr int kSoundType = 2005;

// Indexes of the event flags (the order of the event list).
enum EventIndex { STARTED = 3, FINISHED = 4, RESUMED = 5 };

} // namespace

CMC_Sound::CMC_Sound(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, kSoundType) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    if (element != nullptr) {
        m_fileName = element->getPropertyValue(CXString("FILENAME"));
        m_preload = element->getPropertyBoolValue(CXString("PRELOAD"));
        m_flushAfterPlayed = element->getPropertyBoolValue(CXString("FLUSHAFTERPLAYED"));
    }
    initSound(m_fileName);
    initializeBehaviours(container, element);
}

CMC_Sound::CMC_Sound(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), kSoundType) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
}

CMC_Sound::~CMC_Sound() {
    releaseHandles();
    letGo();
}

CResourcesManager* CMC_Sound::sceneManager() {
    CMC_ObjectsContainer* owner = getScene();
    if (owner == nullptr || owner->getType() != CMC_ObjectTypes::SCENE) return nullptr;
    CUnit6* unit = CMC_Scene::getDefUnit();
    return unit != nullptr ? unit->getResourcesManager() : nullptr;
}

void CMC_Sound::initSound(const CXString& name) {
    letGo();
    if (m_window == nullptr) return;
    const CXString path = m_window->GetSoundFXFullPath(name);
    CResourcesManager* manager = sceneManager();
    if (manager != nullptr) {
        CFileResolver* found = manager->get(path);
        m_sound = dynamic_cast<CSound4*>(found);
        if (m_sound == nullptr) {
            // Another kind of resource under that name: its use goes back, and a sound is made for the name.
            if (found != nullptr) manager->remove(found);
            m_sound = new CSound4(m_window, path, m_flushAfterPlayed, m_preload);
            manager->add(static_cast<CFileResolver*>(m_sound));
        }
        m_shared = true;
    } else {
        m_sound = new CSound4(m_window, path, m_flushAfterPlayed, m_preload);
        m_shared = false;
    }
    m_sound->addNotifier(this);
}

void CMC_Sound::letGo() {
    CSound4* sound = m_sound;
    m_sound = nullptr;
    if (sound == nullptr) return;
    // What this object lent of it (to speaking animations, buttons) is taken back, whether or not the sound
    // lives on for other objects of its file.
    sound->endLoans(this);
    // The object hears nothing more from a sound it no longer holds (others may go on playing it).
    sound->removeNotifier(this);
    if (!m_shared) {
        delete sound;
        return;
    }
    CUnit6* unit = CMC_Scene::getDefUnit();
    CResourcesManager* manager = unit != nullptr ? unit->getResourcesManager() : nullptr;
    if (manager != nullptr && manager->getUseCount(static_cast<CFileResolver*>(sound)) > 0)
        manager->remove(static_cast<CFileResolver*>(sound));
}

bool CMC_Sound::done(bool flag) {
    if (m_sound != nullptr && !m_shared) {
        // A sound of its own (outside a scene) goes after "ONDONE": the object's last behaviours still hear it.
        const bool result = CMC_Object::done(flag);
        letGo();
        releaseHandles();
        return result;
    }
    // A scene's sound goes back to the cache before "ONDONE".
    letGo();
    // The sound it lent may be gone now: its borrowers hear of it as of a destruction.
    releaseHandles();
    return CMC_Object::done(flag);
}

CXString** CMC_Sound::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONSTARTED", "ONFINISHED", "ONRESUMED"});
}

void CMC_Sound::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_fileName << m_preload << m_flushAfterPlayed;
        return;
    }
    CXString fileName;
    bool preload = false, flushAfterPlayed = false;
    *archive >> &fileName >> &preload >> &flushAfterPlayed;
    if (archive->failed()) return;
    m_fileName = fileName;
    m_preload = preload;
    m_flushAfterPlayed = flushAfterPlayed;
    if (m_window == nullptr && getScene() != nullptr) m_window = getScene()->getWindow();
    initSound(m_fileName);
}

bool CMC_Sound::onPlayableStarted(CPlayable*) {
    if (getEventFlag(STARTED)) onSignal(CXString("ONSTARTED"));
    return false;
}

bool CMC_Sound::onPlayableFinished(CPlayable*) {
    if (getEventFlag(FINISHED)) onSignal(CXString("ONFINISHED"));
    return false;
}

bool CMC_Sound::onPlayableResumed(CPlayable*) {
    if (getEventFlag(RESUMED)) onSignal(CXString("ONRESUMED"));
    return false;
}
