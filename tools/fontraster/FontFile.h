#pragma once
// Bitmap font files made from letter frames by the engine's own writers.
#include "tools/fontraster/LetterFrame.h"

#include <string>
#include <vector>

namespace tandrel::fontraster {

/// How the letters of a font stand apart. The font maker measures every pair by their facing columns alone
/// (letters whose facing columns touch stand 1 pixel apart, and every column one could pass into the other
/// widens the gap), which suits small letters and opens gaps in pairs such as "TA" or "ve" at larger sizes;
/// a typeface's own spacing puts each letter where its pen's advance puts it.
enum class Spacing { MAKER, TYPEFACE };

/// Writes the letters as an animation (the engine's writer) beside the font file, makes the font file of it
/// (CSimpleFontMaker::create) and removes the animation again. With the typeface's spacing, the kerning of
/// every pair whose first letter knows its advance is then set so that the second letter stands where the
/// pen's advance puts it (within a signed byte). The font file's name is taken as the engine takes names,
/// relative to the current folder. False when nothing could be made.
bool writeFontFile(const std::vector<LetterFrame>& letters, const std::string& fontFile,
                   Spacing spacing = Spacing::MAKER);

} // namespace tandrel::fontraster
