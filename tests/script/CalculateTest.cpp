/*
 * Checks what calculate() gives for integer, string, boolean and double values on the left with
 * operands of the same and other types. Tables of cases hold factories and an operator code;
 * check() builds both values, runs the operator and compares the result's text. The result takes
 * the left value's type, so the operand is converted to that type before the operator applies.
 * Double division by zero has its own test, which reads the number instead of the text.
 */
#include "script/CMC_ObjectTypes.h"
#include "tests/support/LocaleGuard.h"
#include "tests/script/ValueTestSupport.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using tandrel::test::text;

class CalculateTest : public tandrel::test::PoolsTest {};

using Make = std::function<std::unique_ptr<CMC_Variable>()>;
// The value is built when check() calls the lambda, not when the table is filled, so a table holds
// no live script values.
Make integer(int v) {
    return [v] { return std::make_unique<CMC_Integer>(v); };
}
// Only the pointer is captured, so the text must outlive the lambda; the string literals in the
// tables do.
Make string(const char* v) {
    return [v] { return std::make_unique<CMC_String>(CXString("s"), CXString(v)); };
}
Make boolean(bool v) {
    return [v] { return std::make_unique<CMC_Bool>(v); };
}
Make real(double v) {
    return [v] { return std::make_unique<CMC_Double>(v); };
}

struct Case {
    const char* what;
    Make self;
    int op;
    Make operand;
    const char* expected;  // the result's text form
};

// A failed ASSERT here leaves only this function, so the remaining cases of a table still run, and
// the trace names the one that failed. The result is a raw pointer that is read but not deleted
// here.
void check(const Case& c) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CMC_Variable> self = c.self();
    std::unique_ptr<CMC_Variable> operand = c.operand();
    CXString before = self->toString();
    CMC_Variable* result = self->calculate(operand.get(), c.op);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getType(), self->getType());
    EXPECT_GE(result->getId(), 0);
    EXPECT_EQ(text(result), c.expected);
    EXPECT_EQ(self->toString(), before);  // the value itself does not change
}

