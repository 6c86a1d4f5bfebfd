/*
 * Checks CStringArray, a list of string copies that either keeps every string added or, when built
 * with true, only one of each. The tests cover what the two modes do with duplicates, removal,
 * indices out of range, and reuse after emptying.
 */
#include "core/CStringArray.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringArrayTest, UniqueKeepsOneCopy) {
    CStringArray unique(true);
    EXPECT_TRUE(unique.isUnique());
    unique.add("a");
    unique.add("a");
    // Strings are compared with regard to case, so "A" is a second entry beside "a".
    unique.add("A");
    EXPECT_EQ(unique.getSize(), 2);
    EXPECT_TRUE(unique.contains("a"));
    EXPECT_TRUE(unique.contains("A"));
    EXPECT_FALSE(unique.contains("b"));
}

TEST(CStringArrayTest, NonUniqueKeepsEveryCopyAndRemoveTakesAll) {
    CStringArray list;
    EXPECT_FALSE(list.isUnique());
    list.add("a");
    list.add("b");
    list.add("a");
    list.add("c");
    list.add("a");
    EXPECT_EQ(list.getSize(), 5);
    // Takes out the copies at the start, in the middle and at the end in one call, and the
    // remaining two close up in their old order.
    list.remove("a");
    EXPECT_EQ(list.getSize(), 2);
    EXPECT_FALSE(list.contains("a"));
    EXPECT_EQ(*list.at(0), "b");
    EXPECT_EQ(*list.at(1), "c");
    list.remove("missing");
    EXPECT_EQ(list.getSize(), 2);
    // An index past the end or below zero gives null, so a caller has to test the pointer before
    // using it.
    EXPECT_EQ(list.at(2), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
}

TEST(CStringArrayTest, HoldsCopies) {
    CStringArray list;
    CXString s("orig");
    list.add(s);
    s = "changed";
    EXPECT_EQ(*list.at(0), "orig");
}

TEST(CStringArrayTest, RemoveAllEmptiesAndTheListStaysUsable) {
    CStringArray list(true);
    // The values 0 to 149 are new; the last 50 calls repeat 0 to 49 and add nothing.
    for (int i = 0; i < 200; ++i) list.add(CXString::toString(i % 150));
    EXPECT_EQ(list.getSize(), 150);
    list.removeAll();
    EXPECT_EQ(list.getSize(), 0);
    list.add("again");
    EXPECT_EQ(list.getSize(), 1);
    EXPECT_TRUE(list.contains("again"));
}

} // namespace
