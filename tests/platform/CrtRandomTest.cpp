/*
 * Checks a generator whose values repeat for a given seed and whose state belongs to each thread,
 * so seeding and drawing must happen on the same thread.
 */
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <thread>

using platform::CrtRandom;

TEST(CrtRandomTest, SeedOneGivesTheRuntimesSequence) {
    CrtRandom::srand(1);
    EXPECT_EQ(CrtRandom::rand(), 41);
    EXPECT_EQ(CrtRandom::rand(), 18467);
    EXPECT_EQ(CrtRandom::rand(), 6334);
    EXPECT_EQ(CrtRandom::rand(), 26500);
}

TEST(CrtRandomTest, ResultsStayWithinRandMaxAndRepeatForASeed) {
    CrtRandom::srand(12345);
    int first[100];
    for (int& v : first) {
        v = CrtRandom::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CrtRandom::kRandMax);
    }
    CrtRandom::srand(12345);
    for (int v : first) EXPECT_EQ(CrtRandom::rand(), v);
}

TEST(CrtRandomTest, EveryThreadStartsFromSeedOne) {
    CrtRandom::srand(777);
    int inThread = -1;
    std::thread([&] { inThread = CrtRandom::rand(); }).join();
    // 41 is the first value of seed 1; the 777 set on the outer thread does not reach the new one.
    EXPECT_EQ(inThread, 41);
}
