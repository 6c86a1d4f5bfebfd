#include "script/CMC_StructureParser.h"

#include "core/CXVector.h"
#include "script/CMC_Application.h"
#include "script/CMC_Episode.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMElementsLoader.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"
#include "script/CMC_ScriptTypes.h"

#include <memory>
#include <unordered_set>

namespace {

constexpr int kListCapacity = 101;
constexpr float kListGrowth = 0.75f;

const CXString kType("TYPE");

// Whether the element's "TYPE" is exactly the keyword (a missing TYPE reads as empty text).
bool isOfType(CMElement* element, const char* keyword) {
    return element != nullptr && element->getPropertyValue(kType) == CXString(keyword);
}

} // namespace

CMC_StructureParser::CMC_StructureParser(CWindow* window, const CXString& fileName)
    : m_window(window),
      m_orphans(new CXVector(kListCapacity, kListGrowth)) {
    initializeMachinery();
    // A new game: its scenes make a default unit of their own, whatever game was current before.
    CMC_Scene::doneDefUnit();
    load(fileName);
    collectOrphans();
}

CMC_StructureParser::~CMC_StructureParser() {
    // While the runners still exist: an ending object may run its ONDONE behaviour.
    for (int i = 0; i < m_orphans->getSize(); ++i) delete static_cast<CMC_Scene*>(m_orphans->at(i));
    delete m_orphans;
    doneMachinery();
}

CMC_Application* CMC_StructureParser::getMCApplication() const {
    return static_cast<CMC_Application*>(m_application.get());
}

void CMC_StructureParser::collectOrphans() {
    std::unordered_set<CXObject*> held;
    // Right after the load, while every built object exists.
    for (const CMC_ObjectHandle& object : m_objects) {
        CXVector* list = static_cast<CMC_Scene*>(object.get())->getSubScenes();
        for (int j = 0; j < list->getSize(); ++j) held.insert(list->at(j));
    }
    for (const CMC_ObjectHandle& handle : m_objects) {
        CMC_Object* object = handle.get();
        if (object != m_application.get() && held.count(object) == 0) m_orphans->add(object);
    }
}

bool CMC_StructureParser::s_keepRunners = false;

void CMC_StructureParser::initializeMachinery() {
    CMC_ScriptTypes::registerAll();
    CMC_VariableFactory::initialize();
    CMC_RunnerFactory::initialize();
    // Runners kept from an earlier game start this one as new ones would.
    CMC_RunnerFactory::resetGameState();
}

void CMC_StructureParser::doneMachinery() {
    CMC_VariableFactory::done();
    if (!s_keepRunners) CMC_RunnerFactory::done();
}

void CMC_StructureParser::keepRunners(bool keep) { s_keepRunners = keep; }

CMC_Object* CMC_StructureParser::get(const CXString& name) {
    for (const CMC_ObjectHandle& handle : m_objects) {
        CMC_Object* object = handle.get();
        if (object != nullptr && object->getName() == name) return object;
    }
    return nullptr;
}

int CMC_StructureParser::getObjectsNo() const { return static_cast<int>(m_objects.size()); }

CMC_Application* CMC_StructureParser::load(const CXString& fileName) {
    std::unique_ptr<CMElements> elements(CMElementsLoader::load(m_window, fileName));
    if (elements == nullptr) return getMCApplication();
    const int count = elements->getSize();

    // Scenes first, then episodes, then the application: each finds the ones before it by name.
    for (int i = 0; i < count; ++i) {
        CMElement* element = elements->getAt(i);
        if (isOfType(element, "SCENE"))
            m_objects.emplace_back(new CMC_Scene(m_window, nullptr, element, CMC_ObjectTypes::SCENE));
    }
    for (int i = 0; i < count; ++i) {
        CMElement* element = elements->getAt(i);
        if (isOfType(element, "EPISODE")) m_objects.emplace_back(new CMC_Episode(m_window, this, element));
    }
    CApplication* engine = m_window != nullptr ? m_window->GetApplicationInterface() : nullptr;
    for (int i = 0; i < count; ++i) {
        CMElement* element = elements->getAt(i);
        if (!isOfType(element, "APPLICATION")) continue;
        if (element->getName() == CXString("DEMO")) element->setName(CXString("GAME"));
        // The later application takes the game over: the earlier one gives its episodes back first, so
        // that every episode and scene has one owner.
        if (CMC_Application* earlier = getMCApplication()) earlier->releaseSubScenes();
        auto* application =
            new CMC_Application(m_window, this, element, engine != nullptr ? engine->getCommandLine() : nullptr);
        m_application.reset(application);
        m_objects.emplace_back(application);
    }
    return getMCApplication();
}