TEST_F(CalculateTest, IntegerArithmeticWrapsAndKeepsTheValueWhereDivisionIsUndefined) {
    // Division truncates toward zero: -7 DIV 2 is -3, which leaves -1 for MOD. Overflow keeps the
    // low 32 bits, so 65536 * 65536 = 2^32 gives 0. A zero divisor returns the left value, and so
    // does MIN with -1, whose quotient 2147483648 does not fit an int. Operands become integers
    // first: "12abc" counts as 12, 2.5 as 3, and 0.4 as 0, which then falls under the zero divisor
    // rule.
    const Case cases[] = {
        {"3 ADD 5", integer(3), CMC_Variable::ADD, integer(5), "8"},
        {"3 SUB 5", integer(3), CMC_Variable::SUB, integer(5), "-2"},
        {"3 MUL -4", integer(3), CMC_Variable::MUL, integer(-4), "-12"},
        {"-7 DIV 2", integer(-7), CMC_Variable::DIV, integer(2), "-3"},
        {"-7 MOD 2", integer(-7), CMC_Variable::MOD, integer(2), "-1"},
        {"MAX ADD 1 wraps", integer(INT_MAX), CMC_Variable::ADD, integer(1), "-2147483648"},
        {"MIN SUB 1 wraps", integer(INT_MIN), CMC_Variable::SUB, integer(1), "2147483647"},
        {"65536 MUL 65536 wraps", integer(65536), CMC_Variable::MUL, integer(65536), "0"},
        {"7 DIV 0", integer(7), CMC_Variable::DIV, integer(0), "7"},
        {"7 MOD 0", integer(7), CMC_Variable::MOD, integer(0), "7"},
        {"MIN DIV -1", integer(INT_MIN), CMC_Variable::DIV, integer(-1), "-2147483648"},
        {"MIN MOD -1", integer(INT_MIN), CMC_Variable::MOD, integer(-1), "-2147483648"},
        {"3 ADD STRING 12abc", integer(3), CMC_Variable::ADD, string("12abc"), "15"},
        {"3 ADD DOUBLE 2.5", integer(3), CMC_Variable::ADD, real(2.5), "6"},
        {"3 ADD BOOL true", integer(3), CMC_Variable::ADD, boolean(true), "4"},
        {"7 DIV DOUBLE 0.4 (rounds to 0)", integer(7), CMC_Variable::DIV, real(0.4), "7"},
        {"3 ADD DOUBLE 1e20 (no INTEGER form)", integer(3), CMC_Variable::ADD, real(1e20), "3"},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(CalculateTest, StringAddAppendsAndTheOtherOperatorsKeepTheText) {
    // Polish number formatting uses a decimal comma; the expected "2.50000" shows that the text
    // form keeps its point regardless.
    TANDREL_IN_POLISH_LOCALE();
    // ADD appends the operand's text form, with five decimals for a double and capitals for a
    // boolean. MUL does not repeat the text, and DIV by 0 needs no special result because the
    // operand is ignored.
    const Case cases[] = {
        {"ab ADD 5", string("ab"), CMC_Variable::ADD, integer(5), "ab5"},
        {"ab ADD cd", string("ab"), CMC_Variable::ADD, string("cd"), "abcd"},
        {"ab ADD 2.5", string("ab"), CMC_Variable::ADD, real(2.5), "ab2.50000"},
        {"ab ADD true", string("ab"), CMC_Variable::ADD, boolean(true), "abTRUE"},
        {"ab SUB x", string("ab"), CMC_Variable::SUB, string("x"), "ab"},
        {"ab MUL 3", string("ab"), CMC_Variable::MUL, integer(3), "ab"},
        {"ab DIV 0", string("ab"), CMC_Variable::DIV, integer(0), "ab"},
        {"ab MOD 2", string("ab"), CMC_Variable::MOD, integer(2), "ab"},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(CalculateTest, BoolAddIsAndMulIsOrAndTheRestKeepTheValue) {
    // ADD needs both sides true and MUL needs one, the reverse of the usual Boolean algebra signs.
    // A non-zero integer counts as true, and so does the string "True" although its case differs
    // from the text form "TRUE".
    const Case cases[] = {
        {"true ADD false", boolean(true), CMC_Variable::ADD, boolean(false), "FALSE"},
        {"true ADD 2", boolean(true), CMC_Variable::ADD, integer(2), "TRUE"},
        {"true MUL false", boolean(true), CMC_Variable::MUL, boolean(false), "TRUE"},
        {"false MUL false", boolean(false), CMC_Variable::MUL, boolean(false), "FALSE"},
        {"false SUB true", boolean(false), CMC_Variable::SUB, boolean(true), "FALSE"},
        {"true DIV false", boolean(true), CMC_Variable::DIV, boolean(false), "TRUE"},
        {"true MOD false", boolean(true), CMC_Variable::MOD, boolean(false), "TRUE"},
        {"false MUL STRING True", boolean(false), CMC_Variable::MUL, string("True"), "TRUE"},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(CalculateTest, DoubleArithmeticAndItsRemainder) {
    TANDREL_IN_POLISH_LOCALE();
    // MOD works on whole numbers: 7.9 MOD 2.5 becomes 7 % 2 = 1, where a floating-point remainder
    // would be 0.4. If the divisor truncates to 0 or either side lies beyond 32 bits, the left
    // value comes back with its fraction intact, as 7.9 does for 0.4.
    const Case cases[] = {
        {"0.5 ADD 2", real(0.5), CMC_Variable::ADD, integer(2), "2.50000"},
        {"0.5 SUB 0.25", real(0.5), CMC_Variable::SUB, real(0.25), "0.25000"},
        {"1.5 MUL -2", real(1.5), CMC_Variable::MUL, integer(-2), "-3.00000"},
        {"1 DIV 3", real(1.0), CMC_Variable::DIV, integer(3), "0.33333"},
        {"0.5 ADD STRING 1.25", real(0.5), CMC_Variable::ADD, string("1.25"), "1.75000"},
        {"7.9 MOD 2.5", real(7.9), CMC_Variable::MOD, real(2.5), "1.00000"},
        {"-7.5 MOD 2", real(-7.5), CMC_Variable::MOD, integer(2), "-1.00000"},
        {"7.9 MOD 0.4 (truncates to 0)", real(7.9), CMC_Variable::MOD, real(0.4), "7.90000"},
        {"3e9 MOD 2 (beyond 32 bits)", real(3e9), CMC_Variable::MOD, integer(2), "3000000000.00000"},
        {"5 MOD 3e9 (beyond 32 bits)", real(5.0), CMC_Variable::MOD, real(3e9), "5.00000"},
        {"MIN MOD -1", real(-2147483648.0), CMC_Variable::MOD, integer(-1), "-2147483648.00000"},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(CalculateTest, DoubleDivisionByZeroIsIeee) {
    struct Division {
        double a;
        double b;
        double expected;
    };
    // The sign of the zero counts: 1 / -0.0 is minus infinity.
    const Division cases[] = {{1.0, 0.0, INFINITY}, {-1.0, 0.0, -INFINITY}, {1.0, -0.0, -INFINITY}};
    for (const Division& d : cases) {
        CMC_Double a(d.a);
        CMC_Double b(d.b);
        // The cast relies on the result having the left value's type, which check() verifies for
        // the tables.
        auto* result = static_cast<CMC_Double*>(a.calculate(&b, CMC_Variable::DIV));
        EXPECT_EQ(result->getValue(), d.expected) << d.a << " / " << d.b;
    }
    CMC_Double zero(0.0);
    CMC_Integer intZero(0);
    // The integer 0 becomes 0.0, so this is 0 / 0. NaN is unequal even to itself, hence isnan()
    // instead of a comparison.
    auto* nan = static_cast<CMC_Double*>(zero.calculate(&intZero, CMC_Variable::DIV));
    EXPECT_TRUE(std::isnan(nan->getValue()));
}

} // namespace
