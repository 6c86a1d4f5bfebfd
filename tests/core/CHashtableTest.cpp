/*
 * Checks CHashtable, which maps key objects to value objects through chained buckets and also
 * keeps a list of the values. Keys are found by hash code and equality, but removal and contains
 * go by the address of the value. The third constructor argument says whether the table owns its
 * keys; values stay the caller's in either case, so the tests keep them on the stack. Order
 * matters in several tests: chains keep put order, and growth rebuilds the value list.
 */
#include "core/CHashtable.h"

#include "core/CInteger.h"
#include "core/CStringHashCode.h"
#include "core/CXVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A value that counts its destructions, to prove the table never destroys values.
struct Value : CXObject {
    explicit Value(int* destroyed = nullptr) : destroyed(destroyed) {}
    // The counter is optional because most tests use values without one.
    ~Value() override {
        if (destroyed) ++*destroyed;
    }
    int* destroyed;
};

// A key that counts its destructions, to prove ownership of keys.
struct CountedKey : CInteger {
    // Hash code and equality come from CInteger, so these keys behave in the table as plain
    // integers do. The counter is required here.
    CountedKey(int v, int* destroyed) : CInteger(v), destroyed(destroyed) {}
    ~CountedKey() override { ++*destroyed; }
    int* destroyed;
};

// The element vector belongs to the table and is not deleted, unlike the one from getKeys, which
// the tests put in a unique_ptr.
std::vector<CXObject*> elementsOf(CHashtable& table) {
    std::vector<CXObject*> out;
    CXVector* elements = table.getElements();
    for (int i = 0; i < elements->getSize(); ++i) out.push_back(elements->at(i));
    return out;
}

// A second put under an equal key neither replaces nor fails: both entries stay, and get returns
// the earlier one. Removing that one by its value uncovers the later one.
TEST(CHashtableTest, PutKeepsTheFirstOfEqualKeys) {
    CHashtable table(101, 0.75, true);
    Value x, y;
    table.put(new CStringHashCode(CXString("a")), &x);
    table.put(new CStringHashCode(CXString("a")), &y);
    CStringHashCode a(CXString("a"));
    EXPECT_EQ(table.get(&a), &x);
    EXPECT_EQ(table.getSize(), 2);
    EXPECT_EQ(elementsOf(table), (std::vector<CXObject*>{&x, &y}));

    table.remove(&x);
    EXPECT_EQ(table.getSize(), 1);
    EXPECT_EQ(table.get(&a), &y);
    EXPECT_FALSE(table.contains(&x));
    EXPECT_TRUE(table.contains(&y));
}

TEST(CHashtableTest, ContainsLooksAtValuesNotKeys) {
    // The key lives on the stack, so the table must not own it; with true it would delete an
    // object that did not come from new.
    CHashtable table(11, 0.75, false);
    CInteger key(3);
    Value v;
    table.put(&key, &v);
    EXPECT_TRUE(table.contains(&v));
    EXPECT_FALSE(table.contains(&key));
}

// 5, 106 and 207 all leave 5 when divided by 101, so they share a bucket. Looking up 207 walks the
// whole chain and must still give null, because an equal bucket is not an equal key.
TEST(CHashtableTest, CollidingKeysChainAndUnchain) {
    CHashtable table(101, 0.75, true);
    Value five, other;
    table.put(new CInteger(5), &five);
    table.put(new CInteger(106), &other);  // same bucket as 5
    CInteger k5(5), k106(106), k207(207);
    EXPECT_EQ(table.get(&k5), &five);
    EXPECT_EQ(table.get(&k106), &other);
    EXPECT_EQ(table.get(&k207), nullptr);
    std::unique_ptr<CXVector> keys(table.getKeys());
    ASSERT_EQ(keys->getSize(), 2);
    EXPECT_EQ(static_cast<CInteger*>(keys->at(0))->toInt(), 5);
    EXPECT_EQ(static_cast<CInteger*>(keys->at(1))->toInt(), 106);
    // Takes out the head of the chain; the entry behind it must stay reachable. Removing that one
    // too empties the bucket, which the later put of 106 uses again.
    table.remove(&five);
    EXPECT_EQ(table.get(&k106), &other);
    table.remove(&other);
    EXPECT_EQ(table.getSize(), 0);
    // An empty table gives null, not an empty vector, so callers have to check before using the
    // result.
    EXPECT_EQ(table.getKeys(), nullptr);
    Value again;
    table.put(new CInteger(106), &again);
    EXPECT_EQ(table.get(&k106), &again);
}

