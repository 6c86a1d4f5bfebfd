// IMG files: the writer every graphics object has, the three read forms,
// loading by name and by element, CImageFile's choice by extension, and a
// hostile set of damaged headers that must fail cleanly.
#include "graphics/CImage.h"
#include "graphics/CImageFile.h"

#include "core/CDamagedFile.h"
#include "core/CFile.h"
#include "core/CLZWCompression.h"
#include "core/CLZWCompression2.h"
#include "core/CRLECompression.h"
#include "platform/AtomicFile.h"
#include "shell/CWindow.h"
#include "tests/graphics/PixelTestSupport.h"
#include "tests/support/DamagedFileOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

// Little-endian byte builder.
struct Bytes {
    // A std::string serves as the buffer because it counts its length: the zero bytes that fill
    // these headers are kept, where a C string would end at the first of them.
    std::string s;
    Bytes& u8(int v) { s.push_back(static_cast<char>(v)); return *this; }
    // The masks make negative numbers come out in two's complement, low byte first: -3 & 0xFFFF is
    // 0xFFFD and is stored as FD FF.
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // The parameter is 64 bits wide so that 0xFFFFFFFF and -2 both pass unchanged and only the low
    // 32 bits are written: -2 becomes FE FF FF FF.
    Bytes& u32(int64_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>((v >> 16) & 0xFFFF)); }
    Bytes& raw(const void* p, size_t n) { s.append(static_cast<const char*>(p), n); return *this; }
    Bytes& raw(const std::string& t) { s += t; return *this; }
    Bytes& zeros(size_t n) { s.append(n, '\0'); return *this; }
};

// Reads back what Bytes::u32 writes. Each char goes through uint8_t first, since a plain char of
// 0x80 or more may be negative and would smear its sign over the higher bytes. The top byte is
// widened to uint32_t before its shift to stay out of an int's sign bit. The caller must make sure
// that at + 3 lies inside the string.
uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// A 16-bit picture whose pixels and alpha bytes differ everywhere.
std::vector<uint16_t> testPixels(int w, int h) {
    std::vector<uint16_t> p(static_cast<size_t>(w * h));
    // The product is formed first, then shifted, then cut to 16 bits, so a pixel is made of bits 7
    // to 22 of the product and does not depend on the width of size_t. Pixel 0 is 0, pixel 1 is
    // 0x6EF3 and pixel 2 is 0xDDE6.
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    return p;
}
std::vector<uint8_t> testAlpha(int w, int h) {
    std::vector<uint8_t> a(static_cast<size_t>(w * h));
    // The value wraps at 256: pixel 36 gets 253 and pixel 37 gets 260 - 256 = 4. As 7 is odd, no
    // value comes twice within the first 256 pixels, so a shifted or swapped alpha plane shows up
    // in a comparison.
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 7 + 1);
    return a;
}

// A packed-form header.
Bytes packedHeader(int64_t w, int64_t h, int64_t bpp, int64_t dataLength, int64_t kind, int64_t alphaLength, int x = 0,
                   int y = 0) {
    Bytes b;
    // Four tag bytes and nine 32-bit fields make 40 bytes. That puts the data length at offset 16,
    // the kind at 24 and the alpha length at 28, which is where the tests below read them. The tag
    // needs its explicit length of 4, or its closing zero byte would be lost. Nothing is checked
    // here, so a caller can state lengths that do not match the data it appends.
    b.raw(std::string("QAR\0", 4)).u32(w).u32(h).u32(bpp).u32(dataLength).u32(0).u32(kind).u32(alphaLength).u32(x).u32(y);
    return b;
}

// Packs one block for a hand-made file: with lzw set for kind 2 of the NVI form, without it for
// the short kind 0 data of the QAR form. The packed buffer belongs to the unique_ptr, so its bytes
// are copied out, with the length that compress() reported, before it is freed.
std::string packBlock(const std::string& bytes, bool lzw) {
    int length = 0;
    std::unique_ptr<char[]> packed(lzw ? CLZWCompression(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size())).compress(length)
                                       : CLZWCompression2(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size())).compress(length));
    return std::string(packed.get(), static_cast<size_t>(length));
}

