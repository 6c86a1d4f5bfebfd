/*
 * Checks CXString as a byte string with its own capacity rules, which are as much a part of the
 * contract as the text. Construction, assignment and appending grow the buffer by different
 * formulas, and a randomised run compares them with a small independent model. The other tests
 * cover substrings, Windows-1250 case mapping, number conversion, formatting and file filters.
 * Many expectations hold edge cases: null text, indices outside the string, and strings that are
 * their own source. FillWith serves to give a string an unusual capacity first.
 */
#include "core/CXString.h"

#include "core/CXArray.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "tests/support/LocaleGuard.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A string of the given bytes (Windows-1250 letters are written as escapes).
CXString bytes(std::initializer_list<unsigned char> list) {
    // The temporary text dies on return, so the string built from it has to hold its own copy of
    // the bytes.
    std::string text(list.begin(), list.end());
    return CXString(std::string_view(text));
}

// --- Construction and capacity ------------------------------------------------

TEST(CXStringTest, ConstructionFollowsTheCapacityRule) {
    CXString empty;
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetCapacity(), 32);
    EXPECT_STREQ(empty.GetBuffer(), "");

    CXString nullText(static_cast<const char*>(nullptr));
    EXPECT_EQ(nullText.GetLength(), 0);
    EXPECT_EQ(nullText.GetCapacity(), 32);

    EXPECT_EQ(CXString("abc").GetCapacity(), 32);
    // 31 characters and their terminator just fit the basic 32. From 32 characters on the capacity
    // is the length plus 32, so 32 gives 64 and 100 gives 132.
    EXPECT_EQ(CXString(std::string(31, 'x').c_str()).GetCapacity(), 32);
    EXPECT_EQ(CXString(std::string(32, 'x').c_str()).GetCapacity(), 64);
    EXPECT_EQ(CXString(std::string(100, 'x').c_str()).GetCapacity(), 132);
    EXPECT_EQ(CXString(std::string(100, 'x').c_str()).GetLength(), 100);
}

TEST(CXStringTest, CopyKeepsTheSourceCapacity) {
    CXString source;
    // FillWith sets the capacity to the exact count, without counting the terminator, so here
    // length and capacity are equal.
    source.FillWith('a', 5);  // capacity 5
    CXString copy(source);
    EXPECT_EQ(copy.GetCapacity(), 5);
    EXPECT_EQ(copy, "aaaaa");
    CXString big(std::string(40, 'y').c_str());
    CXString bigCopy(big);
    EXPECT_EQ(bigCopy.GetCapacity(), 72);
    EXPECT_EQ(bigCopy.GetLength(), 40);
}

TEST(CXStringTest, IntConstructorMakesTheOneCharacterString) {
    CXString comma(static_cast<int>(','));
    EXPECT_EQ(comma.GetLength(), 1);
    EXPECT_EQ(comma, ",");
    // The byte is above 0x7F and is negative where char is signed, so the expected value needs the
    // same cast.
    EXPECT_EQ(CXString(0xB9).GetAt(0), static_cast<char>(0xB9));
    // A zero character would be the terminator, so the string is empty rather than one character
    // long.
    EXPECT_EQ(CXString(0).GetLength(), 0);
    EXPECT_EQ(CXString("a,b").Find(CXString(',').GetAt(0)), 1);
}

TEST(CXStringTest, MoveLeavesAnEmptyUsableString) {
    CXString a("hello");
    CXString b(std::move(a));
    EXPECT_EQ(b, "hello");
    EXPECT_EQ(a.GetLength(), 0);  // NOLINT(bugprone-use-after-move): moved-from strings are empty
    EXPECT_STREQ(a.c_str(), "");
    EXPECT_EQ(a, "");
    EXPECT_EQ(a.Find('x'), -1);
    // From here on the moved-from strings are used again in different ways: appending a character,
    // assigning text, appending text and assigning a number. None of these may rely on the buffer
    // that was given away.
    a += 'x';
    EXPECT_EQ(a, "x");
    CXString c(std::move(b));
    b = "again";
    EXPECT_EQ(b, "again");
    CXString d(std::move(c));
    c += "tail";
    EXPECT_EQ(c, "tail");
    CXString e(std::move(d));
    d = 42;
    EXPECT_EQ(d, "42");
    CXString f(std::move(e));
    EXPECT_STREQ(e.GetBuffer(), "");
    // Checked after GetBuffer, which must provide room for at least the terminator.
    EXPECT_GE(e.GetCapacity(), 1);
}

// A string kept in its holder's memory: built by the usual rules, never
// freed by the string (ASan reports a free of memory new[] did not give), and
// moved to a buffer of its own only when it needs more room.
TEST(CXStringTest, BorrowedBufferBehavesAsAnOwnedOne) {
    // The short text gets the basic capacity of 32 and the long one 40 + 32 = 72, so both branches
    // of the construction rule run in borrowed memory.
    const std::string longText(40, 'L');
    for (const std::string& text : {std::string("NAME"), longText}) {
        // The room is allocated outside the inner block, so it is still there when the strings
        // using it are destroyed.
        auto room = std::make_unique<char[]>(CXString::borrowedRoom(text.size()));
        {
            CXString borrowed(std::string_view(text), room.get());
            const CXString owned{std::string_view(text)};
            EXPECT_EQ(borrowed, owned);
            // The borrowed string reports the full usual capacity, so borrowedRoom has to ask for
            // that much and not just for the text.
            EXPECT_EQ(borrowed.GetCapacity(), owned.GetCapacity());
            EXPECT_EQ(borrowed.c_str(), room.get());
            // A copy and a move get buffers of their own; the moved-from string keeps its text.
            CXString copy(borrowed);
            CXString moved(std::move(borrowed));
            EXPECT_EQ(copy, owned);
            EXPECT_EQ(moved, owned);
            EXPECT_NE(moved.c_str(), room.get());
            EXPECT_EQ(borrowed, owned);  // NOLINT(bugprone-use-after-move): a borrowed source is copied
            // Text that fits stays in the room; more moves the string out of it.
            borrowed = CXString("AB");
            EXPECT_EQ(borrowed, "AB");
            EXPECT_EQ(borrowed.c_str(), room.get());
            // The total of 102 exceeds both 32 and 72, so the string has to leave the room in
            // either round.
            borrowed += std::string(100, 'x').c_str();
            EXPECT_EQ(borrowed.GetLength(), 102);
            EXPECT_NE(borrowed.c_str(), room.get());
        }
    }
    // A zero byte ends the text, as in every construction from bytes.
    const std::string withZero("AB\0CD", 5);
    auto room = std::make_unique<char[]>(CXString::borrowedRoom(withZero.size()));
    const CXString cut(std::string_view(withZero), room.get());
    EXPECT_EQ(cut, CXString(std::string_view(withZero)));
    EXPECT_EQ(cut.GetLength(), 2);
}

