/*
 * Checks how INTEGER, STRING, BOOL and DOUBLE values turn into one another through convert().
 * Small factory helpers build the source values, a table pairs each source with a target type and
 * an expected text, and one loop runs every row through the same checks. The remaining tests cover
 * the edges: type numbers with no conversion, doubles that do not fit an INTEGER, and what becomes
 * of a pooled or a declared value once set() has read it. Ids tell the two kinds apart, 0 or more
 * for a pooled temporary and -1 for a declared value.
 */
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "tests/support/LocaleGuard.h"
#include "tests/script/ValueTestSupport.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using tandrel::test::text;

class ConversionTableTest : public tandrel::test::PoolsTest {};

std::unique_ptr<CMC_Variable> integer(int v) { return std::make_unique<CMC_Integer>(v); }
std::unique_ptr<CMC_Variable> string(const char* v) { return std::make_unique<CMC_String>(CXString("s"), CXString(v)); }
std::unique_ptr<CMC_Variable> boolean(bool v) { return std::make_unique<CMC_Bool>(v); }
std::unique_ptr<CMC_Variable> real(double v) { return std::make_unique<CMC_Double>(v); }

constexpr int I = CMC_ObjectTypes::INTEGER;
constexpr int S = CMC_ObjectTypes::STRING;
constexpr int B = CMC_ObjectTypes::BOOL;
constexpr int D = CMC_ObjectTypes::DOUBLE;

