#include "core/CLZWCompression.h"

#include "tests/core/CompressionSamples.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Code {
    uint32_t value;
    int width;
};

void putU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A block from codes written by hand, least significant bit first.
Bytes makeBlock(uint32_t unpacked, const std::vector<Code>& codes) {
    Bytes stream;
    uint64_t acc = 0;
    int bits = 0;
    for (const auto& c : codes) {
        acc |= static_cast<uint64_t>(c.value) << bits;
        bits += c.width;
        for (; bits >= 8; bits -= 8, acc >>= 8) stream.push_back(static_cast<unsigned char>(acc));
    }
    if (bits > 0) stream.push_back(static_cast<unsigned char>(acc));
    Bytes block(12);
    putU32(block, 0, unpacked);
    putU32(block, 4, static_cast<uint32_t>(stream.size()));
    putU32(block, 8, static_cast<uint32_t>(codes.size()));
    block.insert(block.end(), stream.begin(), stream.end());
    return block;
}

std::optional<std::string> unpack(Bytes block) {
    CLZWCompression coder(reinterpret_cast<char*>(block.data()), static_cast<int>(block.size()));
    std::unique_ptr<char[]> out(coder.decompress(0));
    if (out == nullptr) return std::nullopt;
    return std::string(out.get(), static_cast<size_t>(coder.GetSize()));
}

Bytes pack(std::vector<char> data) {
    CLZWCompression coder(data.data(), static_cast<int>(data.size()));
    int length = -1;
    std::unique_ptr<char[]> out(coder.compress(length));
    EXPECT_NE(out, nullptr);
    return Bytes(out.get(), out.get() + length);
}

constexpr uint32_t kClear = 256;
Code c9(uint32_t v) { return {v, 9}; }

TEST(CLZWCompressionTest, PacksOneByteAsClearAndTheByte) {
    EXPECT_EQ(pack({'A'}), (Bytes{1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0x00, 0x83, 0x00}));
}

TEST(CLZWCompressionTest, PacksARepeatedByteWithTheStringBeingDefined) {
    EXPECT_EQ(pack({'A', 'A', 'A'}), makeBlock(3, {c9(kClear), c9('A'), c9(257)}));
}

TEST(CLZWCompressionTest, PacksNothingAsALoneClearCode) {
    const Bytes block = pack({});
    EXPECT_EQ(block, makeBlock(0, {c9(kClear)}));
    EXPECT_EQ(unpack(block), std::string());
}

struct UnpackCase {
    const char* name;
    uint32_t unpacked;
    std::vector<Code> codes;
    std::optional<std::string> expected;
};

TEST(CLZWCompressionTest, UnpacksHandMadeBlocks) {
    const UnpackCase cases[] = {
        {"single byte", 1, {c9(kClear), c9('A')}, "A"},
        {"string being defined", 3, {c9(kClear), c9('A'), c9(257)}, "AAA"},
        {"dictionary strings", 6, {c9(kClear), c9('A'), c9('B'), c9(257), c9(258)}, "ABABBA"},
        {"clear starts a new dictionary", 5, {c9(kClear), c9('A'), c9('B'), c9(kClear), c9('C'), c9(257)}, "ABCCC"},
        {"ends with a clear", 1, {c9(kClear), c9('A'), c9(kClear)}, "A"},
        {"output cut at the unpacked length", 2, {c9(kClear), c9('A'), c9(257)}, "AA"},
        {"code above the next code", 3, {c9(kClear), c9('A'), c9(258)}, std::nullopt},
        {"clear followed by a string", 2, {c9(kClear), c9(257)}, std::nullopt},
        {"clear followed by a clear", 1, {c9(kClear), c9(kClear), c9('A')}, std::nullopt},
        {"fewer bytes than the unpacked length", 2, {c9(kClear), c9('A')}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(unpack(makeBlock(c.unpacked, c.codes)), c.expected) << c.name;
}

TEST(CLZWCompressionTest, WidensCodesOnceTheDictionaryOutgrowsThem) {
    // After the clear, the first byte adds nothing and each of the next 255
    // adds a string: the dictionary reaches 512 and the next code takes 10 bits.
    std::vector<Code> codes{c9(kClear)};
    std::string expected;
    for (int i = 0; i < 256; ++i) {
        codes.push_back(c9(static_cast<uint32_t>(i * 7 % 256)));
        expected += static_cast<char>(i * 7 % 256);
    }
    codes.push_back({'Z', 10});
    expected += 'Z';
    EXPECT_EQ(unpack(makeBlock(static_cast<uint32_t>(expected.size()), codes)), expected);
}

TEST(CLZWCompressionTest, RefusesDamagedHeaders) {
    const Bytes good = makeBlock(1, {c9(kClear), c9('A')});
    struct HeaderCase {
        const char* name;
        size_t field;
        uint32_t value;
    } cases[] = {
        {"more codes than bits", 8, 3},
        {"stream beyond the block", 4, 4},
        {"unpacked length beyond what the codes can give", 0, 100},
        {"unpacked length above the largest int", 0, 0x80000000u},
    };
    for (const auto& c : cases) {
        Bytes block = good;
        putU32(block, c.field, c.value);
        EXPECT_EQ(unpack(block), std::nullopt) << c.name;
    }
    EXPECT_EQ(unpack(Bytes(good.begin(), good.begin() + 11)), std::nullopt) << "header cut short";
}

TEST(CLZWCompressionTest, RefusesAStreamCutShort) {
    Bytes block = pack(compression_samples::randomBytes(5000, 4));
    const uint32_t streamBytes = block[4] | block[5] << 8 | block[6] << 16;
    putU32(block, 4, streamBytes - 2);
    block.erase(block.end() - 2, block.end());
    EXPECT_EQ(unpack(block), std::nullopt);
}

TEST(CLZWCompressionTest, UnpackingSetsTheSizeOnlyOnSuccess) {
    Bytes block = makeBlock(3, {c9(kClear), c9('A'), c9(257)});
    CLZWCompression coder(reinterpret_cast<char*>(block.data()), static_cast<int>(block.size()));
    std::unique_ptr<char[]> out(coder.decompress(0));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(coder.GetSize(), 3);
    // The block is still read within its own length, not the new size.
    std::unique_ptr<char[]> again(coder.decompress(0));
    ASSERT_NE(again, nullptr);

    Bytes bad = makeBlock(3, {c9(kClear), c9('A'), c9(300)});
    CLZWCompression refused(reinterpret_cast<char*>(bad.data()), static_cast<int>(bad.size()));
    EXPECT_EQ(refused.decompress(0), nullptr);
    EXPECT_EQ(refused.GetSize(), static_cast<int>(bad.size()));
}

class CLZWCompressionRoundTrip : public ::testing::TestWithParam<compression_samples::Sample> {};

TEST_P(CLZWCompressionRoundTrip, DataComesBackUnchanged) {
    const auto& in = GetParam().bytes;
    const Bytes block = pack(in);
    ASSERT_GE(block.size(), 12u);
    const uint32_t streamBytes = block[4] | block[5] << 8 | block[6] << 16 | static_cast<uint32_t>(block[7]) << 24;
    EXPECT_EQ(block.size(), 12 + streamBytes);
    EXPECT_EQ(unpack(block), std::string(in.begin(), in.end()));
}

INSTANTIATE_TEST_SUITE_P(Samples, CLZWCompressionRoundTrip, ::testing::ValuesIn(compression_samples::all()),
                         [](const auto& info) { return info.param.name; });

} // namespace