// --- Assignment ------------------------------------------------------------------

TEST(CXStringTest, AssignmentFromStringGrowsOnlyForALargerSourceCapacity) {
    CXString target("x");
    CXString longer(std::string(40, 'a').c_str());  // capacity 72
    target = longer;
    EXPECT_EQ(target.GetCapacity(), 72);  // source length + 32
    EXPECT_EQ(target.GetLength(), 40);

    CXString wide;
    wide.FillWith('b', 50);  // capacity 50
    CXString small("hi");
    small.FillWith('c', 3);  // capacity 3
    // Three characters fit the 50 already there, so the larger buffer stays; assignment does not
    // take over a smaller capacity.
    wide = small;
    EXPECT_EQ(wide.GetCapacity(), 50);
    EXPECT_EQ(wide, "ccc");

    CXString self("self");
    CXString& ref = self;
    // Source and target share one buffer, so releasing or clearing the target first would lose the
    // text.
    self = ref;
    EXPECT_EQ(self, "self");
}

TEST(CXStringTest, AssignmentFromText) {
    CXString s("abc");
    // A null pointer leaves the old text in place instead of emptying the string.
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s, "abc");
    s = std::string(31, 'z').c_str();
    EXPECT_EQ(s.GetCapacity(), 32);
    s = std::string(32, 'z').c_str();  // not smaller than the capacity
    EXPECT_EQ(s.GetCapacity(), 64);
    EXPECT_EQ(s.GetLength(), 32);
    s = "short";
    EXPECT_EQ(s.GetCapacity(), 64);
    EXPECT_EQ(s.GetLength(), 5);

    CXString alias("0123456789");
    // Source and target overlap, so the bytes have to be moved in a way that tolerates overlap.
    alias = alias.c_str() + 3;  // text inside the string's own buffer
    EXPECT_EQ(alias, "3456789");
}

TEST(CXStringTest, AssignmentFromCharacterAndNumbers) {
    CXString s("hello world");
    s = 'q';
    EXPECT_EQ(s, "q");
    EXPECT_EQ(s.GetCapacity(), 32);
    s = '\0';
    EXPECT_EQ(s.GetLength(), 0);
    s = -1234;
    EXPECT_EQ(s, "-1234");
    s = INT_MIN;
    EXPECT_EQ(s, "-2147483648");
    s = 0.5;
    EXPECT_EQ(s, "0.5");
    s = 100.0;
    // No zeros follow the point, but the point itself stays. CXString::toString(100.0) differs and
    // gives five decimals.
    EXPECT_EQ(s, "100.");
    CXString tiny;
    tiny.FillWith('x', 2);
    tiny = 123456789;  // does not fit the capacity 2: grows
    EXPECT_EQ(tiny, "123456789");
    EXPECT_GE(tiny.GetCapacity(), tiny.GetLength());
}

// --- Appending ---------------------------------------------------------------------

TEST(CXStringTest, AppendingTextGrowsToTotalPlus32) {
    CXString s("abc");
    s += "def";
    EXPECT_EQ(s, "abcdef");
    EXPECT_EQ(s.GetCapacity(), 32);
    s += std::string(26, 'x').c_str();  // total 32, not below the capacity
    EXPECT_EQ(s.GetLength(), 32);
    EXPECT_EQ(s.GetCapacity(), 64);
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetLength(), 32);

    CXString t("ab");
    t += t;
    EXPECT_EQ(t, "abab");
    CXString u(std::string(20, 'u').c_str());
    // The total of 40 needs a new buffer of 72 while the old one is still the source, so it may be
    // released only after copying.
    u += u;  // grows while appending itself
    EXPECT_EQ(u, std::string(40, 'u').c_str());
    EXPECT_EQ(u.GetCapacity(), 72);
    CXString v("xyz");
    // The first appended character overwrites the terminator that also ends the source, so the
    // length of the source has to be known before copying starts.
    v += v.c_str() + 1;
    EXPECT_EQ(v, "xyzyz");
}

TEST(CXStringTest, AppendingACharacterDoublesTheCapacity) {
    CXString s(std::string(29, 'a').c_str());
    s += 'b';  // 29 < 30: stored
    EXPECT_EQ(s.GetLength(), 30);
    EXPECT_EQ(s.GetCapacity(), 32);
    s += 'c';  // length 30, capacity 32: doubles
    EXPECT_EQ(s.GetCapacity(), 64);
    EXPECT_EQ(s.GetLength(), 31);
    EXPECT_EQ(s.lastChar(), 'c');
    s += '\0';  // nothing
    EXPECT_EQ(s.GetLength(), 31);

    CXString filled;
    filled.FillWith('x', 0);  // capacity 0: doubling alone would not make room
    filled += 'y';
    EXPECT_EQ(filled, "y");
    EXPECT_GE(filled.GetCapacity(), 2);
    CXString one;
    // Capacity 1 doubles to 2, which is enough for the two characters only if the terminator is
    // not counted.
    one.FillWith('x', 1);
    one += 'y';
    EXPECT_EQ(one, "xy");
    EXPECT_GE(one.GetCapacity(), one.GetLength());
}

