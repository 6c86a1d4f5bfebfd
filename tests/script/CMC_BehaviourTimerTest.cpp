#include "script/CMC_Behaviour.h"

#include "core/CXArray.h"
#include "script/CMC_Behaviour_Entry.h"
#include "shell/CPublicTrash.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"
#include "tests/script/InterpreterTestSupport.h"
#include "tests/script/ScriptTestObjects.h"

#include <string>
#include <vector>

namespace {

using tandrel::test::args;
using tandrel::test::InterpreterTest;
using tandrel::test::RecRunner;
using tandrel::test::ScriptLog;
using Lines = std::vector<std::string>;

CXString S(const char* text) { return CXString(text); }

// A behaviour that logs its destruction.
class LoggedBehaviour : public CMC_Behaviour {
public:
    LoggedBehaviour(CMC_ObjectsContainer* scene, const char* name, const char* code)
        : CMC_Behaviour(scene, S(name), S(code)) {}
    ~LoggedBehaviour() override { ScriptLog::add("destroy " + getName().str()); }
};

class BehaviourTimerTest : public InterpreterTest {
protected:
    LoggedBehaviour* timed(const char* name, const char* code) {
        auto* made = new LoggedBehaviour(scene.get(), name, code);
        scene->addObject(made);
        made->init();
        return made;
    }
    CXTimer* timers() { return window->GetTimerInterface(); }
};

class RunOnTimerTest : public InterpreterTest {
protected:
    RunOnTimerTest() : InterpreterTest(Globals::REAL) {}
};

TEST_F(BehaviourTimerTest, ATimerRunCountsTicksRunsTheEndBehaviourAndLeaves) {
    LoggedBehaviour* t = timed("T", "A^CALL($1,$2);");
    CMC_Behaviour* end = addBehaviour("E", "B^CALL($1,$2);");
    t->runOnTimer(100, 3, args({"0", "x"}), end);
    EXPECT_GT(t->getTimerId(), 0);
    tick(99);
    EXPECT_EQ(take(), Lines{});
    tick(1);
    tick(100);
    tick(100);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1,s:x)", "A.CALL(i:2,s:x)", "A.CALL(i:3,s:x)", "B.CALL(i:3,s:x)"}));
    EXPECT_EQ(object("T"), nullptr);
    EXPECT_TRUE(t->isToDelete());
    EXPECT_EQ(timers()->find(t->getTimerId()), nullptr);
    tick(100);
    EXPECT_EQ(take(), Lines{});
    // The window's trash deletes it within ten seconds.
    tick(10000);
    EXPECT_EQ(take(), (Lines{"destroy T"}));
    EXPECT_NE(object("E"), nullptr);
}

TEST_F(BehaviourTimerTest, WithoutALimitATimerRunsUntilABreakCode) {
    LoggedBehaviour* t = timed("T", "A^CALL($1);A^CODE($2);");
    t->runOnTimer(10, 0, args({"0", "0"}), nullptr);
    for (int i = 0; i < 5; ++i) tick(10);
    EXPECT_EQ(take().size(), 10u);
    EXPECT_NE(object("T"), nullptr);
    // -2 and -3 end only the iteration.
    t->runOnTimer(10, 0, args({"0", "-2"}), nullptr);
    tick(10);
    tick(10);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "A.CODE(i:-2)", "A.CALL(i:2)", "A.CODE(i:-2)"}));
    EXPECT_NE(object("T"), nullptr);
    t->runOnTimer(10, 0, args({"0", "-1"}), nullptr);
    tick(10);
    tick(10);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "A.CODE(i:-1)"}));
    EXPECT_EQ(object("T"), nullptr);
    tick(10000);
    EXPECT_EQ(take(), (Lines{"destroy T"}));
}

TEST_F(BehaviourTimerTest, BreakInsideItsOwnRunKeepsTheArgumentsUntilTheRunEnds) {
    LoggedBehaviour* t = timed("T", "A^CALL($1);B^CALL($2);");
    RecRunner::onCall = [](CMC_Object* target, CMC_ObjectsContainer* container, CXVector*) {
        if (target->getName() == "A") static_cast<CMC_Behaviour*>(container->getObject(CXString("T")))->_break();
    };
    t->runOnTimer(10, 0, args({"0", "after"}), nullptr);
    tick(10);
    tick(10);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "B.CALL(s:after)"}));
    EXPECT_EQ(object("T"), nullptr);
    tick(10000);
    EXPECT_EQ(take(), (Lines{"destroy T"}));
}

