#pragma once
// Fonts and pictures for the formatted-text tests: fonts whose letters are
// solid blocks of known widths, a family of such fonts in one collection,
// and a picture to draw into whose pixels the tests read.
#include "graphics/CFontCollection.h"
#include "graphics/CGraphicsObject.h"
#include "tests/graphics/FontTestSupport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace texttest {

// The letters the block fonts hold: ASCII from the space's successor to "~"'s predecessor and a few CP1250
// letters (the space and "~" have no letters of their own).
inline std::string blockLetters() {
    std::string letters;
    for (int c = '!'; c < '~'; ++c) letters += static_cast<char>(c);
    letters += "\xB9\xEA\xB3\xA3";  // ą ę ł Ł
    return letters;
}

// A font of cell × height cells whose every letter is a solid block `width(letter)` columns wide starting at
// column 1 (so its left offset is 1), ink in the rows [top, height).
inline fonttest::FontFile blockFont(int cell, int height, const std::function<int(unsigned char)>& width, int top = 0,
                                    const std::string& letters = blockLetters()) {
    fonttest::FontFile f;
    f.cellWidth = cell;
    f.height = height;
    for (char ch : letters) {
        const auto c = static_cast<unsigned char>(ch);
        f.letters.push_back(c);
        std::vector<uint8_t> m(static_cast<size_t>(cell * height), 0);
        for (int y = top; y < height; ++y)
            for (int x = 1; x <= width(c) && x < cell; ++x) m[static_cast<size_t>(y * cell + x)] = 255;
        f.masks.push_back(m);
    }
    return f;
}

// The usual test font: cells 12 × 20, every letter 6 columns wide but "l" 4 (so a space advances 6).
inline fonttest::FontFile usualFont() {
    return blockFont(12, 20, [](unsigned char c) { return c == 'l' ? 4 : 6; });
}

// A collection of block fonts of one family and size in several styles; the first style is the base.
struct Family {
    Family(const std::vector<std::string>& styles, const fonttest::FontFile& file, int defaultColour = 65535)
        : collection(std::make_unique<CFontCollection>(nullptr)) {
        for (const std::string& style : styles) {
            fonts.push_back(fonttest::load(file));
            fonts.back()->setFamily(CXString("Sans"));
            fonts.back()->setStyle(CXString(style.c_str()));
            fonts.back()->setSize(12);
            fonts.back()->setDefColor(defaultColour);
            collection->addFont(fonts.back().get());
        }
        collection->setDefColor(defaultColour);
    }
    CSimpleFont6* font(size_t i) const { return fonts[i].get(); }

    std::vector<std::unique_ptr<CSimpleFont6>> fonts;
    std::unique_ptr<CFontCollection> collection;
};

// A 16-bit picture of the size filled with one value, with no window.
inline std::unique_ptr<CGraphicsObject> picture(int width, int height, uint16_t fill, int bpp = 16) {
    auto p = std::make_unique<CGraphicsObject>(nullptr, CXSize(width, height), bpp);
    auto* pixels = reinterpret_cast<uint16_t*>(p->GetDataPtr());
    for (int i = 0; i < width * height; ++i) pixels[i] = fill;
    return p;
}

// The pixel at (x, y) of a 15- or 16-bit picture.
inline uint16_t pixel(CGraphicsObject& p, int x, int y) {
    return reinterpret_cast<const uint16_t*>(p.GetDataPtr())[y * p.GetPitch() + x];
}

// The columns of row y that differ from the fill, as a string of '#' and '.', from x0 for n columns.
inline std::string row(CGraphicsObject& p, int y, int x0, int n, uint16_t fill) {
    std::string out;
    for (int x = x0; x < x0 + n; ++x) out += pixel(p, x, y) != fill ? '#' : '.';
    return out;
}

} // namespace texttest
