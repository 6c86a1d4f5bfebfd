// Layered documents written by ImageMagick (raw and PackBits channels), and
// hostile documents built byte by byte.
#include "core/CDamagedFile.h"
#include "core/CFile.h"
#include "graphics/CPSD.h"
#include "tests/support/DamagedFileOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::string(TANDREL_GRAPHICS_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Big-endian byte builder.
struct Bytes {
    std::string s;
    Bytes& u8(int v) { return s.push_back(static_cast<char>(v)), *this; }
    Bytes& u16(int v) { return u8(v >> 8).u8(v); }
    Bytes& u32(uint32_t v) { return u16(static_cast<int>(v >> 16)).u16(static_cast<int>(v & 0xFFFF)); }
    Bytes& raw(const std::string& t) { return s += t, *this; }
};

// A document header with empty colour mode data and image resources.
Bytes header() {
    Bytes b;
    b.raw("8BPS").u16(1).raw(std::string(6, '\0')).u16(3).u32(2).u32(2).u16(8).u16(3);
    return b.u32(0).u32(0);
}

// An additional layer information block: "8BIM", its key, the length it declares and its bytes.
std::string block(const char* key, uint32_t declared, const std::string& bytes) {
    Bytes b;
    b.raw("8BIM").raw(key).u32(declared).raw(bytes);
    return b.s;
}

// One layer of w × h at (0, 0) with raw channels 0, 1, 2 of the given byte each and the name, followed by the
// additional blocks; the extra-data length counts everything but the last `uncounted` bytes.
std::string oneLayer(int w, int h, const std::string& name, uint32_t channelLength, const std::string& blocks = "",
                     size_t uncounted = 0) {
    Bytes rec;
    rec.u32(0).u32(0).u32(static_cast<uint32_t>(h)).u32(static_cast<uint32_t>(w)).u16(3);
    for (int id = 0; id < 3; ++id) rec.u16(id).u32(channelLength);
    rec.raw("8BIMnorm").u8(255).u8(0).u8(0).u8(0);
    Bytes extra;
    extra.u32(0).u32(0).u8(static_cast<int>(name.size())).raw(name);
    while ((extra.s.size() - 8) % 4 != 0) extra.u8(0);
    extra.raw(blocks);
    rec.u32(static_cast<uint32_t>(extra.s.size() - uncounted)).raw(extra.s);
    Bytes data;
    for (int id = 0; id < 3; ++id) data.u16(0).raw(std::string(static_cast<size_t>(std::max(0, w * h)), static_cast<char>(10 * (id + 1))));
    Bytes info;
    info.u16(1).raw(rec.s).raw(data.s);
    Bytes doc = header();
    doc.u32(static_cast<uint32_t>(info.s.size() + 4)).u32(static_cast<uint32_t>(info.s.size())).raw(info.s);
    return doc.s;
}

int loadBytes(CPSD& doc, TempDir& dir, const std::string& bytes) {
    dir.write("doc.psd", bytes);
    return doc.Load(CXString("doc.psd"));
}

} // namespace

