#include "script/CMC_Behaviour_Runner.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Condition.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMElement.h"
#include "tests/script/InterpreterTestSupport.h"
#include "tests/script/ScriptTestObjects.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::InterpreterTest;
using tandrel::test::RecordingBehaviour;
using Lines = std::vector<std::string>;

CMC_Object* makeBehaviour(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Behaviour(owner, element); }

// Values the tests pass: S holds the name of the recording object C, T a text that names nothing, SV the
// name of the value V, V the INTEGER 7; FLAG drives the condition COND (FLAG equal to 1).
const char kDefinitions[] =
    "OBJECT=S\nS:TYPE=STRING\nS:VALUE=C\n"
    "OBJECT=T\nT:TYPE=STRING\nT:VALUE=nothing\n"
    "OBJECT=SV\nSV:TYPE=STRING\nSV:VALUE=V\n"
    "OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=7\n"
    "OBJECT=FLAG\nFLAG:TYPE=INTEGER\nFLAG:VALUE=0\n"
    "OBJECT=COND\nCOND:TYPE=CONDITION\nCOND:OPERAND1=FLAG\nCOND:OPERATOR=EQUAL\nCOND:OPERAND2=1\n"
    "OBJECT=GUARDED\nGUARDED:TYPE=BEHAVIOUR\nGUARDED:CONDITION=COND\nGUARDED:CODE={A^CALL(guarded,$1);}\n";

// The real global functions (@RETURN, @BREAK, @IF), the BEHAVIOUR runner in the factory, and the
// recording objects A, B, C of the interpreter fixture.
class BehaviourRunnerTest : public InterpreterTest {
protected:
    BehaviourRunnerTest() : InterpreterTest(Globals::REAL) {
        m_savedBehaviour = CMC_ObjectsContainer::getCreator(CXString("BEHAVIOUR"));
        m_savedCondition = CMC_ObjectsContainer::getCreator(CXString("CONDITION"));
        CMC_ObjectsContainer::registerCreator(CXString("BEHAVIOUR"), makeBehaviour);
        CMC_Condition::registerType();
        // The factory is initialised already: the slot is filled at once.
        EXPECT_TRUE(CMC_Behaviour_Runner::registerWithFactory());
        runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::BEHAVIOUR);
        load(kDefinitions);
        recorder = new RecordingBehaviour(scene.get(), "R");
        scene->addObject(recorder);
        take();
    }
    ~BehaviourRunnerTest() override {
        m_params.clear();
        CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pBehaviourRunner, nullptr);
        CMC_ObjectsContainer::registerCreator(CXString("BEHAVIOUR"), m_savedBehaviour);
        CMC_ObjectsContainer::registerCreator(CXString("CONDITION"), m_savedCondition);
    }

    // A parameter owned by the test.
    CMC_Variable* integer(int value) {
        auto* made = new CMC_Integer(CXString("p"));
        made->setValue(value);
        m_params.emplace_back(made);
        return made;
    }
    CMC_Variable* text(const char* value) {
        m_params.emplace_back(new CMC_String(CXString("p"), CXString(value)));
        return static_cast<CMC_Variable*>(m_params.back().get());
    }
    // Calls the method by name on the target with those parameters (null elements allowed) in the scene.
    CMC_Result call(CMC_Object* target, const char* method, std::vector<CMC_Object*> parameters) {
        CXVector vector;
        for (CMC_Object* parameter : parameters) vector.add(parameter);
        CMC_Result result = runner->run(CXString(method), target, scene.get(), &vector);
        vector.removeAll();
        return result;
    }
    // The text of "__RETURN__", or "<none>".
    std::string returned() {
        auto* value = dynamic_cast<CMC_String*>(object("__RETURN__"));
        return value != nullptr ? value->getValue().str() : std::string("<none>");
    }

    CMC_Runner* runner = nullptr;
    RecordingBehaviour* recorder = nullptr;

private:
    std::vector<std::unique_ptr<CMC_Object>> m_params;
    CMC_ObjectsContainer::Creator m_savedBehaviour = nullptr;
    CMC_ObjectsContainer::Creator m_savedCondition = nullptr;
};

