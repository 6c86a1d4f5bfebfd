#pragma once
// Letters as fonts are drawn from: one picture per letter, made into an
// animation whose frames are the letters (one event showing them in order,
// each position named by its letter), the form the font maker reads.
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "media/_anmFrameInfo3.h"
#include "media/_annEventInfo3.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::fontraster {

// One letter frame: its name (usually the letter's byte; empty for an unnamed position), size, 16-bit
// pixels and alpha plane (width × height each; an empty alpha means none). A letter of a typeface also
// knows the column of its pen's origin in the frame and how far its pen advances (0: not known).
struct LetterFrame {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;
    int origin = 0;
    int advance = 0;
};

/// An animation of no window holding the letters as frames and one event "LETTERS" showing them in order.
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

} // namespace tandrel::fontraster
