#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// The pixel layouts the engine draws with and the per-channel arithmetic of
// its copy routines. Pixels are read and written through memcpy, so a block
// may start at any byte; the compiler turns these into plain loads and stores.
// Every helper works on uint16_t values: channel arithmetic never needs more
// than 16 bits, and typed so, the compiler runs the loops on 16-bit lanes.
template <unsigned RedShift, unsigned GreenMax>
struct CPixelLayout {
    /// The largest value of the green field (31 for 5-5-5, 63 for 5-6-5).
    static constexpr uint16_t kGreenMax = GreenMax;
    /// The red field (0-31).
    static constexpr uint16_t red(uint16_t p) { return static_cast<uint16_t>((p >> RedShift) & 31u); }
    /// The green field (0-31 or 0-63).
    static constexpr uint16_t green(uint16_t p) { return static_cast<uint16_t>((p >> 5) & GreenMax); }
    /// The blue field (0-31).
    static constexpr uint16_t blue(uint16_t p) { return static_cast<uint16_t>(p & 31u); }
    /// The pixel of three fields already within their ranges.
    static constexpr uint16_t pack(uint16_t r, uint16_t g, uint16_t b) {
        return static_cast<uint16_t>(r << RedShift | g << 5 | b);
    }
};

// 5-5-5: red in bits 10-14, green 5-9, blue 0-4.
using CPixel555 = CPixelLayout<10, 31>;
// 5-6-5: red in bits 11-15, green 5-10, blue 0-4.
using CPixel565 = CPixelLayout<11, 63>;

class CPixelFormat {
public:
    /// The 16-bit pixel at p.
    static uint16_t load16(const char* p) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    /// Stores a 16-bit pixel at p.
    static void store16(char* p, uint16_t v) { std::memcpy(p, &v, 2); }
    /// The 32-bit pixel at p.
    static uint32_t load32(const char* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    /// Stores a 32-bit pixel at p.
    static void store32(char* p, uint32_t v) { std::memcpy(p, &v, 4); }
    /// Stores the 16-bit pixel n times from p on.
    static void fill16(char* p, size_t n, uint16_t v) {
        for (size_t i = 0; i < n; ++i) store16(p + 2 * i, v);
    }
    /// Stores the 32-bit pixel n times from p on.
    static void fill32(char* p, size_t n, uint32_t v) {
        for (size_t i = 0; i < n; ++i) store32(p + 4 * i, v);
    }

    /// The weighted mix of a source and a destination channel (0-63) with a
    /// weight a (0-255): floor((d × 256 + (s − d) × a) / 256) = (s × a + d ×
    /// (256 − a)) >> 8, the value the shared multiplication table gives. The
    /// sum never exceeds 63 × 256, so 16 bits hold every step.
    static constexpr uint16_t mix(uint16_t s, uint16_t d, uint16_t a) {
        return static_cast<uint16_t>(static_cast<uint16_t>(s * a) +
                                     static_cast<uint16_t>(d * static_cast<uint16_t>(256 - a))) >>
               8;
    }
    /// mix + 1, held at max: the rule of the alpha routines.
    static constexpr uint16_t mixUp(uint16_t s, uint16_t d, uint16_t a, uint16_t max) {
        const uint16_t v = static_cast<uint16_t>(mix(s, d, a) + 1);
        return v > max ? max : v;
    }
};
