/*
 * Drives script code in a small, self-made scene and records what it does as lines of text a test
 * can compare. The fixture's constructor registers creators and global functions, then builds
 * clock, window and a scene holding A, B and C; load() or addBehaviour() puts script objects into
 * it, and run() or tick() sets them going. Method calls end up in a runner that writes to
 * ScriptLog, and take() hands those lines to the test. The log, the call counts, the onCall hook
 * and the factories are static, so the destructor has to undo what the constructor registered.
 */
#include "tests/script/InterpreterTestSupport.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_Expression.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElements.h"
#include "shell/CPublicTrash.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"
#include "tests/script/ScriptTestObjects.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

namespace tandrel::test {

namespace {

// Has the shape registerCreator() takes, so each instantiation serves as the creator for one
// keyword.
template <typename T>
CMC_Object* make(CMC_ObjectsContainer* owner, CMElement* element) {
    return new T(owner, element);
}

// Keyed by address and shared by CALL and GET. The destructor of RecObject erases its entry;
// otherwise a new object at a reused address would go on from the old count.
std::map<CMC_Object*, int>& callCounts() {
    static std::map<CMC_Object*, int> counts;
    return counts;
}

// An INTEGER 5 followed by a STRING ab gives "i:5,s:ab"; a null or empty list gives an empty text.
std::string joinParameters(CXVector* parameters) {
    std::string text;
    for (int i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
        if (i > 0) text += ",";
        text += describe(parameters->at(i));
    }
    return text;
}

// Variables are objects too, so they are sorted out by the second cast and read for their value,
// while a behaviour or a recording object yields its name. An index past the end falls through to
// the runner, and a null from there becomes an empty text.
CXString textOf(CMC_Runner* runner, CXVector* parameters, int index) {
    // A named object stands for its name.
    if (parameters != nullptr && index < parameters->getSize()) {
        auto* object = dynamic_cast<CMC_Object*>(parameters->at(index));
        if (object != nullptr && dynamic_cast<CMC_Variable*>(object) == nullptr) return object->getName();
    }
    CMC_String* value = runner->getParameterString(parameters, index);
    return value != nullptr ? value->getValue() : CXString();
}

} // namespace

// --- Recording objects --------------------------------------------------------------------------

RecObject::RecObject(const char* name) : CMC_Object(CXString(name), kType) {}

RecObject::~RecObject() {
    callCounts().erase(this);
    ScriptLog::add("destroy " + getName().str());
}

CMC_Runner* RecObject::getRunner() { return &RecRunner::instance(); }

void (*RecRunner::onCall)(CMC_Object*, CMC_ObjectsContainer*, CXVector*) = nullptr;

// The table is filled after construction and only once, whichever object asks first; the runner is
// not deleted here.
RecRunner& RecRunner::instance() {
    static RecRunner* runner = [] {
        auto* made = new RecRunner();
        made->prepareMthHashSet();
        return made;
    }();
    return *runner;
}

void RecRunner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethod("CALL", CALL);
    registerMethod("GET", GET);
    registerMethod("DECLARE", DECLARE);
    registerMethod("CODE", CODE);
    registerMethod("RUNB", RUNB);
}

// The names are indexed by method number, so their order must follow the constants; the range
// check before the lookup keeps the index inside the array. The line is logged before the method
// acts, so lines from nested calls come after their caller's, as in "A.CALL(i:5)".
CMC_Result RecRunner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) {
    static const char* const names[] = {"", "CALL", "GET", "DECLARE", "CODE", "RUNB"};
    if (method < CALL || method > RUNB) return CMC_Runner::run(method, target, container, parameters);
    ScriptLog::add((target != nullptr ? target->getName().str() : std::string("-")) + "." + names[method] + "(" +
                   joinParameters(parameters) + ")");
    switch (method) {
        case CALL:
            // Counted before the hook runs, because the hook may delete the target; nothing
            // touches the target afterwards.
            ++callCounts()[target];
            if (onCall != nullptr) onCall(target, container, parameters);
            return nullptr;
        case GET: {
            CMC_Integer* result = CMC_VariableFactory::allocInteger();
            // Returns the count including this call. After one CALL on the same object, the first
            // GET gives 2.
            if (result != nullptr) result->setValue(++callCounts()[target]);
            return result;
        }
        case DECLARE: {
            auto* variable = new CMC_Integer(textOf(this, parameters, 0));
            variable->setAsTemporary();
            variable->setScene(container);
            container->addObject(variable);
            // A behaviour as target is also told about the variable; for other targets, or none,
            // the cast gives null and the variable is only in the container.
            if (auto* behaviour = dynamic_cast<CMC_Behaviour*>(target)) behaviour->addTempObject(variable);
            return nullptr;
        }
        case CODE: {
            CMC_Integer* code = getParameterInteger(parameters, 0);
            const int number = code != nullptr ? code->getValue() : 0;
            // Only -1, -2 and -3 pass through as control codes. CODE(0), CODE(-4) and CODE without
            // a number return nothing.
            if (number > -1 || number < -3) return nullptr;
            return CMC_Result::control(static_cast<CMC_Result::Code>(number));
        }
        case RUNB: {
            auto* behaviour = dynamic_cast<CMC_Behaviour*>(container->getObject(textOf(this, parameters, 0)));
            if (behaviour == nullptr) return nullptr;
            // The parameters after the behaviour's name are passed on as texts: RUNB("B1",7,"x")
            // runs B1 with "7" and "x". The list belongs to this case and is released once the run
            // returns.
            auto* list = new CXArray();
            for (int i = 1; parameters != nullptr && i < parameters->getSize(); ++i)
                list->add(new CXString(textOf(this, parameters, i)));
            bool broken = behaviour->run(nullptr, list, false);
            releaseArgs(list);
            // A break that ended the inner run is handed on, so it reaches the caller's block as
            // well.
            return broken ? CMC_Result::control(CMC_Result::Code::BREAK) : nullptr;
        }
        default:
            return nullptr;
    }
}