TEST(CXStringTest, AppendingANumberDoublesNearTheCapacity) {
    CXString s("n=");
    s += 42;
    EXPECT_EQ(s, "n=42");
    EXPECT_EQ(s.GetCapacity(), 32);
    CXString t(std::string(12, 't').c_str());  // 12 >= 32 - 20: doubles first
    t += -7;
    EXPECT_EQ(t.GetCapacity(), 64);
    EXPECT_EQ(t.GetLength(), 14);
    CXString u(std::string(11, 'u').c_str());
    // Here 11 is still below 32 - 20, so nothing doubles, and the 11 characters of INT_MIN bring
    // the length to 22.
    u += INT_MIN;
    EXPECT_EQ(u.GetCapacity(), 32);
    EXPECT_EQ(u.GetLength(), 22);

    CXString tiny;
    tiny.FillWith('x', 3);  // doubling to 6 would not hold 11 more characters
    tiny += INT_MIN;
    EXPECT_EQ(tiny, "xxx-2147483648");
    EXPECT_GE(tiny.GetCapacity(), tiny.GetLength());

    CXString d("d");
    d += 2.5;  // unchanged
    EXPECT_EQ(d, "d");
}

// --- Concatenation and comparison -----------------------------------------------------

TEST(CXStringTest, ConcatenationKeepsOperandsAndUsesTheLeftCapacity) {
    CXString a("abc");
    CXString b("def");
    CXString ab = a + b;
    EXPECT_EQ(ab, "abcdef");
    EXPECT_EQ(ab.GetCapacity(), 32);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "def");
    EXPECT_EQ(a + "xyz", "abcxyz");
    EXPECT_EQ("xyz" + a, "xyzabc");
    EXPECT_EQ((a + static_cast<const char*>(nullptr)), "abc");

    CXString wide;
    wide.FillWith('w', 50);
    wide = "w";  // capacity stays 50
    EXPECT_EQ((wide + "z").GetCapacity(), 50);
    CXString longRight(std::string(40, 'r').c_str());
    CXString sum = a + longRight;  // total 43 ≥ 32
    // The sum of both lengths plus 32: 3 + 40 + 32.
    EXPECT_EQ(sum.GetCapacity(), 75);
    EXPECT_EQ(("ab" + longRight).GetCapacity(), 74);
    CXString left40(std::string(40, 'l').c_str());
    EXPECT_EQ((std::string(40, 'l').c_str() + CXString("x")).GetCapacity(), 72);  // 72 = 40 + 32 > 41
    // The left operand already has a capacity of 72, which holds 41 characters, so the result
    // keeps it.
    EXPECT_EQ((left40 + "x").GetCapacity(), 72);
}

TEST(CXStringTest, ConcatenatingTemporariesFollowsTheSameRule) {
    CXString a("abc");
    CXString b(std::string(40, 'b').c_str());
    CXString chain = a + "-" + b;  // (a + "-") is a temporary
    EXPECT_EQ(chain.GetLength(), 44);
    EXPECT_EQ(chain.GetCapacity(), 76);  // 32 does not hold 44: total + 32
    CXString fits = CXString("x") + "y" + CXString("z");
    EXPECT_EQ(fits, "xyz");
    EXPECT_EQ(fits.GetCapacity(), 32);
    CXString self("ab");
    // An addition that reuses the buffer of the temporary changes the right operand while reading
    // it; the text still has to come out doubled.
    CXString twice = std::move(self) + self;  // the temporary and the right operand are one string
    EXPECT_EQ(twice, "abab");
}

// The engine's capacity rules, written out independently of the string.
struct CapacityModel {
    int length = 0;
    int capacity = 32;
    // Reaching the capacity already counts as too small: 6 + 26 = 32 in a capacity of 32 gives 64.
    void appendText(int n) {
        int total = length + n;
        if (total >= capacity) capacity = total + 32;
        length = total;
    }
    void appendChar() {
        // Doubling is enough here because the model starts at 32 and its capacity never shrinks.
        // The tiny capacities that FillWith makes need more and are tested separately.
        if (!(length < capacity - 2)) capacity *= 2;
        ++length;
    }
    void appendNumber(int digits) {
        // Room for 20 characters is demanded whatever the number's real length, so a two-character
        // number at length 12 already doubles 32 to 64.
        if (length >= capacity - 20) capacity *= 2;
        appendText(digits);
    }
    void assignText(int n) {
        if (n >= capacity) capacity = n + 32;
        length = n;
    }
};

TEST(CXStringTest, LongSequencesKeepTheEngineCapacity) {
    CXString s;
    CapacityModel model;
    // A fixed seed makes a failure repeatable at the same step. Unsigned arithmetic wraps by
    // definition, and the shift drops the low bits, which repeat quickly in this kind of
    // generator.
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int step = 0; step < 5000; ++step) {
        switch (next() % 9) {
        case 0: case 1: case 2: {
            int n = static_cast<int>(next() % 20);
            s += std::string(static_cast<std::size_t>(n), 't').c_str();
            model.appendText(n);
            break;
        }
        case 3: case 4: case 5:
            s += 'c';
            model.appendChar();
            break;
        case 6: case 7:
            s += 1234;
            model.appendNumber(4);
            break;
        default: {
            // Assigning up to 299 characters also shortens the string while the capacity stays, so
            // later appends start from very different fill levels.
            int n = static_cast<int>(next() % 300);
            s = std::string(static_cast<std::size_t>(n), 'a').c_str();
            model.assignText(n);
            break;
        }
        }
        ASSERT_EQ(s.GetLength(), model.length) << "step " << step;
        ASSERT_EQ(s.GetCapacity(), model.capacity) << "step " << step;
        // strlen looks at the bytes themselves, so a misplaced terminator shows even when the
        // stored length is right.
        ASSERT_EQ(static_cast<int>(std::strlen(s.c_str())), model.length) << "step " << step;
    }
}

TEST(CXStringTest, ComparisonsAreByteWise) {
    CXString a("abc");
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a == CXString("abc"));
    EXPECT_TRUE(a != "ABC");
    EXPECT_TRUE("abd" != a);
    EXPECT_TRUE(a != CXString("ab"));
    EXPECT_FALSE(a != "abc");
    // Null text compares as empty.
    EXPECT_TRUE(CXString() == static_cast<const char*>(nullptr));
    EXPECT_TRUE(a.equals("abc"));
    EXPECT_FALSE(a.equals("Abc"));
    EXPECT_TRUE(CXString("ab") < CXString("abc"));
    // 0xB9 is negative as a signed char and would then sort before 'z'.
    EXPECT_TRUE(CXString("z") < bytes({0xB9}));  // bytes compare unsigned
}