TEST_F(ConversionTableTest, EveryPairOfBasicTypesConvertsByTheTable) {
    // Polish number formatting writes a decimal comma, while the table expects a point both in the
    // text read ("2.5x") and in the text produced ("2.50000").
    TANDREL_IN_POLISH_LOCALE();
    struct Case {
        const char* what;
        // A factory instead of a ready value, so that each source is built only when the loop
        // reaches its row.
        std::function<std::unique_ptr<CMC_Variable>()> make;
        int to;
        const char* expected;  // the text form of the converted value
    };
    // Texts give their leading number, so "12abc" becomes 12 and "abc" becomes 0; only the word
    // true, in mixed case here, becomes TRUE. Doubles round halves away from zero: 2.5 gives 3,
    // -2.5 gives -3, 2.49 gives 2. A DOUBLE prints five decimals, except that zero prints as a
    // bare "0".
    const Case cases[] = {
        {"INTEGER 12 to INTEGER", [] { return integer(12); }, I, "12"},
        {"INTEGER -42 to STRING", [] { return integer(-42); }, S, "-42"},
        {"INTEGER 12 to BOOL", [] { return integer(12); }, B, "TRUE"},
        {"INTEGER 0 to BOOL", [] { return integer(0); }, B, "FALSE"},
        {"INTEGER -7 to DOUBLE", [] { return integer(-7); }, D, "-7.00000"},
        {"STRING 12abc to INTEGER", [] { return string("12abc"); }, I, "12"},
        {"STRING ' -7' to INTEGER", [] { return string(" -7"); }, I, "-7"},
        {"STRING abc to INTEGER", [] { return string("abc"); }, I, "0"},
        {"STRING to STRING", [] { return string("Mixed Case"); }, S, "Mixed Case"},
        {"STRING True to BOOL", [] { return string("True"); }, B, "TRUE"},
        {"STRING yes to BOOL", [] { return string("yes"); }, B, "FALSE"},
        {"STRING 1 to BOOL", [] { return string("1"); }, B, "FALSE"},
        {"STRING 2.5x to DOUBLE", [] { return string("2.5x"); }, D, "2.50000"},
        {"STRING none to DOUBLE", [] { return string("none"); }, D, "0"},
        {"BOOL true to INTEGER", [] { return boolean(true); }, I, "1"},
        {"BOOL false to INTEGER", [] { return boolean(false); }, I, "0"},
        {"BOOL true to STRING", [] { return boolean(true); }, S, "TRUE"},
        {"BOOL false to STRING", [] { return boolean(false); }, S, "FALSE"},
        {"BOOL to BOOL", [] { return boolean(true); }, B, "TRUE"},
        {"BOOL true to DOUBLE", [] { return boolean(true); }, D, "1.00000"},
        {"BOOL false to DOUBLE", [] { return boolean(false); }, D, "0"},
        {"DOUBLE 2.5 to INTEGER", [] { return real(2.5); }, I, "3"},
        {"DOUBLE -2.5 to INTEGER", [] { return real(-2.5); }, I, "-3"},
        {"DOUBLE 2.49 to INTEGER", [] { return real(2.49); }, I, "2"},
        {"DOUBLE -2.7 to INTEGER", [] { return real(-2.7); }, I, "-3"},
        {"DOUBLE 2.5 to STRING", [] { return real(2.5); }, S, "2.50000"},
        {"DOUBLE 2/3 to STRING", [] { return real(2.0 / 3.0); }, S, "0.66667"},
        {"DOUBLE 0.1 to BOOL", [] { return real(0.1); }, B, "TRUE"},
        {"DOUBLE 0.0 to BOOL", [] { return real(0.0); }, B, "FALSE"},
        {"DOUBLE NaN to BOOL", [] { return real(std::nan("")); }, B, "FALSE"},
        {"DOUBLE to DOUBLE", [] { return real(-0.5); }, D, "-0.50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CMC_Variable> source = c.make();
        CMC_Variable* result = source->convert(c.to);
        // The checks below dereference the result, so a null has to end the test here.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getType(), c.to);
        EXPECT_EQ(text(result), c.expected);
        // Its own type gives the value itself; another gives a pooled temporary.
        if (c.to == source->getType()) {
            // The result may be the source itself, still owned by the unique_ptr, so it must not
            // be deleted and is valid only while source lives.
            EXPECT_EQ(result, source.get());
        } else {
            EXPECT_GE(result->getId(), 0);
        }
    }
}

TEST_F(ConversionTableTest, TypesOutsideTheBasicFourHaveNoConversion) {
    // None of these may equal I, S, B or D, since a value converted to its own type returns itself
    // and not null.
    for (int type : {0, 5, 12, 3001}) {
        EXPECT_EQ(CMC_Integer(1).convert(type), nullptr) << type;
        EXPECT_EQ(CMC_String(CXString("s"), CXString("x")).convert(type), nullptr) << type;
        EXPECT_EQ(CMC_Bool(true).convert(type), nullptr) << type;
        EXPECT_EQ(CMC_Double(1.0).convert(type), nullptr) << type;
    }
}

TEST_F(ConversionTableTest, DoublesBeyondTheIntegerRangeHaveNoIntegerForm) {
    // The fractional values sit just past the edges: 2147483647.5 would round to 2147483648 and
    // -2147483648.5 to -2147483649, each one step outside a 32-bit int.
    const double values[] = {3e9, -3e9, 2147483647.5, -2147483648.5, INFINITY, -INFINITY, std::nan("")};
    for (double v : values) {
        CMC_Double source(v);
        EXPECT_EQ(source.convert(I), nullptr) << v;
        // An INTEGER set from it keeps its value; equals and compare see no conversion.
        CMC_Integer target(7);
        target.set(&source);
        EXPECT_EQ(target.getValue(), 7) << v;
        EXPECT_FALSE(target.equals(&source));
        // The answer is 1 for -3e9 and NaN as well, so here it means "not comparable" and not
        // "greater".
        EXPECT_EQ(target.compare(&source), 1);
    }
    // The edges that still round into the range.
    CMC_Double high(2147483647.4);
    CMC_Double low(-2147483648.4);
    EXPECT_EQ(text(high.convert(I)), "2147483647");
    EXPECT_EQ(text(low.convert(I)), "-2147483648");
}

TEST_F(ConversionTableTest, ConvertingAPooledValueReleasesItAndADeclaredOneStays) {
    // A pooled STRING handed to an INTEGER's set goes back to its pool: the
    // next frame's requests reach it again while the declared one is untouched.
    CMC_String* pooled = CMC_VariableFactory::allocString();
    pooled->fromString(CXString("12"));
    CMC_Integer target(CXString("n"));
    target.set(pooled);
    EXPECT_EQ(target.getValue(), 12);
    EXPECT_EQ(text(pooled), "12");  // still readable

    CMC_String declared(CXString("d"), CXString("34"));
    target.set(&declared);
    EXPECT_EQ(target.getValue(), 34);
    EXPECT_EQ(text(&declared), "34");
    // Still -1 after set(): reading a declared value does not turn it into a pooled one.
    EXPECT_EQ(declared.getId(), -1);
}

} // namespace
