#include "script/CMC_ObjectsContainer.h"

#include "core/CXTriple.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "tests/script/ScriptTestObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::namesOf;
using tandrel::test::parseDefinitions;
using tandrel::test::RecordingBehaviour;
using tandrel::test::ScriptLog;
using tandrel::test::TestObject;
using tandrel::test::TestScene;

using Lines = std::vector<std::string>;

// Test objects stand in for the types that have no class yet; each creator
// makes a TestObject of its keyword's type and logs which owner it was given.
template <int Type>
CMC_Object* makeTest(CMC_ObjectsContainer* owner, CMElement* element) {
    ScriptLog::add("make " + element->getName().str() + " for " + owner->getName().str());
    return new TestObject(owner, element, Type);
}

// A test object that asks to be finalised first.
CMC_Object* makeFirst(CMC_ObjectsContainer* owner, CMElement* element) {
    auto* object = new TestObject(owner, element, 2007);
    object->first = true;
    return object;
}

// A container of type CLASS made by the CLASS creator: logged like the others.
CMC_Object* makeClass(CMC_ObjectsContainer* owner, CMElement* element) {
    ScriptLog::add("make " + element->getName().str() + " for " + owner->getName().str());
    auto* instance = new TestScene(element->getName().c_str(), 3004);
    instance->setScene(owner);
    return instance;
}

// Registers the test creators and puts the previous ones back afterwards.
class CMC_ObjectsContainerTest : public ::testing::Test {
protected:
    CMC_ObjectsContainerTest() {
        const std::map<std::string, CMC_ObjectsContainer::Creator> creators = {
            {"INTEGER", makeTest<1>},   {"STRING", makeTest<2>},       {"CONDITION", makeTest<10>},
            {"CLASS", makeClass},       {"ANIMO", makeTest<2000>},     {"VIRTUALGRAPHICSOBJECT", makeTest<3005>},
            {"MOUSE", makeTest<100>},   {"CANVAS_OBSERVER", makeTest<103>}, {"TIMER", makeFirst},
            {"GROUP", makeTest<3000>},  {"STRUCT", makeTest<3002>},    {"MOVIE", makeTest<2024>},
        };
        for (const auto& [keyword, creator] : creators) {
            m_saved[keyword] = CMC_ObjectsContainer::getCreator(CXString(keyword.c_str()));
            EXPECT_TRUE(CMC_ObjectsContainer::registerCreator(CXString(keyword.c_str()), creator)) << keyword;
        }
        ScriptLog::clear();
    }
    ~CMC_ObjectsContainerTest() override {
        for (const auto& [keyword, creator] : m_saved) CMC_ObjectsContainer::registerCreator(CXString(keyword.c_str()), creator);
    }

private:
    std::map<std::string, CMC_ObjectsContainer::Creator> m_saved;
};

TEST_F(CMC_ObjectsContainerTest, ObjectsAreCreatedInSixPassesAndTheRestIsLeftOver) {
    std::unique_ptr<CMElements> elements(parseDefinitions(
        "OBJECT=ANI\nANI:TYPE=ANIMO\n"
        "OBJECT=MOUSE1\nMOUSE1:TYPE=MOUSE\n"
        "OBJECT=CLS\nCLS:TYPE=CLASS\n"
        "OBJECT=COND\nCOND:TYPE=CONDITION\n"
        "OBJECT=NUM\nNUM:TYPE=INTEGER\n"
        "OBJECT=BEH\nBEH:TYPE=BEHAVIOUR\nBEH:CONDITION=COND\n"
        "OBJECT=LOWER\nLOWER:TYPE=integer\n"
        "OBJECT=NOTYPE\nNOTYPE:VALUE=1\n"
        "OBJECT=SND\nSND:TYPE=SOUND\n"          // a type without a creator yet
        "OBJECT=MOD\nMOD:TYPE=EXT\n"            // taken by an extension module
        "OBJECT=UNKNOWN\nUNKNOWN:TYPE=WHATEVER\n"
        "OBJECT=STR\nSTR:TYPE=STRUCT\n"
        "OBJECT=WRONG\nWRONG:TYPE=STRUCTURE\n"));  // the type keyword, not the definition keyword
    ASSERT_NE(elements, nullptr);
    TestScene scene("S", 1002);
    scene.addObject(&scene);
    std::unique_ptr<CMElements> leftovers(scene.resolveObjects(elements.get()));

    EXPECT_EQ(namesOf(&scene), (Lines{"S", "BEH", "NUM", "COND", "STR", "CLS", "ANI", "MOUSE1", "MOD"}));
    EXPECT_EQ(namesOf(leftovers.get()), (Lines{"LOWER", "NOTYPE", "SND", "UNKNOWN", "WRONG"}));
    EXPECT_FALSE(leftovers->isOwner());
    EXPECT_EQ(elements->getSize(), 13);  // the given list keeps every element
    // A class is built for the container's scene; the condition is found after the class pass.
    EXPECT_EQ(ScriptLog::lines(), (Lines{"make NUM for S", "make COND for S", "make STR for S", "make CLS for S",
                                         "make ANI for S", "make MOUSE1 for S"}));
    auto* behaviour = dynamic_cast<CMC_Behaviour*>(scene.getObject(CXString("BEH")));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->getCondition(), scene.getObject(CXString("COND")));
    EXPECT_EQ(scene.getObject(CXString("ANI"))->getScene(), &scene);
    scene.removeObject(&scene);
    scene.unload();
}

