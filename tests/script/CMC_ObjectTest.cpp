/*
 * Checks how a script object ties event keys such as ONCLICK^LEFT to behaviours, fires them,
 * copies them to its clones and stores them in a binary head, and how type numbers map to words.
 * The tests built on the fixture share a scene with three recording behaviours and compare the
 * lines these leave in a common log with the lines expected. Bindings come from definition values,
 * from direct calls or from stored bytes; in the last case they hold names until
 * initializeBehaviours finds the behaviours in a container. The log outlives a single test, so it
 * has to be cleared before the step whose lines are compared.
 */
#include "script/CMC_Object.h"

#include "core/CFile.h"
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "core/CXArray.h"
#include "core/CXTriple.h"
#include "core/CXVector.h"
#include "platform/PathResolver.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "tests/script/ScriptTestObjects.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::RecordingBehaviour;
using tandrel::test::ScriptLog;
using tandrel::test::TempDir;
using tandrel::test::TestObject;
using tandrel::test::TestScene;

using Lines = std::vector<std::string>;

// Both the array and its strings are on the heap. A list passed to addBehaviour stays with the
// binding; one passed to onSignal remains the caller's to free.
CXArray* texts(std::initializer_list<const char*> items) {
    auto* array = new CXArray();
    for (const char* item : items) array->add(new CXString(item));
    return array;
}

std::vector<std::string> textsOf(CXArray* array) {
    std::vector<std::string> out;
    // A null array gives an empty vector, so callers can pass a binding's second member without
    // testing it first.
    for (int i = 0; array != nullptr && i < array->getSize(); ++i) out.push_back(array->stringAt(i)->str());
    return out;
}

// A scene with the behaviours B1, B2, B3 registered, and a clean log.
class CMC_ObjectTest : public ::testing::Test {
protected:
    CMC_ObjectTest() : scene("S", 1002) {
        // Test objects write a "destroy" line when they end, so the unload after an earlier test
        // may have left lines behind.
        ScriptLog::clear();
        for (const char* name : {"B1", "B2", "B3"}) scene.addObject(new RecordingBehaviour(&scene, name));
    }
    // Tests leave the objects they registered to the scene and do not delete them, so the unload
    // has to come while the scene member still exists.
    ~CMC_ObjectTest() override { scene.unload(); }

    RecordingBehaviour* behaviour(const char* name) {
        // The cast is unchecked: ask only for names that belong to a RecordingBehaviour or to
        // nothing at all.
        return static_cast<RecordingBehaviour*>(scene.getObject(CXString(name)));
    }

    // A TestObject T made from definition lines "KEY=VALUE" and registered in the scene.
    TestObject* defined(std::initializer_list<std::pair<const char*, const char*>> properties, const char* name = "T") {
        CMElement element{CXString(name)};
        for (const auto& [key, value] : properties) element.addProperty(CXString(key), CXString(value));
        // The constructor receives both the container and the definition, so the keys are bound
        // before the object itself is registered. The behaviours they name must already be in the
        // scene by then.
        auto* object = new TestObject(&scene, &element);
        scene.addObject(object);
        return object;
    }

    TestScene scene;
};

TEST_F(CMC_ObjectTest, SpecificFormRunsFirstAndTheGenericOneIsTheFirersFallback) {
    TestObject* t = defined({{"ONCLICK^LEFT", "B1"}, {"ONCLICK", "B2"}});
    // What a clicking object does: the specific key, and the generic one only when that is not bound.
    auto click = [&](const char* button) {
        // onSignal matches the whole key and does not fall back by itself; its result tells the
        // caller whether to try the generic key. LEFT has its own binding and runs B1, while RIGHT
        // has none, gets false and runs B2 through ONCLICK.
        if (!t->onSignal(CXString("ONCLICK^") + button)) t->onSignal(CXString("ONCLICK"));
    };
    click("LEFT");
    click("RIGHT");
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B1 on T", "run B2 on T"}));

    // A binding whose behaviour is missing still counts: no fallback, nothing runs.
    ScriptLog::clear();
    // With no behaviour to run, the key is still bound, so onSignal gives true and the click below
    // never reaches B2.
    t->addBehaviour(CXString("ONCLICK^MIDDLE"), nullptr, nullptr, &scene);
    EXPECT_TRUE(t->onSignal(CXString("ONCLICK^MIDDLE")));
    click("MIDDLE");
    EXPECT_TRUE(ScriptLog::lines().empty());
    // ONCLICK is bound at this point, yet neither a longer key nor a lower-case one finds it.
    EXPECT_FALSE(t->onSignal(CXString("ONCLICK^RIGHT")));
    EXPECT_FALSE(t->onSignal(CXString("onclick")));
}

