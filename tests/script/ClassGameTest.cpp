// Script classes through scripts: a CLASS object's NEW makes instances
// whose members come from the base files and the definition file (newer
// definitions push older ones to "SUPER_" names), other names run member
// behaviours, DELETE runs the DESTRUCTOR and finalises the instance. The
// class files stay under "$COMMON\CLASSES\".
#include "tests/script/TestGame.h"

#include "script/CMC_Behaviour.h"
#include "script/CMC_Class.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandrel::test {
namespace {

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=EP\nGAME:STARTWITH=EP\n"
    "OBJECT=EP\nEP:TYPE=EPISODE\nEP:PATH=EP\nEP:SCENES=S1\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n";

// The scene: a log, its own ONINIT, and classes with files, without a definition file, with names that
// would leave the classes' folder.
const char kScene[] =
    "OBJECT=S1\nS1:ONINIT={LOG^ADD(\"S1.ONINIT|\");}\n"
    "OBJECT=LOG\nLOG:TYPE=STRING\nLOG:VALUE=\n"
    "OBJECT=VDONE\nVDONE:TYPE=BEHAVIOUR\nVDONE:CODE={LOG^ADD(\"V.ONDONE|\");}\n"
    "OBJECT=K\nK:TYPE=CLASS\nK:BASE=A.def,B.def\nK:DEF=C.def\n"
    "OBJECT=EMPTY\nEMPTY:TYPE=CLASS\nEMPTY:DEF=missing.def\n"
    "OBJECT=DEEP\nDEEP:TYPE=CLASS\nDEEP:DEF=deep.def\n"
    "OBJECT=OUT\nOUT:TYPE=CLASS\nOUT:BASE=..\\outside.def,\\COMMON\\CLASSES\\A.def\nOUT:DEF=..\\..\\Dane\\x.def\n";

std::string fooFile(const std::string& tag) {
    return "OBJECT=FOO\nFOO:TYPE=BEHAVIOUR\nFOO:CODE={LOG^ADD(\"" + tag + "|\");@RETURN(\"" + tag + "\");}\n";
}

// The definition file: a member with an ONINIT and an ONDONE (bound to the scene's VDONE), constructor, destructor, methods.
const char kClassFile[] =
    "OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=0\nV:ONINIT={LOG^ADD(\"V.ONINIT|\");}\nV:ONDONE=VDONE\n"
    "OBJECT=CONSTRUCTOR\nCONSTRUCTOR:TYPE=BEHAVIOUR\nCONSTRUCTOR:CODE={LOG^ADD(\"NEW_\");LOG^ADD($1);LOG^ADD(\"_\");LOG^ADD($2);LOG^ADD(\"|\");}\n"
    "OBJECT=DESTRUCTOR\nDESTRUCTOR:TYPE=BEHAVIOUR\nDESTRUCTOR:CODE={LOG^ADD(\"DEL_\");LOG^ADD($1);LOG^ADD(\"|\");}\n"
    "OBJECT=SETV\nSETV:TYPE=BEHAVIOUR\nSETV:CODE={V^SET($1);}\n"
    "OBJECT=GETV\nGETV:TYPE=BEHAVIOUR\nGETV:CODE={@RETURN(V);}\n"
    "OBJECT=QUIET\nQUIET:TYPE=BEHAVIOUR\nQUIET:CODE={LOG^ADD(\"quiet|\");}\n"
    "OBJECT=SELFDELETE\nSELFDELETE:TYPE=BEHAVIOUR\n"
    "SELFDELETE:CODE={THIS^DELETE($1);LOG^ADD(\"after|\");V^SET(3);}\n";

class ClassGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "EP", "EP", "OBJECT=EV\nEV:TYPE=INTEGER\n");
        game.writeCnv("G", "S1", "S1", kScene);
        game.writeFile("G/COMMON/CLASSES/A.def", fooFile("A"));
        game.writeFile("G/COMMON/CLASSES/B.def", fooFile("B"));
        game.writeFile("G/COMMON/CLASSES/C.def", fooFile("C") + kClassFile);
        // A constructor that makes another instance of its own class, without end.
        game.writeFile("G/COMMON/CLASSES/deep.def",
                       "OBJECT=CONSTRUCTOR\nCONSTRUCTOR:TYPE=BEHAVIOUR\nCONSTRUCTOR:CODE={LOG^ADD(\"d\");DEEP^NEW(\"D\");}\n");
        // Files that names leaving the classes' folder would reach.
        game.writeFile("G/COMMON/outside.def", fooFile("OUTSIDE"));
        game.writeFile("G/Dane/x.def", fooFile("X"));
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
    }

    CMC_Class* instance(const char* name) {
        return dynamic_cast<CMC_Class*>(game.scene()->getObject(CXString(name)));
    }
    // The text a statement gives ("<null>" when it gives nothing).
    std::string value(const std::string& line) {
        CMC_Result result = game.run(line);
        CMC_Variable* variable = result.value();
        return variable != nullptr ? std::string(variable->toString().c_str()) : std::string("<null>");
    }
    void clearLog() { game.run("LOG^SET(\"\")"); }

    TestGame game;
};

