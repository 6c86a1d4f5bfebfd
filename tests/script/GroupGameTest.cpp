// GROUP objects in a running game: members added by name, by clone ranges
// and by ADDTOGROUP, the marker, the name rule of GETNAME, a method the
// group does not know passed on to the members in list order (through a
// recording object type that brings its own runner), groups inside groups
// and inside themselves, members destroyed while they are in groups (also
// by a scene switch), the text form, and the anonymous behaviours that
// CMC_ObjectsContainer::resolve gathers into a group.
#include "tests/script/TestGame.h"

#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Groupped_Runner.h"
#include "script/CMC_Integer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "tests/script/ScriptTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tandrel::test {
namespace {

// What the recording objects were asked to do, in order.
std::string g_log;

// A runner that knows SHOW and HIDE and logs each call with the target's name.
class RecordingRunner : public CMC_Runner {
public:
    void prepareMthHashSet() override {
        CMC_Runner::prepareMthHashSet();
        registerMethod("SHOW", 1);
        registerMethod("HIDE", 2);
    }
    using CMC_Runner::run;
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override {
        if (method != 1 && method != 2) return CMC_Runner::run(method, target, container, parameters);
        g_log += (method == 1 ? "SHOW " : "HIDE ") + target->getName().str() + "|";
        if (action) action(target);
        return CMC_VariableFactory::allocInteger();
    }
    void (*action)(CMC_Object* target) = nullptr;
};

RecordingRunner& recordingRunner() {
    static RecordingRunner* runner = [] {
        auto* made = new RecordingRunner();
        made->prepareMthHashSet();
        return made;
    }();
    return *runner;
}

// An object of a type the runner factory does not serve, reached through its own runner.
class RecordingObject : public CMC_Object {
public:
    explicit RecordingObject(const char* name) : CMC_Object(CXString(name), 10002) {}
    CMC_Runner* getRunner() override { return &recordingRunner(); }
};

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n";

const char kEpisode[] = "OBJECT=KEEP1\nKEEP1:TYPE=GROUP\nOBJECT=KEEP2\nKEEP2:TYPE=GROUP\n";

const char kScene[] =
    "OBJECT=G\nG:TYPE=GROUP\n"
    "OBJECT=H\nH:TYPE=GROUP\n"
    "OBJECT=X\nX:TYPE=STRING\nX:VALUE=x0\n"
    "OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=5\n";

class GroupGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "E1", "E1", kEpisode);
        game.writeCnv("G", "S1", "S1", kScene);
        game.writeCnv("G", "S2", "S2", "OBJECT=EMPTY\nEMPTY:TYPE=INTEGER\n");
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
        for (const char* name : {"A", "B", "C"}) member(name);
        g_log.clear();
        recordingRunner().action = nullptr;
    }
    RecordingObject* member(const char* name) {
        auto* made = new RecordingObject(name);
        made->setScene(game.scene());
        game.scene()->addObject(made);
        return made;
    }
    CMC_Groupped* group(const char* name) {
        return dynamic_cast<CMC_Groupped*>(game.scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    std::string result(const std::string& line) {
        CMC_Variable* value = game.run(line).value();
        return value != nullptr ? value->toString().str() : "-";
    }

    TestGame game;
};

TEST_F(GroupGameTest, MembersAndMarker) {
    const struct {
        const char* line;
        const char* result;
        const char* text;  // G afterwards
    } cases[] = {
        {"G^GETSIZE()", "0", ""},
        {"G^NEXT()", "-", ""},
        {"G^SETMARKERPOS(3)", "-", ""},
        {"G^GETMARKERPOS()", "-1", ""},
        {"G^ADD(A,\"B\",NOBODY,C)", "-", "A,B,C"},
        {"G^ADD(A)", "-", "A,B,C"},
        {"G^GETSIZE()", "3", "A,B,C"},
        {"G^NEXT()", "A", "A,B,C"},
        {"G^NEXT()", "B", "A,B,C"},
        {"G^RESETMARKER()", "-", "A,B,C"},
        {"G^PREV()", "B", "A,B,C"},
        {"G^SETMARKERPOS(2)", "-", "A,B,C"},
        {"G^NEXT()", "A", "A,B,C"},
        {"G^NEXT(4)", "B", "A,B,C"},
        {"G^PREV(-2)", "A", "A,B,C"},
        {"G^NEXT(2)", "C", "A,B,C"},
        {"G^NEXT(\"x\")", "C", "A,B,C"},
        {"G^GETNAMEATMARKER()", "C", "A,B,C"},
        {"G^SETMARKERPOS(100)", "-", "A,B,C"},
        {"G^GETMARKERPOS()", "2", "A,B,C"},
        {"G^SETMARKERPOS(-5)", "-", "A,B,C"},
        {"G^GETMARKERPOS()", "-1", "A,B,C"},
        {"G^GETNAMEATMARKER()", "-", "A,B,C"},
        {"G^GETNAME(1)", "G", "A,B,C"},
        {"G^GETNAME()", "G", "A,B,C"},
        {"G^CONTAINS(B)", "TRUE", "A,B,C"},
        {"G^CONTAINS(\"V\")", "FALSE", "A,B,C"},
        {"G^CONTAINS(NOBODY)", "FALSE", "A,B,C"},
        {"G^CONTAINS()", "-", "A,B,C"},
        {"G^REMOVE(B)", "-", "A,C"},
        {"G^REMOVE(NOBODY)", "-", "A,C"},
        {"G^REMOVE()", "-", "A,C"},
        {"G^SETMARKERPOS(1)", "-", "A,C"},
        {"G^REMOVEALL()", "-", ""},
        {"G^GETMARKERPOS()", "1", ""},
        {"V^ADDTOGROUP(\"G\")", "-", "5"},
        {"V^ADDTOGROUP(\"X\")", "-", "5"},
        {"V^ADDTOGROUP(\"G\")", "-", "5"},
        {"G^GETCLONEINDEX()", "0", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result(c.line), c.result);
        EXPECT_EQ(game.text("G"), c.text);
    }
    // Number 5 is reached by number only: the member's name.
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(3000);
    ASSERT_NE(runner, nullptr);
    game.run("G^ADD(A,B)");
    CMC_Integer one(CXString("i"));
    one.setValue(1);
    CXVector parameters;
    parameters.add(&one);
    CMC_Variable* name = runner->run(CMC_Groupped_Runner::GETNAME, group("G"), game.scene(), &parameters).value();
    parameters.removeAll();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->toString().str(), "A");
}

