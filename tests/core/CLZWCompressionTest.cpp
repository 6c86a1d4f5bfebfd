/*
 * Checks CLZWCompression, an LZW coder with codes of 9 to 16 bits behind a 12-byte header:
 * unpacked length, stream length and number of codes. Blocks come from two sources, the coder's
 * own compress and makeBlock, which packs codes written by hand. What decompress returns is
 * compared with fixed expectations and with referenceUnpack, a plain decoder kept in this test. On
 * damaged blocks the two must agree both on refusing and on the bytes produced, so a change to the
 * decoder's checks has to be matched in the reference.
 */
#include "core/CLZWCompression.h"

#include "tests/core/CompressionSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A code together with its width in bits, since the width depends on how far the dictionary has
// grown when the code is read.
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
    // Whole bytes leave the accumulator after each code, so at most 7 bits wait for the next one.
    // For a clear and 'A' it holds 256 + (65 << 9) = 0x8300, which gives the bytes 0x00 and 0x83
    // and leaves 2 bits for a third byte.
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

// An empty string and no value are different results: the first is a block that unpacks to
// nothing, the second a refused one. GetSize is read after the null check because it holds the
// unpacked length only once decompress has succeeded.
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

// The byte-at-a-time unpacker the engine used before its table-driven one: the
// reference every block must unpack to the same result as, damaged or not.
std::optional<std::string> referenceUnpack(const Bytes& block) {
    if (block.size() < 12) return std::nullopt;
    auto u32 = [&](size_t at) {
        // The top byte is widened before its shift, because a byte of 0x80 or more shifted by 24
        // would not fit a signed int.
        return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | static_cast<uint32_t>(block[at + 3]) << 24;
    };
    const uint32_t size = u32(0), streamBytes = u32(4);
    const uint64_t codeCount = u32(8);
    if (size > static_cast<uint32_t>(INT_MAX) || streamBytes > block.size() - 12) return std::nullopt;
    // A code takes at least 9 bits, which limits the count. It can also add a string at most one
    // byte longer than those before it, which limits the output: two codes allow no more than 3 *
    // 4 / 2 = 6 bytes. The count is checked first, and this keeps the product within 64 bits.
    if (codeCount * 9 > uint64_t{streamBytes} * 8 || size > (codeCount + 1) * (codeCount + 2) / 2) return std::nullopt;
    const unsigned char* data = block.data() + 12;
    uint64_t bit = 0;
    auto get = [&](int width, uint32_t& code) {
        if (uint64_t{streamBytes} * 8 - bit < static_cast<uint64_t>(width)) return false;
        uint32_t v = 0;
        // Three bytes are enough: a code starts at most 7 bits into a byte and is at most 16 bits
        // wide, 23 in all. The second condition stops at the end of the stream.
        for (uint64_t i = 0; i < 3 && (bit >> 3) + i < streamBytes; ++i) v |= uint32_t{data[(bit >> 3) + i]} << (8 * i);
        code = (v >> (bit & 7)) & ((1u << width) - 1);
        bit += static_cast<uint64_t>(width);
        return true;
    };
    std::vector<uint16_t> prefix(65536);
    std::vector<unsigned char> suffix(65536), first(65536);
    for (uint32_t c = 0; c < 256; ++c) suffix[c] = first[c] = static_cast<unsigned char>(c);
    std::string out;
    // Follows the prefixes from the last byte of the string back to its first, collecting it
    // reversed, and appends it the right way round. What would go beyond the unpacked length is
    // dropped, so the output never exceeds size.
    auto emit = [&](uint32_t code) {
        std::string s;
        for (; code >= 257; code = prefix[code]) s.push_back(static_cast<char>(suffix[code]));
        s.push_back(static_cast<char>(code));
        out.append(s.rbegin(), s.rbegin() + std::min<size_t>(s.size(), size - out.size()));
    };
    // A string is stored as an earlier code plus one byte. Its first byte is copied along, so
    // adding needs no walk down the chain.
    auto add = [&](uint32_t code, uint32_t previous, unsigned char byte) {
        prefix[code] = static_cast<uint16_t>(previous);
        suffix[code] = byte;
        first[code] = first[previous];
    };
    int width = 9;
    // Without an opening clear, the code before the first one counts as byte 0. The codes 'A', 257
    // thus give "A", then a zero byte and "A", because 257 was defined as 0 followed by 'A'.
    uint32_t next = 257, previous = 0;
    // Runs through all codes even when the output is already full, so a bad code near the end
    // still refuses the block.
    for (uint64_t remaining = codeCount; remaining > 0;) {
        uint32_t code = 0;
        if (!get(width, code)) return std::nullopt;
        --remaining;
        if (code == kClear) {
            width = 9;
            next = 257;
            if (remaining == 0) break;
            // After a clear there is no previous string to extend, so the next code has to be a
            // plain byte; it is written out without adding to the dictionary.
            if (!get(width, code) || code >= kClear) return std::nullopt;
            --remaining;
            emit(code);
            previous = code;
            continue;
        }
        if (code < kClear) {
            emit(code);
            // The dictionary stops growing at 65535, the largest 16-bit code. Later codes can
            // still use the strings it holds.
            if (next <= 65535) add(next++, previous, static_cast<unsigned char>(code));
        } else if (code < next) {
            emit(code);
            if (next <= 65535) add(next++, previous, first[code]);
        } else if (code == next) {
            // This code names the string it defines: the previous string plus its own first byte.
            // It has to be added before it is written, as emit looks it up. No limit is needed
            // here, since a code of at most 16 bits that equals next keeps next within the tables.
            add(next++, previous, first[previous]);
            emit(code);
        } else {
            return std::nullopt;
        }
        previous = code;
        // The width grows as soon as next no longer fits: when next becomes 512, the following
        // code is read with 10 bits.
        if (width < 16 && next >= (1u << width)) ++width;
    }
    if (out.size() < size) return std::nullopt;
    return out;
}