// --- The table ----------------------------------------------------------------------------------

TEST_F(BehaviourRunnerTest, TheTableHoldsTheCommonMethodsAndTheSixOfItsOwn) {
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner, CMC_RunnerFactory::pBehaviourRunner);
    EXPECT_NE(dynamic_cast<CMC_Behaviour_Runner*>(runner), nullptr);
    const std::vector<std::pair<const char*, int>> methods = {{"RUN", 1},    {"RUNC", 2},   {"RUNLOOPED", 3},
                                                              {"BREAK", 4},  {"ENABLE", 5}, {"DISABLE", 6},
                                                              {"SEND", 96},  {"GETNAME", 99}};
    for (const auto& [name, number] : methods) EXPECT_EQ(runner->resolveMethod(CXString(name)), number) << name;
    EXPECT_EQ(runner->resolveMethod(CXString("run")), -1);
    EXPECT_EQ(runner->getMethodNames().size(), 14u + 6u);
    // The common methods act on a behaviour as on any object.
    CMC_Variable* name = call(behaviour("GUARDED"), "GETNAME", {}).value();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->toString().str(), "GUARDED");
    EXPECT_EQ(call(behaviour("GUARDED"), "NOSUCH", {}), nullptr);
}

// --- RUN and RUNC -------------------------------------------------------------------------------

TEST_F(BehaviourRunnerTest, RunPassesValuesAsTextsAndObjectNamesQuoted) {
    addBehaviour("CALLER", "R^RUN(5,S);R^RUN(V);R^RUN(T);R^RUN(SV);R^RUN(A);R^RUN(\"B\");R^RUN(R,2.5,TRUE);R^RUN();");
    EXPECT_FALSE(run("CALLER"));
    EXPECT_EQ(take(), (Lines{
                          "run R on - (5,\"C\")",        // S holds the name of an object: quoted
                          "run R on - (7)",              // an INTEGER variable gives its value
                          "run R on - (nothing)",        // a text naming nothing stays as it is
                          "run R on - (V)",              // a name of a plain value is not quoted
                          "run R on - (\"A\")",          // a named object stands for its name, quoted
                          "run R on - (\"B\")",          // so does a quoted text that names one
                          "run R on - (\"R\",2.50000,TRUE)",  // a behaviour is no plain value
                          "run R on -",                  // no parameters: no argument list
                      }));
}

TEST_F(BehaviourRunnerTest, RunArgumentsKeepTheirPlacesAndRunWithoutThis) {
    // A missing (null) parameter is an empty argument; later ones keep their numbers.
    EXPECT_EQ(call(recorder, "RUN", {nullptr, integer(5), text("x")}), nullptr);
    // An object that is no value stands for its name.
    EXPECT_EQ(call(recorder, "RUNC", {object("A")}), nullptr);
    EXPECT_EQ(take(), (Lines{"run R on - (,5,x)", "run R on - (\"A\")"}));
    // Through a behaviour's statements the called one sees the arguments as $1, $2.
    addBehaviour("ECHO", "A^CALL($1,$2);");
    addBehaviour("CALLER", "ECHO^RUN(S,V);");
    run("CALLER", object("B"));
    EXPECT_EQ(take(), (Lines{"A.CALL(s:C,i:7)"}));
}

TEST_F(BehaviourRunnerTest, RunGivesAPooledCopyOfReturnWhichIsNotResetBeforehand) {
    CMC_Behaviour* ret = addBehaviour("RET", "@RETURN($1);");
    addBehaviour("SILENT", "A^CALL(silent);");
    // Before any RETURN there is no result.
    EXPECT_EQ(call(behaviour("SILENT"), "RUN", {}), nullptr);
    addBehaviour("CALLER", "A^CALL(RET^RUN(7));A^CALL(SILENT^RUN());A^CALL(RET^RUN(S));");
    EXPECT_FALSE(run("CALLER"));
    EXPECT_EQ(take(), (Lines{"A.CALL(s:silent)", "A.CALL(s:7)", "A.CALL(s:silent)", "A.CALL(s:7)", "A.CALL(s:C)"}));
    // Directly: a copy, not the variable.
    CMC_Variable* result = call(ret, "RUN", {integer(12)}).value();
    ASSERT_NE(result, nullptr);
    EXPECT_NE(static_cast<CMC_Object*>(result), object("__RETURN__"));
    EXPECT_EQ(result->toString().str(), "12");
    EXPECT_EQ(returned(), "12");
}

