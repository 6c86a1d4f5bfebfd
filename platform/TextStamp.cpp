/*
 * Turns a text into a block of black and white pixels, one fixed cell per character. render sizes
 * the buffer and fills it with paper, looks each character up with letterOf and inks its dots as
 * small squares. It keeps no state, and what the buffer held before is replaced.
 */
#include "platform/TextStamp.h"

#include <cstddef>

namespace platform {

namespace {

// Letters of 5 x 7 dots, each drawn as 2 x 2 pixels with a pixel of paper around them.
constexpr int DOTS_WIDE = 5;
// Dots, margins and cell size must agree: 1 + 5 * 2 + 1 is CELL_WIDTH (12) and 1 + 7 * 2 + 1 is
// CELL_HEIGHT (16). Larger letters would run into the next cell or past the end of the buffer.
constexpr int DOTS_HIGH = 7;
constexpr int DOT = 2;
constexpr int LEFT = 1;
constexpr int TOP = 1;

struct Letter {
    char character;
    const char* rows[DOTS_HIGH];
};

// Each row string needs DOTS_WIDE characters, since render indexes them without checking the
// length; '#' is ink and everything else stays paper.
constexpr Letter LETTERS[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
};

const Letter* letterOf(char c) {
    for (const Letter& letter : LETTERS)
        if (letter.character == c) return &letter;
    // Null tells render to leave the cell blank, which is also how a space is drawn.
    return nullptr;
}

} // namespace

void TextStamp::render(const std::string& text, std::vector<uint32_t>& pixels, int& width, int& height) {
    width = static_cast<int>(text.size()) * CELL_WIDTH;
    height = text.empty() ? 0 : CELL_HEIGHT;
    pixels.assign(static_cast<size_t>(width) * height, PAPER);
    for (size_t i = 0; i < text.size(); ++i) {
        const Letter* letter = letterOf(text[i]);
        if (letter == nullptr) continue;
        const int cellX = static_cast<int>(i) * CELL_WIDTH + LEFT;
        for (int row = 0; row < DOTS_HIGH; ++row)
            for (int column = 0; column < DOTS_WIDE; ++column) {
                if (letter->rows[row][column] != '#') continue;
                for (int dy = 0; dy < DOT; ++dy)
                    for (int dx = 0; dx < DOT; ++dx) {
                        const int x = cellX + column * DOT + dx;
                        const int y = TOP + row * DOT + dy;
                        // For the second character, cellX is 13, so its last column covers x 21
                        // and 22, and its last row y 13 and 14; x 23 and y 15 remain paper.
                        pixels[static_cast<size_t>(y) * width + x] = INK;
                    }
            }
    }
}

} // namespace platform
