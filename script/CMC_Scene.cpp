/*
 * Runs the life of a scene: entering its folder, loading its definition, firing its events,
 * switching sub-scenes and clearing up on leaving. initialize takes the game's shared unit, loads
 * the objects and starts them; domodal deletes discarded objects, performs a recorded _goto and
 * passes the frame step to the current sub-scene; unloadScene takes everything down in a fixed
 * order and lets go of the unit last. Static tables of makers, playing tests and resume hooks,
 * filled from outside, supply what depends on an object's type.
 */
#include "script/CMC_Scene.h"

#include "core/CConfig.h"
#include "core/CEdition.h"
#include "core/CFile.h"
#include "core/CFolder.h"
#include "core/CSafeName.h"
#include "core/CStringTokenizer.h"
#include "core/CXVector.h"
#include "platform/Clock.h"
#include "script/CMC_Array.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_DLLExModuleInterface.h"
#include "script/CMC_ExternObject.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RefreshSink.h"
#include "script/CMC_SceneBinary.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CDefinitionCache.h"
#include "script/CMElementsLoader.h"
#include "shell/CApplication.h"
#include "shell/CCollisionInspectorIfc.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

// Weak, so that the unit lives as long as a scene holds it in m_gameUnit; setUp makes a new one
// once it has expired.
std::weak_ptr<CUnit6> CMC_Scene::s_defUnit;
// This table and the two after it are searched from the front. Registration removes an earlier
// entry of the same key first, so a key occurs at most once.
std::vector<std::pair<std::string, CMC_Scene::ObjectMaker>> CMC_Scene::s_objectMakers;
std::vector<std::pair<int, CMC_Scene::PlayingTest>> CMC_Scene::s_playingTests;
std::vector<std::pair<int, CMC_Scene::ResumeHook>> CMC_Scene::s_resumeHooks;

namespace {

// The type number of TIMER, whose running objects getRunningTimers lists.
constexpr int kTimerType = 2007;
// The type number of SEQUENCE, whose playing objects getPlayingSeq lists and resumeExcept resumes.
constexpr int kSequenceType = 2004;

// A counter of the statistics, kept within the range of the ini file's integers.
int clampToInt(int64_t value) {
    // Clamped while still 64 bits wide: 2147483647 plus one play is 2147483648 here and goes back
    // to 2147483647, where a bare cast would turn negative.
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The definition file of a scene: its name + ".cnv"; empty when the name would leave the folder.
CXString definitionFileName(const CXString& name) {
    // A name with either slash is refused, so the result is a file of the current folder: "Menu"
    // gives "Menu.cnv", while "a/b" gives the empty string, which callers catch with IsString.
    if (!name.IsString() || name.Find('\\') >= 0 || name.Find('/') >= 0 || !CSafeName::staysBelow(name.view()))
        return CXString();
    return name + ".cnv";
}

} // namespace

// --- Construction ------------------------------------------------------------------------------------------

CMC_Scene::CMC_Scene(CWindow* window, CMC_Scene* parent, CMElement* element, int type)
    : CMC_ObjectsContainer(window, nullptr, element, type) {
    // Without an element the path stays unset, and dataFolder then gives the data folder itself.
    if (element != nullptr) {
        m_dlls = element->getPropertyValue(CXString("DLLS"));
        m_description = element->getPropertyValue(CXString("DESCRIPTION"));
        m_creationTime = element->getPropertyValue(CXString("CREATIONTIME"));
        m_lastModifyTime = element->getPropertyValue(CXString("LASTMODIFYTIME"));
        m_author = element->getPropertyValue(CXString("AUTHOR"));
        m_coauthors = element->getPropertyValue(CXString("COAUTHORS"));
        m_path = element->getPropertyValue(CXString("PATH"));
        m_background = element->getPropertyValue(CXString("BACKGROUND"));
        m_music = element->getPropertyValue(CXString("MUSIC"));
        m_deamon = element->getPropertyBoolValue(CXString("DEAMON"));
    }
    setUp(window);
    // The parent is only remembered here; the episode or the application links
    // it properly (setParent) when it takes the scene.
    if (parent != nullptr) setParent(parent);
}

CMC_Scene::CMC_Scene(CWindow* window, int type) : CMC_ObjectsContainer(window, nullptr, CXString(), type) {
    // Marks the scene as one read from a ".bin" file: initialize looks for that file and loadCnv
    // hands over to CMC_SceneBinary.
    m_binary = true;
    setUp(window);
}

void CMC_Scene::setUp(CWindow* window) {
    // The game's unit: the one current, unless it was made over another window (another game's).
    m_gameUnit = s_defUnit.lock();
    if (m_gameUnit == nullptr || m_gameUnit->getWindow() != window) {
        // The member takes the new unit before the weak pointer does, since the weak pointer alone
        // would not keep it alive. A unit of another window lives on with the scenes that hold it.
        m_gameUnit = std::make_shared<CUnit6>(window, CXString("Default"));
        s_defUnit = m_gameUnit;
    }
    m_subScenes = new CXVector(101, 0.75f);
    m_history = new CXVector(101, 0.75f);
    setScene(this);
    // The scene sits in its own object list, so a walk over getObjects meets the scene itself;
    // initObjects has a case for this and discardObject refuses it.
    addObject(this);
}

CMC_Scene::~CMC_Scene() {
    // Leaving comes before the deletions, because scripts that run on the way out may still reach
    // the sub-scene list through find. No scene follows, so the music stops.
    unloadScene(nullptr);
    delete m_subScenes;
    m_subScenes = nullptr;
    delete m_history;
    m_history = nullptr;
    // unloadScene has called both already. Repeating them does no harm: doneDLLs returns at a null
    // list and releaseMonitored has an empty one to walk.
    doneDLLs();
    releaseMonitored();
}

// --- Events ------------------------------------------------------------------------------------------------

CXString** CMC_Scene::getBehavioursList() {
    // The position is the event's number: getEventFlag(0) in initialize goes with "ONINIT" and
    // getEventFlag(4) in restart with "ONRESTART". A name put in between would shift the later
    // ones.
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONDOMODAL", "ONRESTART", "ONMUSICLOOPED", "ONACTIVATE",
                         "ONDEACTIVATE"});
}

