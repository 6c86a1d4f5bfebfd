/*
 * Exercises a stdio-like file that behaves as on Windows while working on a Linux disk. Text mode
 * turns "\n" into "\r\n" on writing and back on reading, binary mode passes bytes through, and
 * names are found whatever their case, with backslashes as separators. The tests write through one
 * side and check through the other: what StdioFile wrote is read raw by the temporary folder's
 * helper, and the reverse. Other tests cover mode strings, positions and the values a closed file
 * returns.
 */
#include "platform/StdioFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using platform::StdioFile;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

class StdioFileTest : public ::testing::Test {
protected:
    // The order of these two members matters: the guard is built from the folder's path, and being
    // declared last it is destroyed first, before the folder goes.
    TempDir tmp;
    CurrentFolderGuard inTree{tmp.path()};
};

// Makes a single read of at most 100 bytes and shrinks the string to what arrived, so it suits
// only short files.
std::string readAll(StdioFile& file) {
    std::string text(100, '\0');
    text.resize(file.read(text.data(), text.size()));
    return text;
}

} // namespace

TEST_F(StdioFileTest, TextModeWritesCrLfAndReadsItBack) {
    const std::string text = "first\nsecond\n\nlast";
    StdioFile out;
    ASSERT_TRUE(out.open("notes.txt", "w+t"));
    EXPECT_EQ(out.write(text.data(), text.size()), text.size());
    EXPECT_EQ(out.close(), 0);
    EXPECT_EQ(tmp.read("notes.txt"), "first\r\nsecond\r\n\r\nlast");

    StdioFile in;
    ASSERT_TRUE(in.open("NOTES.TXT", "rt"));
    // Length and position count bytes on disk, not characters read: 7 + 8 + 2 + 4 = 21, although
    // the text has only 18.
    EXPECT_EQ(in.length(), 21);
    EXPECT_EQ(readAll(in), text);
    EXPECT_EQ(in.tell(), 21);

    StdioFile binary;
    ASSERT_TRUE(binary.open("notes.txt", "rb"));
    EXPECT_EQ(readAll(binary), "first\r\nsecond\r\n\r\nlast");
}

TEST_F(StdioFileTest, TextModeKeepsALoneCarriageReturn) {
    tmp.write("cr.txt", "a\rb\r\r\nc\r");
    StdioFile in;
    ASSERT_TRUE(in.open("cr.txt", "r"));
    EXPECT_TRUE(in.isText());
    // Only a "\r" directly before "\n" is dropped, so "\r\r\n" keeps its first one, and so does
    // the "\r" that ends the file.
    EXPECT_EQ(readAll(in), "a\rb\r\nc\r");
}

TEST_F(StdioFileTest, TextModeReadsInPiecesOfAnySizeAsAtOnce) {
    // Every piece size puts some "\r\n" across the end of a piece.
    const std::string raw = "ab\r\ncd\r\r\nef\r\n\r\ng\rh\r";
    const std::string expected = "ab\ncd\r\nef\n\ng\rh\r";
    tmp.write("pieces.txt", raw);
    for (std::size_t piece = 1; piece <= raw.size(); ++piece) {
        StdioFile in;
        ASSERT_TRUE(in.open("pieces.txt", "rt"));
        std::string text;
        std::string buffer(piece, '\0');
        while (const std::size_t got = in.read(buffer.data(), piece)) {
            // A short read is allowed only at the end: pieces of 4 must come as 4, 4, 4 and 3 for
            // the 15 expected characters, even where a dropped "\r" has to be made up for.
            EXPECT_TRUE(got == piece || text.size() + got == expected.size()) << "piece " << piece;
            text.append(buffer, 0, got);
        }
        EXPECT_EQ(text, expected) << "piece " << piece;
        EXPECT_TRUE(in.eof());
    }
}

TEST_F(StdioFileTest, BinaryModeKeepsEveryByte) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "\r\n\n\r";
    StdioFile out;
    ASSERT_TRUE(out.open("data.bin", "w+b"));
    EXPECT_EQ(out.write(bytes.data(), bytes.size()), bytes.size());
    // Writing left the position at the end, so without this seek there would be nothing to read
    // back.
    ASSERT_EQ(out.seek(0, 0), 0);
    std::string back(bytes.size(), '\0');
    EXPECT_EQ(out.read(back.data(), back.size()), bytes.size());
    EXPECT_EQ(back, bytes);
}

