/*
 * Checks CFile_Stream, which offers the CFile calls over a block of memory the caller supplies.
 * Reading advances a position that Seek may also place outside the block, and the tests follow
 * that position from call to call. Line reading and writing do nothing here, so code that takes
 * either kind of file cannot rely on them.
 */
#include "core/CFile_Stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CFile_StreamTest, ReadsStayInsideTheBlock) {
    char data[] = "0123456789";
    CFile_Stream stream(data, 10);
    char buffer[20];
    EXPECT_EQ(stream.Length(), 10);
    EXPECT_EQ(stream.GetHandle(), nullptr);
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(std::memcmp(buffer, "0123", 4), 0);
    EXPECT_EQ(stream.Tell(), 4);
    EXPECT_FALSE(stream.eof());
    EXPECT_EQ(stream.Read(buffer, 20), 6);  // only what is left
    EXPECT_EQ(std::memcmp(buffer, "456789", 6), 0);
    EXPECT_EQ(stream.Tell(), 10);
    EXPECT_TRUE(stream.eof());
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    EXPECT_EQ(stream.Read(buffer, 0), 0);
}

// The cases run on one stream, so the relative ones depend on the case before: 3, then 3 + 2 = 5,
// then 5 - 4 = 1. Origin 2 goes to the end whatever the offset, so 5 gives 10 and not 15. Unlike
// CFile, Seek returns the new position, not 0 for success.
TEST(CFile_StreamTest, SeekOrigins) {
    char data[10] = {};
    CFile_Stream stream(data, 10);
    struct Case {
        int offset, origin, expected;
    };
    const Case cases[] = {
        {3, 0, 3}, {2, 1, 5}, {-4, 1, 1}, {5, 2, 10}, {7, 9, 10}, {-3, 0, -3}, {25, 0, 25},
    };
    for (const Case& c : cases) EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected) << c.offset << "," << c.origin;

    // Positions outside the block are kept, but nothing is read there.
    char buffer[4];
    // The last case left the position at 25, past the 10 bytes.
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    stream.Seek(-3, 0);
    // From -3, four bytes would reach data[0], but a read that starts before the block gives
    // nothing at all. That is not the end either, so eof stays false.
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    EXPECT_FALSE(stream.eof());
}

TEST(CFile_StreamTest, NoLinesAndNoWriting) {
    char data[] = "line\nmore";
    CFile_Stream stream(data, 9);
    char buffer[8] = "keep";
    stream.GetLine(buffer, 8);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(stream.getLine(), "");
    EXPECT_EQ(stream.Write("xy", 2), 0);
    stream.putLine("xy");
    EXPECT_EQ(data[0], 'l');
    EXPECT_EQ(stream.Close(), 0);

    // A null block counts as empty whatever length is passed with it.
    CFile_Stream empty(nullptr, 5);
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.Read(buffer, 4), 0);
}

} // namespace
