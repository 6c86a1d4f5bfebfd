/*
 * Swaps a character typed with Alt for its Polish letter by scanning a small fixed table.
 */
#include "shell/CAltGrKeyMap.h"

namespace {

struct AltLetter {
    unsigned char letter;
    unsigned char polish;  // Windows-1250
};

constexpr AltLetter ALT_LETTERS[] = {
    {'A', 0xA5}, {'C', 0xC6}, {'E', 0xCA}, {'L', 0xA3}, {'N', 0xD1}, {'O', 0xD3}, {'S', 0x8C}, {'X', 0x8F}, {'Z', 0xAF},
    {'a', 0xB9}, {'c', 0xE6}, {'e', 0xEA}, {'l', 0xB3}, {'n', 0xF1}, {'o', 0xF3}, {'s', 0x9C}, {'x', 0x9F}, {'z', 0xBF},
};

} // namespace

// Shift is unused because the letter's case already picks the entry: 'A' gives 0xA5, 'a' gives
// 0xB9.
unsigned char CAltGrKeyMap::mapChar(unsigned char character, bool alt, bool /*shift*/) const {
    if (!alt) return character;
    for (const AltLetter& entry : ALT_LETTERS)
        if (entry.letter == character) return entry.polish;
    return character;
}
