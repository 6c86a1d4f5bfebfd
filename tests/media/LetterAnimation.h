#pragma once
// Animations whose frames are letters, as fonts are drawn: one frame per
// letter, one event showing them in order, each position named by its
// letter; turned into file bytes by the engine's own writer.
#include "core/CWholeFileWriter.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "media/_anmFrameInfo3.h"
#include "media/_annEventInfo3.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {

// One letter frame: its name (usually the letter's byte; empty for an unnamed position), size, 16-bit
// pixels and alpha plane (width × height each; an empty alpha means none).
struct LetterFrame {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;
};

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

// An animation of no window holding the letters as frames and one event "LETTERS" showing them in order.
inline std::unique_ptr<CAnimo> letterAnimation(const std::vector<LetterFrame>& letters) {
    auto animo = std::make_unique<CAnimo>(nullptr);
    _annEventInfo3 record;
    record.setName(CXString("LETTERS"));
    for (const LetterFrame& letter : letters) {
        CGraphicsObject picture(nullptr, CXSize(letter.width, letter.height), 16);
        if (!letter.pixels.empty()) std::memcpy(picture.GetDataPtr(), letter.pixels.data(), letter.pixels.size() * 2);
        std::unique_ptr<char[]> plane;
        if (!letter.alpha.empty()) {
            plane.reset(new char[letter.alpha.size()]);
            std::memcpy(plane.get(), letter.alpha.data(), letter.alpha.size());
            picture.AlphaChannel(plane.get());
            picture.GetChannelSize(3) = static_cast<int>(letter.alpha.size());
        }
        animo->AddFrame(&picture);
        picture.AlphaChannel(nullptr);
        record.frames.push_back(static_cast<uint16_t>(record.frames.size()));
    }
    animo->AddEvent(&record);
    for (size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].name.empty()) continue;
        if (_anmFrameInfo3* info = animo->GetFrameInfo(0, static_cast<int>(i))) info->name = CXString(letters[i].name);
    }
    return animo;
}

// The bytes the engine's writer makes of the animation, its frames held as `kind`.
inline std::string annBytes(CAnimo& animo, _compression kind = COMPRESSION_NONE) {
    CWholeFileWriter file(CXString("unused.ann"));
    animo.Save3(&file, kind);
    return file.data();
}

} // namespace tandrel::test
