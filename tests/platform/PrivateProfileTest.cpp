/*
 * Tests reading and writing INI files in the manner of the Windows profile calls, including what
 * must stay untouched in a file. Each test works in its own temporary folder, made the current
 * one, so plain file names are enough. Values are written through PrivateProfile or IniFile and
 * checked twice: by reading them back and by comparing the raw bytes on disk. The last tests
 * interrupt a write before its rename and check the permissions of a rewritten file.
 */
#include "platform/PrivateProfile.h"

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::IniFile;
using platform::PrivateProfile;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    TempDir tmp;
    // Must stay below tmp: members are built in order and destroyed in reverse, so the folder
    // exists before the guard takes its path and outlives it.
    CurrentFolderGuard inTree{tmp.path()};
};

// Makes AtomicFile stop before its rename for the life of the guard.
struct CrashBeforeRename {
    CrashBeforeRename() { platform::AtomicFile::stopBeforeRenameForTesting(true); }
    // The switch is static and would stay on for later writes in the process, so it is turned off
    // even when a test returns early.
    ~CrashBeforeRename() { platform::AtomicFile::stopBeforeRenameForTesting(false); }
};

std::vector<std::string> folderContents(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory order is not fixed; sorting lets the result be compared with an expected list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(PrivateProfileTest, MissingThingsGiveTheDefault) {
    // Trailing blanks are cut from the default too, so "none  " comes back as "none".
    EXPECT_EQ(PrivateProfile::getString("Main", "Name", "none  ", "missing.ini"), "none");
    EXPECT_EQ(PrivateProfile::getInt("Main", "Count", 7, "missing.ini"), 7);
    EXPECT_TRUE(PrivateProfile::sectionNames("missing.ini").empty());
    tmp.write("game.ini", "[Main]\r\nName=x\r\n");
    EXPECT_EQ(PrivateProfile::getString("Other", "Name", "d", "game.ini"), "d");
    EXPECT_EQ(PrivateProfile::getString("Main", "Other", "", "game.ini"), "");
    EXPECT_FALSE(std::filesystem::exists(tmp / "missing.ini"));
}

TEST_F(PrivateProfileTest, ReadsIntegersAsWindowsDoes) {
    // Digits are read up to the first other character: "12abc" gives 12, "0x10" gives 0 and "abc"
    // gives 0. The default 99 is used only for a missing key or an empty value. 4294967295 is 2^32
    // - 1, which wraps to -1 in 32 bits.
    tmp.write("n.ini", "[N]\nplain=42\nnegative=-5\nplus=+7\nlead=12abc\ntext=abc\nempty=\n"
                       "hex=0x10\nwrap=4294967295\n");
    const struct {
        const char* key;
        int value;
    } cases[] = {{"plain", 42}, {"negative", -5}, {"plus", 7},  {"lead", 12},    {"text", 0},
                 {"empty", 99}, {"hex", 0},       {"wrap", -1}, {"missing", 99}};
    for (const auto& c : cases) EXPECT_EQ(PrivateProfile::getInt("N", c.key, 99, "N.INI"), c.value) << c.key;
}

TEST_F(PrivateProfileTest, WritesCreateTheFileAndReadBack) {
    ASSERT_TRUE(PrivateProfile::writeString("Main", "Name", "Tandrel", "Game.ini"));
    ASSERT_TRUE(PrivateProfile::writeString("main", "Score", "-5", "GAME.INI"));
    // The second call finds the file, and the section in it, despite the different case. The
    // section keeps its first spelling, and a new file gets CRLF line ends.
    EXPECT_EQ(tmp.read("Game.ini"), "[Main]\r\nName=Tandrel\r\nScore=-5\r\n");
    EXPECT_EQ(PrivateProfile::getString("MAIN", "SCORE", "", "game.ini"), "-5");
    EXPECT_EQ(PrivateProfile::getInt("MAIN", "SCORE", 0, "game.ini"), -5);
    EXPECT_EQ(PrivateProfile::sectionNames("game.ini"), (std::vector<std::string>{"Main"}));
    EXPECT_EQ(PrivateProfile::keyNames("main", "game.ini"), (std::vector<std::string>{"Name", "Score"}));
    // A missing file is created, but a missing folder is not.
    EXPECT_FALSE(PrivateProfile::writeString("Main", "Name", "x", "NoFolder\\game.ini"));
}

TEST_F(PrivateProfileTest, RewritesKeepCommentsAndForeignLines) {
    const std::string original = "; written by hand\n[Main]\nName = Old ; not a comment\ngarbage line\n"
                                 "[Other]\nkeep=me\n";
    tmp.write("hand.ini", original);
    ASSERT_TRUE(PrivateProfile::writeString("MAIN", "NAME", "New", "hand.ini"));
    // The whole line is replaced, including the text after the semicolon, which belonged to the
    // value. The key keeps the spelling from the file, and the line ends stay LF.
    EXPECT_EQ(tmp.read("hand.ini"), "; written by hand\n[Main]\nName=New\ngarbage line\n[Other]\nkeep=me\n");
    // No value deletes the key; no key and no value, as further down, delete the section with all
    // its lines.
    ASSERT_TRUE(PrivateProfile::writeString("main", "name", std::nullopt, "hand.ini"));
    EXPECT_EQ(PrivateProfile::getString("Main", "Name", "gone", "hand.ini"), "gone");
    ASSERT_TRUE(PrivateProfile::writeString("OTHER", std::nullopt, std::nullopt, "hand.ini"));
    EXPECT_EQ(tmp.read("hand.ini"), "; written by hand\n[Main]\ngarbage line\n");
    // Deleting what is not there changes nothing and creates nothing.
    ASSERT_TRUE(PrivateProfile::writeString("None", std::nullopt, std::nullopt, "absent.ini"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "absent.ini"));
}

TEST_F(PrivateProfileTest, TwoHandlesOnOneFileSeeEachOthersWrites) {
    // Both handles stay open throughout and the writes alternate, so a handle that trusted its
    // first reading would return old values.
    IniFile first((tmp / "shared.ini").string());
    IniFile second((tmp / "shared.ini").string());
    ASSERT_TRUE(first.write("S", "a", "1"));
    EXPECT_EQ(second.get("s", "A"), "1");
    ASSERT_TRUE(second.write("S", "a", "2"));
    ASSERT_TRUE(second.write("S", "b", "3"));
    EXPECT_EQ(first.get("S", "a"), "2");
    EXPECT_EQ(first.keyNames("S"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(PrivateProfile::getString("S", "b", "", "Shared.ini"), "3");
}

TEST_F(PrivateProfileTest, RefusesForgeriesAndLeavesTheFileAlone) {
    tmp.write("safe.ini", "[Main]\r\nName=x\r\n");
    // Written as it is, this value would end its line and add a section of its own. Line breaks
    // are therefore refused in values, section names and keys.
    EXPECT_FALSE(PrivateProfile::writeString("Main", "Name", "x\r\n[Admin]\r\nrights=all", "safe.ini"));
    EXPECT_FALSE(PrivateProfile::writeString("Main]\r\n[Admin", "rights", "all", "safe.ini"));
    EXPECT_FALSE(PrivateProfile::writeString("Main", "rights=all\nx", "1", "safe.ini"));
    // A line starting with "[Admin]" would be read back as a section header, so such a key is
    // refused.
    EXPECT_FALSE(PrivateProfile::writeString("Main", "[Admin]", "1", "safe.ini"));
    // The name is checked for deletions as well, not only when something would be written.
    EXPECT_FALSE(PrivateProfile::writeString("Ma]in", std::nullopt, std::nullopt, "safe.ini"));
    EXPECT_EQ(tmp.read("safe.ini"), "[Main]\r\nName=x\r\n");
    EXPECT_EQ(PrivateProfile::sectionNames("safe.ini"), (std::vector<std::string>{"Main"}));
}

TEST_F(PrivateProfileTest, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    const std::string original = "[Main]\r\nName=old\r\n";
    tmp.write("game.ini", original);
    {
        CrashBeforeRename crash;
        EXPECT_FALSE(PrivateProfile::writeString("Main", "Name", "new", "game.ini"));
    }
    EXPECT_EQ(tmp.read("game.ini"), original);
    ASSERT_EQ(folderContents(tmp.path()).size(), 2u); // the file and the abandoned temporary one
    EXPECT_EQ(PrivateProfile::getString("Main", "Name", "", "game.ini"), "old");
    EXPECT_EQ(PrivateProfile::sectionNames("game.ini"), (std::vector<std::string>{"Main"}));

    // The temporary file left by the stopped write does not get in the way of the next one.
    ASSERT_TRUE(PrivateProfile::writeString("Main", "Name", "new", "game.ini"));
    EXPECT_EQ(tmp.read("game.ini"), "[Main]\r\nName=new\r\n");
}

TEST_F(PrivateProfileTest, ARewriteKeepsTheFilesPermissions) {
    const auto path = tmp.write("perm.ini", "[A]\nx=1\n");
    // A rewrite puts a new file in the old one's place, so the mode has to be carried over; 0640
    // is set here to make a loss visible.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(PrivateProfile::writeString("A", "x", "2", "perm.ini"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask keeps the nine permission bits and drops the file type, which st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folderContents(tmp.path()), (std::vector<std::string>{"perm.ini"}));
}
