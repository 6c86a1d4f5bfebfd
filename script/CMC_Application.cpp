#include "script/CMC_Application.h"

#include "core/CFile.h"
#include "core/CStringTokenizer.h"
#include "core/CXArchive.h"
#include "core/CXVector.h"
#include "core/CXVersion.h"
#include "platform/RegistryStore.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_CNVLoader.h"
#include "script/CMC_Episode.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_System.h"
#include "script/CMC_SceneBinary.h"
#include "script/CMC_StructureParser.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CWindow.h"

#include <string>

namespace {

const CXString kListSeparators(", ");
const char kWebKey[] = "Software\\Orvenstead\\TandrelWeb";

// Whether the object is a scene or an episode that no container has taken yet (each has one owner).
bool isFreeSubScene(CMC_Object* object) {
    if (object == nullptr) return false;
    const int type = object->getType();
    if (type != CMC_ObjectTypes::SCENE && type != CMC_ObjectTypes::EPISODE) return false;
    return static_cast<CMC_Scene*>(object)->getParent() == nullptr;
}

} // namespace

CMC_Application::CMC_Application(CWindow* window, CMC_StructureParser* parser, CMElement* element,
                                 CCommandLine6* commandLine)
    : CMC_Scene(window, nullptr, element, CMC_ObjectTypes::APPLICATION), m_window(window), m_commandLine(commandLine) {
    m_platformVersion = new CXVersion(element != nullptr ? element->getPropertyValue(CXString("TANDREL_VERSION"))
                                                         : CXString());
    if (CXVersion::getCurrentVersion() != nullptr && CXVersion::getCurrentVersion()->getType() == CXVersion::kWeb)
        updateRegistry(element);
    CMC_Behaviour::initTrash();

    if (element != nullptr && parser != nullptr) {
        adoptSubScenes(parser, element->getPropertyValue(CXString("EPISODES")), true);
        adoptSubScenes(parser, element->getPropertyValue(CXString("SCENES")), false);
        // The start episode must be one of the application's own sub-scenes; any other name falls back
        // to the first, as a name of nothing does.
        const CXString start = element->getPropertyValue(CXString("STARTWITH"));
        if (start.IsString()) {
            auto* named = dynamic_cast<CMC_Scene*>(parser->get(start));
            if (named != nullptr && getSubId(named) >= 0) m_startEpisode = named;
        }
    }
    if (m_startEpisode == nullptr && getSubScenes()->getSize() > 0)
        m_startEpisode = static_cast<CMC_Scene*>(getSubScenes()->at(0));

    enterDataFolder(CWindow::getCDPath());
    loadCnv();
}

CMC_Application::CMC_Application(CWindow* window)
    : CMC_Scene(startsGame(window), CMC_ObjectTypes::APPLICATION), m_window(window), m_platformVersion(new CXVersion(0, 0, 0, 0)) {
    CMC_Behaviour::initTrash();
    bool read = false;
    if (CFile::fileExists(CXString("application.bin"))) {
        CFile file(nullptr, CXString("application.bin"), CFile::MODE_READ | CFile::MODE_BINARY);
        if (file.LastError() == 0) {
            CXArchive archive(&file, false);
            serialize(&archive);
            read = !archive.failed();
        }
    }
    if (!read) {
        // The engine application sees the failure and builds the game from its definition instead.
        setErrorCode(BINARY_FORM_UNREADABLE);
        return;
    }
    enterDataFolder(CWindow::getCDPath());
    loadCnv();
}

CWindow* CMC_Application::startsGame(CWindow* window) {
    // A game read from its binary form makes a unit of its own, whatever game was current before.
    CMC_Scene::doneDefUnit();
    return window;
}

CMC_Application::~CMC_Application() {
    makeGameUnitCurrent();
    delete m_platformVersion;
    m_platformVersion = nullptr;
    if (getCurrentScene() != nullptr) {
        onSignal(CXString("ONDONE"));
        if (getCurrentScene() != nullptr) getCurrentScene()->unload(nullptr);
    }
    setCurrentScene(nullptr);
    unloadObjects();
    CXVector* subScenes = getSubScenes();
    for (int i = 0; i < subScenes->getSize(); ++i) delete static_cast<CMC_Scene*>(subScenes->at(i));
    subScenes->removeAll();
    // Objects that the last ONDONE behaviours handed to the trash go with it.
    CMC_Behaviour::doneTrash();
    // The game's unit goes with its last scene; it stops being the current one.
    if (getDefUnit() == gameUnit()) CMC_Scene::doneDefUnit();
    setUnit(nullptr);
}

void CMC_Application::adoptSubScenes(CMC_StructureParser* parser, const CXString& list, bool withTheirScenes) {
    CStringTokenizer names(list, kListSeparators);
    while (names.hasMoreTokens()) {
        const CXString name = names.nextToken();
        if (!name.IsString()) continue;
        CMC_Object* found = parser->get(name);
        // A name listed twice, or a scene another episode holds already, is skipped: a sub-scene has one owner.
        if (!isFreeSubScene(found) || found == this) continue;
        auto* scene = static_cast<CMC_Scene*>(found);
        if (!scene->setParent(this)) continue;
        addSubScene(scene);
        if (withTheirScenes) {
            CXVector* scenes = scene->getSubScenes();
            for (int i = 0; i < scenes->getSize(); ++i) addObject(static_cast<CMC_Object*>(scenes->at(i)));
        } else {
            addObject(scene);
        }
    }
}