TEST(CPSDTest, ImageMagickDocumentsLoadTheirLayers) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    for (const char* name : {"three_layers_rle.psd", "three_layers_raw.psd"}) {
        SCOPED_TRACE(name);
        CPSD doc(nullptr);
        ASSERT_EQ(loadBytes(doc, dir, fixture(name)), 0);
        ASSERT_EQ(doc.GetLayerNo(), 3);
        EXPECT_EQ(doc.GetSelLayer(), 0);
        EXPECT_EQ(doc.GetLayerName(0), CXString("Red"));
        EXPECT_EQ(doc.GetLayerName(1), CXString(""));
        EXPECT_EQ(doc.GetLayerName(2), CXString("Top layer"));
        EXPECT_EQ(doc.GetLayerRect(0), CXRect(1, 1, 5, 4));
        EXPECT_EQ(doc.GetLayerRect(1), CXRect(2, 0, 5, 2));
        EXPECT_EQ(doc.GetLayerRect(2), CXRect(0, 2, 2, 4));
        CGraphicsObject* red = doc.GetCurrentLayer();
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->GetPosition(), CXPoint(1, 1));
        EXPECT_EQ(red->GetBpp(), 24);
        EXPECT_EQ(red->Width(), 4);
        EXPECT_EQ(red->Height(), 3);
        const auto* px = reinterpret_cast<const uint8_t*>(red->GetDataPtr());
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(px[3 * i], 0);       // blue
            EXPECT_EQ(px[3 * i + 1], 0);   // green
            EXPECT_EQ(px[3 * i + 2], 255); // red
        }
        EXPECT_EQ(red->GetChannelAlpha(), nullptr); // no transparency channel
        doc.SelectLayer(1);
        CGraphicsObject* blue = doc.GetCurrentLayer();
        ASSERT_NE(blue->GetChannelAlpha(), nullptr);
        EXPECT_NEAR(static_cast<uint8_t>(blue->GetChannelAlpha()[0]), 128, 1);
        EXPECT_EQ(static_cast<uint8_t>(blue->GetDataPtr()[0]), 255);
        EXPECT_EQ(doc.getFileName(), CXString("doc.psd"));
    }
}

TEST(CPSDTest, SelectionQueriesAndPosition) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    CPSD doc(nullptr);
    ASSERT_EQ(loadBytes(doc, dir, fixture("three_layers_rle.psd")), 0);
    doc.SelectLayer(CXString("Top layer"));
    EXPECT_EQ(doc.GetSelLayer(), 2);
    doc.SelectLayer(CXString("no such layer"));
    EXPECT_EQ(doc.GetSelLayer(), 2);
    for (int bad : {-2, 3, 1000}) {
        doc.SelectLayer(bad);
        EXPECT_EQ(doc.GetSelLayer(), 2);
        EXPECT_EQ(doc.GetLayerName(bad), CXString(""));
        EXPECT_EQ(doc.GetLayerRect(bad), CXRect());
    }
    EXPECT_EQ(doc.GetLayerName(-1), CXString("Top layer"));
    doc.SelectLayer(0);
    doc.SetPosition(CXPoint(10, 20));
    EXPECT_EQ(doc.GetLayerRect(-1), CXRect(10, 20, 14, 23));
    EXPECT_EQ(doc.GetCurrentLayer()->GetPosition(), CXPoint(10, 20));
    doc.SetPosition(CXPoint(-1, 5));
    EXPECT_EQ(doc.GetLayerRect(-1), CXRect(10, 5, 14, 8));
}

TEST(CPSDTest, BuiltDocumentAndZeroLayers) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    CPSD doc(nullptr);
    ASSERT_EQ(loadBytes(doc, dir, oneLayer(3, 2, "ab", 2 + 6)), 0);
    ASSERT_EQ(doc.GetLayerNo(), 1);
    EXPECT_EQ(doc.GetLayerName(0), CXString("ab"));
    const auto* px = reinterpret_cast<const uint8_t*>(doc.GetCurrentLayer()->GetDataPtr());
    EXPECT_EQ(px[0], 30); // blue first
    EXPECT_EQ(px[2], 10);

    Bytes none = header();
    none.u32(0);
    ASSERT_EQ(loadBytes(doc, dir, none.s), 0);
    EXPECT_EQ(doc.GetLayerNo(), 0);
    EXPECT_EQ(doc.GetSelLayer(), -1);
    EXPECT_EQ(doc.GetCurrentLayer(), nullptr);
    doc.SelectLayer(0);
    doc.SetPosition(CXPoint(3, 3));
    EXPECT_EQ(doc.GetCurrentLayer(), nullptr);
}

