// The masked picture's drawing pass over a full 800 × 600 screen at 16 bits:
// a 5-6-5 source shown through a mask's alpha plane, beside pixman (the
// reference software compositor) compositing the same 5-6-5 source OVER the
// screen through the same a8 mask. Two masks: mixed alpha (a third clear, a
// ramp of every value, a third opaque) and a 0/255 one of soft-edged shapes.
#include "bench/ScreenRate.h"
#include "graphics/CGraphicsObject.h"
#include "objects/graphic/CVirtualGraphicsObject.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

enum class Alpha { Mixed, OnOff };

// A source, a mask and a screen as graphics objects, the masked object over them, and pixman's view of the same
// three buffers.
struct Scene {
    explicit Scene(Alpha kind)
        : source(nullptr, CXSize(kWidth, kHeight), 16), mask(nullptr, CXSize(kWidth, kHeight), 16),
          screen(nullptr, CXSize(kWidth, kHeight), 16), masked(nullptr) {
        std::mt19937 random(7);
        auto* from = reinterpret_cast<uint16_t*>(source.GetDataPtr());
        auto* to = reinterpret_cast<uint16_t*>(screen.GetDataPtr());
        for (size_t i = 0; i < kPixels; ++i) {
            from[i] = static_cast<uint16_t>(random());
            to[i] = static_cast<uint16_t>(random());
        }
        alpha = std::make_unique<char[]>(kPixels);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t a = 0;
                if (kind == Alpha::Mixed) a = x < 266 ? 0 : x >= 533 ? 255 : static_cast<uint8_t>((x - 266) * 255 / 267);
                if (kind == Alpha::OnOff) a = ((x / 40 + y / 30) % 3 == 0) ? 0 : 255;
                alpha[static_cast<size_t>(y) * kWidth + x] = static_cast<char>(a);
            }
        }
        mask.AlphaChannel(alpha.get());
        masked.setSource(&source);
        masked.setMask(&mask);

        pixmanSource = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                                reinterpret_cast<uint32_t*>(source.GetDataPtr()), kWidth * 2);
        pixmanScreen = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                                reinterpret_cast<uint32_t*>(screen.GetDataPtr()), kWidth * 2);
        pixmanMask = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(alpha.get()),
                                              kWidth);
    }
    ~Scene() {
        pixman_image_unref(pixmanSource);
        pixman_image_unref(pixmanScreen);
        pixman_image_unref(pixmanMask);
        masked.clear();
        mask.AlphaChannel(nullptr);  // the plane is the scene's own
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    CGraphicsObject source, mask, screen;
    CVirtualGraphicsObject masked;
    std::unique_ptr<char[]> alpha;
    pixman_image_t* pixmanSource;
    pixman_image_t* pixmanScreen;
    pixman_image_t* pixmanMask;
};

void report(benchmark::State& state) { reportScreens(state, kPixels); }

void MaskedPass(benchmark::State& state, Alpha kind) {
    Scene scene(kind);
    for (auto _ : state) {
        scene.masked.redraw(&scene.screen);
        benchmark::ClobberMemory();
    }
    report(state);
}

void Pixman(benchmark::State& state, Alpha kind) {
    Scene scene(kind);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, scene.pixmanSource, scene.pixmanMask, scene.pixmanScreen, 0, 0, 0, 0, 0,
                                 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    report(state);
}

} // namespace

BENCHMARK_CAPTURE(MaskedPass, Mixed, Alpha::Mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, Mixed, Alpha::Mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MaskedPass, OnOff, Alpha::OnOff)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, OnOff, Alpha::OnOff)->Unit(benchmark::kMicrosecond);
