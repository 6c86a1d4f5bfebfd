/*
 * Exercises a file written in pieces: data goes to a hidden neighbour of the target and takes its
 * place only at commit. Each test opens a part in a temporary folder, writes through it, then
 * commits or drops it. The folder listing afterwards shows whether a piece was left behind.
 */
#include "platform/PartFile.h"

#include "platform/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::AtomicFile;
using platform::PartFile;
using tandrel::test::TempDir;

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

} // namespace

TEST(PartFileTest, PiecesAppearAtTheTargetOnlyOnCommit) {
    TempDir tmp;
    tmp.write("file.bin", "old");
    PartFile part;
    ASSERT_TRUE(part.open((tmp / "file.bin").string()));
    ASSERT_TRUE(part.write("new ", 4));
    ASSERT_TRUE(part.write("bytes", 5));
    EXPECT_EQ(tmp.read("file.bin"), "old");
    // The pieces wait in one hidden file beside the target.
    const std::vector<std::string> during = namesIn(tmp.path());
    ASSERT_EQ(during.size(), 2u);
    // A directory is listed in no fixed order, so both names are checked. Here rfind with position
    // 0 means "starts with", which leaves the end of the hidden name free.
    for (const std::string& name : during)
        if (name != "file.bin") EXPECT_EQ(name.rfind(".file.bin.part-", 0), 0u) << name;
    ASSERT_TRUE(part.commit());
    EXPECT_FALSE(part.isOpen());
    EXPECT_EQ(tmp.read("file.bin"), "new bytes");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"file.bin"});
}

TEST(PartFileTest, DroppedOrUnopenablePartsLeaveNothing) {
    TempDir tmp;
    {
        PartFile part;
        ASSERT_TRUE(part.open((tmp / "a.bin").string()));
        ASSERT_TRUE(part.write("x", 1));
    }  // destroyed without commit
    PartFile part;
    ASSERT_TRUE(part.open((tmp / "b.bin").string()));
    part.drop();
    // After a drop the part is closed: commit and write report failure, and b.bin never appears.
    EXPECT_FALSE(part.commit());
    EXPECT_FALSE(part.write("x", 1));
    EXPECT_FALSE(part.open((tmp / "missing/c.bin").string()));
    EXPECT_FALSE(part.open((tmp / "").string() + "/"));  // no file name
    EXPECT_TRUE(namesIn(tmp.path()).empty());
}

// A whole-file replace while a part of the same target is open disturbs neither; the later rename wins.
TEST(PartFileTest, AtomicReplaceBesideAnOpenPartKeepsBoth) {
    TempDir tmp;
    PartFile part;
    ASSERT_TRUE(part.open((tmp / "same.txt").string()));
    ASSERT_TRUE(part.write("part", 4));
    ASSERT_TRUE(AtomicFile::replace((tmp / "same.txt").string(), "atomic"));
    EXPECT_EQ(tmp.read("same.txt"), "atomic");
    // The commit renames over the file that replace() has just made, so "atomic" gives way to
    // "part" as a whole.
    ASSERT_TRUE(part.commit());
    EXPECT_EQ(tmp.read("same.txt"), "part");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"same.txt"});
}