// --- Fake global functions ----------------------------------------------------------------------

void FakeGlobals::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    // These numbers are the case labels in run(); the two have to change together.
    registerMethod("LOG", 1);
    registerMethod("RUNBLOCK", 2);
    registerMethod("BREAK", 4);
    registerMethod("ONEBREAK", 17);
    registerMethod("CONTINUE", 18);
}

CMC_Result FakeGlobals::run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) {
    switch (method) {
        case 1:
            ScriptLog::add("@LOG(" + (target != nullptr ? target->getName().str() : std::string("-")) + ":" +
                           joinParameters(parameters) + ")");
            return nullptr;
        case 2: {
            auto* block = dynamic_cast<CMC_Behaviour*>(container->getObject(textOf(this, parameters, 0)));
            if (block == nullptr) return nullptr;
            // The block runs with the caller's target as its this object and without arguments.
            return block->run(target, nullptr, false) ? CMC_Result::control(CMC_Result::Code::BREAK) : nullptr;
        }
        case 4: return CMC_Result::control(CMC_Result::Code::BREAK);
        case 17: return CMC_Result::control(CMC_Result::Code::ONE_BREAK);
        case 18: return CMC_Result::control(CMC_Result::Code::CONTINUE);
        default: return CMC_Runner::run(method, target, container, parameters);
    }
}

// --- Helpers ------------------------------------------------------------------------------------

std::string describe(CXObject* value) {
    // The prefix keeps values of different types apart: the integer 5 is "i:5", the string 5 is
    // "s:5".
    if (value == nullptr) return "-";
    auto* object = dynamic_cast<CMC_Object*>(value);
    if (object == nullptr) return "?";
    // Null for objects that are not variables, so only the cases for variable types may use it;
    // the default case goes by the object instead.
    auto* variable = dynamic_cast<CMC_Variable*>(object);
    switch (object->getType()) {
        case CMC_ObjectTypes::INTEGER: return "i:" + variable->toString().str();
        case CMC_ObjectTypes::STRING: return "s:" + variable->toString().str();
        case CMC_ObjectTypes::BOOL: return "b:" + variable->toString().str();
        case CMC_ObjectTypes::DOUBLE: return "d:" + variable->toString().str();
        case CMC_ObjectTypes::EXPRESSION: return "e:" + variable->toString().str();
        default: return "o:" + object->getName().str();
    }
}

// The caller owns the list and its strings and gives both back through releaseArgs().
CXArray* args(std::initializer_list<const char*> texts) {
    auto* list = new CXArray();
    for (const char* text : texts) list->add(new CXString(text));
    return list;
}

// Deletes the strings before the list that holds them. Each element must be a CXString, since the
// cast is unchecked; null is accepted because run() passes it when there are no texts.
void releaseArgs(CXArray* list) {
    if (list == nullptr) return;
    for (int i = 0; i < list->getSize(); ++i) delete static_cast<CXString*>(list->at(i));
    delete list;
}

// --- Fixture ------------------------------------------------------------------------------------

