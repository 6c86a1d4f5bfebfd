#include "script/CMC_Condition.h"

#include "core/CFile.h"
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "core/CXVector.h"
#include "platform/PathResolver.h"
#include "script/CMC_BasicCondition_Runner.h"
#include "script/CMC_ComplexCondition.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Bool.h"
#include "tests/script/ConditionTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tandrel::test::ConditionSceneTest;
using tandrel::test::ScriptLog;
using tandrel::test::TempDir;
using Lines = std::vector<std::string>;

// Values every test can compare: A=1, B=2, N=-7, D=2.5, S="abc", T=TRUE, F=FALSE.
const char kValues[] =
    "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n"
    "OBJECT=B\nB:TYPE=INTEGER\nB:VALUE=2\n"
    "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=-7\n"
    "OBJECT=D\nD:TYPE=DOUBLE\nD:VALUE=2.5\n"
    "OBJECT=S\nS:TYPE=STRING\nS:VALUE=abc\n"
    "OBJECT=T\nT:TYPE=BOOL\nT:VALUE=TRUE\n"
    "OBJECT=F\nF:TYPE=BOOL\nF:VALUE=FALSE\n";

// A condition named C with its result events bound to the recording behaviours BT and BF.
std::string condition(const char* name, const std::string& left, const std::string& op, const std::string& right) {
    std::string n(name);
    return "OBJECT=" + n + "\n" + n + ":TYPE=CONDITION\n" + n + ":OPERAND1=" + left + "\n" + n + ":OPERATOR=" + op +
           "\n" + n + ":OPERAND2=" + right + "\n" + n + ":ONRUNTIMESUCCESS=BT\n" + n + ":ONRUNTIMEFAILED=BF\n";
}

std::string complexCondition(const char* name, const std::string& first, const std::string& op, const std::string& second) {
    std::string n(name);
    return "OBJECT=" + n + "\n" + n + ":TYPE=COMPLEXCONDITION\n" + n + ":CONDITION1=" + first + "\n" + n +
           ":OPERATOR=" + op + "\n" + n + ":CONDITION2=" + second + "\n" + n + ":ONRUNTIMESUCCESS=BT\n" + n +
           ":ONRUNTIMEFAILED=BF\n";
}

class CMC_ConditionTest : public ConditionSceneTest {
protected:
    CMC_BasicCondition* cond(const char* name) { return dynamic_cast<CMC_BasicCondition*>(object(name)); }
};

struct CompareCase {
    const char* left;
    const char* op;
    const char* right;
    bool holds;
};

TEST_F(CMC_ConditionTest, OperatorsTimesTypesConvertTheRightValueToTheLeftType) {
    const std::vector<CompareCase> cases = {
        {"5", "EQUAL", "5.0", true},          // the DOUBLE becomes the INTEGER 5
        {"5", "EQUAL", "5.4", true},          // rounded to 5
        {"5", "EQUAL", "5.5", false},         // rounded half away from zero: 6
        {"5.5", "EQUAL", "5", false},         // the INTEGER becomes 5.0
        {"A", "NOTEQUAL", "B", true},
        {"A", "LESS", "B", true},
        {"B", "LESSEQUAL", "2", true},
        {"B", "GREATER", "A", true},
        {"N", "GREATEREQUAL", "A", false},
        {"D", "GREATER", "2", true},          // 2.5 > 2.0
        {"A", "EQUAL", "TRUE", true},         // TRUE as an INTEGER is 1
        {"T", "EQUAL", "1", true},            // 1 as a BOOL is TRUE
        {"F", "LESS", "T", true},             // FALSE sorts below TRUE
        {"S", "EQUAL", "\"ABC\"", true},      // text equality ignores case
        {"S", "LESS", "\"ABC\"", false},      // ordering is byte-wise
        {"\"ABC\"", "LESS", "S", true},
        {"A", "INSTANCEOF", "A", false},      // never holds for a condition object
        {"A", "equal", "B", false},           // not a keyword: stays EQUAL
        {"A", "less", "A", true},             // likewise: 1 EQUAL 1
        {"[A+B*2]", "EQUAL", "6", true},      // an expression operand calculates
        {"6", "EQUAL", "[A+B*2]", true},
        {"[N@2]", "EQUAL", "-3", true},
    };
    std::string text = kValues;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        text += condition(("C" + std::to_string(i)).c_str(), cases[i].left, cases[i].op, cases[i].right);
    }
    load(text);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        CMC_BasicCondition* c = cond(("C" + std::to_string(i)).c_str());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->valid(false), cases[i].holds)
            << cases[i].left << " " << cases[i].op << " " << cases[i].right;
    }
    EXPECT_TRUE(ScriptLog::lines().empty());  // fire off: no event ran
}

