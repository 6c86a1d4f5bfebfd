#include "script/CMC_Expression.h"

#include "core/CXVector.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Runner.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"
#include "tests/script/ConditionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::ConditionSceneTest;

// A=1, B=2, C=3, N=-7, Z=0, D=2.5, DZ=0.0, S="A", T=TRUE, F=FALSE.
const char kValues[] =
    "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n"
    "OBJECT=B\nB:TYPE=INTEGER\nB:VALUE=2\n"
    "OBJECT=C\nC:TYPE=INTEGER\nC:VALUE=3\n"
    "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=-7\n"
    "OBJECT=Z\nZ:TYPE=INTEGER\nZ:VALUE=0\n"
    "OBJECT=D\nD:TYPE=DOUBLE\nD:VALUE=2.5\n"
    "OBJECT=DZ\nDZ:TYPE=DOUBLE\nDZ:VALUE=0.0\n"
    "OBJECT=S\nS:TYPE=STRING\nS:VALUE=A\n"
    "OBJECT=T\nT:TYPE=BOOL\nT:VALUE=TRUE\n"
    "OBJECT=F\nF:TYPE=BOOL\nF:VALUE=FALSE\n";

class CMC_ExpressionTest : public ConditionSceneTest {
protected:
    CMC_ExpressionTest() { load(kValues); }

    // An inline expression of the text (without its outer brackets).
    std::unique_ptr<CMC_Expression> inline_(const char* text) {
        return std::make_unique<CMC_Expression>(&scene, CXString(text));
    }
};

struct Case {
    const char* text;
    int type;
    const char* value;
};

TEST_F(CMC_ExpressionTest, OperatorsTimesTypesEvaluateStrictlyLeftToRight) {
    const std::vector<Case> cases = {
        {"A+B*2", 1, "6"},     // (1+2)*2, no precedence
        {"C-A-A", 1, "1"},
        {"7@2", 1, "3"},
        {"N@2", 1, "-3"},      // truncated toward zero
        {"N%2", 1, "-1"},      // the sign of the left value
        {"7%3", 1, "1"},
        {"A@Z", 1, "1"},       // a zero divisor leaves the left value
        {"N%Z", 1, "-7"},
        {"A+D", 1, "4"},       // 2.5 becomes 3 for the INTEGER on the left
        {"D+A", 4, "3.50000"},     // the DOUBLE on the left decides
        {"D%B", 4, "0"},       // the remainder of the truncated values
        {"S+1", 2, "A1"},
        {"S-1", 2, "A"},
        {"S*B", 2, "A"},
        {"S@B", 2, "A"},
        {"S%B", 2, "A"},
        {"T+F", 3, "FALSE"},
        {"T*F", 3, "TRUE"},
        {"T-F", 3, "TRUE"},
        {"F@T", 3, "FALSE"},
        {"A+[B*C]", 1, "7"},   // the bracket is a nested expression on the right
        {"[A+B]*C", 1, "9"},
        {"[[A+B]*C]-A", 1, "8"},
    };
    for (const Case& c : cases) {
        auto e = inline_(c.text);
        CMC_Variable* result = e->calculate();
        ASSERT_NE(result, nullptr) << c.text;
        EXPECT_EQ(result->getType(), c.type) << c.text;
        EXPECT_EQ(text(result), c.value) << c.text;
        EXPECT_EQ(e->getResult(), result);
        EXPECT_FALSE(e->isStill());
    }
}

TEST_F(CMC_ExpressionTest, ALoneOperandIsTheVariableAndACalculationMakesATemporary) {
    auto alone = inline_("A");
    EXPECT_EQ(alone->calculate(), object("A"));
    auto sum = inline_("A+0");
    CMC_Variable* result = sum->calculate();
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, object("A"));
    EXPECT_GE(result->getId(), 0);  // a pool member
}

TEST_F(CMC_ExpressionTest, ValueOperationsRecalculate) {
    auto e = inline_("A+B");
    auto* a = static_cast<CMC_Integer*>(object("A"));
    CMC_Integer three(3);
    EXPECT_TRUE(e->equals(&three));
    a->setValue(5);
    EXPECT_FALSE(e->equals(&three));
    EXPECT_EQ(e->compare(&three), 1);
    EXPECT_EQ(e->toString().str(), "7");
    CMC_Variable* asText = e->convert(CMC_ObjectTypes::STRING);
    EXPECT_EQ(text(asText), "7");
    CMC_Variable* doubled = e->calculate(&three, CMC_Variable::MUL);
    EXPECT_EQ(text(doubled), "21");
    std::unique_ptr<CXObject> copy(e->clone());
    auto* integer = dynamic_cast<CMC_Integer*>(copy.get());
    ASSERT_NE(integer, nullptr);
    EXPECT_EQ(integer->getValue(), 7);
    // Storing into an expression changes nothing.
    e->set(&three);
    e->inc();
    EXPECT_EQ(e->toString().str(), "7");
    EXPECT_EQ(e->getBufferLen(), 0);
}

TEST_F(CMC_ExpressionTest, DoubleDivisionByZeroIsInfinity) {
    auto e = inline_("D@DZ");
    auto* result = dynamic_cast<CMC_Double*>(e->calculate());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(std::isinf(result->getValue()));
}

