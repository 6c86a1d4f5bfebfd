/*
 * Checks how the four script value types behave in memory: conversion, comparison, counting,
 * switching, text forms, defaults and clones. An argument arrives as a general value pointer and
 * the receiving type converts it by its own rules, so one source can mean different things to
 * different receivers. Ordering and equality are separate operations and need not agree, and each
 * type has its own answer to a null or foreign argument. Tests that involve decimal text run under
 * a Polish locale to show that the decimal point does not depend on it.
 */
#include "script/CMC_ObjectTypes.h"
#include "script/CMElement.h"
#include "tests/support/LocaleGuard.h"
#include "tests/script/ValueTestSupport.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <climits>
#include <cmath>
#include <memory>

namespace {

using tandrel::test::text;

class ValueOperationsTest : public tandrel::test::PoolsTest {};

CXString S(const char* text) { return CXString(text); }

TEST_F(ValueOperationsTest, IntegerSetConvertsTheSource) {
    CMC_String abc(S("s"), S("abc"));
    CMC_String numberFirst(S("s"), S("12abc"));
    CMC_Double half(2.5);
    CMC_Double minusHalf(-2.5);
    CMC_Bool yes(true);
    // Text counts by its leading digits, so "12abc" gives 12 and "abc" gives 0. A DOUBLE is
    // rounded half away from zero, not truncated: 2.5 gives 3 and -2.5 gives -3.
    const std::pair<CMC_Variable*, int> cases[] = {
        {&numberFirst, 12}, {&abc, 0}, {&half, 3}, {&minusHalf, -3}, {&yes, 1}};
    for (const auto& [source, expected] : cases) {
        CMC_Integer value(S("n"));
        value.set(source);
        EXPECT_EQ(value.getValue(), expected) << source->toString().str();
    }
}

TEST_F(ValueOperationsTest, IntegerCountsAndComparesOnThirtyTwoBits) {
    // Counting wraps at both ends: 2147483647 goes to -2147483648 and back. Signed overflow is
    // undefined in C++, so inc and dec must not rely on a plain signed ++ or -- for this.
    CMC_Integer value(INT_MAX);
    value.inc();
    EXPECT_EQ(value.getValue(), INT_MIN);
    value.dec();
    EXPECT_EQ(value.getValue(), INT_MAX);

    CMC_Integer five(5);
    CMC_String fiveText(S("s"), S("5"));
    CMC_String abc(S("s"), S("abc"));
    // The text is converted to a number before the comparison, so "5" equals 5.
    EXPECT_TRUE(five.equals(&fiveText));
    EXPECT_EQ(five.compare(&abc), 1);  // abc counts as 0
    EXPECT_EQ(CMC_Integer(-1).compare(&abc), -1);
    EXPECT_EQ(CMC_Integer(0).compare(&abc), 0);
    // The cast selects the value overload, as compare also accepts a CXObject pointer. An INTEGER
    // sorts after null here, while a STRING answers -1 to the same question.
    EXPECT_EQ(five.compare(static_cast<CMC_Variable*>(nullptr)), 1);
    EXPECT_FALSE(five.equals(static_cast<CMC_Variable*>(nullptr)));
}

TEST_F(ValueOperationsTest, SwitchTakesTheSecondWhenTheValueEqualsTheFirst) {
    CMC_Integer one(1), two(2);
    CMC_Integer value(1);
    // The value 1 equals the first argument and becomes 2. The 7 set below matches neither, and
    // any value other than the first argument becomes the first, so it ends as 1.
    value.swap(&one, &two);
    EXPECT_EQ(value.getValue(), 2);
    value.setValue(7);
    value.swap(&one, &two);
    EXPECT_EQ(value.getValue(), 1);

    CMC_String a(S("a"), S("abc")), b(S("b"), S("xyz"));
    CMC_String textValue(S("t"), S("ABC"));  // exact comparison: ABC is not abc
    // If case were ignored, "ABC" would match the first argument and turn into "xyz" at once. It
    // takes "abc" instead, and only the second call finds a match.
    textValue.swap(&a, &b);
    EXPECT_EQ(textValue.getValue(), "abc");
    textValue.swap(&a, &b);
    EXPECT_EQ(textValue.getValue(), "xyz");

    CMC_Bool flag(false);
    flag.swap(nullptr, nullptr);  // BOOL toggles whatever it is given
    EXPECT_TRUE(flag.getValue());

    // A missing argument changes nothing.
    value.swap(&one, nullptr);
    // The value equals the first argument at this point, so the null second one is what would have
    // been taken.
    EXPECT_EQ(value.getValue(), 1);
}

TEST_F(ValueOperationsTest, StringComparesExactlyButEqualsIgnoresCase) {
    CMC_String lower(S("l"), S("abc"));
    CMC_String upper(S("u"), S("ABC"));
    EXPECT_TRUE(lower.equals(&upper));
    // 'a' is 97 and 'A' is 65, so lower case sorts later. Two strings can thus be equal and still
    // compare as nonzero; one test cannot stand in for the other.
    EXPECT_EQ(lower.compare(&upper), 1);
    EXPECT_EQ(upper.compare(&lower), -1);
    EXPECT_EQ(lower.compare(&lower), 0);
    // Bytes compare unsigned: the code-page letter 0xA5 sorts after 'z'.
    CMC_String high(S("h"), S("\xA5"));
    CMC_String z(S("z"), S("z"));
    // 0xA5 is 165 and 'z' is 122. Compared as signed char it would be -91 and sort first.
    EXPECT_EQ(high.compare(&z), 1);
    EXPECT_EQ(lower.compare(static_cast<CMC_Variable*>(nullptr)), -1);
    // Polish letters compare ignoring case too.
    CMC_String lodz(S("a"), S("\xB3\xF3\x64\x9F"));   // łódź
    CMC_String LODZ(S("b"), S("\xA3\xD3\x44\x8F"));   // ŁÓDŹ
    EXPECT_TRUE(lodz.equals(&LODZ));
}

TEST_F(ValueOperationsTest, StringCaseChangesAndCountingDoesNothing) {
    CMC_String value(S("v"), S("\xB3\xF3\x64\x9F Ab"));
    // Case changes must map the code-page letters as well as ASCII, for example 0xB3 to 0xA3, and
    // leave the space alone.
    value.upper();
    EXPECT_EQ(value.getValue(), "\xA3\xD3\x44\x8F AB");
    value.lower();
    EXPECT_EQ(value.getValue(), "\xB3\xF3\x64\x9F ab");
    value.inc();
    value.dec();
    EXPECT_EQ(value.getValue(), "\xB3\xF3\x64\x9F ab");
    // An empty STRING still needs five bytes on the network: the type word and the terminator.
    EXPECT_EQ(CMC_String(S("e")).getBufferLen(), 5);
}

TEST_F(ValueOperationsTest, BoolSetsTogglesAndOrdersFalseFirst) {
    CMC_Integer two(2);
    CMC_String yes(S("s"), S("yes"));
    CMC_Double tenth(0.1);
    // Any nonzero number is true, and 0.1 is not rounded to 0 first. Text is true only when it
    // spells "true", so "yes" gives false.
    const std::pair<CMC_Variable*, bool> cases[] = {{&two, true}, {&yes, false}, {&tenth, true}};
    for (const auto& [source, expected] : cases) {
        // Starting from the opposite value makes a set that does nothing fail.
        CMC_Bool value(!expected);
        value.set(source);
        EXPECT_EQ(value.getValue(), expected) << source->toString().str();
    }
    CMC_Bool value(false);
    value.inc();
    EXPECT_TRUE(value.getValue());
    value.dec();
    EXPECT_FALSE(value.getValue());

    CMC_Bool no(false), yes2(true);
    EXPECT_EQ(no.compare(&yes2), -1);
    EXPECT_EQ(yes2.compare(&no), 1);
    EXPECT_EQ(yes2.compare(&yes2), 0);

    for (const char* t : {"true", "TRUE", "True"}) {
        value.fromString(S(t));
        EXPECT_TRUE(value.getValue()) << t;
    }
    // The value is true after the loop, so this shows that unrecognised text writes false and does
    // not just leave the old value. The digit 1 is not true as text, although the byte 1 is on the
    // network.
    value.fromString(S("1"));
    EXPECT_FALSE(value.getValue());
}

TEST_F(ValueOperationsTest, DoubleTextFormHasFiveDecimalsWhateverTheLocale) {
    TANDREL_IN_POLISH_LOCALE();
    // Whatever rounds to zero at five decimals prints as a bare "0", without decimals or sign:
    // 0.000004 and -0.0 do, while 0.000005 rounds up to "0.00001". NaN and infinity print as "0"
    // too.
    const std::pair<double, const char*> cases[] = {
        {2.5, "2.50000"},       {0.05, "0.05000"},     {-0.5, "-0.50000"},   {100.0, "100.00000"},
        {3.14159265, "3.14159"}, {0.000005, "0.00001"}, {0.000004, "0"},      {1.0 / 3.0, "0.33333"},
        {2.0 / 3.0, "0.66667"},  {0.0, "0"},            {-0.0, "0"},          {std::nan(""), "0"},
        {-1234.5, "-1234.50000"}, {INFINITY, "0"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(text(std::make_unique<CMC_Double>(value).get()), expected) << value;
    }
    CMC_Double parsed(S("d"));
    // A parser that followed the Polish locale would expect a comma, stop at the point and give 1.
    parsed.fromString(S("1.5"));
    EXPECT_EQ(parsed.getValue(), 1.5);
}

TEST_F(ValueOperationsTest, DoubleRoundsHalfAwayFromZero) {
    // Results outside the int range stop at its ends, so 3e9 gives INT_MAX and does not wrap. The
    // sign does not survive rounding to zero: -0.49 gives 0.
    const std::pair<double, int> cases[] = {{2.5, 3},   {-2.5, -3}, {2.49, 2}, {-2.7, -3},
                                            {0.5, 1},   {-0.49, 0}, {3e9, INT_MAX}, {-3e9, INT_MIN}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(CMC_Double::round(value), expected) << value;
    EXPECT_EQ(CMC_Double::round(std::nan("")), 0);
}

TEST_F(ValueOperationsTest, DoubleTreatsNaNAsEqualToAnything) {
    TANDREL_IN_POLISH_LOCALE();
    CMC_Double value(1.0);
    CMC_Double nan(std::nan(""));
    // This is the reverse of the language's own rule, where NaN == 1.0 is false, so equals cannot
    // be a bare ==.
    EXPECT_TRUE(nan.equals(&value));
    EXPECT_EQ(nan.compare(&value), 0);
    // Because NaN counts as equal to 1.0, set must not skip the assignment when the values are
    // equal; with such a shortcut the value would stay 1.0.
    value.set(&nan);
    EXPECT_TRUE(std::isnan(value.getValue()));

    CMC_Double half(2.5);
    CMC_String halfText(S("s"), S("2.5"));
    EXPECT_TRUE(half.equals(&halfText));
    // A STRING set from the DOUBLE 2 holds 2.00000, and an INTEGER set from that text holds 2.
    CMC_String text2(S("s"));
    CMC_Double two(2.0);
    text2.set(&two);
    EXPECT_EQ(text2.getValue(), "2.00000");
    CMC_Integer integer(S("i"));
    integer.set(&text2);
    EXPECT_EQ(integer.getValue(), 2);
}

TEST_F(ValueOperationsTest, ClearSetsTheZeroValueOfEachType) {
    CMC_Integer i(5);
    CMC_String s(S("s"), S("x"));
    CMC_Bool b(true);
    CMC_Double d(2.5);
    // The list type is spelled out because four addresses of different classes give the compiler
    // no common element type to deduce.
    for (CMC_Variable* v : std::initializer_list<CMC_Variable*>{&i, &s, &b, &d}) v->clear();
    EXPECT_EQ(i.getValue(), 0);
    EXPECT_EQ(s.getValue(), "");
    EXPECT_FALSE(b.getValue());
    EXPECT_EQ(d.getValue(), 0.0);
}

TEST_F(ValueOperationsTest, DefinitionElementsGiveValueAndDefault) {
    TANDREL_IN_POLISH_LOCALE();
    struct Case {
        const char* type;
        const char* value;
        const char* fallback;  // null: no DEFAULT line
        const char* expectedValue;
        const char* expectedDefault;
    };
    // Without a DEFAULT line the default is the value itself, and an empty DEFAULT counts as none:
    // both give 5 for an INTEGER of 5, not 0.
    const Case cases[] = {
        {"INTEGER", "5", nullptr, "5", "5"},   {"INTEGER", "5", "", "5", "5"},
        {"INTEGER", "5", "9", "5", "9"},       {"STRING", "abc", nullptr, "abc", "abc"},
        {"STRING", "abc", "x", "abc", "x"},    {"BOOL", "true", nullptr, "TRUE", "TRUE"},
        {"BOOL", "TRUE", "FALSE", "TRUE", "FALSE"}, {"DOUBLE", "1.5", nullptr, "1.50000", "1.50000"},
        {"DOUBLE", "1.5", "-0.25", "1.50000", "-0.25000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        CMElement element(S("V"));
        element.addProperty(S("TYPE"), S(c.type));
        element.addProperty(S("VALUE"), S(c.value));
        // A null leaves the property out altogether, which differs from adding it with empty text;
        // the table holds both cases.
        if (c.fallback != nullptr) element.addProperty(S("DEFAULT"), S(c.fallback));
        std::unique_ptr<CMC_Variable> variable;
        CXString type(c.type);
        if (type == "INTEGER") variable = std::make_unique<CMC_Integer>(nullptr, &element);
        if (type == "STRING") variable = std::make_unique<CMC_String>(nullptr, &element);
        if (type == "BOOL") variable = std::make_unique<CMC_Bool>(nullptr, &element);
        if (type == "DOUBLE") variable = std::make_unique<CMC_Double>(nullptr, &element);
        EXPECT_EQ(variable->getName(), "V");
        EXPECT_EQ(text(variable.get()), c.expectedValue);
        CXString fallback;
        // getDefault returns a different type in each class, so the casts find the class that was
        // built and bring its default to text for one common comparison.
        if (auto* i = dynamic_cast<CMC_Integer*>(variable.get())) fallback = CXString::toString(i->getDefault());
        if (auto* s = dynamic_cast<CMC_String*>(variable.get())) fallback = s->getDefault();
        if (auto* b = dynamic_cast<CMC_Bool*>(variable.get())) fallback = CXString::toString(b->getDefault());
        if (auto* d = dynamic_cast<CMC_Double*>(variable.get())) fallback = CXString::toString(d->getDefault());
        EXPECT_EQ(fallback.str(), c.expectedDefault);
    }
}

TEST_F(ValueOperationsTest, SetDefaultAndResetIniNeedTheirConditions) {
    CMC_Integer value(3);
    CMC_String nine(S("s"), S("9"));
    // The STRING is converted to the INTEGER's type, giving 9, and only the default changes; the
    // value is still 3 when checked below.
    value.setDefault(&nine);
    EXPECT_EQ(value.getDefault(), 9);
    value.setDefault(nullptr);  // no conversion: the default stays
    EXPECT_EQ(value.getDefault(), 9);
    value.resetINI();  // not a TOINI variable: nothing
    EXPECT_EQ(value.getValue(), 3);

    CMElement element(S("K"));
    element.addProperty(S("VALUE"), S("3"));
    element.addProperty(S("DEFAULT"), S("4"));
    element.addProperty(S("TOINI"), S("TRUE"));
    CMC_Integer kept(nullptr, &element);
    EXPECT_TRUE(kept.isToIni());
    EXPECT_TRUE(kept.isNetNotify());  // TOINI values are mirrored too
    // With TOINI set, the default 4 replaces the value 3; the same call on the variable above did
    // nothing.
    kept.resetINI();
    EXPECT_EQ(kept.getValue(), 4);
}

TEST_F(ValueOperationsTest, ClonesCarryNameAndValueButNoFlags) {
    CMElement element(S("N"));
    element.addProperty(S("VALUE"), S("abc"));
    element.addProperty(S("TOINI"), S("TRUE"));
    CMC_String original(nullptr, &element);
    // clone hands over a new object that the caller must delete, hence the unique_ptr. The
    // original has TOINI set, so the false flags below show that they are dropped, not merely
    // absent.
    std::unique_ptr<CXObject> copy(original.clone());
    auto* clone = dynamic_cast<CMC_String*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getName(), "N");
    EXPECT_EQ(clone->getValue(), "abc");
    EXPECT_TRUE(clone->isClone());
    EXPECT_FALSE(clone->isToIni());
    EXPECT_FALSE(clone->isNetNotify());
    EXPECT_EQ(clone->getId(), -1);
}

TEST_F(ValueOperationsTest, SortingOrderComesFromTheValueComparison) {
    CMC_Integer small(1), big(2);
    CXObject* asObject = &big;
    // Called through the base pointer, compare must still find the value behind it and order 1
    // before 2.
    EXPECT_EQ(small.compare(asObject), -1);
    EXPECT_EQ(big.compare(static_cast<CXObject*>(&small)), 1);
    CXObject plain;
    EXPECT_EQ(small.compare(&plain), 1);  // not a value: INTEGER's fixed result
}

} // namespace