TEST_F(CMC_ObjectTest, DefinitionValuesNameABehaviourWithOptionalArguments) {
    struct Case {
        const char* value;
        bool bound;
        std::vector<std::string> arguments;  // empty: no list
        // Tells "B1()" from "B1": the first has a list without entries, the second has no list,
        // and textsOf returns the same empty vector for both.
        bool hasList;
    };
    // Blanks separate arguments just as commas do, so "( a b , c )" gives three of them. A name
    // that is not in the container makes no binding at all, with or without arguments, unlike a
    // null behaviour passed to addBehaviour directly.
    const std::vector<Case> cases = {
        {"B1", true, {}, false},
        {" B1 ", true, {}, false},
        {"B1(1,2)", true, {"1", "2"}, true},
        {"B1 ( a b , c )", true, {"a", "b", "c"}, true},
        {"B1(x, y", true, {"x", "y"}, true},  // no ")": the text's end ends the arguments
        {"B1()", true, {}, true},
        {"NOBODY", false, {}, false},
        {"NOBODY(1)", false, {}, false},
        {"", false, {}, false},
    };
    for (const Case& c : cases) {
        // Every case registers another object named T, so the checks go through the returned
        // pointer and not through a lookup by name.
        TestObject* t = defined({{"ONCLICK", c.value}});
        CXTriple* binding = t->getSingleBehaviour(CXString("ONCLICK"), 0);
        ASSERT_EQ(binding != nullptr, c.bound) << c.value;
        if (binding == nullptr) continue;
        EXPECT_EQ(binding->getFirst(), behaviour("B1")) << c.value;
        // The third member is the container the binding was made for; removeBehaviour and
        // onSceneDone choose what to remove by it.
        EXPECT_EQ(binding->getThird(), &scene) << c.value;
        auto* arguments = static_cast<CXArray*>(binding->getSecond());
        EXPECT_EQ(arguments != nullptr, c.hasList) << c.value;
        EXPECT_EQ(textsOf(arguments), c.arguments) << c.value;
    }
}

TEST_F(CMC_ObjectTest, InlineCodeBecomesANamedBehaviourOfTheContainer) {
    // The blanks around the braces and the braces themselves are dropped; what lies between them
    // becomes the code. The behaviour's name is built from "beh_", the object's name and the key.
    TestObject* t = defined({{"ONINIT", " {@RETURN(1);} "}});
    auto* code = dynamic_cast<CMC_Behaviour*>(scene.getObject(CXString("beh_T_ONINIT")));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getCode(), "@RETURN(1);");
    EXPECT_EQ(t->getSingleBehaviour(CXString("ONINIT"), 0)->getFirst(), code);
    // The object's list points to the same behaviour that the container holds, not to a second
    // copy.
    ASSERT_EQ(t->getTmpBehList()->getSize(), 1);
    EXPECT_EQ(t->getTmpBehList()->at(0), code);

    // Inside a script class the class's name comes first.
    TestScene cls("C", 3004);
    CMElement element{CXString("T1")};
    element.addProperty(CXString("ONCLICK^LEFT"), CXString("{x}"));
    TestObject member(&cls, &element);
    // The key goes into the name whole, with its "^LEFT" part, so two specific forms of one event
    // get different behaviours.
    EXPECT_NE(cls.getObject(CXString("beh_C_T1_ONCLICK^LEFT")), nullptr);
    cls.unload();
}

TEST_F(CMC_ObjectTest, EventNamesAreTheTypesListKeptByTheObject) {
    TestObject* t = defined({{"ONCLICK", "B1"}});
    const std::vector<CXString>* names = t->getEventNames();
    ASSERT_NE(names, nullptr);
    Lines texts;
    for (const CXString& name : *names) texts.push_back(name.str());
    // The order is part of the contract: an event flag's index is the position of its name here,
    // which makes ONINIT flag 0, ONCLICK flag 3 and ONUPDATE flag 4.
    EXPECT_EQ(texts, (Lines{"ONINIT", "ONDONE", "ONSIGNAL", "ONCLICK", "ONUPDATE", "ONUPDATED", "ONFRAMECHANGED"}));
    EXPECT_EQ(t->getEventNames(), names) << "the list the object binds with, not a new one";
    TestObject fresh("F");
    ASSERT_NE(fresh.getEventNames(), nullptr);
    EXPECT_EQ(fresh.getEventNames()->size(), 7u);
}

