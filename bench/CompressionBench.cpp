// Unpacking speed of the graphics data coders against zlib's uncompress, all
// on the same 640x480 16-bit picture (gradients, flat areas, a noisy patch).
#include "core/CLZWCompression.h"
#include "core/CLZWCompression2.h"
#include "core/CRLECompression.h"
#include "core/CRLECompression2.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// Each benchmark packs the shared picture once before its timed loop, then unpacks it into a new
// buffer in every round, so allocating and freeing the output are part of the measured time for
// each coder. The packed form stays alive and is reused for all rounds. After the loop, report
// turns the round count and packed size into throughput and a ratio, both based on the unpacked
// size, which makes the figures comparable between coders.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRowBytes = kWidth * 2;

// RGB565 pixels, little-endian: a sky gradient, flat ground, a flat box and noise.
const std::vector<char>& picture() {
    // Built on the first call and shared afterwards; the benchmarks call this before their loops,
    // so generation is not timed.
    static const std::vector<char> bytes = [] {
        // The fixed seed gives the same noise, and so the same input to pack, in every run.
        std::mt19937 rng(1);
        std::vector<char> out(static_cast<size_t>(kRowBytes) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint16_t pixel;
                // The order of the tests settles overlaps: rows 321 to 479 are ground at every x,
                // so the box ends at row 320.
                if (y > kHeight * 2 / 3) pixel = 0x3A07;
                else if (x > kWidth / 4 && x < kWidth / 2 && y > kHeight / 3) pixel = 0xF800;
                else if (x > kWidth * 3 / 4 && y < kHeight / 4) pixel = static_cast<uint16_t>(rng());
                else pixel = static_cast<uint16_t>((y * 31 / kHeight) | ((x * 63 / kWidth) << 5) | (31 << 11));
                // The low byte goes first. At x = 320, y = 240 the gradient gives blue 15, green
                // 31 and red 31, so the pixel is 0xFBEF, stored as EF FB.
                out[static_cast<size_t>(y) * kRowBytes + x * 2] = static_cast<char>(pixel & 0xFF);
                out[static_cast<size_t>(y) * kRowBytes + x * 2 + 1] = static_cast<char>(pixel >> 8);
            }
        }
        return out;
    }();
    return bytes;
}

void report(benchmark::State& state, size_t packedBytes) {
    // Counts unpacked bytes, 614400 per round, however small the packed form is.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture().size()));
    state.counters["packed%"] = 100.0 * static_cast<double>(packedBytes) / static_cast<double>(picture().size());
}

void BM_RLE16Unpack(benchmark::State& state) {
    const auto& in = picture();
    const int n = static_cast<int>(in.size());
    int length = 0;
    std::unique_ptr<char[]> packed(CRLECompression::__compress(in.data(), n, length));
    for (auto _ : state) {
        std::unique_ptr<char[]> out(CRLECompression::__decompress(packed.get(), length, n));
        benchmark::DoNotOptimize(out.get());
    }
    report(state, static_cast<size_t>(length));
}
BENCHMARK(BM_RLE16Unpack);

void BM_RLEByteUnpack(benchmark::State& state) {
    const auto& in = picture();
    const int n = static_cast<int>(in.size());
    int length = 0;
    std::unique_ptr<char[]> packed(CRLECompression::__compresschar(in.data(), n, length));
    for (auto _ : state) {
        std::unique_ptr<char[]> out(CRLECompression::__decompresschar(packed.get(), length, n));
        benchmark::DoNotOptimize(out.get());
    }
    report(state, static_cast<size_t>(length));
}
BENCHMARK(BM_RLEByteUnpack);

