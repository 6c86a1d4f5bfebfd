/*
 * Matches file names against patterns by the Windows search rules, ignoring case, and tells
 * patterns from plain names. Tables of pattern, name and expected answer carry most of the checks.
 */
#include "platform/Wildcard.h"

#include <gtest/gtest.h>

using platform::Wildcard;

TEST(WildcardTest, FollowsTheWindowsSearchRules) {
    // A "?" may match nothing at the end of a name or before a dot, so "a?.txt" takes "a.txt", but
    // it does not stand for the dot itself, so "a?b" refuses "a.b". A closing "*." wants a name
    // without an extension.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.*", "README", true},       {"*.*", "a.txt", true},          {"*.*", ".", true},
        {"*.*", "..", true},           {"*", "a.b.c", true},            {"*", "", true},
        {"*.txt", "a.txt", true},      {"*.txt", "A.TXT", true},        {"*.TXT", "a.b.txt", true},
        {"*.txt", "a.txt.bak", false}, {"*.txt", "atxt", false},        {"*.txt", ".", false},
        {"a?.txt", "ab.txt", true},    {"a?.txt", "a.txt", true},       {"a?.txt", "abc.txt", false},
        {"a?b", "a.b", false},         {"a?", "a", true},               {"????????.???", "ab.c", true},
        {"*.", "README", true},        {"*.", "a.txt", false},          {"*.", "..", true},
        {"A.*", "a.x", true},          {"A.*", "A.+menu", true},        {"A.*", "A", true},
        {"A.*", "B.x", false},         {"A.*", "AB.x", false},          {"abc", "ABC", true},
        {"abc", "abcd", false},        {"a*z", "abcz", true},           {"a*z", "abcza", false},
        {"\xA3\xF3" "d\x9F.*", "\xB3\xD3" "D\x8F.txt", true}, // Łódź.* matches łÓDŹ.txt
        {"\xA3*", "l.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wildcard::matches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST(WildcardTest, LongPatternsStayCheap) {
    const std::string pattern(200, '*');
    const std::string name(250, 'a');
    EXPECT_TRUE(Wildcard::matches(pattern, name));
    // No "b" occurs in the name, so plain backtracking would try a vast number of ways to share
    // 250 letters among 200 stars before giving up.
    EXPECT_FALSE(Wildcard::matches(pattern + "b", name));
}

TEST(WildcardTest, TellsPatternsFromPlainNames) {
    EXPECT_TRUE(Wildcard::hasWildcards("*.cnv"));
    EXPECT_TRUE(Wildcard::hasWildcards("a?"));
    EXPECT_FALSE(Wildcard::hasWildcards("Dane\\A.cnv"));
}
