/*
 * Checks what callers can observe of CXArray: when its storage doubles, what an index reads, and
 * that it holds bare pointers it neither copies nor deletes. The elements are local objects,
 * declared ahead of the array that points at them, and the tests compare addresses rather than
 * contents, apart from one string comparison. Two limits matter throughout: the element count,
 * which bounds reading by index, and the larger storage, which setAt can reach beyond that count.
 */
#include "core/CXArray.h"
#include "core/CXString.h"
#include "core/CXVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Distinct objects to store; the arrays never look into them.
struct Slots {
    // The vector gets its full length here and is not resized afterwards, so the addresses that
    // operator[] hands out stay valid for as long as the pool lives. Growing it later would leave
    // the arrays with dangling pointers.
    explicit Slots(int n) : objects(static_cast<std::size_t>(n)) {}
    CXObject* operator[](int i) { return &objects[static_cast<std::size_t>(i)]; }
    std::vector<CXObject> objects;
};

TEST(CXArrayTest, DefaultsAndEmptyArray) {
    CXArray array;
    EXPECT_EQ(array.getSize(), 0);
    EXPECT_EQ(array.getCapacity(), 101);
    EXPECT_EQ(array.at(0), nullptr);
    EXPECT_EQ(array.find(nullptr), -1);
}

// The growth rule, shared by CXArray and CXVector: after each add the storage
// doubles once the count exceeds capacity × threshold, and also once the
// count reaches the capacity (which only thresholds of 1 or more can make happen).
TEST(CXArrayTest, GrowthOnTheDocumentedAdds) {
    struct Case {
        int capacity;
        float threshold;
        int adds;
        int expectedCapacity;
    };
    // For capacity 101 the limit is 75.75, so the 75th add keeps 101 and the 76th gives 202. For
    // capacity 5 it is 3.75: the 4th add gives 10, whose limit of 7.5 is passed by the 8th, giving
    // 20. With {4, 1.0f} four is not above four, so the doubling comes from the count reaching the
    // capacity.
    const Case cases[] = {
        {101, 0.75f, 75, 101}, {101, 0.75f, 76, 202}, {5, 0.75f, 3, 5},  {5, 0.75f, 4, 10},
        {5, 0.75f, 7, 10},     {5, 0.75f, 8, 20},     {4, 1.0f, 3, 4},   {4, 1.0f, 4, 8},
        {4, 2.0f, 4, 8},       {4, 2.0f, 8, 16},      {1, 0.75f, 1, 2},  {2, 0.5f, 1, 2},
        {2, 0.5f, 2, 4},
    };
    for (const Case& c : cases) {
        Slots slots(c.adds);
        CXArray array(c.capacity, c.threshold);
        CXVector vector(c.capacity, c.threshold);
        for (int i = 0; i < c.adds; ++i) {
            // Both containers receive the same sequence, so a change of the growth rule in only
            // one of them fails here.
            array.add(slots[i]);
            vector.add(slots[i]);
        }
        EXPECT_EQ(array.getCapacity(), c.expectedCapacity) << c.capacity << "/" << c.threshold << " after " << c.adds;
        EXPECT_EQ(vector.getCapacity(), c.expectedCapacity) << c.capacity << "/" << c.threshold << " after " << c.adds;
        ASSERT_EQ(array.getSize(), c.adds);
        for (int i = 0; i < c.adds; ++i) EXPECT_EQ(array.at(i), slots[i]);
    }
}