TEST(CXStringTest, EqualsIgnoreCaseUsesTheWindows1250Table) {
    struct Case {
        CXString a, b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"Hello", "hELLO", true},
        {"abc", "abd", false},
        {"abc", "abcd", false},
        {"", "", true},
        {bytes({0xB3}), bytes({0xA3}), true},                    // ł Ł
        {bytes({0xB9, 'a'}), bytes({0xA5, 'A'}), true},          // ą Ą
        {bytes({0x9C, 0x9F, 0xBF}), bytes({0x8C, 0x8F, 0xAF}), true},
        {bytes({0xE6, 0xEA, 0xF1, 0xF3}), bytes({0xC6, 0xCA, 0xD1, 0xD3}), true},
        {bytes({0x9A}), bytes({0x8A}), false},                   // š Š: not in the table
        {bytes({0xE9}), bytes({0xC9}), false},                   // é É: not in the table
    };
    for (const Case& c : cases) {
        // Both orders are tried, since a comparison that converted only one side would pass in
        // just one of them.
        EXPECT_EQ(c.a.equalsIgnoreCase(c.b), c.equal) << c.a.c_str() << " / " << c.b.c_str();
        EXPECT_EQ(c.b.equalsIgnoreCase(c.a), c.equal) << c.a.c_str() << " / " << c.b.c_str();
    }
}

TEST(CXStringTest, StartsWithAndEndsWith) {
    CXString s("filename.wav");
    EXPECT_TRUE(s.startsWith("file"));
    EXPECT_TRUE(s.startsWith(""));
    EXPECT_TRUE(s.startsWith("filename.wav"));
    EXPECT_FALSE(s.startsWith("filename.wave"));
    EXPECT_FALSE(s.startsWith("File"));
    EXPECT_TRUE(s.endsWith(".wav"));
    EXPECT_TRUE(s.endsWith(""));
    EXPECT_FALSE(s.endsWith(".WAV"));
    // A suffix longer than the string has to be refused before comparing, or the comparison would
    // begin ahead of the text.
    EXPECT_FALSE(CXString("av").endsWith(".wav"));
    EXPECT_TRUE(CXString().startsWith(""));
}

// --- Access and search -------------------------------------------------------------------

TEST(CXStringTest, GetAt) {
    CXString s("abc");
    EXPECT_EQ(s.GetAt(0), 'a');
    EXPECT_EQ(s.GetAt(2), 'c');
    // Only -1 has a meaning among the negative indices, the last character. Other indices outside
    // the string give the zero character.
    EXPECT_EQ(s.GetAt(-1), 'c');
    EXPECT_EQ(s.lastChar(), 'c');
    EXPECT_EQ(s.GetAt(3), '\0');
    EXPECT_EQ(s.GetAt(100), '\0');
    EXPECT_EQ(s.GetAt(-2), '\0');
    EXPECT_EQ(CXString().GetAt(-1), '\0');
    EXPECT_TRUE(s.IsString());
    EXPECT_FALSE(CXString().IsString());
}

TEST(CXStringTest, FindAndFindLast) {
    struct Case {
        const char* text;
        char c;
        int start;
        int find;
    };
    // The start is included in the search, so 'a' from index 5 is found at 5. A start outside the
    // text finds nothing.
    const std::vector<Case> finds = {
        {"banana", 'a', 0, 1}, {"banana", 'a', 2, 3}, {"banana", 'a', 5, 5}, {"banana", 'a', 6, -1},
        {"banana", 'x', 0, -1}, {"banana", 'b', 1, -1}, {"", 'a', 0, -1},   {"banana", 'a', -1, -1},
        {"banana", 'a', 99, -1},
    };
    for (const Case& c : finds) EXPECT_EQ(CXString(c.text).Find(c.c, c.start), c.find) << c.text << " " << c.start;
    // Here the start is excluded: from 5 the search begins at index 4 and finds the 'a' at 3, and
    // from 0 nothing is left to search. -1 stands for the end, and 99 is cut back to the length.
    const std::vector<Case> lasts = {
        {"banana", 'a', -1, 5}, {"banana", 'a', 5, 3}, {"banana", 'a', 1, -1}, {"banana", 'b', 1, 0},
        {"banana", 'b', 0, -1}, {"banana", 'x', -1, -1}, {"", 'a', -1, -1},   {"banana", 'a', 99, 5},
        {"banana", 'a', -5, -1},
    };
    for (const Case& c : lasts) EXPECT_EQ(CXString(c.text).FindLast(c.c, c.start), c.find) << c.text << " " << c.start;
}

TEST(CXStringTest, SubStringSearches) {
    struct Case {
        const char* text;
        const char* key;
        int start;
        int expected;
    };
    const std::vector<Case> cases = {
        {"abcabc", "bc", 0, 1}, {"abcabc", "bc", 2, 4}, {"abcabc", "bc", 5, -1}, {"abcabc", "abcabc", 0, 0},
        {"abc", "abcd", 0, -1}, {"abcabc", "x", 0, -1}, {"", "a", 0, -1},       {"aaa", "aa", 1, 1},
        {"abc", "c", 2, 2},     {"abc", "a", -1, -1},   {"abc", "a", 10, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CXString(c.text).FindSubString(c.key, c.start), c.expected) << c.text << " " << c.key;
        EXPECT_EQ(CXString(c.text).indexOf(c.key, c.start), c.expected) << c.text << " " << c.key;
    }
    // An empty key: strstr finds it at the start, indexOf at the terminator.
    EXPECT_EQ(CXString("abc").FindSubString("", 1), 1);
    EXPECT_EQ(CXString("abc").indexOf("", 1), 3);
}

TEST(CXStringTest, FindOneOfAndGetCount) {
    CXString s("path\\to/file");
    // The lowest index of any listed character wins, whatever the order in the list: the backslash
    // at 4 comes before the slash at 7.
    EXPECT_EQ(s.findOneOf("/\\", 0), 4);
    EXPECT_EQ(s.findOneOf("/\\", 5), 7);
    EXPECT_EQ(s.findOneOf("/\\", 8), -1);
    EXPECT_EQ(s.findOneOf("", 0), -1);
    EXPECT_EQ(s.findOneOf("/", -3), -1);
    EXPECT_EQ(CXString("banana").getCount('a'), 3);
    EXPECT_EQ(CXString("banana").getCount('z'), 0);
    // The argument is positive while the stored byte may be a negative char, so both must be
    // brought to the same type before comparing.
    EXPECT_EQ(bytes({0xB9, 'x', 0xB9}).getCount(0xB9), 2);
}

