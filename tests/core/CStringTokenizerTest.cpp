/*
 * Checks how CStringTokenizer cuts a text at any character of a separator set. Runs of separators
 * count as one and those at either end are dropped, so an empty token appears only once the text
 * is used up. The tests also cover calling nextToken without hasMoreTokens, and the tokenizer's
 * independence from the string it was given.
 */
#include "core/CStringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every token of the text, then a check that the tokenizer stays used up.
std::vector<std::string> tokens(const char* text, const char* separators) {
    CStringTokenizer tokenizer(text, separators);
    std::vector<std::string> out;
    while (tokenizer.hasMoreTokens()) out.push_back(tokenizer.nextToken().c_str());
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    // Asked for twice, since a call after the end must return an empty string and leave the
    // tokenizer in the same state.
    EXPECT_EQ(tokenizer.nextToken().GetLength(), 0);
    EXPECT_EQ(tokenizer.nextToken().GetLength(), 0);
    return out;
}

using Tokens = std::vector<std::string>;

TEST(CStringTokenizerTest, SplitsAtAnySeparator) {
    struct Case {
        const char* text;
        const char* separators;
        Tokens expected;
    };
    // With an empty separator set nothing can split, so "a,b" comes back whole. A text made only
    // of separators gives no tokens, just like an empty one.
    const std::vector<Case> cases = {
        {",,a,,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"abc", ",", {"abc"}},
        {"a,b", "", {"a,b"}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"1.2|3,4 5", ".|, ", {"1", "2", "3", "4", "5"}},
        {"a,,b", ",,,", {"a", "b"}},         // repeated separators act once
        {"x;y", ";;", {"x", "y"}},
        {"  lead", " ", {"lead"}},
        {"trail  ", " ", {"trail"}},
        {"\xB9\xB3,\xA5", ",", {"\xB9\xB3", "\xA5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens(c.text, c.separators), c.expected) << c.text;
}

TEST(CStringTokenizerTest, NextTokenWithoutAskingFirst) {
    CStringTokenizer tokenizer("one two", " ");
    EXPECT_EQ(tokenizer.nextToken(), "one");
    EXPECT_EQ(tokenizer.nextToken(), "two");
    // The end is reported by an empty string rather than an error, so a loop may rely on nextToken
    // alone.
    EXPECT_EQ(tokenizer.nextToken(), "");
    EXPECT_FALSE(tokenizer.hasMoreTokens());
}

TEST(CStringTokenizerTest, KeepsItsOwnCopyOfTheText) {
    CXString text("a b");
    CStringTokenizer tokenizer(text, " ");
    // Changing the source after construction must not reach the tokens still to come; a tokenizer
    // that only pointed at the caller's string would fail here.
    text = "changed entirely";
    EXPECT_EQ(tokenizer.nextToken(), "a");
    EXPECT_EQ(tokenizer.nextToken(), "b");
}

TEST(CStringTokenizerTest, IsACXObject) {
    CStringTokenizer tokenizer("a", ",");
    CXObject* object = &tokenizer;
    EXPECT_EQ(object->LastError(), 0);
    // The text being split is not available through toString, which returns an empty string.
    EXPECT_EQ(object->toString().GetLength(), 0);
}

} // namespace