TEST_F(ClassGameTest, NewLoadsBasesThenDefinitionAndRunsTheConstructorLast) {
    EXPECT_EQ(game.text("LOG"), "S1.ONINIT|");
    game.run("K^NEW(\"E1\",5)");
    // The members' ONINIT, then the CONSTRUCTOR with every argument; the scene's ONINIT is not run again.
    EXPECT_EQ(game.text("LOG"), "S1.ONINIT|V.ONINIT|NEW_E1_5|");
    CMC_Class* e1 = instance("E1");
    ASSERT_NE(e1, nullptr);
    EXPECT_TRUE(e1->isInstance());
    EXPECT_EQ(e1->getType(), CMC_ObjectTypes::CLASS);
    // FOO is C's, SUPER_FOO B's, SUPER_SUPER_FOO A's; each behaviour once.
    clearLog();
    EXPECT_EQ(value("E1^FOO()"), "C");
    EXPECT_EQ(value("E1^SUPER_FOO()"), "B");
    EXPECT_EQ(value("E1^SUPER_SUPER_FOO()"), "A");
    EXPECT_EQ(game.text("LOG"), "C|B|A|");
    int foos = 0;
    for (int i = 0; i < e1->getElementsNo(); ++i) {
        const std::string name = e1->getObject(i)->getName().c_str();
        if (name.find("FOO") != std::string::npos) ++foos;
    }
    EXPECT_EQ(foos, 3);
    // Members are the instance's own: the scene does not see them.
    EXPECT_EQ(game.scene()->getObject(CXString("V")), nullptr);
}

TEST_F(ClassGameTest, MethodsTakeArgumentsAndGiveReturn) {
    game.run("K^NEW(\"E1\")");
    game.run("K^NEW(\"E2\")");
    game.run("E1^SETV(41)");
    game.run("E2^SETV(7)");
    EXPECT_EQ(value("E1^GETV()"), "41");
    EXPECT_EQ(value("E2^GETV()"), "7");
    // A method that returns nothing gives the latest "__RETURN__" found along the chain.
    EXPECT_EQ(value("E1^QUIET()"), "7");
    // Common methods, unknown names and non-behaviours give nothing and change nothing.
    EXPECT_EQ(value("E1^GETNAME()"), "<null>");
    EXPECT_EQ(value("E1^NOSUCH()"), "<null>");
    EXPECT_EQ(value("E1^V()"), "<null>");
    EXPECT_EQ(value("E1^GETV()"), "41");
}

// Every NEW reads the class files again: one changed on disk gives the next instance its new members (the
// earlier instance keeps its own), and changed back gives the old ones again.
TEST_F(ClassGameTest, EveryNewReadsTheClassFilesAsTheyAreOnDisk) {
    game.run("K^NEW(\"E1\")");
    game.writeFile("G/COMMON/CLASSES/C.def", fooFile("D") + kClassFile);
    game.run("K^NEW(\"E2\")");
    game.writeFile("G/COMMON/CLASSES/C.def", fooFile("C") + kClassFile);
    game.writeFile("G/COMMON/CLASSES/A.def", fooFile("Z"));
    game.run("K^NEW(\"E3\")");
    EXPECT_EQ(value("E1^FOO()"), "C");
    EXPECT_EQ(value("E2^FOO()"), "D");
    EXPECT_EQ(value("E3^FOO()"), "C");
    EXPECT_EQ(value("E3^SUPER_SUPER_FOO()"), "Z");
    EXPECT_EQ(value("E1^SUPER_SUPER_FOO()"), "A");
}