// --- Substrings ------------------------------------------------------------------------------

TEST(CXStringTest, NewSubstrings) {
    CXString s("abcdef");
    // The second argument is the index behind the last character and not a length, so this takes
    // indices 1 and 2.
    EXPECT_EQ(s.Mid(1, 3), "bc");
    // The argument is the index where the result starts, not the number of characters wanted.
    EXPECT_EQ(s.Right(2), "cdef");
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(0), "");
    EXPECT_EQ(s.Right(0), "abcdef");
    EXPECT_EQ(s.Right(6), "");
    EXPECT_EQ(s.Mid(2, 2), "");
    // Indices outside the string are clamped into it.
    EXPECT_EQ(s.Left(10), "abcdef");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(10), "");
    EXPECT_EQ(s.Right(-4), "abcdef");
    EXPECT_EQ(s.Mid(4, 100), "ef");
    EXPECT_EQ(s.Mid(-3, 2), "ab");
    // An end before the start gives an empty string; the two are not swapped.
    EXPECT_EQ(s.Mid(4, 1), "");

    CXString wide;
    wide.FillWith('x', 60);
    wide = "abcdef";  // capacity 60
    EXPECT_EQ(wide.Left(3).GetCapacity(), 60);
    EXPECT_EQ(wide.Mid(1, 3).GetCapacity(), 60);
    // Left and Mid pass on the capacity of their source, while Right builds its result by the
    // usual construction rule.
    EXPECT_EQ(wide.Right(3).GetCapacity(), 32);
}

TEST(CXStringTest, SubstringsIntoAnotherString) {
    CXString s("abcdef");
    CXString out;
    s.left(3, &out);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(out.GetCapacity(), 32);
    s.right(4, &out);
    EXPECT_EQ(out, "ef");
    s.mid(1, 4, &out);
    EXPECT_EQ(out, "bcd");
    s.left(3, nullptr);  // nothing

    CXString small;
    small.FillWith('s', 3);  // capacity 3, not larger than 3 characters
    s.left(3, &small);
    EXPECT_EQ(small, "abc");
    // A capacity equal to the number of characters is too small here, so the target gets 3 + 32.
    EXPECT_EQ(small.GetCapacity(), 35);

    CXString self("0123456789");
    self.mid(2, 5, &self);
    EXPECT_EQ(self, "234");
    CXString selfSmall;
    selfSmall.FillWith('q', 4);
    // Source and target are one string whose capacity of 4 is not enough, so the buffer is
    // replaced by one of 36 while its text is still being read.
    selfSmall.left(4, &selfSmall);
    EXPECT_EQ(selfSmall, "qqqq");
    EXPECT_EQ(selfSmall.GetCapacity(), 36);
}

TEST(CXStringTest, SubstringsInPlace) {
    CXString a("abcdef");
    // The lower-case forms without a target cut the string itself, in contrast to Left, Right and
    // Mid, which return a new one.
    a.left(2);
    EXPECT_EQ(a, "ab");
    EXPECT_EQ(a.GetLength(), 2);
    CXString b("abcdef");
    b.right(2);
    EXPECT_EQ(b, "cdef");
    CXString c("abc");
    c.right(10);
    EXPECT_EQ(c, "");
    EXPECT_EQ(c.GetLength(), 0);
    CXString d("abcdef");
    d.mid(1, 3);
    EXPECT_EQ(d, "bc");
    CXString e("abc");
    e.left(10);
    EXPECT_EQ(e, "abc");
    e.right(-1);
    EXPECT_EQ(e, "abc");
    e.mid(2, 1);
    EXPECT_EQ(e, "");
}

TEST(CXStringTest, ReplaceCharacterAndText) {
    CXString path("a/b/c");
    // Replacing a character changes the string itself; replacing text, below, returns a new string
    // and leaves the source alone.
    EXPECT_EQ(path.Replace('/', '\\'), "a\\b\\c");
    EXPECT_EQ(path, "a\\b\\c");

    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // The search goes on behind each match, so "aaa" becomes "b" and a leftover "a". The inserted
    // text is not searched again, or "ab" to "abab" would never end. An empty search text changes
    // nothing.
    const std::vector<Case> cases = {
        {"abcabc", "b", "XY", "aXYcaXYc"}, {"aaaa", "aa", "b", "bb"},    {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},          {"abc", "abc", "", ""},       {"abc", "", "x", "abc"},
        {"abab", "ab", "abab", "abababab"}, {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        CXString s(c.text);
        EXPECT_EQ(s.replace(c.from, c.to), c.expected) << c.text << " " << c.from << " " << c.to;
        EXPECT_EQ(s, c.text);
    }
}

TEST(CXStringTest, ReplaceOnceKeepsOnlyTheTextFromStart) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        int start;
        const char* expected;
    };
    // The start cuts as well as searches: from 2, "abcabc" becomes "cabc", and its first "b" is
    // then replaced. The cut also happens when nothing matches, which is why "abc" from 1 with an
    // empty search text leaves "bc".
    const std::vector<Case> cases = {
        {"abcabc", "b", "XY", 2, "caXYc"}, {"abcabc", "b", "XY", 0, "aXYcabc"}, {"abcabc", "z", "XY", 3, "abc"},
        {"abc", "c", "", 0, "ab"},         {"abc", "", "X", 1, "bc"},            {"abc", "a", "X", 10, ""},
        {"abc", "a", "X", -2, "Xbc"},
    };
    for (const Case& c : cases) {
        CXString s(c.text);
        s.replaceOnce(c.from, c.to, c.start);
        EXPECT_EQ(s, c.expected) << c.text << " " << c.start;
    }
}

