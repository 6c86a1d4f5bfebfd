/*
 * Checks which names count as plain relative paths or plain file names, refusing empty, rooted,
 * drive and parent-folder forms.
 */
#include "installer/CInstallPaths.h"

#include <gtest/gtest.h>

TEST(CInstallPathsTest, PlainRelativeNames) {
    // Dots are refused only when they fill a whole path part: a..b passes, while a\...\b fails. A
    // colon is refused even in x:y.
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"a.txt", true},   {"Voice\\talk.snd", true}, {"Sounds\\", true},  {"", false},
        {"..\\x", false},  {"a\\..\\..\\x", false},   {"C:\\x", false},   {"c:x", false},
        {"/etc/x", false}, {"\\x", false},            {"a/../b", false},  {"a\\...\\b", false},
        {"a..b", true},    {"x:y", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CInstallPaths::isPlainRelative(c.name), c.plain) << c.name;
    EXPECT_TRUE(CInstallPaths::isPlainFileName("Hello.OGG"));
    EXPECT_FALSE(CInstallPaths::isPlainFileName("a\\b"));
    EXPECT_FALSE(CInstallPaths::isPlainFileName("a/b"));
    EXPECT_FALSE(CInstallPaths::isPlainFileName(".."));
}
