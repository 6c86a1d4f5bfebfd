/*
 * Checks how CLanguageOSVer turns the locale environment variables into a text code, a numeric id
 * and a folder, and how that folder is worked into file names. Each test puts its EnvironmentGuard
 * in place before constructing the object, because the locale has to be set by then. Id 9 with an
 * empty folder is the result for a locale that has no folder of its own.
 */
#include "platform/PathResolver.h"
#include "shell/CLanguageOSVer.h"
#include "tests/shell/EnvironmentGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using tandrel::test::EnvironmentGuard;
using tandrel::test::TempDir;

TEST(CLanguageOSVerTest, TheSystemLocalePicksTheLanguage) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* text;
        int id;
        const char* folder;
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty one is passed over. So "C" in
    // LC_ALL yields 9 although LANG is Polish, and "plx_XX" yields 9 because its first two letters
    // alone do not make a match.
    const Case cases[] = {
        {"", "", "pl_PL.UTF-8", "0415", 1, "POL"}, {"cs_CZ", "", "pl_PL", "0405", 2, "CZE"},
        {"", "bg_BG", "pl_PL", "0402", 3, "BUL"},  {"", "", "ro_RO@latin", "0418", 4, "ROM"},
        {"", "", "ru", "0419", 5, "RUS"},          {"hu_HU.ISO-8859-2", "", "", "040E", 6, "HUN"},
        {"", "sk_SK.UTF-8", "en_US", "041B", 7, "SLO"}, {"", "", "en_US.UTF-8", "", 9, ""},
        {"C", "", "pl_PL.UTF-8", "", 9, ""},       {"", "", "", "", 9, ""},
        {"", "", "plx_XX", "", 9, ""},
    };
    for (const Case& c : cases) {
        EnvironmentGuard environment{{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        EXPECT_EQ(CLanguageOSVer::systemLocaleText(), c.text) << c.lcAll << "/" << c.lcMessages << "/" << c.lang;
        CLanguageOSVer language;
        EXPECT_EQ(language.getLang(), c.id) << c.lang;
        EXPECT_EQ(language.getLanguageFolder(), c.folder) << c.lang;
    }
}

TEST(CLanguageOSVerTest, SettingTheLanguage) {
    EnvironmentGuard environment{{"LC_ALL", "en_US.UTF-8"}};
    CLanguageOSVer language;
    language.setLanguageFolder("041b");  // exact case only
    EXPECT_EQ(language.getLang(), 9);
    EXPECT_EQ(language.getLanguageFolder(), "");
    language.setLanguageFolder("041B");
    EXPECT_EQ(language.getLang(), 7);
    EXPECT_EQ(language.getLanguageFolder(), "SLO");
    // Neither an empty text nor a code without a folder resets the object: SLO from the call
    // before must survive both.
    language.setLanguageFolder("");
    language.setLanguageFolder("0409");
    EXPECT_EQ(language.getLanguageFolder(), "SLO");
}

TEST(CLanguageOSVerTest, LocalFileNames) {
    EnvironmentGuard environment{{"LC_ALL", "cs_CZ.UTF-8"}};
    TempDir dir;
    // Stored as "cze" but expected back as "CZE", so the lookup of the translated file has to
    // ignore case.
    dir.write("Dane/cze/intro.txt", "czech");
    const std::string base = platform::PathResolver::instance().toWindows(dir.path().string());
    CLanguageOSVer language;
    ASSERT_EQ(language.getLanguageFolder(), "CZE");
    EXPECT_EQ(language.getLocalFileName("a.txt"), "CZE\\a.txt");  // untested without a folder
    EXPECT_EQ(language.getLocalFileName(CXString(base + "\\Dane\\intro.txt")).str(), base + "\\Dane\\CZE\\intro.txt");
    // There is no Czech other.txt, so the name comes back without the folder.
    EXPECT_EQ(language.getLocalFileName(CXString(base + "\\Dane\\other.txt")).str(), base + "\\Dane\\other.txt");

    EnvironmentGuard english{{"LC_ALL", "en_GB"}};
    CLanguageOSVer none;
    EXPECT_EQ(none.getLocalFileName("a.txt"), "a.txt");
    EXPECT_EQ(none.getLocalFileName(CXString(base + "\\Dane\\intro.txt")).str(), base + "\\Dane\\intro.txt");
}

} // namespace