TEST_F(ClassGameTest, DeleteRunsTheDestructorAndFinalisesTheMembers) {
    game.run("K^NEW(\"E1\")");
    CMC_ObjectHandle member(instance("E1")->getObject(CXString("V")));
    clearLog();
    game.run("K^DELETE(\"E1\",9)");
    EXPECT_EQ(game.text("LOG"), "DEL_E1|V.ONDONE|");
    EXPECT_EQ(instance("E1"), nullptr);
    // Nothing to delete: a name that finds nothing, a CLASS object, no name.
    clearLog();
    for (const char* line : {"K^DELETE(\"E1\")", "K^DELETE(\"K\")", "K^DELETE()", "K^DELETE(\"LOG\")"}) game.run(line);
    EXPECT_EQ(game.text("LOG"), "");
    EXPECT_NE(instance("K"), nullptr);
    // A finished member is reached by nobody (its holders heard of it as of a destruction); it waits in the
    // frame trash with the instance and goes at the next frame step.
    EXPECT_FALSE(member);
    EXPECT_GE(CMC_Behaviour::getTrashSize(), 2);
    game.frames(1);
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
}

TEST_F(ClassGameTest, DeleteOfThisInsideAMethod) {
    game.run("K^NEW(\"E1\")");
    clearLog();
    game.run("E1^SELFDELETE(\"E1\")");
    // The method runs to its end on the finalised instance.
    EXPECT_EQ(game.text("LOG"), "DEL_E1|V.ONDONE|after|");
    EXPECT_EQ(instance("E1"), nullptr);
    game.frames(3);
    game.run("K^NEW(\"E1\")");
    EXPECT_NE(instance("E1"), nullptr);
}

TEST_F(ClassGameTest, ReplacedAndRemovedInstancesTakeTheirMembersWithoutDestructor) {
    // Nothing waits in the frame trash from before.
    CMC_Behaviour::flushTrash();
    game.run("K^NEW(\"E1\",1)");
    CMC_ObjectHandle first(instance("E1"));
    CMC_ObjectHandle firstMember(instance("E1")->getObject(CXString("V")));
    clearLog();
    game.run("K^NEW(\"E1\",2)");
    EXPECT_NE(instance("E1"), first.get());
    game.run("K^NEW(\"E2\",3)");
    CMC_Class* e2 = instance("E2");
    CMC_ObjectHandle second(e2);
    CMC_ObjectHandle secondMember(e2->getObject(CXString("V")));
    // Removed from the scene as a script's REMOVE does it: unregistered, left to the trash.
    ASSERT_TRUE(game.scene()->removeObject(e2));
    game.scene()->keepInTrash(e2);
    game.scene()->emptyTrash();
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstMember);
    EXPECT_FALSE(second);
    EXPECT_FALSE(secondMember);
    // The replaced E1 is finished without its DESTRUCTOR (its member's ONDONE fires); E2, taken out and
    // destroyed by the trash, is not finished at all.
    EXPECT_EQ(game.text("LOG"), "V.ONINIT|V.ONDONE|NEW_E1_2|V.ONINIT|NEW_E2_3|") << "no DESTRUCTOR";
    EXPECT_NE(instance("E1"), nullptr);
}

TEST_F(ClassGameTest, AClassWithoutFilesUsesTheChainAndItsConstructorRunsAgainAfterDelete) {
    // The scene's own CONSTRUCTOR and DESTRUCTOR serve the class that has none.
    game.writeCnv("G", "S1", "more",
                  "OBJECT=CONSTRUCTOR\nCONSTRUCTOR:TYPE=BEHAVIOUR\nCONSTRUCTOR:CODE={LOG^ADD(\"C_\");LOG^ADD($1);LOG^ADD(\"|\");}\n"
                  "OBJECT=DESTRUCTOR\nDESTRUCTOR:TYPE=BEHAVIOUR\nDESTRUCTOR:CODE={LOG^ADD(\"D_\");LOG^ADD($1);LOG^ADD(\"|\");}\n");
    game.run("CNVLOADER^LOAD(\"more.cnv\")");
    clearLog();
    game.run("EMPTY^NEW(\"X1\")");
    ASSERT_NE(instance("X1"), nullptr);
    EXPECT_EQ(instance("X1")->getObject(CXString("FOO")), nullptr);
    EXPECT_EQ(value("X1^FOO()"), "<null>");
    game.run("EMPTY^DELETE(\"X1\")");
    game.frames(1);
    game.run("EMPTY^NEW(\"X2\")");
    EXPECT_EQ(game.text("LOG"), "C_X1|D_X1|C_X2|");
    // The borrowed behaviour went back to the scene after each run.
    EXPECT_EQ(game.scene()->getObject(CXString("CONSTRUCTOR"))->getScene(), game.scene());
}