bool CMC_Scene::onSignal(const CXString& key) {
    // The container part fires "ONDONE" after unloading its objects; scenes
    // fire their own "ONDONE" where they leave, so that one stays silent.
    if (m_quietDone && key.equals(CXString("ONDONE"))) return false;
    bool bound = CMC_Object::onSignal(key);
    if (bound) return true;
    // A handler bound to the event comes first. Without one, the behaviour object named after the
    // event is tried: "ONINIT" falls back to "__ONINIT__", run without its condition.
    if (runNamedBehaviour(CXString("__") + key + "__", false)) return true;
    return bound;
}

// The answer says that a BEHAVIOUR of that name was found and its run called, not what came of it.
// A missing name and an object of another type both give false.
bool CMC_Scene::runNamedBehaviour(const CXString& name, bool useCondition) {
    CMC_Object* object = CMC_ObjectsContainer::getObject(name);
    if (object == nullptr || object->getType() != CMC_ObjectTypes::BEHAVIOUR) return false;
    auto* behaviour = dynamic_cast<CMC_Behaviour*>(object);
    if (behaviour == nullptr) return false;
    behaviour->run(this, nullptr, useCondition);
    return true;
}

void CMC_Scene::serialize(CXArchive* archive) { CMC_SceneBinary::serializeScenePart(this, archive); }

// --- Extension modules -------------------------------------------------------------------------------------

void CMC_Scene::resolveDLLs(const CXString& list) {
    // A scene entered again without leaving keeps the modules it has.
    if (m_modules != nullptr || !list.IsString()) return;
    m_modules = new CXVector(11, 0.75f);
    // One module for each name, in list order: "A,B" makes two. The order matters later, as
    // serializeEx and resolveEx take the first module that gives an object.
    CStringTokenizer names(list, CXString(","));
    while (names.hasMoreTokens()) m_modules->add(new CMC_DLLExModuleInterface(names.nextToken(), this));
}

void CMC_Scene::doneDLLs() {
    if (m_modules == nullptr) return;
    // Released in load order, after the scene's objects.
    CXVector* modules = m_modules;
    // Cleared before the deletions, so that a call coming back while a module ends sees no modules
    // instead of a partly deleted list.
    m_modules = nullptr;
    for (int i = 0; i < modules->getSize(); ++i) delete static_cast<CMC_DLLExModuleInterface*>(modules->at(i));
    delete modules;
}