TEST_F(CMC_ObjectTest, OverrideFlagDecidesWhetherABindingReplacesTheKeys) {
    auto* t = new TestObject("T");
    scene.addObject(t);
    t->addBehaviour(CXString("ONCLICK"), behaviour("B1"), nullptr, &scene);
    // A new object has the override flag on, so this second binding pushes out B1.
    t->addBehaviour(CXString("ONCLICK"), behaviour("B2"), nullptr, &scene);
    t->onSignal(CXString("ONCLICK"));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B2 on T"}));

    ScriptLog::clear();
    // The flag acts when a binding is added, not when the key fires: B2, bound earlier, stays, and
    // B3 joins behind it.
    t->overideSignals(false);
    t->addBehaviour(CXString("ONCLICK"), behaviour("B3"), texts({"7"}), &scene);
    t->onSignal(CXString("ONCLICK"));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B2 on T", "run B3 on T (7)"}));

    // A given list replaces the bindings' own for one firing only.
    ScriptLog::clear();
    // onSignal does not take the list over, so the test frees the array together with its strings.
    std::unique_ptr<CXArray, void (*)(CXArray*)> given(texts({"a"}), CXString::releaseToVector);
    // The given list goes to both bindings: B2, which has none, and B3, whose own "7" is back at
    // the next firing.
    t->onSignal(CXString("ONCLICK"), given.get());
    t->onSignal(CXString("ONCLICK"));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B2 on T (a)", "run B3 on T (a)", "run B2 on T", "run B3 on T (7)"}));

    // With two bindings the valid indexes are 0 and 1; one step outside at either end gives null
    // instead of reading past the list.
    EXPECT_EQ(t->getSingleBehaviour(CXString("ONCLICK"), -1), nullptr);
    EXPECT_EQ(t->getSingleBehaviour(CXString("ONCLICK"), 2), nullptr);
    EXPECT_NE(t->getSingleBehaviour(CXString("ONCLICK"), 1), nullptr);
}

TEST_F(CMC_ObjectTest, OnlyBehaviourObjectsRun) {
    auto* t = new TestObject("T");
    scene.addObject(t);
    t->overideSignals(false);
    // The type number is not enough to be run: the object must really be a behaviour. Bindings to
    // other objects are passed over, and the walk goes on to B1 behind them.
    TestObject notCode("N", 13);  // says BEHAVIOUR but is no behaviour
    TestObject image("I", 2008);
    t->addBehaviour(CXString("ONCLICK"), &notCode, nullptr, &scene);
    t->addBehaviour(CXString("ONCLICK"), &image, nullptr, &scene);
    t->addBehaviour(CXString("ONCLICK"), behaviour("B1"), nullptr, &scene);
    EXPECT_TRUE(t->onSignal(CXString("ONCLICK")));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B1 on T"}));
    // notCode and image end with this scope while t stays registered, so its bindings to them are
    // taken away first.
    t->removeAllBehaviours();
}

// Actions that change the bindings of the key being fired, from inside a run.
void removeOwnKey(RecordingBehaviour*, CMC_Object* object, CXArray* arguments) {
    // This drops the binding that is being run, along with B2's. The read after it shows that the
    // firing keeps the current argument list alive until the behaviour returns.
    object->removeBehaviourForce(CXString("ONCLICK"));
    // The running binding's argument list is still readable.
    ScriptLog::add("still " + arguments->stringAt(0)->str());
}
void removeEverything(RecordingBehaviour*, CMC_Object* object, CXArray* arguments) {
    object->removeAllBehaviours();
    ScriptLog::add("still " + arguments->stringAt(0)->str());
}
void takeSceneBack(RecordingBehaviour* self, CMC_Object* object, CXArray* arguments) {
    // The behaviour's scene is the container both bindings were made for, so B2 loses its binding
    // as well and does not run.
    object->onSceneDone(self->getScene());
    ScriptLog::add("still " + arguments->stringAt(0)->str());
}
void rebindOwnKey(RecordingBehaviour* self, CMC_Object* object, CXArray*) {
    // With the override flag on, B1 and B2 are both replaced by this one binding. It is not run in
    // the current firing, otherwise B1 would rebind itself without end.
    object->addBehaviour(CXString("ONCLICK"), self, nullptr, nullptr);
}