TEST_F(CMC_ConditionTest, FiringRunsTheResultBindingAndAMissingValueFails) {
    load(std::string(kValues) + condition("YES", "A", "LESS", "B") + condition("NO", "A", "GREATER", "B") +
         condition("NOTHING", "", "EQUAL", "1"));
    EXPECT_TRUE(cond("YES")->valid(true));
    EXPECT_FALSE(cond("NO")->valid(true));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run BT on YES", "run BF on NO"}));
}

TEST_F(CMC_ConditionTest, RunnerMethodsCheckBreakAndOneBreak) {
    load(std::string(kValues) + condition("YES", "A", "EQUAL", "1") + condition("NO", "A", "EQUAL", "2"));
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(10);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner, CMC_RunnerFactory::getRunner(11));
    CMC_Object* yes = object("YES");
    CMC_Object* no = object("NO");

    auto* checked = dynamic_cast<CMC_Bool*>(runner->run(CXString("CHECK"), yes, &scene, nullptr).object());
    ASSERT_NE(checked, nullptr);
    EXPECT_TRUE(checked->getValue());

    // CHECK(FALSE): the same truth without events.
    CMC_Bool off(false);
    CXVector parameters;
    parameters.add(&off);
    checked = dynamic_cast<CMC_Bool*>(runner->run(CXString("CHECK"), no, &scene, &parameters).object());
    ASSERT_NE(checked, nullptr);
    EXPECT_FALSE(checked->getValue());
    parameters.removeAll();

    EXPECT_EQ(runner->run(CXString("BREAK"), yes, &scene, nullptr).code(), CMC_Result::Code::BREAK);
    EXPECT_EQ(runner->run(CXString("ONE_BREAK"), yes, &scene, nullptr).code(), CMC_Result::Code::ONE_BREAK);
    EXPECT_EQ(runner->run(CXString("BREAK"), no, &scene, nullptr), nullptr);
    EXPECT_EQ(runner->run(CXString("ONE_BREAK"), no, &scene, nullptr), nullptr);
    // Common methods do nothing on a condition; an object that is no condition gets nothing.
    EXPECT_EQ(runner->run(CXString("GETNAME"), yes, &scene, nullptr), nullptr);
    EXPECT_EQ(runner->run(CXString("CHECK"), object("A"), &scene, nullptr), nullptr);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run BT on YES", "run BT on YES", "run BT on YES", "run BF on NO",
                                         "run BF on NO"}));
}

TEST_F(CMC_ConditionTest, ComplexConditionsShortCircuitAndRunTheirPartsWithEvents) {
    load(std::string(kValues) + condition("CT", "A", "EQUAL", "1") + condition("CF", "A", "EQUAL", "2") +
         complexCondition("AND_FT", "CF", "AND", "CT") + complexCondition("AND_TT", "CT", "AND", "CT") +
         complexCondition("OR_TF", "CT", "OR", "CF") + complexCondition("OR_FT", "CF", "OR", "CT") +
         complexCondition("ODD", "CT", "XOR", "CF"));
    struct Case {
        const char* name;
        bool holds;
        Lines log;
    };
    const std::vector<Case> cases = {
        {"AND_FT", false, {"run BF on CF", "run BF on AND_FT"}},  // the second part is not evaluated
        {"AND_TT", true, {"run BT on CT", "run BT on CT", "run BT on AND_TT"}},
        {"OR_TF", true, {"run BT on CT", "run BT on OR_TF"}},
        {"OR_FT", true, {"run BF on CF", "run BT on CT", "run BT on OR_FT"}},
        {"ODD", false, {"run BT on CT", "run BF on CF", "run BF on ODD"}},  // unknown operator: AND
    };
    for (const Case& c : cases) {
        ScriptLog::clear();
        EXPECT_EQ(cond(c.name)->valid(true), c.holds) << c.name;
        EXPECT_EQ(ScriptLog::lines(), c.log) << c.name;
    }
    // Fire off for the whole still runs the parts' events.
    ScriptLog::clear();
    EXPECT_TRUE(cond("OR_TF")->valid(false));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"run BT on CT"}));
}

TEST_F(CMC_ConditionTest, ComplexConditionNamingNothingOrNoConditionIsFalseWithoutEvents) {
    load(std::string(kValues) + condition("CT", "A", "EQUAL", "1") + complexCondition("MISSING", "CT", "OR", "GONE") +
         complexCondition("VALUE", "A", "OR", "CT"));
    EXPECT_FALSE(cond("MISSING")->valid(true));
    EXPECT_FALSE(cond("VALUE")->valid(true));
    EXPECT_TRUE(ScriptLog::lines().empty());
}

