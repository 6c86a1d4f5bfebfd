/*
 * Checks the conversions between numbers and text against tables of inputs and exact results. The
 * tests that involve a decimal mark run in the Polish locale, where it is a comma, to show that
 * the point is used regardless.
 */
#include "platform/NumberText.h"

#include "tests/support/LocaleGuard.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using platform::NumberText;

namespace {

struct ReadCase {
    const char* text;
    int value;
};

TEST(NumberTextTest, AtoiReadsTheLeadingInteger) {
    // Too large a number wraps to 32 bits instead of stopping at INT_MAX: 4294967297 is 2^32 + 1
    // and gives 1.
    const ReadCase cases[] = {
        {"42", 42},      {"  -17xyz", -17}, {"+8", 8},   {"12abc", 12}, {"abc", 0},
        {"", 0},         {"-", 0},          {"0", 0},    {"\t\n 5", 5}, {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}, {"4294967297", 1}, {"3.9", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::atoi(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(NumberText::atoi(nullptr), 0);
}

struct DoubleCase {
    const char* text;
    double value;
};

TEST(NumberTextTest, AtofReadsTheLeadingNumberWithAPoint) {
    TANDREL_IN_POLISH_LOCALE();
    // Reading stops at the comma in 1,5, and an exponent without digits is ignored, so 1e is 1.
    const DoubleCase cases[] = {
        {"1.5", 1.5},   {"  -2.25abc", -2.25}, {".5", 0.5}, {"5.", 5.0},   {"1e3", 1000.0},
        {"1e", 1.0},    {"2E-2x", 0.02},       {"abc", 0.0}, {"", 0.0},    {"-", 0.0},
        {"1,5", 1.0},   {"+3", 3.0},           {"1e999", HUGE_VAL}, {"1e-999", 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumberText::atof(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberTextTest, ItoaWritesDecimalText) {
    EXPECT_EQ(NumberText::itoa(0), "0");
    EXPECT_EQ(NumberText::itoa(-42), "-42");
    EXPECT_EQ(NumberText::itoa(INT_MIN), "-2147483648");
}

struct FcvtCase {
    double value;
    const char* digits;
    int point;
    bool negative;
};

TEST(NumberTextTest, FcvtGivesDigitsAndPointIgnoringTheLocale) {
    TANDREL_IN_POLISH_LOCALE();
    // With five decimals 0.05 is 0.05000: leading zeros are dropped, leaving 5000 with the point
    // at -1. 0.000006 rounds up to 0.00001, while 0.000001 leaves no digits.
    const FcvtCase cases[] = {
        {123.45, "12345000", 3, false}, {0.5, "50000", 0, false}, {0.05, "5000", -1, false},
        {-2.0, "200000", 1, true},      {0.000001, "", -5, false}, {100.0, "10000000", 3, false},
        {0.000006, "1", -4, false},
    };
    for (const auto& c : cases) {
        // Both start out wrong, so a result that is never written fails the test.
        int point = 99;
        bool negative = !c.negative;
        EXPECT_EQ(NumberText::fcvt(c.value, 5, &point, &negative), c.digits) << c.value;
        // Without digits the point is not compared.
        if (*c.digits) {
            EXPECT_EQ(point, c.point) << c.value;
        }
        EXPECT_EQ(negative, c.negative) << c.value;
    }
}

struct GcvtCase {
    double value;
    const char* text;
};

TEST(NumberTextTest, GcvtWritesSignificantDigitsInTheRuntimeForm) {
    TANDREL_IN_POLISH_LOCALE();
    // Trailing zeros go but the point stays, and exponents have at least three digits.
    const GcvtCase cases[] = {
        {1.5, "1.5"},          {-314150.0, "-314150."}, {100.0, "100."},        {0.25, "0.25"},
        {1.0 / 3.0, "0.333333333"}, {1.5e10, "1.5e+010"}, {-3.1415e-5, "-3.1415e-005"}, {0.0, "0."},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::gcvt(c.value, 9), c.text) << c.value;
}

} // namespace
