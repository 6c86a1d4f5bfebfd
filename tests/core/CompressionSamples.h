#pragma once
// Sample data for the round trips of the graphics data coders: random bytes,
// 16-bit pictures with gradients and flat areas, alpha planes and long runs.
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace compression_samples {

struct Sample {
    std::string name;
    std::vector<char> bytes;
};

// Test names print the sample's name, not its bytes.
inline void PrintTo(const Sample& sample, std::ostream* os) { *os << sample.name; }

inline std::vector<char> randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<char> out(n);
    for (auto& b : out) b = static_cast<char>(rng() & 0xFF);
    return out;
}

// A 16-bit (RGB565, little-endian) picture: a sky gradient, a flat ground, a
// flat box and a noisy patch.
inline std::vector<char> picture16(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<char> out(static_cast<size_t>(width) * height * 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t pixel;
            if (y > height * 2 / 3) {
                pixel = 0x3A07; // ground
            } else if (x > width / 4 && x < width / 2 && y > height / 3) {
                pixel = 0xF800; // box
            } else if (x > width * 3 / 4 && y < height / 4) {
                pixel = static_cast<uint16_t>(rng());
            } else {
                pixel = static_cast<uint16_t>((y * 31 / height) | ((x * 63 / width) << 5) | (31 << 11));
            }
            const size_t at = (static_cast<size_t>(y) * width + x) * 2;
            out[at] = static_cast<char>(pixel & 0xFF);
            out[at + 1] = static_cast<char>(pixel >> 8);
        }
    }
    return out;
}

// An alpha plane: transparent around an opaque ellipse with a soft edge.
inline std::vector<char> alphaPlane(int width, int height) {
    std::vector<char> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.0);
            const double dy = (y - height / 2.0) / (height / 2.0);
            const double d = dx * dx + dy * dy;
            const int a = d < 0.8 ? 255 : d > 1.0 ? 0 : static_cast<int>((1.0 - d) / 0.2 * 255);
            out[static_cast<size_t>(y) * width + x] = static_cast<char>(a);
        }
    }
    return out;
}

// Long repetitive stretches that turn into noise: the dictionary coders must
// cope with data that stops suiting what they learnt.
inline std::vector<char> repetitiveThenRandom() {
    std::vector<char> out;
    const std::string words = "the quick brown fox jumps over the lazy dog ";
    std::mt19937 rng(7);
    for (int i = 0; i < 6000; ++i) {
        const auto take = static_cast<long>(rng() % words.size()) + 1;
        out.insert(out.end(), words.begin(), words.begin() + take);
    }
    const auto noise = randomBytes(150000, 11);
    out.insert(out.end(), noise.begin(), noise.end());
    return out;
}

// Few symbols of uneven frequency, long enough for a dictionary coder to fill
// its whole dictionary at its widest codes.
inline std::vector<char> skewedSymbols(size_t n) {
    std::mt19937 rng(5);
    static const char symbols[] = "aaaabbbbccd";
    std::vector<char> out(n);
    for (auto& b : out) b = symbols[rng() % 11];
    return out;
}

inline std::vector<Sample> all() {
    return {
        {"Empty", {}},
        {"OneByte", {'A'}},
        {"TwoBytes", {'A', 'A'}},
        {"Random", randomBytes(10007, 1)},
        {"RandomLarge", randomBytes(300000, 2)},
        {"Picture16", picture16(320, 240, 3)},
        {"AlphaPlane", alphaPlane(199, 101)},
        {"Zeros", std::vector<char>(100001, 0)},
        {"RepetitiveThenRandom", repetitiveThenRandom()},
        {"SkewedSymbols", skewedSymbols(900000)},
    };
}

} // namespace compression_samples
