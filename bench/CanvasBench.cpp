// Recomposing an 800 × 600 canvas at 16 bits: the frame benchmarks' background picture and 50 sprites of
// 64 × 64 with alpha discs as its children (each moved a few pixels per frame), composed over the canvas's
// cleared pixels in ascending priority and drawn into a destination. Beside it, pixman composing the same
// frame into an r5g6b5 image (background SRC, one OVER with an a8 mask per sprite, then the frame copied to
// the destination), and memcpy of one frame.
#include "graphics/CCanvas.h"

#include "FrameScene.h"
#include "ScreenRate.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace tandrel::bench;

constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// The engine's side: the canvas, its children and the destination it is drawn into.
struct CanvasScene {
    CCanvas canvas{nullptr, CXSize(kWidth, kHeight), 16, false, false};
    CGraphicsObject background{nullptr, CXSize(kWidth, kHeight), 16};
    CGraphicsObject destination{nullptr, CXSize(kWidth, kHeight), 16};
    std::vector<std::unique_ptr<CGraphicsObject>> sprites;
    std::vector<uint8_t> alpha = pictures().alpha;
    Motion motion;

    CanvasScene() {
        std::copy(pictures().background.begin(), pictures().background.end(), pixels(background));
        canvas.add(&background, -1);
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = makeSprite(i, alpha, motion);
            canvas.add(sprite.get(), motion.priority[i]);
            sprites.push_back(std::move(sprite));
        }
        canvas.SetDestiny(&destination);
    }
    ~CanvasScene() {
        for (auto& sprite : sprites) sprite->AlphaChannel(nullptr);  // the plane is ours
    }
    CanvasScene(const CanvasScene&) = delete;
    CanvasScene& operator=(const CanvasScene&) = delete;

    void frame() {
        for (int i = 0; i < kSprites; ++i) sprites[i]->SetPosition(sprites[i]->GetPosition() + motion.step(i));
        canvas.Redraw();
    }
};

// pixman's side: the same frame composed, then copied to the destination.
struct PixmanScene {
    std::vector<uint16_t> framePixels = std::vector<uint16_t>(kPixels);
    std::vector<uint16_t> destinationPixels = std::vector<uint16_t>(kPixels);
    std::vector<uint16_t> backgroundPixels = pictures().background;
    std::vector<std::vector<uint16_t>> spritePixels = pictures().sprite;
    std::vector<uint8_t> alpha = pictures().alpha;
    pixman_image_t* frameImage;
    pixman_image_t* destination;
    pixman_image_t* background;
    pixman_image_t* mask;
    std::vector<pixman_image_t*> sprites;
    std::vector<int> order;
    Motion motion;

    PixmanScene() {
        auto image = [](pixman_format_code_t format, int w, int h, void* bits, int stride) {
            return pixman_image_create_bits(format, w, h, static_cast<uint32_t*>(bits), stride);
        };
        frameImage = image(PIXMAN_r5g6b5, kWidth, kHeight, framePixels.data(), kWidth * 2);
        destination = image(PIXMAN_r5g6b5, kWidth, kHeight, destinationPixels.data(), kWidth * 2);
        background = image(PIXMAN_r5g6b5, kWidth, kHeight, backgroundPixels.data(), kWidth * 2);
        mask = image(PIXMAN_a8, kSide, kSide, alpha.data(), kSide);
        for (auto& p : spritePixels) sprites.push_back(image(PIXMAN_r5g6b5, kSide, kSide, p.data(), kSide * 2));
        order.resize(kSprites);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return motion.priority[a] < motion.priority[b]; });
    }
    ~PixmanScene() {
        for (auto* i : {frameImage, destination, background, mask}) pixman_image_unref(i);
        for (auto* s : sprites) pixman_image_unref(s);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    void frame() {
        for (int i = 0; i < kSprites; ++i) motion.step(i);
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, frameImage, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        for (int i : order) {
            const CXPoint p = motion.position[i];
            pixman_image_composite32(PIXMAN_OP_OVER, sprites[i], mask, frameImage, 0, 0, 0, 0, p.x, p.y, kSide, kSide);
        }
        pixman_image_composite32(PIXMAN_OP_SRC, frameImage, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    }
};

void CanvasRecompose(benchmark::State& state) {
    CanvasScene scene;
    for (auto _ : state) {
        scene.frame();
        benchmark::ClobberMemory();
    }
    reportScreens(state, kPixels);
}

void CanvasRecomposePixman(benchmark::State& state) {
    PixmanScene scene;
    for (auto _ : state) {
        scene.frame();
        benchmark::ClobberMemory();
    }
    reportScreens(state, kPixels);
}

void FrameMemcpy(benchmark::State& state) { memcpyScreens(state, kPixels); }

// Not timed: the canvas's frame against pixman's after 100 frames (pixels whose channels differ by more
// than a step of rounding).
void SameFrame(benchmark::State& state) {
    CanvasScene engine;
    PixmanScene reference;
    for (int f = 0; f < 100; ++f) {
        engine.frame();
        reference.frame();
    }
    const uint16_t* a = pixels(engine.destination);
    const uint16_t* b = reference.destinationPixels.data();
    int64_t count = 0;
    for (std::size_t i = 0; i < kPixels; ++i) {
        const int dr = std::abs((a[i] >> 11) - (b[i] >> 11)), dg = std::abs(((a[i] >> 5) & 63) - ((b[i] >> 5) & 63)),
                  db = std::abs((a[i] & 31) - (b[i] & 31));
        if (dr > 1 || dg > 1 || db > 1) ++count;
    }
    for (auto _ : state) benchmark::DoNotOptimize(count);
    state.counters["differing"] = static_cast<double>(count);
}

} // namespace

BENCHMARK(SameFrame)->Iterations(1);
BENCHMARK(CanvasRecompose)->Unit(benchmark::kMicrosecond);
BENCHMARK(CanvasRecomposePixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameMemcpy)->Unit(benchmark::kMicrosecond);