TEST_F(GroupGameTest, ClonesAndCopies) {
    game.run("X^CLONE(2)");
    game.run("X_1^SET(\"x1\")");
    game.run("X_2^SET(\"x2\")");
    game.run("G^ADDCLONES(\"X\")");
    EXPECT_EQ(game.text("G"), "x1,x2");
    game.run("G^REMOVEALL()");
    game.run("G^ADDCLONES(\"X\",0,2)");
    game.run("G^ADDCLONES(\"X\",0,2)");
    EXPECT_EQ(game.text("G"), "x0,x1,x2,x0,x1,x2");
    game.run("G^REMOVEALL()");
    game.run("G^ADDCLONES(\"X\",2,1)");
    game.run("G^ADDCLONES(\"NOBODY\",0,2)");
    game.run("G^ADDCLONES()");
    EXPECT_EQ(game.text("G"), "");
    // A text for the first number reads as 0 (atoi); the last defaults to the clone count.
    game.run("G^ADDCLONES(\"X\",\"y\")");
    EXPECT_EQ(game.text("G"), "x0,x1,x2");
    game.run("G^REMOVEALL()");
    game.run("G^ADDCLONES(\"X\",2147483646,2147483647)");
    EXPECT_EQ(game.text("G"), "");
    // A clone of a group holds the same members.
    game.run("G^ADD(A,B)");
    game.run("G^CLONE()");
    CMC_Groupped* copy = group("G_1");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toString().str(), "A,B");
    EXPECT_EQ(copy->getMarkerPos(), -1);
}

TEST_F(GroupGameTest, UnknownMethodsGoToEveryMember) {
    // V names an INTEGER, which arrives as its value: 5 names no object.
    game.run("G^ADD(C,A,V,B)");
    EXPECT_EQ(game.text("G"), "C,A,B");
    game.run("V^ADDTOGROUP(\"G\")");
    EXPECT_EQ(result("G^SHOW()"), "-");
    EXPECT_EQ(g_log, "SHOW C|SHOW A|SHOW B|");
    g_log.clear();
    game.run("G^NOSUCHMETHOD(1,2)");
    EXPECT_EQ(g_log, "");
    // Groups inside groups, and a group inside itself: each member hears once, and the text form ends.
    game.run("H^ADD(G,H)");
    game.run("G^ADD(H,G)");
    game.run("H^HIDE()");
    EXPECT_EQ(g_log, "HIDE C|HIDE A|HIDE B|");
    // In the text form a group being made is left out; H, reached from G, has nothing else to show.
    EXPECT_EQ(game.text("H"), "C,A,B,5");
    EXPECT_EQ(game.text("G"), "C,A,B,5,");
    // A member that takes others out of the group while the call goes round: each member is reached once.
    g_log.clear();
    recordingRunner().action = [](CMC_Object* target) {
        if (target->getName() == "C") CMC_Behaviour::runLine(target->getScene(), nullptr, CXString("G^REMOVE(C)"), nullptr);
        if (target->getName() == "A") CMC_Behaviour::runLine(target->getScene(), nullptr, CXString("G^ADD(C)"), nullptr);
    };
    game.run("G^SHOW()");
    EXPECT_EQ(g_log, "SHOW C|SHOW A|SHOW B|SHOW C|");
    EXPECT_EQ(game.text("G"), "A,B,5,") << "C took itself out again; H shows nothing, G is left out";
    recordingRunner().action = nullptr;
}