// A document that opens but does not read is named once for the player; a missing one is not named.
TEST(CPSDTest, ADamagedDocumentIsNamedOnce) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    CDamagedFile::reset();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        CPSD doc(nullptr);
        EXPECT_NE(loadBytes(doc, dir, "8BPS cut short"), 0);
    }
    CPSD missing(nullptr, CXString("missing.psd"));
    const std::string told = testing::internal::GetCapturedStderr();
    tandrel::test::expectOneDamagedFileReport(told, "picture", "doc.psd");
    CDamagedFile::reset();
}

TEST(CPSDTest, MissingAndHostileDocumentsFailCleanly) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    CPSD missing(nullptr, CXString("missing.psd"));
    EXPECT_EQ(missing.LastError(), 2000);
    EXPECT_EQ(missing.GetLayerNo(), 0);

    // Every truncation of a real document fails or loads, never reads beyond the file.
    const std::string good = fixture("three_layers_rle.psd");
    for (size_t n = 0; n < good.size(); ++n) {
        CPSD doc(nullptr);
        const int error = loadBytes(doc, dir, good.substr(0, n));
        if (error != 0) EXPECT_EQ(doc.GetLayerNo(), 0) << n;
    }
    // Lying sizes: a channel shorter than its plane, a huge rectangle, a negative one.
    CPSD doc(nullptr);
    EXPECT_EQ(loadBytes(doc, dir, oneLayer(3, 2, "x", 2 + 5)), 0); // raw plane too short: no plane
    EXPECT_EQ(loadBytes(doc, dir, oneLayer(3, 2, "x", 1u << 30)), 2000);
    EXPECT_EQ(loadBytes(doc, dir, oneLayer(30001, 2, "x", 8)), 2000);
    EXPECT_EQ(loadBytes(doc, dir, oneLayer(-3, 2, "x", 8)), 2000);
    EXPECT_EQ(loadBytes(doc, dir, oneLayer(3000, 3000, "x", 8)), 2000); // more pixels than its data holds
    EXPECT_EQ(doc.GetLayerNo(), 0);
    Bytes count = header();
    count.u32(100).u32(96).u16(0x7FFF); // 32767 layers declared, none there
    EXPECT_EQ(loadBytes(doc, dir, count.s), 2000);
}

// The additional blocks after a layer's name are walked by their own lengths, whatever the extra-data length
// says; a block that runs past the end of the document refuses it.
TEST(CPSDTest, AdditionalBlocksAreWalkedByTheirOwnLengths) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const std::string unicodeName = block("luni", 8, std::string("\0\0\0\2\0a\0b", 8));
    const std::string odd = block("lyid", 3, "xyz");
    struct Case {
        const char* what;
        std::string blocks;
        size_t uncounted;
        int error;
    };
    const Case cases[] = {
        {"no blocks", "", 0, 0},
        {"two blocks, one of odd length", unicodeName + odd, 0, 0},
        {"blocks the extra-data length does not count", unicodeName + odd, unicodeName.size() + odd.size(), 0},
        {"an extra-data length that counts only the block's head", block("luni", 8, std::string(8, '\0')), 8, 0},
        {"a block longer than the document", block("luni", 0x7FFFFFF0, std::string(8, '\0')), 8, 2000},
        // The channel data (3 × 8 bytes) follows the block: its length reaches one byte past the end.
        {"a block that ends one byte past the document", block("luni", 3 * 8 + 1, ""), 12, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = oneLayer(3, 2, "ab", 2 + 6, c.blocks, c.uncounted);
        CPSD doc(nullptr);
        ASSERT_EQ(loadBytes(doc, dir, bytes), c.error);
        if (c.error != 0) {
            EXPECT_EQ(doc.GetLayerNo(), 0);
            continue;
        }
        ASSERT_EQ(doc.GetLayerNo(), 1);
        EXPECT_EQ(doc.GetLayerName(0), CXString("ab"));
        const auto* px = reinterpret_cast<const uint8_t*>(doc.GetCurrentLayer()->GetDataPtr());
        EXPECT_EQ(px[0], 30);  // blue first
        EXPECT_EQ(px[1], 20);
        EXPECT_EQ(px[2], 10);
    }
}