TEST(CXStringTest, RemoveTag) {
    struct Case {
        const char* text;
        const char* tag;
        const char* expected;
    };
    // Closing tags stay because the comparison begins right behind the '<', where "</b>" has a
    // slash.
    const std::vector<Case> cases = {
        {"<font a=1>hi", "font", "hi"},
        {"x<b>y</b>z", "b", "xy</b>z"},
        {"x<bb>y", "b", "xy"},             // the tag is compared over its own length
        {"<b>a<b>b<b>", "b", "ab"},
        {"<i>a</i>", "b", "<i>a</i>"},
        {"a<b", "b", "a<b"},               // a tag that never closes stays
        {"a<b>c<b", "b", "ac<b"},
        {"<>a<x>", "", "a"},               // the empty tag: every tag
        {"", "b", ""},
        {"a>b", "b", "a>b"},
    };
    for (const Case& c : cases) {
        CXString s(c.text);
        s.removeTag(c.tag);
        EXPECT_EQ(s, c.expected) << c.text << " " << c.tag;
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::string(c.expected).size()));
    }
}

TEST(CXStringTest, RemoveTagCapacity) {
    CXString s("x<b>y");
    s.removeTag("b");
    EXPECT_EQ(s.GetCapacity(), 32);
    // The engine collected the result in a working string of capacity 32 that
    // doubles at length 30. A 40-character result makes it 64, within this
    // string's 75: the buffer stays.
    CXString t((std::string(40, 'a') + "<b>").c_str());
    // The source has 40 + 3 = 43 characters, and 43 + 32 gives 75.
    EXPECT_EQ(t.GetCapacity(), 75);
    t.removeTag("b");
    EXPECT_EQ(t.GetLength(), 40);
    EXPECT_EQ(t.GetCapacity(), 75);
    // A 31-character result makes it 64, beyond this string's 40: a new buffer of 31 + 32.
    CXString u;
    u.FillWith('u', 40);
    u = (std::string(31, 'a') + "<b>").c_str();
    // The 34 characters of text and tag fit the 40 that FillWith set, so the assignment keeps this
    // capacity as the starting point.
    EXPECT_EQ(u.GetCapacity(), 40);
    u.removeTag("b");
    EXPECT_EQ(u, std::string(31, 'a').c_str());
    EXPECT_EQ(u.GetCapacity(), 63);
    // A 30-character result leaves the working string at 32, within 40.
    CXString v;
    v.FillWith('v', 40);
    v = (std::string(30, 'a') + "<b>").c_str();
    v.removeTag("b");
    EXPECT_EQ(v.GetCapacity(), 40);
}

TEST(CXStringTest, GetWord) {
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    // Words are counted from 0, and a run of blanks, tabs or line breaks separates only once. A
    // comma does not separate, unlike in toVector. A number without a word gives an empty string.
    const std::vector<Case> cases = {
        {"one two  three", 1, "two"}, {"one two  three", 2, "three"}, {"one two", 5, ""},
        {"  lead\tx", 0, "lead"},     {"  lead\tx", 1, "x"},          {"a\nb", 1, "b"},
        {"", 0, ""},                  {"   ", 0, ""},                 {"one", -1, ""},
        {"a,b c", 0, "a,b"},
    };
    for (const Case& c : cases) EXPECT_EQ(CXString(c.text).getWord(c.n), c.expected) << c.text << " " << c.n;
}

TEST(CXStringTest, FillWith) {
    CXString s("abc");
    s.FillWith('*', 5);
    EXPECT_EQ(s, "*****");
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s.GetCapacity(), 5);
    s.FillWith('x', 0);
    EXPECT_EQ(s, "");
    EXPECT_EQ(s.GetCapacity(), 0);
    s.FillWith('x', -3);
    EXPECT_EQ(s.GetLength(), 0);
    // Four zero characters hold no text, so the length is 0 and not the requested count.
    s.FillWith(0, 4);
    EXPECT_EQ(s.GetLength(), 0);
    s.FillWith(0xB9, 2);
    EXPECT_EQ(s, bytes({0xB9, 0xB9}));
}

TEST(CXStringTest, Trims) {
    EXPECT_EQ(CXString("  ab  ").LTrim(' '), "ab  ");
    EXPECT_EQ(CXString("  ab  ").RTrim(' '), "  ab");
    EXPECT_EQ(CXString("  ab  ").AllTrim(' '), "ab");
    EXPECT_EQ(CXString("xxaxx").AllTrim('x'), "a");
    // With nothing but trimmed characters, the cut from the right must not run past the one from
    // the left.
    EXPECT_EQ(CXString("xxxx").AllTrim('x'), "");
    EXPECT_EQ(CXString("xxxx").LTrim('x').GetLength(), 0);
    EXPECT_EQ(CXString("ab").AllTrim('x'), "ab");
    EXPECT_EQ(CXString("").AllTrim('x'), "");
    EXPECT_EQ(CXString("a b").AllTrim(' '), "a b");
}

// --- Case ------------------------------------------------------------------------------------------

TEST(CXStringTest, CaseTableIsExactlyAsciiAndTheNinePairs) {
    // Upper-case byte first, lower-case byte second.
    const std::map<int, int> pairs = {{0x8C, 0x9C}, {0x8F, 0x9F}, {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAF, 0xBF},
                                      {0xC6, 0xE6}, {0xCA, 0xEA}, {0xD1, 0xF1}, {0xD3, 0xF3}};
    // Going through all 256 values also catches mappings that should not exist: the expected value
    // starts as the byte itself and changes only for ASCII letters and the pairs.
    for (int c = 0; c < 256; ++c) {
        int lower = c, upper = c;
        if (c >= 'A' && c <= 'Z') lower = c + 32;
        if (c >= 'a' && c <= 'z') upper = c - 32;
        for (auto [u, l] : pairs) {
            if (c == u) lower = l;
            if (c == l) upper = u;
        }
        EXPECT_EQ(CXString::toLowerChar(static_cast<unsigned char>(c)), lower) << c;
        EXPECT_EQ(CXString::toUpperChar(static_cast<unsigned char>(c)), upper) << c;
    }
}

