// Recomposing a board: a pattern of 32 × 24 cells of 25 × 25 pixels (an 800 × 600 frame at 16 bits) in one
// layer, filled with eight tile pictures, drawn whole into a destination each iteration. Two kinds of tiles:
// opaque ones, and ones with an alpha plane (a soft-edged disc). Beside them, in the same run, pixman
// composing the same tiles at the same places into an r5g6b5 image (SRC for the opaque tiles, OVER through an
// a8 mask for the others), and a memcpy of the whole frame.
#include "graphics/CPattern.h"
#include "ScreenRate.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 24;
constexpr int kSide = 25;
constexpr int kWidth = kColumns * kSide;
constexpr int kHeight = kRows * kSide;
constexpr int kTiles = 8;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// The tile of a cell: the same picture recurs over the board as a game's tiles do.
int tileOf(int column, int row) { return (column * 3 + row * 5) % kTiles; }

// The eight tiles' pixels and the disc's alpha plane (0 outside, a soft ramp at the rim, 255 inside).
struct Pictures {
    std::vector<std::vector<uint16_t>> tile;
    std::vector<uint8_t> alpha = std::vector<uint8_t>(kSide * kSide);

    Pictures() {
        std::mt19937 random(5);
        for (int i = 0; i < kTiles; ++i) {
            std::vector<uint16_t> colours(kSide * kSide);
            for (auto& c : colours) c = static_cast<uint16_t>(random());
            tile.push_back(std::move(colours));
        }
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const double dx = x - 12.0, dy = y - 12.0;
                const double d = 12.5 - std::sqrt(dx * dx + dy * dy);
                alpha[y * kSide + x] = d <= 0 ? 0 : d >= 3 ? 255 : static_cast<uint8_t>(d * 255 / 3);
            }
        }
    }
};

const Pictures& pictures() {
    static const Pictures p;
    return p;
}

// The engine's side: the tile pictures, the pattern holding them and the destination.
struct EngineBoard {
    std::vector<std::unique_ptr<CGraphicsObject>> tiles;
    std::vector<uint8_t> alpha = pictures().alpha;
    CPattern pattern{nullptr, CXSize(kWidth, kHeight), CXSize(kSide, kSide), 1};
    CGraphicsObject destination{nullptr, CXSize(kWidth, kHeight), 16};
    bool withAlpha;

    explicit EngineBoard(bool alphaTiles) : withAlpha(alphaTiles) {
        for (int i = 0; i < kTiles; ++i) {
            auto tile = std::make_unique<CGraphicsObject>(nullptr, CXSize(kSide, kSide), 16);
            std::memcpy(tile->GetDataPtr(), pictures().tile[i].data(), kSide * kSide * 2);
            if (alphaTiles) {
                tile->AlphaChannel(reinterpret_cast<char*>(alpha.data()));
                tile->GetChannelSize(3) = kSide * kSide;
            }
            tiles.push_back(std::move(tile));
        }
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                pattern.add(CXString("t"), column, row, 0, tiles[tileOf(column, row)].get(), 0, CXString());
        std::memset(destination.GetDataPtr(), 0, kPixels * 2);
    }
    ~EngineBoard() {
        pattern.removeAll();
        if (withAlpha)
            for (auto& tile : tiles) tile->AlphaChannel(nullptr);  // the plane is ours
    }
    EngineBoard(const EngineBoard&) = delete;
    EngineBoard& operator=(const EngineBoard&) = delete;

    void frame() {
        pattern.SetDestiny(&destination);
        pattern.Redraw();
    }
};

// pixman's side: the same tiles as pixman images, composed cell by cell.
struct PixmanBoard {
    std::vector<uint16_t> screenPixels = std::vector<uint16_t>(kPixels);
    std::vector<std::vector<uint16_t>> tilePixels = pictures().tile;
    std::vector<uint32_t> maskRows;  // the alpha plane in rows of whole 32-bit words, as pixman wants them
    pixman_image_t* screen;
    pixman_image_t* mask = nullptr;
    std::vector<pixman_image_t*> tiles;