// Takes the pixels as they lie in memory, two bytes each, so the bytes come in the order of the
// machine that runs the test.
std::string asBytes(const std::vector<uint16_t>& p) { return std::string(reinterpret_cast<const char*>(p.data()), p.size() * 2); }
std::string asBytes(const std::vector<uint8_t>& a) { return std::string(reinterpret_cast<const char*>(a.data()), a.size()); }

// Gives each test a folder of its own and makes it the current one, so plain names such as "a.img"
// land there. The order of the members matters: the guard is built from the folder's path, so dir
// must come first, and it is then also destroyed last.
class CImageTest : public ::testing::Test {
protected:
    TempDir dir;
    CurrentFolderGuard here{dir.path()};

    // Loads the bytes as "t.img" into a new image.
    std::unique_ptr<CImage> loadBytes(const std::string& bytes) {
        // The name is the same for each call, so a table of cases can go through one file. The
        // constructor does the loading; the outcome is read from LastError() afterwards.
        dir.write("t.img", bytes);
        return std::make_unique<CImage>(nullptr, CXString("t.img"));
    }
};

// What a refused file must leave behind: the BAD_FILE code and neither pixels, alpha nor width, so
// no half-read picture remains. The checks are EXPECTs, so one bad case reports all that is wrong
// with it and the cases after it still run.
void expectEmpty(CImage& image, const char* what) {
    EXPECT_EQ(image.LastError(), CImage::BAD_FILE) << what;
    EXPECT_EQ(image.GetDataPtr(), nullptr) << what;
    EXPECT_EQ(image.GetChannelAlpha(), nullptr) << what;
    EXPECT_EQ(image.Width(), 0) << what;
}

} // namespace