// PackBits rows as Photoshop writes them; the engine only unpacks this scheme.
std::vector<char> packBitsRows(const std::vector<char>& plane, std::vector<short>& rowCounts) {
    std::vector<char> stream;
    for (int y = 0; y < kHeight; ++y) {
        const char* row = plane.data() + static_cast<size_t>(y) * kRowBytes;
        const size_t start = stream.size();
        int x = 0;
        while (x < kRowBytes) {
            // Runs stop at the row's end and at 128 bytes, so each row can be unpacked on its own.
            int run = 1;
            while (x + run < kRowBytes && run < 128 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                // A repeat header is 1 - run: five equal bytes give -4 and the byte, and the
                // longest run, 128, gives -127. The value -128 is never written.
                stream.push_back(static_cast<char>(1 - run));
                stream.push_back(row[x]);
                x += run;
                continue;
            }
            int literal = 1;
            // A literal ends just before the next equal pair, leaving it to become a run. A B C C
            // is written as 1 A B, then -1 C.
            while (x + literal < kRowBytes && literal < 128 &&
                   !(x + literal + 1 < kRowBytes && row[x + literal] == row[x + literal + 1]))
                ++literal;
            stream.push_back(static_cast<char>(literal - 1));
            stream.insert(stream.end(), row + x, row + x + literal);
            x += literal;
        }
        // A row takes at most two bytes per input byte, 2560 in all, so its count fits a short.
        rowCounts.push_back(static_cast<short>(stream.size() - start));
    }
    return stream;
}

void BM_PackBitsUnpack(benchmark::State& state) {
    std::vector<short> rowCounts;
    std::vector<char> stream = packBitsRows(picture(), rowCounts);
    for (auto _ : state) {
        // Each coder gets its own heap copy of the counts, so rowCounts stays intact for the next
        // round; making the copy is timed.
        auto* rows = new short[rowCounts.size()];
        std::copy(rowCounts.begin(), rowCounts.end(), rows);
        // The width is given in bytes, 1280, because the rows were packed as bytes and not as
        // 16-bit pixels.
        CRLECompression2 coder(CXSize(kRowBytes, kHeight), rows, stream.data(), static_cast<int>(stream.size()));
        std::unique_ptr<char[]> out(coder.Decompress(0));
        benchmark::DoNotOptimize(out.get());
    }
    // The row counts are needed for unpacking, so their two bytes per row, 960 in all, count as
    // packed data.
    report(state, stream.size() + rowCounts.size() * 2);
}
BENCHMARK(BM_PackBitsUnpack);

void BM_LZWUnpack(benchmark::State& state) {
    // A private copy, so the packer never works on the picture shared with the other benchmarks.
    std::vector<char> in = picture();
    CLZWCompression packer(in.data(), static_cast<int>(in.size()));
    int length = 0;
    std::unique_ptr<char[]> packed(packer.compress(length));
    for (auto _ : state) {
        CLZWCompression coder(packed.get(), length);
        std::unique_ptr<char[]> out(coder.decompress(0));
        benchmark::DoNotOptimize(out.get());
    }
    report(state, static_cast<size_t>(length));
}
BENCHMARK(BM_LZWUnpack);

void BM_LZOUnpack(benchmark::State& state) {
    std::vector<char> in = picture();
    CLZWCompression2 packer(in.data(), static_cast<int>(in.size()));
    int length = 0;
    std::unique_ptr<char[]> packed(packer.compress(length));
    for (auto _ : state) {
        // Setting up the coder is timed along with the unpacking.
        CLZWCompression2 coder(packed.get(), length);
        std::unique_ptr<char[]> out(coder.decompress());
        benchmark::DoNotOptimize(out.get());
    }
    report(state, static_cast<size_t>(length));
}
BENCHMARK(BM_LZOUnpack);

void BM_ZlibUncompress(benchmark::State& state) {
    const auto& in = picture();
    // compressBound gives the worst-case size, so compress2 has enough room. It then overwrites
    // packedLength with the size really used, while the vector keeps its larger size.
    uLongf packedLength = compressBound(static_cast<uLong>(in.size()));
    std::vector<Bytef> packed(packedLength);
    compress2(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
              Z_DEFAULT_COMPRESSION);
    for (auto _ : state) {
        // A fresh buffer each time, as the engine's coders hand out.
        std::unique_ptr<char[]> out(new char[in.size()]);
        // Holds the buffer's capacity going in and the unpacked size coming out, so it is set
        // again each round.
        uLongf outLength = static_cast<uLongf>(in.size());
        int result = uncompress(reinterpret_cast<Bytef*>(out.get()), &outLength, packed.data(), packedLength);
        // The length is checked as well as the status, because report credits every round with a
        // whole picture.
        if (result != Z_OK || outLength != in.size()) state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.get());
    }
    report(state, packedLength);
}
BENCHMARK(BM_ZlibUncompress);

} // namespace