TEST_F(ClassGameTest, ClassFilesStayInTheClassesFolder) {
    game.run("OUT^NEW(\"O1\")");
    CMC_Class* o1 = instance("O1");
    ASSERT_NE(o1, nullptr);
    EXPECT_EQ(o1->getObject(CXString("FOO")), nullptr);
    EXPECT_EQ(o1->getObject(CXString("SUPER_FOO")), nullptr);
    // NEW without a name does nothing.
    const int count = game.scene()->getElementsNo();
    game.run("K^NEW()");
    game.run("K^NEW(\"\")");
    EXPECT_EQ(game.scene()->getElementsNo(), count);
}

TEST_F(ClassGameTest, ManyNewAndDeleteLeaveNothingBehind) {
    for (int i = 0; i < 1000; ++i) {
        game.run("K^NEW(\"T\",1)");
        game.run("T^SETV(2)");
        game.run("K^DELETE(\"T\")");
        if (i % 50 == 0) game.frame();
    }
    EXPECT_EQ(instance("T"), nullptr);
    game.frames(2);
}

TEST_F(ClassGameTest, AConstructorMakingItsOwnClassWithoutEndStopsAtTheDepthLimit) {
    clearLog();
    game.run("DEEP^NEW(\"D\")");
    const std::string log = game.text("LOG");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find_first_not_of('d'), std::string::npos);
    // The game goes on.
    game.frames(2);
    EXPECT_EQ(value("K^NEW(\"AFTER\", 1)"), "<null>");
    EXPECT_NE(instance("AFTER"), nullptr);
}

// Fault of old: an instance kept its CLASS object as the parent of its lookups after a CNVLOADER RELEASE had
// finished and destroyed that object, so its next statement (a method, its DESTRUCTOR at DELETE or at the
// scene's end) read the destroyed object. The instance stays in the game and finds the scene's objects
// through the scene; the same holds for an instance made by another instance that is deleted first.
TEST_F(ClassGameTest, InstancesOutliveTheObjectTheyWereMadeOf) {
    game.writeCnv("G", "S1", "kit", "OBJECT=PK\nPK:TYPE=CLASS\nPK:DEF=C.def\n");
    struct Case {
        std::vector<std::string> lines;  // make P1, then take away what it was made of
        bool atSceneEnd;                 // P1 goes with the scene instead of DELETE
    };
    const std::vector<std::string> releasedClass = {"CNVLOADER^LOAD(\"kit.cnv\")", "PK^NEW(\"P1\")",
                                                    "CNVLOADER^RELEASE(\"kit.cnv\")"};
    const std::vector<std::string> deletedInstance = {"K^NEW(\"Q\")", "Q^NEW(\"P1\")", "K^DELETE(\"Q\")"};
    const Case cases[] = {{releasedClass, false}, {releasedClass, true}, {deletedInstance, false}, {deletedInstance, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back() + (c.atSceneEnd ? ", then the scene's end" : ", then DELETE"));
        ASSERT_TRUE(game.start("G"));
        for (const std::string& line : c.lines) game.run(line);
        game.frames(2);  // what was finished is destroyed with the frame trash
        ASSERT_NE(instance("P1"), nullptr);
        clearLog();
        game.run("P1^SETV(5)");
        EXPECT_EQ(value("P1^GETV()"), "5");
        EXPECT_EQ(value("P1^FOO()"), "C");
        if (c.atSceneEnd) {
            CMC_ObjectHandle p1(instance("P1"));
            game.scene()->unload();
            EXPECT_FALSE(p1);
        } else {
            game.run("K^DELETE(\"P1\")");
            EXPECT_EQ(game.text("LOG"), "C|DEL_P1|V.ONDONE|");
            EXPECT_EQ(instance("P1"), nullptr);
            game.frames(2);
        }
    }
}

TEST_F(ClassGameTest, LeavingTheSceneRunsTheDestructorsOfLiveInstances) {
    game.run("K^NEW(\"E1\")");
    game.run("K^NEW(\"E2\")");
    CMC_ObjectHandle e1(instance("E1"));
    game.scene()->unload();
    EXPECT_FALSE(e1);
}

} // namespace
} // namespace tandrel::test