TEST_F(BehaviourTimerTest, BreakOnABehaviourOffTheTimerTakesItOutOfItsContainer) {
    LoggedBehaviour* t = timed("T", "A^CALL();");
    CMC_Behaviour* caller = addBehaviour("CALLER", "A^RUNB(T);");
    (void)caller;
    t->_break();
    EXPECT_EQ(object("T"), nullptr);
    EXPECT_TRUE(t->isToDelete());
    // It still exists for whoever holds it; the container destroys it when it unloads.
    EXPECT_FALSE(t->run(nullptr, nullptr, false));
    EXPECT_EQ(take(), (Lines{"A.CALL()"}));
    scene->unload();
    Lines lines = take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "destroy T"), lines.end());
}

TEST_F(BehaviourTimerTest, AnUnloadingSceneEndsARunningTimer) {
    LoggedBehaviour* t = timed("T", "A^CALL($1);");
    t->runOnTimer(10, 0, args({"0"}), nullptr);
    tick(10);
    take();
    scene->unload();
    // Neither the timer nor the window's trash may reach the destroyed behaviour.
    tick(10);
    tick(10000);
    EXPECT_EQ(timers()->getCount(), 1);  // the trash's own
}

TEST_F(BehaviourTimerTest, ATimerBehaviourLeavingMidFrameReleasesItsCodeBlocksAtOnce) {
    // A code block in the timer code is registered in the scene; it goes when the timer run ends, while
    // the scene still exists.
    LoggedBehaviour* t = timed("T", "@RUNBLOCK({A^CALL($1);});");
    EXPECT_EQ(namesWith("temp_").size(), 1u);
    t->runOnTimer(10, 1, args({"0"}), nullptr);
    tick(10);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)"}));
    EXPECT_EQ(namesWith("temp_").size(), 0u);
    scene->unload();
    take();
    tick(10000);
    EXPECT_EQ(take(), (Lines{"destroy T"}));
}

TEST_F(RunOnTimerTest, RunOnTimerRunsTheCodeWithTheTickAsFirstArgument) {
    // "&" stands for "$" in the timer code only; the end code takes "$" itself.
    CMC_Behaviour* b = addBehaviour("BB", "@RUNONTIMER(100,3,\"A^CALL(&1,&2);\",\"B^CALL($1,&1);\",\"x\");");
    EXPECT_FALSE(b->run(nullptr, nullptr, false));
    std::vector<std::string> timersMade = namesWith("timer_");
    ASSERT_EQ(timersMade.size(), 2u);  // the end behaviour and the timer behaviour
    tick(100);
    tick(100);
    tick(100);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1,s:x)", "A.CALL(i:2,s:x)", "A.CALL(i:3,s:x)", "B.CALL(i:3,i:1)"}));
    // The timer behaviour left, and the end behaviour made from the end code went with the timer run.
    EXPECT_EQ(namesWith("timer_").size(), 0u);
    tick(100);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(RunOnTimerTest, AnEndCodeBlockOutlivesTheStatementThatMadeIt) {
    // The end code arrives through an argument: its block goes right after the call, and a block written
    // in the statement goes when the behaviour is parsed again; the timer's end still runs that code.
    addBehaviour("BB", "@RUNONTIMER(50,2,\"A^CALL(&1);\",$1);");
    EXPECT_FALSE(run("BB", nullptr, {"{B^CALL($1);}"}));
    CMC_Behaviour* fixed = addBehaviour("FIXED", "@RUNONTIMER(50,1,\"A^CALL(&1);\",{C^CALL($1);});");
    EXPECT_FALSE(run("FIXED"));
    fixed->init();
    tick(50);
    tick(50);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "A.CALL(i:1)", "C.CALL(i:1)", "A.CALL(i:2)", "B.CALL(i:2)"}));
    EXPECT_EQ(namesWith("xtemp_"), std::vector<std::string>{});
}

TEST_F(RunOnTimerTest, RunOnTimerTakesACodeBlock) {
    addBehaviour("BB", "@RUNONTIMER(50,2,{A^CALL(&1);C^CALL(&1);},\"\");");
    EXPECT_FALSE(run("BB"));
    tick(50);
    tick(50);
    tick(50);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "C.CALL(i:1)", "A.CALL(i:2)", "C.CALL(i:2)"}));
}

} // namespace
