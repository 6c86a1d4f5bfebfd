/*
 * Checks the value types for sizes and points: construction, arithmetic, comparison, and results
 * at the limits of int.
 */
#include "core/CXPoint.h"
#include "core/CXSize.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(CXSizeTest, Constructors) {
    CXSize zero;
    EXPECT_EQ(zero.width, 0);
    EXPECT_EQ(zero.height, 0);
    CXSize square(5);
    EXPECT_EQ(square.width, 5);
    EXPECT_EQ(square.height, 5);
    CXSize s(3, 4);
    CXSize copy(s);
    EXPECT_EQ(copy.width, 3);
    EXPECT_EQ(copy.height, 4);
}

TEST(CXSizeTest, Arithmetic) {
    struct Case {
        int w, h, mul, sum, absSum;
    };
    // AbsSum takes the absolute value of each side before adding: -3 and 4 give 3 + 4 = 7, where
    // Sum gives 1.
    const Case cases[] = {
        {3, 4, 12, 7, 7},
        {-3, 4, -12, 1, 7},
        {-3, -4, 12, -7, 7},
        {0, 9, 0, 9, 9},
    };
    for (const Case& c : cases) {
        CXSize s(c.w, c.h);
        EXPECT_EQ(s.mul(), c.mul) << c.w << "x" << c.h;
        EXPECT_EQ(s.Sum(), c.sum) << c.w << "x" << c.h;
        EXPECT_EQ(s.AbsSum(), c.absSum) << c.w << "x" << c.h;
    }
}

// INT_MAX + 1 must come out as INT_MIN, and 65536 * 65536 = 2^32 must keep just its low 32 bits,
// which are 0. Signed overflow is undefined in C++, so only arithmetic defined to wrap can
// guarantee this.
TEST(CXSizeTest, ExtremeValuesWrap) {
    EXPECT_EQ(CXSize(INT_MAX, 1).Sum(), INT_MIN);
    EXPECT_EQ(CXSize(65536, 65536).mul(), 0);
}

TEST(CXPointTest, ConstructorsAndEquality) {
    EXPECT_EQ(CXPoint(), CXPoint(0, 0));
    EXPECT_EQ(CXPoint(7), CXPoint(7, 7));
    CXPoint p(2, -3);
    CXPoint copy(p);
    EXPECT_EQ(copy.x, 2);
    EXPECT_EQ(copy.y, -3);
    EXPECT_TRUE(p == CXPoint(2, -3));
    // Each unequal point differs in one coordinate, so a comparison that ignored x or y would fail
    // here.
    EXPECT_TRUE(p != CXPoint(2, 3));
    EXPECT_TRUE(p != CXPoint(-2, -3));
}

TEST(CXPointTest, Arithmetic) {
    CXPoint p(10, -4);
    EXPECT_EQ(p + 3, CXPoint(13, -1));
    EXPECT_EQ(p - 3, CXPoint(7, -7));
    EXPECT_EQ(p + CXPoint(1, 2), CXPoint(11, -2));
    EXPECT_EQ(p - CXPoint(1, 2), CXPoint(9, -6));
    EXPECT_EQ(p, CXPoint(10, -4)); // the operators return new points
    EXPECT_EQ(CXPoint(INT_MAX, 0) + 1, CXPoint(INT_MIN, 1));
}

} // namespace
