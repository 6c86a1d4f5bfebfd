// One animated frame of the refresh screen at 800 × 600, 16 bits: a full-screen picture as background and 50
// sprites of 64 × 64 with an alpha plane (soft-edged discs), at varied positions and priorities, each moved a
// few pixels every frame. Two cases: the whole screen repainted each frame, and only the dirty area (the
// sprites' old and new places). Beside each, pixman (the reference software compositor) composing the same
// scene into an r5g6b5 image: the background SRC, then one OVER with an a8 mask per sprite in priority order;
// for the dirty case the same, clipped to the union of the sprites' old and new rectangles.
#include "graphics/CBackgroundManager.h"
#include "graphics/CRefreshRegion.h"
#include "graphics/CRefreshScreen.h"

#include "FrameScene.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

using namespace tandrel::bench;

// The engine's side: a refresh screen, its background, the queued sprites and a 16-bit destination.
struct EngineScene {
    CRefreshScreen screen{nullptr, CXSize(kWidth, kHeight), 16, false};
    CGraphicsObject destination{nullptr, CXSize(kWidth, kHeight), 16};
    std::vector<std::unique_ptr<CGraphicsObject>> sprites;
    std::vector<uint8_t> alpha = pictures().alpha;
    Motion motion;

    EngineScene() {
        CGraphicsObject background(nullptr, CXSize(kWidth, kHeight), 16);
        std::copy(pictures().background.begin(), pictures().background.end(), pixels(background));
        screen.SetBackground(&background);
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = makeSprite(i, alpha, motion);
            screen.put(sprite.get(), motion.priority[i]);
            sprites.push_back(std::move(sprite));
        }
        frame(false);
    }
    ~EngineScene() {
        for (auto& sprite : sprites) sprite->AlphaChannel(nullptr);  // the plane is ours
    }
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    // Moves every sprite, repaints and empties the dirty list; returns the dirty-list size before the repaint
    // (-1: whole screen).
    int frame(bool whole) {
        for (int i = 0; i < kSprites; ++i) sprites[i]->Move(motion.step(i));
        if (whole) screen.Invalidate(static_cast<CXRect*>(nullptr));
        const int dirty = screen.getRefreshList()->isWholeScreen() ? -1 : screen.getDirtyCount();
        screen.Redraw(&destination, nullptr, nullptr);
        screen.validate();
        return dirty;
    }
};

// pixman's side: the same pictures as pixman images, sprites composed in the engine's queue order.
struct PixmanScene {
    std::vector<uint16_t> screenPixels = std::vector<uint16_t>(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint16_t> backgroundPixels = pictures().background;
    std::vector<std::vector<uint16_t>> spritePixels = pictures().sprite;
    std::vector<uint8_t> alpha = pictures().alpha;
    pixman_image_t* screen;
    pixman_image_t* background;
    pixman_image_t* mask;
    std::vector<pixman_image_t*> sprites;
    std::vector<int> order;  // ascending priority, equal priorities in the order they were queued
    Motion motion;

    PixmanScene() {
        screen = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                          reinterpret_cast<uint32_t*>(screenPixels.data()), kWidth * 2);
        background = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                              reinterpret_cast<uint32_t*>(backgroundPixels.data()), kWidth * 2);
        mask = pixman_image_create_bits(PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(alpha.data()), kSide);
        for (auto& p : spritePixels)
            sprites.push_back(pixman_image_create_bits(PIXMAN_r5g6b5, kSide, kSide,
                                                       reinterpret_cast<uint32_t*>(p.data()), kSide * 2));
        order.resize(kSprites);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return motion.priority[a] < motion.priority[b]; });
        frame(true);
    }
    ~PixmanScene() {
        pixman_image_unref(screen);
        pixman_image_unref(background);
        pixman_image_unref(mask);
        for (auto* s : sprites) pixman_image_unref(s);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    // Moves every sprite and composes the frame: everything, or only inside the old and new rectangles.
    // spritesUnclipped: the clip holds only for the background; exact here, since every sprite moves and
    // so lies wholly inside the dirty area (pixman's cheapest way to this frame).
    void frame(bool whole, bool spritesUnclipped = false) {
        pixman_region32_t dirty;
        pixman_region32_init(&dirty);
        for (int i = 0; i < kSprites; ++i) {
            const CXPoint before = motion.position[i];
            motion.step(i);
            const CXPoint after = motion.position[i];
            if (whole) continue;
            const int left = std::min(before.x, after.x), top = std::min(before.y, after.y);
            pixman_region32_union_rect(&dirty, &dirty, left, top,
                                       static_cast<unsigned>(std::max(before.x, after.x) + kSide - left),
                                       static_cast<unsigned>(std::max(before.y, after.y) + kSide - top));
        }
        pixman_image_set_clip_region32(screen, whole ? nullptr : &dirty);
        pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, screen, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        if (spritesUnclipped) pixman_image_set_clip_region32(screen, nullptr);
        for (int i : order) {
            const CXPoint p = motion.position[i];
            pixman_image_composite32(PIXMAN_OP_OVER, sprites[i], mask, screen, 0, 0, 0, 0, p.x, p.y, kSide, kSide);
        }
        pixman_image_set_clip_region32(screen, nullptr);
        pixman_region32_fini(&dirty);
    }
};

