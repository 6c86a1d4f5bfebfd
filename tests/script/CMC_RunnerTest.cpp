/*
 * Checks how a script method call travels through a runner: a name is resolved to a number in the
 * runner's table, and the number is then run against a target object, a container and a parameter
 * list. PingRunner handles one number itself and passes the others to CMC_Runner, so both sides of
 * that hand-over are exercised. The fixture shares one scene, target and log between the steps of
 * a test, which makes many steps depend on what earlier ones left behind. The last test stands
 * apart and checks how the factory creates, hands out and drops runners through static slots,
 * which it has to clear again afterwards.
 */
#include "script/CMC_Runner.h"

#include "core/CXArray.h"
#include "core/CXTriple.h"
#include "core/CXVector.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "tests/script/ScriptTestObjects.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::RecordingBehaviour;
using tandrel::test::ScriptLog;
using tandrel::test::TestObject;
using tandrel::test::TestScene;

using Lines = std::vector<std::string>;

// A type's runner: one method of its own, every other number to the common run.
class PingRunner : public CMC_Runner {
public:
    using CMC_Runner::run;
    void prepareMthHashSet() override {
        // The common names must go in first. SEND then already has 96 when the line below offers
        // 2, and the first number wins.
        CMC_Runner::prepareMthHashSet();
        registerMethod("PING", 1);
        registerMethod("SEND", 2);  // a name registered twice keeps its first number
    }
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override {
        // Number 2, offered for SEND above, has no branch here and goes to the common run like any
        // other number.
        if (method == 1) {
            ScriptLog::add("ping " + target->getName().str());
            return nullptr;
        }
        return CMC_Runner::run(method, target, container, parameters);
    }
};

// The parameters of a call: values the vector does not own, kept alive by the test.
class Parameters {
public:
    Parameters& text(const char* value) { return add(new CMC_String(CXString("p"), CXString(value))); }
    Parameters& number(int value) { return add(new CMC_Integer(value)); }
    Parameters& truth(bool value) { return add(new CMC_Bool(value)); }
    // The vector gets the bare pointer and m_owned does not, because callers pass the scene or
    // objects registered in it. Owning them here would destroy them twice.
    Parameters& object(CMC_Object* value) {
        m_vector.add(value);
        return *this;
    }
    CXVector* get() { return &m_vector; }

private:
    // Puts a freshly made value in both lists: m_owned decides its lifetime, m_vector is what the
    // runner sees. Returning the object lets calls be chained, and the order of the chain is the
    // order of the parameters.
    Parameters& add(CMC_Object* value) {
        m_owned.emplace_back(value);
        m_vector.add(value);
        return *this;
    }
    // Declared before m_vector so that it is destroyed after it; the vector never outlives the
    // values it points to.
    std::vector<std::unique_ptr<CMC_Object>> m_owned;
    CXVector m_vector;
};

// Gives each test a fresh scene holding two recording behaviours, B1 and B2, and a target T. The
// variable factory is set up before any test makes a value and shut down after the scene is
// unloaded.
class CMC_RunnerTest : public ::testing::Test {
protected:
    CMC_RunnerTest() : scene("S", 1002) {
        CMC_VariableFactory::initialize();
        runner.prepareMthHashSet();
        ScriptLog::clear();
        for (const char* name : {"B1", "B2"}) scene.addObject(new RecordingBehaviour(&scene, name));
        target = new TestObject("T");
        target->setScene(&scene);
        scene.addObject(target);
    }
    ~CMC_RunnerTest() override {
        scene.unload();
        CMC_VariableFactory::done();
    }

    // Runs a method by name on the shared target with the scene as the calling container. Tests
    // that need another target or container call the runner directly. The result is null when the
    // method hands back no value.
    CMC_Variable* call(const char* method, Parameters& parameters) {
        return runner.run(CXString(method), target, &scene, parameters.get()).value();
    }

    TestScene scene;
    PingRunner runner;
    // Registered in the scene, which destroys it on unload, so the fixture must not delete it.
    TestObject* target = nullptr;
};