// Asks the modules in load order until one makes an object of the type. Null means that none did,
// or that the scene has no modules.
CMC_Object* CMC_Scene::serializeEx(CXArchive* archive, int type) {
    for (int i = 0; m_modules != nullptr && i < m_modules->getSize(); ++i) {
        CMC_ExternObject* module = static_cast<CMC_DLLExModuleInterface*>(m_modules->at(i))->getModuleInterface();
        if (module == nullptr) continue;
        if (CMC_Object* object = module->serializeObject(type, archive)) return object;
    }
    return nullptr;
}

CMC_Object* CMC_Scene::resolveEx(CMElement* element) {
    for (int i = 0; m_modules != nullptr && i < m_modules->getSize(); ++i) {
        CMC_ExternObject* module = static_cast<CMC_DLLExModuleInterface*>(m_modules->at(i))->getModuleInterface();
        if (module == nullptr) continue;
        if (CMC_Object* object = module->resolveObject(this, element)) return object;
    }
    return nullptr;
}

void CMC_Scene::loadModules() {
    if (m_dlls.IsString()) resolveDLLs(m_dlls);
}

// --- Statistics --------------------------------------------------------------------------------------------

int32_t CMC_Scene::nowSeconds() { return static_cast<int32_t>(platform::Clock::ticks() / 1000u); }

void CMC_Scene::saveStats() {
    CWindow* window = getWindow();
    CApplication* application = window != nullptr ? window->GetApplicationInterface() : nullptr;
    CConfig* config = application != nullptr ? application->GetConfigInterface() : nullptr;
    // The development edition keeps no play statistics.
    if (config != nullptr && !CEdition::isDevelopment()) {
        CXString section = getName();
        // Counted wide and kept in range: a counter at the top of the range stays there.
        int64_t played = config->GetInt(section, CXString("Played"));
        int64_t time = config->GetInt(section, CXString("Time"));
        // A scene that was not entered writes its counters back without adding to them. Otherwise,
        // with Played 3 and Time 100, a stay from second 50 to 80 gives Played 4 and Time 130. A
        // clock reading below the start adds no time but still counts as a play.
        if (m_entered) {
            int32_t spent = nowSeconds() - m_startTime;
            played += 1;
            time += spent > 0 ? spent : 0;
        }
        // Both in one change of the file (each change is a flushed replacement).
        config->PutInts(section, {{CXString("Time"), clampToInt(time)}, {CXString("Played"), clampToInt(played)}});
    }
    // Cleared even when nothing was written, so that a second unloadScene, such as the
    // destructor's, does not count the same stay twice.
    m_startTime = 0;
    m_entered = false;
}

// --- Queries -----------------------------------------------------------------------------------------------

bool CMC_Scene::isBinary() { return m_binary; }

CXString CMC_Scene::getPath() { return m_path; }

bool CMC_Scene::isDeamon() { return m_deamon; }

CMC_Scene* CMC_Scene::getCurrentScene() { return m_currentScene; }

// Depth first: a match deep inside the first sub-scene is found before one that is itself the
// second sub-scene.
CMC_Scene* CMC_Scene::getScene(const CXString& name) {
    if (getName().equals(name)) return this;
    for (int i = 0; i < m_subScenes->getSize(); ++i) {
        CMC_Scene* found = static_cast<CMC_Scene*>(m_subScenes->at(i))->getScene(name);
        if (found != nullptr) return found;
    }
    return nullptr;
}

// Looks at direct sub-scenes only, unlike getScene, so _goto by name cannot reach a scene further
// down.
CMC_Scene* CMC_Scene::find(const CXString& name) {
    for (int i = 0; i < m_subScenes->getSize(); ++i) {
        auto* scene = static_cast<CMC_Scene*>(m_subScenes->at(i));
        if (scene->getName().equals(name)) return scene;
    }
    return nullptr;
}

int CMC_Scene::getSubId(CMC_Scene* scene) const { return scene != nullptr ? m_subScenes->find(scene) : -1; }

void CMC_Scene::addSubScene(CMC_Scene* scene) {
    if (scene != nullptr) m_subScenes->add(scene);
}

