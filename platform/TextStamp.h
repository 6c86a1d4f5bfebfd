#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A short line of text in the platform's own small bitmap font, as a
// system's default device context writes it: black letters on an opaque
// white background, one fixed cell per character. The font has the digits,
// the blank, ':', '-', '.' and the capitals F, P and S (what the development
// edition's frame-rate line needs); any other character is a blank cell.
class TextStamp {
public:
    /// The width of a character's cell in pixels.
    static constexpr int CELL_WIDTH = 12;
    /// The height of the line in pixels.
    static constexpr int CELL_HEIGHT = 16;
    /// The letters' colour (0x00RRGGBB).
    static constexpr uint32_t INK = 0x000000u;
    /// The background's colour (0x00RRGGBB).
    static constexpr uint32_t PAPER = 0xFFFFFFu;

    /// Draws the text into pixels (0x00RRGGBB, rows of width pixels) and sets width and height; an empty text
    /// gives no pixels and a width of 0.
    static void render(const std::string& text, std::vector<uint32_t>& pixels, int& width, int& height);
};

} // namespace platform