TEST_F(CImageTest, TheWorkedExampleSavesAndReadsBack) {
    const auto pixels = testPixels(10, 4);
    const auto alpha = testAlpha(10, 4);
    std::unique_ptr<CGraphicsObject> object(pixeltest::makeObject(10, 4, 16, pixels, alpha));
    object->SetPosition(5, 7);
    ASSERT_EQ(object->Save(CXString("a.img"), COMPRESSION_NONE), 0);
    const std::string file = dir.read("a.img");
    // 40 bytes of header, 10 × 4 × 2 = 80 of pixels and 40 of alpha. This is an ASSERT because the
    // reads below index into the string.
    ASSERT_EQ(file.size(), 160u);
    EXPECT_EQ(file.substr(0, 4), std::string("QAR\0", 4));
    // The fields after the tag, in file order: width, height, bits per pixel, 80 bytes of pixel
    // data, a zero, kind 0 for raw, 40 bytes of alpha, and the position (5, 7).
    const uint32_t expected[] = {10, 4, 16, 80, 0, 0, 40, 5, 7};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(le32(file, 4 + 4 * i), expected[i]) << "field " << i;

    CImage image(nullptr, CXString("a.img"));
    ASSERT_EQ(image.LastError(), 0);
    EXPECT_EQ(image.Width(), 10);
    EXPECT_EQ(image.Height(), 4);
    EXPECT_EQ(image.GetBpp(), 16);
    EXPECT_EQ(image.GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(image.GetPosition().x, 5);
    EXPECT_EQ(image.GetPosition().y, 7);
    EXPECT_EQ(pixeltest::pixelsOf(image), pixels);
    EXPECT_EQ(pixeltest::alphaOf(image), alpha);
    EXPECT_TRUE(image.isLoaded());

    // Saving what was read gives the same bytes.
    ASSERT_EQ(image.Save(CXString("b.img"), COMPRESSION_NONE), 0);
    EXPECT_EQ(dir.read("b.img"), file);
}

// A save that has nothing to write, or that does not get as far as replacing the file, leaves the file that
// was there whole: the picture is made first and then renamed over the old file in one step.
TEST_F(CImageTest, SaveLeavesTheOldFileWholeWhenItWritesNothing) {
    const std::string old = "the old file";
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CGraphicsObject>()> make;
        bool crashBeforeRename;
    };
    // Each case holds a function instead of an object, so its object is built only when its turn
    // comes. The rectangle (20, 20, 30, 30) shares no pixel with the 4 × 2 picture, which leaves
    // nothing to write.
    const Case cases[] = {
        {"an object without pixels", [] { return std::make_unique<CGraphicsObject>(nullptr); }, false},
        {"a clipping rectangle off the picture",
         [] {
             std::unique_ptr<CGraphicsObject> o(pixeltest::makeObject(4, 2, 16, testPixels(4, 2)));
             o->SetClippingRect(CXRect(20, 20, 30, 30));
             return o;
         },
         false},
        {"a crash before the rename",
         [] { return std::unique_ptr<CGraphicsObject>(pixeltest::makeObject(4, 2, 16, testPixels(4, 2))); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("keep.img", old);
        std::unique_ptr<CGraphicsObject> object = c.make();
        // The switch is static and so outlives this object. It is turned off right after the one
        // Save it is meant for, since the save through CImageFile below has to reach its rename.
        // The check in between must stay an EXPECT: an ASSERT that failed would leave the test
        // with the switch still on.
        platform::AtomicFile::stopBeforeRenameForTesting(c.crashBeforeRename);
        EXPECT_NE(object->Save(CXString("keep.img"), COMPRESSION_NONE), 0);
        platform::AtomicFile::stopBeforeRenameForTesting(false);
        EXPECT_EQ(dir.read("keep.img"), old);
        // Through CImageFile, which saves a view on the object.
        CImageFile files(nullptr);
        // IMAGE tells which kind of file the name stands for, not that something was written: the
        // first two cases get the same answer while the old file stays as it was.
        EXPECT_EQ(files.Save(object.get(), CXString("keep.img"), COMPRESSION_NONE), CImageFile::IMAGE);
        if (c.crashBeforeRename)
            EXPECT_EQ(dir.read("keep.img").size(), 40u + 16u);  // nothing stops this one: the picture is written
        else
            EXPECT_EQ(dir.read("keep.img"), old);
    }
}

// Whatever kind Save is asked for, the file reads back as the same picture: run-length coded when that kind is
// asked for, raw and labelled raw for every kind the engine does not pack.
TEST_F(CImageTest, EveryKindAskedOfSaveReadsBackAsTheSamePicture) {
    // Runs and odd pixels mixed, so that run-length data holds both repeats and literals.
    std::vector<uint16_t> pixels(24 * 6, 0x2222);
    // Leaves runs of four 0x2222 between single odd pixels: pixel 5 becomes 185, pixel 10 becomes
    // 370. The largest, 140 × 37 = 5180, is still below 0x2222, so no odd pixel melts into a run.
    for (size_t i = 0; i < pixels.size(); i += 5) pixels[i] = static_cast<uint16_t>(i * 37);
    std::vector<uint8_t> alpha(pixels.size(), 255);
    for (size_t i = 0; i < alpha.size(); i += 7) alpha[i] = static_cast<uint8_t>(i);
    // The kind asked for and the kind found in the header. Only COMPRESSION_RLE is carried out, as
    // 4; the rest, including the numbers 7 and -1, must come out as 0.
    const struct {
        int asked;
        int written;
    } cases[] = {{COMPRESSION_NONE, 0}, {1, 0}, {COMPRESSION_LZO, 0}, {COMPRESSION_LZO_RLE, 0},
                 {COMPRESSION_RLE, 4}, {COMPRESSION_JPEG, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        for (const bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.asked << (clipped ? ", clipped" : ""));
            // A new object for each pass, so that the clipping rectangle of one pass does not
            // reach the next.
            std::unique_ptr<CGraphicsObject> object(pixeltest::makeObject(24, 6, 16, pixels, alpha));
            object->SetPosition(3, 9);
            // Right and bottom are exclusive: (5, 1, 21, 5) is 16 × 4 pixels, and with the object
            // at (3, 9) the saved part must report the position (8, 10).
            const CXRect part = clipped ? CXRect(5, 1, 21, 5) : CXRect(0, 0, 24, 6);
            if (clipped) object->SetClippingRect(part);
            ASSERT_EQ(object->Save(CXString("k.img"), static_cast<_compression>(c.asked)), 0);
            const std::string file = dir.read("k.img");
            ASSERT_GE(file.size(), 40u);
            EXPECT_EQ(le32(file, 24), static_cast<uint32_t>(c.written));
            // Header, data and alpha must account for the whole file, with nothing left over. For
            // raw data that is 40 + 288 + 144 = 472 bytes, or 40 + 128 + 64 = 232 when clipped.
            EXPECT_EQ(40u + le32(file, 16) + le32(file, 28), file.size());

            std::vector<uint16_t> wantPixels;
            std::vector<uint8_t> wantAlpha;
            // Collects the expected part row by row from the full picture. The row step stays 24,
            // the full width, even when clipped: the first clipped pixel is 1 × 24 + 5 = 29.
            for (int y = part.top; y < part.bottom; ++y) {
                for (int x = part.left; x < part.right; ++x) {
                    wantPixels.push_back(pixels[static_cast<size_t>(y * 24 + x)]);
                    wantAlpha.push_back(alpha[static_cast<size_t>(y * 24 + x)]);
                }
            }
            CImage image(nullptr, CXString("k.img"));
            ASSERT_EQ(image.LastError(), 0);
            EXPECT_EQ(image.GetCompression(), static_cast<_compression>(c.written));
            EXPECT_EQ(image.Width(), part.Width());
            EXPECT_EQ(image.Height(), part.Height());
            EXPECT_EQ(image.GetPosition().x, 3 + part.left);
            EXPECT_EQ(image.GetPosition().y, 9 + part.top);
            // Run-length pixels are still packed after loading and have to be unpacked before they
            // can be compared. The call is made for raw pictures too, and the comparison then
            // demands that it leaves them unchanged.
            image.DeCompressRLE2();
            EXPECT_EQ(pixeltest::pixelsOf(image), wantPixels);
            EXPECT_EQ(pixeltest::alphaOf(image), wantAlpha);
        }
    }
}

TEST_F(CImageTest, TheClippingRectangleCutsWhatIsWritten) {
    const auto pixels = testPixels(10, 4);
    const auto alpha = testAlpha(10, 4);
    std::unique_ptr<CGraphicsObject> object(pixeltest::makeObject(10, 4, 16, pixels, alpha));
    object->SetPosition(5, 7);
    object->SetClippingRect(CXRect(2, 1, 6, 3));
    ASSERT_EQ(object->Save(CXString("c.img"), COMPRESSION_NONE), 0);
    const std::string file = dir.read("c.img");
    ASSERT_EQ(file.size(), 40u + 16 + 8);
    // The rectangle is 4 × 2 pixels, hence 16 bytes of data and 8 of alpha. Its corner (2, 1) is
    // added to the object's position: 5 + 2 = 7 and 7 + 1 = 8.
    const uint32_t expected[] = {4, 2, 16, 16, 0, 0, 8, 7, 8};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(le32(file, 4 + 4 * i), expected[i]) << "field " << i;

    CImage image(nullptr, CXString("c.img"));
    ASSERT_EQ(image.LastError(), 0);
    const auto read = pixeltest::pixelsOf(image);
    const auto readAlpha = pixeltest::alphaOf(image);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Maps a saved pixel back to its source: (0, 0) of the file is pixel (0 + 1) × 10 + 0
            // + 2 = 12 of the ten-wide original.
            EXPECT_EQ(read[static_cast<size_t>(y * 4 + x)], pixels[static_cast<size_t>((y + 1) * 10 + x + 2)]);
            EXPECT_EQ(readAlpha[static_cast<size_t>(y * 4 + x)], alpha[static_cast<size_t>((y + 1) * 10 + x + 2)]);
        }
    }
    // A clipping rectangle off the picture writes nothing.
    object->SetClippingRect(CXRect(20, 20, 30, 30));
    EXPECT_NE(object->Save(CXString("d.img"), COMPRESSION_NONE), 0);
}