CMC_Application* CMC_Scene::getMCApplication() {
    // The application is the top of the chain; it answers itself.
    for (CMC_ObjectsContainer* link = getParent(); link != nullptr; link = link->getParent()) {
        if (link->getType() == CMC_ObjectTypes::APPLICATION) {
            auto* scene = dynamic_cast<CMC_Scene*>(link);
            return scene != nullptr ? scene->getMCApplication() : nullptr;
        }
    }
    // Reached by a scene outside any application, and by one whose parent storeCopyOf has taken
    // away.
    return nullptr;
}

// --- Entering ----------------------------------------------------------------------------------------------

bool CMC_Scene::enterDataFolder(const CXString& base) {
    // Kept in the member because loadCnv reads nothing while it is false.
    m_folderOk = CSafeName::staysBelow(m_path.view());
    if (!m_folderOk) return false;
    // The base has to come first, as the data folder is then entered from there. The results are
    // not looked at: true means that the path was accepted, not that the folder exists.
    if (base.IsString()) CFile::chDir(base);
    CFile::chDir(dataFolder());
    return true;
}

CXString CMC_Scene::dataFolder() const {
    CXString folder = CFolder::DATA_FOLDER;
    if (m_path.IsString()) folder += CXString("\\") + m_path;
    return folder;
}

bool CMC_Scene::initialize(CMC_Scene* previous) {
    CWindow* window = getWindow();
    if (window != nullptr) window->BeginWaitCursor();
    makeGameUnitCurrent();
    // Set from here until unloadScene clears it. It only points at the unit, which m_gameUnit
    // keeps alive; startMusic and stopMusic do nothing while it is null.
    m_unit = m_gameUnit.get();

    // Scenes entered before have moved the current folder, so the search starts from the root
    // again. The modules come before the definition is read, so that resolveEx and serializeEx
    // have them to ask.
    CFile::chDir(CWindow::rootPath);
    loadModules();

    // The scene's folder on the hard disk, else on the CD. A folder that would
    // leave the data folder is not entered, and the scene then loads nothing.
    m_folderOk = CSafeName::staysBelow(m_path.view());
    if (m_folderOk) {
        CXString folder = dataFolder();
        CXString file = definitionFileName(getName());
        // Cuts off the four characters of ".cnv": "Menu.cnv" becomes "Menu.bin".
        if (m_binary && file.IsString()) file = file.Left(file.GetLength() - 4) + ".bin";
        // The first test also enters the folder, so when all three pass the current folder is
        // already the scene's. A folder that exists but lacks the definition file still sends the
        // search to the CD.
        if (CFile::chDir(folder) != 0 || !file.IsString() || !CFile::fileExists(file)) {
            CFile::chDir(CWindow::getCDPath());
            CFile::chDir(folder);
        }
    }

    if (m_unit != nullptr) {
        // The unit is shared, so its earlier name is saved here and put back by unloadScene.
        m_savedUnitName = m_unit->getUnitName();
        m_unit->setUnitName(getName());
    }
    loadCnv();
    if (m_unit != nullptr) {
        m_unit->setBackgroundFileName(m_background);
        m_unit->initialize(this, m_gameUnit.get());
    }

    CMC_ObjectsContainer* parent = getParent();
    // Parent and grandparent take this scene as theirs before any object's init or handler runs
    // below.
    if (parent != nullptr) {
        parent->setScene(this);
        if (parent->getParent() != nullptr) parent->getParent()->setScene(this);
    }

    // The scene's own "ONINIT" fires once, below; its parents were initialised
    // when they were entered.
    initObjects(false);
    // Runs after the objects' init, so its script finds them ready, and before "ONINIT". Unlike
    // the fallback in onSignal, it respects the behaviour's condition.
    runNamedBehaviour(CXString("__INIT__"), true);
    // Without the flag the event is not sent at all, and so neither is its "__ONINIT__" fallback
    // tried.
    if (getEventFlag(0)) onSignal(CXString("ONINIT"));

    m_musicStart = true;
    // The same file as in the scene before goes on playing; unloadScene makes the matching test
    // and does not stop it. The flag is only recorded here, for shouldMusicBeStarted.
    if (previous != nullptr && previous->getMusicFilename().equals(getMusicFilename())) m_musicStart = false;

    if (window != nullptr) window->EndWaitCursor();
    // Taken after loading and the init scripts, so their duration does not count as play time.
    m_startTime = nowSeconds();
    m_entered = true;
    // The development edition's debugger windows list the new scene's objects.
    if (CMC_RefreshSink* sink = CMC_RefreshSink::get()) sink->onSceneInitialised(this);
    return true;
}