TEST(CXStringTest, LowerAndUpperInPlace) {
    CXString s = bytes({'A', 'z', '1', 0xA5, 0xB9, 0xB3, 0xA3, 0x8A, 0xFF, ' '});
    s.Lower();
    EXPECT_EQ(s, bytes({'a', 'z', '1', 0xB9, 0xB9, 0xB3, 0xB3, 0x8A, 0xFF, ' '}));
    s.Upper();
    // Upper works on the lowered text, so the original mix is gone: 0xA5 and 0xB9 both end as
    // 0xA5. 0x8A and 0xFF belong to no pair and stay as they are.
    EXPECT_EQ(s, bytes({'A', 'Z', '1', 0xA5, 0xA5, 0xA3, 0xA3, 0x8A, 0xFF, ' '}));
    CXString t("MiXeD");
    EXPECT_EQ(t.Lower(), "mixed");
    EXPECT_EQ(t.Upper(), "MIXED");
}

TEST(CXStringTest, CaseQueries) {
    CXString s = bytes({'A', 'b', 0xA3, 0xB3, '1', ' ', 0x8A});
    EXPECT_TRUE(s.IsUpper(0));
    EXPECT_FALSE(s.IsUpper(1));
    EXPECT_TRUE(s.IsUpper(2));
    EXPECT_FALSE(s.IsUpper(3));
    EXPECT_FALSE(s.IsUpper(4));
    EXPECT_FALSE(s.IsUpper(5));
    // 0x8A has no pair in the table, so it does not count as an upper-case letter; neither do
    // digits, blanks or positions outside the string.
    EXPECT_FALSE(s.IsUpper(6));
    EXPECT_FALSE(s.IsUpper(-1));
    EXPECT_FALSE(s.IsUpper(7));

    struct Case {
        CXString text;
        bool lower;
        bool upper;
    };
    // The whole text has to consist of letters of the one case, so a single blank, digit or dot
    // fails both questions. An empty string has no character to fail on and passes both.
    const std::vector<Case> cases = {
        {"abc", true, false},
        {"ABC", false, true},
        {"", true, true},
        {"abc def", false, false},
        {"abc1", false, false},
        {"AB.", false, false},
        {bytes({0xB9, 0xB3, 'z'}), true, false},
        {bytes({0xA5, 0xA3, 'Z'}), false, true},
        {bytes({0x9A}), false, false},
        {"aB", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.IsLower(), c.lower) << c.text.c_str();
        EXPECT_EQ(c.text.IsUpper(), c.upper) << c.text.c_str();
    }
}

// --- Numbers and values ---------------------------------------------------------------------------

TEST(CXStringTest, NumbersIgnoreThePolishLocale) {
    // Polish uses a decimal comma. A conversion that followed the locale would read "3,75" as 3.75
    // and stop at the point of "3.75"; the table demands the opposite.
    TANDREL_IN_POLISH_LOCALE();
    struct Case {
        const char* text;
        bool isNumber;
        int number;
        double value;
    };
    // isNumber is true exactly where the integer value is not zero, so "0" and "0.5" are not
    // numbers while "12abc" is. The integer and the double stop at different places: "1e3" gives 1
    // and 1000.
    const std::vector<Case> cases = {
        {"0", false, 0, 0.0},        {"12abc", true, 12, 12.0},    {"-5", true, -5, -5.0},
        {"  42", true, 42, 42.0},    {"abc", false, 0, 0.0},       {"", false, 0, 0.0},
        {"3.75", true, 3, 3.75},     {"3,75", true, 3, 3.0},       {"0.5", false, 0, 0.5},
        {"+7", true, 7, 7.0},        {"1e3", true, 1, 1000.0},     {"-0.25x", false, 0, -0.25},
    };
    for (const Case& c : cases) {
        CXString s(c.text);
        EXPECT_EQ(s.isNumber(), c.isNumber) << c.text;
        EXPECT_EQ(s.toNumber(), c.number) << c.text;
        EXPECT_EQ(s.toLong(), c.number) << c.text;
        EXPECT_DOUBLE_EQ(s.toDouble(), c.value) << c.text;
        EXPECT_EQ(CXString::toNumber(s), c.number) << c.text;
        EXPECT_EQ(CXString::toLong(s), c.number) << c.text;
        EXPECT_DOUBLE_EQ(CXString::toDouble(s), c.value) << c.text;
    }
    // The value is 2^32 + 1, of which the low 32 bits are 1.
    EXPECT_EQ(CXString("4294967297").toLong(), 1);  // 32 bits, wrapping as scripts expect
}

TEST(CXStringTest, ToBool) {
    EXPECT_TRUE(CXString("true").toBool());
    EXPECT_TRUE(CXString("True").toBool());
    EXPECT_TRUE(CXString("TRUE").toBool());
    EXPECT_FALSE(CXString("yes").toBool());
    EXPECT_FALSE(CXString("1").toBool());
    // The whole text has to match apart from case, so even a trailing blank makes it false.
    EXPECT_FALSE(CXString("true ").toBool());
    EXPECT_FALSE(CXString("").toBool());
    EXPECT_TRUE(CXString::toBool("TrUe"));
    EXPECT_FALSE(CXString::toBool("false"));
}

TEST(CXStringTest, ToStringOfValues) {
    TANDREL_IN_POLISH_LOCALE();
    EXPECT_EQ(CXString::toString(true), "TRUE");
    EXPECT_EQ(CXString::toString(false), "FALSE");
    EXPECT_EQ(CXString::toString(0), "0");
    EXPECT_EQ(CXString::toString(-123), "-123");
    EXPECT_EQ(CXString::toString(INT_MAX), "2147483647");
    EXPECT_EQ(CXString::toString(INT_MIN), "-2147483648");

    struct Case {
        double value;
        const char* text;
    };
    // Values are rounded to five decimals, and one that rounds to zero becomes a bare "0" without
    // decimals or sign. 0.000005 still rounds up to 0.00001, while 0.000001 does not.
    const std::vector<Case> cases = {
        {123.45, "123.45000"}, {0.5, "0.50000"},    {0.05, "0.05000"},       {-2.0, "-2.00000"},
        {0.000001, "0"},       {100.0, "100.00000"}, {0.0, "0"},              {-0.0, "0"},
        {-0.000001, "0"},      {0.000005, "0.00001"}, {-0.25, "-0.25000"},   {1.0 / 3.0, "0.33333"},
        {2.0 / 3.0, "0.66667"}, {0.999999, "1.00000"}, {12345678.9, "12345678.90000"},
    };
    for (const Case& c : cases) EXPECT_EQ(CXString::toString(c.value), c.text) << c.value;
}

