/*
 * Turns CP1250 letters into equally sized frames in two passes. The first renders every glyph with
 * FreeType and gathers the extents; the second, once the common frame size is known, copies each
 * glyph's coverage into its frame's alpha plane on a shared baseline and adds the optional line.
 * Glyphs and letters are matched by index, so the first pass stores an entry even for a glyph that
 * fails to load.
 */
#include "tools/fontraster/LetterRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tandrel::fontraster {

// Bytes outside the table give 0, which rasteriseLetters still hands to FreeType as a character
// code.
uint32_t cp1250CodePoint(unsigned char c) {
    if (c >= 32 && c <= 126) return c;
    switch (c) {
    case 0xA5: return 0x0104;  // Ą
    case 0xB9: return 0x0105;  // ą
    case 0xC6: return 0x0106;  // Ć
    case 0xE6: return 0x0107;  // ć
    case 0xCA: return 0x0118;  // Ę
    case 0xEA: return 0x0119;  // ę
    case 0xA3: return 0x0141;  // Ł
    case 0xB3: return 0x0142;  // ł
    case 0xD1: return 0x0143;  // Ń
    case 0xF1: return 0x0144;  // ń
    case 0xD3: return 0x00D3;  // Ó
    case 0xF3: return 0x00F3;  // ó
    case 0x8C: return 0x015A;  // Ś
    case 0x9C: return 0x015B;  // ś
    case 0x8F: return 0x0179;  // Ź
    case 0x9F: return 0x017A;  // ź
    case 0xAF: return 0x017B;  // Ż
    case 0xBF: return 0x017C;  // ż
    default: return 0;
    }
}

std::vector<unsigned char> asciiAndPolish() {
    std::vector<unsigned char> letters;
    for (int c = 32; c <= 126; ++c) letters.push_back(static_cast<unsigned char>(c));
    for (unsigned char c : {0xA5, 0xB9, 0xC6, 0xE6, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1, 0xF1, 0xD3, 0xF3, 0x8C, 0x9C, 0x8F, 0x9F,
                            0xAF, 0xBF}) {
        letters.push_back(c);
    }
    return letters;
}

std::vector<LetterFrame> rasteriseLetters(const std::string& ttf, int pixelSize, const std::vector<unsigned char>& letters,
                                          LetterLine line) {
    struct Glyph {
        int left = 0, top = 0, width = 0, rows = 0, advance = 0;
        std::vector<uint8_t> coverage;
    };
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return {};
    FT_Face face = nullptr;
    std::vector<LetterFrame> frames;
    if (FT_New_Face(library, ttf.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
        // FreeType's metrics are in 1/64 pixel; adding 63 rounds up, so 1000 (15.6 pixels) gives
        // 16. The descender is negative below the baseline, hence the sign change.
        const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        std::vector<Glyph> glyphs;
        // Starting minLeft at 0 means it never goes positive, so the pen's origin stays inside the
        // border even if every glyph starts to its right.
        int minLeft = 0, width = 1;
        for (unsigned char c : letters) {
            Glyph g;
            // On failure g keeps its zeros, which makes a blank frame with advance 0.
            if (FT_Load_Char(face, cp1250CodePoint(c), FT_LOAD_RENDER) == 0) {
                const FT_GlyphSlot slot = face->glyph;
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.width = static_cast<int>(slot->bitmap.width);
                g.rows = static_cast<int>(slot->bitmap.rows);
                // Adding 32 rounds to the nearest pixel: 600 (9.4 pixels) gives 9.
                g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
                for (int y = 0; y < g.rows; ++y) {
                    // Rows are pitch bytes apart, which can exceed the width. The coverage is
                    // copied because the next load reuses the slot.
                    const unsigned char* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
                    g.coverage.insert(g.coverage.end(), row, row + g.width);
                }
            }
            minLeft = std::min(minLeft, g.left);
            width = std::max({width, g.left + g.width, g.advance});
            glyphs.push_back(std::move(g));
        }
        // Room for glyphs that start left of their origin, and the blank border all round.
        const int frameWidth = width - minLeft + 2;
        const int frameHeight = ascent + descent + 2;
        const int baseline = 1 + ascent;
        // With pixelSize 16, ascent 15 and descent 4 the baseline is 16, so the line falls on row
        // 18, 12 or 6. The -1 for no line fails the range check below.
        const int lineRow = line == LetterLine::UNDER        ? baseline + std::max(1, descent / 2)
                            : line == LetterLine::LOW_STRIKE ? baseline - pixelSize / 4
                            : line == LetterLine::HIGH_STRIKE ? baseline - pixelSize * 5 / 8
                                                              : -1;
        for (size_t i = 0; i < letters.size(); ++i) {
            const Glyph& g = glyphs[i];
            LetterFrame f;
            f.name = std::string(1, static_cast<char>(letters[i]));
            f.width = frameWidth;
            f.height = frameHeight;
            f.pixels.assign(static_cast<size_t>(frameWidth * frameHeight), 0xFFFF);
            f.alpha.assign(f.pixels.size(), 0);
            // Puts the leftmost glyph pixel in column 1: with minLeft -1 the origin is column 2,
            // and a glyph with left -1 starts at 2 - 1 = 1.
            const int originX = 1 - minLeft;
            f.origin = originX;
            f.advance = g.advance;
            for (int y = 0; y < g.rows; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    const int fx = originX + g.left + x;
                    const int fy = baseline - g.top + y;
                    // The width was measured from the glyphs, but the height comes from the face's
                    // metrics, so a glyph taller than these is cut here to keep the border blank.
                    if (fx < 1 || fy < 1 || fx >= frameWidth - 1 || fy >= frameHeight - 1) continue;
                    f.alpha[static_cast<size_t>(fy * frameWidth + fx)] = g.coverage[static_cast<size_t>(y * g.width + x)];
                }
            }
            // A space gets no line and so stays without ink.
            if (lineRow >= 1 && lineRow < frameHeight - 1 && letters[i] != ' ') {
                for (int x = originX; x < originX + g.advance && x < frameWidth - 1; ++x) {
                    if (x >= 1) f.alpha[static_cast<size_t>(lineRow * frameWidth + x)] = 255;
                }
            }
            frames.push_back(std::move(f));
        }
    }
    // The face goes before the library, since FT_Done_FreeType destroys faces still open. It is
    // null when the file could not be opened.
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return frames;
}

} // namespace tandrel::fontraster
