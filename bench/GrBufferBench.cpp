// GRBUFFER's DRAW and UNDO of a 256 × 256 piece of an opaque 16-bit picture
// into an 800 × 600 destination (the piece drawn through the source's own
// drawing, then the saved pixels put back), beside the peer: memcpy of the
// same rows, once from the source and once from a saved copy.
#include "graphics/CGraphicsObject.h"
#include "objects/graphic/CMC_GrBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 256;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kX = 100, kY = 80;

// A 16-bit picture of that size whose pixel i is i (wrapping).
std::unique_ptr<CGraphicsObject> picture(int width, int height) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(width, height), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(object->GetDataPtr());
    for (int i = 0; i < width * height; ++i) pixels[i] = static_cast<uint16_t>(i * 7);
    return object;
}

void GrBufferDrawUndo(benchmark::State& state) {
    auto source = picture(kSide, kSide);
    auto destination = picture(kWidth, kHeight);
    CMC_GrBuffer buffer(nullptr, nullptr);
    buffer.setGraphics(source.get(), destination.get());
    const int entry = buffer.create(CXPoint(kX, kY), CXRect(0, 0, 0, 0));
    if (entry != 0) {
        state.SkipWithError("no entry");
        return;
    }
    for (auto _ : state) {
        buffer.draw(entry, false);
        buffer.undo(entry, false);
        benchmark::DoNotOptimize(destination->GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 2 * 2);
}
BENCHMARK(GrBufferDrawUndo);

void MemcpyRows(benchmark::State& state) {
    auto source = picture(kSide, kSide);
    auto destination = picture(kWidth, kHeight);
    std::vector<uint16_t> saved(static_cast<size_t>(kSide) * kSide);
    auto* to = reinterpret_cast<uint16_t*>(destination->GetDataPtr());
    const auto* from = reinterpret_cast<const uint16_t*>(source->GetDataPtr());
    for (int row = 0; row < kSide; ++row)
        std::memcpy(saved.data() + row * kSide, to + (kY + row) * kWidth + kX, kSide * 2);
    for (auto _ : state) {
        for (int row = 0; row < kSide; ++row) std::memcpy(to + (kY + row) * kWidth + kX, from + row * kSide, kSide * 2);
        for (int row = 0; row < kSide; ++row)
            std::memcpy(to + (kY + row) * kWidth + kX, saved.data() + row * kSide, kSide * 2);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 2 * 2);
}
BENCHMARK(MemcpyRows);

} // namespace

BENCHMARK_MAIN();
