/*
 * Exercises CXVector, an ordered container of object pointers, through adding, searching,
 * replacing, removing, inserting, growing, copying and cloning. Each test builds its own pool of
 * objects and its own vectors, so no state carries over between tests. Checks compare pointer
 * identity, with the pool index showing which object should sit in which slot. The pool is
 * declared first and so is destroyed after the vectors that point into it.
 */
#include "core/CXVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A row of distinct objects to store.
struct Objects {
    // The pool is sized once and never resized, since reallocation would invalidate the pointers
    // already handed out.
    explicit Objects(int n) : items(static_cast<std::size_t>(n)) {}
    CXObject* operator[](int i) { return &items[static_cast<std::size_t>(i)]; }
    std::vector<CXObject> items;
};

TEST(CXVectorTest, DefaultsAndBasicOperations) {
    Objects obj(4);
    CXVector vector;
    EXPECT_EQ(vector.getCapacity(), 101);
    vector.add(obj[0]);
    vector.add(obj[1]);
    vector.add(obj[0]);
    EXPECT_EQ(vector.getSize(), 3);
    EXPECT_EQ(vector.find(obj[0]), 0);
    EXPECT_EQ(vector.find(obj[3]), -1);
    EXPECT_TRUE(vector.contains(obj[1]));
    EXPECT_FALSE(vector.contains(obj[2]));
    // Only the first match changes: obj[0] sits in slots 0 and 2, and slot 2 still holds it
    // afterwards.
    EXPECT_TRUE(vector.replace(obj[0], obj[2]));
    EXPECT_FALSE(vector.replace(obj[3], obj[2]));
    EXPECT_EQ(vector[0], obj[2]);
    EXPECT_EQ(vector.at(2), obj[0]);

    vector.remove(obj[1]);
    ASSERT_EQ(vector.getSize(), 2);
    EXPECT_EQ(vector.at(0), obj[2]);
    EXPECT_EQ(vector.at(1), obj[0]);
    vector.remove(obj[3]);
    EXPECT_EQ(vector.getSize(), 2);
    vector.removeAll();
    EXPECT_EQ(vector.getSize(), 0);
    EXPECT_EQ(vector.at(0), nullptr);
}

TEST(CXVectorTest, IndicesOutsideTheElements) {
    Objects obj(3);
    CXVector vector(10, 0.75f);
    vector.add(obj[0]);
    vector.add(obj[1]);
    // With 2 elements and capacity 10, these are below zero, just past the last element, the last
    // allocated slot, and just past the allocation.
    for (int bad : {-1, 2, 9, 10}) {
        EXPECT_EQ(vector[bad], nullptr) << bad;
        EXPECT_EQ(vector.at(bad), nullptr) << bad;
        vector.removeAt(bad);
        EXPECT_EQ(vector.setAt(bad, obj[2]), nullptr) << bad;
        EXPECT_EQ(vector.getSize(), 2) << bad;
    }
    vector.insertAt(-1, obj[2]);
    // Index 2 would equal the size and append, so 3 is the first position too high.
    vector.insertAt(3, obj[2]);
    EXPECT_EQ(vector.getSize(), 2);
    EXPECT_FALSE(vector.contains(obj[2]));
}

TEST(CXVectorTest, SetAtOnlyWithinTheElements) {
    Objects obj(3);
    CXVector empty(10, 0.75f);
    EXPECT_EQ(empty.setAt(3, obj[0]), nullptr);
    EXPECT_EQ(empty.getSize(), 0);
    empty.add(obj[1]);
    EXPECT_EQ(empty.at(0), obj[1]); // nothing was stored in slot 3 or elsewhere
    EXPECT_EQ(empty.setAt(0, obj[2]), obj[1]);
    EXPECT_EQ(empty.at(0), obj[2]);
}

TEST(CXVectorTest, InsertAtGrowsBeforeInserting) {
    Objects obj(6);
    CXVector vector(5, 0.75f);
    for (int i = 0; i < 4; ++i) vector.insertAt(0, obj[i]);
    EXPECT_EQ(vector.getCapacity(), 5);
    vector.insertAt(2, obj[4]); // 4 elements > 5 × 0.75
    EXPECT_EQ(vector.getCapacity(), 10);
    // The four inserts at the front leave 3, 2, 1, 0; placing 4 at index 2 shifts 1 and 0 right.
    const int expected[] = {3, 2, 4, 1, 0};
    ASSERT_EQ(vector.getSize(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(vector.at(i), obj[expected[i]]) << i;
    vector.insertAt(5, obj[5]);
    EXPECT_EQ(vector.at(5), obj[5]);
}

TEST(CXVectorTest, AddVectorAppendsInOrder) {
    Objects obj(4);
    CXVector vector(4, 0.75f);
    vector.add(obj[0]);
    vector.add(obj[1]);
    CXVector other;
    other.add(obj[2]);
    other.add(obj[3]);
    vector.add(&other);
    // Incoming elements count towards growth: 2 held plus 2 added is 4, above 4 × 0.75 = 3.
    EXPECT_EQ(vector.getCapacity(), 8);
    ASSERT_EQ(vector.getSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vector.at(i), obj[i]);
    // The cast selects the overload that appends another vector; a null one adds nothing.
    vector.add(static_cast<CXVector*>(nullptr));
    EXPECT_EQ(vector.getSize(), 4);
}

TEST(CXVectorTest, CopyIntoReplacesTheTargetsElements) {
    Objects obj(12);
    CXVector source;
    for (int i = 0; i < 10; ++i) source.add(obj[i]);
    CXVector target(2, 0.75f);
    target.add(obj[10]);
    target.add(obj[11]);
    target.add(obj[11]);
    // A target too small for the elements grows instead of being overrun.
    source.copyInto(&target);
    ASSERT_EQ(target.getSize(), 10);
    EXPECT_GE(target.getCapacity(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(target.at(i), obj[i]);
    EXPECT_EQ(source.getSize(), 10);

    CXVector empty;
    empty.copyInto(&target);
    EXPECT_EQ(target.getSize(), 0);
    source.copyInto(nullptr);
    // Copying onto itself must keep the elements, which clearing the target first would lose.
    source.copyInto(&source);
    EXPECT_EQ(source.getSize(), 10);
}

TEST(CXVectorTest, CloneHoldsTheSameObjects) {
    Objects obj(2);
    CXVector vector(3, 0.75f);
    vector.add(obj[0]);
    vector.add(obj[1]);
    // The caller owns the clone, but the objects in it still belong to the pool.
    std::unique_ptr<CXObject> copy(vector.clone());
    auto* clone = dynamic_cast<CXVector*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getCapacity(), 3);
    ASSERT_EQ(clone->getSize(), 2);
    EXPECT_EQ(clone->at(0), obj[0]);
    EXPECT_EQ(clone->at(1), obj[1]);
}

} // namespace