// In C++ a remainder takes the sign of the dividend: -70 % 11 is -4 and -1 % 11 is -1. Used
// directly as an index, either would fall in front of the bucket array.
TEST(CHashtableTest, NegativeHashCodesFindTheirBucket) {
    CHashtable table(11, 0.75, true);
    Value v, w;
    table.put(new CStringHashCode(CXString("\xB9")), &v);  // hash -70
    table.put(new CInteger(-1), &w);
    CStringHashCode key(CXString("\xB9"));
    CInteger minusOne(-1);
    EXPECT_EQ(table.get(&key), &v);
    EXPECT_EQ(table.get(&minusOne), &w);
}

// The number of puts that still fit is the bucket count times the load factor, rounded down: 101 *
// 0.75 = 75.75 gives 75, and 11 * 0.75 = 8.25 gives 8.
struct GrowthCase {
    int buckets;
    double loadFactor;
    int putsBeforeGrowth;
};

TEST(CHashtableTest, GrowsBeforeTheInsertionThatWouldExceedTheLoad) {
    const GrowthCase cases[] = {{101, 0.75, 75}, {10001, 1.0, 10001}, {11, 0.75, 8}};
    for (const auto& c : cases) {
        CHashtable table(c.buckets, c.loadFactor, true);
        // The vector has its full size from the start, since the table keeps addresses of its
        // elements and a reallocation would leave them dangling.
        std::vector<Value> values(static_cast<std::size_t>(c.putsBeforeGrowth + 1));
        for (int i = 0; i < c.putsBeforeGrowth; ++i) table.put(new CInteger(i), &values[i]);
        EXPECT_EQ(table.getBucketCount(), c.buckets);
        table.put(new CInteger(c.putsBeforeGrowth), &values.back());
        EXPECT_EQ(table.getBucketCount(), 2 * c.buckets);
        EXPECT_EQ(table.getSize(), c.putsBeforeGrowth + 1);
        // Doubling changes the bucket of many keys, so each one is looked up again: 101 was the
        // old divisor, 202 is the new one.
        for (int i = 0; i <= c.putsBeforeGrowth; ++i) {
            CInteger key(i);
            EXPECT_EQ(table.get(&key), &values[i]);
        }
    }
}

// The order of the value list is only put order until the table grows. The fourth put exceeds 3 *
// 1.0, so the three old entries are put again bucket by bucket before the new one is added; code
// that walks the elements must not count on a stable order.
TEST(CHashtableTest, GrowthReordersTheValueListByBucket) {
    CHashtable table(3, 1.0, true);
    Value a, b, c, d;
    table.put(new CInteger(5), &a);   // bucket 2
    table.put(new CInteger(3), &b);   // bucket 0
    table.put(new CInteger(1), &c);   // bucket 1
    EXPECT_EQ(elementsOf(table), (std::vector<CXObject*>{&a, &b, &c}));
    table.put(new CInteger(0), &d);   // grows to 6: re-put in old bucket order 3, 1, 5, then 0
    EXPECT_EQ(elementsOf(table), (std::vector<CXObject*>{&b, &c, &a, &d}));
}

TEST(CHashtableTest, OwnedKeysAreDestroyedValuesNever) {
    int keysDestroyed = 0, valuesDestroyed = 0;
    // The counters are declared before the values, so they still exist when the values' own
    // destructors add to them at the end of the test.
    Value v1(&valuesDestroyed), v2(&valuesDestroyed), v3(&valuesDestroyed);
    {
        CHashtable table(101, 0.75, true);
        table.put(new CountedKey(1, &keysDestroyed), &v1);
        // 102 falls into the same bucket as 1, so the removal of v1 below must destroy one key of
        // a chain and leave the other.
        table.put(new CountedKey(102, &keysDestroyed), &v2);
        table.put(new CountedKey(3, &keysDestroyed), &v3);
        table.remove(&v1);
        EXPECT_EQ(keysDestroyed, 1);
        table.clear();
        EXPECT_EQ(keysDestroyed, 3);
        EXPECT_EQ(table.getSize(), 0);
        EXPECT_EQ(table.getElements()->getSize(), 0);
        // The table stays usable after clear, and this last key is destroyed with the table, which
        // makes four.
        table.put(new CountedKey(4, &keysDestroyed), &v1);
    }
    EXPECT_EQ(keysDestroyed, 4);
    EXPECT_EQ(valuesDestroyed, 0);
}

