/*
 * Tests run-length packing and unpacking in two unit sizes, single bytes and 16-bit units. A
 * header with its high bit set repeats the one unit after it, otherwise that many literal units
 * follow; the low seven bits are the count in both forms. Tables fix the exact packets, the
 * cutting of output at the requested length and the streams that must be refused with null.
 * Parameterised tests then send shared samples through both pairs of functions.
 */
#include "core/CRLECompression.h"

#include "tests/core/CompressionSamples.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes repeat(int count, unsigned char value) { return Bytes(static_cast<size_t>(count), value); }

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The pointer is borrowed from the vector. For an empty vector data() may be null, so the cases
// with empty input rely on a null pointer with length 0 being accepted.
const char* chars(const Bytes& b) { return reinterpret_cast<const char*>(b.data()); }

Bytes packChar(const Bytes& in) {
    // Starts at -1 so that a length the packer failed to set cannot pass for an empty result.
    int length = -1;
    std::unique_ptr<char[]> out(CRLECompression::__compresschar(chars(in), static_cast<int>(in.size()), length));
    EXPECT_NE(out, nullptr);
    return Bytes(out.get(), out.get() + length);
}

Bytes pack16(const Bytes& in) {
    int length = -1;
    std::unique_ptr<char[]> out(CRLECompression::__compress(chars(in), static_cast<int>(in.size()), length));
    EXPECT_NE(out, nullptr);
    return Bytes(out.get(), out.get() + length);
}

struct PackCase {
    const char* name;
    Bytes input;
    Bytes packed;
};

TEST(CRLECompressionTest, PacksBytesIntoLiteralAndRepeatPackets) {
    Bytes distinct128;
    for (int i = 0; i < 128; ++i) distinct128.push_back(static_cast<unsigned char>(i));
    // A run needs at least four equal bytes to become a repeat packet: four 7s give 0x84 7, three
    // 9s stay literal. Counts stop at 127, so 130 equal bytes become 0xFF 9 and a literal of
    // three. A shorter group of equal bytes still ends the literal before it, which is why 1 5 5 2
    // takes three packets.
    const PackCase cases[] = {
        {"mixed", {1, 2, 3, 3, 3, 3, 3, 4}, {0x02, 1, 2, 0x85, 3, 0x01, 4}},
        {"five equal", repeat(5, 9), {0x85, 9}},
        {"three equal stay literal", repeat(3, 9), {0x03, 9, 9, 9}},
        {"130 equal", repeat(130, 9), {0xFF, 9, 0x03, 9, 9, 9}},
        {"127 equal", repeat(127, 9), {0xFF, 9}},
        {"one byte", {42}, {0x01, 42}},
        {"empty", {}, {}},
        {"run ends a literal packet", {1, 2, 7, 7, 7, 7}, {0x02, 1, 2, 0x84, 7}},
        {"pair inside literals", {1, 5, 5, 2}, {0x01, 1, 0x02, 5, 5, 0x01, 2}},
        {"literal packet of 127, then one", distinct128,
         join({{0x7F}, Bytes(distinct128.begin(), distinct128.begin() + 127), {0x01, 127}})},
    };
    for (const auto& c : cases) EXPECT_EQ(packChar(c.input), c.packed) << c.name;
}