void CMC_Application::releaseSubScenes() {
    CXVector* subScenes = getSubScenes();
    for (int i = 0; i < subScenes->getSize(); ++i) {
        auto* scene = static_cast<CMC_Scene*>(subScenes->at(i));
        CXVector* scenes = scene->getSubScenes();
        for (int j = 0; j < scenes->getSize(); ++j) removeObject(static_cast<CMC_Object*>(scenes->at(j)));
        removeObject(scene);
        if (scene->getParent() == this) scene->setParent(nullptr);
    }
    subScenes->removeAll();
    m_startEpisode = nullptr;
}

void CMC_Application::updateRegistry(CMElement* element) {
    if (m_commandLine == nullptr || element == nullptr) return;
    const CXString game = m_commandLine->getPath();
    // Only a game named by one folder name has a key of its own; anything else would write into the
    // engine's own key or outside the web edition's keys.
    if (!CApplication::isGameName(game)) return;
    std::string key(kWebKey);
    key += '\\';
    key += game.str();
    platform::RegistryStore store;
    store.setString(key, "Version", element->getPropertyValue(CXString("VERSION")).str());
}

CXString** CMC_Application::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONDOMODAL", "ONRESTART", "ONMUSICLOOPED", "ONACTIVATE",
                         "ONDEACTIVATE", "ONUPGRADE"});
}

void CMC_Application::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Scene::serialize(archive);
    CXVector* subScenes = getSubScenes();
    if (archive->isStoring()) {
        *archive << subScenes->getSize() << getSubId(m_startEpisode);
        for (int i = 0; i < subScenes->getSize(); ++i) {
            auto* episode = static_cast<CMC_Scene*>(subScenes->at(i));
            // Every stored sub-scene reads back as an episode: a plain scene of the application would not.
            if (episode->getType() != CMC_ObjectTypes::EPISODE)
                CMC_SceneBinary::refuse(CXString("A scene of the application itself cannot be stored: ") + episode->getName());
            episode->serialize(archive);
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
    // Every stored episode takes at least its scene part and its two numbers.
    if (!CMC_SceneBinary::hasBytes(archive, static_cast<long long>(count) * (CMC_SceneBinary::MIN_SCENE_PART_BYTES + 8))) {
        archive->markFailed();
        return;
    }
    for (int i = 0; i < count && !archive->failed(); ++i) {
        auto* episode = new CMC_Episode(m_window);
        episode->serialize(archive);
        if (archive->failed() || !episode->setParent(this)) {
            delete episode;
            return;
        }
        addSubScene(episode);
        // As from text: the episode's scenes are found by name from the application.
        CXVector* scenes = episode->getSubScenes();
        for (int j = 0; j < scenes->getSize(); ++j) addObject(static_cast<CMC_Object*>(scenes->at(j)));
    }
    m_startEpisode = start >= 0 && start < subScenes->getSize() ? static_cast<CMC_Scene*>(subScenes->at(start)) : nullptr;
}

bool CMC_Application::initialize(CMC_Scene*) {
    makeGameUnitCurrent();
    setUnit(gameUnit());
    // The built-in objects; the CNV loader comes last.
    addObject(new CMC_Object(CXString("RANDOM"), 102));
    addObject(new CMC_System(this));
    addObject(new CMC_CNVLoader(m_window, this));
    onInit();
    if (auto* init = dynamic_cast<CMC_Behaviour*>(getObject(CXString("__INIT__")))) init->run(this, nullptr, true);
    if (m_startEpisode == nullptr) return false;
    _goto(m_startEpisode, nullptr);
    return true;
}

bool CMC_Application::domodal() {
    // The objects of this game find its own unit (another game may have been built or run meanwhile).
    makeGameUnitCurrent();
    CMC_VariableFactory::clearPool();
    CMC_Behaviour::flushTrash();
    if (m_restartPending) {
        m_restartPending = false;
        restart();
    }
    CMC_Scene::domodal();
    return m_nextGame.IsString();
}

CMC_Application* CMC_Application::getMCApplication() { return this; }

void CMC_Application::restart() {
    if (m_startEpisode == nullptr) return;
    CMC_Scene* current = getCurrentScene();
    if (current == m_startEpisode) {
        m_startEpisode->restart();
        return;
    }
    // Leaving the episode destroys its objects and its scene's, among them, most likely, the behaviour
    // that asked for the restart: while a behaviour runs, the switch waits for the frame step.
    if (CMC_Behaviour::getRunNesting() > 0) {
        m_restartPending = true;
        return;
    }
    if (current != nullptr) current->unload(current);
    setCurrentScene(m_startEpisode);
    m_startEpisode->initialize(m_startEpisode);
}

void CMC_Application::unload(CMC_Scene* next) {
    if (getCurrentScene() != nullptr) {
        onSignal(CXString("ONDONE"));
        // An ONDONE behaviour may have switched already.
        if (CMC_Scene* current = getCurrentScene()) current->unload(next);
    }
    setCurrentScene(nullptr);
}

void CMC_Application::exit() {
    if (m_window != nullptr) m_window->quit();
    onSignal(CXString("ONEXIT"));
}

void CMC_Application::storeBinary() {
    CXString reason;
    if (!CMC_SceneBinary::store(this, &reason)) setErrorCode(BINARY_FORM_NOT_STORED);
}

CXString CMC_Application::getNextGame() { return m_nextGame; }

void CMC_Application::setNextGame(const CXString& name) { m_nextGame = name; }

bool CMC_Application::check4Upgrade(bool) { return false; }