TEST_F(CMC_ObjectTest, FiringSurvivesBehavioursThatChangeTheBindings) {
    struct Case {
        const char* name;
        void (*action)(RecordingBehaviour*, CMC_Object*, CXArray*);
        bool override;
        bool boundAfter;
        Lines expected;
    };
    // B1 runs first and changes the bindings; B2 is bound after it.
    const std::vector<Case> cases = {
        {"remove own key", removeOwnKey, true, false, {"run B1 on T (x)", "still x"}},
        {"remove everything", removeEverything, true, false, {"run B1 on T (x)", "still x"}},
        {"scene takes its bindings back", takeSceneBack, false, false, {"run B1 on T (x)", "still x"}},
        // The override flag replaces every binding of the key, the running one too; the walk ends.
        {"rebind with override", rebindOwnKey, true, true, {"run B1 on T (x)"}},
    };
    for (const Case& c : cases) {
        ScriptLog::clear();
        TestObject t("T");
        t.overideSignals(false);
        RecordingBehaviour* b1 = behaviour("B1");
        b1->action = c.action;
        t.addBehaviour(CXString("ONCLICK"), b1, texts({"x"}), &scene);
        t.addBehaviour(CXString("ONCLICK"), behaviour("B2"), texts({"y"}), &scene);
        // The case's flag is set only now, because the two bindings above need it off to stand
        // side by side.
        t.overideSignals(c.override);
        EXPECT_TRUE(t.onSignal(CXString("ONCLICK"))) << c.name;
        // B1 belongs to the fixture and serves the next case too, so the action must not stay on
        // it.
        b1->action = nullptr;
        EXPECT_EQ(ScriptLog::lines(), c.expected) << c.name;
        CXVector* after = t.getBehaviour(CXString("ONCLICK"));
        // A key without bindings may give null or an empty vector; both count as unbound.
        EXPECT_EQ(after != nullptr && after->getSize() > 0, c.boundAfter) << c.name;
    }
}

TEST_F(CMC_ObjectTest, ABindingAddedDuringAFiringWithoutOverrideRunsInTheSameFiring) {
    TestObject t("T");
    t.overideSignals(false);
    RecordingBehaviour* b1 = behaviour("B1");
    b1->action = [](RecordingBehaviour*, CMC_Object* object, CXArray*) {
        // Two bindings exist when B1 runs, so one is added and the size becomes 3; the limit stops
        // a further run of B1 from adding more. The new binding has no behaviour and therefore
        // leaves no line in the log.
        if (object->getBehaviour(CXString("ONCLICK"))->getSize() < 3)
            object->addBehaviour(CXString("ONCLICK"), nullptr, nullptr, nullptr);
    };
    t.addBehaviour(CXString("ONCLICK"), b1, nullptr, &scene);
    t.addBehaviour(CXString("ONCLICK"), behaviour("B2"), nullptr, &scene);
    t.onSignal(CXString("ONCLICK"));
    b1->action = nullptr;
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B1 on T", "run B2 on T"}));
    EXPECT_EQ(t.getBehaviour(CXString("ONCLICK"))->getSize(), 3);
}

TEST_F(CMC_ObjectTest, RemovingBindingsByContainer) {
    TestScene other("OTHER", 1002);
    auto* t = new TestObject("T");
    scene.addObject(t);
    t->overideSignals(false);
    t->addBehaviour(CXString("ONCLICK^LEFT"), behaviour("B1"), texts({"1"}), &scene);
    t->addBehaviour(CXString("ONCLICK^LEFT"), behaviour("B2"), nullptr, &other);
    t->addBehaviour(CXString("ONUPDATE"), behaviour("B3"), nullptr, &other);
    // Made for no container, this binding is not touched when a scene ends.
    t->addBehaviour(CXString("ONINIT"), behaviour("B3"), nullptr, nullptr);

    t->removeBehaviour(CXString("ONCLICK^LEFT"), &scene);
    ASSERT_NE(t->getBehaviour(CXString("ONCLICK^LEFT")), nullptr);
    // Only the binding made for the given container went, and B2 moved up from index 1 to index 0.
    EXPECT_EQ(t->getSingleBehaviour(CXString("ONCLICK^LEFT"), 0)->getFirst(), behaviour("B2"));

    // A scene that ends takes back its bindings; emptied keys go, others stay.
    t->onSceneDone(&other);
    EXPECT_EQ(t->getBehaviour(CXString("ONCLICK^LEFT")), nullptr);
    EXPECT_EQ(t->getBehaviour(CXString("ONUPDATE")), nullptr);
    EXPECT_NE(t->getBehaviour(CXString("ONINIT")), nullptr);

    // Removing never clears a flag; removing everything does.
    t->removeBehaviourForce(CXString("ONINIT"));
    ASSERT_NE(t->getBehaviour(CXString("ONINIT")), nullptr);
    // After a forced removal the key remains with an empty vector, whereas onSceneDone above left
    // null. Code that asks for the bindings of a key has to cope with both.
    EXPECT_EQ(t->getBehaviour(CXString("ONINIT"))->getSize(), 0);
    EXPECT_FALSE(t->onSignal(CXString("ONINIT")));
}

