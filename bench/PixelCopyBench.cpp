// The copy routines a frame runs, on a full 800 × 600 screen at 16 bits:
// opaque copy, alpha-as-mask copy, alpha blend and alpha blend at an opacity,
// each beside memcpy of the same bytes and beside pixman (the reference
// software compositor) doing the same composition — SRC for the copy, OVER of
// an opaque 5-6-5 source through an 8-bit mask for the mask copy (a 0/255
// mask), the blend (every alpha) and the blend at an opacity (every alpha
// scaled by it).
#include "bench/ScreenRate.h"
#include "graphics/CGraphicsObject.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

struct Routines : CGraphicsObject {
    using CGraphicsObject::__copy_alpha_as_mask;
};

enum class Alpha { None, Mask, Blend };

// A source picture and a screen, with the source's alpha plane: none, a 0/255
// mask of soft-edged shapes, or a ramp of every alpha value with 0 and 255 areas.
struct Scene {
    explicit Scene(Alpha kind) : source(kPixels), screen(kPixels), alpha(kPixels) {
        std::mt19937 random(7);
        for (size_t i = 0; i < kPixels; ++i) {
            source[i] = static_cast<uint16_t>(random());
            screen[i] = static_cast<uint16_t>(random());
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t a = 255;
                if (kind == Alpha::Mask) a = ((x / 40 + y / 30) % 3 == 0) ? 0 : 255;
                if (kind == Alpha::Blend) a = x < 100 ? 0 : x >= 700 ? 255 : static_cast<uint8_t>((x - 100) * 255 / 600);
                alpha[static_cast<size_t>(y) * kWidth + x] = a;
            }
        }
        from.data = reinterpret_cast<char*>(source.data());
        from.alpha = kind == Alpha::None ? nullptr : alpha.data();
        from.bpp = 16;
        from.width = kWidth;
        from.height = kHeight;
        to.data = reinterpret_cast<char*>(screen.data());
        to.bpp = 16;
        to.width = kWidth;
        to.height = kHeight;

        pixmanSource = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(source.data()),
                                                kWidth * 2);
        pixmanScreen = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(screen.data()),
                                                kWidth * 2);
        pixmanMask = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(alpha.data()), kWidth);
    }
    ~Scene() {
        pixman_image_unref(pixmanSource);
        pixman_image_unref(pixmanScreen);
        pixman_image_unref(pixmanMask);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::vector<uint16_t> source, screen;
    std::vector<uint8_t> alpha;
    _canvas from, to;
    pixman_image_t* pixmanSource;
    pixman_image_t* pixmanScreen;
    pixman_image_t* pixmanMask;
};

void report(benchmark::State& state) { reportScreens(state, kPixels); }

void Memcpy(benchmark::State& state) {
    Scene scene(Alpha::None);
    for (auto _ : state) {
        std::memcpy(scene.screen.data(), scene.source.data(), kPixels * 2);
        benchmark::ClobberMemory();
    }
    report(state);
}

void OpaqueCopy(benchmark::State& state) {
    Scene scene(Alpha::None);
    for (auto _ : state) {
        CGraphicsObject::__copy(&scene.from, &scene.to);
        benchmark::ClobberMemory();
    }
    report(state);
}

void OpaqueCopyPixman(benchmark::State& state) {
    Scene scene(Alpha::None);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, scene.pixmanSource, nullptr, scene.pixmanScreen, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
    report(state);
}

void MaskCopy(benchmark::State& state) {
    Scene scene(Alpha::Mask);
    for (auto _ : state) {
        Routines::__copy_alpha_as_mask(&scene.from, &scene.to);
        benchmark::ClobberMemory();
    }
    report(state);
}

void MaskCopyPixman(benchmark::State& state) {
    Scene scene(Alpha::Mask);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, scene.pixmanSource, scene.pixmanMask, scene.pixmanScreen, 0, 0, 0, 0, 0, 0,
                                 kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    report(state);
}

void AlphaBlend(benchmark::State& state) {
    CGraphicsObject keepTable(nullptr);
    Scene scene(Alpha::Blend);
    for (auto _ : state) {
        CGraphicsObject::__copy_alpha(&scene.from, &scene.to);
        benchmark::ClobberMemory();
    }
    report(state);
}

void AlphaBlendPixman(benchmark::State& state) {
    Scene scene(Alpha::Blend);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, scene.pixmanSource, scene.pixmanMask, scene.pixmanScreen, 0, 0, 0, 0, 0, 0,
                                 kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    report(state);
}

// The alpha ramp drawn at opacity 128 (a text or a picture half faded), beside pixman compositing OVER through
// an a8 mask of the same weights (alpha × 128 / 255).
void AlphaOpacity(benchmark::State& state) {
    CGraphicsObject keepTable(nullptr);
    Scene scene(Alpha::Blend);
    for (auto _ : state) {
        CGraphicsObject::__copy_blend(&scene.from, &scene.to, 128);
        benchmark::ClobberMemory();
    }
    report(state);
}

void AlphaOpacityPixman(benchmark::State& state) {
    Scene scene(Alpha::Blend);
    std::vector<uint8_t> faded(kPixels);
    for (size_t i = 0; i < kPixels; ++i) faded[i] = static_cast<uint8_t>((scene.alpha[i] * 128 + 127) / 255);
    pixman_image_t* mask =
        pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(faded.data()), kWidth);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, scene.pixmanSource, mask, scene.pixmanScreen, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    report(state);
}

void Opacity(benchmark::State& state) {
    Scene scene(Alpha::None);
    for (auto _ : state) {
        CGraphicsObject::__copy_blend(&scene.from, &scene.to, 128);
        benchmark::ClobberMemory();
    }
    report(state);
}

} // namespace

BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpaqueCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpaqueCopyPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(MaskCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(MaskCopyPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(AlphaBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(AlphaBlendPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(AlphaOpacity)->Unit(benchmark::kMicrosecond);
BENCHMARK(AlphaOpacityPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(Opacity)->Unit(benchmark::kMicrosecond);