TEST_F(CImageTest, ShortKindZeroDataIsReadAsLzo) {
    std::vector<uint16_t> pixels(16 * 8);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i % 5 * 0x1111);
    const auto alpha = testAlpha(16, 8);
    const std::string data = packBlock(asBytes(pixels), false);
    const std::string packedAlpha = packBlock(asBytes(alpha), false);
    // The case rests on this: kind 0 data is taken as packed because it is shorter than the 16 × 8
    // × 2 = 256 bytes of the raw picture. Data of the full length would be read as raw pixels.
    ASSERT_LT(data.size(), pixels.size() * 2);
    Bytes b = packedHeader(16, 8, 16, static_cast<int64_t>(data.size()), 0, static_cast<int64_t>(packedAlpha.size()), 3, 4);
    b.raw(data).raw(packedAlpha);
    auto image = loadBytes(b.s);
    ASSERT_EQ(image->LastError(), 0);
    EXPECT_EQ(image->GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(pixeltest::pixelsOf(*image), pixels);
    EXPECT_EQ(pixeltest::alphaOf(*image), alpha);
}

TEST_F(CImageTest, RunLengthDataStaysCompressed) {
    std::vector<uint16_t> pixels(64 * 4, 0x1234);
    // Breaks the single run in two: five equal pixels, one odd one, then 250 equal ones.
    pixels[5] = 0x7FFF;
    const std::string raw = asBytes(pixels);
    int length = 0;
    std::unique_ptr<char[]> packed(CRLECompression::__compress(raw.data(), static_cast<int>(raw.size()), length));
    Bytes b = packedHeader(64, 4, 4 /* the code of 16 bits */, length, 4, 0);
    b.raw(packed.get(), static_cast<size_t>(length));
    auto image = loadBytes(b.s);
    ASSERT_EQ(image->LastError(), 0);
    EXPECT_EQ(image->GetBpp(), 16);
    EXPECT_EQ(image->GetCompression(), COMPRESSION_RLE);
    image->DeCompressRLE2();
    EXPECT_EQ(pixeltest::pixelsOf(*image), pixels);
    // Undoes the unpacking above, so that the Save below writes the run-length bytes it was loaded
    // with. They keep kind 4 although COMPRESSION_NONE is asked for.
    image->bringBackCompressed();

    // Saved as held, it reads back byte for byte (the bit depth now written as 16).
    ASSERT_EQ(image->Save(CXString("r.img"), COMPRESSION_NONE), 0);
    Bytes again = packedHeader(64, 4, 16, length, 4, 0);
    again.raw(packed.get(), static_cast<size_t>(length));
    EXPECT_EQ(dir.read("r.img"), again.s);
}

