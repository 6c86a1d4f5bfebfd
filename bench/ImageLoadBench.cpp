// Loading an 800 × 600 16-bit IMG picture from memory in each packing the
// reader knows, reported in bytes of expanded pixels per second, beside
// memcpy of the same bytes.
#include "core/CFile.h"
#include "core/CLZWCompression.h"
#include "core/CLZWCompression2.h"
#include "core/CRLECompression.h"
#include "fuzz/MemoryFile.h"
#include "graphics/CImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kBytes = kWidth * kHeight * 2;

// A picture with flat areas and detail, like a painted background.
const std::string& pixels() {
    static const std::string bytes = [] {
        std::string p(kBytes, '\0');
        auto* px = reinterpret_cast<uint16_t*>(p.data());
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) px[y * kWidth + x] = static_cast<uint16_t>((x / 16) * 0x0841 + (y % 7 == 0 ? x : 0));
        }
        return p;
    }();
    return bytes;
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

std::string packed(int kind, const std::string& data) {
    std::string s("QAR", 4);
    for (uint32_t v : {uint32_t{kWidth}, uint32_t{kHeight}, 16u, static_cast<uint32_t>(data.size()), 0u,
                       static_cast<uint32_t>(kind), 0u, 0u, 0u}) {
        put32(s, v);
    }
    return s + data;
}

std::string file(int form) {
    int length = 0;
    std::unique_ptr<char[]> block;
    const std::string& raw = pixels();
    switch (form) {
    case 0: return packed(0, raw);
    case 2: block.reset(CLZWCompression2(const_cast<char*>(raw.data()), kBytes).compress(length)); break;
    case 4: block.reset(CRLECompression::__compress(raw.data(), kBytes, length)); break;
    default: block.reset(CLZWCompression(const_cast<char*>(raw.data()), kBytes).compress(length)); break;
    }
    const std::string data(block.get(), static_cast<size_t>(length));
    if (form == 2 || form == 4) return packed(form, data);
    // The NVI form with LZW pixels.
    std::string s("NVI", 4);
    s.push_back(static_cast<char>(kWidth & 0xFF));
    s.push_back(static_cast<char>(kWidth >> 8));
    s.push_back(static_cast<char>(kHeight & 0xFF));
    s.push_back(static_cast<char>(kHeight >> 8));
    s.push_back(16);
    put32(s, static_cast<uint32_t>(length));
    put32(s, 0);
    put32(s, 0);
    put32(s, 2);
    s.append(12, '\0');
    return s + data;
}

// Loads the form; for run-length data the expansion for drawing is timed too.
void BM_LoadImg(benchmark::State& state) {
    const std::string bytes = file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CImage image(nullptr);
        fuzz::MemoryFile in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (image.Load(&in) != 0) state.SkipWithError("load failed");
        image.DeCompressRLE2();
        benchmark::DoNotOptimize(image.GetDataPtr());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBytes});
    state.SetLabel(std::to_string(bytes.size()) + " bytes on file");
}
BENCHMARK(BM_LoadImg)->Arg(0)->Arg(2)->Arg(4)->Arg(1)->ArgName("packing(0 raw,2 lzo,4 rle,1 nvi-lzw)");

// The peer: copying the same bytes into a new buffer.
void BM_MemcpyPixels(benchmark::State& state) {
    const std::string& raw = pixels();
    for (auto _ : state) {
        std::unique_ptr<char[]> copy(new char[kBytes]);
        std::memcpy(copy.get(), raw.data(), kBytes);
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kBytes});
}
BENCHMARK(BM_MemcpyPixels);

} // namespace
