#pragma once
// Animations whose frames are letters, as fonts are drawn: one frame per
// letter, one event showing them in order, each position named by its
// letter (the letter frames and their animation are the build tools' own,
// tools/fontraster/LetterFrame.h); the tests' letters, and the animation
// turned into file bytes by the engine's own writer.
#include "core/CWholeFileWriter.h"
#include "media/CAnimo.h"
#include "tools/fontraster/LetterFrame.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {

using fontraster::LetterFrame;
using fontraster::letterAnimation;

// A letter of that size whose pixels are all `colour` and whose alpha is `ink` everywhere.
inline LetterFrame solidLetter(unsigned char letter, int width, int height, uint16_t colour = 0xFFFF, uint8_t ink = 255) {
    LetterFrame f;
    f.name = std::string(1, static_cast<char>(letter));
    f.width = width;
    f.height = height;
    f.pixels.assign(static_cast<size_t>(width * height), colour);
    f.alpha.assign(static_cast<size_t>(width * height), ink);
    return f;
}

// A letter drawn as rows of text ('#' ink 255, '+' 128, '-' 20, anything else 0), all pixels `colour`.
inline LetterFrame drawnLetter(unsigned char letter, const std::vector<std::string>& rows, uint16_t colour = 0xFFFF) {
    LetterFrame f;
    f.name = letter == 0 ? std::string() : std::string(1, static_cast<char>(letter));
    f.height = static_cast<int>(rows.size());
    f.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    f.pixels.assign(static_cast<size_t>(f.width * f.height), colour);
    for (const std::string& row : rows) {
        for (int x = 0; x < f.width; ++x) {
            const char c = x < static_cast<int>(row.size()) ? row[static_cast<size_t>(x)] : '.';
            f.alpha.push_back(c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 20 : 0);
        }
    }
    return f;
}

// The bytes the engine's writer makes of the animation, its frames held as `kind`.
inline std::string annBytes(CAnimo& animo, _compression kind = COMPRESSION_NONE) {
    CWholeFileWriter file(CXString("unused.ann"));
    animo.Save3(&file, kind);
    return file.data();
}

} // namespace tandrel::test