void CMC_Scene::onInit() { initObjects(true); }

void CMC_Scene::initObjects(bool includeSelf) {
    if (getElementsNo() == 0) return;
    // A copy: objects made by an "ONINIT" are not visited, and one destroyed by
    // it is not touched afterwards (the container keeps it in its trash).
    std::vector<CMC_Object*> objects;
    CXVector* list = getObjects();
    for (int i = 0; i < list->getSize(); ++i) objects.push_back(static_cast<CMC_Object*>(list->at(i)));
    for (CMC_Object* object : objects) {
        if (object == this) {
            if (includeSelf) object->init();
            continue;
        }
        // A parent found in the list is passed over, or its init would run again each time one of
        // its sub-scenes is entered.
        if (isParentLink(object)) continue;
        object->init();
    }
}

bool CMC_Scene::isParentLink(CMC_Object* object) {
    for (CMC_ObjectsContainer* link = getParent(); link != nullptr; link = link->getParent()) {
        if (link == object) return true;
    }
    return false;
}

bool CMC_Scene::loadCnv() {
    // Set by initialize or enterDataFolder. The definition is looked up by its bare name, so the
    // current folder must be the scene's by now.
    if (!m_folderOk) return false;
    if (m_binary) return CMC_SceneBinary::readObjectFile(this);
    CXString file = definitionFileName(getName());
    if (!file.IsString() || !CFile::fileExists(file)) return false;
    // Shared with the game's cache of parsed files: read, never changed.
    const std::shared_ptr<CMElements> kept = CDefinitionCache::load(this, getWindow(), file);
    CMElements* elements = kept.get();
    if (elements == nullptr) return false;
    CMElements* handed = m_unit != nullptr ? m_unit->resolveObjects(this, elements) : elements;
    // The set that resolveObjects gives back belongs to this method and is not needed, so it is
    // deleted at once.
    if (handed != nullptr) delete resolveObjects(handed);
    // Taken from the full cached set, not from what the unit handed on, and only after the objects
    // have been resolved.
    initializeBehaviours(this, elements->get(getName()));
    // Only a set that the unit gave in place of the cached one is deleted; the cached one belongs
    // to kept and to the cache's other users.
    if (handed != elements) delete handed;
    return false;
}

// --- Leaving -----------------------------------------------------------------------------------------------

void CMC_Scene::unload(CMC_Scene* next) { unloadScene(next); }

// Ends the objects only. Statistics, modules, unit and music are left to unloadScene, which the
// form with a next scene calls.
void CMC_Scene::unload() { unloadObjects(); }

void CMC_Scene::unloadObjects() {
    // The flag is this scene's own and is checked in its onSignal, so the "ONDONE" of the objects
    // inside is not held back. It is lowered again to let the scene's later events through.
    m_quietDone = true;
    CMC_ObjectsContainer::unload();
    m_quietDone = false;
}

void CMC_Scene::unloadScene(CMC_Scene* next) {
    // The parent hears of it first, while the scene is still complete. A copy has no parent left
    // to tell (see storeCopyOf).
    if (getParent() != nullptr) getParent()->onSubSceneDone(this);
    // A copy marked by storeCopyOf leaves the play counters and the running game's cursor alone.
    if (!m_storeCopy) {
        saveStats();
        // The cursor confinement ends with the scene.
        CWindow::resetMouseClip(true);
    }
    flushBehList();
    // Removed objects end while the scene and its unit are still there.
    flushDiscarded();
    // The objects leave the collision inspector before they end.
    releaseMonitored();
    unloadObjects();
    // After the objects, because a module may have made some of them and its code may be needed to
    // end them.
    doneDLLs();
    if (m_unit != nullptr) {
        // The second argument tells the unit whether a scene follows: the shared unit itself when
        // one does, null when none does.
        m_unit->done(this, next != nullptr ? m_gameUnit.get() : nullptr);
        m_unit->flushEditBoxes();
        m_unit->setUnitName(m_savedUnitName);
    }
    // Music common to both scenes plays on. The test has to come before m_unit is cleared, as
    // stopMusic does nothing without a unit.
    if (next == nullptr || !next->getMusicFilename().equals(getMusicFilename())) stopMusic();
    // A scene that has left no longer shows on the unit.
    m_unit = nullptr;
}