TEST_F(GroupGameTest, DestroyedMembersLeaveEveryGroup) {
    game.run("G^ADD(A,B,C)");
    game.run("H^ADD(B,A)");
    game.run("G^SETMARKERPOS(2)");
    CMC_Object* b = game.scene()->CMC_ObjectsContainer::getObject(CXString("B"));
    ASSERT_TRUE(game.scene()->removeObject(b));
    delete b;
    EXPECT_EQ(game.text("G"), "A,C");
    EXPECT_EQ(game.text("H"), "A");
    EXPECT_EQ(result("G^GETMARKERPOS()"), "2") << "the marker stays where it was";
    // A member destroyed while the call goes round its group.
    recordingRunner().action = [](CMC_Object* target) {
        if (target->getName() != "A") return;
        CMC_ObjectsContainer* scene = target->getScene();
        CMC_Object* c = scene->CMC_ObjectsContainer::getObject(CXString("C"));
        scene->removeObject(c);
        delete c;
    };
    game.run("G^ADD(A)");
    game.run("G^SHOW()");
    EXPECT_EQ(g_log, "SHOW A|");
    EXPECT_EQ(game.text("G"), "A");
    recordingRunner().action = nullptr;
    // A group destroyed while a member of it runs: the call ends there.
    recordingRunner().action = [](CMC_Object* target) {
        CMC_ObjectsContainer* scene = target->getScene();
        CMC_Object* g = scene->CMC_ObjectsContainer::getObject(CXString("H"));
        if (g == nullptr) return;
        scene->removeObject(g);
        delete g;
    };
    g_log.clear();
    game.run("H^ADD(A)");
    member("D");
    game.run("H^ADD(D)");
    game.run("H^SHOW()");
    EXPECT_EQ(g_log, "SHOW A|");
    recordingRunner().action = nullptr;
}

TEST_F(GroupGameTest, ObjectsOfASceneLeaveTheEpisodesGroupsWhenTheSceneGoes) {
    game.run("A^ADDTOGROUP(\"KEEP1\")");
    game.run("A^ADDTOGROUP(\"KEEP2\")");
    game.run("B^ADDTOGROUP(\"KEEP1\")");
    game.run("V^ADDTOGROUP(\"KEEP2\")");
    EXPECT_EQ(game.text("KEEP1"), "A,B");
    game.run("E1^GOTO(\"S2\")");
    game.frame();
    ASSERT_EQ(game.scene()->getName().str(), "S2");
    EXPECT_EQ(game.text("KEEP1"), "");
    EXPECT_EQ(game.text("KEEP2"), "");
    EXPECT_EQ(result("KEEP1^GETSIZE()"), "0");
    EXPECT_EQ(result("KEEP2^NEXT()"), "-");
    game.run("KEEP1^SHOW()");
    EXPECT_EQ(g_log, "");
}

TEST_F(GroupGameTest, ResolveGathersAnonymousBehaviours) {
    std::unique_ptr<CMElements> elements(parseDefinitions("OBJECT=Z\nZ:TYPE=INTEGER\nZ:ONCHANGED={V^INC();}\nZ:ONINIT=NAMED\n"));
    ASSERT_GT(elements->getSize(), 0);
    CMC_Groupped collected(CXString("COLLECTED"), game.scene());
    std::unique_ptr<CXVector> made(game.scene()->resolve(static_cast<CMElement*>(elements->at(0)), &collected));
    ASSERT_EQ(made->getSize(), 1);
    std::unique_ptr<CMC_Object> object(static_cast<CMC_Object*>(made->at(0)));
    ASSERT_EQ(collected.getSize(), 1);
    EXPECT_EQ(collected.get(0)->getName().str().rfind("beh_", 0), 0u);
}

} // namespace
} // namespace tandrel::test
