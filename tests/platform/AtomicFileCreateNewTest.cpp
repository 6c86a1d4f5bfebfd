#include "platform/AtomicFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using platform::AtomicFile;

// A new document never replaces one: the next free numbered name is taken, and no temporary file stays.
TEST(AtomicFileCreateNewTest, TakesTheFirstFreeNumberedNameAndKeepsExistingFiles) {
    tandrel::test::TempDir dir;
    const std::string folder = dir.path().string();
    EXPECT_EQ(AtomicFile::createNew(folder, "DocPrint", ".pdf", "one"), folder + "/DocPrint.pdf");
    EXPECT_EQ(AtomicFile::createNew(folder, "DocPrint", ".pdf", "two"), folder + "/DocPrint (2).pdf");
    dir.write("DocPrint (3).pdf", "kept");
    EXPECT_EQ(AtomicFile::createNew(folder, "DocPrint", ".pdf", "four"), folder + "/DocPrint (4).pdf");
    EXPECT_EQ(dir.read("DocPrint.pdf"), "one");
    EXPECT_EQ(dir.read("DocPrint (2).pdf"), "two");
    EXPECT_EQ(dir.read("DocPrint (3).pdf"), "kept");
    EXPECT_EQ(dir.read("DocPrint (4).pdf"), "four");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 4);
}

// A folder that is not there, or is no folder, gets nothing.
TEST(AtomicFileCreateNewTest, MissingFolderGetsNothing) {
    tandrel::test::TempDir dir;
    EXPECT_EQ(AtomicFile::createNew((dir / "missing").string(), "DocPrint", ".pdf", "x"), "");
    const auto file = dir.write("plain", "x");
    EXPECT_EQ(AtomicFile::createNew(file.string(), "DocPrint", ".pdf", "x"), "");
}
