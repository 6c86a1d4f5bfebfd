/*
 * Checks file operations that take Windows-style names, in any case and with either slash, against
 * a real folder tree. Every test gets a fresh temporary tree with two small files and makes it the
 * current folder, so relative names resolve inside it. The calls under test get names in another
 * spelling, and the results are then looked up on disk under their exact spelling. Refused calls
 * are tested as closely as successful ones: they must return false and leave files and folders as
 * they were.
 */
#include "platform/FileSystem.h"

#include "platform/PathResolver.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::FileSystem;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two files differ in content, so a test can tell which of them ended up under a name.
        tmp.write("Dane/Scenes/a.cnv", "a");
        tmp.write("Dane/Scenes/b.cnv", "b");
    }
    // Asks the disk directly, past FileSystem's matching of case, so on a case-sensitive disk it
    // tells the exact spelling.
    bool onDisk(const char* relative) const { return std::filesystem::exists(tmp / relative); }

    TempDir tmp;
    // Needs tmp's path, so it must stay declared after tmp. It is also destroyed first, while tmp
    // is still alive.
    CurrentFolderGuard inTree{tmp.path()};
};

} // namespace

TEST_F(FileSystemTest, AnswersExistenceIgnoringCase) {
    EXPECT_TRUE(FileSystem::exists("DANE\\SCENES\\A.CNV"));
    EXPECT_TRUE(FileSystem::exists("dane\\scenes"));
    EXPECT_FALSE(FileSystem::exists("dane\\scenes\\c.cnv"));
    EXPECT_TRUE(FileSystem::isDirectory("dane/SCENES"));
    EXPECT_FALSE(FileSystem::isDirectory("dane\\scenes\\a.cnv"));
    EXPECT_FALSE(FileSystem::isDirectory("nothing"));
}

TEST_F(FileSystemTest, RenameRefusesToReplaceButMayChangeCase) {
    // The target names the existing b.cnv in other letters, so this counts as replacing it and is
    // refused.
    EXPECT_FALSE(FileSystem::rename("dane\\scenes\\a.cnv", "DANE\\SCENES\\B.CNV"));
    EXPECT_EQ(tmp.read("Dane/Scenes/b.cnv"), "b");
    // Here the target matches the source itself. That is a mere change of case, so the rule
    // against replacing does not stop it.
    ASSERT_TRUE(FileSystem::rename("dane\\scenes\\a.cnv", "dane\\scenes\\A.CNV"));
    EXPECT_TRUE(onDisk("Dane/Scenes/A.CNV"));
    EXPECT_FALSE(onDisk("Dane/Scenes/a.cnv"));
    ASSERT_TRUE(FileSystem::rename("DANE\\Scenes\\A.CNV", "dane\\Moved.cnv"));
    EXPECT_EQ(tmp.read("Dane/Moved.cnv"), "a");
    EXPECT_FALSE(FileSystem::rename("dane\\gone.cnv", "dane\\x.cnv"));
}

TEST_F(FileSystemTest, RemovesFilesAndEmptyFoldersOnly) {
    // The order matters: the folder cannot go while it holds the two files, and the same
    // removeDirectory call succeeds once both are removed. Removing b.cnv a second time fails
    // because it is already gone.
    EXPECT_FALSE(FileSystem::remove("dane\\scenes"));
    EXPECT_FALSE(FileSystem::removeDirectory("dane\\scenes"));
    EXPECT_FALSE(FileSystem::removeDirectory("dane\\scenes\\a.cnv"));
    EXPECT_TRUE(FileSystem::remove("DANE\\SCENES\\A.CNV"));
    EXPECT_TRUE(FileSystem::remove("DANE\\SCENES\\B.CNV"));
    EXPECT_FALSE(FileSystem::remove("DANE\\SCENES\\B.CNV"));
    EXPECT_TRUE(FileSystem::removeDirectory("DANE\\SCENES"));
    EXPECT_FALSE(onDisk("Dane/Scenes"));
}

TEST_F(FileSystemTest, MakesFoldersInsideTheExistingSpelling) {
    // The existing parent keeps its spelling on disk, Dane, while the new last part is spelled as
    // the caller wrote it.
    ASSERT_TRUE(FileSystem::makeDirectory("DANE\\Saves"));
    EXPECT_TRUE(onDisk("Dane/Saves"));
    EXPECT_FALSE(FileSystem::makeDirectory("dane\\saves"));
    // Just the last part is made; a missing parent is a failure. makeFoldersBelow is the call that
    // makes the folders on the way.
    EXPECT_FALSE(FileSystem::makeDirectory("missing\\sub"));
}