TEST_F(CMC_ObjectsContainerTest, InputObjectsMergeIntoTheExistingOne) {
    TestScene app("APP", 1000);
    TestScene scene("S", 1002);
    scene.setParent(&app);
    app.addObject(new RecordingBehaviour(&app, "CLICKED"));
    auto* mouse = new TestObject("MOUSE", 100);
    app.addObject(mouse);
    auto* observer = new TestObject("CANVASOBSERVER", 103);
    app.addObject(observer);

    std::unique_ptr<CMElements> elements(parseDefinitions(
        "OBJECT=MOUSE\nMOUSE:TYPE=MOUSE\nMOUSE:ONCLICK=CLICKED\n"
        "OBJECT=M2\nM2:TYPE=MOUSE\n"
        "OBJECT=OBS\nOBS:TYPE=CANVAS_OBSERVER\nOBS:ONSIGNAL=CLICKED\n"));
    std::unique_ptr<CMElements> leftovers(scene.resolveObjects(elements.get()));
    EXPECT_EQ(namesOf(leftovers.get()), (Lines{"MOUSE", "OBS"}));
    EXPECT_EQ(namesOf(&scene), (Lines{"APP", "M2"}));
    // The merged events belong to the scene that defined them.
    ASSERT_NE(mouse->getSingleBehaviour(CXString("ONCLICK"), 0), nullptr);
    EXPECT_EQ(mouse->getSingleBehaviour(CXString("ONCLICK"), 0)->getThird(), &scene);
    EXPECT_NE(observer->getBehaviour(CXString("ONSIGNAL")), nullptr);

    // Alone, the same elements always make new objects.
    for (const char* name : {"MOUSE", "OBS"}) {
        std::unique_ptr<CXVector> made(scene.resolve(elements->get(CXString(name)), nullptr));
        ASSERT_EQ(made->getSize(), 1) << name;
        EXPECT_EQ(scene.getObjectId(CXString(name)), -1) << name;  // not registered
        delete made->at(0);
    }
    scene.unload();
    app.unload();
}

TEST_F(CMC_ObjectsContainerTest, ResolveMakesOneObjectWithTheScenesRule) {
    TestScene scene("S", 1002);
    TestScene inner("INNER", 1001);
    inner.setScene(&scene);
    std::unique_ptr<CMElements> elements(parseDefinitions(
        "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\nOBJECT=M\nM:TYPE=MOVIE\nOBJECT=A\nA:TYPE=ANIMO\n"
        "OBJECT=N\nN:VALUE=1\nOBJECT=X\nX:TYPE=EXT\nOBJECT=Q\nQ:TYPE=QUUX\n"));
    struct Case {
        const char* name;
        int made;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"V", 1, "make V for S"}, {"M", 1, "make M for S"}, {"A", 1, "make A for INNER"},
        {"N", 0, nullptr},        {"X", 1, nullptr},        {"Q", 0, nullptr},
    };
    for (const Case& c : cases) {
        ScriptLog::clear();
        std::unique_ptr<CXVector> made(inner.resolve(elements->get(CXString(c.name)), nullptr));
        EXPECT_EQ(made->getSize(), c.made) << c.name;
        if (c.log != nullptr) {
            EXPECT_EQ(ScriptLog::lines().at(0), c.log) << c.name;
        }
        for (int i = 0; i < made->getSize(); ++i) delete made->at(i);
        EXPECT_EQ(inner.getElementsNo(), 0) << c.name;
    }
}