TEST_F(CImageTest, NviFormRawAndLzw) {
    const auto pixels = testPixels(12, 5);
    const auto alpha = testAlpha(12, 5);
    auto nvi = [](int kind, const std::string& data, const std::string& alphaBytes) {
        Bytes b;
        // The NVI header is 37 bytes long: the tag, 16-bit sides, one byte of depth, two 32-bit
        // lengths, a signed 16-bit position, the kind and 12 zero bytes. The sides are fixed at 12
        // × 5, so the data passed in must fit them.
        b.raw(std::string("NVI\0", 4)).u16(12).u16(5).u8(15).u32(static_cast<int64_t>(data.size()))
            .u32(static_cast<int64_t>(alphaBytes.size())).u16(-3 & 0xFFFF).u16(9).u32(kind).zeros(12).raw(data).raw(alphaBytes);
        return b.s;
    };
    for (bool lzw : {false, true}) {
        const std::string file = lzw ? nvi(2, packBlock(asBytes(pixels), true), packBlock(asBytes(alpha), true))
                                     : nvi(0, asBytes(pixels), asBytes(alpha));
        auto image = loadBytes(file);
        ASSERT_EQ(image->LastError(), 0) << lzw;
        EXPECT_EQ(image->GetCompression(), COMPRESSION_NONE);
        EXPECT_EQ(image->GetBpp(), 15);
        EXPECT_EQ(image->GetPosition().x, -3);
        EXPECT_EQ(image->GetPosition().y, 9);
        // The depth is 15 bits, but the test pixels use all 16: pixel 2 is 0xDDE6. Loading must
        // therefore leave the top bit alone.
        EXPECT_EQ(pixeltest::pixelsOf(*image), pixels) << lzw;
        EXPECT_EQ(pixeltest::alphaOf(*image), alpha) << lzw;
        EXPECT_EQ(image->GetChannelSize(3), 60);
    }
}