TEST_F(StdioFileTest, ReadsLinesLikeFgets) {
    tmp.write("lines.txt", "one\r\ntwo\nlonger line\r\nend");
    StdioFile in;
    ASSERT_TRUE(in.open("lines.txt", "rt"));
    EXPECT_EQ(in.readLine(100), "one\n");
    EXPECT_EQ(in.readLine(100), "two\n");
    // The limit counts characters returned, with no place set aside for a terminator as fgets
    // does, so 6 gives all of "longer" and the rest stays for the next call.
    EXPECT_EQ(in.readLine(6), "longer");
    EXPECT_EQ(in.readLine(100), " line\n");
    // The last line has not been read yet. It has no line end, so reading it runs into the end of
    // the file and sets eof.
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(in.readLine(100), "end");
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(in.readLine(100), "");

    StdioFile binary;
    ASSERT_TRUE(binary.open("lines.txt", "rb"));
    EXPECT_EQ(binary.readLine(100), "one\r\n");
}

TEST_F(StdioFileTest, ModesFollowTheWindowsRuntime) {
    tmp.write("old.bin", "old contents");
    const struct {
        const char* mode;
        bool opens;
        const char* contentsAfter;
    } cases[] = {
        {"rb", true, "old contents"}, {"r+b", true, "old contents"}, {"w+b", true, ""},
        {"wb", true, ""},             {"ab", true, "old contents"},  {"a+t", true, "old contents"},
        {"x", false, "old contents"}, {"", false, "old contents"},   {"rtb", false, "old contents"},
        {"r++", false, "old contents"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, because the "w" modes empty the file. The malformed modes
        // (unknown letter, empty, both t and b, a second plus) must fail and leave the contents
        // untouched.
        tmp.write("old.bin", "old contents");
        StdioFile file;
        EXPECT_EQ(file.open("OLD.BIN", c.mode), c.opens) << c.mode;
        file.close();
        EXPECT_EQ(tmp.read("old.bin"), c.contentsAfter) << c.mode;
    }
}

TEST_F(StdioFileTest, AppendAndUpdateWriteWhereExpected) {
    tmp.write("log.txt", "a\r\n");
    StdioFile log;
    ASSERT_TRUE(log.open("log.txt", "at"));
    log.write("b\n", 2);
    log.close();
    EXPECT_EQ(tmp.read("log.txt"), "a\r\nb\r\n");

    StdioFile update;
    ASSERT_TRUE(update.open("log.txt", "r+b"));
    char first = 0;
    ASSERT_EQ(update.read(&first, 1), 1u);
    EXPECT_EQ(update.write("X", 1), 1u); // no seek needed between the read and the write
    update.close();
    // The one-byte read left the position at 1, so "X" replaces the "\r" there and the "\n" after
    // it stays.
    EXPECT_EQ(tmp.read("log.txt"), "aX\nb\r\n");
}

TEST_F(StdioFileTest, NewFilesGoIntoTheFolderAsSpelledOnDisk) {
    tmp.makeFolder("Saves");
    StdioFile out;
    ASSERT_TRUE(out.open("SAVES\\Slot1.sav", "wb"));
    // The existing folder keeps its spelling on disk, while the new file takes the spelling it was
    // asked for.
    EXPECT_EQ(out.linuxPath(), (tmp / "Saves/Slot1.sav").string());
}

TEST_F(StdioFileTest, FailuresLeaveAClosedFile) {
    tmp.makeFolder("Folder");
    StdioFile file;
    EXPECT_FALSE(file.open("missing.txt", "rb"));
    EXPECT_FALSE(file.open("Folder", "rb"));
    EXPECT_FALSE(file.open("NoSuchFolder\\new.txt", "wb"));
    EXPECT_FALSE(file.isOpen());
    char byte = 0;
    // On a closed file the byte counts are 0 and the position calls give -1, yet closing again
    // reports success.
    EXPECT_EQ(file.read(&byte, 1), 0u);
    EXPECT_EQ(file.write(&byte, 1), 0u);
    EXPECT_EQ(file.seek(0, 0), -1);
    EXPECT_EQ(file.tell(), -1);
    EXPECT_EQ(file.length(), -1);
    EXPECT_FALSE(file.eof());
    EXPECT_EQ(file.readLine(10), "");
    EXPECT_EQ(file.close(), 0);
}

TEST_F(StdioFileTest, LengthLeavesThePositionAlone) {
    tmp.write("ten.bin", "0123456789");
    StdioFile file;
    ASSERT_TRUE(file.open("ten.bin", "rb"));
    ASSERT_EQ(file.seek(4, 0), 0);
    EXPECT_EQ(file.length(), 10);
    EXPECT_EQ(file.tell(), 4);
    // Origin 2 counts from the end, so -2 in a file of 10 bytes lands on 8; an origin of 7 is
    // refused below.
    ASSERT_EQ(file.seek(-2, 2), 0);
    EXPECT_EQ(file.tell(), 8);
    EXPECT_EQ(file.seek(0, 7), -1);
}
