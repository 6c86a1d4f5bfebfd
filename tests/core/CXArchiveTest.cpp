/*
 * Checks CXArchive in both directions: the exact bytes each type is written as, the way back, and
 * what happens with damaged or missing data. Writing goes through written(), which runs the calls
 * on a real file and returns its contents; reading goes through Reader, an archive over bytes in
 * memory. The stream holds no type marks, so values must be read in the order and with the types
 * they were written. Once a read fails the archive stays failed, and the later reads leave their
 * destinations alone.
 */
#include "core/CFile.h"
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "core/CXRect.h"
#include "platform/PathResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using tandrel::test::TempDir;

CXString windowsName(const std::filesystem::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

// The bytes an archive writes for the given calls.
std::string written(const std::function<void(CXArchive&)>& write) {
    // The archive and the file live in an inner block, so that both are destroyed before the bytes
    // are read back from disk. The caller gets nothing but the contents, as the folder is
    // temporary.
    TempDir dir;
    {
        CFile file(nullptr, windowsName(dir / "out.bin"), 0x16);
        EXPECT_EQ(file.LastError(), 0);
        CXArchive archive(&file, true);
        write(archive);
        EXPECT_FALSE(archive.failed());
    }
    return dir.read("out.bin");
}

// Takes ints because values such as 0xFF do not fit a signed char, and a braced list of char would
// reject them.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// A reading archive over a copy of the bytes, in memory.
struct Reader {
    // The moved text is in the member by the time file is built from it: inside the initialisers,
    // bytes means the member and not the function of that name.
    explicit Reader(std::string data) : bytes(std::move(data)), file(bytes.data(), static_cast<int>(bytes.size())), archive(&file, false) {}
    // Members are initialised in the order of declaration, so bytes has to stay ahead of file, and
    // file ahead of archive. A Reader should stay where it was built, because the members hold
    // pointers to each other.
    std::string bytes;
    CFile_Stream file;
    CXArchive archive;
};

TEST(CXArchiveTest, EveryPrimitiveHasItsExactEncoding) {
    struct Case {
        const char* what;
        std::function<void(CXArchive&)> write;
        std::string expected;
    };
    // A short string has a single length byte, so 300 wraps to 300 - 256 = 44. Only 44 characters
    // are written after it, which keeps the length and the data in agreement for the reader.
    const std::string longText(300, 'x');
    // A double is stored as an int of thousandths, cut towards zero: 1.2345 gives 1234, and
    // -0.0015 gives -1. 1.005 gives 1004 because the product falls just below 1005 in binary.
    // Values beyond the int range are held at its ends, and NaN becomes 0. Strings have a
    // four-byte length in front and null text counts as empty, while FWrite puts out the bare
    // characters without a length.
    const Case cases[] = {
        {"int -2", [](CXArchive& a) { a << -2; }, bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"int 0x01020304", [](CXArchive& a) { a << 0x01020304; }, bytes({4, 3, 2, 1})},
        {"unsigned long", [](CXArchive& a) { a << uint32_t(0xA1B2C3D4); }, bytes({0xD4, 0xC3, 0xB2, 0xA1})},
        {"bool true", [](CXArchive& a) { a << true; }, bytes({1})},
        {"bool false", [](CXArchive& a) { a << false; }, bytes({0})},
        {"int64", [](CXArchive& a) { a << int64_t(-0x0102030405060708); },
         bytes({0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE})},
        {"double 1.2345", [](CXArchive& a) { a << 1.2345; }, bytes({0xD2, 0x04, 0, 0})},  // 1234
        {"double 1.005", [](CXArchive& a) { a << 1.005; }, bytes({0xEC, 0x03, 0, 0})},    // 1004
        {"double -0.0015", [](CXArchive& a) { a << -0.0015; }, bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"double 2147483.647", [](CXArchive& a) { a << 2147483.647; }, bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        {"double too large", [](CXArchive& a) { a << 1e10; }, bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        {"double too small", [](CXArchive& a) { a << -1e10; }, bytes({0, 0, 0, 0x80})},
        {"double NaN", [](CXArchive& a) { a << std::numeric_limits<double>::quiet_NaN(); }, bytes({0, 0, 0, 0})},
        {"CXString", [](CXArchive& a) { a << CXString("abc"); }, bytes({3, 0, 0, 0}) + "abc"},
        {"empty CXString", [](CXArchive& a) { a << CXString(); }, bytes({0, 0, 0, 0})},
        {"text", [](CXArchive& a) { a << "hi"; }, bytes({2, 0, 0, 0}) + "hi"},
        {"null text", [](CXArchive& a) { a << static_cast<const char*>(nullptr); }, bytes({0, 0, 0, 0})},
        {"short string", [](CXArchive& a) { a.writeShortString("abc"); }, bytes({3}) + "abc"},
        {"short string of 300", [&](CXArchive& a) { a.writeShortString(CXString(longText)); }, bytes({44}) + std::string(44, 'x')},
        {"rectangle", [](CXArchive& a) { a << CXRect(1, -1, 3, 4); },
         bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 4, 0, 0, 0})},
        {"word", [](CXArchive& a) { a.FWrite("two words"); }, "two words"},
    };
    for (const Case& c : cases) EXPECT_EQ(written(c.write), c.expected) << c.what;
}

TEST(CXArchiveTest, WhatIsWrittenReadsBack) {
    const std::string data = written([](CXArchive& a) {
        // 4000000000 is above the largest int, so it comes back right only if the value is treated
        // as unsigned.
        a << 42 << uint32_t(4000000000u) << int64_t(-5) << true << 1.2345 << CXString("Dane\\Scenes") << "text"
          << CXRect(1, 2, 3, 4);
        // A length of 200 is above 127, so the length byte has to be read back as unsigned.
        a.writeShortString(CXString(std::string(200, 'q')));
    });
    Reader r(data);
    int i = 0;
    uint32_t u = 0;
    int64_t l = 0;
    bool b = false;
    double d = 0;
    CXString s, shortString;
    // The archive allocates this text with new[] when it reads it, and the caller has to release
    // it with delete[].
    char* text = nullptr;
    CXRect rect;
    r.archive >> &i >> &u >> &l >> &b >> &d >> &s >> &text >> &rect;
    r.archive.readShortString(&shortString);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(l, -5);
    EXPECT_TRUE(b);
    EXPECT_DOUBLE_EQ(d, 1.234);  // three decimals survive, the rest is cut
    EXPECT_EQ(s, "Dane\\Scenes");
    EXPECT_STREQ(text, "text");
    EXPECT_EQ(rect, CXRect(1, 2, 3, 4));
    EXPECT_EQ(shortString.GetLength(), 200);
    EXPECT_FALSE(r.archive.failed());
    delete[] text;
}

TEST(CXArchiveTest, SmallEdgesOfReading) {
    // In order: one byte for the bool, a length of -5, the int 7, the letter A and a length of 0.
    // The final "xy" is never read.
    Reader r(bytes({0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 'A', 0, 0, 0, 0}) + "xy");
    bool b = false;
    CXString s("old");
    int next = 0;
    char c = 0;
    r.archive >> &b;   // any non-zero byte is true
    r.archive >> &s;   // a negative length: empty, and only the length is read
    r.archive >> &next;
    r.archive >> &c;
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "");
    EXPECT_EQ(next, 7);
    EXPECT_EQ(c, 'A');
    r.archive >> &s;  // length 0
    EXPECT_EQ(s, "");
    // A negative length does not count as damage, unlike a length that is too large for the data.
    EXPECT_FALSE(r.archive.failed());
}