TEST_F(CImageTest, OlderFormReadsFromByte92) {
    const auto pixels = testPixels(6, 3);
    const auto alpha = testAlpha(6, 3);
    Bytes b;
    // This form has no tag; the zeros at its start match neither QAR nor NVI. Width is at byte 80,
    // height at 82, the depth code at 90 and one more byte at 91, so the pixels begin at 92.
    b.zeros(80).u16(6).u16(3).zeros(6).u8(0x24 /* code 4 in the low bits */).u8(0x04).raw(asBytes(pixels)).raw(asBytes(alpha));
    ASSERT_EQ(b.s.size(), 92u + 36 + 18);
    auto image = loadBytes(b.s);
    ASSERT_EQ(image->LastError(), 0);
    EXPECT_EQ(image->GetBpp(), 16);
    EXPECT_EQ(pixeltest::pixelsOf(*image), pixels);
    EXPECT_EQ(pixeltest::alphaOf(*image), alpha);
}

TEST_F(CImageTest, HostileFilesFailCleanly) {
    const std::string pixels16 = asBytes(testPixels(4, 2));
    // Builds only the 37-byte header; each case adds its own data. The sides are cut to 16 bits,
    // the size of their fields.
    auto nviHeader = [](int w, int h, int bpp, int64_t dataLength, int64_t alphaLength, int kind) {
        Bytes b;
        b.raw(std::string("NVI\0", 4)).u16(w & 0xFFFF).u16(h & 0xFFFF).u8(bpp).u32(dataLength).u32(alphaLength).u16(0).u16(0)
            .u32(kind).zeros(12);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Most cases use a 4 × 2 picture, whose raw data is 16 bytes, and damage one thing about it.
    // 65536 × 65536 is 2 to the 32nd, which becomes 0 in 32 bits, and an alpha length of
    // 0xFFFFFFFF is -1 when read as signed. The 37 bytes of run-length data carry an explicit
    // length because they contain zeros.
    std::vector<Case> cases = {
        {"empty file", ""},
        {"shorter than a header", "QAR"},
        {"header only", packedHeader(4, 2, 16, 16, 0, 0).s},
        {"zero width", packedHeader(0, 2, 16, 0, 0, 0).raw(pixels16).s},
        {"negative height", packedHeader(4, -2, 16, 16, 0, 0).raw(pixels16).s},
        {"overflowing product", packedHeader(65536, 65536, 16, 16, 0, 0).raw(pixels16).s},
        {"side over the cap", packedHeader(CImage::MAX_SIDE + 1, 1, 16, 16, 0, 0).raw(pixels16).s},
        {"unknown bit depth", packedHeader(4, 2, 7, 16, 0, 0).raw(pixels16).s},
        {"unknown kind", packedHeader(4, 2, 16, 16, 9, 0).raw(pixels16).s},
        {"alpha longer than the file", packedHeader(4, 2, 16, 16, 0, 0xFFFFFFFF).raw(pixels16).s},
        {"alpha eats the pixels", packedHeader(4, 2, 16, 16, 0, 16).raw(pixels16).s},
        {"raw alpha shorter than the picture", packedHeader(4, 2, 16, 16, 0, 4).raw(pixels16).zeros(4).s},
        {"truncated pixels read as lzo", packedHeader(4, 2, 16, 16, 0, 0).raw(pixels16.substr(0, 9)).s},
        {"lzo that claims a huge picture", packedHeader(4, 2, 16, 16, 2, 0).u32(0x7FFFFFFF).u32(8).zeros(8).s},
        // Found by the fuzzer: LZO around run-length data that unpacks to nothing (it was kept as a picture of no
        // bytes, which drew nothing and was saved as a file that does not load).
        {"lzo run-length data of no bytes",
         packedHeader(16, 8, 16, 37, 3, 0).raw(std::string("\x00\x00\x00\x00\x08\x00\x00\x00\x10\x00\x00\x00\x00\x10\x00\x00\x00\x47\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00", 37)).s},
        {"jpeg longer than the file", packedHeader(4, 2, 16, 1000, 5, 0).raw(pixels16).s},
        {"jpeg that is no jpeg", packedHeader(4, 2, 16, 16, 5, 0).raw(pixels16).s},
        {"older form too short", Bytes().zeros(91).s},
        {"older form negative size", Bytes().zeros(80).u16(0xFFFF).u16(3).zeros(6).u8(4).u8(0).zeros(8).s},
        {"older form alpha past the end", Bytes().zeros(80).u16(100).u16(100).zeros(6).u8(4).u8(4).zeros(8).s},
        {"nvi header cut", nviHeader(4, 2, 16, 16, 0, 0).s.substr(0, 30)},
        {"nvi data past the end", nviHeader(4, 2, 16, 17, 0, 0).raw(pixels16).s},
        {"nvi data shorter than the picture", nviHeader(4, 2, 16, 8, 0, 0).raw(pixels16.substr(0, 8)).s},
        {"nvi zero width", nviHeader(0, 2, 16, 16, 0, 0).raw(pixels16).s},
        {"nvi lzw of the wrong length", nviHeader(4, 2, 16, 0, 0, 2).s},
        {"nvi unknown kind", nviHeader(4, 2, 16, 16, 0, 77).raw(pixels16).s},
    };
    {
        // LZW data that unpacks to fewer bytes than the picture.
        const std::string small = packBlock(pixels16.substr(0, 8), true);
        // The packed block is sound in itself but yields 8 bytes, four pixels, where the header
        // promises eight pixels.
        cases.push_back({"nvi lzw too short", nviHeader(4, 2, 16, static_cast<int64_t>(small.size()), 0, 2).raw(small).s});
    }
    // Every prefix of a good file with alpha fails or loads, never more.
    Bytes good = packedHeader(4, 2, 16, 16, 0, 8);
    good.raw(pixels16).raw(asBytes(testAlpha(4, 2)));
    // The whole file is 40 + 16 + 8 = 64 bytes and the cuts run from 0 to 63, so the complete file
    // is left out. The prefixes go through the same checks as the table, so each of them has to be
    // refused, even the one that lacks just the last alpha byte.
    for (size_t cut = 0; cut < good.s.size(); ++cut) cases.push_back({"prefix", good.s.substr(0, cut)});

    for (const Case& c : cases) {
        auto image = loadBytes(c.bytes);
        expectEmpty(*image, c.what);
        EXPECT_FALSE(image->isLoaded()) << c.what;
    }
}

TEST_F(CImageTest, LoadingByNameAndTheJpegPath) {
    std::unique_ptr<CGraphicsObject> object(pixeltest::makeObject(3, 2, 16, testPixels(3, 2)));
    ASSERT_EQ(object->Save(CXString("pic.img"), COMPRESSION_NONE), 0);
    // The extension matches in any case.
    CImage upper(nullptr, CXString("PIC.IMG"));
    EXPECT_EQ(upper.LastError(), 0);
    EXPECT_EQ(upper.CFileResolver::getFileName(), CXString("PIC.IMG"));
    // A missing IMG file: 2000 and no picture.
    CImage missing(nullptr, CXString("nothing.img"));
    // A file that cannot be opened gets a code of its own, apart from the BAD_FILE of one that
    // opens but is damaged.
    EXPECT_EQ(missing.LastError(), CImage::NOT_OPENED);
    EXPECT_EQ(missing.GetDataPtr(), nullptr);
    // The JPEG path answers 0 even for a missing file: the image is 0 × 0, without pixels and not loaded.
    CImage jpeg(nullptr, CXString("nothing.jpg"));
    // LastError() says nothing about a JPEG's success here, so callers have to ask isLoaded() or
    // look at the pixel pointer.
    EXPECT_EQ(jpeg.LastError(), 0);
    EXPECT_EQ(jpeg.Load(CXString("nothing.jpg"), true), 0);
    EXPECT_EQ(jpeg.GetDataPtr(), nullptr);
    EXPECT_EQ(jpeg.Width(), 0);
    EXPECT_EQ(jpeg.Height(), 0);
    EXPECT_FALSE(jpeg.isLoaded());
    // A clone of the image holds a copy of its pixels.
    std::unique_ptr<CXObject> view(upper.clone());
    auto* copy = static_cast<CImage*>(view.get());
    // The copy has a buffer of its own and owns it, so neither image depends on the other's pixels
    // staying alive.
    EXPECT_NE(copy->GetDataPtr(), upper.GetDataPtr());
    EXPECT_TRUE(copy->ownsData());
    EXPECT_EQ(std::memcmp(copy->GetDataPtr(), upper.GetDataPtr(), static_cast<size_t>(upper.GetDataSize())), 0);
}

// A JPEG file that opens but does not decode is named once for the player; a missing one is not named.
TEST_F(CImageTest, ADamagedJpegIsNamedOnce) {
    // The record of files already named is shared by the whole program. It is cleared here so that
    // earlier tests cannot silence the report, and again at the end so that this one does not
    // affect later tests.
    CDamagedFile::reset();
    dir.write("bad.jpg", std::string("\xFF\xD8\xFF\xE0 not a picture"));
    // Capturing starts before the first load and ends after the missing file, so the single
    // expected report covers both: the second load of bad.jpg adds none, and none.jpg adds none.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        CImage bad(nullptr, CXString("bad.jpg"));
        EXPECT_EQ(bad.LastError(), 0);
        EXPECT_EQ(bad.GetDataPtr(), nullptr);
    }
    CImage missing(nullptr, CXString("none.jpg"));
    const std::string told = testing::internal::GetCapturedStderr();
    tandrel::test::expectOneDamagedFileReport(told, "picture", "bad.jpg");
    CDamagedFile::reset();
}