TEST(CLZWCompressionTest, PacksOneByteAsClearAndTheByte) {
    EXPECT_EQ(pack({'A'}), (Bytes{1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0x00, 0x83, 0x00}));
}

// After 'A', the coder sends 257 for "AA" although the decoder has not defined it yet; this is the
// case where a code equals the next free one.
TEST(CLZWCompressionTest, PacksARepeatedByteWithTheStringBeingDefined) {
    EXPECT_EQ(pack({'A', 'A', 'A'}), makeBlock(3, {c9(kClear), c9('A'), c9(257)}));
}

// Even empty input gives a valid block, and unpacking it must return an array, not null.
TEST(CLZWCompressionTest, PacksNothingAsALoneClearCode) {
    const Bytes block = pack({});
    EXPECT_EQ(block, makeBlock(0, {c9(kClear)}));
    EXPECT_EQ(unpack(block), std::string());
}

// One hand-made block with its expected text; no value means that the block must be refused.
struct UnpackCase {
    const char* name;
    uint32_t unpacked;
    std::vector<Code> codes;
    std::optional<std::string> expected;
};

TEST(CLZWCompressionTest, UnpacksHandMadeBlocks) {
    // In "dictionary strings", 'B' defines 257 as "AB", and reading 257 defines 258 as "BA", so
    // the output is A, B, AB, BA. After the second clear in the case below it, 257 is free again
    // and becomes "CC".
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
        // 7 has no factor in common with 256, so each byte value comes once, zero included; the
        // expected text is therefore compared by length and not up to a terminator.
        codes.push_back(c9(static_cast<uint32_t>(i * 7 % 256)));
        expected += static_cast<char>(i * 7 % 256);
    }
    codes.push_back({'Z', 10});
    expected += 'Z';
    EXPECT_EQ(unpack(makeBlock(static_cast<uint32_t>(expected.size()), codes)), expected);
}

TEST(CLZWCompressionTest, RefusesDamagedHeaders) {
    // Two 9-bit codes take 18 bits and so 3 bytes. Three codes would need 27 of the 24 bits, and a
    // stream of 4 bytes would run past the block.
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
    // Three bytes are enough here, as 5000 bytes of input pack to far less than 16 MB.
    const uint32_t streamBytes = block[4] | block[5] << 8 | block[6] << 16;
    // The header is changed to match the shorter stream, so the length check passes and the codes
    // themselves have to run out. At most 7 bits at the end are padding, so dropping 16 cuts into
    // a code.
    putU32(block, 4, streamBytes - 2);
    block.erase(block.end() - 2, block.end());
    EXPECT_EQ(unpack(block), std::nullopt);
}

