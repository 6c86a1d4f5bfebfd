#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes small movies with FFmpeg's encoders, for the tests, the benchmarks
// and the demo's asset maker: pictures given as 8-bit RGB triples, sound as
// 16-bit samples.
//
//   Lossless: an AVI of HuffYUV pictures (exact RGB) and PCM sound.
//   Raw:      an AVI of uncompressed BGR pictures and PCM sound.
//   Mpeg1:    an MPEG program stream of MPEG-1 video and MPEG audio layer II
//             (sides must be multiples of 16; 32000, 44100 or 48000 Hz).
struct MovieEncoder {
    enum class Kind { Lossless, Raw, Mpeg1 };

    /// What goes into a movie.
    struct Clip {
        Kind kind = Kind::Lossless;
        int width = 0;
        int height = 0;
        int framesPerSecond = 25;
        /// One picture per frame, width × height × 3 bytes each (R, G, B).
        std::vector<std::vector<uint8_t>> frames;
        /// Interleaved 16-bit samples; none for a movie without sound.
        std::vector<int16_t> samples;
        int sampleRate = 22050;
        int channels = 1;
    };

    /// Writes the clip to the Linux path (replacing a file there); false with the reason in error (when given).
    static bool write(const std::string& path, const Clip& clip, std::string* error = nullptr);
    /// A sine tone of that many frames, frequency and amplitude, in the channels (interleaved).
    static std::vector<int16_t> tone(int frames, int sampleRate, int channels, double frequency, int amplitude);
};

} // namespace platform
