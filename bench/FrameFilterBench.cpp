// STATICFILTER's picture operations on an 800 × 600 picture at 16 bits, each
// making its new buffers in one pass, beside memcpy of the same bytes; SCALE
// and ROTATE also beside pixman (the reference software compositor) drawing
// the same transform with its nearest filter, and BLUR beside pixman's 3 × 3
// convolution filter.
#include "objects/graphic/CFrameOperations.h"
#include "platform/CrtRandom.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using Ops = CFrameOperations;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

// The generator's fixed seed gives each run of the program the same pixels and alpha, so timings
// compare like with like.
struct Picture {
    Picture() : pixels(kPixels), alpha(kPixels) {
        std::mt19937 random(7);
        for (size_t i = 0; i < kPixels; ++i) {
            pixels[i] = static_cast<uint16_t>(random());
            // Roughly one pixel in four gets alpha 0 and the others 255. Both draws come from one
            // generator, so swapping these two lines or adding a draw changes the whole picture.
            alpha[i] = static_cast<char>(random() % 4 == 0 ? 0 : 255);
        }
    }
    // Lends pointers into the two vectors without copying, so the view must not outlive this
    // Picture. Without alpha the plane's pointer is null.
    Ops::Picture view(bool withAlpha) const {
        Ops::Picture p;
        p.pixels = reinterpret_cast<const char*>(pixels.data());
        p.alpha = withAlpha ? alpha.data() : nullptr;
        p.width = kWidth;
        p.height = kHeight;
        return p;
    }
    std::vector<uint16_t> pixels;
    std::vector<char> alpha;
};

// Built on the first call and then shared, read-only, by the benchmarks in this program.
const Picture& picture() {
    static const Picture p;
    return p;
}

// Counts the source's colour bytes only, 800 × 600 × 2 = 960,000 per iteration. Alpha bytes are
// left out, and so is a different output size: a 1000 × 750 result is still credited with 960,000.
void report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels * 2));
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint16_t> to(kPixels);
    for (auto _ : state) {
        // A new buffer each time, as every operation makes one.
        std::unique_ptr<char[]> fresh(new char[kPixels * 2]);
        std::memcpy(fresh.get(), picture().pixels.data(), kPixels * 2);
        benchmark::DoNotOptimize(fresh.get());
    }
    report(state);
}
BENCHMARK(BM_Memcpy);

// Seeds the generator once, before the loop, so each benchmark begins from the same random state.
// The result is declared inside the loop, so releasing its buffers is timed along with making
// them.
void run(benchmark::State& state, Ops::Kind kind, const Ops::Params& params, bool withAlpha) {
    platform::CrtRandom::srand(1);
    for (auto _ : state) {
        Ops::Result out;
        benchmark::DoNotOptimize(Ops::run(kind, params, picture().view(withAlpha), out));
        benchmark::DoNotOptimize(out.pixels.get());
    }
    report(state);
}

// Sets properties as text through the operation's own setter, starting from default parameters.
// Callers evaluate this before the timed loop starts, so handling the text costs the figures
// nothing. The kind given here must match the one passed to run.
Ops::Params with(Ops::Kind kind, std::initializer_list<std::pair<const char*, const char*>> values) {
    Ops::Params params;
    for (const auto& [name, value] : values) Ops::setProperty(kind, params, CXString(name), CXString(value));
    return params;
}

void BM_ColorChannel(benchmark::State& state) { run(state, Ops::COLORCHANNEL, with(Ops::COLORCHANNEL, {{"CHANNELS", "GB"}}), false); }
BENCHMARK(BM_ColorChannel);
void BM_GrayScale(benchmark::State& state) { run(state, Ops::GRAYSCALE, Ops::Params(), false); }
BENCHMARK(BM_GrayScale);
void BM_Negative(benchmark::State& state) { run(state, Ops::NEGATIVE, Ops::Params(), true); }
BENCHMARK(BM_Negative);
void BM_RandomJitter(benchmark::State& state) { run(state, Ops::RANDOMJITTER, Ops::Params(), false); }
BENCHMARK(BM_RandomJitter);
void BM_Waves(benchmark::State& state) { run(state, Ops::WAVES, with(Ops::WAVES, {{"DENSITY", "0.1"}}), true); }
BENCHMARK(BM_Waves);
void BM_Blur(benchmark::State& state) { run(state, Ops::BLUR, Ops::Params(), false); }
BENCHMARK(BM_Blur);
void BM_Scale(benchmark::State& state) {
    run(state, Ops::SCALE, with(Ops::SCALE, {{"FACTORX", "1.25"}, {"FACTORY", "1.25"}}), true);
}
BENCHMARK(BM_Scale);
void BM_Rotate(benchmark::State& state) { run(state, Ops::ROTATE, with(Ops::ROTATE, {{"ANGLE", "30"}}), true); }
BENCHMARK(BM_Rotate);