// GetSize starts as the length of the block and becomes the unpacked length after a success. The
// coder has to keep the block's length apart from it: 3 would be shorter than the header, and the
// second call would fail.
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

TEST(CLZWCompressionTest, UnpacksDamagedBlocksAsTheReferenceUnpackerDoes) {
    // Packed samples with bytes overwritten, lengths changed and no opening clear.
    std::mt19937 rng(7);
    for (const auto& sample : compression_samples::all()) {
        if (sample.bytes.size() > 160000) continue; // the large ones add time, not cases
        const Bytes good = pack(sample.bytes);
        for (int trial = 0; trial < 30; ++trial) {
            Bytes block = good;
            const size_t streamSize = block.size() - 12;
            // Thirty trials give each of the five kinds of damage six times.
            switch (trial % 5) {
            case 0: // unpacked length cut or grown
                putU32(block, 0, static_cast<uint32_t>(rng() % (sample.bytes.size() + 40)));
                break;
            case 1: // damaged code stream
                // Flips one to four single bits. The size check also keeps the remainder from
                // dividing by zero.
                for (int i = 0; i < 1 + trial % 4 && streamSize > 0; ++i) block[12 + rng() % streamSize] ^= 1u << (rng() % 8);
                break;
            case 2: // fewer codes
                putU32(block, 8, static_cast<uint32_t>(rng() % (1 + streamSize)));
                break;
            case 3: // the opening clear turned into a byte or a string
                if (streamSize >= 2) {
                    block[12] = static_cast<unsigned char>(rng());
                    // The first code is the whole of byte 12 and the lowest bit of byte 13, so the
                    // other 7 bits, which belong to the second code, are kept. The lowest bit is
                    // set once in eight on average, turning the byte into a code of 256 or more.
                    block[13] = static_cast<unsigned char>((block[13] & 0xFE) | (rng() % 8 == 0));
                }
                break;
            default: // no checks left to stop it: random stream bytes
                // About a quarter of the bytes are replaced. The unpacked length is then drawn
                // from up to twice the real one, so both cut and missing output occur.
                for (size_t i = 12; i < block.size(); ++i) block[i] = static_cast<unsigned char>(rng() % 4 ? block[i] : rng());
                putU32(block, 0, static_cast<uint32_t>(rng() % (2 * sample.bytes.size() + 2)));
                break;
            }
            EXPECT_EQ(unpack(block), referenceUnpack(block)) << sample.name << " trial " << trial;
        }
    }
    // Blocks that never clear: the first strings start with a zero byte before the output.
    const std::vector<std::vector<Code>> unopened = {
        {c9('A'), c9(257)}, {c9(257), c9(258)}, {c9(257), c9('B'), c9(257), c9(259)}, {c9('x'), c9('y'), c9(257), c9(259)}};
    // Lengths from 0 to 11 cover output cut in the middle of a string as well as lengths the codes
    // cannot fill.
    for (const auto& codes : unopened)
        for (uint32_t n = 0; n < 12; ++n) EXPECT_EQ(unpack(makeBlock(n, codes)), referenceUnpack(makeBlock(n, codes))) << n;
}

class CLZWCompressionRoundTrip : public ::testing::TestWithParam<compression_samples::Sample> {};

// The packed block is also given to the reference, so an error that compress and decompress share,
// and that would cancel out in a round trip, still shows up.
TEST_P(CLZWCompressionRoundTrip, DataComesBackUnchanged) {
    const auto& in = GetParam().bytes;
    const Bytes block = pack(in);
    ASSERT_GE(block.size(), 12u);
    const uint32_t streamBytes = block[4] | block[5] << 8 | block[6] << 16 | static_cast<uint32_t>(block[7]) << 24;
    EXPECT_EQ(block.size(), 12 + streamBytes);
    EXPECT_EQ(unpack(block), std::string(in.begin(), in.end()));
    EXPECT_EQ(unpack(block), referenceUnpack(block));
}

INSTANTIATE_TEST_SUITE_P(Samples, CLZWCompressionRoundTrip, ::testing::ValuesIn(compression_samples::all()),
                         [](const auto& info) { return info.param.name; });

} // namespace
