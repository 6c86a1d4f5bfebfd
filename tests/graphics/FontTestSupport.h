#pragma once
// Bitmap font files made in the test: a writer of the font-file format from
// letters drawn as text ('#' ink, '+' half ink, '-' faint, '.' blank), and a way to load
// a font from those bytes without a window or a disk. The tests of the fonts
// and of the formatted texts share it.
#include "fuzz/MemoryFile.h"
#include "graphics/CSimpleFont6.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fonttest {

// One letter: its byte and its rows, each as wide as the font's cell ('#' alpha 255, '+' 128, '-' 20, else 0).
struct Glyph {
    unsigned char letter;
    std::vector<std::string> rows;
};

// Everything a font file holds. Empty tables are written as zeros (kerning) or as measured from the alpha
// masks (offsets); every pixel is `colour`.
struct FontFile {
    int cellWidth = 0;
    int height = 0;
    std::vector<unsigned char> letters;
    std::vector<std::vector<uint8_t>> masks;  // per letter, cellWidth × height alpha bytes, row by row
    std::vector<int8_t> kerning;              // letters² values, row by previous letter
    std::vector<int8_t> left, right;
    uint16_t colour = 0xFFFF;
    std::vector<uint16_t> pixels;             // when not empty, the whole picture's pixels instead of colour

    int count() const { return static_cast<int>(letters.size()); }
    int width() const { return cellWidth * count(); }
    // Sets kerning[previous][letter] (by letter bytes, which must be in the font).
    void setKerning(unsigned char previous, unsigned char letter, int8_t value) {
        if (kerning.empty()) kerning.assign(letters.size() * letters.size(), 0);
        kerning[index(previous) * letters.size() + index(letter)] = value;
    }
    size_t index(unsigned char letter) const {
        for (size_t i = 0; i < letters.size(); ++i) {
            if (letters[i] == letter) return i;
        }
        return 0;
    }
};

// The alpha mask of rows of text ('#' 255, '+' 128, '-' 20, anything else 0), padded or cut to width × height.
inline std::vector<uint8_t> mask(const std::vector<std::string>& rows, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width * height), 0);
    for (int y = 0; y < height && y < static_cast<int>(rows.size()); ++y) {
        const std::string& row = rows[static_cast<size_t>(y)];
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
            const char c = row[static_cast<size_t>(x)];
            out[static_cast<size_t>(y * width + x)] = c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 20 : 0;
        }
    }
    return out;
}

// A font of those glyphs in cells of cellWidth × height.
inline FontFile font(int cellWidth, int height, const std::vector<Glyph>& glyphs) {
    FontFile f;
    f.cellWidth = cellWidth;
    f.height = height;
    for (const Glyph& g : glyphs) {
        f.letters.push_back(g.letter);
        f.masks.push_back(mask(g.rows, cellWidth, height));
    }
    return f;
}

// Blank columns at the left (or right) of a mask; the width when all are blank.
inline int blankColumns(const std::vector<uint8_t>& m, int width, int height, bool fromLeft) {
    for (int i = 0; i < width; ++i) {
        const int x = fromLeft ? i : width - 1 - i;
        for (int y = 0; y < height; ++y) {
            if (m[static_cast<size_t>(y * width + x)] != 0) return i;
        }
    }
    return width;
}

inline void put32(std::string& s, int64_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Overwrites the 32-bit field at the offset (4 width, 8 height, 12 bits per pixel, 16 letter count).
inline void patch32(std::string& s, size_t at, int64_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The bytes of the font file.
inline std::string bytes(const FontFile& f) {
    const int n = f.count();
    const int w = f.width();
    std::string s("FNT\0", 4);
    put32(s, w);
    put32(s, f.height);
    put32(s, 16);
    put32(s, n);
    for (unsigned char c : f.letters) s.push_back(static_cast<char>(c));
    for (int i = 0; i < n * n; ++i) {
        s.push_back(static_cast<char>(f.kerning.empty() ? 0 : f.kerning[static_cast<size_t>(i)]));
    }
    for (int side = 0; side < 2; ++side) {
        const std::vector<int8_t>& given = side == 0 ? f.left : f.right;
        for (int i = 0; i < n; ++i) {
            const int value = !given.empty() ? given[static_cast<size_t>(i)]
                                             : blankColumns(f.masks[static_cast<size_t>(i)], f.cellWidth, f.height, side == 0);
            s.push_back(static_cast<char>(value));
        }
    }
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint16_t p = f.pixels.empty() ? f.colour : f.pixels[static_cast<size_t>(y * w + x)];
            s.push_back(static_cast<char>(p & 0xFF));
            s.push_back(static_cast<char>(p >> 8));
        }
    }
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto& m = f.masks[static_cast<size_t>(x / f.cellWidth)];
            s.push_back(static_cast<char>(m[static_cast<size_t>(y * f.cellWidth + x % f.cellWidth)]));
        }
    }
    return s;
}

// A font of no window loaded from the bytes (check LastError for the result).
inline std::unique_ptr<CSimpleFont6> load(const std::string& data) {
    auto font = std::make_unique<CSimpleFont6>(nullptr);
    fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    font->Load(&file);
    return font;
}

inline std::unique_ptr<CSimpleFont6> load(const FontFile& f) { return load(bytes(f)); }

} // namespace fonttest