TEST_F(BehaviourRunnerTest, ABreakInTheCalledBehaviourEndsTheCallerToo) {
    CMC_Behaviour* brk = addBehaviour("BRK", "A^CALL(in);@BREAK();A^CALL(never);");
    addBehaviour("ONE", "A^CALL(one);@ONEBREAK();A^CALL(never);");
    addBehaviour("CALLER", "BRK^RUN();A^CALL(after);");
    addBehaviour("CALLER2", "ONE^RUN();A^CALL(after);");
    EXPECT_TRUE(run("CALLER"));
    EXPECT_EQ(take(), (Lines{"A.CALL(s:in)"}));
    EXPECT_FALSE(run("CALLER2"));
    EXPECT_EQ(take(), (Lines{"A.CALL(s:one)", "A.CALL(s:after)"}));
    EXPECT_TRUE(call(brk, "RUN", {}).isBreak());
    // Two levels up: each RUN passes the break on.
    addBehaviour("OUTER", "CALLER^RUN();A^CALL(outer);");
    take();
    EXPECT_TRUE(run("OUTER"));
    EXPECT_EQ(take(), (Lines{"A.CALL(s:in)"}));
}

TEST_F(BehaviourRunnerTest, RunCChecksTheConditionAndRunIgnoresIt) {
    CMC_Behaviour* guarded = behaviour("GUARDED");
    ASSERT_NE(guarded, nullptr);
    ASSERT_NE(guarded->getCondition(), nullptr);
    addBehaviour("RET", "@RETURN(before);");
    run("RET");
    // FLAG is 0: RUNC runs nothing and gives the current "__RETURN__"; RUN runs anyway.
    CMC_Variable* result = call(guarded, "RUNC", {integer(1)}).value();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->toString().str(), "before");
    EXPECT_TRUE(take().empty());
    call(guarded, "RUN", {integer(2)});
    EXPECT_EQ(take(), (Lines{"A.CALL(s:guarded,i:2)"}));
    dynamic_cast<CMC_Integer*>(object("FLAG"))->setValue(1);
    call(guarded, "RUNC", {integer(3)});
    EXPECT_EQ(take(), (Lines{"A.CALL(s:guarded,i:3)"}));
}

// --- RUNLOOPED ----------------------------------------------------------------------------------

TEST_F(BehaviourRunnerTest, RunLoopedPassesTheIndexThenTheParametersFromTheThird) {
    addBehaviour("CALLER", "R^RUNLOOPED(2,3);R^RUNLOOPED(0,10,5,X);R^RUNLOOPED(0,2,1,S);");
    EXPECT_FALSE(run("CALLER"));
    EXPECT_EQ(take(), (Lines{"run R on - (2)", "run R on - (3)", "run R on - (4)", "run R on - (0,5,X)",
                             "run R on - (5,5,X)", "run R on - (0,1,\"C\")", "run R on - (1,1,\"C\")"}));
}

TEST_F(BehaviourRunnerTest, RunLoopedEndsAtABreakWithoutPassingItOn) {
    addBehaviour("BODY", "A^CALL($1);@IF($1'2,\"@BREAK();\",\"\");");
    addBehaviour("CALLER", "BODY^RUNLOOPED(0,10);A^CALL(after);");
    EXPECT_FALSE(run("CALLER"));
    EXPECT_EQ(take(), (Lines{"A.CALL(i:0)", "A.CALL(i:1)", "A.CALL(i:2)", "A.CALL(s:after)"}));
}

