/*
 * Checks CLZWCompression2, which packs bytes with LZO behind an 8-byte header: the unpacked length
 * at 0 and the length of the LZO data at 4, both with the low byte first. The helpers pack and
 * unpack give each call its own coder and turn its results into vectors, so the tests can compare
 * whole buffers. One group checks the header and the size limits, one damages good blocks, and one
 * sends the shared samples through both directions.
 */
#include "core/CLZWCompression2.h"

#include "tests/core/CompressionSamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<char>;

void putU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// The bytes go through unsigned char first; a plain char of 0x80 or more may be negative and would
// set the bits above its own byte.
uint32_t getU32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Takes the data by value because the coder wants a pointer to non-const. The array that compress
// returns belongs to the caller, and its length arrives through the reference argument.
Bytes pack(Bytes data) {
    CLZWCompression2 coder(data.data(), static_cast<int>(data.size()));
    int length = -1;
    std::unique_ptr<char[]> out(coder.compress(length));
    EXPECT_NE(out, nullptr);
    return Bytes(out.get(), out.get() + length);
}

// decompress returns only a pointer, so the length of the result is taken from the block's header,
// and only after the null check: a refused block may hold a length that is wrong.
std::optional<Bytes> unpack(Bytes block) {
    CLZWCompression2 coder(block.data(), static_cast<int>(block.size()));
    std::unique_ptr<char[]> out(coder.decompress());
    if (out == nullptr) return std::nullopt;
    return Bytes(out.get(), out.get() + getU32(block, 0));
}

TEST(CLZWCompression2Test, BlockHoldsBothLengthsAndTheLzoData) {
    const Bytes in = compression_samples::picture16(64, 48, 1);
    const Bytes block = pack(in);
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ(getU32(block, 0), in.size());
    EXPECT_EQ(getU32(block, 4), block.size() - 8);
    EXPECT_LT(block.size(), in.size());
}

TEST(CLZWCompression2Test, PacksTinyAndIncompressibleData) {
    // LZO needs more than twice the input for a byte or two; noise grows by at most n/16 + 67.
    for (size_t n : {1u, 2u, 3u, 100000u}) {
        const Bytes in = compression_samples::randomBytes(n, static_cast<unsigned>(n));
        const Bytes block = pack(in);
        // The 8 is the header. For one byte the limit is 8 + 1 + 0 + 67 = 76, and for 100000 bytes
        // it is 8 + 100000 + 6250 + 67 = 106325.
        EXPECT_LE(block.size(), 8 + n + n / 16 + 67) << n;
        EXPECT_EQ(unpack(block), in) << n;
    }
}

// Each case changes one field of an otherwise good block, so the refusal can only come from that
// field. Lengths are tried one off in both directions, since the decoder has to fill the output
// exactly and use up the LZO data exactly.
TEST(CLZWCompression2Test, RefusesDamagedBlocks) {
    const Bytes good = pack(compression_samples::alphaPlane(120, 80));
    const uint32_t size = getU32(good, 0);
    const uint32_t packed = getU32(good, 4);
    struct Damage {
        const char* name;
        size_t field;
        uint32_t value;
    } cases[] = {
        {"unpacked length too long", 0, size + 1},
        {"unpacked length too short", 0, size - 1},
        {"unpacked length above the largest int", 0, 0x80000000u},
        {"unpacked length beyond what the data can give", 0, packed * 300},
        {"LZO data beyond the block", 4, packed + 1},
        {"LZO data cut short", 4, packed - 1},
    };
    for (const auto& c : cases) {
        Bytes block = good;
        putU32(block, c.field, c.value);
        EXPECT_EQ(unpack(block), std::nullopt) << c.name;
    }
    // Seven bytes are one short of the header, so the lengths cannot even be read.
    EXPECT_EQ(unpack(Bytes(good.begin(), good.begin() + 7)), std::nullopt) << "header cut short";

    Bytes scrambled = good;
    // Starts behind the header, leaving both lengths right, so only the decoding itself can notice
    // the damage.
    for (size_t i = 8; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    EXPECT_EQ(unpack(scrambled), std::nullopt) << "scrambled LZO data";
}

class CLZWCompression2RoundTrip : public ::testing::TestWithParam<compression_samples::Sample> {};

TEST_P(CLZWCompression2RoundTrip, DataComesBackUnchanged) {
    const auto& in = GetParam().bytes;
    EXPECT_EQ(unpack(pack(in)), in);
}

// The sample's name becomes part of the test's name, so names have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Samples, CLZWCompression2RoundTrip, ::testing::ValuesIn(compression_samples::all()),
                         [](const auto& info) { return info.param.name; });

} // namespace