TEST(CMC_ObjectsContainerLookupTest, NamesAreFoundHereThenWithoutZeroThenInTheParents) {
    ScriptLog::clear();
    TestScene app("APP", 1000);
    TestScene episode("EP", 1001);
    TestScene scene("S", 1002);
    episode.setParent(&app);
    scene.setParent(&episode);
    for (const char* name : {"A", "A_0", "B"}) scene.addObject(new TestObject(name));
    app.addObject(new TestObject("GLOBAL"));
    app.addObject(new TestObject("C"));
    episode.addObject(new TestObject("C_0"));
    app.addObject(new TestObject("D_0_0"));
    episode.addObject(new TestObject("D_0"));
    app.addObject(new TestObject("E"));
    episode.addObject(new TestObject("E_0"));

    struct Case {
        const char* name;
        const char* found;  // null: nothing
    };
    const std::vector<Case> cases = {
        {"A_0", "A_0"}, {"B_0", "B"},   {"B_0_0", "B"},       {"GLOBAL", "GLOBAL"}, {"GLOBAL_0", "GLOBAL"},
        {"C_0", "C"},  // the shortened name goes through the whole chain before the parents' full name
        {"C", "C"},     {"APP", "APP"},       {"EP", "EP"},         {"a", nullptr},
        {"B_1", nullptr}, {"", nullptr}, {"_0", nullptr},
        {"D_0_0_0", "D_0"},  // the parents try the shorter forms first, the nearest parent first for each
        {"D_0_0", "D_0"},
        {"E_0_0", "E"},
    };
    for (const Case& c : cases) {
        CMC_Object* found = scene.getObject(CXString(c.name));
        if (c.found == nullptr) {
            EXPECT_EQ(found, nullptr) << c.name;
        } else {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(found->getName(), c.found) << c.name;
        }
    }
    // A name with thousands of "_0" endings is looked up form by form, not one recursion per ending.
    std::string many(40000, ' ');
    for (std::size_t i = 0; i < many.size(); i += 2) many.replace(i, 2, "_0");
    CMC_Object* global = scene.getObject(CXString(("GLOBAL" + many).c_str()));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->getName(), "GLOBAL");
    EXPECT_EQ(scene.getObject(CXString(("NONE" + many).c_str())), nullptr);
    // The parent and grandparent are registered in the scene itself; a loop is refused.
    EXPECT_EQ(namesOf(&scene), (Lines{"APP", "EP", "A", "A_0", "B"}));
    EXPECT_FALSE(app.setParent(&scene));
    EXPECT_EQ(app.getParent(), nullptr);
    EXPECT_TRUE(scene.setParent(nullptr));
    EXPECT_EQ(namesOf(&scene), (Lines{"A", "A_0", "B"}));
    EXPECT_EQ(scene.getObject(CXString("GLOBAL")), nullptr);

    EXPECT_EQ(scene.getObject(7), nullptr);
    EXPECT_EQ(scene.getObject(-1), nullptr);
    EXPECT_EQ(scene.getObject(2)->getName(), "B");
    std::unique_ptr<CXVector> ofType(scene.getObjectsOfType(TestObject::kType));
    EXPECT_EQ(ofType->getSize(), 3);
    EXPECT_EQ(scene.getVariable(CXString("A")), nullptr);
    scene.unload();
    episode.unload();
    app.unload();
}