TEST(CXStringTest, ToPointAndToRect) {
    struct PointCase {
        const char* text;
        int x, y;
    };
    // Comma, bar, point and blank all separate, so "3.4" is the point (3, 4) and not a fraction.
    // Runs of separators count once, missing coordinates are 0, and surplus numbers are ignored.
    const std::vector<PointCase> points = {
        {"10,20", 10, 20}, {"7", 7, 0},        {"", 0, 0},          {"1|2", 1, 2},     {"3.4", 3, 4},
        {"5 6", 5, 6},     {",,8,,9,,", 8, 9}, {"-3,-4", -3, -4},   {"1,2,3", 1, 2},   {"a,b", 0, 0},
    };
    for (const PointCase& c : points) {
        CXPoint p = CXString(c.text).toPoint();
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
    }
    CXRect r = CXString("1,2,30,40").toRect();
    EXPECT_EQ(r, CXRect(1, 2, 30, 40));
    // Only three numbers are present, so bottom stays 0.
    EXPECT_EQ(CXString("5| 6 .7").toRect(), CXRect(5, 6, 7, 0));
    EXPECT_EQ(CXString("").toRect(), CXRect(0, 0, 0, 0));
}

TEST(CXStringTest, ToVectorAndRelease) {
    // Without an argument the text is split at commas, blanks and line breaks. Empty pieces are
    // dropped, so the two commas before the d add no word.
    CXArray* words = CXString("a, b\nc\r\n,,d").toVector();
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->getSize(), 4);
    const char* expected[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*static_cast<CXString*>(words->at(i)), expected[i]);
    EXPECT_EQ(words->getCapacity(), 101);
    // The words were read before this point; once released, neither the array nor its strings may
    // be used.
    CXString::releaseToVector(words);

    CXArray* parts = CXString("x;y;;z").toVector(";");
    ASSERT_EQ(parts->getSize(), 3);
    EXPECT_EQ(*static_cast<CXString*>(parts->at(2)), "z");
    CXString::releaseToVector(parts);

    CXArray* none = CXString("").toVector();
    // Empty text still gives an array with no elements, not a null pointer, so callers need no
    // check before asking for its size.
    EXPECT_EQ(none->getSize(), 0);
    CXString::releaseToVector(none);
    CXString::releaseToVector(nullptr);
}

// --- Format ------------------------------------------------------------------------------------------

TEST(CXStringTest, FormatInItsSixForms) {
    CXString s;
    EXPECT_EQ(s.Format("%d", 42), "42");
    EXPECT_EQ(s.Format("%d-%x", 10, 255), "10-ff");
    // A CXString can stand for %s here, although a plain C variadic call could not take a class
    // object that way.
    EXPECT_EQ(s.Format("[%s]", CXString("abc")), "[abc]");
    EXPECT_EQ(s.Format("%s=%d", "n", 5), "n=5");
    EXPECT_EQ(s.Format("%s%d%s", "a", 1, "b"), "a1b");
    EXPECT_EQ(s.Format("%s(%d,%d)", "p", 3, -4), "p(3,-4)");
    EXPECT_EQ(s.Format("%03d", 7), "007");
    EXPECT_EQ(s.Format(nullptr, 7), "");
}

TEST(CXStringTest, FormatHoldsAtMost255Characters) {
    CXString s;
    std::string longText(1000, 'L');
    s.Format("%s", CXString(longText.c_str()));
    EXPECT_EQ(s.GetLength(), 255);
    EXPECT_EQ(s, std::string(255, 'L').c_str());
    s.Format("%s%d", CXString(std::string(254, 'a').c_str()), 12345);
    EXPECT_EQ(s.GetLength(), 255);
    // The 254 letters leave room for a single digit of 12345, so the text is cut in the middle of
    // the number.
    EXPECT_EQ(s.lastChar(), '1');
    // Assigned as by operator=(char*): the 255 characters do not fit 32, so length + 32.
    EXPECT_EQ(s.GetCapacity(), 287);
}

// --- File filters ------------------------------------------------------------------------------------

TEST(CXStringTest, FilterFits) {
    struct Case {
        const char* filter;
        const char* name;
        bool fits;
    };
    // '*' stands for any run, even an empty one, and '?' for exactly one character; the filter
    // must cover the whole name. "*.*" also accepts "noext", though "*.*.*" does need its dots.
    // For "*.w?v" the first ".wav" is a false start, so the match has to be tried again further
    // on.
    const std::vector<Case> cases = {
        {"*", "abc.wav", true},       {"*.*", "abc.wav", true},    {"*.wav", "abc.wav", true},
        {"a?c.*", "abc.wav", true},   {"*.ann", "abc.wav", false}, {"ab", "abc.wav", false},
        {"*", "", true},              {"*.*", "noext", true},      {"*.wav", "abc.WAV", false},
        {"abc.wav", "abc.wav", true}, {"?", "", false},            {"", "", true},
        {"", "a", false},             {"a*b*c", "aXXbYYc", true},  {"a*b*c", "aXXbYY", false},
        {"*a", "banana", true},       {"**x", "x", true},          {"a?", "a", false},
        {"*.*.*", "a.b", false},      {"*.w?v", "x.wav.wav", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXString(c.filter).FilterFits(c.name), c.fits) << c.filter << " " << c.name;
}

// --- Standard containers -------------------------------------------------------------------------------

TEST(CXStringTest, WorksInStandardContainers) {
    std::unordered_set<CXString> set;
    set.insert(CXString("a"));
    set.insert(CXString("b"));
    // A second object with equal text has to give the same hash, or the set would hold three
    // entries.
    set.insert(CXString("a"));
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.count(CXString("b")) == 1);
    std::map<CXString, int> ordered;
    ordered[CXString("z")] = 1;
    ordered[CXString("a")] = 2;
    EXPECT_EQ(ordered.begin()->first, "a");
    std::vector<CXString> list;
    // The vector reallocates several times while growing, so its strings are moved or copied to
    // new places and must keep their text.
    for (int i = 0; i < 100; ++i) list.push_back(CXString::toString(i));
    EXPECT_EQ(list[99], "99");
    EXPECT_EQ(CXString(std::string_view("view")).str(), "view");
}

} // namespace
