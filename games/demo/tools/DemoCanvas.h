#pragma once
// A 16-bit (5-6-5) drawing surface with an alpha plane for the demo game's
// pictures: rectangles, discs, ellipses, lines and gradients, enough to draw
// every background, character and button of the demo by program (its words
// are texts in the game's fonts).
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tandrel::demo {

/// The 5-6-5 pixel of an 8-bit-per-channel colour.
constexpr uint16_t rgb(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

/// The colour between a and b at t/n (channel by channel).
inline uint16_t mix(uint16_t a, uint16_t b, int t, int n) {
    auto ch = [&](int shift, int mask) {
        const int x = (a >> shift) & mask, y = (b >> shift) & mask;
        return ((x * (n - t) + y * t) / n) << shift;
    };
    return static_cast<uint16_t>(ch(11, 31) | ch(5, 63) | ch(0, 31));
}

class Canvas {
public:
    /// A width × height surface filled with the colour; fully opaque when opaque, else fully transparent.
    Canvas(int width, int height, uint16_t colour = 0, bool opaque = true)
        : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width * height), colour),
          m_alpha(static_cast<size_t>(width * height), opaque ? 255 : 0) {}

    /// The width in pixels.
    int width() const { return m_width; }
    /// The height in pixels.
    int height() const { return m_height; }
    /// The pixels, rows of width().
    const std::vector<uint16_t>& pixels() const { return m_pixels; }
    /// The alpha plane, rows of width() (0 transparent, 255 opaque).
    const std::vector<uint8_t>& alpha() const { return m_alpha; }

    /// Sets one pixel (opaque); nothing outside.
    void put(int x, int y, uint16_t colour) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        m_pixels[static_cast<size_t>(y * m_width + x)] = colour;
        m_alpha[static_cast<size_t>(y * m_width + x)] = 255;
    }
    /// Sets one pixel with the alpha (0 transparent, 255 opaque); nothing outside.
    void put(int x, int y, uint16_t colour, uint8_t alpha) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        m_pixels[static_cast<size_t>(y * m_width + x)] = colour;
        m_alpha[static_cast<size_t>(y * m_width + x)] = alpha;
    }
    /// Gives every transparent pixel beside an opaque one the colour at the alpha: a soft one-pixel edge.
    void soften(uint16_t colour, uint8_t alpha) {
        auto opaque = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < m_width && y < m_height && m_alpha[static_cast<size_t>(y * m_width + x)] == 255;
        };
        std::vector<std::pair<int, int>> edge;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (m_alpha[static_cast<size_t>(y * m_width + x)] == 0 &&
                    (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)))
                    edge.emplace_back(x, y);
        for (const auto& [x, y] : edge) put(x, y, colour, alpha);
    }
    /// Fills the rectangle (right and bottom excluded).
    void rect(int left, int top, int right, int bottom, uint16_t colour) {
        for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, m_width); ++x) put(x, y, colour);
    }
    /// Draws the outline of the rectangle, `thick` pixels wide.
    void frame(int left, int top, int right, int bottom, int thick, uint16_t colour) {
        rect(left, top, right, top + thick, colour);
        rect(left, bottom - thick, right, bottom, colour);
        rect(left, top, left + thick, bottom, colour);
        rect(right - thick, top, right, bottom, colour);
    }
    /// Fills the rows top..bottom with a vertical gradient from a to b.
    void gradient(int top, int bottom, uint16_t a, uint16_t b) {
        for (int y = top; y < bottom; ++y) rect(0, y, m_width, y + 1, mix(a, b, y - top, std::max(bottom - top - 1, 1)));
    }
    /// Fills the disc of radius r around (cx, cy).
    void disc(int cx, int cy, int r, uint16_t colour) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) put(cx + x, cy + y, colour);
    }
    /// Fills an ellipse of radii rx, ry around (cx, cy).
    void ellipse(int cx, int cy, int rx, int ry, uint16_t colour) {
        const int64_t a = int64_t{rx} * rx, b = int64_t{ry} * ry;
        for (int y = -ry; y <= ry; ++y)
            for (int x = -rx; x <= rx; ++x)
                if (x * x * b + y * y * a <= a * b) put(cx + x, cy + y, colour);
    }
    /// Draws a line `thick` pixels wide from (x0, y0) to (x1, y1).
    void line(int x0, int y0, int x1, int y1, int thick, uint16_t colour) {
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            rect(x - thick / 2, y - thick / 2, x - thick / 2 + thick, y - thick / 2 + thick, colour);
        }
    }

private:
    int m_width, m_height;
    std::vector<uint16_t> m_pixels;
    std::vector<uint8_t> m_alpha;
};

} // namespace tandrel::demo
