/*
 * Tests the unpacking of a byte plane stored as PackBits packets, with a table giving the packed
 * size of each row. Hand-written streams pin down the packet rules and the refusals, which show as
 * a null result. For larger data a small packer in the test builds the stream and row table, and
 * the unpacked plane must equal the source.
 */
#include "core/CRLECompression2.h"

#include "tests/core/CompressionSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Plane {
    int width;
    int height;
    std::vector<short> rows;
    Bytes stream;
};

// Unpacks through a coder that owns a fresh copy of the row table, as callers hand it over.
std::unique_ptr<char[]> unpack(const Plane& p) {
    // An empty table is passed as null, which is how the "no row table" case is made. The same
    // null is accepted for the empty plane.
    short* rows = p.rows.empty() ? nullptr : new short[p.rows.size()];
    std::copy(p.rows.begin(), p.rows.end(), rows);
    auto* stream = reinterpret_cast<char*>(const_cast<unsigned char*>(p.stream.data()));
    CRLECompression2 coder(CXSize(p.width, p.height), rows, stream, static_cast<int>(p.stream.size()));
    // The unpacked array belongs to the caller and outlives the coder, which is destroyed on
    // return.
    return std::unique_ptr<char[]>(coder.Decompress(0));
}

// A plain PackBits packer, row by row, to feed the round trips.
Plane packRows(const std::vector<char>& plane, int width, int height) {
    Plane p{width, height, {}, {}};
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(plane.data()) + static_cast<size_t>(y) * width;
        const size_t start = p.stream.size();
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 128 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                // A repeat header is 1 - run as a signed byte: a run of 3 gives -2, or 0xFE. With
                // runs capped at 128 the lowest header is -127, so -128 is covered only by the
                // hand-written case.
                p.stream.push_back(static_cast<unsigned char>(1 - run));
                p.stream.push_back(row[x]);
                x += run;
                continue;
            }
            // The literal grows until the next two bytes are equal, leaving that pair to a repeat
            // packet. For 1 2 2 it stops at one byte, giving 0x00 1 and then 0xFF 2.
            int literal = 1;
            while (x + literal < width && literal < 128 &&
                   !(x + literal + 1 < width && row[x + literal] == row[x + literal + 1]))
                ++literal;
            p.stream.push_back(static_cast<unsigned char>(literal - 1));
            p.stream.insert(p.stream.end(), row + x, row + x + literal);
            x += literal;
        }
        // Table entries are shorts, so a packed row must stay within 32767 bytes.
        p.rows.push_back(static_cast<short>(p.stream.size() - start));
    }
    return p;
}

struct Case {
    const char* name;
    Plane plane;
    Bytes expected;
};

TEST(CRLECompression2Test, UnpacksRows) {
    // Rows bound the packets, not the output: unpacked bytes run on from one row to the next until
    // the plane is full. In the empty row case 0xFB is -5, so six 6s follow the two 5s, and the
    // last two are dropped because the plane holds six bytes.
    const Case cases[] = {
        {"repeat", {3, 1, {2}, {0xFE, 0x07}}, {7, 7, 7}},
        {"-128 repeats 129 times", {129, 1, {2}, {0x80, 0x07}}, Bytes(129, 7)},
        {"literal", {3, 1, {4}, {0x02, 1, 2, 3}}, {1, 2, 3}},
        {"rows follow one another", {2, 2, {2, 3}, {0xFF, 5, 0x01, 8, 9}}, {5, 5, 8, 9}},
        {"an empty row adds nothing", {2, 3, {2, 0, 2}, {0xFF, 5, 0xFB, 6}}, {5, 5, 6, 6, 6, 6}},
        {"rows need not match the width", {2, 2, {2, 2}, {0xFE, 4, 0x00, 3}}, {4, 4, 4, 3}},
        {"bytes beyond the plane are dropped", {2, 1, {2}, {0xFD, 1}}, {1, 1}},
        {"empty plane", {0, 0, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        auto out = unpack(c.plane);
        ASSERT_NE(out, nullptr) << c.name;
        EXPECT_EQ(Bytes(out.get(), out.get() + c.expected.size()), c.expected) << c.name;
    }
}

TEST(CRLECompression2Test, RefusesInconsistentRows) {
    // A packet must lie within its own row's bytes, even if the stream goes on. In the literal
    // case, row one has two bytes, but header 0x02 needs three after it. The 1000 by 1000 plane
    // wants a million bytes where the one packet gives 129.
    const Case cases[] = {
        {"negative row count", {2, 1, {-2}, {0xFF, 1}}, {}},
        {"rows beyond the stream", {2, 2, {2, 2}, {0xFF, 1, 0xFF}}, {}},
        {"literal running into the next row", {3, 2, {2, 2}, {0x02, 1, 2, 3}}, {}},
        {"repeat without its byte", {2, 2, {1, 3}, {0xFF, 0xFF, 1, 2}}, {}},
        {"rows short of the plane", {3, 1, {2}, {0xFF, 1}}, {}},
        {"negative width", {-2, 1, {2}, {0xFF, 1}}, {}},
        {"plane no stream could fill", {1000, 1000, {2}, {0x80, 1}}, {}},
        {"no row table", {2, 1, {}, {0xFF, 1}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(unpack(c.plane), nullptr) << c.name;
}

TEST(CRLECompression2Test, DoesNotPack) {
    CRLECompression2 coder(CXSize(1, 1), new short[1]{0}, nullptr, 0);
    // Starts non-zero to show that the refusal also clears the length.
    int length = 5;
    EXPECT_EQ(coder.Compress(length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(CRLECompression2Test, PlanesComeBackUnchanged) {
    using namespace compression_samples;
    struct Source {
        const char* name;
        std::vector<char> plane;
        int width;
        int height;
    } sources[] = {
        {"alpha", alphaPlane(201, 99), 201, 99},
        {"picture bytes", picture16(160, 120, 5), 320, 120},
        {"random", randomBytes(300 * 40, 9), 300, 40},
        {"flat", std::vector<char>(1000 * 3, 'x'), 1000, 3},
    };
    for (const auto& s : sources) {
        auto out = unpack(packRows(s.plane, s.width, s.height));
        ASSERT_NE(out, nullptr) << s.name;
        EXPECT_EQ(std::vector<char>(out.get(), out.get() + s.plane.size()), s.plane) << s.name;
    }
}

} // namespace