// pixman drawing the source through a transform (or a filter) into a new destination of the given size.
void pixmanRun(benchmark::State& state, int width, int height, const pixman_transform_t& transform,
               pixman_filter_t filter, const pixman_fixed_t* filterParams, int filterParamCount) {
    // pixman takes a non-const pointer, hence the const_cast, but the shared picture is only read
    // as a source. The row stride is in bytes and must be a multiple of 4; 1600 is.
    pixman_image_t* source = pixman_image_create_bits(
        PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(const_cast<uint16_t*>(picture().pixels.data())),
        kWidth * 2);
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, filter, filterParams, filterParamCount);
    for (auto _ : state) {
        // Rounds the row up to whole 32-bit words, as pixman requires: a width of 1001 needs 2002
        // bytes and gets 2004.
        const int stride = ((width * 2 + 3) / 4) * 4;
        std::unique_ptr<char[]> fresh(new char[static_cast<size_t>(stride) * height]);
        std::memset(fresh.get(), 0, static_cast<size_t>(stride) * height);
        pixman_image_t* destination =
            pixman_image_create_bits(PIXMAN_r5g6b5, width, height, reinterpret_cast<uint32_t*>(fresh.get()), stride);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, width, height);
        // Frees only the image header; the pixels belong to fresh, which must outlive the image.
        pixman_image_unref(destination);
        benchmark::DoNotOptimize(fresh.get());
    }
    pixman_image_unref(source);
    report(state);
}

void BM_PixmanScale(benchmark::State& state) {
    pixman_transform_t transform;
    // A pixman transform maps destination points back to source points, so enlarging by 1.25 takes
    // the inverse, 0.8: destination x 1000 maps to source x 800.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(1 / 1.25), pixman_double_to_fixed(1 / 1.25));
    pixmanRun(state, 1000, 750, transform, PIXMAN_FILTER_NEAREST, nullptr, 0);
}
BENCHMARK(BM_PixmanScale);

void BM_PixmanRotate(benchmark::State& state) {
    // The same turn about the centre into the same size as ROTATE makes.
    Ops::Result out;
    // Run once, untimed, only to learn the size of the turned picture.
    Ops::run(Ops::ROTATE, with(Ops::ROTATE, {{"ANGLE", "30"}}), picture().view(false), out);
    const double a = 30 * 3.141592653589793 / 180;
    pixman_transform_t transform;
    // The steps apply in the order written: the destination's centre moves to the origin, the turn
    // follows, then the origin moves to the source's centre at (400, 300). Reordering them would
    // turn the picture about another point.
    pixman_transform_init_translate(&transform, pixman_double_to_fixed(-out.width / 2.0),
                                    pixman_double_to_fixed(-out.height / 2.0));
    // The sine is negated because the mapping runs from destination to source, so it turns the
    // opposite way.
    pixman_transform_rotate(&transform, nullptr, pixman_double_to_fixed(std::cos(a)), pixman_double_to_fixed(-std::sin(a)));
    pixman_transform_translate(&transform, nullptr, pixman_double_to_fixed(kWidth / 2.0), pixman_double_to_fixed(kHeight / 2.0));
    pixmanRun(state, out.width, out.height, transform, PIXMAN_FILTER_NEAREST, nullptr, 0);
}
BENCHMARK(BM_PixmanRotate);

void BM_PixmanBlur3x3(benchmark::State& state) {
    // Eight neighbours at a sixteenth each and the centre at a half: BLUR's weights.
    std::vector<pixman_fixed_t> params = {pixman_int_to_fixed(3), pixman_int_to_fixed(3)};
    // Index 4 is the middle of the 3 × 3 kernel. The weights sum to 8/16 + 1/2 = 1, which keeps
    // overall brightness. They follow the kernel's width and height, making 11 parameters.
    for (int i = 0; i < 9; ++i) params.push_back(pixman_double_to_fixed(i == 4 ? 0.5 : 1.0 / 16));
    pixman_transform_t identity;
    pixman_transform_init_identity(&identity);
    pixmanRun(state, kWidth, kHeight, identity, PIXMAN_FILTER_CONVOLUTION, params.data(), static_cast<int>(params.size()));
}
BENCHMARK(BM_PixmanBlur3x3);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