TEST(CXArrayTest, HighThresholdsKeepEveryElement) {
    Slots slots(1000);
    // The threshold limit is 3 × 5 = 15, far beyond the three slots, so growth has to come from
    // the count reaching the capacity. That doubles 3, 6, 12 and so on up to 1536, ahead of the
    // 1000 elements.
    CXArray array(3, 5.0f);
    for (int i = 0; i < 1000; ++i) array.add(slots[i]);
    ASSERT_EQ(array.getSize(), 1000);
    EXPECT_GE(array.getCapacity(), 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(array[i], slots[i]);
}

TEST(CXArrayTest, UnusableConstructionArgumentsAreReplaced) {
    Slots slots(4);
    // A capacity below 1 becomes 1, so the storage can always double.
    for (int capacity : {0, -5}) {
        CXArray array(capacity, 0.75f);
        EXPECT_EQ(array.getCapacity(), 1);
        // Two adds follow because one would fit the single slot even if doubling did not work.
        array.add(slots[0]);
        array.add(slots[1]);
        EXPECT_EQ(array.at(1), slots[1]);
    }
    // A threshold that is not a positive number acts as 0.75.
    for (float threshold : {0.0f, -1.0f, std::nanf("")}) {
        // NaN is in the list because comparisons such as threshold <= 0 are false for it; a check
        // written that way would let it through.
        CXArray array(5, threshold);
        for (int i = 0; i < 3; ++i) array.add(slots[i]);
        EXPECT_EQ(array.getCapacity(), 5);
        array.add(slots[3]);
        EXPECT_EQ(array.getCapacity(), 10);
        CXArray other(5, threshold);
        // An array argument adds its elements and not itself, hence the size of 4 below.
        other.add(&array);
        EXPECT_EQ(other.getSize(), 4);
        EXPECT_EQ(other.setAt(30, slots[0]), nullptr);
        // The storage doubles until the index is no longer above the limit: 10 and 20 have limits
        // of 7.5 and 15, while 40 has exactly 30, which index 30 does not exceed.
        EXPECT_GE(other.getCapacity(), 40);
    }
}

TEST(CXArrayTest, FindReplaceRemove) {
    Slots slots(4);
    CXArray array;
    array.add(slots[0]);
    array.add(slots[1]);
    // The same pointer is stored twice, so that find and replace have a later duplicate they must
    // pass over.
    array.add(slots[0]);
    EXPECT_EQ(array.find(slots[0]), 0);
    EXPECT_EQ(array.find(slots[1]), 1);
    EXPECT_EQ(array.find(slots[2]), -1);
    EXPECT_TRUE(array.contains(slots[1]));
    EXPECT_FALSE(array.contains(slots[3]));

    EXPECT_TRUE(array.replace(slots[0], slots[2])); // the first only
    EXPECT_EQ(array.at(0), slots[2]);
    EXPECT_EQ(array.at(2), slots[0]);
    EXPECT_FALSE(array.replace(slots[3], slots[2]));

    // After the replacement the order is slots 2, 1, 0, so this takes out the last element and the
    // two before it keep their places.
    array.remove(slots[0]);
    ASSERT_EQ(array.getSize(), 2);
    EXPECT_EQ(array.at(0), slots[2]);
    EXPECT_EQ(array.at(1), slots[1]);
    array.remove(slots[3]);
    EXPECT_EQ(array.getSize(), 2);

    array.removeAll();
    EXPECT_EQ(array.getSize(), 0);
    EXPECT_EQ(array.at(0), nullptr);
    EXPECT_FALSE(array.contains(slots[2]));
}

TEST(CXArrayTest, RemoveAtOutsideChangesNothing) {
    Slots slots(3);
    CXArray array;
    for (int i = 0; i < 3; ++i) array.add(slots[i]);
    // Index 3 equals the count and is the nearest invalid one: removal needs an existing element,
    // unlike insertion, which accepts that index.
    for (int bad : {-1, 3, 100}) {
        array.removeAt(bad);
        ASSERT_EQ(array.getSize(), 3) << bad;
    }
    array.removeAt(1);
    ASSERT_EQ(array.getSize(), 2);
    EXPECT_EQ(array.at(0), slots[0]);
    EXPECT_EQ(array.at(1), slots[2]);
}

TEST(CXArrayTest, IndicesOutsideTheElementsReadNull) {
    Slots slots(2);
    CXArray array(10, 0.75f);
    array.add(slots[0]);
    array.add(slots[1]);
    // Indices 2 and 9 lie inside the storage of 10 but past the two elements, so reads are bounded
    // by the count and not by the capacity.
    for (int bad : {-1, 2, 9, 10, 1000}) {
        EXPECT_EQ(array[bad], nullptr) << bad;
        EXPECT_EQ(array.at(bad), nullptr) << bad;
        EXPECT_EQ(array.stringAt(bad), nullptr) << bad;
    }
}

TEST(CXArrayTest, StringAtGivesTheElementAsString) {
    CXString first("first"), second("second");
    CXArray array;
    array.add(&first);
    array.add(&second);
    EXPECT_EQ(array.stringAt(1), &second);
    EXPECT_EQ(*array.stringAt(0), "first");
    EXPECT_EQ(array.stringAt(array.getSize()), nullptr);
}

TEST(CXArrayTest, SetAtFillsAnySlotOfTheStorage) {
    Slots slots(4);
    CXArray array(10, 0.75f);
    // Beyond the count: stored, the count stays, reading by index still sees nothing.
    EXPECT_EQ(array.setAt(3, slots[0]), nullptr);
    EXPECT_EQ(array.getSize(), 0);
    EXPECT_EQ(array.at(3), nullptr);
    // setAt returns what the slot held before. Getting slots[0] back proves that the earlier call
    // stored it, although at(3) could not show it.
    EXPECT_EQ(array.setAt(3, slots[1]), slots[0]);
    // Negative indices do nothing.
    EXPECT_EQ(array.setAt(-1, slots[2]), nullptr);
    EXPECT_EQ(array.getCapacity(), 10);
    // An index above capacity × threshold grows the storage first.
    EXPECT_EQ(array.setAt(8, slots[2]), nullptr);
    EXPECT_EQ(array.getCapacity(), 20);
    EXPECT_EQ(array.setAt(31, slots[3]), nullptr);
    // One call may double more than once: 20 has a limit of 15 and 40 a limit of 30, both below
    // index 31, so the storage ends at 80.
    EXPECT_EQ(array.getCapacity(), 80);
    // Growth keeps what was stored beyond the count.
    EXPECT_EQ(array.setAt(3, nullptr), slots[1]);
    EXPECT_EQ(array.setAt(8, nullptr), slots[2]);
    // Within the elements it replaces.
    array.add(slots[0]);
    EXPECT_EQ(array.setAt(0, slots[1]), slots[0]);
    EXPECT_EQ(array.at(0), slots[1]);
}

TEST(CXArrayTest, SetAtBeyondTheStorageWithHighThreshold) {
    Slots slots(1);
    CXArray array(4, 2.0f);
    EXPECT_EQ(array.setAt(6, slots[0]), nullptr); // 6 <= 4 × 2: no growth, and no slot 6
    EXPECT_EQ(array.getCapacity(), 4);
    // Null again: the first call did not keep the pointer anywhere.
    EXPECT_EQ(array.setAt(6, slots[0]), nullptr);
}

TEST(CXArrayTest, FarSlotsOfALargeStorageKeepWhatWasPut) {
    Slots slots(3);
    // The growth limit is 75000, so the indices near 70000 are reached without changing the
    // storage.
    CXArray array(100000, 0.75f);
    EXPECT_EQ(array.setAt(70000, slots[0]), nullptr);
    EXPECT_EQ(array.setAt(3, slots[1]), nullptr);
    EXPECT_EQ(array.setAt(69999, slots[2]), nullptr);
    EXPECT_EQ(array.setAt(70000, slots[2]), slots[0]);
    EXPECT_EQ(array.getCapacity(), 100000);
    for (int i = 0; i < 5; ++i) array.add(slots[0]);
    EXPECT_EQ(array.getSize(), 5);
    // The fourth add wrote to slot 3, so the value returned is slots[0] and no longer the slots[1]
    // put there by setAt. Adding does not skip slots that were filled beyond the count.
    EXPECT_EQ(array.setAt(3, nullptr), slots[0]);
    EXPECT_EQ(array.setAt(69999, nullptr), slots[2]);
    EXPECT_EQ(array.setAt(99999, nullptr), nullptr);
}

TEST(CXArrayTest, RemovedSlotKeepsItsOldContent) {
    Slots slots(3);
    CXArray array(10, 0.75f);
    array.add(slots[0]);
    array.add(slots[1]);
    array.removeAt(0);
    EXPECT_EQ(array.at(1), nullptr);
    // Removal moved slots[1] down to index 0 but did not clear slot 1, so the old pointer is still
    // there and comes back from setAt.
    EXPECT_EQ(array.setAt(1, slots[2]), slots[1]);
}

TEST(CXArrayTest, InsertAt) {
    Slots slots(5);
    CXArray array;
    array.insertAt(0, slots[1]);            // into the empty array
    array.insertAt(0, slots[0]);            // at the front
    array.insertAt(2, slots[3]);            // at the end
    array.insertAt(2, slots[2]);            // in the middle
    array.insertAt(-1, slots[4]);           // outside: nothing
    // An index equal to the count appends; one more would leave a gap, so nothing is inserted.
    array.insertAt(array.getSize() + 1, slots[4]);
    ASSERT_EQ(array.getSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(array.at(i), slots[i]);
}

TEST(CXArrayTest, InsertAtGrowsWhenFull) {
    Slots slots(6);
    CXArray array(5, 0.75f);
    // Growth on insertion looks at the index, and index 0 never exceeds 3.75. Only a full storage
    // makes the next insertion double it.
    for (int i = 0; i < 5; ++i) array.insertAt(0, slots[i]);
    EXPECT_EQ(array.getCapacity(), 5); // inserting at the front fills every slot
    array.insertAt(0, slots[5]);
    EXPECT_EQ(array.getCapacity(), 10);
    ASSERT_EQ(array.getSize(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(array.at(i), slots[5 - i]);
    // Appending through insertAt grows once the index passes capacity × threshold.
    CXArray appended(5, 0.75f);
    for (int i = 0; i < 4; ++i) appended.insertAt(i, slots[i]);
    EXPECT_EQ(appended.getCapacity(), 5);
    appended.insertAt(4, slots[4]);
    EXPECT_EQ(appended.getCapacity(), 10);
}

TEST(CXArrayTest, AddArrayGrowsFirstAndAppendsInOrder) {
    Slots slots(4);
    CXArray array(4, 0.75f);
    array.add(slots[0]);
    array.add(slots[1]);
    CXArray other;
    other.add(slots[2]);
    other.add(slots[3]);
    array.add(&other);
    EXPECT_EQ(array.getCapacity(), 8); // 4 elements > 4 × 0.75
    ASSERT_EQ(array.getSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(array.at(i), slots[i]);
    EXPECT_EQ(other.getSize(), 2);
    // The cast selects the overload that takes an array; a null array adds nothing.
    array.add(static_cast<CXArray*>(nullptr));
    EXPECT_EQ(array.getSize(), 4);
}

TEST(CXArrayTest, AddingAnArrayToItselfDoublesItsElementsOnce) {
    Slots slots(2);
    CXArray array(2, 0.75f);
    array.add(slots[0]);
    array.add(slots[1]);
    // Only the two elements present at the start are appended. An end that moved along with the
    // count would never be reached.
    array.add(&array);
    ASSERT_EQ(array.getSize(), 4);
    EXPECT_EQ(array.at(2), slots[0]);
    EXPECT_EQ(array.at(3), slots[1]);
}

TEST(CXArrayTest, CloneHoldsTheSamePointers) {
    Slots slots(3);
    CXArray array(7, 0.75f);
    for (int i = 0; i < 3; ++i) array.add(slots[i]);
    // The caller owns the clone, and unique_ptr deletes it. The elements belong to the pool's
    // vector, so neither array may delete them.
    std::unique_ptr<CXObject> copy(array.clone());
    auto* clone = dynamic_cast<CXArray*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getCapacity(), 7);
    ASSERT_EQ(clone->getSize(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(clone->at(i), slots[i]);
    clone->removeAll();
    EXPECT_EQ(array.getSize(), 3);
}

} // namespace