void report(benchmark::State& state) {
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void FrameFull(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) {
        scene.frame(true);
        benchmark::ClobberMemory();
    }
    report(state);
}

void FrameFullPixman(benchmark::State& state) {
    PixmanScene scene;
    for (auto _ : state) {
        scene.frame(true);
        benchmark::ClobberMemory();
    }
    report(state);
}

void FrameDirty(benchmark::State& state) {
    EngineScene scene;
    int64_t rects = 0, wholeFrames = 0;
    for (auto _ : state) {
        const int dirty = scene.frame(false);
        if (dirty < 0) ++wholeFrames; else rects += dirty;
        benchmark::ClobberMemory();
    }
    report(state);
    const double frames = static_cast<double>(state.iterations());
    state.counters["dirtyRects"] = static_cast<double>(rects) / frames;
    state.counters["wholeScreenFrames"] = static_cast<double>(wholeFrames) / frames;
}

void FrameDirtyPixman(benchmark::State& state) {
    PixmanScene scene;
    for (auto _ : state) {
        scene.frame(false);
        benchmark::ClobberMemory();
    }
    report(state);
}

void FrameDirtyPixmanSpritesUnclipped(benchmark::State& state) {
    PixmanScene scene;
    for (auto _ : state) {
        scene.frame(false, true);
        benchmark::ClobberMemory();
    }
    report(state);
}

// Pixels whose channels differ by more than one step of rounding.
int64_t differing(const uint16_t* a, const uint16_t* b) {
    int64_t count = 0;
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        const int dr = std::abs((a[i] >> 11) - (b[i] >> 11)), dg = std::abs(((a[i] >> 5) & 63) - ((b[i] >> 5) & 63)),
                  db = std::abs((a[i] & 31) - (b[i] & 31));
        if (dr > 1 || dg > 1 || db > 1) ++count;
    }
    return count;
}

// Not timed: after a full first frame and 100 dirty frames, the engine's screen against pixman's (both
// dirty variants), and then after one full frame.
void SameFrame(benchmark::State& state) {
    EngineScene engine;
    PixmanScene clipped, unclipped;
    for (int f = 0; f < 100; ++f) {
        engine.frame(false);
        clipped.frame(false);
        unclipped.frame(false, true);
    }
    const int64_t dirty = differing(pixels(engine.destination), clipped.screenPixels.data());
    const int64_t variants = differing(clipped.screenPixels.data(), unclipped.screenPixels.data());
    engine.frame(true);
    clipped.frame(true);
    const int64_t full = differing(pixels(engine.destination), clipped.screenPixels.data());
    for (auto _ : state) benchmark::DoNotOptimize(full);
    state.counters["differingDirty"] = static_cast<double>(dirty);
    state.counters["differingPixmanVariants"] = static_cast<double>(variants);
    state.counters["differingFull"] = static_cast<double>(full);
}

} // namespace

BENCHMARK(SameFrame)->Iterations(1);
BENCHMARK(FrameFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameFullPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameDirty)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameDirtyPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameDirtyPixmanSpritesUnclipped)->Unit(benchmark::kMicrosecond);
