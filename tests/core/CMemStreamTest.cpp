/*
 * Exercises a bit and byte reader laid over a file object, and a block store that gathers data and
 * copies it out in one piece. The reader tests on literal data wrap a string in a memory-backed
 * file; one test reads a file from disk instead. A read past the end gives zeros and sets a
 * failure flag, so a 0 alone does not tell real data from missing data and the tests query the
 * flag as well.
 */
#include "core/CFile.h"
#include "core/CFile_Stream.h"
#include "core/CMemStorage.h"
#include "core/CMemStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// Members are initialised in declaration order, and here each needs the one before: file takes the
// buffer of bytes, and stream takes the address of file.
struct Stream {
    explicit Stream(std::string data) : bytes(std::move(data)), file(bytes.data(), static_cast<int>(bytes.size())), stream(&file) {}
    std::string bytes;
    CFile_Stream file;
    CMemStream stream;
};

TEST(CMemStreamTest, BitsThenBytes) {
    Stream s("\xA5\x0F");
    // 0xA5 is 1010 0101. Bits come from the high end, so the first four give 10 and the next four
    // 5, positive because their top bit is clear.
    EXPECT_EQ(s.stream.get_bits(4), 10);
    EXPECT_EQ(s.stream.get_signed_bits(4), 5);
    EXPECT_EQ(s.stream.get_char(), 0x0F);
    EXPECT_FALSE(s.stream.failed());

    Stream t("\xC0");
    EXPECT_EQ(t.stream.get_signed_bits(3), -2);  // 1 1 0
    EXPECT_EQ(t.stream.get_bits(0), 0);
    EXPECT_EQ(t.stream.get_signed_bits(-1), 0);
}

TEST(CMemStreamTest, NumbersAreLittleEndianAndAligned) {
    Stream s(std::string("\x80\x01\x02\xFE\xFF\xFF\xFF\xAB\xCD", 9));
    EXPECT_EQ(s.stream.get_bit(), 1);
    EXPECT_EQ(s.stream.get_shortint(), 0x0201);  // the rest of the first byte is skipped
    EXPECT_EQ(s.stream.get_int(), -2);
    unsigned char two[2];
    s.stream.get_bytes(two, 2);
    EXPECT_EQ(two[0], 0xAB);
    EXPECT_EQ(two[1], 0xCD);
    EXPECT_FALSE(s.stream.failed());
}

TEST(CMemStreamTest, ReadsPastTheEndGiveZero) {
    struct Case {
        const char* what;
        int (*read)(CMemStream&);
    };
    // The data is three bytes long and each read wants more than is left. A number that is only
    // partly there gives 0, not its available bytes: the short starts on the last byte, 0x03, and
    // still gives 0.
    const Case cases[] = {
        {"int", [](CMemStream& m) { return m.get_int(); }},
        {"short", [](CMemStream& m) { m.move(2); return static_cast<int>(m.get_shortint()); }},
        {"bits", [](CMemStream& m) { m.move(3); return m.get_bits(4); }},
        {"many bits", [](CMemStream& m) { return m.get_bits(1 << 30); }},
        {"chars", [](CMemStream& m) { m.get_char(); m.get_char(); m.get_char(); return static_cast<int>(m.get_char()); }},
    };
    for (const Case& c : cases) {
        Stream s("\x01\x02\x03");
        const int value = c.read(s.stream);
        EXPECT_TRUE(s.stream.failed()) << c.what;
        EXPECT_EQ(value, 0) << c.what;
    }
    // Bits that are there count; the missing ones are zeros.
    Stream s("\xFF");
    // Eight ones, then two zeros for the missing bits: 11 1111 1100 is 0x3FC.
    EXPECT_EQ(s.stream.get_bits(10), 0x3FC);
    EXPECT_TRUE(s.stream.failed());

    Stream b("abc");
    char out[6];
    std::memset(out, 'x', sizeof out);
    // Three bytes are copied, two zeros fill up the request, and the sixth byte keeps its 'x'. The
    // expected string needs its explicit length because it contains zeros.
    b.stream.get_bytes(out, 5);
    EXPECT_EQ(std::string(out, 6), std::string("abc\0\0x", 6));
    EXPECT_TRUE(b.stream.failed());
}

