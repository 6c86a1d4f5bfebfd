// Recursion that game data drives, in whole games on the fake clock: text
// nested too deep is refused when the scene is read, rings of expressions
// and conditions end in their failure result, behaviours nest as deep as the
// thread's stack allows, and a recursion without end is refused, in every
// case with one line to the log and the game going on. Beside them, the
// parsed form of deeply nested calls takes memory in proportion to the text.
#include "tests/script/TestGame.h"

#include "core/CDepthBudget.h"
#include "core/CLog.h"
#include "core/CXString.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_Scene.h"
#include "tests/script/InterpreterTestSupport.h"
#include "tests/support/HeapMeter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// The log's lines while it lives.
class LogLines : public CLogSink {
public:
    LogLines() : m_previous(CLog::setSink(this)) {}
    ~LogLines() override { CLog::setSink(m_previous); }
    void toLog(const CXString& text, bool) override { m_lines.push_back(text.str()); }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    CLogSink* m_previous;
    std::vector<std::string> m_lines;
};

// One episode E with one scene S whose objects are the given definition text, plus N (7), M (0) and R
// (TRUE) for the scripts to leave their marks in.
bool startGame(TestGame& game, const std::string& sceneObjects) {
    game.writeDefinition("G", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:EPISODES=E\n"
                              "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=S\nOBJECT=S\nS:TYPE=SCENE\nS:PATH=S\n");
    game.writeCnv("G", "", "GAME", "OBJECT=LOG\nLOG:TYPE=STRING\n");
    game.writeCnv("G", "S", "S",
                  "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=7\nOBJECT=M\nM:TYPE=INTEGER\nM:VALUE=0\n"
                  "OBJECT=R\nR:TYPE=BOOL\nR:VALUE=TRUE\n" +
                      sceneObjects);
    return game.start("G") && game.scene() != nullptr;
}

std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

std::string behaviour(const std::string& name, const std::string& code, const std::string& condition = "") {
    return "OBJECT=" + name + "\n" + name + ":TYPE=BEHAVIOUR\n" + name + ":CODE={" + code + "}\n" +
           (condition.empty() ? std::string() : name + ":CONDITION=" + condition + "\n");
}

// Expressions E0 ... E(count-1), each adding 1 to the next; the last one names E0.
std::string expressionRing(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string name = "E" + std::to_string(i);
        text += "OBJECT=" + name + "\n" + name + ":TYPE=EXPRESSION\n" + name + ":OPERAND1=E" +
                std::to_string((i + 1) % count) + "\n" + name + ":OPERATOR=ADD\n" + name + ":OPERAND2=1\n";
    }
    return text;
}

// Complex conditions C0 ... C(count-1), each the AND of the next one and a condition that holds; the last
// one names C0.
std::string complexConditionRing(int count) {
    std::string text = "OBJECT=CT\nCT:TYPE=CONDITION\nCT:OPERAND1=1\nCT:OPERATOR=EQUAL\nCT:OPERAND2=1\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = "C" + std::to_string(i);
        text += "OBJECT=" + name + "\n" + name + ":TYPE=COMPLEXCONDITION\n" + name + ":CONDITION1=C" +
                std::to_string((i + 1) % count) + "\n" + name + ":OPERATOR=AND\n" + name + ":CONDITION2=CT\n";
    }
    return text;
}

const char kParseRefused[] = "Script nested too deep, not parsed: ";
const char kRecursionRefused[] = "Script recursion too deep, refused: ";

struct DepthCase {
    const char* label;
    std::string sceneObjects;  // with an __INIT__ that ends with M^SET(1)
    std::string n;             // N afterwards ("" when checked by `deep`)
    std::string r;             // R afterwards
    const char* logged;        // the start of the one log line, or null for none
    bool deep = false;         // N counts the levels that ran: far more than a fixed limit would allow
};