InterpreterTest::InterpreterTest(Globals globals) : m_globals(globals) {
    CMC_VariableFactory::initialize();
    // The creators in place are saved before being replaced, so that the destructor can put them
    // back for later tests.
    for (const char* keyword : {"INTEGER", "STRING", "BOOL", "DOUBLE", "EXPRESSION"})
        m_saved[keyword] = CMC_ObjectsContainer::getCreator(CXString(keyword));
    CMC_ObjectsContainer::registerCreator(CXString("INTEGER"), make<CMC_Integer>);
    CMC_ObjectsContainer::registerCreator(CXString("STRING"), make<CMC_String>);
    CMC_ObjectsContainer::registerCreator(CXString("BOOL"), make<CMC_Bool>);
    CMC_ObjectsContainer::registerCreator(CXString("DOUBLE"), make<CMC_Double>);
    CMC_Expression::registerType();
    // With NONE no runner is registered here, and the destructor leaves that slot alone too.
    if (globals == Globals::FAKE) {
        CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDummyRunner, CMC_RunnerFactory::make<FakeGlobals>);
    } else if (globals == Globals::REAL) {
        CMC_Dummy_Runner::registerWithFactory();
    }
    CMC_RunnerFactory::initialize();
    CMC_Behaviour::initTrash();
    clock = std::make_unique<platform::FakeClock>(5000);
    window = std::make_unique<CWindow>(nullptr, CXString("/tmp"));
    scene = std::make_unique<CMC_ObjectsContainer>(window.get(), nullptr, CXString("S"), CMC_ObjectTypes::SCENE);
    // The scene is its own scene, so objects in it and the scene itself give the same answer.
    scene->setScene(scene.get());
    for (const char* name : {"A", "B", "C"}) {
        auto* rec = new RecObject(name);
        rec->setScene(scene.get());
        scene->addObject(rec);
    }
    // Setting up may have logged something; a test starts with an empty log and no hook.
    ScriptLog::clear();
    RecRunner::onCall = nullptr;
}

InterpreterTest::~InterpreterTest() {
    // Taken down against the order of building: the scene goes while window, clock and factories
    // still exist. The log is cleared last because destroying recording objects writes to it.
    scene->unload();
    scene.reset();
    // Behaviours that ended a timer run wait in the window's trash: purge it as its timer would.
    window->getPublicTrashInterface()->onTimer(0);
    window.reset();
    clock.reset();
    CMC_Behaviour::doneTrash();
    CMC_RunnerFactory::done();
    if (m_globals != Globals::NONE) CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDummyRunner, nullptr);
    for (const auto& [keyword, creator] : m_saved) CMC_ObjectsContainer::registerCreator(CXString(keyword.c_str()), creator);
    CMC_VariableFactory::done();
    RecRunner::onCall = nullptr;
    ScriptLog::clear();
}

void InterpreterTest::load(std::string_view text) {
    m_elements.reset(parseDefinitions(text));
    std::unique_ptr<CMElements> leftovers(scene->resolveObjects(m_elements.get()));
    EXPECT_EQ(leftovers->getSize(), 0);
    // The pointers are copied first, so that an init() which adds or removes objects cannot shift
    // the indexes under the loop. Objects that were in the scene before this call are initialised
    // as well, except the recording ones.
    std::vector<CMC_Object*> objects;
    for (int i = 0; i < scene->getElementsNo(); ++i) objects.push_back(scene->getObject(i));
    for (CMC_Object* object : objects) {
        if (object->getType() != RecObject::kType) object->init();
    }
}

CMC_Object* InterpreterTest::object(const char* name) { return scene->getObject(CXString(name)); }

CMC_Behaviour* InterpreterTest::behaviour(const char* name) { return dynamic_cast<CMC_Behaviour*>(object(name)); }

CMC_Behaviour* InterpreterTest::addBehaviour(const char* name, const char* code) {
    auto* made = new CMC_Behaviour(scene.get(), CXString(name), CXString(code));
    scene->addObject(made);
    made->init();
    return made;
}

// Returns whether the run ended by a break. An unknown name fails the test and returns false; with
// no texts the behaviour gets a null list, not an empty one.
bool InterpreterTest::run(const char* name, CMC_Object* thisObject, std::initializer_list<const char*> texts) {
    CMC_Behaviour* target = behaviour(name);
    EXPECT_NE(target, nullptr) << name;
    if (target == nullptr) return false;
    CXArray* list = texts.size() > 0 ? args(texts) : nullptr;
    bool broken = target->run(thisObject, list, true);
    releaseArgs(list);
    return broken;
}

// The lines are copied before the log is cleared, so each call gives only what was logged since
// the last one.
std::vector<std::string> InterpreterTest::take() {
    std::vector<std::string> lines = ScriptLog::lines();
    ScriptLog::clear();
    return lines;
}

// The clock moves first, so the timers see the new time. It is one jump and one pass: tick(1000)
// calls the timer interface once, not a thousand times.
void InterpreterTest::tick(uint32_t ms) {
    clock->advance(ms);
    window->GetTimerInterface()->tick();
}

std::vector<std::string> InterpreterTest::namesWith(const char* prefix) {
    std::vector<std::string> names;
    for (const std::string& name : namesOf(scene.get())) {
        // Matches at position 0 only: "beh_" finds "beh_1" but not "my_beh_1".
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

} // namespace tandrel::test
