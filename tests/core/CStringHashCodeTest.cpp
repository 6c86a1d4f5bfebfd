/*
 * Checks CStringHashCode, a string key that carries a hash of its text. The hash adds up, for each
 * position i from 0, a shift 1 << (i % 16) and the character times i + 1, wrapped to 32 bits. The
 * tests work out the expected values separately and then check that set keeps text and hash in
 * step and that equals goes by the text.
 */
#include "core/CStringHashCode.h"

#include "core/CInteger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CStringHashCodeTest, HashCodesOfThePart) {
    struct Case {
        std::string text;
        int hash;
    };
    // For "AB" the sum is (1 + 65) + (2 + 2 * 66) = 200. Characters count as signed: 0xB9 is -71
    // and gives -70, where an unsigned reading would give 186. Two 0xFF bytes come to 0, so a hash
    // of 0 does not mean that the text is empty.
    const std::vector<Case> cases = {
        {"", 0},
        {"AB", 200},
        {"\xB9", -70},               // 1 + (-71)
        {"A", 66},                   // 1 + 65
        {"\xFF\xFF", (1 - 1) + (2 - 2)},
        {"abc", (1 + 97) + (2 + 2 * 98) + (4 + 3 * 99)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStringHashCode(c.text.c_str()).getHashcode(), c.hash) << c.text;
        EXPECT_EQ(CStringHashCode::hash(c.text.c_str()), c.hash) << c.text;
    }
}

TEST(CStringHashCodeTest, ShiftCyclesEvery16CharactersAndWraps) {
    // Seventeen characters '\x01': the shifts 1, 2, ... 32768, then 1 again.
    std::string text(17, '\x01');
    long long expected = 0;
    // The shifts add up to 65535 + 1 and the characters to 153, which makes 65689.
    for (int i = 0; i < 17; ++i) expected += (1LL << (i % 16)) + (i + 1);
    EXPECT_EQ(CStringHashCode::hash(text.c_str()), static_cast<int>(expected));

    // A long text wraps around at 32 bits, computed here independently in 64 bits.
    std::string longText(100000, 'z');
    // The sum is about 610 thousand million, far beyond 32 bits; the mask keeps the low 32 bits,
    // and the cast reads them as signed.
    long long sum = 0;
    for (long long i = 0; i < 100000; ++i) sum += (1LL << (i % 16)) + (i + 1) * 'z';
    EXPECT_EQ(CStringHashCode::hash(longText.c_str()), static_cast<int>(static_cast<unsigned long long>(sum) & 0xFFFFFFFFu));
}

TEST(CStringHashCodeTest, SetReplacesTextAndHash) {
    CStringHashCode key("AB");
    EXPECT_EQ(key.getHashcode(), 200);
    key.set("");
    EXPECT_EQ(key.getHashcode(), 0);
    EXPECT_EQ(key.getString(), "");
    std::string longName(300, 'n');
    key.set(longName.c_str());
    EXPECT_EQ(key.getString(), longName.c_str());
    EXPECT_EQ(key.getHashcode(), CStringHashCode::hash(longName.c_str()));
    // A short text after one of 300 characters must leave nothing of the longer one behind.
    key.set("x");
    EXPECT_EQ(key.getString(), "x");
    // Null counts as the empty text, and its hash is 0.
    key.set(nullptr);
    EXPECT_EQ(key.getString(), "");
    EXPECT_EQ(key.getHashcode(), 0);
    EXPECT_EQ(CStringHashCode().getHashcode(), 0);
}

TEST(CStringHashCodeTest, EqualsComparesTheKeyTexts) {
    CStringHashCode a("name");
    CStringHashCode b("name");
    CStringHashCode c("Name");
    CInteger number(5);
    EXPECT_TRUE(a.equals(&b));
    EXPECT_TRUE(a.equals(&a));
    EXPECT_FALSE(a.equals(&c));
    // An object of another class is unequal, and so is null, so callers need not check the type
    // first.
    EXPECT_FALSE(a.equals(&number));
    EXPECT_FALSE(a.equals(nullptr));
    // compare and clone stay the root's.
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_EQ(a.clone(), nullptr);
}

} // namespace