TEST_F(CMC_RunnerTest, MethodNamesResolveExactly) {
    // The common methods take 96 to 109 and PING keeps its own 1. Lower case, a trailing space, an
    // empty name and the spelling with a double R all give -1, so names are compared exactly.
    const std::vector<std::pair<const char*, int>> cases = {
        {"SEND", 96},          {"ADDTOGROUP", 97},      {"ADDTOARRAY", 98},           {"GETNAME", 99},
        {"CLONE", 100},        {"ADDBEHAVIOUR", 101},   {"GETCLONEINDEX", 102},       {"MSGBOX", 103},
        {"RESETCLONES", 104},  {"REMOVEBEHAVIOUR", 105}, {"GETCLONESNO", 106},        {"REMOVEALLBEHAVIOURS", 107},
        {"REMOVEBEHAVIOURFORCE", 108}, {"OVERIDESIGNALS", 109}, {"PING", 1},          {"send", -1},
        {"", -1},              {"SEND ", -1},           {"OVERRIDESIGNALS", -1},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(runner.resolveMethod(CXString(name)), number) << name;

    CMC_Runner bare;
    EXPECT_EQ(bare.resolveMethod(CXString("SEND")), -1);  // no table before prepareMthHashSet
}

TEST_F(CMC_RunnerTest, OwnNumbersRunAndTheRestFallThroughToTheCommonMethods) {
    Parameters none;
    EXPECT_EQ(call("PING", none), nullptr);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"ping T"}));

    auto* name = dynamic_cast<CMC_String*>(call("GETNAME", none));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getValue(), "T");
    EXPECT_GE(name->getId(), 0);  // a pooled temporary
    // The caller has to give a pooled temporary back; nothing else in this test does.
    CMC_Object::flush(name, false);

    // 95 and 110 lie just outside the common range of 96 to 109. With 2 the call shows that the
    // second registration of SEND left no method behind that number.
    for (int number : {0, 95, 110, -1, 2}) EXPECT_EQ(runner.run(number, target, &scene, nullptr), nullptr) << number;
    EXPECT_EQ(call("NOSUCH", none), nullptr);
    // A known method without a target gives null instead of reading a name.
    EXPECT_EQ(runner.run(CMC_Runner::GETNAME, nullptr, &scene, nullptr), nullptr);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"ping T"}));
}

TEST_F(CMC_RunnerTest, SendFiresOnlyTheSignalOfItsArgument) {
    target->overideSignals(false);
    for (const char* key : {"ONSIGNAL", "ONSIGNAL^OPEN", "@OPEN"})
        target->addBehaviour(CXString(key), scene.getObject(CXString("B1")), new CXArray(), &scene);
    // All three keys were bound to B1. Moving this one to B2 lets the log tell which key was
    // fired.
    target->getSingleBehaviour(CXString("ONSIGNAL^OPEN"), 0)->setBehaviour(scene.getObject(CXString("B2")));

    struct Case {
        Parameters parameters;
        Lines expected;
    };
    // The vector is sized first and filled in place, since Parameters holds unique pointers and a
    // Case therefore cannot be copied from an initializer list.
    std::vector<Case> cases(5);
    // OPEN is looked up as ONSIGNAL^OPEN and so runs B2. The next case starts with @, is used as
    // the key unchanged, and runs B1. The empty brackets in the log come from the empty argument
    // array in the binding.
    cases[0].parameters.text("OPEN");
    cases[0].expected = {"run B2 on T ()"};
    cases[1].parameters.text("@OPEN");
    cases[1].expected = {"run B1 on T ()"};
    cases[2].parameters.text("CLOSE");  // ONSIGNAL^CLOSE is not bound; no generic ONSIGNAL either
    cases[3].parameters.object(&scene);  // no value: refused like a missing parameter
    // cases[4]: no parameter at all
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ScriptLog::clear();
        EXPECT_EQ(call("SEND", cases[i].parameters), nullptr) << i;
        EXPECT_EQ(ScriptLog::lines(), cases[i].expected) << i;
    }
    ScriptLog::clear();
    EXPECT_EQ(runner.run(CMC_Runner::SEND, target, &scene, nullptr), nullptr);
    Parameters number;
    number.number(5);
    // The number 5 becomes the key ONSIGNAL^5, which is not bound yet, so the log stays empty. The
    // same call runs B1 once the binding is added below, this time without brackets because its
    // argument array is null.
    call("SEND", number);  // the number's text
    EXPECT_TRUE(ScriptLog::lines().empty());
    target->addBehaviour(CXString("ONSIGNAL^5"), scene.getObject(CXString("B1")), nullptr, &scene);
    call("SEND", number);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B1 on T"}));
}

