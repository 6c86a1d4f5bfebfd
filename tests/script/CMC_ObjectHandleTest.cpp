// Handles to script objects, and the holders that use them: bindings, a
// behaviour's condition, an object's anonymous behaviours and the targets
// statements keep from their parse.
#include "script/CMC_ObjectHandle.h"

#include "core/CXVector.h"
#include "script/CMC_BasicCondition.h"
#include "script/CMC_Binding.h"
#include "script/CMC_Integer.h"
#include "script/CMC_Object.h"
#include "script/CMElement.h"
#include "tests/script/InterpreterTestSupport.h"
#include "script/CMC_Scene.h"
#include "tests/script/ScriptTestObjects.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::InterpreterTest;
using tandrel::test::RecObject;
using tandrel::test::RecordingBehaviour;
using tandrel::test::ScriptLog;
using tandrel::test::TestObject;
using tandrel::test::TestScene;
using Lines = std::vector<std::string>;

CXString S(const char* text) { return CXString(text); }

// A handle that counts the destructions it hears of.
class CountingHandle : public CMC_ObjectHandle {
public:
    explicit CountingHandle(CMC_Object* object) : CMC_ObjectHandle(object) {}
    int heard = 0;

protected:
    void objectDestroyed() override { ++heard; }
};

TEST(CMC_ObjectHandleTest, HandlesGiveTheObjectUntilItsDestruction) {
    auto* object = new CMC_Object(S("O"), 0);
    auto* other = new CMC_Object(S("P"), 0);
    CMC_ObjectHandle empty;
    CMC_ObjectHandle first(object);
    CMC_ObjectHandle copy(first);
    CMC_ObjectHandle assigned;
    assigned = copy;
    auto dropped = std::make_unique<CMC_ObjectHandle>(object);
    CountingHandle counting(object);
    CMC_ObjectHandle moved(object);
    moved.reset(other);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(first.get(), object);
    EXPECT_EQ(copy.get(), object);
    EXPECT_EQ(assigned.get(), object);
    EXPECT_EQ(moved.get(), other);
    // A handle that goes first leaves the object's list intact.
    dropped.reset();
    delete object;
    for (const CMC_ObjectHandle* handle : std::initializer_list<const CMC_ObjectHandle*>{&first, &copy, &assigned, &counting}) {
        EXPECT_FALSE(*handle);
        EXPECT_EQ(handle->get(), nullptr);
    }
    EXPECT_EQ(counting.heard, 1);
    // Only the handles of the destroyed object were cleared; a cleared handle can hold again.
    EXPECT_EQ(moved.get(), other);
    first.reset(other);
    delete other;
    EXPECT_EQ(moved.get(), nullptr);
    EXPECT_EQ(first.get(), nullptr);
}

TEST(CMC_ObjectHandleTest, ABindingToADestroyedBehaviourCountsButRunsNothing) {
    TestScene scene("S", 1002);
    auto* behaviour = new RecordingBehaviour(&scene, "B1");
    scene.addObject(behaviour);
    auto* owner = new TestScene("OWNER", 1002);
    auto* target = new TestObject("T");
    target->addBehaviour(S("ONSIGNAL"), behaviour, nullptr, owner);
    CMC_Binding* binding = target->getSingleBehaviour(S("ONSIGNAL"), 0);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->getFirst(), behaviour);
    EXPECT_EQ(binding->getOwner(), owner);
    std::unique_ptr<CXObject> copy(binding->clone());
    auto* copied = dynamic_cast<CMC_Binding*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getBehaviour(), behaviour);

    ScriptLog::clear();
    scene.removeObject(behaviour);
    delete behaviour;
    delete owner;
    // The triple's own pointers are cleared with the handles.
    EXPECT_EQ(binding->getBehaviour(), nullptr);
    EXPECT_EQ(binding->getFirst(), nullptr);
    EXPECT_EQ(binding->getOwner(), nullptr);
    EXPECT_EQ(binding->getThird(), nullptr);
    EXPECT_EQ(copied->getBehaviour(), nullptr);
    EXPECT_TRUE(target->onSignal(S("ONSIGNAL")));
    Lines lines = ScriptLog::lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "run B1 on T"), 0);
    delete target;
    scene.unload();
}

// A condition that never holds.
class FalseCondition : public CMC_BasicCondition {
public:
    FalseCondition(CMC_ObjectsContainer* container, const char* name) : CMC_BasicCondition(container, 10) {
        setName(S(name));
    }
    bool valid(bool fire) override { return false; }
};

class HeldObjectsTest : public InterpreterTest {};