void CMC_Scene::storeCopyOf(CMC_Scene* original) {
    m_storeCopy = true;
    // Cut off so that unloading the copy does not reach the running game through onSubSceneDone.
    // The original's parent is remembered apart, for mergesOutside; a null original leaves none,
    // and mergesOutside then answers false.
    if (getParent() != nullptr) setParent(nullptr);
    m_storedParent.reset(original != nullptr ? original->getParent() : nullptr);
}

bool CMC_Scene::mergesOutside(const CXString& name) {
    auto* parent = dynamic_cast<CMC_ObjectsContainer*>(m_storedParent.get());
    return m_storeCopy && parent != nullptr && parent->getObject(name) != nullptr;
}

// --- Sub-scenes and the frame step -------------------------------------------------------------------------

void CMC_Scene::_goto(const CXString& name) { m_gotoTarget = find(name); }

// The form by name only records the target, and a name unknown to find records null, which drops
// an earlier request. This form carries out the switch. The target becomes current before its
// initialize, so its "ONINIT" already finds it so, and it enters the history once it is set up.
void CMC_Scene::_goto(CMC_Scene* target, CMC_Scene* previous) {
    if (target == nullptr) return;
    unload(target);
    m_currentScene = target;
    target->initialize(previous);
    m_history->add(target);
}

bool CMC_Scene::domodal() {
    // No statement runs between frames: objects removed during the last one can go.
    flushDiscarded();
    // Done here and not in _goto by name, so that the script asking for the switch has ended
    // before its scene is unloaded.
    if (m_gotoTarget != nullptr) {
        // The request is forgotten only once the switch is over: one recorded while switching (by an
        // "ONDONE" or "ONINIT" that runs meanwhile) goes with it and is not performed later.
        _goto(m_gotoTarget, m_currentScene);
        m_gotoTarget = nullptr;
    }
    // Each level does its own deletions and switch before the one below it. At the bottom, where
    // there is no current scene, the answer is false.
    return m_currentScene != nullptr ? m_currentScene->domodal() : false;
}

void CMC_Scene::restart() {
    // Only a request, like _goto by name: "ONRESTART" runs before the switch, and a _goto in its
    // handler replaces the target.
    if (m_subScenes->getSize() > 0) m_gotoTarget = static_cast<CMC_Scene*>(m_subScenes->at(0));
    if (getEventFlag(4)) onSignal(CXString("ONRESTART"));
}

// --- Music -------------------------------------------------------------------------------------------------

CXString CMC_Scene::getMusicFilename() {
    // A scene without music of its own answers with that of the nearest scene above it that has
    // some, so the comparisons on entering and leaving also cover inherited music.
    if (m_music.IsString()) return m_music;
    auto* parent = dynamic_cast<CMC_Scene*>(getParent());
    return parent != nullptr ? parent->getMusicFilename() : CXString();
}

bool CMC_Scene::shouldMusicBeStarted() { return m_musicStart; }

void CMC_Scene::startMusic(const CXString* fileName, bool force) {
    if (m_unit == nullptr) return;
    // A different file becomes the scene's own music, so that later comparisons with other scenes
    // use it. A null name changes nothing here and is passed on as it is.
    if (fileName != nullptr && !fileName->equals(getMusicFilename())) {
        m_music = *fileName;
        m_musicStart = true;
    }
    m_unit->startMusic(fileName, force);
}

void CMC_Scene::stopMusic() {
    if (m_unit == nullptr) return;
    m_unit->stopMusic();
    m_musicStart = true;
}

// --- Collision monitoring, object queries and run-time objects -------------------------------------------

CCollisionInspectorIfc* CMC_Scene::collisionInspector() const {
    return getWindow() != nullptr ? getWindow()->getCollisionInspectorInterface() : nullptr;
}

