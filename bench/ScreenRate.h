#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Reports a benchmark that handles one 16-bit screen of that many pixels per iteration: bytes per second
// and screens ("frames") per second.
inline void reportScreens(benchmark::State& state, std::size_t pixels) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels * 2));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The peer of the screen benchmarks: memcpy of one 16-bit screen of that many pixels per iteration.
inline void memcpyScreens(benchmark::State& state, std::size_t pixels) {
    std::vector<uint16_t> from(pixels, 0x1234), to(pixels);
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), pixels * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    reportScreens(state, pixels);
}
