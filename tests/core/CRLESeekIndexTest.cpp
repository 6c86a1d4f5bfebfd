/*
 * Compares random access into a run-length packed stream with unpacking it as a whole. Generated
 * bytes are packed, an index is built over the stream, and short reads at many offsets must match
 * the original data. Damaged or mismatched streams go to the unpacker as well, whose verdict the
 * index must share.
 */
#include "core/CRLESeekIndex.h"

#include "core/CRLECompression.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Bytes with runs and detail, so that both kinds of packet occur.
std::vector<char> sample(int n, unsigned seed) {
    // A fixed seed makes mt19937 give the same sequence on every run, so a failure can be
    // repeated.
    std::mt19937 random(seed);
    std::vector<char> bytes;
    while (static_cast<int>(bytes.size()) < n) {
        const char value = static_cast<char>(random() % 4);
        // About one stretch in three has up to 399 bytes, the others have one. Within a stretch a
        // byte is value half the time and a fresh random byte otherwise. A length of 0 just leads
        // to another draw.
        const int run = random() % 3 == 0 ? static_cast<int>(random() % 400) : 1;
        for (int i = 0; i < run && static_cast<int>(bytes.size()) < n; ++i)
            bytes.push_back(random() % 2 == 0 ? value : static_cast<char>(random()));
    }
    return bytes;
}

// Every byte read through the index equals the unpacker's, in both unit sizes and at every length.
TEST(CRLESeekIndexTest, ReadsWhatTheUnpackerExpands) {
    for (int unit : {1, 2}) {
        for (int n : {0, 1, 7, 1000, 70000}) {
            const std::vector<char> bytes = sample(n, static_cast<unsigned>(n + unit));
            int length = 0;
            std::unique_ptr<char[]> stream(unit == 1 ? CRLECompression::__compresschar(bytes.data(), n, length)
                                                     : CRLECompression::__compress(bytes.data(), n, length));
            ASSERT_NE(stream, nullptr);
            const CRLESeekIndex index(stream.get(), length, unit, n);
            ASSERT_TRUE(index.expands()) << unit << " " << n;
            // Allows one mark for each full spacing of expanded bytes, plus one, which keeps the
            // index small beside the data.
            EXPECT_LE(index.marks(), n / CRLESeekIndex::MARK_SPACING + 1);
            // The step grows with the offset: 1 below 64, 2 from 64, 101 at 6400. Early offsets
            // are tried one by one, while 70000 bytes take only some hundreds of reads.
            for (int offset = 0; offset < n; offset += 1 + offset / 64) {
                char out[3] = {0, 0, 0};
                // Near the end the read is shortened to what is left. Three bytes from any offset
                // touch at least two 16-bit units.
                const int count = std::min(3, n - offset);
                ASSERT_TRUE(index.read(offset, count, out)) << offset;
                EXPECT_EQ(std::string(out, static_cast<size_t>(count)),
                          std::string(bytes.data() + offset, static_cast<size_t>(count)))
                    << "unit " << unit << " length " << n << " offset " << offset;
            }
            // With n = 0 the loop does not run, and offset 0 is already past the end.
            char out = 0;
            EXPECT_FALSE(index.read(n, 1, &out));
            EXPECT_FALSE(index.read(-1, 1, &out));
        }
    }
}

// A stream the unpacker refuses is refused whole: no read succeeds, not even before the damage.
TEST(CRLESeekIndexTest, AStreamThatDoesNotExpandIsRefusedWhole) {
    const std::vector<char> bytes = sample(5000, 3);
    int length = 0;
    std::unique_ptr<char[]> stream(CRLECompression::__compress(bytes.data(), 5000, length));
    struct Case {
        int length;  // of the stream handed over
        int n;       // expanded bytes asked for
    };
    // Each case must be one the unpacker refuses, since the read of byte 0 below is expected to
    // fail every time. They cover a cut stream, an empty one, a request for more than the 5000
    // packed bytes and a negative size.
    const Case cases[] = {{length - 1, 5000}, {length / 2, 5000}, {0, 5000}, {length, 6000}, {length, -1}};
    for (const Case& c : cases) {
        std::unique_ptr<char[]> unpacked(CRLECompression::__decompress(stream.get(), c.length, c.n));
        const CRLESeekIndex index(stream.get(), c.length, 2, c.n);
        EXPECT_EQ(index.expands(), unpacked != nullptr) << c.length << " " << c.n;
        char out = 0;
        EXPECT_FALSE(index.read(0, 1, &out)) << c.length << " " << c.n;
    }
    const CRLESeekIndex none(nullptr, 10, 1, 10);
    EXPECT_FALSE(none.expands());
}

} // namespace
