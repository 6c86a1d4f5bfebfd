#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

// Reports a benchmark that handles one 16-bit screen of that many pixels per iteration: bytes per second
// and screens ("frames") per second.
inline void reportScreens(benchmark::State& state, std::size_t pixels) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels * 2));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
