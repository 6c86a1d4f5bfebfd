/*
 * Checks Windows-style file searches run against a real folder tree. Each fixture test builds the
 * tree in a temporary folder and makes that the current folder, so relative patterns with
 * backslashes start there. Results come either as a whole list from find() or one at a time from
 * next(), with names in Windows-1250 although the disk holds UTF-8.
 */
#include "platform/DirectorySearch.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

using platform::DirectoryEntry;
using platform::DirectorySearch;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

std::vector<std::string> namesOf(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : entries) names.push_back(entry.name);
    return names;
}

class DirectorySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.write("Dir/b.txt", "bbb");
        tmp.write("Dir/A.TXT", "aaaaa");
        tmp.write("Dir/c.dat", "");
        tmp.write("Dir/Sub/inner.txt", "");
        tmp.write("Dir/\xC5\x81\xC3\xB3" "d\xC5\xBA.txt", "pl"); // Łódź.txt
    }
    TempDir tmp;
};

// The Windows-1250 spelling of the UTF-8 name that SetUp() writes, one byte for each letter.
const char* const kPolishName = "\xA3\xF3" "d\x9F.txt";

} // namespace

TEST_F(DirectorySearchTest, ListsDotsFirstThenNamesSortedIgnoringCase) {
    CurrentFolderGuard inTree(tmp.path());
    const std::vector<DirectoryEntry> all = DirectorySearch::find("dir\\*.*");
    // The pattern's "dir" finds "Dir", and "*.*" also takes "Sub", which has no dot. The Polish
    // name sorts last because its first byte, 0xA3, is above the ASCII letters.
    EXPECT_EQ(namesOf(all), (std::vector<std::string>{".", "..", "A.TXT", "b.txt", "c.dat", "Sub", kPolishName}));
    EXPECT_EQ(namesOf(DirectorySearch::find("DIR\\*.TXT")), (std::vector<std::string>{"A.TXT", "b.txt", kPolishName}));
    // 0xB3 is the small form of the letter 0xA3, so ignoring case has to work beyond ASCII too.
    EXPECT_EQ(namesOf(DirectorySearch::find("Dir\\\xB3*")), (std::vector<std::string>{kPolishName}));
}

TEST_F(DirectorySearchTest, DescribesEachEntry) {
    CurrentFolderGuard inTree(tmp.path());
    // UTIME_OMIT leaves the access time alone; only the write time is set, to a value the search
    // must report in whole seconds.
    timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "Dir/A.TXT").c_str(), times, 0), 0);
    DirectorySearch search("Dir\\*.*");
    DirectoryEntry entry;
    std::vector<DirectoryEntry> seen;
    while (search.next(entry)) seen.push_back(entry);
    // Two dot entries and the five names made in SetUp(); the indexes below rely on the sorted
    // order.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_TRUE(seen[0].isDirectory);
    EXPECT_TRUE(seen[1].isDirectory);
    EXPECT_FALSE(seen[2].isDirectory);
    EXPECT_EQ(seen[2].size, 5u);
    EXPECT_EQ(seen[2].writeTime, 1000000000);
    EXPECT_EQ(seen[3].size, 3u);
    EXPECT_TRUE(seen[5].isDirectory);
    EXPECT_EQ(seen[5].size, 0u);
    // A search that has run out keeps answering false.
    EXPECT_FALSE(search.next(entry));
}

TEST_F(DirectorySearchTest, APlainNameFindsThatEntry) {
    CurrentFolderGuard inTree(tmp.path());
    const std::vector<DirectoryEntry> found = DirectorySearch::find("DIR\\SUB");
    ASSERT_EQ(found.size(), 1u);
    // Without a wildcard the folder itself is found, not its contents, and its name is spelled as
    // on disk, not as asked.
    EXPECT_EQ(found[0].name, "Sub");
    EXPECT_TRUE(found[0].isDirectory);
    EXPECT_EQ(namesOf(DirectorySearch::find("*.*")), (std::vector<std::string>{".", "..", "Dir"}));
}

TEST_F(DirectorySearchTest, FindsNothingWhereWindowsFindsNothing) {
    CurrentFolderGuard inTree(tmp.path());
    // In turn: no pattern after the backslash, a missing folder, no matching name, and a file used
    // as a folder.
    EXPECT_TRUE(DirectorySearch("Dir\\").empty());
    EXPECT_TRUE(DirectorySearch("Missing\\*.*").empty());
    EXPECT_TRUE(DirectorySearch("Dir\\*.wav").empty());
    EXPECT_TRUE(DirectorySearch("Dir\\b.txt\\*.*").empty());
}

TEST_F(DirectorySearchTest, ADriveRootHasNoDotEntries) {
    const std::vector<DirectoryEntry> root = DirectorySearch::find("C:\\*.*");
    // front() needs at least one entry, so an empty list must stop the test here.
    ASSERT_FALSE(root.empty());
    EXPECT_NE(root.front().name, ".");
    EXPECT_NE(root.front().name, "..");
}
