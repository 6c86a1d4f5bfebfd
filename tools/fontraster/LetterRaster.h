#pragma once
// Letters of a TrueType font rasterised with FreeType into letter frames of
// one size (CP1250 bytes: ASCII and the Polish letters), ready to be made
// into a bitmap font (FontFile.h).
#include "tools/fontraster/LetterFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tandrel::fontraster {

/// The Unicode code point of a CP1250 byte: ASCII as it is, the 18 Polish letters, 0 for anything else.
uint32_t cp1250CodePoint(unsigned char c);

/// ASCII 32 to 126, then the Polish letters, as CP1250 bytes.
std::vector<unsigned char> asciiAndPolish();

/// A line drawn over every letter across its advance: none, under the baseline, through the small letters,
/// through the capitals.
enum class LetterLine { NONE, UNDER, LOW_STRIKE, HIGH_STRIKE };

/// The letters of the TrueType file at that pixel size as frames of one size, white with the glyphs' coverage
/// as alpha, each with its pen's origin and advance; a blank row and column frame each letter (the font maker
/// leaves the frame's border blank). Empty when the font cannot be read.
std::vector<LetterFrame> rasteriseLetters(const std::string& ttf, int pixelSize, const std::vector<unsigned char>& letters,
                                          LetterLine line = LetterLine::NONE);

} // namespace tandrel::fontraster
