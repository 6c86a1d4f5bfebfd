// A 640 × 480 MPEG-1 movie of 50 moving frames (written once by the
// engine's movie encoder into TMPDIR): decoded and converted into RGB565
// frame by frame through the player's decoder, beside FFmpeg decoding
// alone, its frames left in their own YUV. Rates are in frames per second.
#include "platform/MovieDecoder.h"
#include "platform/MovieEncoder.h"
#include "platform/PathResolver.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Encodes a short test movie on demand and times two ways of decoding it to the end. Both
// benchmarks call moviePath() before their loops, so writing the file is not timed. Each iteration
// opens the movie afresh and closes it again, so that cost is part of the measured time. Frames
// are counted as they come out of the decoder, and the total over the whole run gives the rate.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 50;

// The movie's path, written on first use: colour waves that move a little every frame.
const std::string& moviePath() {
    // The initialiser runs once per process: whichever benchmark asks first has the movie encoded,
    // and the other reuses the file.
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset and gives /tmp.
        const std::filesystem::path file =
            std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "tandrel-movie-bench.mpg";
        platform::MovieEncoder::Clip clip;
        clip.kind = platform::MovieEncoder::Kind::Mpeg1;
        clip.width = kWidth;
        clip.height = kHeight;
        for (int f = 0; f < kFrames; ++f) {
            std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
                    // Sine and cosine stay within -1 and 1, so the value lies between 1 and 255
                    // and the cast cannot wrap. The wave moves left: what stood at x = 4 in frame
                    // 0 stands at x = 0 in frame 1.
                    p[0] = static_cast<uint8_t>(128 + 127 * std::sin((x + 4 * f) * 0.02));
                    p[1] = static_cast<uint8_t>(128 + 127 * std::cos((y + 3 * f) * 0.03));
                    p[2] = static_cast<uint8_t>(((x + f) ^ y) & 0xFF);
                }
            clip.frames.push_back(std::move(rgb));
        }
        if (!platform::MovieEncoder::write(file.string(), clip)) std::abort();
        return file.string();
    }();
    return path;
}

void BM_MovieDecodeAndConvert(benchmark::State& state) {
    // The player's decoder is given the Windows form of the path, FFmpeg the Linux one.
    const std::string name = platform::PathResolver::instance().toWindows(moviePath());
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    int64_t frames = 0;
    for (auto _ : state) {
        platform::MovieDecoder decoder;
        if (!decoder.open(name)) {
            state.SkipWithError("the movie does not open");
            return;
        }
        while (decoder.decodeFrame()) {
            // The frame has to be converted before dropFrame() lets it go. A row takes 1280 bytes,
            // two for each of 640 pixels.
            decoder.convertFrame(reinterpret_cast<uint8_t*>(pixels.data()), kWidth * 2,
                                 platform::MovieDecoder::PixelFormat::Rgb565);
            decoder.dropFrame();
            ++frames;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_MovieDecodeAndConvert)->Unit(benchmark::kMillisecond);

void BM_FfmpegDecodeOnly(benchmark::State& state) {
    const std::string& path = moviePath();
    int64_t frames = 0;
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0) {
            state.SkipWithError("the movie does not open");
            return;
        }
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[index]->codecpar);
        // Must be set before avcodec_open2() to take effect; it keeps FFmpeg's decoding on one
        // thread.
        context->thread_count = 1;
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&] {
            // One packet may yield no frame or several. A nonzero result ends the loop, whether
            // the decoder wants more input or has reached the end.
            while (avcodec_receive_frame(context, frame) == 0) {
                benchmark::DoNotOptimize(frame->data[0]);
                av_frame_unref(frame);
                ++frames;
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index) {
                avcodec_send_packet(context, packet);
                drain();
            }
            av_packet_unref(packet);
        }
        // The null packet announces the end of input, so the decoder hands out frames it still
        // holds for reordering; without it they would go uncounted.
        avcodec_send_packet(context, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_FfmpegDecodeOnly)->Unit(benchmark::kMillisecond);

} // namespace
