#include "graphics/CTextFormatCode.h"

#include "core/CStringTokenizer.h"

#include <cstdint>

namespace {

// A colour given as red, green and blue, packed for the bit depth: 5-5-5 at 15 bits, else 5-6-5 with the
// red and green part taken as a signed 16-bit value (so pure red is -2048 and white -1).
int packColour(int bpp, int red, int green, int blue) {
    // Shifted as unsigned values: components from texts may be anything.
    const auto r = static_cast<uint32_t>(red >> 3), g = static_cast<uint32_t>(green >> 3),
               b = static_cast<uint32_t>(blue >> 3);
    if (bpp == 15) return static_cast<int>((r & 31) << 10 | (g & 31) << 5 | (b & 31));
    const uint32_t high = r << 11 | (static_cast<uint32_t>(green >> 2) & 63) << 5;
    return static_cast<int>(static_cast<int16_t>(static_cast<uint16_t>(high))) | static_cast<int>(b & 31);
}

} // namespace

CTextFormatCode::CTextFormatCode(const CXString& text) : m_mode(TEXT), m_text(text) {}

CTextFormatCode::CTextFormatCode(CSimpleFont6* font, const CXString& text) : m_mode(FONT), m_text(text), m_font(font) {}

CTextFormatCode::CTextFormatCode(int bpp, int mode, const CXString& value) : m_mode(mode) {
    if (mode == EDITBOX) {
        // width,name,text: fields that are missing keep their defaults.
        CStringTokenizer fields(value, CXString(","));
        if (fields.hasMoreTokens()) m_width = fields.nextToken().toNumber();
        if (fields.hasMoreTokens()) m_name = fields.nextToken();
        if (fields.hasMoreTokens()) m_text = fields.nextToken();
    } else if (mode == COLOR) {
        if (value.Find(',') < 0) {
            m_color = value.toNumber();
        } else {
            CStringTokenizer parts(value, CXString(","));
            const int red = parts.nextToken().toNumber();
            const int green = parts.nextToken().toNumber();
            const int blue = parts.nextToken().toNumber();
            m_color = packColour(bpp, red, green, blue);
        }
    }
}
