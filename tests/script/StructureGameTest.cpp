// STRUCTURE objects in a running game: FIELDS and short names, the runner's
// SET, SETFIELD and GETFIELD, the "S|X" notation as a call target, a value
// statement and an operand, the value operations field by field, clone and
// map, and a TOINI entry read back into the fields.
#include "tests/script/TestGame.h"

#include "script/CMC_Behaviour.h"
#include "script/CMC_Integer.h"
#include "script/CMC_Scene.h"
#include "script/CMC_String.h"
#include "script/CMC_Structure.h"
#include "script/CMC_Variable.h"
#include "core/CXArchive.h"
#include "tests/script/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tandrel::test {
namespace {

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=LEVEL1\n"
    "OBJECT=LEVEL1\nLEVEL1:TYPE=SCENE\nLEVEL1:PATH=LEVEL1\n";

const char kScene[] =
    "OBJECT=S\nS:TYPE=STRUCT\nS:FIELDS=X<INTEGER>,NAME<string>,OK<BOOL>\n"
    "OBJECT=T\nT:TYPE=STRUCT\nT:FIELDS=X<INTEGER>,NAME<STRING>\n"
    "OBJECT=P\nP:TYPE=STRUCT\nP:FIELDS=FIRST_NAME<STRING>,A<INTEGER>,,B<Double>,C<FLOAT>,D,E<INTEGER,F>G<INTEGER>,H<BOOL>x\n"
    "OBJECT=Q\nQ:TYPE=STRUCT\nQ:TOINI=TRUE\nQ:FIELDS=N<INTEGER>,W<STRING>\n"
    "OBJECT=FRESH\nFRESH:TYPE=STRUCT\nFRESH:TOINI=TRUE\nFRESH:FIELDS=N<INTEGER>,W<STRING>\n"
    "OBJECT=N\nN:TYPE=INTEGER\n"
    "OBJECT=R\nR:TYPE=STRING\n";

class StructureGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "LEVEL1", "LEVEL1", kScene);
        game.writeFile("game.ini", "[LEVEL1]\nQ=9|zz\n");
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
    }
    CMC_Structure* structure(const char* name) {
        return dynamic_cast<CMC_Structure*>(game.scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // Runs code as a behaviour of the scene does (statements parsed as such, "S|X" targets included).
    void code(const std::string& text) {
        CMC_Behaviour behaviour(game.scene(), CXString("TMP"), CXString(text.c_str()));
        behaviour.init();
        behaviour.run(nullptr, nullptr, false);
    }
    // The result of a line as its text, "-" for no value.
    std::string result(const std::string& line) {
        CMC_Variable* value = game.run(line).value();
        return value != nullptr ? value->toString().str() : "-";
    }

    TestGame game;
};

TEST_F(StructureGameTest, FieldsAndShortNames) {
    EXPECT_EQ(game.text("S"), "0||FALSE");
    CMC_Structure* p = structure("P");
    ASSERT_NE(p, nullptr);
    // Empty and malformed items and unknown types declare nothing; the others keep their order.
    ASSERT_EQ(p->getFieldCount(), 3);
    EXPECT_EQ(p->getField(0)->getName().str(), "P_FIRST_NAME");
    EXPECT_EQ(p->getField(1)->getType(), 1);
    EXPECT_EQ(p->getField(2)->getType(), 4);
    EXPECT_EQ(game.text("P"), "|0|0");
    game.run("P^SETFIELD(\"NAME\",\"Ann\")");
    EXPECT_EQ(result("P^GETFIELD(\"NAME\")"), "Ann");
    EXPECT_EQ(result("P^GETFIELD(\"FIRST_NAME\")"), "-");
    game.run("P^SETFIELD(\"FIRST_NAME\",\"Bob\")");
    EXPECT_EQ(game.text("P"), "Ann|0|0");
}

TEST_F(StructureGameTest, RunnerMethods) {
    const struct {
        const char* line;
        const char* s;  // S afterwards
        const char* result;
    } cases[] = {
        {"S^SET(3,\"abc\")", "3|abc|FALSE", "-"},
        {"S^SET(\"abc\",3)", "0|3|FALSE", "-"},
        {"S^SET(1,\"a\",TRUE,99)", "1|a|TRUE", "-"},
        {"S^SET(\"NOBODY\")", "1|a|TRUE", "-"},
        {"S^SET(N)", "1|a|TRUE", "-"},
        {"S^SETFIELD(\"X\",42)", "42|a|TRUE", "-"},
        {"S^SETFIELD(\"NOPE\",42)", "42|a|TRUE", "-"},
        {"S^SETFIELD(\"X\")", "42|a|TRUE", "-"},
        {"S^GETFIELD(1)", "42|a|TRUE", "a"},
        {"S^GETFIELD(\"1\")", "42|a|TRUE", "-"},
        {"S^GETFIELD(7)", "42|a|TRUE", "-"},
        {"S^GETFIELD(-1)", "42|a|TRUE", "-"},
        {"S^GETFIELD()", "42|a|TRUE", "-"},
        {"S^SET()", "42|a|TRUE", "-"},
        {"T^SET(5,\"t\")", "42|a|TRUE", "-"},
        {"S^SET(T)", "5|t|TRUE", "-"},
        {"S^SET(\"T\")", "5|t|TRUE", "-"},
        {"S^GETNAME()", "5|t|TRUE", "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result(c.line), c.result);
        EXPECT_EQ(game.text("S"), c.s);
    }
    // A structure shorter than this one sets the fields they share and nothing else.
    game.run("T^SET(S)");
    EXPECT_EQ(game.text("T"), "5|t");
}

TEST_F(StructureGameTest, GetFieldGivesACopyTheBarNotationTheFieldItself) {
    game.run("S^SET(7,\"x\",FALSE)");
    CMC_Variable* copy = game.run("S^GETFIELD(0)").value();
    ASSERT_NE(copy, nullptr);
    copy->fromString(CXString("99"));
    EXPECT_EQ(game.text("S"), "7|x|FALSE");
    code("S|X^SET(4);");
    EXPECT_EQ(game.text("S"), "4|x|FALSE");
    code("S|NAME^ADD(\"yz\");");
    EXPECT_EQ(game.text("S"), "4|xyz|FALSE");
    // As a parameter and as an operand: the field itself.
    code("N^SET(S|X);");
    EXPECT_EQ(game.text("N"), "4");
    code("R^SET(S|NAME);");
    EXPECT_EQ(game.text("R"), "xyz");
    game.run("N^SET(S|X)");
    EXPECT_EQ(game.text("N"), "4");
    code("N^SET([S|X+10]);");
    EXPECT_EQ(game.text("N"), "14");
    EXPECT_EQ(CMC_Structure::resolveField(game.scene(), CXString("S|X")), structure("S")->getField(0));
    // An operand of an inline comparison, looked up at each evaluation.
    code("@IF(\"S|X'4\",\"R^SET(four);\",\"R^SET(other);\");");
    EXPECT_EQ(game.text("R"), "four");
    code("S|X^SET(5);@IF(\"S|X'4\",\"R^SET(four);\",\"R^SET(other);\");S|X^SET(4);");
    EXPECT_EQ(game.text("R"), "other");
    code("R^SET(\"\");");
    // Names that are no structure or no field resolve nothing: the call goes nowhere.
    code("N|X^SET(1);S|NOPE^SET(1);NOBODY|X^SET(1);S|^SET(1);");
    EXPECT_EQ(game.text("S"), "4|xyz|FALSE");
    EXPECT_EQ(game.text("N"), "14");
    // A statement that ran once finds the field again after the structure is replaced.
    CMC_Behaviour twice(game.scene(), CXString("TWICE"), CXString("S|X^INC();"));
    twice.init();
    twice.run(nullptr, nullptr, false);
    EXPECT_EQ(game.text("S"), "5|xyz|FALSE");
    auto* other = new CMC_Structure(CXString("S"));
    other->declare(CXString("S_X"), CXString("INTEGER"));
    other->setScene(game.scene());
    game.scene()->addObject(other);
    twice.run(nullptr, nullptr, false);
    EXPECT_EQ(game.text("S"), "1");
}

TEST_F(StructureGameTest, ValueOperationsFieldByField) {
    CMC_Structure* s = structure("S");
    CMC_Structure* t = structure("T");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(t, nullptr);
    game.run("S^SET(5,\"a\",TRUE)");
    game.run("T^SET(5,\"A\")");
    // STRING fields compare ignoring case; a shorter other structure is never equal, a longer one pairs.
    EXPECT_FALSE(s->equals(t));
    EXPECT_TRUE(t->equals(s));
    game.run("T^SET(6,\"A\")");
    EXPECT_FALSE(t->equals(s));
    EXPECT_EQ(t->compare(static_cast<CMC_Variable*>(s)), 0);
    EXPECT_EQ(s->convert(1), nullptr);
    EXPECT_EQ(s->calculate(nullptr, 1), s);
    EXPECT_FALSE(s->equals(structure("N") != nullptr ? nullptr : game.scene()->getVariable(CXString("N"))));
    s->fromString(CXString("8||TRUE"));
    EXPECT_EQ(game.text("S"), "8|TRUE|TRUE");
    s->fromString(CXString(""));
    EXPECT_EQ(game.text("S"), "8|TRUE|TRUE");
    s->fromString(CXString("1\n2|FALSE|extra|more"));
    EXPECT_EQ(game.text("S"), "1|2|FALSE");
    s->clear();
    EXPECT_EQ(game.text("S"), "0||FALSE");
    // The archive form (each field's type and value) reads back into a structure of the same fields; a field
    // of another type stops the reading there.
    game.run("S^SET(-3,\"q r\",TRUE)");
    const std::string stored = archived([s](CXArchive& archive) { s->store(&archive); });
    EXPECT_EQ(stored, bytes({1, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 3, 0, 0, 0, 'q', ' ', 'r', 3, 0, 0, 0, 1, 0, 0, 0}));
    std::unique_ptr<CMC_Structure> copy(static_cast<CMC_Structure*>(s->clone()));
    copy->clear();
    EXPECT_FALSE(fromArchive(stored, [&copy](CXArchive& archive) { copy->restore(&archive); }));
    EXPECT_EQ(copy->toString().str(), "-3|q r|TRUE");
    CMC_Structure swapped(CXString("W"));
    swapped.declare(CXString("W_A"), CXString("INTEGER"));
    swapped.declare(CXString("W_B"), CXString("INTEGER"));
    fromArchive(stored, [&swapped](CXArchive& archive) { swapped.restore(&archive); });
    EXPECT_EQ(swapped.toString().str(), "-3|0");
    EXPECT_EQ(s->getBufferLen(), 0);
}

TEST_F(StructureGameTest, CloneAndMap) {
    CMC_Structure* s = structure("S");
    ASSERT_NE(s, nullptr);
    code("S|X^SET(7);");
    std::unique_ptr<CMC_Structure> copy(static_cast<CMC_Structure*>(s->clone()));
    EXPECT_EQ(copy->getField(0)->getName().str(), "S_X");
    EXPECT_EQ(copy->toString().str(), "7||FALSE");
    copy->setField(CXString("X"), CMC_Variable::resolve(CXString("8")));
    EXPECT_EQ(game.text("S"), "7||FALSE");
    EXPECT_FALSE(copy->sharesFields());
    {
        CMC_Structure shown(CXString("M"));
        shown.map(s);
        EXPECT_TRUE(shown.sharesFields());
        shown.setField(0, CMC_Variable::resolve(CXString("11")));
        EXPECT_EQ(game.text("S"), "11||FALSE");
        shown.map(copy.get());
        EXPECT_EQ(shown.toString().str(), "8||FALSE");
        // A structure that shows fields takes no declarations of its own.
        shown.declare(CXString("M_Z"), CXString("INTEGER"));
        EXPECT_EQ(shown.getFieldCount(), 3);
    }
    EXPECT_EQ(game.text("S"), "11||FALSE");
    EXPECT_EQ(copy->toString().str(), "8||FALSE");
}

TEST_F(StructureGameTest, IniEntriesAreReadBackIntoTheFields) {
    EXPECT_EQ(game.text("Q"), "9|zz");
    // Without an entry the fields are written; changes are not (a structure notifies none).
    EXPECT_EQ(game.iniString("LEVEL1", "FRESH"), "0|");
    game.run("FRESH^SET(3,\"k\")");
    EXPECT_EQ(game.iniString("LEVEL1", "FRESH"), "0|");
}

} // namespace
} // namespace tandrel::test
