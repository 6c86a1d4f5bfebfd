/*
 * Checks the order in which CSortedVector keeps its elements, using small objects whose compare
 * works on an integer key. Single elements are placed in ascending order as they are added, with
 * equal ones in the order of their arrival, and the tests tell equals apart by address. The
 * remaining tests pin down the exceptions: reversal, null elements, growth, and adding a whole
 * vector, which does not sort. The vectors hold plain pointers to objects that live in the tests.
 */
#include "core/CSortedVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An object ordered by a key, as drawable objects are ordered by their z.
class Keyed : public CXObject {
public:
    explicit Keyed(int k) : key(k) {}
    // Negative, zero or positive as this key is smaller, equal or larger. The cast needs another
    // Keyed that is not null, and the subtraction is sound for small keys such as those used here.
    int compare(CXObject* other) override { return key - static_cast<Keyed*>(other)->key; }
    int key;
};

// The keys and identities of a sorted vector's elements.
std::vector<Keyed*> elements(CSortedVector& v) {
    // Returns the pointers rather than the keys, so that two elements with the same key can still
    // be told apart in a comparison.
    std::vector<Keyed*> out;
    for (int i = 0; i < v.getSize(); ++i) out.push_back(static_cast<Keyed*>(v.at(i)));
    return out;
}

TEST(CSortedVectorTest, EqualKeysKeepTheOrderOfAdding) {
    Keyed five(5), three(3), secondFive(5), one(1);
    CSortedVector sorted;
    sorted.add(&five);
    sorted.add(&three);
    sorted.add(&secondFive);
    sorted.add(&one);
    const std::vector<Keyed*> expected = {&one, &three, &five, &secondFive};
    EXPECT_EQ(elements(sorted), expected);
}

TEST(CSortedVectorTest, OrderForSeveralSequences) {
    struct Case {
        std::vector<int> keys;
        std::vector<int> order; // indices into keys, as they end up
    };
    // In the last case the two -1 keys, at indices 1 and 4, come first in that order, then 0 at
    // index 3, then the two 4s at indices 0 and 2.
    const Case cases[] = {
        {{1, 2, 3}, {0, 1, 2}},
        {{3, 2, 1}, {2, 1, 0}},
        {{2, 2, 2}, {0, 1, 2}},
        {{4, -1, 4, 0, -1}, {1, 4, 3, 0, 2}},
    };
    for (const Case& c : cases) {
        // All items are created before the first address is taken, because a growing std::vector
        // moves its elements and would leave the sorted vector with dangling pointers.
        std::vector<Keyed> items;
        for (int k : c.keys) items.emplace_back(k);
        CSortedVector sorted;
        for (Keyed& item : items) sorted.add(&item);
        std::vector<Keyed*> expected;
        for (int i : c.order) expected.push_back(&items[static_cast<std::size_t>(i)]);
        EXPECT_EQ(elements(sorted), expected);
    }
}

TEST(CSortedVectorTest, ReverseKeepsAscendingAndTurnsEqualsAround) {
    Keyed five(5), three(3), secondFive(5), one(1);
    CSortedVector sorted(7);
    for (Keyed* k : {&five, &three, &secondFive, &one}) sorted.add(k);
    // The result is a new vector that the caller must delete, hence the unique_ptr; it points to
    // the same elements, and the source keeps its four. The keys still ascend, and only the two
    // fives change places, as if the elements had been added again from the back.
    std::unique_ptr<CSortedVector> reversed(sorted.reverse());
    const std::vector<Keyed*> expected = {&one, &three, &secondFive, &five};
    EXPECT_EQ(elements(*reversed), expected);
    EXPECT_EQ(sorted.getSize(), 4);

    CSortedVector empty;
    std::unique_ptr<CSortedVector> nothing(empty.reverse());
    EXPECT_EQ(nothing->getSize(), 0);
    nothing->add(&one); // still usable
    EXPECT_EQ(nothing->at(0), &one);
}

TEST(CSortedVectorTest, GrowsBeforeInsertingLikeTheVector) {
    std::vector<Keyed> items;
    for (int k = 0; k < 5; ++k) items.emplace_back(k);
    CSortedVector sorted(5);
    for (int i = 0; i < 4; ++i) sorted.add(&items[static_cast<std::size_t>(i)]);
    // Four elements leave the capacity at 5. The fifth would still fit, but adding it doubles the
    // capacity to 10, so growth comes one element before the space runs out.
    EXPECT_EQ(sorted.getCapacity(), 5);
    sorted.add(&items[4]);
    EXPECT_EQ(sorted.getCapacity(), 10);
}

TEST(CSortedVectorTest, NullElementsArePassedOver) {
    Keyed one(1), two(2);
    CSortedVector sorted;
    // The cast gives the null the type of a single element, as opposed to the vector that can also
    // be added.
    sorted.add(static_cast<CXObject*>(nullptr));
    sorted.add(&two);
    sorted.add(&one);
    ASSERT_EQ(sorted.getSize(), 3);
    // The null stays where it was put, and later elements are sorted behind it without compare
    // being called on it.
    EXPECT_EQ(sorted.at(0), nullptr);
    EXPECT_EQ(sorted.at(1), &one);
    EXPECT_EQ(sorted.at(2), &two);
}

TEST(CSortedVectorTest, AddingAVectorAppendsWithoutSorting) {
    Keyed one(1), two(2);
    CSortedVector sorted;
    sorted.add(&two);
    CXVector other;
    other.add(&one);
    // Adds the elements of the other vector, not the vector itself. They go to the end, so 1 ends
    // up behind 2 and the ascending order no longer holds after such a call.
    sorted.add(&other);
    ASSERT_EQ(sorted.getSize(), 2);
    EXPECT_EQ(sorted.at(0), &two);
    EXPECT_EQ(sorted.at(1), &one);
}

} // namespace