TEST_F(CImageTest, ElementImagesLoadLateAndReleaseAfterUse) {
    std::unique_ptr<CGraphicsObject> object(pixeltest::makeObject(3, 2, 16, testPixels(3, 2)));
    ASSERT_EQ(object->Save(CXString("e.img"), COMPRESSION_NONE), 0);
    CWindow window(nullptr, CXString(dir.path().c_str()));
    CImage::Definition definition;
    definition.fileName = CXString("e.img");
    definition.preload = false;
    definition.releaseAfterUse = true;
    definition.visible = false;
    CImage image(&window, definition);
    // Without preload the constructor leaves the file alone; the first show() loads it. With
    // releaseAfterUse set, hide() drops the pixels, so the second show() has to read the file
    // again and must give the same picture.
    EXPECT_EQ(image.GetDataPtr(), nullptr);
    EXPECT_FALSE(image.isLoaded());
    image.show();
    EXPECT_NE(image.GetDataPtr(), nullptr);
    EXPECT_TRUE(image.IsVisible());
    image.hide();
    EXPECT_EQ(image.GetDataPtr(), nullptr);
    EXPECT_FALSE(image.IsVisible());
    image.show();
    EXPECT_EQ(pixeltest::pixelsOf(image), testPixels(3, 2));

    // The same definition with both flags turned round: the image is loaded and visible straight
    // from its constructor, with no call to show(). releaseAfterUse is still set but has no effect
    // before a hide().
    definition.preload = true;
    definition.visible = true;
    CImage preloaded(&window, definition);
    EXPECT_TRUE(preloaded.isLoaded());
    EXPECT_TRUE(preloaded.IsVisible());
}