TEST_F(CMC_ExpressionTest, DeclaredExpressionsTakeSignsAndKeywords) {
    load(std::string(
        "OBJECT=E1\nE1:TYPE=EXPRESSION\nE1:OPERAND1=N\nE1:OPERATOR=MOD\nE1:OPERAND2=2\n"
        "OBJECT=E2\nE2:TYPE=EXPRESSION\nE2:OPERAND1=N\nE2:OPERATOR=%\nE2:OPERAND2=2\n"
        "OBJECT=E3\nE3:TYPE=EXPRESSION\nE3:OPERAND1=N\nE3:OPERATOR=mod\nE3:OPERAND2=2\n"
        "OBJECT=E4\nE4:TYPE=EXPRESSION\nE4:OPERAND1=E1\nE4:OPERATOR=ADD\nE4:OPERAND2=[A+B]\n"));
    struct Named {
        const char* name;
        const char* value;
    };
    const std::vector<Named> cases = {
        {"E1", "-1"},
        {"E2", "-1"},
        {"E3", "-7"},  // not an operator: no operation, the left value stays
        {"E4", "2"},   // -1 + 3
    };
    for (const Named& c : cases) {
        auto* e = dynamic_cast<CMC_Expression*>(object(c.name));
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_TRUE(e->isStill());
        EXPECT_EQ(e->getType(), CMC_ObjectTypes::EXPRESSION);
        EXPECT_EQ(text(e->calculate()), c.value) << c.name;
    }
}

TEST_F(CMC_ExpressionTest, MalformedChainsEndCleanly) {
    struct Malformed {
        const char* text;
        int items;            // operands and operators kept
        const char* value;    // the result's text, or null when it depends on how the operand text reads
    };
    const std::vector<Malformed> cases = {
        {"", 0, "<none>"},
        {"A+", 1, "1"},        // the trailing operator is dropped
        {"A+B-", 3, "3"},
        {"A+B*", 3, "3"},
        {"+", 1, nullptr},     // one empty operand
        {"+A", 3, nullptr},    // a missing first operand is an empty one
        {"-7", 3, nullptr},    // a negative literal cannot start a chain
        {"A++B", 5, nullptr},
        {"[A+B", 1, nullptr},  // never balanced: the operand runs to the end
        {"A+[B", 3, nullptr},
        {"A]+B", 1, nullptr},
        {"[[[[", 1, nullptr},
        {"]]]]+", 1, nullptr},
        {"A+[B*[C+", 3, nullptr},
        {"@%*-+", 9, nullptr},
    };
    for (const Malformed& c : cases) {
        auto e = inline_(c.text);
        EXPECT_EQ(e->getItemCount(), c.items) << c.text;
        CMC_Variable* result = e->calculate();
        if (c.value != nullptr) {
            EXPECT_EQ(text(result), c.value) << c.text;
        }
    }
}

TEST_F(CMC_ExpressionTest, SelfReferringExpressionsHaveNoResult) {
    load(std::string(
        "OBJECT=SELF\nSELF:TYPE=EXPRESSION\nSELF:OPERAND1=SELF\nSELF:OPERATOR=+\nSELF:OPERAND2=1\n"
        "OBJECT=X1\nX1:TYPE=EXPRESSION\nX1:OPERAND1=X2\nX1:OPERATOR=+\nX1:OPERAND2=1\n"
        "OBJECT=X2\nX2:TYPE=EXPRESSION\nX2:OPERAND1=X1\nX2:OPERATOR=+\nX2:OPERAND2=1\n"));
    for (const char* name : {"SELF", "X1", "X2"}) {
        auto* e = dynamic_cast<CMC_Expression*>(object(name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->calculate(), nullptr) << name;
        CMC_Integer one(1);
        EXPECT_FALSE(e->equals(&one)) << name;
        EXPECT_EQ(e->compare(&one), -1) << name;
    }
}

TEST_F(CMC_ExpressionTest, OperandsNamingObjectsThatAreNotValuesHaveNoValue) {
    // A name yields its object, whatever its type: a condition is no value to calculate with.
    load(std::string("OBJECT=CND\nCND:TYPE=CONDITION\nCND:OPERAND1=A\nCND:OPERATOR=EQUAL\nCND:OPERAND2=1\n"));
    ASSERT_NE(object("CND"), nullptr);
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"CND", "<none>"}, {"CND+A", "<none>"}, {"A+CND", "1"}, {"A+CND*B", "2"}};
    for (const auto& [textOf, value] : cases) {
        auto e = inline_(textOf);
        EXPECT_EQ(text(e->calculate()), value) << textOf;
    }
}

TEST_F(CMC_ExpressionTest, MethodParametersTakeAnExpressionAsItsFreshResult) {
    auto e = inline_("A+B");
    CXVector parameters;
    parameters.add(e.get());
    CMC_Runner runner;
    CMC_Variable* value = runner.getParameter(&parameters, 0);
    EXPECT_EQ(text(value), "3");
    EXPECT_EQ(value, e->getResult());
    // Recalculated on every read: the operands' changes show.
    dynamic_cast<CMC_Integer*>(object("A"))->setValue(5);
    EXPECT_EQ(text(runner.getParameterInteger(&parameters, 0)), "7");
    EXPECT_EQ(text(runner.getParameterString(&parameters, 0)), "7");
    parameters.removeAll();
}

} // namespace
