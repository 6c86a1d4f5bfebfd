/*
 * Checks a buffer of count times element size bytes and its two-dimensional form, which addresses
 * cells by column and row. Both move a cursor that counts elements, and the tests read it back in
 * bytes through offset. Outside the block the cursor yields null but keeps its position, so later
 * moves can bring it back.
 */
#include "core/CDataBuffer.h"
#include "core/CDataBuffer2Dim.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

// Needs a cursor inside the block or just past its end; elsewhere getPtr gives null and the
// difference means nothing.
int offset(CDataBuffer& buffer) { return static_cast<int>(buffer.getPtr() - buffer.getBuffer()); }

TEST(CDataBufferTest, SizeAndCursor) {
    CDataBuffer buffer(4, 2);
    EXPECT_EQ(buffer.getMemoryUsage(), 8);
    EXPECT_EQ(offset(buffer), 0);
    // Moves count elements: three of two bytes each put the cursor at byte 6.
    buffer += 3;
    EXPECT_EQ(offset(buffer), 6);
    ++buffer;
    EXPECT_EQ(offset(buffer), 8);  // just past the end: still a position
    --buffer;
    buffer -= 2;
    EXPECT_EQ(offset(buffer), 2);
    EXPECT_EQ(static_cast<short*>(buffer), reinterpret_cast<short*>(buffer.getBuffer() + 2));
    buffer.start();
    EXPECT_EQ(static_cast<char*>(buffer), buffer.getBuffer());
}

TEST(CDataBufferTest, ACursorOutsideTheBlockGivesNull) {
    CDataBuffer buffer(4, 2);
    buffer += 5;
    EXPECT_EQ(buffer.getPtr(), nullptr);
    EXPECT_EQ(static_cast<short*>(buffer), nullptr);
    // From 5 to -1, now outside at the front; the next step reaches 0.
    buffer -= 6;
    EXPECT_EQ(buffer.getPtr(), nullptr);
    buffer += 1;
    EXPECT_EQ(buffer.getPtr(), buffer.getBuffer());  // and back inside
    // Together these steps exceed what an int holds, and the cursor must still count as outside.
    buffer += INT_MAX;
    buffer += INT_MAX;
    EXPECT_EQ(buffer.getPtr(), nullptr);
}

TEST(CDataBufferTest, BackupAndRestore) {
    const char source[] = "abcdef";
    CDataBuffer buffer(source, 3, 2);
    EXPECT_EQ(std::memcmp(buffer.getBuffer(), "abcdef", 6), 0);
    buffer.restore(true);  // no backup: nothing changes
    EXPECT_EQ(std::memcmp(buffer.getBuffer(), "abcdef", 6), 0);

    buffer.backup();
    buffer.zero();
    EXPECT_EQ(buffer.getBuffer()[0], 0);
    buffer.restore(false);
    EXPECT_EQ(std::memcmp(buffer.getBuffer(), "abcdef", 6), 0);
    buffer.getBuffer()[0] = 'X';
    buffer.restore(true);  // the backup is still there, and goes now
    EXPECT_EQ(buffer.getBuffer()[0], 'a');
    buffer.getBuffer()[0] = 'Y';
    // The backup went with restore(true), so this call changes nothing and the Y stays.
    buffer.restore(false);
    EXPECT_EQ(buffer.getBuffer()[0], 'Y');
}

TEST(CDataBufferTest, CloneCopiesDataBackupAndCursor) {
    CDataBuffer buffer("abcd", 2, 2);
    buffer.backup();
    buffer.getBuffer()[0] = 'z';
    ++buffer;
    // The caller owns the clone, which comes back as a base pointer, hence the cast.
    std::unique_ptr<CDataBuffer> copy(static_cast<CDataBuffer*>(buffer.clone()));
    EXPECT_EQ(copy->getMemoryUsage(), 4);
    EXPECT_EQ(std::memcmp(copy->getBuffer(), "zbcd", 4), 0);
    EXPECT_EQ(offset(*copy), 2);
    copy->restore(false);
    EXPECT_EQ(copy->getBuffer()[0], 'a');
    EXPECT_EQ(buffer.getBuffer()[0], 'z');  // the copies are separate
}

TEST(CDataBufferTest, BadSizesGiveAnEmptyBuffer) {
    struct Case {
        int count, elementSize;
    };
    // Besides negative sizes, the last two products, 4294967294 and 4294967296, do not fit an int.
    // The second would wrap to 0 in 32 bits.
    const Case cases[] = {{-1, 4}, {4, -1}, {INT_MAX, 2}, {65536, 65536}};
    for (const Case& c : cases) {
        CDataBuffer buffer(c.count, c.elementSize);
        EXPECT_EQ(buffer.getMemoryUsage(), 0) << c.count << "x" << c.elementSize;
        buffer.zero();
        buffer.backup();
        buffer.restore(true);
    }
    CDataBuffer flushed(4, 4);
    flushed.flush();
    EXPECT_EQ(flushed.getMemoryUsage(), 0);
    EXPECT_EQ(flushed.getPtr(), nullptr);
    flushed.zero();
    std::unique_ptr<CXObject> copy(flushed.clone());
    EXPECT_NE(copy, nullptr);
}

TEST(CDataBuffer2DimTest, CellsAndLines) {
    CDataBuffer2Dim buffer(CXSize(10, 5), 2);
    EXPECT_EQ(buffer.getWidth(), 10);
    EXPECT_EQ(buffer.getHeight(), 5);
    EXPECT_EQ(buffer.getMemoryUsage(), 100);
    // Element 2 * 10 + 3 = 23 lies at byte 46. A line is 20 bytes, so nextLine gives 66 and two
    // prevLine calls give 26.
    buffer.at(3, 2);
    EXPECT_EQ(offset(buffer), 46);
    buffer.nextLine();
    EXPECT_EQ(offset(buffer), 66);
    buffer.prevLine();
    buffer.prevLine();
    EXPECT_EQ(offset(buffer), 26);
    buffer.at(INT_MAX, INT_MAX);
    EXPECT_EQ(buffer.getPtr(), nullptr);

    // Element 11, byte 22, which the clone must carry over along with the width and height.
    buffer.at(1, 1);
    std::unique_ptr<CDataBuffer2Dim> copy(static_cast<CDataBuffer2Dim*>(buffer.clone()));
    EXPECT_EQ(copy->getWidth(), 10);
    EXPECT_EQ(copy->getHeight(), 5);
    EXPECT_EQ(offset(*copy), 22);

    const char cells[] = "abcdef";
    CDataBuffer2Dim filled(cells, CXSize(3, 2), 1);
    filled.at(2, 1);
    EXPECT_EQ(*filled.getPtr(), 'f');
    CDataBuffer2Dim bad(CXSize(-3, 2), 1);
    EXPECT_EQ(bad.getMemoryUsage(), 0);
}

} // namespace