TEST_F(CMC_ObjectTest, InitAndDoneFireWhenBoundAndDestructionFiresNothing) {
    ScriptLog::clear();
    auto* t = new TestObject("T");
    CMElement element{CXString("T")};
    element.addProperty(CXString("ONINIT"), CXString("B1"));
    element.addProperty(CXString("ONDONE"), CXString("B2"));
    // The object was created without a definition and is not registered in the scene; the scene
    // serves here only to find B1 and B2 by name.
    t->initializeBehaviours(&scene, &element);
    t->init();
    EXPECT_TRUE(t->done(false));
    delete t;
    // The "done T" line comes before the ONDONE behaviour runs. Deleting the object adds its
    // "destroy T" line and does not fire ONDONE a second time.
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B1 on T", "done T", "run B2 on T", "destroy T"}));

    // A type without an event list ignores every event key of its definition.
    CMC_Object plain(CXString("P"), 102);
    plain.initializeBehaviours(&scene, &element);
    EXPECT_EQ(plain.getBehaviour(CXString("ONINIT")), nullptr);
    EXPECT_EQ(plain.getEventFlagCount(), 0);
}

TEST_F(CMC_ObjectTest, ClonesAreNumberedAndCopyEveryBindingButOnInit) {
    TestObject* ball = defined({{"ONINIT", "B1"}, {"ONCLICK", "B2(5)"}}, "BALL");
    ball->clone(3);
    // Numbers start at 1 and are appended to the source's name; the clones are registered in the
    // source's own scene.
    EXPECT_EQ(tandrel::test::namesOf(&scene), (Lines{"B1", "B2", "B3", "BALL", "BALL_1", "BALL_2", "BALL_3"}));
    EXPECT_EQ(ball->getClonesNo(), 3);
    for (int i = 1; i <= 3; ++i) {
        CMC_Object* clone = scene.getObject(CXString("BALL_") + CXString::toString(i));
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->isClone());
        EXPECT_EQ(clone->getCloneIdx(), i);
        EXPECT_EQ(clone->getScene(), &scene);
        EXPECT_EQ(clone->getBehaviour(CXString("ONINIT")), nullptr);
        EXPECT_TRUE(clone->getEventFlag(0));  // the flags are copied, the binding is not
        CXTriple* click = clone->getSingleBehaviour(CXString("ONCLICK"), 0);
        ASSERT_NE(click, nullptr);
        // Each binding owns its own argument list.
        EXPECT_NE(click->getSecond(), ball->getSingleBehaviour(CXString("ONCLICK"), 0)->getSecond());
        EXPECT_EQ(textsOf(static_cast<CXArray*>(click->getSecond())), (Lines{"5"}));
    }
    // A clone of a clone counts on its own; the source can go before its clones.
    CMC_Object* first = scene.getObject(CXString("BALL_1"));
    // BALL_1 has its own counter, which starts from zero whatever BALL has reached, so its first
    // clone is BALL_1_1 and not BALL_4.
    first->clone(1);
    EXPECT_NE(scene.getObject(CXString("BALL_1_1")), nullptr);
    // The source leaves the scene before it is deleted, so the scene's list is not left with a
    // deleted object. The clone's own bindings must still work afterwards.
    scene.removeObject(ball);
    delete ball;
    ScriptLog::clear();
    // Nothing is logged for this call, because the ONINIT binding was not copied, although its
    // flag was.
    first->init();
    EXPECT_TRUE(first->onSignal(CXString("ONCLICK")));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B2 on BALL_1 (5)"}));

    // After resetClones the numbers start again; a new BALL_1_1 replaces the old one, which is finished and
    // goes with the frame trash.
    CMC_ObjectHandle oldGrandchild(scene.getObject(CXString("BALL_1_1")));
    first->resetClones();
    EXPECT_EQ(first->getClonesNo(), 0);
    // Empties the frame trash before the log is cleared, so that nothing left in it can write a
    // line into the comparison below.
    CMC_Behaviour::flushTrash();
    ScriptLog::clear();
    first->clone(1);
    EXPECT_NE(scene.getObject(CXString("BALL_1_1")), nullptr);
    // The handle is empty as soon as the old object has been finished and replaced, although the
    // object still waits in the trash and writes its "destroy" line only at the flush below.
    EXPECT_FALSE(oldGrandchild);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"done BALL_1_1"}));
    EXPECT_EQ(scene.getTrashSize(), 0);
    CMC_Behaviour::flushTrash();
    EXPECT_EQ(ScriptLog::lines(), (Lines{"done BALL_1_1", "destroy BALL_1_1"}));
    // Zero and negative counts make nothing and leave the counter at 1.
    first->clone(0);
    first->clone(-2);
    EXPECT_EQ(first->getClonesNo(), 1);
    // A type that cannot copy itself makes no clone.
    CMC_Object plain(CXString("P"), 102);
    plain.clone(2);
    EXPECT_EQ(plain.getClonesNo(), 0);
}

