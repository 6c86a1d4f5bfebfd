// What statements keep from one run to the next (the target of a call, what
// a named parameter stands for, the read form of an inline comparison) must
// follow the names of the container: objects replaced, renamed, removed or
// added between runs are seen at the next run, and behaviours that share a
// comparison text each see the names of their own container.
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"

#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "tests/script/InterpreterTestSupport.h"

#include <string>
#include <vector>

namespace {

using tandrel::test::InterpreterTest;
using tandrel::test::RecObject;
using Lines = std::vector<std::string>;

CXString S(const char* text) { return CXString(text); }

class StatementCacheTest : public InterpreterTest {
protected:
    StatementCacheTest() : InterpreterTest(Globals::REAL) {}

    // A new INTEGER of that name and value registered in the container.
    static CMC_Integer* integer(CMC_ObjectsContainer* container, const char* name, int value) {
        auto* made = new CMC_Integer(S(name));
        made->setValue(value);
        made->setScene(container);
        container->addObject(made);
        return made;
    }
};

TEST_F(StatementCacheTest, ACallReachesWhateverHoldsItsTargetNameAtEachRun) {
    addBehaviour("BB", "A^CALL();LATER^CALL();");
    CMC_Object* first = object("A");
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL()"}));

    // Replaced: the first object waits in the trash (renamed so the log tells them apart); the new one
    // is called.
    auto* second = new RecObject("A");
    second->setScene(scene.get());
    scene->addObject(second);
    first->setName(S("FIRST"));
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL()"}));
    second->setName(S("SECOND"));
    run("BB");
    EXPECT_EQ(take(), (Lines{"SECOND.CALL()"}));

    // Renamed and registered again: no object holds "A" any more, and "LATER", missed so far, is found.
    second->setName(S("LATER"));
    scene->addObject(second);
    run("BB");
    EXPECT_EQ(take(), (Lines{"LATER.CALL()"}));

    // Removed (not destroyed): nothing is called; back again, it is.
    ASSERT_TRUE(scene->removeObject(second));
    run("BB");
    EXPECT_EQ(take(), Lines{});
    scene->addObject(second);
    run("BB");
    EXPECT_EQ(take(), (Lines{"LATER.CALL()"}));
}

TEST_F(StatementCacheTest, ANamedParameterIsTheVariableThatHoldsTheNameAtEachRun) {
    addBehaviour("BB", "A^CALL(V,W);");
    run("BB");
    // Neither name stands for anything yet: the texts themselves.
    EXPECT_EQ(take(), (Lines{"A.CALL(s:V,s:W)"}));

    CMC_Integer* v = integer(scene.get(), "V", 1);
    integer(scene.get(), "W", 2);
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1,i:2)"}));

    // Replaced by another INTEGER of the same name.
    integer(scene.get(), "V", 3);
    v->setValue(99);  // the replaced one, in the trash, is no longer read
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:3,i:2)"}));

    // Removed and destroyed: the text again.
    CMC_Object* w = object("W");
    ASSERT_TRUE(scene->removeObject(w));
    delete w;
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:3,s:W)"}));
}

// A value statement's name stands for any object only when the parse found that very object; what holds
// the name only since then counts when it is a value (INTEGER, STRING, BOOL, DOUBLE), else the statement
// gives the name as a text. The same holds for a parameter and for a statement of its own.
TEST_F(StatementCacheTest, ANameFoundOnlyAtARunStandsForAValueNotForAnotherObject) {
    enum class Kind { OBJECT, INTEGER };
    struct Case {
        const char* name;
        bool beforeParse;  // the object exists when the statement is parsed
        Kind kind;
        const char* passed;
    };
    const Case cases[] = {
        {"P1", true, Kind::OBJECT, "o:P1"},
        {"P2", false, Kind::OBJECT, "s:P2"},
        {"P3", true, Kind::INTEGER, "i:5"},
        {"P4", false, Kind::INTEGER, "i:5"},
    };
    auto make = [this](const Case& c) {
        if (c.kind == Kind::INTEGER) {
            integer(scene.get(), c.name, 5);
            return;
        }
        auto* made = new RecObject(c.name);
        made->setScene(scene.get());
        scene->addObject(made);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.beforeParse) make(c);
        const std::string name = std::string("BB_") + c.name;
        CMC_Behaviour* bb = addBehaviour(name.c_str(), (std::string("A^CALL(") + c.name + ");").c_str());
        CMC_Behaviour_Entry alone(bb, S(c.name));
        if (!c.beforeParse) make(c);
        run(name.c_str());
        EXPECT_EQ(take(), (Lines{std::string("A.CALL(") + c.passed + ")"}));
        CMC_Result result = alone.run(nullptr, nullptr);
        EXPECT_EQ(tandrel::test::describe(result.object()), c.passed);
        CMC_Behaviour_Entry::releaseResult(result);
    }

    // The object the parse found, replaced under its name by another: the name is a text from then on.
    auto* other = new RecObject("P1");
    other->setScene(scene.get());
    scene->addObject(other);
    run("BB_P1");
    EXPECT_EQ(take(), (Lines{"A.CALL(s:P1)"}));
}

TEST_F(StatementCacheTest, BehavioursSharingAComparisonTextEachSeeTheirOwnNames) {
    addBehaviour("HIT1", "A^CALL(1);");
    addBehaviour("HIT2", "A^CALL(2);");
    addBehaviour("B1", "@IF(I'5,\"HIT1\",\"\");");
    addBehaviour("B2", "@IF(I'5,\"HIT2\",\"\");");

    // No I yet: "I" is compared as a text.
    run("B1");
    EXPECT_EQ(take(), Lines{});
    CMC_Integer* i = integer(scene.get(), "I", 5);
    run("B1");
    run("B2");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "A.CALL(i:2)"}));

    // A second container with its own I and the same comparison text.
    CMC_ObjectsContainer other(window.get(), nullptr, S("OTHER"), CMC_ObjectTypes::SCENE);
    other.setScene(&other);
    auto* c = new RecObject("C");
    c->setScene(&other);
    other.addObject(c);
    CMC_Integer* otherI = integer(&other, "I", 6);
    auto* hit3 = new CMC_Behaviour(&other, S("HIT3"), S("C^CALL(3);"));
    other.addObject(hit3);
    hit3->init();
    auto* b3 = new CMC_Behaviour(&other, S("B3"), S("@IF(I'5,\"HIT3\",\"\");"));
    other.addObject(b3);
    b3->init();

    b3->run(nullptr, nullptr, false);
    run("B1");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)"}));
    otherI->setValue(5);
    i->setValue(4);
    b3->run(nullptr, nullptr, false);
    run("B2");
    EXPECT_EQ(take(), (Lines{"C.CALL(i:3)"}));

    // I replaced in the first container.
    integer(scene.get(), "I", 5);
    run("B2");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:2)"}));
    other.unload();
}

} // namespace