TEST(CMemStreamTest, MovesStayInsideTheData) {
    Stream s("abcdef");
    const unsigned char* start = s.stream.getPtr();
    s.stream.move(2);
    EXPECT_EQ(*s.stream.getPtr(), 'c');
    s.stream.move(-1);
    EXPECT_EQ(*s.stream.getPtr(), 'b');
    EXPECT_FALSE(s.stream.failed());
    s.stream.move(100);
    EXPECT_EQ(s.stream.getPtr(), start + 6);  // held at the end
    EXPECT_TRUE(s.stream.failed());
    // A move before the start is held at the first byte.
    s.stream.move(-100);
    EXPECT_EQ(*s.stream.getPtr(), 'a');
}

TEST(CMemStreamTest, ReadsTheFileFromItsPosition) {
    TempDir dir;
    dir.write("data.bin", "xyz\x07");
    CurrentFolderGuard here(dir.path());
    CFile file(nullptr, "data.bin", 0x11);
    // The reader starts at the file's current position, so its data is the single byte 7 and the
    // second read is already past the end.
    file.Seek(3, 0);
    CMemStream stream(&file);
    EXPECT_EQ(stream.get_char(), 7);
    EXPECT_EQ(stream.get_char(), 0);
    EXPECT_TRUE(stream.failed());

    CMemStream none(nullptr);
    EXPECT_EQ(none.get_int(), 0);
    CFile closed;
    CMemStream empty(&closed);
    EXPECT_EQ(empty.get_bit(), 0);
    EXPECT_TRUE(empty.failed());
}

TEST(CMemStorageTest, BlocksFillInOrder) {
    CMemStorage storage(10);
    storage.put("abcdef", 6);
    // Six bytes do not fit in the four left in block 0, so they go whole into block 1 and block 0
    // stays at 6.
    storage.put("ghijkl", 6);
    EXPECT_EQ(storage.getDataSize(0), 6);
    EXPECT_EQ(storage.getDataSize(1), 6);
    EXPECT_EQ(storage.getBuffer(2), nullptr);
    EXPECT_EQ(storage.getDataSize(-1), 0);
    EXPECT_EQ(storage.getTotalSize(), 12);
    storage.put("mnop", 4);  // fits behind the second block's fill
    EXPECT_EQ(storage.getDataSize(1), 10);
    std::string all(16, '\0');
    storage.copy(all.data());
    EXPECT_EQ(all, "abcdefghijklmnop");
}

TEST(CMemStorageTest, PutsLargerThanABlockLoseNothing) {
    CMemStorage storage(4);
    storage.put("ab", 2);
    // Block 0 keeps its 2 bytes, and the ten new ones are split over fresh blocks as 4, 4 and 2.
    storage.put("0123456789", 10);
    EXPECT_EQ(storage.getTotalSize(), 12);
    EXPECT_EQ(storage.getDataSize(0), 2);
    EXPECT_EQ(storage.getDataSize(1), 4);
    EXPECT_EQ(storage.getDataSize(2), 4);
    EXPECT_EQ(storage.getDataSize(3), 2);
    std::string all(12, '\0');
    storage.copy(all.data());
    EXPECT_EQ(all, "ab0123456789");
    storage.put(nullptr, 3);
    storage.put("x", 0);
    EXPECT_EQ(storage.getTotalSize(), 12);
}

TEST(CMemStorageTest, DefaultBlockSize) {
    for (int size : {-1, 0}) {
        CMemStorage storage(size);
        const std::vector<char> big(CMemStorage::DEFAULT_BLOCK, 'x');
        // A size of zero or less selects the default. Data of exactly that size fills block 0 and
        // must not open a second one.
        storage.put(big.data(), CMemStorage::DEFAULT_BLOCK);
        EXPECT_EQ(storage.getDataSize(0), CMemStorage::DEFAULT_BLOCK);
        EXPECT_EQ(storage.getBuffer(1), nullptr);
    }
}

} // namespace
