#pragma once
// Movies the tests write with FFmpeg's encoders (platform::MovieEncoder): a
// lossless AVI of 10 frames of 64 × 48 (each frame its own colours, exact in
// RGB565), with or without a PCM tone, and the same pictures as MPEG-1 with
// MPEG audio layer II.
#include "platform/MovieEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace tandrel::test {

struct MovieClips {
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;
    static constexpr int FRAMES = 10;
    static constexpr int FPS = 25;

    struct Rgb {
        uint8_t r, g, b;
        /// The colour as an RGB565 pixel.
        uint16_t rgb565() const { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }
    };

    /// The colour of the left half of frame i (its right half is the frame's complement).
    static Rgb left(int i) { return Rgb{static_cast<uint8_t>(0x18 * i), static_cast<uint8_t>(0x80 + 4 * i), static_cast<uint8_t>(0xF8 - 8 * i)}; }
    static Rgb right(int i) { return Rgb{static_cast<uint8_t>(0xF8 - 0x18 * i), static_cast<uint8_t>(0x40), static_cast<uint8_t>(8 * i)}; }

    /// The clip's pictures at a size (left half, right half per frame).
    static platform::MovieEncoder::Clip clip(platform::MovieEncoder::Kind kind, bool sound, int width = WIDTH,
                                             int height = HEIGHT, int frames = FRAMES) {
        platform::MovieEncoder::Clip clip;
        clip.kind = kind;
        clip.width = width;
        clip.height = height;
        clip.framesPerSecond = FPS;
        for (int i = 0; i < frames; ++i) {
            std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const Rgb c = x < width / 2 ? left(i % FRAMES) : right(i % FRAMES);
                    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                    p[0] = c.r, p[1] = c.g, p[2] = c.b;
                }
            }
            clip.frames.push_back(std::move(rgb));
        }
        if (sound) {
            const bool mpeg = kind == platform::MovieEncoder::Kind::Mpeg1;
            clip.sampleRate = mpeg ? 44100 : 22050;
            clip.channels = 1;
            clip.samples = platform::MovieEncoder::tone(clip.sampleRate * frames / FPS, clip.sampleRate, 1, 440.0, 12000);
        }
        return clip;
    }

    /// Writes the clip to the path (its folder made); fails the test when it cannot.
    static void write(const std::filesystem::path& path, const platform::MovieEncoder::Clip& clip) {
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        ASSERT_TRUE(platform::MovieEncoder::write(path.string(), clip, &error)) << error;
    }
};

} // namespace tandrel::test