// A replaced object is finished at once and goes with the frame trash; a replaced behaviour, which the
// bindings made to it still run, waits in the container's trash, and taking it back saves it.
TEST(CMC_ObjectsContainerRegistrationTest, AReplacedObjectIsFinishedAndAReplacedBehaviourWaits) {
    CMC_Behaviour::flushTrash();
    ScriptLog::clear();
    TestScene scene("S", 1002);
    auto* first = new TestObject("X");
    scene.addObject(first);
    scene.addObject(new TestObject("Y"));
    CMC_ObjectHandle held(first);
    auto* second = new TestObject("X");
    scene.addObject(second);
    EXPECT_EQ(scene.getObject(CXString("X")), second);
    EXPECT_EQ(scene.getObjectId(CXString("X")), 1);
    EXPECT_EQ(scene.getElementsNo(), 2);
    EXPECT_EQ(scene.getTrashSize(), 0);
    EXPECT_FALSE(held) << "nobody holds it once it is finished";
    EXPECT_EQ(first->getName(), "X");  // still readable by the statement that replaced it
    EXPECT_EQ(ScriptLog::lines(), (Lines{"done X"}));
    // Registering the same object again changes nothing; the finished one is not registered again.
    scene.addObject(second);
    scene.addObject(first);
    EXPECT_EQ(scene.getElementsNo(), 2);
    EXPECT_EQ(scene.getObject(CXString("X")), second);
    CMC_Behaviour::flushTrash();
    EXPECT_EQ(ScriptLog::lines(), (Lines{"done X", "destroy X"}));
    ScriptLog::clear();

    auto* behaviour = new RecordingBehaviour(&scene, "B");
    scene.addObject(behaviour);
    auto* newer = new RecordingBehaviour(&scene, "B");
    scene.addObject(newer);
    EXPECT_EQ(scene.getTrashSize(), 1);
    EXPECT_TRUE(ScriptLog::lines().empty()) << "a replaced behaviour is not finished";
    // Taking one back out of the trash saves it.
    scene.addObject(newer);
    EXPECT_EQ(scene.getElementsNo(), 3);
    scene.addObject(behaviour);
    EXPECT_EQ(scene.getObject(CXString("B")), behaviour);
    EXPECT_EQ(scene.getTrashSize(), 1);
    scene.emptyTrash();
    EXPECT_EQ(scene.getObject(CXString("B")), behaviour);
    EXPECT_EQ(scene.getTrashSize(), 0);
    EXPECT_TRUE(scene.removeObject(behaviour));
    delete behaviour;
    first = second;

    // A renamed object registered again keeps one entry.
    first->setName(CXString("Z"));
    scene.addObject(first);
    EXPECT_EQ(namesOf(&scene), (Lines{"Y", "Z"}));
    EXPECT_EQ(scene.getObject(CXString("X")), nullptr);

    // Application, episode and scene objects are only unregistered, never trashed.
    TestScene other("W", 1001);
    scene.addObject(&other);
    auto* w = new TestObject("W");
    scene.addObject(w);
    EXPECT_EQ(scene.getTrashSize(), 0);
    EXPECT_EQ(scene.getObject(CXString("W")), w);
    EXPECT_TRUE(scene.removeObject(w));
    EXPECT_FALSE(scene.removeObject(w));
    delete w;
    scene.unload();
}

TEST(CMC_ObjectsContainerUnloadTest, ClassesFirstThenDoneFirstThenTheRestThenDestruction) {
    ScriptLog::clear();
    {
        TestScene scene("S", 1002);
        TestScene app("APP", 1000);
        scene.setParent(&app);
        scene.addObject(&scene);
        auto* behaviour = new RecordingBehaviour(&scene, "BYE");
        scene.addObject(behaviour);
        scene.addObject(new TestObject("PLAIN"));
        auto* early = new TestObject("EARLY");
        early->first = true;
        scene.addObject(early);
        auto* cls = new TestScene("CLS", 3004);
        scene.addObject(cls);
        scene.addObject(new TestObject("OLD"));
        scene.addObject(new TestObject("OLD"));  // the first OLD is finished and goes with the frame trash
        // The container's own ONDONE names a behaviour that this unload destroys.
        scene.addBehaviour(CXString("ONDONE"), behaviour, nullptr, &app);

        scene.unload();
        EXPECT_EQ(ScriptLog::lines(), (Lines{"done OLD", "done CLS", "done EARLY", "done PLAIN", "done OLD",
                                             "destroy PLAIN", "destroy EARLY", "destroy OLD"}));
        CMC_Behaviour::flushTrash();
        EXPECT_EQ(ScriptLog::lines().back(), "destroy OLD");
        EXPECT_EQ(scene.getElementsNo(), 0);
        EXPECT_EQ(scene.getTrashSize(), 0);
        EXPECT_TRUE(scene.onSignal(CXString("ONDONE")));  // still bound, runs nothing

        // An empty container still fires its ONDONE.
        ScriptLog::clear();
        auto* again = new RecordingBehaviour(&app, "AGAIN");
        app.addObject(again);
        scene.addBehaviour(CXString("ONDONE"), again, nullptr, &app);
        scene.unload();
        EXPECT_EQ(ScriptLog::lines(), (Lines{"run AGAIN on S"}));
        app.unload();
    }
}

TEST(CMC_ObjectsContainerUnloadTest, SubSceneDoneTakesBackBindingsAlongTheChain) {
    ScriptLog::clear();
    TestScene app("APP", 1000);
    TestScene scene("S", 1002);
    scene.setParent(&app);
    auto* inApp = new TestObject("INAPP");
    app.addObject(inApp);
    auto* beh = new RecordingBehaviour(&scene, "B");
    scene.addObject(beh);
    inApp->addBehaviour(CXString("ONCLICK"), beh, nullptr, &scene);
    inApp->addBehaviour(CXString("ONSIGNAL"), beh, nullptr, &app);
    scene.onSubSceneDone(&scene);
    EXPECT_EQ(inApp->getBehaviour(CXString("ONCLICK")), nullptr);
    EXPECT_NE(inApp->getBehaviour(CXString("ONSIGNAL")), nullptr);
    inApp->removeAllBehaviours();
    scene.unload();
    app.unload();
}

} // namespace