TEST_F(FileSystemTest, CurrentFolderIsReadAndSetInWindowsForm) {
    const std::string here = FileSystem::currentDirectory();
    EXPECT_EQ(here, platform::PathResolver::instance().toWindows(tmp.path().string()));
    ASSERT_TRUE(FileSystem::setCurrentDirectory("DANE\\scenes"));
    // The folder was entered as DANE\scenes, but is reported in the spelling it has on disk.
    EXPECT_EQ(FileSystem::currentDirectory(), here + "\\Dane\\Scenes");
    EXPECT_EQ(std::filesystem::current_path(), tmp / "Dane/Scenes");
    ASSERT_TRUE(FileSystem::setCurrentDirectory("..\\.."));
    EXPECT_EQ(FileSystem::currentDirectory(), here);
    // Neither a file nor a missing name can become the current folder, and the failed calls leave
    // the old one in place.
    EXPECT_FALSE(FileSystem::setCurrentDirectory("Dane\\Scenes\\a.cnv"));
    EXPECT_FALSE(FileSystem::setCurrentDirectory("nowhere"));
    EXPECT_EQ(FileSystem::currentDirectory(), here);
    ASSERT_TRUE(FileSystem::setCurrentDirectory("C:\\"));
    EXPECT_EQ(FileSystem::currentDirectory(), "C:\\");
}

TEST_F(FileSystemTest, CopiesAFileAndReplacesTheTarget) {
    ASSERT_TRUE(FileSystem::copyFile("DANE\\SCENES\\A.CNV", "dane\\copy.cnv"));
    EXPECT_EQ(tmp.read("Dane/copy.cnv"), "a");
    // A name made by the copy is found at once (the resolver's cache knows it).
    EXPECT_TRUE(FileSystem::exists("DANE\\COPY.CNV"));
    // The target matches the copy.cnv made above, so its content is replaced instead of a second
    // file appearing beside it.
    ASSERT_TRUE(FileSystem::copyFile("dane\\scenes\\b.cnv", "Dane\\COPY.cnv"));
    EXPECT_EQ(tmp.read("Dane/copy.cnv"), "b");
    EXPECT_FALSE(onDisk("Dane/COPY.cnv") && !onDisk("Dane/copy.cnv"));
    // A longer file, copied in pieces.
    std::string big(300 * 1024, '\0');
    // The pattern runs through all 256 byte values before it repeats, zeros included; byte 37, for
    // example, is 259 cut to 3. A copy that stopped at a zero byte or lost a few bytes would
    // differ.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    tmp.write("Dane/big.bin", big);
    ASSERT_TRUE(FileSystem::copyFile("dane\\big.bin", "dane\\scenes\\big2.bin"));
    EXPECT_EQ(tmp.read("Dane/Scenes/big2.bin"), big);
}

