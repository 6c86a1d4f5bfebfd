// The mixer summing 32 looped voices, each resampled from its own rate, for
// one second of output (44100 stereo frames in device periods of 1024): the
// time per iteration is the fraction of real time the mixing takes
// ("fraction_of_real_time"). Beside it, the floor: the same source bytes
// accumulated into the same output with no resampling and no gain.
//
// A second pair: a second of output in device periods while a game holds
// sounds but plays only one 20 ms beep at the start of it (the usual state
// between a game's sound effects), beside the floor of writing a second of
// silence into the same periods.
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kVoices = 32;
constexpr int kSourceRate = 22050;
constexpr int kSourceFrames = kSourceRate;  // one second of mono 16-bit samples per voice

std::vector<int16_t> sourceSamples(int voice) {
    std::vector<int16_t> samples(kSourceFrames);
    for (int i = 0; i < kSourceFrames; ++i)
        samples[i] = static_cast<int16_t>(std::lround(3000 * std::sin(2 * M_PI * (220 + 20 * voice) * i / kSourceRate)));
    return samples;
}

void MixThirtyTwoResampledVoices(benchmark::State& state) {
    platform::Mixer mixer;
    std::vector<std::unique_ptr<platform::SoundBuffer>> voices;
    for (int v = 0; v < kVoices; ++v) {
        auto buffer = mixer.createBuffer(platform::SoundFormat{1, kSourceRate, 16}, kSourceFrames * 2);
        const auto samples = sourceSamples(v);
        uint8_t *part1, *part2;
        uint32_t size1, size2;
        buffer->lock(0, buffer->size(), &part1, &size1, &part2, &size2);
        std::memcpy(part1, samples.data(), size1);
        buffer->unlock();
        buffer->setFrequency(kSourceRate + 700 * v);  // every voice at its own rate
        buffer->setVolume(-100 * (v % 10));
        buffer->setPan(-5000 + 300 * v);
        buffer->play(true);
        voices.push_back(std::move(buffer));
    }
    std::vector<int16_t> out(platform::Mixer::DEVICE_FRAMES * 2);
    for (auto _ : state) {
        for (int done = 0; done < platform::Mixer::RATE; done += platform::Mixer::DEVICE_FRAMES) {
            mixer.mix(out.data(), std::min(platform::Mixer::DEVICE_FRAMES, platform::Mixer::RATE - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["fraction_of_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MixThirtyTwoResampledVoices)->Unit(benchmark::kMillisecond);

void AccumulateTheSameBytes(benchmark::State& state) {
    std::vector<std::vector<int16_t>> sources;
    for (int v = 0; v < kVoices; ++v) sources.push_back(sourceSamples(v));
    std::vector<int32_t> sum(platform::Mixer::DEVICE_FRAMES * 2);
    std::vector<int16_t> out(platform::Mixer::DEVICE_FRAMES * 2);
    std::vector<int> positions(kVoices, 0);
    for (auto _ : state) {
        for (int done = 0; done < platform::Mixer::RATE; done += platform::Mixer::DEVICE_FRAMES) {
            const int frames = std::min(platform::Mixer::DEVICE_FRAMES, platform::Mixer::RATE - done);
            std::fill(sum.begin(), sum.end(), 0);
            for (int v = 0; v < kVoices; ++v) {
                const int16_t* source = sources[v].data();
                int p = positions[v];
                for (int i = 0; i < frames; ++i) {
                    sum[2 * i] += source[p];
                    sum[2 * i + 1] += source[p];
                    if (++p == kSourceFrames) p = 0;
                }
                positions[v] = p;
            }
            for (int i = 0; i < 2 * frames; ++i) out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["fraction_of_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AccumulateTheSameBytes)->Unit(benchmark::kMillisecond);

void MixOneBeepInASecond(benchmark::State& state) {
    platform::Mixer mixer;
    std::vector<std::unique_ptr<platform::SoundBuffer>> held;
    for (int v = 0; v < 8; ++v) held.push_back(mixer.createBuffer(platform::SoundFormat{1, kSourceRate, 16}, 882));
    const auto samples = sourceSamples(0);
    uint8_t *part1, *part2;
    uint32_t size1, size2;
    held[0]->lock(0, held[0]->size(), &part1, &size1, &part2, &size2);
    std::memcpy(part1, samples.data(), size1);
    held[0]->unlock();
    std::vector<int16_t> out(platform::Mixer::DEVICE_FRAMES * 2);
    for (auto _ : state) {
        held[0]->play(false);
        for (int done = 0; done < platform::Mixer::RATE; done += platform::Mixer::DEVICE_FRAMES) {
            mixer.mix(out.data(), std::min(platform::Mixer::DEVICE_FRAMES, platform::Mixer::RATE - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(MixOneBeepInASecond)->Unit(benchmark::kMicrosecond);

void WriteASecondOfSilence(benchmark::State& state) {
    std::vector<int16_t> out(platform::Mixer::DEVICE_FRAMES * 2);
    for (auto _ : state) {
        for (int done = 0; done < platform::Mixer::RATE; done += platform::Mixer::DEVICE_FRAMES) {
            const int frames = std::min(platform::Mixer::DEVICE_FRAMES, platform::Mixer::RATE - done);
            std::memset(out.data(), 0, static_cast<std::size_t>(frames) * 2 * sizeof(int16_t));
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(WriteASecondOfSilence)->Unit(benchmark::kMicrosecond);

} // namespace