// Damaged data: nothing is allocated for a length the file cannot hold, the
// archive says it failed, and later reads do nothing.
TEST(CXArchiveTest, DamagedLengthsAndShortDataAreRefused) {
    struct Case {
        const char* what;
        std::string data;
        std::function<std::string(CXArchive&)> read;  // what the destination holds afterwards
        std::string expected;
    };
    // The readers start with values such as "old", 99 and 9 to tell a destination that was cleared
    // from one that was left alone. On failure strings become empty, while numbers and rectangles
    // keep what they had.
    auto readString = [](CXArchive& a) {
        CXString s("old");
        a >> &s;
        return s.str();
    };
    auto readText = [](CXArchive& a) {
        char* text = nullptr;
        a >> &text;
        // The expected result is "" and not "(null)", so even a failed read supplies an allocated
        // empty text, which must be released like any other.
        std::string out = text ? text : "(null)";
        delete[] text;
        return out;
    };
    auto readInt = [](CXArchive& a) {
        int i = 99;
        a >> &i;
        return std::to_string(i);
    };
    auto readShort = [](CXArchive& a) {
        CXString s("old");
        a.readShortString(&s);
        return s.str();
    };
    // Twelve bytes would fill three of the four sides, yet left is still 9 afterwards: a rectangle
    // is taken whole or not at all.
    auto readRect = [](CXArchive& a) {
        CXRect rect(9, 9, 9, 9);
        a >> &rect;
        return std::to_string(rect.left) + "," + std::to_string(rect.bottom);
    };
    auto readDouble = [](CXArchive& a) {
        double d = 0.5;
        a >> &d;
        return std::to_string(d);
    };
    const Case cases[] = {
        {"huge string length", bytes({0xFF, 0xFF, 0xFF, 0x7F}) + "abc", readString, ""},
        {"string longer than the rest", bytes({5, 0, 0, 0}) + "ab", readString, ""},
        {"string without length", bytes({5, 0}), readString, ""},
        {"huge text length", bytes({0xFF, 0xFF, 0xFF, 0x7F}) + "abc", readText, ""},
        {"text at the end", "", readText, ""},
        {"short string longer than the rest", bytes({200}) + "only ten..", readShort, ""},
        {"int of two bytes", bytes({1, 2}), readInt, "99"},
        {"rectangle of three ints", std::string(12, '\1'), readRect, "9,9"},
        {"double at the end", "", readDouble, "0.500000"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh archive, since a failure is never cleared and would spoil the
        // next one.
        Reader r(c.data);
        EXPECT_EQ(c.read(r.archive), c.expected) << c.what;
        EXPECT_TRUE(r.archive.failed()) << c.what;
    }

    // After a failure nothing more is read, even where bytes remain.
    Reader r(bytes({9, 0, 0, 0}) + "abc" + bytes({1, 0, 0, 0}));
    CXString s;
    int i = 99;
    r.archive >> &s >> &i;
    EXPECT_TRUE(r.archive.failed());
    EXPECT_EQ(i, 99);
}

TEST(CXArchiveTest, LengthsBeyondTheCapAreRefusedEvenWhenTheBytesAreThere) {
    // Four zero bytes hold the place of the length, which the loop below fills in lowest byte
    // first. The characters are all present, so the cap alone can cause the failure.
    std::string data = bytes({0, 0, 0, 0}) + std::string(CXArchive::MAX_LENGTH + 1, 'z');
    const uint32_t n = CXArchive::MAX_LENGTH + 1;
    for (int k = 0; k < 4; ++k) data[static_cast<std::size_t>(k)] = static_cast<char>(n >> (8 * k));
    Reader r(std::move(data));
    CXString s("old");
    r.archive >> &s;
    EXPECT_EQ(s, "");
    EXPECT_TRUE(r.archive.failed());
}

TEST(CXArchiveTest, WordsAreReadBetweenWhiteSpace) {
    const std::string longWord(CXArchive::MAX_WORD + 5, 'w');
    // The last word is five characters over the limit: c takes MAX_WORD of them and d the
    // remaining five.
    Reader r(" \t\r\nfirst  second\n" + longWord);
    CXString a, b, c, d;
    r.archive.FRead(a).FRead(b).FRead(c).FRead(d);
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second");
    EXPECT_EQ(c.GetLength(), CXArchive::MAX_WORD);  // the rest is the next word
    EXPECT_EQ(d, "wwwww");
    EXPECT_FALSE(r.archive.failed());
    // Reaching the end while reading a word is no failure, as d shows; starting a word with
    // nothing left is one, and it clears the string.
    CXString e("old");
    r.archive.FRead(e);
    EXPECT_EQ(e, "");
    EXPECT_TRUE(r.archive.failed());
}

TEST(CXArchiveTest, CopyFileAppendsAnotherFilesBytes) {
    TempDir dir;
    // The length is given because the text begins with a zero byte, at which a plain literal would
    // end.
    dir.write("source.bin", std::string("\0\1\2tail", 7));
    const CXString target = windowsName(dir / "target.bin");
    {
        CFile file(nullptr, target, 0x16);
        CXArchive archive(&file, true);
        archive << 1;
        // The bytes are appended as they are, with no length in front, so a reader has to know
        // their number by other means.
        archive.CopyFileA(windowsName(dir / "source.bin"));
        archive.CopyFileA(windowsName(dir / "missing.bin"));  // writes nothing
        archive << true;
        archive.Close();
        // Close releases the handle inside the file object, but the archive still points to that
        // object and keeps its direction.
        EXPECT_EQ(file.GetHandle(), nullptr);
        EXPECT_EQ(archive.GetFileHandle(), &file);
        EXPECT_TRUE(archive.isStoring());
    }
    // Four bytes for the int, seven copied and one for the bool. The bool directly follows the
    // copy, so the missing file left no trace and did not stop later writes.
    EXPECT_EQ(dir.read("target.bin"), bytes({1, 0, 0, 0}) + std::string("\0\1\2tail", 7) + bytes({1}));
}

// A null file is accepted at construction. The first read or write then sets the failed state, and
// the destination of the read keeps its value.
TEST(CXArchiveTest, AnArchiveWithoutAFileFailsQuietly) {
    CXArchive reader(nullptr, false);
    int i = 5;
    reader >> &i;
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(reader.failed());
    CXArchive writer(nullptr, true);
    writer << 1;
    EXPECT_TRUE(writer.failed());
}

} // namespace