TEST_F(BehaviourRunnerTest, RunLoopedChecksTheConditionEachRound) {
    CMC_Behaviour* guarded = behaviour("GUARDED");
    EXPECT_EQ(call(guarded, "RUNLOOPED", {integer(0), integer(3)}), nullptr);
    EXPECT_TRUE(take().empty());
    dynamic_cast<CMC_Integer*>(object("FLAG"))->setValue(1);
    call(guarded, "RUNLOOPED", {integer(0), integer(2)});
    EXPECT_EQ(take(), (Lines{"A.CALL(s:guarded,i:0)", "A.CALL(s:guarded,i:1)"}));
}

TEST_F(BehaviourRunnerTest, RunLoopedGivesReturnItself) {
    addBehaviour("RET", "@RETURN($1);");
    CMC_Variable* result = call(behaviour("RET"), "RUNLOOPED", {integer(3), integer(2)}).value();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<CMC_Object*>(result), object("__RETURN__"));
    EXPECT_EQ(returned(), "4");
}

TEST_F(BehaviourRunnerTest, RunLoopedRunsNoRoundThatCouldNotEndAndNeverOverflows) {
    struct Case {
        std::vector<int> parameters;
        Lines log;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{0}, {}},                 // fewer than two parameters: no loop
        {{0, 3, 0}, {}},           // a step that never reaches the end
        {{0, 3, -1}, {}},
        {{5, -3}, {}},             // a negative length
        {{0, 0}, {}},
        {{0, 5, 2}, {"run R on - (0,2)", "run R on - (2,2)", "run R on - (4,2)"}},
        {{INT_MAX - 1, 5}, {"run R on - (2147483646)"}},  // the end stops at the largest number
        {{INT_MAX, INT_MAX}, {}},
        {{INT_MIN, -5}, {}},
        {{INT_MIN, INT_MIN}, {}},
        {{INT_MAX - 10, 100, INT_MAX}, {"run R on - (2147483637,2147483647)"}},  // i + step past the top
        {{0, INT_MAX, INT_MAX}, {"run R on - (0,2147483647)"}},
        {{-3, 2, INT_MAX}, {"run R on - (-3,2147483647)"}},
    };
    for (const Case& c : cases) {
        std::vector<CMC_Object*> parameters;
        for (int value : c.parameters) parameters.push_back(integer(value));
        EXPECT_EQ(call(recorder, "RUNLOOPED", parameters), nullptr);
        std::string label;
        for (int value : c.parameters) label += std::to_string(value) + " ";
        EXPECT_EQ(take(), c.log) << label;
    }
    // Texts where numbers are expected read as their numbers (0 for none); a missing (null) step is the
    // default 1, passed on as an empty $2.
    call(recorder, "RUNLOOPED", {text("x"), text("2")});
    call(recorder, "RUNLOOPED", {integer(0), integer(2), nullptr});
    EXPECT_EQ(take(), (Lines{"run R on - (0)", "run R on - (1)", "run R on - (0,)", "run R on - (1,)"}));
}

// --- BREAK, ENABLE, DISABLE ---------------------------------------------------------------------

TEST_F(BehaviourRunnerTest, DisableSilencesEveryRunUntilEnable) {
    CMC_Behaviour* body = addBehaviour("BODY", "A^CALL(body);");
    CMC_Object* a = object("A");
    a->addBehaviour(CXString("ONSIGNAL^GO"), body, nullptr, scene.get());
    addBehaviour("OFF", "BODY^DISABLE();");
    addBehaviour("ON", "BODY^ENABLE();");
    addBehaviour("CALLER", "BODY^RUN();BODY^RUNLOOPED(0,2);");
    run("OFF");
    EXPECT_FALSE(body->isEnabled());
    a->onSignal(CXString("ONSIGNAL^GO"));
    run("CALLER");
    EXPECT_FALSE(body->run(nullptr, nullptr, false));
    EXPECT_TRUE(take().empty());
    run("ON");
    EXPECT_TRUE(body->isEnabled());
    a->onSignal(CXString("ONSIGNAL^GO"));
    run("CALLER");
    EXPECT_EQ(take(), (Lines{"A.CALL(s:body)", "A.CALL(s:body)", "A.CALL(s:body)", "A.CALL(s:body)"}));
}

