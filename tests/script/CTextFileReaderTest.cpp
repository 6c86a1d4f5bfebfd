/*
 * Pins down where a CTextFileReader ends its lines, for text in memory and for files on disk. Line
 * lists are gathered through linesOf, which asks eof() before each getLine(); the end of the text
 * is probed by calling the two directly. A block in memory keeps its carriage returns, while a
 * file loses them before each line feed.
 */
#include "script/CTextFileReader.h"

#include "core/CFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Every line a reader hands out until its end.
std::vector<std::string> linesOf(CTextFileReader& reader) {
    std::vector<std::string> lines;
    while (!reader.eof()) lines.push_back(reader.getLine().str());
    return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
    // The length goes in separately, so zero bytes inside the text reach the reader too.
    CTextFileReader reader(nullptr, text.data(), static_cast<int>(text.size()));
    return linesOf(reader);
}

using Lines = std::vector<std::string>;

TEST(CTextFileReaderTest, TheLastByteEndsTheFinalLine) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // The last byte is taken as a line end whatever it is: in "AB" the B is used up that way and
    // only "A" comes out. The s suffix keeps the bytes after a zero, which a plain literal would
    // lose on its way into std::string.
    const std::vector<Case> cases = {
        {"A\nB\n", {"A", "B"}},
        {"A\nB", {"A", ""}},  // without a final line feed the last character is lost
        {"AB", {"A"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"A\n\nB\n", {"A", "", "B"}},
        {"A\r\nB\r\n", {"A\r", "B\r"}},  // a wrapped block keeps its carriage returns
        {"A\0B\nC\n"s, {"A", "C"}},       // a zero byte ends the line's text
        {"\0\n"s, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(linesOf(c.text), c.lines) << c.text;
}

TEST(CTextFileReaderTest, EmptyTextIsAtItsEndAtOnce) {
    CTextFileReader reader(nullptr, "", 0);
    EXPECT_EQ(reader.LastError(), 0);
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.getLine(), "");
    EXPECT_EQ(reader.getLine(), "");
    EXPECT_TRUE(reader.eof());

    // A null block counts as empty even with a length of 5.
    CTextFileReader none(nullptr, nullptr, 5);
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.getLine(), "");
}

TEST(CTextFileReaderTest, ReadingPastTheEndAndResetting) {
    const std::string text = "one\ntwo\n";
    CTextFileReader reader(nullptr, text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(reader.getLine(), "one");
    EXPECT_EQ(reader.getLine(), "two");
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.getLine(), "");
    EXPECT_TRUE(reader.eof());
    // A reset works even after a read past the end and goes back to the first line.
    reader.reset();
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.getLine(), "one");
}

TEST(CTextFileReaderTest, FilesReadInTextMode) {
    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard here(dir.path());
    dir.write("lf.txt", "OBJECT=A\nA:X=1\n");
    dir.write("crlf.txt", "OBJECT=A\r\nA:X=1\r\n");
    dir.write("Sub/Mixed.TXT", "x\r\ny\n");
    dir.write("empty.txt", "");

    CTextFileReader lf(nullptr, CXString("lf.txt"));
    CTextFileReader crlf(nullptr, CXString("crlf.txt"));
    ASSERT_EQ(lf.LastError(), 0);
    ASSERT_EQ(crlf.LastError(), 0);
    const Lines expected = {"OBJECT=A", "A:X=1"};
    EXPECT_EQ(linesOf(lf), expected);
    EXPECT_EQ(linesOf(crlf), expected);

    CTextFileReader mixed(nullptr, CXString("sub\\mixed.txt"));  // Windows-style name, any case
    EXPECT_EQ(linesOf(mixed), (Lines{"x", "y"}));

    CTextFileReader empty(nullptr, CXString("empty.txt"));
    EXPECT_EQ(empty.LastError(), 0);
    EXPECT_TRUE(empty.eof());

    // An empty file is also at its end at once, so only LastError() tells the two apart.
    CTextFileReader missing(nullptr, CXString("missing.txt"));
    EXPECT_EQ(missing.LastError(), CFile::OPEN_FAILED);
    EXPECT_TRUE(missing.eof());
    EXPECT_EQ(missing.getLine(), "");
}

TEST(CTextFileReaderTest, LongLinesArriveWhole) {
    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard here(dir.path());
    // The short lines on both sides would expose a long line that was split or ran into its
    // neighbour.
    const std::string longLine(200000, 'x');
    dir.write("long.txt", "A\r\n" + longLine + "\r\nB\r\n");
    CTextFileReader reader(nullptr, CXString("long.txt"));
    EXPECT_EQ(linesOf(reader), (Lines{"A", longLine, "B"}));
}

} // namespace