TEST(DepthBudgetGameTest, DeepNestingEndsInTheFailureResultAndTheGameGoesOn) {
    const std::string brackets = repeat("[", 5000) + "1" + repeat("]", 5000);
    const std::vector<DepthCase> cases = {
        {"5000 brackets in a behaviour's code",
         behaviour("BR", "N^SET(" + brackets + ");M^SET(1);") + behaviour("__INIT__", "BR^RUN();"), "7", "TRUE",
         kParseRefused},
        {"1500 nested calls in an inline comparison",
         behaviour("__INIT__", "@IF(\"" + repeat("N^ADD(", 1500) + "1" + repeat(")", 1500) +
                                   "'1\",\"R^SET(FALSE);\",\"\");M^SET(1);"),
         "7", "TRUE", kParseRefused},
        {"a ring of 4000 expressions", expressionRing(4000) + behaviour("__INIT__", "N^SET(E0);M^SET(1);"), "7",
         "TRUE", kRecursionRefused},
        {"a ring of 20000 complex conditions",
         complexConditionRing(20000) + behaviour("GUARDED", "N^SET(99);", "C0") +
             behaviour("__INIT__", "R^SET(C0^CHECK());GUARDED^RUNC();M^SET(1);"),
         "7", "FALSE", kRecursionRefused},
        {"10000 nested behaviour runs",
         "OBJECT=BELOW\nBELOW:TYPE=CONDITION\nBELOW:OPERAND1=N\nBELOW:OPERATOR=LESS\nBELOW:OPERAND2=10000\n" +
             behaviour("B", "N^INC();B^RUNC();", "BELOW") + behaviour("__INIT__", "N^SET(0);B^RUNC();M^SET(1);"),
         "10000", "TRUE", nullptr},
        {"2000 nested runs through @IF",
         behaviour("IFB", "N^INC();@IF(\"N<2000\",\"IFB\",\"\");") + behaviour("__INIT__", "N^SET(0);IFB^RUN();M^SET(1);"),
         "2000", "TRUE", nullptr},
        {"a behaviour that runs itself for ever",
         behaviour("SELF", "N^INC();SELF^RUN();") + behaviour("__INIT__", "N^SET(0);SELF^RUN();M^SET(1);"), "",
         "TRUE", kRecursionRefused, true},
        {"a behaviour that runs itself for ever and works after each run",
         "OBJECT=T\nT:TYPE=STRING\n" + behaviour("MARK", "R^SET([N@N]);") +
             behaviour("WORK", "N^INC();WORK^RUN();T^SET(N);T^REPLACE(\"1\",\"one\");@IF(\"N>0\",\"MARK\",\"\");") +
             behaviour("__INIT__", "N^SET(0);WORK^RUN();M^SET(1);"),
         "", "TRUE", kRecursionRefused, true},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.label);
        LogLines log;
        TestGame game;
        ASSERT_TRUE(startGame(game, c.sceneObjects));
        if (c.logged != nullptr) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].rfind(c.logged, 0), 0u) << log.lines()[0];
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // The rest of the scene's start ran; no level is left held.
        EXPECT_EQ(game.text("M"), "1");
        EXPECT_EQ(CDepthBudget::heldLevels(), 0);
        EXPECT_EQ(CMC_Behaviour::getRunNesting(), 0);
        if (c.deep) {
            EXPECT_GT(std::stoi(game.text("N")), 10000);
        } else {
            EXPECT_EQ(game.text("N"), c.n);
        }
        EXPECT_EQ(game.text("R"), c.r);
        // The game goes on.
        game.frames(3, 100);
        game.run("M^SET(2)");
        EXPECT_EQ(game.text("M"), "2");
    }
}

// --- Memory of nested calls ---------------------------------------------------------------------

class NestedCallsTest : public InterpreterTest {
protected:
    // The heap the parse of A^CALL(A^CALL(...(1)...)) nested that deep takes at most, and whether the
    // statement was parsed (a refused one yields nothing and holds no parameters).
    std::size_t parse(int depth, bool* parsed) {
        const std::string text = repeat("A^CALL(", depth) + "1" + repeat(")", depth) + ";";
        std::size_t peak = HeapMeter::peakGrowth([&] {
            CMC_Behaviour_Entry statement(behaviour("HOLDER"), CXString(text.c_str()));
            *parsed = statement.getParameters() != nullptr;
        });
        return peak;
    }
};

TEST_F(NestedCallsTest, TakeMemoryInProportionToTheirDepth) {
    if (!HeapMeter::available()) GTEST_SKIP() << "the allocator's counts exist only in sanitizer builds";
    addBehaviour("HOLDER", "");
    LogLines log;
    bool parsed = false;
    const std::size_t at400 = parse(400, &parsed);
    EXPECT_TRUE(parsed);
    const std::size_t at800 = parse(800, &parsed);
    EXPECT_TRUE(parsed);
    // Twice the depth, about twice the memory (the text copied into each level would make it four times).
    EXPECT_LT(at800, at400 * 5 / 2) << at400 << " " << at800;
    EXPECT_LT(at800, 800u * 8192u);
    // Past the depth budget the statement is refused whole, having taken no more than the levels it read.
    const std::size_t at2000 = parse(2000, &parsed);
    EXPECT_FALSE(parsed);
    EXPECT_LT(at2000, at800 * 3);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], std::string(kParseRefused) + "statement\n");
    // Nothing of the refused statement runs.
    EXPECT_TRUE(take().empty());
}

} // namespace
} // namespace tandrel::test