TEST_F(CMC_RunnerTest, AddAndRemoveBehaviourFromScripts) {
    Parameters add;
    // The first parameter is the event, whose $ is stored as ^, and the second names the
    // behaviour. The other three become the binding's arguments, each kept as text.
    add.text("ONCLICK$LEFT").text("B1").number(7).text("x").object(&scene);
    call("ADDBEHAVIOUR", add);
    CXTriple* binding = target->getSingleBehaviour(CXString("ONCLICK^LEFT"), 0);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->getFirst(), scene.getObject(CXString("B1")));
    EXPECT_EQ(binding->getThird(), &scene);
    auto* arguments = static_cast<CXArray*>(binding->getSecond());
    ASSERT_NE(arguments, nullptr);
    ASSERT_EQ(arguments->getSize(), 3);
    EXPECT_EQ(*arguments->stringAt(0), "7");
    EXPECT_EQ(*arguments->stringAt(1), "x");
    EXPECT_EQ(*arguments->stringAt(2), "S");  // an object that is no value reads as its name

    // A missing behaviour still binds; too few parameters bind nothing.
    Parameters missing;
    missing.text("ONCLICK$RIGHT").text("NOBODY");
    call("ADDBEHAVIOUR", missing);
    ASSERT_NE(target->getSingleBehaviour(CXString("ONCLICK^RIGHT"), 0), nullptr);
    EXPECT_EQ(target->getSingleBehaviour(CXString("ONCLICK^RIGHT"), 0)->getFirst(), nullptr);
    // Without further parameters the binding carries no argument array at all, not an empty one.
    EXPECT_EQ(target->getSingleBehaviour(CXString("ONCLICK^RIGHT"), 0)->getSecond(), nullptr);
    Parameters one;
    one.text("ONUPDATE");
    call("ADDBEHAVIOUR", one);
    EXPECT_EQ(target->getBehaviour(CXString("ONUPDATE")), nullptr);
    // Behaviours and events named without quotes hand over objects, which read as their names.
    Parameters named;
    named.object(&scene).object(scene.getObject(CXString("B2")));
    call("ADDBEHAVIOUR", named);
    ASSERT_NE(target->getSingleBehaviour(CXString("S"), 0), nullptr);
    EXPECT_EQ(target->getSingleBehaviour(CXString("S"), 0)->getFirst(), scene.getObject(CXString("B2")));

    // Another container's REMOVEBEHAVIOUR leaves the binding; the forced one removes it.
    TestScene other("O", 1002);
    // The binding remembers the scene that made it as its third part. The plain removal compares
    // that with the calling container, so a call from O changes nothing.
    Parameters key;
    key.text("ONCLICK$LEFT");
    runner.run(CXString("REMOVEBEHAVIOUR"), target, &other, key.get());
    EXPECT_EQ(target->getBehaviour(CXString("ONCLICK^LEFT"))->getSize(), 1);
    runner.run(CXString("REMOVEBEHAVIOURFORCE"), target, &other, key.get());
    // Removing the last binding leaves an empty list under its key. REMOVEALLBEHAVIOURS below
    // drops the key too, so the lookup then gives null.
    EXPECT_EQ(target->getBehaviour(CXString("ONCLICK^LEFT"))->getSize(), 0);
    Parameters right;
    right.text("ONCLICK$RIGHT");
    call("REMOVEBEHAVIOUR", right);
    EXPECT_EQ(target->getBehaviour(CXString("ONCLICK^RIGHT"))->getSize(), 0);

    Parameters none;
    call("REMOVEALLBEHAVIOURS", none);
    EXPECT_EQ(target->getBehaviour(CXString("ONCLICK^LEFT")), nullptr);
    Parameters off;
    off.truth(false);
    call("OVERIDESIGNALS", off);
    EXPECT_FALSE(target->getOverideSignals());
    call("OVERIDESIGNALS", none);  // no parameter: unchanged
    EXPECT_FALSE(target->getOverideSignals());
    Parameters on;
    // The text is converted to a truth value, so a script may pass either type.
    on.text("true");
    call("OVERIDESIGNALS", on);
    EXPECT_TRUE(target->getOverideSignals());
}