// 7 and 108 share bucket 7, so the copied chain is checked as well as single entries. The copy
// does not own its keys; they belong to the original, which therefore has to outlive any use of
// the copy.
TEST(CHashtableTest, CloneSharesEntriesWithoutOwningKeys) {
    CHashtable table(101, 0.75, true);
    Value v, w;
    table.put(new CInteger(7), &v);
    table.put(new CInteger(108), &w);
    std::unique_ptr<CHashtable> copy(static_cast<CHashtable*>(table.clone()));
    CInteger k7(7), k108(108);
    EXPECT_EQ(copy->get(&k7), &v);
    EXPECT_EQ(copy->get(&k108), &w);
    EXPECT_EQ(copy->getSize(), 2);
    EXPECT_EQ(elementsOf(*copy), elementsOf(table));
    copy.reset();  // must not destroy the original's keys
    EXPECT_EQ(table.get(&k7), &v);
}

// One remove call takes out one entry, even when the value is stored several times. The choice
// follows the buckets, not the order of the puts: 7 was put first, but its bucket comes after
// buckets 2 and 3, so it stays to the end.
TEST(CHashtableTest, RemoveTakesTheFirstEntryOfTheValueInBucketOrder) {
    CHashtable table(11, 1.0, true);
    Value shared, other;
    table.put(new CInteger(7), &shared);   // bucket 7
    table.put(new CInteger(2), &other);    // bucket 2
    table.put(new CInteger(13), &shared);  // bucket 2, after 2
    table.put(new CInteger(3), &shared);   // bucket 3
    CInteger k2(2), k3(3), k7(7), k13(13);
    table.remove(&shared);  // bucket 2 comes first: 13 goes
    EXPECT_EQ(table.get(&k13), nullptr);
    EXPECT_EQ(table.get(&k2), &other);
    EXPECT_EQ(table.get(&k3), &shared);
    table.remove(&shared);  // then bucket 3
    EXPECT_EQ(table.get(&k3), nullptr);
    EXPECT_EQ(table.get(&k7), &shared);
    // Freed places are taken again; the chain keeps put order.
    Value late;
    table.put(new CInteger(24), &late);  // bucket 2, after 2
    table.put(new CInteger(35), &late);  // bucket 2, after 24
    std::unique_ptr<CXVector> keys(table.getKeys());
    // Four keys are left: 2, 24 and 35 chained in bucket 2, then 7 in its own bucket.
    ASSERT_EQ(keys->getSize(), 4);
    EXPECT_EQ(static_cast<CInteger*>(keys->at(0))->toInt(), 2);
    EXPECT_EQ(static_cast<CInteger*>(keys->at(1))->toInt(), 24);
    EXPECT_EQ(static_cast<CInteger*>(keys->at(2))->toInt(), 35);
    EXPECT_EQ(static_cast<CInteger*>(keys->at(3))->toInt(), 7);
    table.clear();
    EXPECT_EQ(table.get(&k2), nullptr);
    // 13 goes into the bucket that held 2, 24 and 35; the old chain must not show up again behind
    // it.
    table.put(new CInteger(13), &other);
    EXPECT_EQ(table.get(&k13), &other);
    EXPECT_EQ(table.get(&k2), nullptr);
}

TEST(CHashtableTest, RemovingAnAbsentValueChangesNothing) {
    CHashtable table(11, 0.75, true);
    Value v, absent;
    table.put(new CInteger(1), &v);
    table.remove(&absent);
    EXPECT_EQ(table.getSize(), 1);
}

} // namespace
