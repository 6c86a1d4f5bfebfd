// Animations: loading a 200-frame 64 × 64 sprite animation (16-bit pixels
// with an alpha plane, run-length packed as the engine writes it) from
// memory, beside memcpy of the same file bytes and zlib expanding the same
// pixels; and one frame of the animation manager advancing 100 playing
// animations, beside a plain loop of 100 virtual steps.
#include "core/CWholeFileWriter.h"
#include "fuzz/MemoryFile.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimationManager.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 200;
constexpr int kSide = 64;

// One sprite frame: a transparent border around a shaded disc that moves with the frame number.
void addSprite(CAnimo& animo, int n) {
    CGraphicsObject picture(nullptr, CXSize(kSide, kSide), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
    char* alpha = new char[kSide * kSide];
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - 32 - n % 8, dy = y - 32;
            const bool inside = dx * dx + dy * dy < 24 * 24;
            pixels[y * kSide + x] = inside ? static_cast<uint16_t>(((x / 4) << 11) | ((y / 2) << 5) | (n % 32)) : 0;
            alpha[y * kSide + x] = static_cast<char>(inside ? 255 : 0);
        }
    }
    picture.AlphaChannel(alpha);
    picture.GetChannelSize(3) = kSide * kSide;
    animo.AddFrame(&picture);
    picture.AlphaChannel(nullptr);
    delete[] alpha;
}

// The file bytes of the 200-frame animation and the raw pixels of its frames.
struct Fixture {
    std::string file;
    std::vector<char> pixels;
    std::vector<unsigned char> deflated;
    Fixture() {
        CAnimo animo(nullptr);
        for (int f = 0; f < kFrames; ++f) {
            addSprite(animo, f);
            const char* data = animo.GetFrame(f)->GetDataPtr();
            pixels.insert(pixels.end(), data, data + kSide * kSide * 2);
        }
        _annEventInfo3 walk;
        walk.setName(CXString("walk"));
        for (int f = 0; f < kFrames; ++f) walk.frames.push_back(static_cast<uint16_t>(f));
        animo.AddEvent(&walk);
        CWholeFileWriter out(CXString("bench.ann"));
        animo.Save3(&out, COMPRESSION_RLE);
        file = out.data();
        uLongf length = compressBound(static_cast<uLong>(pixels.size()));
        deflated.resize(length);
        compress2(deflated.data(), &length, reinterpret_cast<const Bytef*>(pixels.data()), static_cast<uLong>(pixels.size()), 6);
        deflated.resize(length);
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void BM_LoadAnimation200Frames(benchmark::State& state) {
    const std::string& bytes = fixture().file;
    for (auto _ : state) {
        CAnimo animo(nullptr);
        fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        benchmark::DoNotOptimize(animo.Load(&file));
        benchmark::DoNotOptimize(animo.GetNOF());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadAnimation200Frames);

void BM_PeerMemcpyFileBytes(benchmark::State& state) {
    const std::string& bytes = fixture().file;
    std::vector<char> into(bytes.size());
    for (auto _ : state) {
        std::memcpy(into.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PeerMemcpyFileBytes);

void BM_PeerZlibExpandSamePixels(benchmark::State& state) {
    const Fixture& f = fixture();
    std::vector<unsigned char> out(f.pixels.size());
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        benchmark::DoNotOptimize(uncompress(out.data(), &length, f.deflated.data(), static_cast<uLong>(f.deflated.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.pixels.size()));
    state.counters["deflated_bytes"] = static_cast<double>(f.deflated.size());
}
BENCHMARK(BM_PeerZlibExpandSamePixels);

void BM_AdvanceHundredAnimationsOneFrame(benchmark::State& state) {
    platform::FakeClock clock(1000);
    CAnimationManager manager;
    const std::string& bytes = fixture().file;
    std::vector<std::unique_ptr<CAnimo>> animations;
    for (int i = 0; i < 100; ++i) {
        auto animo = std::make_unique<CAnimo>(nullptr);
        fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        animo->Load(&file);
        _annEventInfo3* walk = animo->GetEventInfo(0);
        walk->loopEnd = static_cast<uint16_t>(kFrames - 1);  // loops for ever
        manager.add(animo.get(), nullptr);
        animo->Play(0, i % kFrames, 0);
        animations.push_back(std::move(animo));
    }
    for (auto _ : state) {
        clock.advance(67);  // every animation (15 frames per second) is due
        manager.domodal();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_AdvanceHundredAnimationsOneFrame);

// The floor: 100 objects each asked through a virtual call to move to their next frame.
struct Stepper {
    virtual ~Stepper() = default;
    virtual void step() = 0;
};
struct FrameCounter : Stepper {
    int frame = 0;
    void step() override { frame = frame + 1 == kFrames ? 0 : frame + 1; }
};

void BM_PeerHundredVirtualSteps(benchmark::State& state) {
    std::vector<std::unique_ptr<Stepper>> steppers;
    for (int i = 0; i < 100; ++i) steppers.push_back(std::make_unique<FrameCounter>());
    for (auto _ : state) {
        for (auto& s : steppers) s->step();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_PeerHundredVirtualSteps);

} // namespace

BENCHMARK_MAIN();