TEST_F(CMC_RunnerTest, CloneCountsAndIndexes) {
    struct Case {
        const char* method;
        std::vector<int> parameter;  // empty: none
        int clonesAfter;
    };
    // The rows build on each other and must keep their order. No parameter makes one clone, 0 and
    // -4 make none, and 2 raises the count from 1 to 3. After the reset to 0, one more clone gives
    // 1.
    const std::vector<Case> cases = {
        {"CLONE", {}, 1}, {"CLONE", {0}, 1}, {"CLONE", {2}, 3}, {"CLONE", {-4}, 3},
        {"RESETCLONES", {}, 0}, {"CLONE", {1}, 1},
    };
    for (const Case& c : cases) {
        Parameters parameters;
        for (int value : c.parameter) parameters.number(value);
        EXPECT_EQ(call(c.method, parameters), nullptr) << c.method;
        Parameters none;
        auto* count = dynamic_cast<CMC_Integer*>(call("GETCLONESNO", none));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getValue(), c.clonesAfter) << c.method;
    }
    // T_3 is found although the count is 1 by now, so the count does not tell the highest clone
    // index in the scene.
    EXPECT_NE(scene.getObject(CXString("T_3")), nullptr);
    Parameters none;
    auto* index = dynamic_cast<CMC_Integer*>(
        runner.run(CXString("GETCLONEINDEX"), scene.getObject(CXString("T_3")), &scene, none.get()).object());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->getValue(), 3);
    // A count that is no value counts as missing.
    Parameters wrong;
    wrong.object(&scene);
    call("CLONE", wrong);
    // The unusable parameter falls back to one clone, which takes the count from 1 to 2.
    EXPECT_EQ(target->getClonesNo(), 2);
}

TEST_F(CMC_RunnerTest, ParameterGettersAreBoundsCheckedAndConvert) {
    Parameters parameters;
    // Index 0 is an integer, 1 a text, 2 a truth value and 3 the scene, which is an object but no
    // value. The checks below rely on these positions.
    parameters.number(42).text("2.5").truth(true).object(&scene);
    CXVector* list = parameters.get();

    // The wanted type comes back itself.
    EXPECT_EQ(runner.getParameterInteger(list, 0), list->at(0));
    EXPECT_EQ(runner.getParameterString(list, 1), list->at(1));
    EXPECT_EQ(runner.getParameterBool(list, 2), list->at(2));

    // Another type comes back as a pooled conversion.
    CMC_String* text = runner.getParameterString(list, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getValue(), "42");
    EXPECT_GE(text->getId(), 0);
    CMC_Double* real = runner.getParameterDouble(list, 1);
    ASSERT_NE(real, nullptr);
    EXPECT_DOUBLE_EQ(real->getValue(), 2.5);
    CMC_Integer* one = runner.getParameterInteger(list, 2);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getValue(), 1);

    // Outside the list, without a list, and for an object that is no value: null.
    for (int index : {-1, 4, 1000}) {
        // With four parameters, -1 lies just before the list and 4 is the first index past its
        // end.
        EXPECT_EQ(runner.getParameter(list, index), nullptr) << index;
        EXPECT_EQ(runner.getParameterString(list, index), nullptr) << index;
    }
    EXPECT_EQ(runner.getParameter(nullptr, 0), nullptr);
    EXPECT_EQ(runner.getParameterInteger(nullptr, 0), nullptr);
    // Index 3 is inside the list, so null here comes from the scene not being a value and not from
    // the bounds check.
    EXPECT_EQ(runner.getParameter(list, 3), nullptr);
    EXPECT_EQ(runner.getParameterBool(list, 3), nullptr);
    // Read as text, an object that is no value gives its name.
    CMC_String* name = runner.getParameterString(list, 3);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getValue(), scene.getName());
}