TEST_F(HeldObjectsTest, AStatementWhoseTargetWasDestroyedLooksTheNameUp) {
    addBehaviour("BB", "X^CALL(1);");
    auto* first = new RecObject("X");
    scene->addObject(first);
    addBehaviour("CC", "X^CALL(2);");  // parsed with X there: the target is held
    EXPECT_FALSE(run("CC"));
    scene->removeObject(first);
    delete first;
    EXPECT_FALSE(run("CC"));  // nothing of that name: nothing runs
    scene->addObject(new RecObject("X"));
    EXPECT_FALSE(run("CC"));
    EXPECT_FALSE(run("BB"));
    EXPECT_EQ(take(), (Lines{"X.CALL(i:2)", "destroy X", "X.CALL(i:2)", "X.CALL(i:1)"}));
}

TEST_F(HeldObjectsTest, ReferencesAndNamedValuesOfADestroyedVariable) {
    auto* v = new CMC_Integer(S("V"));
    v->setValue(5);
    scene->addObject(v);
    addBehaviour("REF", "A^CALL(&V,V);");
    EXPECT_FALSE(run("REF"));
    scene->removeObject(v);
    delete v;
    // Gone: the name is read as a text, as if V had never been there.
    EXPECT_FALSE(run("REF"));
    auto* w = new CMC_Integer(S("V"));
    w->setValue(7);
    scene->addObject(w);
    EXPECT_FALSE(run("REF"));
    EXPECT_EQ(take(), (Lines{"A.CALL(i:5,i:5)", "A.CALL(s:V,s:V)", "A.CALL(i:7,i:7)"}));
}

TEST_F(HeldObjectsTest, ADestroyedConditionNoLongerGuards) {
    scene->addObject(new FalseCondition(scene.get(), "COND"));
    load("OBJECT=G\nG:TYPE=BEHAVIOUR\nG:CODE={A^CALL(1);}\nG:CONDITION=COND\n");
    CMC_Behaviour* g = behaviour("G");
    ASSERT_NE(g->getCondition(), nullptr);
    EXPECT_FALSE(g->run(nullptr, nullptr, true));
    EXPECT_EQ(take(), Lines{});
    CMC_Object* condition = object("COND");
    scene->removeObject(condition);
    delete condition;
    EXPECT_EQ(g->getCondition(), nullptr);
    EXPECT_FALSE(g->run(nullptr, nullptr, true));
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)"}));
}

TEST_F(HeldObjectsTest, AnObjectListsOnlyItsAnonymousBehavioursThatExist) {
    load("OBJECT=T\nT:TYPE=INTEGER\nT:ONINIT={A^CALL(1);}\nT:ONSIGNAL={A^CALL(2);}\n");
    CMC_Object* t = object("T");
    ASSERT_NE(t->getTmpBehList(), nullptr);
    ASSERT_EQ(t->getTmpBehList()->getSize(), 2);
    auto* first = static_cast<CMC_Object*>(t->getTmpBehList()->at(0));
    scene->removeObject(first);
    delete first;
    ASSERT_EQ(t->getTmpBehList()->getSize(), 1);
    EXPECT_EQ(static_cast<CMC_Object*>(t->getTmpBehList()->at(0))->getName().str(), "beh_T_ONSIGNAL");
}

TEST(RunLocalsTest, ALocalTakenOverByAnotherHolderIsDestroyedOnlyByIt) {
    // RETURN hands an earlier "__RETURN__" to the frame's trash, and a clone replaces an object of its name
    // (which then waits in the container's trash): a run's local taken so is no longer the run's to delete.
    tandrel::test::TestGame game;
    game.writeDefinition("G", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:EPISODES=E\n"
                              "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=S\nOBJECT=S\nS:TYPE=SCENE\nS:PATH=S\n");
    game.writeCnv("G", "", "GAME", "OBJECT=LOG\nLOG:TYPE=STRING\n");
    game.writeCnv("G", "S", "S",
                  "OBJECT=V\nV:TYPE=INTEGER\n"
                  "OBJECT=R\nR:TYPE=BEHAVIOUR\nR:CODE={@STRING(__RETURN__,\"x\");@RETURN(1);}\n"
                  "OBJECT=C\nC:TYPE=BEHAVIOUR\nC:CODE={@INT(V_1,0);V^CLONE();}\n");
    ASSERT_TRUE(game.start("G"));
    game.run("R^RUN()");
    game.frames(2);
    EXPECT_EQ(game.text("__RETURN__"), "1");
    game.run("C^RUN()");
    game.frames(2);
    ASSERT_NE(game.scene()->CMC_ObjectsContainer::getObject(S("V_1")), nullptr);
    EXPECT_TRUE(game.scene()->CMC_ObjectsContainer::getObject(S("V_1"))->isClone());
}

} // namespace