void CMC_Scene::monitorCollisions(CGraphicsObject* object, bool alpha, CCollisionObserver* observer) {
    CCollisionInspectorIfc* inspector = collisionInspector();
    // An object already watched keeps its first settings, and the observer of the second call is
    // not added.
    if (inspector == nullptr || object == nullptr || inspector->isWatchFlagSet(object)) return;
    inspector->addNotifier(observer);
    inspector->addMonitoredObject(object, alpha);
    inspector->setWatchFlag(object, alpha);
    // releaseMonitored withdraws the objects of this list when the scene leaves. The search keeps
    // an object from being listed twice if its watch flag was cleared elsewhere.
    if (std::find(m_monitored.begin(), m_monitored.end(), object) == m_monitored.end()) m_monitored.push_back(object);
}

void CMC_Scene::removeMonitorCollisions(CGraphicsObject* object, CCollisionObserver* observer) {
    CCollisionInspectorIfc* inspector = collisionInspector();
    if (inspector != nullptr) {
        inspector->removeNotifier(observer);
        inspector->removeMonitoredObject(object);
    }
    // Done even without an inspector, so that the list does not keep the pointer of an object that
    // may be about to end.
    auto it = std::find(m_monitored.begin(), m_monitored.end(), object);
    if (it != m_monitored.end()) m_monitored.erase(it);
}

void CMC_Scene::releaseMonitored() {
    CCollisionInspectorIfc* inspector = collisionInspector();
    if (inspector != nullptr) {
        for (CGraphicsObject* object : m_monitored) inspector->removeMonitoredObject(object);
    }
    m_monitored.clear();
}

// Gives handles and not pointers: a handle tests false once its object is gone, so callers may run
// scripts between one object and the next.
std::vector<CMC_ObjectHandle> CMC_Scene::objectsOfType(int type) {
    std::vector<CMC_ObjectHandle> found;
    CXVector* list = getObjects();
    for (int i = 0; i < list->getSize(); ++i) {
        auto* object = static_cast<CMC_Object*>(list->at(i));
        if (object->getType() == type) found.emplace_back(object);
    }
    return found;
}

void CMC_Scene::fillWithPlaying(CMC_Groupped* group, int type) {
    // The group holds the result of this call alone. The object list is then walked directly, so
    // the playing test of the type must not add or remove objects; getPlayingSeq copies the list
    // for that reason.
    group->removeAll();
    CXVector* list = getObjects();
    for (int i = 0; i < list->getSize(); ++i) {
        auto* object = static_cast<CMC_Object*>(list->at(i));
        if (object->getType() == type && isPlaying(object)) group->add(object);
    }
}

void CMC_Scene::getPlayingSeq(CMC_Array* array) {
    if (array == nullptr) return;
    // The test may load a sequence and run its ONINIT, which may change the table: a copy is walked, and an
    // object that went meanwhile is skipped.
    std::vector<CMC_ObjectHandle> sequences = objectsOfType(kSequenceType);
    for (CMC_ObjectHandle& handle : sequences) {
        if (!handle || !isPlaying(handle.get())) continue;
        CMC_String* text = CMC_VariableFactory::allocString();
        // With no STRING to be had, the names found so far stay in the array. The array is not
        // emptied first, unlike the group in fillWithPlaying.
        if (text == nullptr) return;
        text->setValue(handle.get()->getName());
        array->add(text);
        CMC_VariableFactory::free(text);
    }
}

void CMC_Scene::getPlayingAnimo(CMC_Groupped* group) {
    if (group == nullptr) return;
    fillWithPlaying(group, CMC_ObjectTypes::ANIMO);
}

void CMC_Scene::resumeExcept(CMC_Array* array) {
    if (array == nullptr) return;
    std::vector<CMC_ObjectHandle> sequences = objectsOfType(kSequenceType);
    for (CMC_ObjectHandle& handle : sequences) {
        if (!handle) continue;
        // Resumes the sequences whose names are in the array and leaves the others as they are.
        // Case is ignored, so an element "INTRO" matches a sequence "Intro".
        bool named = false;
        const CXString name = handle.get()->getName();
        for (int i = 0; i < array->getSize() && !named; ++i) {
            CMC_Variable* element = array->get(i);
            named = element != nullptr && element->toString().equalsIgnoreCase(name);
        }
        if (named) resumeIfPaused(handle.get());
    }
}