TEST_F(FileSystemTest, CopyFailsWithoutChangingTheTarget) {
    // In turn: a missing source, a folder as source, a folder as target, a target in a missing
    // folder, a file copied onto itself under another spelling, and an empty source name. The
    // contents are checked after the whole row, so no refusal may have emptied a file on its way.
    EXPECT_FALSE(FileSystem::copyFile("dane\\missing.cnv", "dane\\scenes\\b.cnv"));
    EXPECT_FALSE(FileSystem::copyFile("dane\\scenes", "dane\\x.cnv"));
    EXPECT_FALSE(FileSystem::copyFile("dane\\scenes\\a.cnv", "dane\\scenes"));
    EXPECT_FALSE(FileSystem::copyFile("dane\\scenes\\a.cnv", "dane\\nofolder\\x.cnv"));
    EXPECT_FALSE(FileSystem::copyFile("dane\\scenes\\a.cnv", "DANE\\Scenes\\A.cnv"));
    EXPECT_FALSE(FileSystem::copyFile("", "dane\\x.cnv"));
    EXPECT_EQ(tmp.read("Dane/Scenes/a.cnv"), "a");
    EXPECT_EQ(tmp.read("Dane/Scenes/b.cnv"), "b");
    EXPECT_FALSE(onDisk("Dane/x.cnv"));
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(FileSystemTest, InsideFollowsOrRefusesLinks) {
    tmp.write("outside/secret.txt", "s");
    // One link leads out of Dane and the other to a folder within it, so following links and
    // refusing them give different answers for the second.
    std::filesystem::create_directory_symlink(tmp / "outside", tmp / "Dane/out");
    std::filesystem::create_directory_symlink(tmp / "Dane/Scenes", tmp / "Dane/in");
    const std::string here = FileSystem::currentDirectory();
    struct Case {
        std::string folder;
        std::string name;
        bool followed;  // links followed (the default)
        bool refused;   // no link below the folder
    };
    // The name need not exist, as new\file.txt shows. Whole parts are compared, so danex is not
    // inside dane; a folder is not inside itself; and ".." is worked out before the answer. An
    // empty folder or name gives false.
    const Case cases[] = {
        {"dane", "dane\\scenes\\a.cnv", true, true},
        {"Dane\\", "DANE\\new\\file.txt", true, true},
        {"dane", "dane\\in\\a.cnv", true, false},  // a link that stays inside
        {"dane\\in", "dane\\in\\a.cnv", true, true},  // the folder's own link is not below it
        {"dane", "dane\\out\\secret.txt", false, false},
        {"dane", "dane\\out\\new.txt", false, false},
        {"dane", "dane", false, false},
        {"dane", "dane\\..\\outside\\secret.txt", false, false},
        {"dane", "danex\\a", false, false},
        {"dane", "", false, false},
        {"", "dane\\a", false, false},
        {here, "Dane\\Scenes", true, true},
        {here + "\\", here + "\\Dane", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSystem::isInside(c.folder, c.name), c.followed) << c.folder << " / " << c.name;
        // Must agree with the call above, which fixes Followed as the default.
        EXPECT_EQ(FileSystem::isInside(c.folder, c.name, FileSystem::Links::Followed), c.followed) << c.name;
        EXPECT_EQ(FileSystem::isInside(c.folder, c.name, FileSystem::Links::Refused), c.refused)
            << c.folder << " / " << c.name;
    }
}

TEST_F(FileSystemTest, MakesTheFoldersOnTheWayBelowAFolder) {
    std::vector<std::string> made;
    ASSERT_TRUE(FileSystem::makeFoldersBelow("dane", "DANE\\scenes\\New\\.\\\\Deep/file.txt", &made));
    EXPECT_TRUE(onDisk("Dane/Scenes/New/Deep"));
    EXPECT_FALSE(onDisk("Dane/Scenes/New/Deep/file.txt"));  // the last part is no folder
    // Lists the folders newly made, outer before inner, in the caller's own spelling. DANE\scenes
    // was there already, so the list starts at New; the "." and the doubled backslash add no
    // entries but stay in the text of the next one.
    EXPECT_EQ(made, (std::vector<std::string>{"DANE\\scenes\\New", "DANE\\scenes\\New\\.\\\\Deep"}));
    made.clear();
    EXPECT_TRUE(FileSystem::makeFoldersBelow("dane\\", "dane\\scenes\\new\\f", &made));  // all there already
    EXPECT_TRUE(made.empty());
}

TEST_F(FileSystemTest, MakesNoFolderThroughALinkAFileOrOutside) {
    tmp.write("outside/keep.txt", "k");
    std::filesystem::create_directory_symlink(tmp / "outside", tmp / "Dane/out");
    const char* refused[][2] = {
        {"dane", "dane\\out\\sub\\f"},              // through a link
        {"dane", "dane\\scenes\\a.cnv\\sub\\f"},    // a file in the way
        {"dane", "dane\\..\\outside\\sub\\f"},       // leads out
        {"dane", "danex\\sub\\f"},                   // not below the folder at all
        {"dane", "dane"},
        {"", "dane\\sub\\f"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> made;
        EXPECT_FALSE(FileSystem::makeFoldersBelow(c[0], c[1], &made)) << c[1];
        // A refusal reports no folder as made, not even one made before the obstacle was met.
        EXPECT_TRUE(made.empty()) << c[1];
    }
    // Both the link and the ".." case would have made this folder.
    EXPECT_FALSE(onDisk("outside/sub"));
    EXPECT_FALSE(onDisk("danex"));
}