TEST_F(CMC_RunnerTest, AddToGroupAndArrayDoNothingYet) {
    scene.addObject(new TestObject("G", 3000));
    scene.addObject(new TestObject("A", 3001));
    // A name that exists, one that does not and a missing parameter all end in a null result.
    for (const char* method : {"ADDTOGROUP", "ADDTOARRAY"}) {
        for (const char* name : {"G", "A", "NOBODY"}) {
            Parameters parameters;
            parameters.text(name);
            EXPECT_EQ(call(method, parameters), nullptr) << method << name;
        }
        Parameters none;
        EXPECT_EQ(call(method, none), nullptr) << method;
    }
    Parameters none;
    EXPECT_EQ(call("MSGBOX", none), nullptr);
}

TEST(CMC_RunnerFactoryTest, RunnersServeTheirTypes) {
    // Slots nobody registers here, so the test holds whatever else the program registered before.
    CMC_RunnerFactory::initialize();
    for (int type : {2015, 2017, 2021, 2022, 5, 2010, 10060, -1, 99999}) EXPECT_EQ(CMC_RunnerFactory::getRunner(type), nullptr) << type;
    CMC_RunnerFactory::done();
    // The queue slot (whose runner the queues register) serves two types; it is borrowed below.
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pQueneRunner, nullptr);

    // A runner class registers its maker; the factory prepares its table when it creates it.
    ASSERT_TRUE(CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pQueneRunner, CMC_RunnerFactory::make<PingRunner>));
    // Two slots share a maker but get a runner each, as the comparison of the two pointers below
    // shows.
    ASSERT_TRUE(CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pStaticFilterRunner, CMC_RunnerFactory::make<PingRunner>));
    CMC_Runner* notASlot = nullptr;
    // A slot is recognised by its address, so a pointer outside the factory's own slots is
    // refused.
    EXPECT_FALSE(CMC_RunnerFactory::registerRunner(&notASlot, CMC_RunnerFactory::make<PingRunner>));
    CMC_RunnerFactory::initialize();
    CMC_Runner* queue = CMC_RunnerFactory::getRunner(2018);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue, CMC_RunnerFactory::pQueneRunner);
    EXPECT_EQ(CMC_RunnerFactory::getRunner(2019), queue);
    // 96 can be found only if the factory called prepareMthHashSet; a bare runner answers -1.
    EXPECT_EQ(queue->resolveMethod(CXString("SEND")), 96);
    EXPECT_EQ(queue->resolveMethod(CXString("PING")), 1);
    EXPECT_EQ(CMC_RunnerFactory::getRunner(2015), CMC_RunnerFactory::pStaticFilterRunner);
    EXPECT_NE(CMC_RunnerFactory::pStaticFilterRunner, queue);
    EXPECT_EQ(CMC_RunnerFactory::getRunner(2010), nullptr);
    EXPECT_EQ(CMC_RunnerFactory::getRunner(5), nullptr);

    // Registered while the factory runs: made at once.
    ASSERT_TRUE(CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pPathRunner, CMC_RunnerFactory::make<PingRunner>));
    EXPECT_NE(CMC_RunnerFactory::getRunner(2017), nullptr);

    CMC_RunnerFactory::done();
    // Shutting down resets the public slot pointers to null, so runners fetched earlier, such as
    // queue, must not be used from here on.
    EXPECT_EQ(CMC_RunnerFactory::pQueneRunner, nullptr);
    EXPECT_EQ(CMC_RunnerFactory::getRunner(2019), nullptr);
    // Takes the makers back, so that a later initialize() in the same program does not build a
    // PingRunner for these slots.
    for (CMC_Runner** slot : {&CMC_RunnerFactory::pQueneRunner, &CMC_RunnerFactory::pStaticFilterRunner, &CMC_RunnerFactory::pPathRunner})
        CMC_RunnerFactory::registerRunner(slot, nullptr);
}

} // namespace