TEST_F(CImageTest, ImageFileChoosesByExtension) {
    std::unique_ptr<CGraphicsObject> object(pixeltest::makeObject(3, 2, 16, testPixels(3, 2)));
    CImageFile files(nullptr);
    EXPECT_EQ(files.Save(object.get(), CXString("s.IMG"), COMPRESSION_NONE), CImageFile::IMAGE);
    EXPECT_EQ(dir.read("s.IMG").size(), 40u + 12);
    EXPECT_EQ(files.Save(object.get(), CXString("s.bmp"), COMPRESSION_NONE), CImageFile::UNKNOWN);

    EXPECT_EQ(files.Load(CXString("s.IMG")), CImageFile::IMAGE);
    ASSERT_NE(files.GetGraphicsObject(), nullptr);
    EXPECT_EQ(files.GetGraphicsObject()->LastError(), 0);
    // No photo.JPG exists in the folder. The answer is still IMAGE because the extension decides
    // it, so the missing picture shows only in the null pixel pointer.
    EXPECT_EQ(files.Load(CXString("photo.JPG")), CImageFile::IMAGE);
    ASSERT_NE(files.GetGraphicsObject(), nullptr);
    EXPECT_EQ(files.GetGraphicsObject()->LastError(), 0);  // the JPEG path's answer, with no picture
    EXPECT_EQ(files.GetGraphicsObject()->GetDataPtr(), nullptr);
    EXPECT_EQ(files.Load(CXString("picture.BMP")), CImageFile::UNKNOWN);
    // An extension that is not known also clears the object of the load before, so no old picture
    // can be mistaken for the new one.
    EXPECT_EQ(files.GetGraphicsObject(), nullptr);
}