TEST(CMC_ObjectCloneIndexTest, NumberAfterTheLastUnderscore) {
    // Digits are read from behind the last underscore up to the first other character, so "A_7x"
    // gives 7 and "BALL_1_2" gives 2. Without digits there the index is 0, and an underscore that
    // opens the name does not count, as "_5" shows.
    const std::vector<std::pair<const char*, int>> cases = {
        {"BALL", 0}, {"BALL_", 0}, {"MY_BALL", 0}, {"BALL_12", 12}, {"BALL_1_2", 2},
        {"_5", 0},   {"A_7x", 7},  {"", 0},         {"A__3", 3},
    };
    for (const auto& [name, index] : cases) EXPECT_EQ(TestObject(name).getCloneIdx(), index) << name;
}

TEST(CMC_ObjectTypeTest, TypeNamesAndKeywords) {
    // A number without a display text is written in decimal, negative ones included. That happens
    // even to types that do have a keyword, such as 3006, so this is not the reverse of getTypeId.
    const std::vector<std::pair<int, const char*>> texts = {
        {2014, "FILTER"}, {2009, "2009"}, {0, "0"}, {11, "COMPLEX CONDITION"}, {103, "CANVAS OBSERVER"},
        {3001, "ARRAY"},  {3006, "3006"}, {5, "5"}, {-7, "-7"},                {1, "INTEGER"},
    };
    for (const auto& [type, text] : texts) EXPECT_EQ(CMC_Object::typeToString(type), text) << type;

    // Keywords must match exactly, including case, and anything else gives -1. Display texts are a
    // separate set: "COMPLEX CONDITION" is what type 11 prints, but it is not accepted as its
    // keyword.
    const std::vector<std::pair<const char*, int>> keywords = {
        {"CANVASOBSERVER", 103},         {"CANVAS_OBSERVER", -1},   {"MULTIARRAY", 3006},
        {"VIRTUAL_GRAPHICSOBJECT", 3005}, {"VIRTUALGRAPHICSOBJECT", -1}, {"STRUCTURE", 3002},
        {"STRUCT", -1},                  {"COMPLEXCONDITION", 11},  {"COMPLEX CONDITION", -1},
        {"integer", -1},                 {"VARIABLE", 5},           {"SWF", 10060},
        {"JOYSTICK", -1},                {"", -1},                  {"NETCLIENT", 2012},
    };
    for (const auto& [keyword, id] : keywords) EXPECT_EQ(CMC_Object::getTypeId(CXString(keyword)), id) << keyword;
}

// --- The binary head ----------------------------------------------------------------------------

