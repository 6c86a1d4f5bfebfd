/*
 * Checks how CXRandom derives its numbers and how random_vector fills the buffer it returns. A
 * fake clock and a seeded generator make the sum predictable where exact values are compared;
 * elsewhere only ranges and uniqueness are checked. The buffer is shared between calls, so a
 * result has to be read or copied before the next one.
 */
#include "core/CXRandom.h"

#include "platform/Clock.h"
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

TEST(CXRandomTest, DrawIsRandPlusTick) {
    platform::FakeClock clock(1000);
    platform::CrtRandom::srand(1);  // first rand() is 41
    EXPECT_EQ(CXRandom::random(10000), (41 + 1000) % 10000);
    // The second rand() is 18467, so the result is 7 + 19467 % 100 = 74.
    EXPECT_EQ(CXRandom::random(7, 100), 7 + (18467 + 1000) % 100);
}

TEST(CXRandomTest, DegenerateRanges) {
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(CXRandom::random(0), 0);
        EXPECT_EQ(CXRandom::random(1), 0);
        EXPECT_EQ(CXRandom::random(5, 1), 5);
        EXPECT_EQ(CXRandom::random(5, 0), 5);
    }
}

TEST(CXRandomTest, ResultsStayInRange) {
    for (int i = 0; i < 1000; ++i) {
        // A negative span counts by its size: -6 gives 0 to 5, and 4 numbers from -3 end at 0.
        int a = CXRandom::random(-6);
        EXPECT_TRUE(a >= 0 && a < 6) << a;
        int b = CXRandom::random(-3, 4);
        EXPECT_TRUE(b >= -3 && b <= 0) << b;
    }
}

TEST(CXRandomTest, UniqueVectorIsAPermutation) {
    int* v = CXRandom::random_vector(0, 10, 10, true);
    std::vector<int> values(v, v + 10);
    std::sort(values.begin(), values.end());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(values[i], i);
}

TEST(CXRandomTest, CountZeroMeansSpanMinusFirst) {
    int* v = CXRandom::random_vector(2, 10, 0, true);  // 8 numbers from 2 … 11
    std::set<int> values(v, v + 8);
    EXPECT_EQ(values.size(), 8u);
    for (int x : values) EXPECT_TRUE(x >= 2 && x <= 11) << x;
}

TEST(CXRandomTest, TooManyUniqueNumbersEndAndStayInRange) {
    platform::FakeClock frozen(0);  // even with time standing still
    int* v = CXRandom::random_vector(0, 3, 10, true);
    // Only three distinct values exist, so uniqueness can hold for the first three alone and later
    // entries may repeat.
    std::set<int> firstThree(v, v + 3);
    EXPECT_EQ(firstThree, (std::set<int>{0, 1, 2}));
    for (int k = 3; k < 10; ++k) EXPECT_TRUE(v[k] >= 0 && v[k] < 3) << v[k];
    int* z = CXRandom::random_vector(4, 0, 5, true);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(z[k], 4);
}

TEST(CXRandomTest, OversizedRequestLeavesTheBufferAlone) {
    int* v = CXRandom::random_vector(0, 5, 5, true);
    std::vector<int> before(v, v + 5);
    // The request exceeds the buffer, so the old contents must come back.
    int* again = CXRandom::random_vector(0, 100000, 20000, false);
    EXPECT_EQ(again, v);
    EXPECT_EQ(std::vector<int>(again, again + 5), before);
}

} // namespace