TEST(CRLECompressionTest, Packs16BitUnits) {
    // Counts are in units, not bytes: 0x85 stands for five pixels, ten bytes. Pixels are equal
    // only if both bytes match, so 01 00, 01 01 and 01 02 stay three literals.
    const PackCase cases[] = {
        {"five equal pixels", join({Bytes{0x34, 0x12}, {0x34, 0x12}, {0x34, 0x12}, {0x34, 0x12}, {0x34, 0x12}}),
         {0x85, 0x34, 0x12}},
        {"pixels equal in one byte only", {1, 0, 1, 1, 1, 2}, {0x03, 1, 0, 1, 1, 1, 2}},
        {"odd last byte becomes a unit ending in 0", {1, 2, 3}, {0x02, 1, 2, 3, 0}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(pack16(c.input), c.packed) << c.name;
}

struct UnpackCase {
    const char* name;
    bool wide;
    Bytes stream;
    int n;
    Bytes expected;
};

TEST(CRLECompressionTest, UnpacksExactlyTheRequestedLength) {
    // The caller gives the output length n, and unpacking stops there even inside a packet or a
    // 16-bit unit. A packet with count 0 gives no output, but a repeat still uses up its value:
    // after 0x80 the 5 is skipped and 0x01 6 is the next packet.
    const UnpackCase cases[] = {
        {"repeat cut at n", false, {0x85, 7}, 3, {7, 7, 7}},
        {"literal cut at n", false, {0x03, 1, 2, 3}, 2, {1, 2}},
        {"bytes after n are ignored", false, {0x01, 9, 0x85}, 1, {9}},
        {"empty packets are skipped", false, {0x00, 0x80, 5, 0x01, 6}, 1, {6}},
        {"nothing requested", false, {}, 0, {}},
        {"16-bit repeat", true, {0x83, 0x34, 0x12}, 6, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}},
        {"16-bit repeat cut inside a unit", true, {0x83, 0x34, 0x12}, 3, {0x34, 0x12, 0x34}},
        {"16-bit literal cut inside a unit", true, {0x02, 1, 2, 3, 4}, 3, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        const int length = static_cast<int>(c.stream.size());
        std::unique_ptr<char[]> out(c.wide ? CRLECompression::__decompress(chars(c.stream), length, c.n)
                                           : CRLECompression::__decompresschar(chars(c.stream), length, c.n));
        ASSERT_NE(out, nullptr) << c.name;
        EXPECT_EQ(Bytes(out.get(), out.get() + c.n), c.expected) << c.name;
    }
}

TEST(CRLECompressionTest, RefusesStreamsThatEndEarly) {
    // The stream must cover n completely; a shorter result is not returned. 0xFF 1 gives 127
    // bytes, far from 1000. In the last case the three bytes asked for are present, yet the packet
    // announces two whole units, four bytes, and is refused.
    const UnpackCase cases[] = {
        {"empty stream", false, {}, 1, {}},
        {"literal missing bytes", false, {0x03, 1, 2}, 3, {}},
        {"repeat missing its byte", false, {0x85}, 5, {}},
        {"too few packets", false, {0x82, 1}, 3, {}},
        {"length no stream could reach", false, {0xFF, 1}, 1000, {}},
        {"negative length", false, {0x01, 1}, -1, {}},
        {"16-bit repeat missing a byte", true, {0x85, 1}, 10, {}},
        {"16-bit literal missing half a unit", true, {0x02, 1, 2, 3}, 4, {}},
        {"16-bit literal needs whole units", true, {0x02, 1, 2, 3}, 3, {}},
    };
    for (const auto& c : cases) {
        const int length = static_cast<int>(c.stream.size());
        std::unique_ptr<char[]> out(c.wide ? CRLECompression::__decompress(chars(c.stream), length, c.n)
                                           : CRLECompression::__decompresschar(chars(c.stream), length, c.n));
        EXPECT_EQ(out, nullptr) << c.name;
    }
}

TEST(CRLECompressionTest, RefusesMissingInput) {
    int length = 7;
    EXPECT_EQ(CRLECompression::__compresschar(nullptr, 4, length), nullptr);
    // A refused call sets the length to 0 and does not leave the old 7.
    EXPECT_EQ(length, 0);
    EXPECT_EQ(CRLECompression::__compress("ab", -2, length), nullptr);
    EXPECT_EQ(CRLECompression::__decompresschar(nullptr, 4, 1), nullptr);
    EXPECT_EQ(CRLECompression::__decompress("\x81\x01\x02", -3, 2), nullptr);
}

class CRLECompressionRoundTrip : public ::testing::TestWithParam<compression_samples::Sample> {};

TEST_P(CRLECompressionRoundTrip, BytesComeBackUnchanged) {
    const auto& in = GetParam().bytes;
    const int n = static_cast<int>(in.size());
    int length = 0;
    std::unique_ptr<char[]> packed(CRLECompression::__compresschar(in.data(), n, length));
    ASSERT_NE(packed, nullptr);
    // The packets carry no total size, so the unpacker has to be told the original n.
    std::unique_ptr<char[]> out(CRLECompression::__decompresschar(packed.get(), length, n));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::vector<char>(out.get(), out.get() + n), in);
}

TEST_P(CRLECompressionRoundTrip, PixelsComeBackUnchanged) {
    const auto& in = GetParam().bytes;
    const int n = static_cast<int>(in.size());
    int length = 0;
    std::unique_ptr<char[]> packed(CRLECompression::__compress(in.data(), n, length));
    ASSERT_NE(packed, nullptr);
    // For an odd n the packer pads the last unit with a zero, and passing n here cuts that padding
    // off again.
    std::unique_ptr<char[]> out(CRLECompression::__decompress(packed.get(), length, n));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::vector<char>(out.get(), out.get() + n), in);
}

// The sample name becomes part of the test name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, CRLECompressionRoundTrip, ::testing::ValuesIn(compression_samples::all()),
                         [](const auto& info) { return info.param.name; });

} // namespace