CXString windowsName(const std::filesystem::path& path) {
    // CFile is given paths in Windows form, so the native path of the temporary directory is
    // translated first.
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

std::string serialized(CMC_Object* object) {
    TempDir dir;
    {
        // The inner block ends the archive first and then the file, before the bytes are read back
        // from the directory.
        CFile file(nullptr, windowsName(dir / "head.bin"), 0x16);
        CXArchive archive(&file, true);
        object->serialize(&archive);
        EXPECT_FALSE(archive.failed());
    }
    return dir.read("head.bin");
}

// Reads a head from the bytes into the object; whether the archive stayed whole.
bool deserialized(CMC_Object* object, std::string bytes) {
    // The bytes are taken by value, which gives the stream a writable buffer of its own that lives
    // until the function returns.
    CFile_Stream file(bytes.data(), static_cast<int>(bytes.size()));
    CXArchive archive(&file, false);
    object->serialize(&archive);
    return !archive.failed();
}

std::string le32(int value) {
    std::string out;
    // The lowest byte goes first: 258 becomes 02 01 00 00. The conversion to unsigned makes the
    // shifts well defined for negative values, so -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF);
    return out;
}
// The length counts the characters alone, without a closing zero: "T1" takes six bytes, 02 00 00
// 00 and the two letters.
std::string text(const std::string& s) { return le32(static_cast<int>(s.size())) + s; }

TEST_F(CMC_ObjectTest, HeadHasItsExactBytes) {
    TestObject t("T1");
    t.addBehaviour(CXString("ONCLICK^LEFT"), behaviour("B1"), texts({"1", "ab"}), &scene);
    // The order is the object's name, a count, then the key, the behaviour's name, the number of
    // arguments and the arguments. This head takes 6+4+16+6+4+5+6 = 47 bytes. Neither the
    // container nor the event flags are written.
    EXPECT_EQ(serialized(&t), text("T1") + le32(1) + text("ONCLICK^LEFT") + text("B1") + le32(2) + text("1") + text("ab"));
    TestObject empty("E");
    EXPECT_EQ(serialized(&empty), text("E") + le32(0));
}

TEST_F(CMC_ObjectTest, HeadRoundTripsByteForByteAndResolvesItsBehaviours) {
    TestObject source("T1");
    source.overideSignals(false);
    source.addBehaviour(CXString("ONCLICK"), behaviour("B1"), texts({"1", "2"}), &scene);
    source.addBehaviour(CXString("ONCLICK"), behaviour("B2"), nullptr, &scene);
    source.addBehaviour(CXString("ONUPDATE^7"), nullptr, nullptr, &scene);  // missing behaviour
    // The scene has no NOBODY, so this binding has no behaviour either, and it still has to come
    // through the round trip.
    source.addBehaviour(CXString("ONFRAMECHANGED"), behaviour("NOBODY"), nullptr, &scene);
    source.addBehaviour(CXString("ONSIGNAL^X"), behaviour("B3"), texts({"q"}), &scene);
    source.removeBehaviourForce(CXString("ONSIGNAL^X"));  // a key with no bindings left writes nothing
    const std::string bytes = serialized(&source);

    TestObject copy("");
    copy.overideSignals(false);
    ASSERT_TRUE(deserialized(&copy, bytes));
    EXPECT_EQ(copy.getName(), "T1");
    EXPECT_EQ(serialized(&copy), bytes);

    // Placeholders run nothing until the behaviours are found through the container.
    EXPECT_TRUE(copy.onSignal(CXString("ONCLICK")));
    EXPECT_TRUE(ScriptLog::lines().empty());
    // With no definition to read, this call only looks up the names from the bytes in the scene.
    copy.initializeBehaviours(&scene, nullptr);
    EXPECT_TRUE(copy.onSignal(CXString("ONCLICK")));
    EXPECT_TRUE(copy.onSignal(CXString("ONUPDATE^7")));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run B1 on T1 (1,2)", "run B2 on T1"}));
    EXPECT_TRUE(copy.getEventFlag(3));   // ONCLICK
    EXPECT_FALSE(copy.getEventFlag(4));  // ONUPDATE: its binding has no behaviour to resolve
    // Resolving must not lose the bindings whose behaviour is missing, or the second writing would
    // be shorter than the first.
    EXPECT_EQ(serialized(&copy), bytes);
}

// A definition key binds once for every event name it begins with (ONUPDATED begins with ONUPDATE and with
// ONUPDATED), and each of those events is flagged: with the override flag on the second binding replaces
// the first, without it both stay. A stored head read back flags the same events.
TEST_F(CMC_ObjectTest, ADefinitionKeyBindsAndFlagsEveryEventNameItBeginsWith) {
    using Flags = std::vector<bool>;  // ONINIT ONDONE ONSIGNAL ONCLICK ONUPDATE ONUPDATED ONFRAMECHANGED
    struct Case {
        bool override;
        const char* key;
        const char* value;
        int bindings;
        Flags flags;
        Lines fired;
    };
    const Flags none(7, false);
    const Flags updated{false, false, false, false, true, true, false};
    // Only the beginning of a key is compared with the event names: "ONINITIAL" counts as ONINIT,
    // while "ONUPDATE^3" is too short for ONUPDATED and binds once. An unknown behaviour or a key
    // that begins with no event name leaves no binding and no flag.
    const std::vector<Case> cases = {
        {true, "ONUPDATED", "B1", 1, updated, {"run B1 on T"}},
        {false, "ONUPDATED", "B1", 2, updated, {"run B1 on T", "run B1 on T"}},
        {false, "ONUPDATED^X", "B1(7)", 2, updated, {"run B1 on T (7)", "run B1 on T (7)"}},
        {true, "ONUPDATE^3", "B2", 1, {false, false, false, false, true, false, false}, {"run B2 on T"}},
        {true, "ONFRAMECHANGEDFRAME^12", "B3", 1, {false, false, false, false, false, false, true}, {"run B3 on T"}},
        {true, "ONINITIAL", "B1", 1, {true, false, false, false, false, false, false}, {"run B1 on T"}},
        {false, "ONUPDATED", "NOBODY", 0, none, {}},
        {true, "ONMISSING", "B1", 0, none, {}},
        {true, "VISIBLE", "B1", 0, none, {}},
    };
    auto flagsOf = [](CMC_Object* object) {
        Flags flags;
        for (int i = 0; i < object->getEventFlagCount(); ++i) flags.push_back(object->getEventFlag(i));
        return flags;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value + (c.override ? "" : " (no override)"));
        CMElement element{CXString("T")};
        element.addProperty(CXString(c.key), CXString(c.value));
        auto* t = new TestObject("T");
        scene.addObject(t);
        // The flag has to be set before the definition is read, since the bindings are made there;
        // this is why the object is created without its definition.
        t->overideSignals(c.override);
        t->initializeBehaviours(&scene, &element);
        // Bindings are filed under the whole definition key, not under the event name it begins
        // with, so looking up and firing use c.key as written.
        CXVector* bindings = t->getBehaviour(CXString(c.key));
        EXPECT_EQ(bindings != nullptr ? bindings->getSize() : 0, c.bindings);
        EXPECT_EQ(flagsOf(t), c.flags);
        ScriptLog::clear();
        EXPECT_EQ(t->onSignal(CXString(c.key)), c.bindings > 0);
        EXPECT_EQ(ScriptLog::lines(), c.fired);

        TestObject copy("");
        ASSERT_TRUE(deserialized(&copy, serialized(t)));
        // The stored bytes hold no flags; they are set again while the behaviours are being found.
        copy.initializeBehaviours(&scene, nullptr);
        EXPECT_EQ(flagsOf(&copy), c.flags) << "read back";
    }

    // Inline code becomes one behaviour, bound for each event name.
    CMElement element{CXString("T")};
    element.addProperty(CXString("ONUPDATED"), CXString("{@RETURN(1);}"));
    auto* t = new TestObject("T");
    scene.addObject(t);
    t->overideSignals(false);
    t->initializeBehaviours(&scene, &element);
    CMC_Object* code = scene.getObject(CXString("beh_T_ONUPDATED"));
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(t->getBehaviour(CXString("ONUPDATED"))->getSize(), 2);
    EXPECT_EQ(t->getSingleBehaviour(CXString("ONUPDATED"), 0)->getFirst(), code);
    EXPECT_EQ(t->getSingleBehaviour(CXString("ONUPDATED"), 1)->getFirst(), code);
    // Two bindings share the one behaviour, and it is listed once.
    ASSERT_EQ(t->getTmpBehList()->getSize(), 1);
    EXPECT_EQ(t->getTmpBehList()->at(0), code);
}

