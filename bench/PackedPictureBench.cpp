// Drawing and reading an 8000 × 8000 16-bit IMG picture kept run-length
// packed in memory, beside the same picture loaded unpacked (the peer): the
// drawing of an 800 × 600 screen's worth of it, and GETPIXEL at scattered
// points (and on a packed picture never drawn). The packed picture is drawn once before the timing, so what is
// timed is its drawing and reading after the first drawing. The picture is
// generated here: flat blocks of colour with a detailed row now and then,
// about 1.6 MB packed.
#include "core/CFile.h"
#include "core/CRLECompression.h"
#include "fuzz/MemoryFile.h"
#include "graphics/CImage.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "shell/CWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kSide = 8000;
constexpr int kBytes = kSide * kSide * 2;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// The IMG file (packed form) of the pixels, stored raw (kind 0) or run-length packed (kind 4).
std::string imgFile(const std::string& pixels, int kind) {
    std::string data = pixels;
    if (kind == 4) {
        int length = 0;
        std::unique_ptr<char[]> packed(CRLECompression::__compress(pixels.data(), kBytes, length));
        data.assign(packed.get(), static_cast<size_t>(length));
    }
    std::string s("QAR", 4);
    for (uint32_t v : {uint32_t{kSide}, uint32_t{kSide}, 16u, static_cast<uint32_t>(data.size()), 0u,
                       static_cast<uint32_t>(kind), 0u, 0u, 0u}) {
        put32(s, v);
    }
    return s + data;
}

// The window (its expansion budget), the two pictures and a screen-sized destination.
struct Scene {
    CWindow window{nullptr, CXString()};
    std::unique_ptr<CImage> pictures[2];
    std::unique_ptr<CImage> undrawn;  // the packed picture again, never drawn
    std::unique_ptr<CGraphicsObject> screen;
    size_t packedBytes = 0;

    Scene() {
        std::string pixels(kBytes, '\0');
        auto* px = reinterpret_cast<uint16_t*>(pixels.data());
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const bool detail = y % 2000 == 0;
                px[static_cast<size_t>(y) * kSide + x] =
                    static_cast<uint16_t>(detail ? x * 37 : ((x / 1016) * 0x0841 + (y / 1000) * 0x1002));
            }
        }
        for (int kind : {0, 4}) {
            const std::string file = imgFile(pixels, kind);
            if (kind == 4) packedBytes = file.size();
            for (int copy = 0; copy < (kind == 4 ? 2 : 1); ++copy) {
                auto picture = std::make_unique<CImage>(&window);
                fuzz::MemoryFile in(reinterpret_cast<const uint8_t*>(file.data()), file.size());
                picture->Load(&in);
                (copy == 1 ? undrawn : pictures[kind == 4 ? 1 : 0]) = std::move(picture);
            }
        }
        screen = std::make_unique<CGraphicsObject>(nullptr, CXSize(kScreenWidth, kScreenHeight), 16);
        std::memset(screen->GetDataPtr(), 0, static_cast<size_t>(kScreenWidth) * kScreenHeight * 2);
    }
    ~Scene() {
        // The pictures go before their window.
        for (auto& picture : pictures) picture.reset();
        undrawn.reset();
    }
};

Scene& scene() {
    static Scene made;
    return made;
}

const char* kindName(int packed) { return packed != 0 ? "rle-packed" : "unpacked (peer)"; }

// One screen's worth of the picture drawn, at a place that moves a little every time.
void BM_DrawPicture(benchmark::State& state) {
    Scene& s = scene();
    CImage* picture = s.pictures[state.range(0)].get();
    if (picture->GetDataPtr() == nullptr) state.SkipWithError("the picture did not load");
    picture->SetPosition(-3600, -3700);
    picture->redraw(s.screen.get());  // the first drawing, not timed
    int step = 0;
    for (auto _ : state) {
        picture->SetPosition(-3600 - step % 64, -3700 - step % 32);
        picture->redraw(s.screen.get());
        benchmark::DoNotOptimize(s.screen->GetDataPtr());
        ++step;
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kScreenWidth} * kScreenHeight * 2);
    state.SetLabel(std::string(kindName(static_cast<int>(state.range(0)))) +
                   (state.range(0) != 0 ? ", " + std::to_string(s.packedBytes) + " bytes on file" : ""));
}
BENCHMARK(BM_DrawPicture)->Arg(0)->Arg(1)->ArgName("packed")->Unit(benchmark::kMicrosecond);

// GETPIXEL at points spread over the picture by a fixed sequence from the seed, one per iteration.
void readPixels(benchmark::State& state, CImage* picture, uint32_t seed) {
    for (auto _ : state) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % kSide);
        const int y = static_cast<int>((seed >> 3) % kSide);
        benchmark::DoNotOptimize(CMC_GraphicMethods::pixelAt(picture, CXPoint(0, 0), CXSize(kSide, kSide), x, y));
    }
    state.SetItemsProcessed(state.iterations());
}

// GETPIXEL's read at a point that moves through the picture (after its first drawing).
void BM_GetPixel(benchmark::State& state) {
    Scene& s = scene();
    CImage* picture = s.pictures[state.range(0)].get();
    if (picture->GetDataPtr() == nullptr) state.SkipWithError("the picture did not load");
    picture->SetPosition(0, 0);
    picture->redraw(s.screen.get());  // the first drawing, not timed
    readPixels(state, picture, 1);
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_GetPixel)->Arg(0)->Arg(1)->ArgName("packed");

// GETPIXEL on a packed picture that was never drawn: the read decodes near the point only.
void BM_GetPixelNeverDrawn(benchmark::State& state) {
    Scene& s = scene();
    CImage* picture = s.undrawn.get();
    if (picture->GetDataPtr() == nullptr) state.SkipWithError("the picture did not load");
    readPixels(state, picture, 7);
}
BENCHMARK(BM_GetPixelNeverDrawn);

} // namespace
