/*
 * Builds and dismantles the shared state that lets definition text become objects in a test scene.
 * Creators and runners are registered globally, so the constructor saves the creators of seven
 * keywords before installing its own, and the destructor puts them back. In between, load() turns
 * text into initialised objects.
 */
#include "tests/script/ConditionTestSupport.h"

#include "script/CMC_BasicCondition_Runner.h"
#include "script/CMC_ComplexCondition.h"
#include "script/CMC_Condition.h"
#include "script/CMC_Expression.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElements.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

namespace tandrel::test {

namespace {

// A constructor has no address to register, so this wraps it in a plain function for each type.
template <typename T>
CMC_Object* make(CMC_ObjectsContainer* owner, CMElement* element) {
    return new T(owner, element);
}

} // namespace

ConditionSceneTest::ConditionSceneTest() : scene("S", 1002) {
    CMC_VariableFactory::initialize();
    for (const char* keyword : {"INTEGER", "STRING", "BOOL", "DOUBLE", "CONDITION", "COMPLEXCONDITION", "EXPRESSION"}) {
        m_saved[keyword] = CMC_ObjectsContainer::getCreator(CXString(keyword));
    }
    CMC_ObjectsContainer::registerCreator(CXString("INTEGER"), make<CMC_Integer>);
    CMC_ObjectsContainer::registerCreator(CXString("STRING"), make<CMC_String>);
    CMC_ObjectsContainer::registerCreator(CXString("BOOL"), make<CMC_Bool>);
    CMC_ObjectsContainer::registerCreator(CXString("DOUBLE"), make<CMC_Double>);
    CMC_Condition::registerType();
    CMC_ComplexCondition::registerType();
    CMC_Expression::registerType();
    CMC_BasicCondition_Runner::registerRunner();
    CMC_RunnerFactory::initialize();
    ScriptLog::clear();
    for (const char* name : {"BT", "BF"}) scene.addObject(new RecordingBehaviour(&scene, name));
}

ConditionSceneTest::~ConditionSceneTest() {
    // The scene's objects go first, while the runner factory and the value pools still exist.
    scene.unload();
    CMC_RunnerFactory::done();
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pConditionRunner, nullptr);
    for (const auto& [keyword, creator] : m_saved) CMC_ObjectsContainer::registerCreator(CXString(keyword.c_str()), creator);
    CMC_VariableFactory::done();
}

void ConditionSceneTest::load(std::string_view text) {
    // Kept in a member because the objects are constructed with pointers to these elements;
    // another load() frees the previous set.
    m_elements.reset(parseDefinitions(text));
    std::unique_ptr<CMElements> leftovers(scene.resolveObjects(m_elements.get()));
    EXPECT_EQ(leftovers->getSize(), 0);
    // Initialising waits until everything is registered, so an object may refer to one defined
    // later in the text. The loop covers the whole scene, including BT, BF and objects from an
    // earlier load().
    for (int i = 0; i < scene.getElementsNo(); ++i) scene.getObject(i)->init();
}

CMC_Object* ConditionSceneTest::object(const char* name) { return scene.getObject(CXString(name)); }

std::string ConditionSceneTest::text(CMC_Variable* value) {
    return value != nullptr ? value->toString().str() : std::string("<none>");
}

} // namespace tandrel::test