TEST_F(CMC_ObjectTest, DamagedHeadsStopWithoutHarm) {
    TestObject source("T1");
    source.addBehaviour(CXString("ONCLICK"), behaviour("B1"), texts({"1", "2"}), &scene);
    const std::string bytes = serialized(&source);
    // Tries every shorter beginning of the head, from no bytes to all but the last. The full
    // length is left out, as it reads correctly.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        TestObject copy("X");
        EXPECT_FALSE(deserialized(&copy, bytes.substr(0, cut))) << cut;
    }
    // Counts far beyond the data, and negative ones.
    for (int count : {0x7FFFFFFF, -1}) {
        TestObject copy("X");
        // The same count stands for the bindings and for the arguments, so both loops meet it.
        // 0x7FFFFFFF is the largest signed 32-bit value, far more entries than the few bytes
        // behind it can supply.
        std::string damaged = text("T") + le32(count) + text("K") + text("B1") + le32(count);
        // The result is left unchecked: the reading has to come to an end and leave an object that
        // can still be fired.
        deserialized(&copy, damaged);
        copy.onSignal(CXString("K"));
    }
}

} // namespace

// Definition files write the screen observer as "CANVAS_OBSERVER" or "CANVASOBSERVER": both make type 103
// (merging alike); the type keyword stays "CANVASOBSERVER" alone.
TEST(CMC_ObjectTypeTest, TheScreenObserverHasTwoDefinitionKeywords) {
    for (const char* keyword : {"CANVAS_OBSERVER", "CANVASOBSERVER"}) {
        // This lookup is wider than getTypeId, which gives -1 for "CANVAS_OBSERVER".
        const CMC_ObjectTypes::Entry* entry = CMC_ObjectTypes::byDefinitionKeyword(CXString(keyword));
        ASSERT_NE(entry, nullptr) << keyword;
        EXPECT_EQ(entry->id, 103) << keyword;
    }
    // The two spellings are matched exactly: a blank in place of the underscore or lower-case
    // letters find no entry, and the result is then null, not -1.
    EXPECT_EQ(CMC_ObjectTypes::byDefinitionKeyword(CXString("CANVAS OBSERVER")), nullptr);
    EXPECT_EQ(CMC_ObjectTypes::byDefinitionKeyword(CXString("canvasobserver")), nullptr);
}
