// One tick of the timed filter effects WATER and WAVING on an 800 × 600
// 16-bit picture with an alpha plane, beside the peer: memcpy of the same
// pixel bytes. WAVING is timed on the ticks that rebuild the picture (every
// 10th; the others only count).
#include "core/CXSize.h"
#include "graphics/CGraphicsObject.h"
#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CWaterEffect.h"
#include "objects/graphic/CWavingEffect.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

std::unique_ptr<CGraphicsObject> picture() {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(kWidth, kHeight), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(object->GetDataPtr());
    for (size_t i = 0; i < kPixels; ++i) pixels[i] = static_cast<uint16_t>(i * 7);
    char* alpha = new char[kPixels];
    for (size_t i = 0; i < kPixels; ++i) alpha[i] = static_cast<char>(i % 17 == 0 ? 0 : 255);
    object->AlphaChannel(alpha);
    return object;
}

void WaterTick(benchmark::State& state) {
    auto object = picture();
    CWaterEffect effect(nullptr);
    effect.link(object.get(), CXString("A"), 2008);
    effect.start(object.get());
    for (auto _ : state) {
        effect.onTimer(0);
        benchmark::DoNotOptimize(object->GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kPixels) * 2);
}
BENCHMARK(WaterTick);

void WavingRebuildTick(benchmark::State& state) {
    auto object = picture();
    CWavingEffect effect(nullptr);
    effect.link(object.get(), CXString("A"), 2008);
    effect.start(object.get());
    for (auto _ : state) {
        effect.onTimer(0);  // the rebuilding tick
        state.PauseTiming();
        for (int k = 0; k < 9; ++k) effect.onTimer(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(object->GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kPixels) * 2);
}
BENCHMARK(WavingRebuildTick);

void MemcpyPicture(benchmark::State& state) {
    std::vector<uint16_t> from(kPixels, 7), to(kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPixels * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kPixels) * 2);
}
BENCHMARK(MemcpyPicture);

} // namespace

BENCHMARK_MAIN();
