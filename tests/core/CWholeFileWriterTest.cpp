/*
 * Checks CWholeFileWriter, which collects everything written to it and puts the file in place only
 * on commit, so a failure leaves the previous file as it was. It is used in two ways: as the file
 * behind a storing CXArchive, followed by commit, and through the static replace, which writes a
 * whole content in one call.
 */
#include "core/CWholeFileWriter.h"

#include "core/CXArchive.h"
#include "platform/AtomicFile.h"
#include "platform/PathResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

CXString windowsName(const std::filesystem::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()).c_str());
}

TEST(CWholeFileWriterTest, WritesTheFileOnlyOnCommit) {
    TempDir dir;
    CWholeFileWriter file(windowsName(dir / "out.bin"));
    CXArchive archive(&file, true);
    archive << 7 << CXString("hi");
    EXPECT_FALSE(archive.failed());
    // Four bytes for the 7, four for the string's length and two for "hi". Length and Tell already
    // count them while nothing is on disk.
    EXPECT_EQ(file.Length(), 10);
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bin")) << "nothing before commit";
    ASSERT_TRUE(file.commit());
    // The length is given because the expected bytes contain zeros, at which a plain literal would
    // end.
    EXPECT_EQ(dir.read("out.bin"), std::string("\x07\0\0\0\x02\0\0\0hi", 10));
}

TEST(CWholeFileWriterTest, AFailedWriteLeavesTheOldFile) {
    TempDir dir;
    dir.write("keep.bin", "old");
    // The switch is static and so outlives this call. The check after it is an EXPECT, which does
    // not leave the test, so the switch is reset even if that check fails.
    platform::AtomicFile::stopBeforeRenameForTesting(true);
    EXPECT_FALSE(CWholeFileWriter::replace(windowsName(dir / "keep.bin"), "new contents"));
    platform::AtomicFile::stopBeforeRenameForTesting(false);
    EXPECT_EQ(dir.read("keep.bin"), "old");
    // A missing folder, a folder in the way, and no name at all write nothing.
    EXPECT_FALSE(CWholeFileWriter::replace(windowsName(dir / "no" / "such.bin"), "x"));
    dir.makeFolder("taken");
    EXPECT_FALSE(CWholeFileWriter::replace(windowsName(dir / "taken"), "x"));
    EXPECT_FALSE(CWholeFileWriter::replace(CXString(), "x"));
    // The same target that failed above succeeds now, which shows that the refusal came from the
    // switch and not from the file.
    EXPECT_TRUE(CWholeFileWriter::replace(windowsName(dir / "keep.bin"), "new"));
    EXPECT_EQ(dir.read("keep.bin"), "new");
}

TEST(CWholeFileWriterTest, RelativeNamesCountFromTheCurrentFolder) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    EXPECT_TRUE(CWholeFileWriter::replace(CXString("Rel.bin"), "r"));
    EXPECT_EQ(dir.read("Rel.bin"), "r");
    CWholeFileWriter reader{CXString("Rel.bin")};
    char byte = 0;
    EXPECT_EQ(reader.Read(&byte, 1), 0) << "a writer reads nothing";
    // Seek reports failure by a value other than zero, unlike Read, which returns the number of
    // bytes.
    EXPECT_NE(reader.Seek(0, 0), 0);
}

} // namespace
