/*
 * Checks the records that hold raw pointers, CXPair and CXTriple, and the integer object CInteger.
 * Records are filled by constructor and setters, read back, and cloned; clone returns a CXObject
 * pointer that the caller owns, so the tests keep it in a unique_ptr and cast it to its real type.
 * CInteger is made from numbers and text, compared as a hash key, counted and printed.
 */
#include "core/CInteger.h"
#include "core/CXPair.h"
#include "core/CXString.h"
#include "core/CXTriple.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

TEST(CXPairTest, NamedPairIsLowerCaseWithBothPointers) {
    int a = 0; // an address to store in the record
    CXPair pair(CXString("MiXeD"), &a);
    EXPECT_EQ(pair.getName(), "mixed");
    EXPECT_EQ(pair.getFirst(), &a);
    EXPECT_EQ(pair.getSecond(), &a);
    // Polish capitals follow the engine's Windows-1250 table: Ł, Ó -> ł, ó.
    CXPair polish(CXString("\xA3\xD3Z"), nullptr);
    // 0xA3 becomes 0xB3 and 0xD3 becomes 0xF3; an ASCII-only lower-casing would change just the Z.
    EXPECT_EQ(polish.getName(), "\xB3\xF3z");
}

TEST(CXPairTest, UnnamedPairAndSetters) {
    int a = 0, b = 0, c = 0; // addresses to store in the records
    CXPair pair(&a, &b);
    EXPECT_EQ(pair.getName().GetLength(), 0);
    EXPECT_EQ(pair.getFirst(), &a);
    EXPECT_EQ(pair.getSecond(), &b);
    pair.setFirst(&c);
    pair.setSecond(nullptr);
    EXPECT_EQ(pair.getFirst(), &c);
    EXPECT_EQ(pair.getSecond(), nullptr);
}

TEST(CXPairTest, CloneIsNamedClonedWithSamePointers) {
    int a = 0, b = 0; // addresses to store in the record
    CXPair pair(CXString("Door"), &a);
    // The named constructor put &a in both places, so the second is replaced to show that the
    // clone copies each pointer separately.
    pair.setSecond(&b);
    std::unique_ptr<CXObject> copy(pair.clone());
    auto* clone = dynamic_cast<CXPair*>(copy.get());
    ASSERT_NE(clone, nullptr);
    // The name is not carried over: the clone gets this fixed one, while the original keeps
    // "door".
    EXPECT_EQ(clone->getName(), "cloned");
    EXPECT_EQ(clone->getFirst(), &a);
    EXPECT_EQ(clone->getSecond(), &b);
    EXPECT_EQ(pair.getName(), "door");
}

TEST(CXTripleTest, PointersSettersAndClone) {
    int a = 0, b = 0, c = 0; // addresses to store in the records
    CXTriple triple(&a, &b, &c);
    EXPECT_EQ(triple.getFirst(), &a);
    EXPECT_EQ(triple.getSecond(), &b);
    EXPECT_EQ(triple.getThird(), &c);
    // The pointers change before cloning, so the clone must take the current values and not those
    // given to the constructor.
    triple.setFirst(&c);
    triple.setSecond(&a);
    triple.setThird(nullptr);
    std::unique_ptr<CXObject> copy(triple.clone());
    auto* clone = dynamic_cast<CXTriple*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getFirst(), &c);
    EXPECT_EQ(clone->getSecond(), &a);
    EXPECT_EQ(clone->getThird(), nullptr);
}

TEST(CIntegerTest, ValueFromNumberAndText) {
    EXPECT_EQ(CInteger().toInt(), 0);
    EXPECT_EQ(CInteger(-12).toInt(), -12);
    struct Case {
        const char* text;
        int value;
    };
    // Leading blanks are skipped, reading stops at the first character that is no digit, and text
    // without a leading number gives 0.
    const Case cases[] = {{"42", 42}, {"-7abc", -7}, {"  15", 15}, {"abc", 0}, {"", 0}};
    for (const Case& t : cases) {
        EXPECT_EQ(CInteger(CXString(t.text)).toInt(), t.value) << t.text;
        // Starting from 99 shows that parse overwrites the old value with 0 even for "abc" and
        // empty text.
        CInteger parsed(99);
        parsed.parse(CXString(t.text));
        EXPECT_EQ(parsed.toInt(), t.value) << t.text;
    }
    CInteger original(5);
    CInteger copy(original);
    EXPECT_EQ(copy.toInt(), 5);
}

TEST(CIntegerTest, HashKeyBehaviour) {
    CInteger five(5), otherFive(5), six(6);
    CXObject plain;
    EXPECT_EQ(five.getHashcode(), 5);
    // The hash is the value itself and can be negative, so it cannot serve directly as a bucket
    // index.
    EXPECT_EQ(CInteger(-3).getHashcode(), -3);
    EXPECT_TRUE(five.equals(&otherFive));
    EXPECT_FALSE(five.equals(&six));
    // Another object type or null compares as unequal instead of failing, so mixed keys can be
    // compared.
    EXPECT_FALSE(five.equals(&plain));
    EXPECT_FALSE(five.equals(nullptr));
    // compare, clone and the text form are the root's.
    EXPECT_EQ(five.compare(&otherFive), 0);
    // Code that clones objects through the root class must be ready for null from a CInteger.
    EXPECT_EQ(five.clone(), nullptr);
    EXPECT_EQ(five.toString().GetLength(), 0);
}

TEST(CIntegerTest, CountingAndText) {
    CInteger n(1);
    n.increment();
    n.increment();
    n.decrement();
    EXPECT_EQ(n.toInt(), 2);
    CInteger top(INT_MAX);
    top.increment();
    EXPECT_EQ(top.toInt(), INT_MIN);
    // This static form takes the number as an argument; the inherited one without arguments gives
    // empty text, as checked above.
    EXPECT_EQ(CInteger::toString(-15), "-15");
    EXPECT_EQ(CInteger::toString(0), "0");
}

} // namespace