TEST_F(BehaviourRunnerTest, BreakTakesTheBehaviourOutOfItsContainer) {
    addBehaviour("GONE", "A^CALL(gone);");
    addBehaviour("CALLER", "GONE^BREAK();A^CALL(after);");
    EXPECT_FALSE(run("CALLER"));
    EXPECT_EQ(object("GONE"), nullptr);
    EXPECT_EQ(take(), (Lines{"A.CALL(s:after)"}));
    // A behaviour that breaks itself during its own run finishes that run and is gone afterwards.
    addBehaviour("SELF", "A^CALL(1);SELF^BREAK();A^CALL(2);");
    EXPECT_FALSE(run("SELF"));
    EXPECT_EQ(object("SELF"), nullptr);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "A.CALL(i:2)"}));
    // The statement that cached it may still call it: nothing breaks.
    EXPECT_FALSE(run("CALLER"));
    EXPECT_EQ(take(), (Lines{"A.CALL(s:after)"}));
}

TEST_F(BehaviourRunnerTest, TargetsThatAreNoBehaviourAreRefused) {
    CMC_Object* a = object("A");
    for (const char* method : {"RUN", "RUNC", "RUNLOOPED", "BREAK", "ENABLE", "DISABLE"}) {
        EXPECT_EQ(call(a, method, {integer(0), integer(3)}), nullptr) << method;
        EXPECT_EQ(call(object("V"), method, {integer(0), integer(3)}), nullptr) << method;
        EXPECT_EQ(call(nullptr, method, {integer(0), integer(3)}), nullptr) << method;
    }
    EXPECT_EQ(object("A"), a);
    EXPECT_TRUE(take().empty());
    // Without a container the behaviour still runs; names are not looked up.
    CXVector parameters;
    parameters.add(object("S"));
    EXPECT_EQ(runner->run(CMC_Behaviour_Runner::RUN, recorder, nullptr, &parameters), nullptr);
    parameters.removeAll();
    EXPECT_EQ(take(), (Lines{"run R on - (C)"}));
}

// --- Nesting and argument lists -----------------------------------------------------------------

TEST_F(BehaviourRunnerTest, EndlessRecursionEndsWhereTheStackRunsOut) {
    // Far deeper than a fixed limit would go (runs used to stop at 256), and refused cleanly at the end.
    addBehaviour("SELF", "A^CALL();SELF^RUN();");
    EXPECT_FALSE(run("SELF"));
    EXPECT_GT(take().size(), 1000u);
    EXPECT_EQ(CMC_Behaviour::getRunNesting(), 0);
    // Two behaviours calling each other share the stack.
    addBehaviour("PING", "A^CALL(ping);PONG^RUN(1,2);");
    addBehaviour("PONG", "A^CALL(pong);PING^RUNLOOPED(0,1);");
    EXPECT_FALSE(run("PING"));
    EXPECT_GT(take().size(), 1000u);
    // Through the bodies of @IF as well.
    addBehaviour("IFSELF", "A^CALL();@IF(\"1'1\",\"IFSELF\",\"\");");
    EXPECT_FALSE(run("IFSELF"));
    EXPECT_GT(take().size(), 1000u);
    EXPECT_EQ(CMC_Behaviour::getRunNesting(), 0);
    // Afterwards runs work as before.
    addBehaviour("ONCE", "A^CALL(once);");
    EXPECT_FALSE(run("ONCE"));
    EXPECT_EQ(take(), (Lines{"A.CALL(s:once)"}));
}

TEST_F(BehaviourRunnerTest, FlushParamsReleasesTextsAndSkipsNulls) {
    CMC_Behaviour_Runner::flushParams(nullptr);
    auto* list = new CXArray(1, 0.75f);
    list->add(new CXString("a"));
    list->add(static_cast<void*>(nullptr));
    list->add(new CXString("b"));
    CMC_Behaviour_Runner::flushParams(list);  // the leak checker sees what is left
    SUCCEED();
}

} // namespace