TEST_F(CMC_ConditionTest, SelfReferringConditionsEnd) {
    load(std::string(kValues) + condition("CT", "A", "EQUAL", "1") +
         complexCondition("SELF", "SELF", "AND", "CT") +               // names itself
         complexCondition("LOOP1", "LOOP2", "OR", "CT") +              // a cycle of two
         complexCondition("LOOP2", "LOOP1", "AND", "CT") +
         condition("CHECKS", "CHECKS^CHECK(FALSE)", "EQUAL", "TRUE"));  // an operand that checks its own condition
    EXPECT_FALSE(cond("SELF")->valid(true));
    EXPECT_TRUE(cond("LOOP1")->valid(false));   // the innermost LOOP2 fails, then CT decides the OR
    EXPECT_FALSE(cond("CHECKS")->valid(false)); // the innermost check is false, and so is every one above it
    // Each returns to a plain evaluation afterwards.
    ScriptLog::clear();
    EXPECT_FALSE(cond("SELF")->valid(false));
}

TEST_F(CMC_ConditionTest, StaticFormsCompareInlineText) {
    load(kValues);
    struct Case {
        const char* text;
        bool holds;
    };
    const std::vector<Case> texts = {
        {"A'1", true},   {"A!'1", false}, {"A<'1", true},  {"A>'2", false}, {"A<2", true},
        {"B>A", true},   {"A>B", false},  {"S'ABC", true}, {"A'1.2", true}, {"A?INTEGER", true},
        {"A?STRING", false}, {"GONE?INTEGER", false},
    };
    for (const Case& c : texts) EXPECT_EQ(CMC_Condition::valid(&scene, CXString(c.text)), c.holds) << c.text;

    struct SignCase {
        const char* first;
        const char* sign;
        const char* second;
        bool holds;
    };
    const std::vector<SignCase> signs = {
        {"A", "_", "1", true},  {"A", "!_", "1", false}, {"A", "<>", "2", true}, {"A", "<", "2", true},
        {"A", "<_", "1", true}, {"B", ">", "A", true},   {"A", ">_", "2", false}, {"T", "?", "BOOL", true},
        {"A", "==", "1", true}, // an unknown sign compares equal
    };
    for (const SignCase& c : signs) {
        EXPECT_EQ(CMC_Condition::valid(&scene, CXString(c.first), CXString(c.second), CXString(c.sign)), c.holds)
            << c.first << c.sign << c.second;
    }
    EXPECT_TRUE(ScriptLog::lines().empty());
}

TEST_F(CMC_ConditionTest, OperandsNamingObjectsThatAreNotValuesNeverHold) {
    // A name yields its object, whatever its type; a condition compared as a value has no value.
    load(std::string(kValues) + condition("C", "A", "EQUAL", "1") + condition("X", "C", "EQUAL", "C") +
         condition("Y", "A", "NOTEQUAL", "C"));
    EXPECT_FALSE(cond("X")->valid(false));
    EXPECT_FALSE(cond("Y")->valid(false));
    // The inline form reads a name that is no value as its text.
    EXPECT_TRUE(CMC_Condition::valid(&scene, CXString("C'C")));
    EXPECT_TRUE(CMC_Condition::valid(&scene, CXString("C?CONDITION")));
}

TEST_F(CMC_ConditionTest, BinaryFormCarriesTheTextsAndResolvesTheOperatorAgain) {
    load(std::string(kValues) + condition("LT", "A", "LESS", "B") + complexCondition("BOTH", "LT", "OR", "LT"));
    // Written through a file, read back from its bytes into objects built for the binary form.
    TempDir dir;
    {
        CFile file(nullptr, CXString(platform::PathResolver::instance().toWindows((dir / "c.bin").string())), 0x16);
        CXArchive archive(&file, true);
        object("LT")->serialize(&archive);
        object("BOTH")->serialize(&archive);
        EXPECT_FALSE(archive.failed());
    }
    std::string data = dir.read("c.bin");
    CFile_Stream stream(data.data(), static_cast<int>(data.size()));
    CXArchive archive(&stream, false);
    auto* lt = new CMC_Condition(&scene);
    auto* both = new CMC_ComplexCondition(&scene);
    EXPECT_EQ(lt->getName().str(), "temp");
    lt->serialize(&archive);
    both->serialize(&archive);
    EXPECT_FALSE(archive.failed());
    EXPECT_EQ(lt->getName().str(), "LT");
    EXPECT_EQ(lt->getOperand1().str(), "A");
    EXPECT_EQ(lt->getOperand2().str(), "B");
    EXPECT_EQ(lt->getOperator(), CMC_Condition::LESS);
    EXPECT_EQ(both->getCondition1().str(), "LT");
    EXPECT_EQ(both->getOperator(), CMC_ComplexCondition::OR);
    // Registered in place of the originals, they evaluate alike (and, read back, run no result event).
    scene.addObject(lt);
    scene.addObject(both);
    lt->init();
    ScriptLog::clear();
    EXPECT_TRUE(lt->valid(true));
    EXPECT_TRUE(both->valid(true));
    EXPECT_TRUE(ScriptLog::lines().empty());
}

} // namespace