void CMC_Scene::getRunningTimers(CMC_Groupped* group) {
    if (group == nullptr) return;
    fillWithPlaying(group, kTimerType);
}

void CMC_Scene::createObject(const CXString& type, const CXString& name) {
    ObjectMaker maker = getObjectMaker(type);
    // An unregistered type, or a maker that gives null, leaves the scene unchanged.
    if (maker == nullptr) return;
    CMC_Object* object = maker(this, name);
    if (object == nullptr) return;
    // A null element, as an object made at run time has no definition to read behaviours from.
    // This comes before the object joins the list.
    object->initializeBehaviours(this, nullptr);
    addObject(object);
}

void CMC_Scene::discardObject(CMC_Object* object) {
    if (object == nullptr || object == this) return;
    // Only queued, because the object may be the one whose method is running. Listed once, or
    // flushDiscarded would delete it twice.
    if (std::find(m_discarded.begin(), m_discarded.end(), object) == m_discarded.end()) m_discarded.push_back(object);
}

void CMC_Scene::flushDiscarded() {
    // A destructor may discard more: they go in the next round.
    while (!m_discarded.empty()) {
        std::vector<CMC_Object*> doomed;
        // The walk needs a list of its own: a destructor that calls discardObject would otherwise
        // grow the vector being walked.
        doomed.swap(m_discarded);
        for (CMC_Object* object : doomed) {
            // An object found in the scene's list again belongs to the container and is spared.
            if (!getObjects()->contains(object)) delete object;
        }
    }
}

// --- Seams the layers above fill -------------------------------------------------------------------------

void CMC_Scene::registerObjectMaker(const CXString& kind, ObjectMaker maker) {
    // An earlier maker of the kind is dropped first, so the last registration counts and a null
    // maker just removes. Kinds are compared exactly, case included.
    const std::string key = kind.str();
    auto it = std::find_if(s_objectMakers.begin(), s_objectMakers.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != s_objectMakers.end()) s_objectMakers.erase(it);
    if (maker != nullptr) s_objectMakers.emplace_back(key, maker);
}

CMC_Scene::ObjectMaker CMC_Scene::getObjectMaker(const CXString& kind) {
    const std::string key = kind.str();
    for (const auto& entry : s_objectMakers) {
        if (entry.first == key) return entry.second;
    }
    return nullptr;
}

// Replaces or removes like registerObjectMaker, but by type number.
void CMC_Scene::setPlayingTest(int type, PlayingTest test) {
    auto it = std::find_if(s_playingTests.begin(), s_playingTests.end(), [&](const auto& entry) { return entry.first == type; });
    if (it != s_playingTests.end()) s_playingTests.erase(it);
    if (test != nullptr) s_playingTests.emplace_back(type, test);
}

void CMC_Scene::setResumeHook(int type, ResumeHook hook) {
    auto it = std::find_if(s_resumeHooks.begin(), s_resumeHooks.end(), [&](const auto& entry) { return entry.first == type; });
    if (it != s_resumeHooks.end()) s_resumeHooks.erase(it);
    if (hook != nullptr) s_resumeHooks.emplace_back(type, hook);
}

void CMC_Scene::resumeIfPaused(CMC_Object* object) {
    if (object == nullptr) return;
    for (const auto& entry : s_resumeHooks) {
        if (entry.first == object->getType()) {
            // The type only selects the hook; whether the object is really paused is for the hook
            // to find out. A type without a hook is left alone.
            entry.second(object);
            return;
        }
    }
}

bool CMC_Scene::isPlaying(CMC_Object* object) {
    if (object == nullptr) return false;
    for (const auto& entry : s_playingTests) {
        if (entry.first == object->getType()) return entry.second(object);
    }
    // A type without a test counts as not playing, so fillWithPlaying and getPlayingSeq find none
    // of its objects.
    return false;
}

// --- The shared unit ---------------------------------------------------------------------------------------

CUnit6* CMC_Scene::getDefUnit() { return s_defUnit.lock().get(); }

// Drops the weak reference only: scenes that hold the unit keep it, getDefUnit gives null from now
// on, and the next scene made gets a new unit.
void CMC_Scene::doneDefUnit() { s_defUnit.reset(); }
