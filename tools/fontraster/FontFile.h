#pragma once
// Bitmap font files made from letter frames by the engine's own writers.
#include "tools/fontraster/LetterFrame.h"

#include <string>
#include <vector>

namespace tandrel::fontraster {

/// Writes the letters as an animation (the engine's writer) beside the font file, makes the font file of it
/// (CSimpleFontMaker::create) and removes the animation again. The font file's name is taken as the engine
/// takes names, relative to the current folder. False when nothing could be made.
bool writeFontFile(const std::vector<LetterFrame>& letters, const std::string& fontFile);

} // namespace tandrel::fontraster