    explicit PixmanBoard(bool alphaTiles) {
        screen = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(screenPixels.data()),
                                          kWidth * 2);
        // Tiles of 25 pixels at 16 bits are 50 bytes a row: pixman wants rows of whole words, so each is copied
        // into rows of 52 bytes.
        constexpr int stride = (kSide * 2 + 3) / 4 * 4;
        for (auto& pixels : tilePixels) {
            std::vector<uint16_t> padded(static_cast<std::size_t>(stride / 2) * kSide);
            for (int y = 0; y < kSide; ++y) std::memcpy(&padded[static_cast<std::size_t>(y) * (stride / 2)], &pixels[y * kSide], kSide * 2);
            pixels = std::move(padded);
            tiles.push_back(pixman_image_create_bits(PIXMAN_r5g6b5, kSide, kSide, reinterpret_cast<uint32_t*>(pixels.data()),
                                                     stride));
        }
        if (alphaTiles) {
            constexpr int maskStride = (kSide + 3) / 4 * 4;
            maskRows.assign(static_cast<std::size_t>(maskStride / 4) * kSide, 0);
            auto* bytes = reinterpret_cast<uint8_t*>(maskRows.data());
            for (int y = 0; y < kSide; ++y) std::memcpy(bytes + y * maskStride, &pictures().alpha[y * kSide], kSide);
            mask = pixman_image_create_bits(PIXMAN_a8, kSide, kSide, maskRows.data(), maskStride);
        }
    }
    ~PixmanBoard() {
        pixman_image_unref(screen);
        if (mask != nullptr) pixman_image_unref(mask);
        for (auto* t : tiles) pixman_image_unref(t);
    }
    PixmanBoard(const PixmanBoard&) = delete;
    PixmanBoard& operator=(const PixmanBoard&) = delete;

    void frame() {
        const pixman_op_t op = mask != nullptr ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                pixman_image_composite32(op, tiles[tileOf(column, row)], mask, screen, 0, 0, 0, 0, column * kSide,
                                         row * kSide, kSide, kSide);
    }
};

void PatternOpaque(benchmark::State& state) {
    EngineBoard board(false);
    for (auto _ : state) {
        board.frame();
        benchmark::ClobberMemory();
    }
    reportScreens(state, kPixels);
}

void PatternOpaquePixman(benchmark::State& state) {
    PixmanBoard board(false);
    for (auto _ : state) {
        board.frame();
        benchmark::ClobberMemory();
    }
    reportScreens(state, kPixels);
}

void PatternAlpha(benchmark::State& state) {
    EngineBoard board(true);
    for (auto _ : state) {
        board.frame();
        benchmark::ClobberMemory();
    }
    reportScreens(state, kPixels);
}

void PatternAlphaPixman(benchmark::State& state) {
    PixmanBoard board(true);
    for (auto _ : state) {
        board.frame();
        benchmark::ClobberMemory();
    }
    reportScreens(state, kPixels);
}

void FrameMemcpy(benchmark::State& state) { memcpyScreens(state, kPixels); }

// Pixels whose channels differ by more than one step of rounding.
int64_t differing(const uint16_t* a, const uint16_t* b) {
    int64_t count = 0;
    for (std::size_t i = 0; i < kPixels; ++i) {
        const int dr = std::abs((a[i] >> 11) - (b[i] >> 11)), dg = std::abs(((a[i] >> 5) & 63) - ((b[i] >> 5) & 63)),
                  db = std::abs((a[i] & 31) - (b[i] & 31));
        if (dr > 1 || dg > 1 || db > 1) ++count;
    }
    return count;
}

// Not timed: the engine's board against pixman's, for both kinds of tiles.
void SameBoard(benchmark::State& state) {
    int64_t counts[2];
    for (bool alpha : {false, true}) {
        EngineBoard engine(alpha);
        PixmanBoard reference(alpha);
        engine.frame();
        reference.frame();
        counts[alpha] = differing(reinterpret_cast<const uint16_t*>(engine.destination.GetDataPtr()),
                                  reference.screenPixels.data());
    }
    for (auto _ : state) benchmark::DoNotOptimize(counts);
    state.counters["differingOpaque"] = static_cast<double>(counts[0]);
    state.counters["differingAlpha"] = static_cast<double>(counts[1]);
}

} // namespace

BENCHMARK(SameBoard)->Iterations(1);
BENCHMARK(PatternOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(PatternOpaquePixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(PatternAlpha)->Unit(benchmark::kMicrosecond);
BENCHMARK(PatternAlphaPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameMemcpy)->Unit(benchmark::kMicrosecond);
