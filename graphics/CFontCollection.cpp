// The font made of several bitmap fonts: lookup by family, style and size,
// drawing and measuring with the base font.
#include "graphics/CFontCollection.h"

#include <algorithm>

CFontCollection::CFontCollection(CWindow* window) : CSimpleFont6(window) {}

CFontCollection::~CFontCollection() = default;

void CFontCollection::addFont(CSimpleFont6* font) {
    // A collection listing itself would draw and measure through itself without end.
    if (font == nullptr || font == this) return;
    // A font listed twice would receive each colour and opacity change twice.
    if (std::find(m_fonts.begin(), m_fonts.end(), font) != m_fonts.end()) return;
    m_fonts.push_back(font);
    if (m_base == nullptr) m_base = font;
}

CSimpleFont6* CFontCollection::get(const CXString& family, const CXString& style, int size) const {
    // The size must match exactly, with no fallback to a nearby one. On several matches the one
    // added first wins, so the order of addFont calls matters.
    for (CSimpleFont6* font : m_fonts) {
        if (font->getSize() == size && font->getFamily().equalsIgnoreCase(family) &&
            font->getStyle().equalsIgnoreCase(style)) {
            return font;
        }
    }
    return nullptr;
}

int CFontCollection::drawLetter(int x, int y, unsigned char previous, unsigned char c) {
    // Goes through m_base alone, which setBaseFont may have pointed at a font outside m_fonts.
    return m_base != nullptr ? m_base->drawLetter(x, y, previous, c) : 0;
}

int CFontCollection::getLetterWidth(unsigned char previous, unsigned char c) {
    return m_base != nullptr ? m_base->getLetterWidth(previous, c) : 0;
}

int CFontCollection::getRealLetterWidth(unsigned char c) { return m_base != nullptr ? m_base->getRealLetterWidth(c) : 0; }

int CFontCollection::Height() { return m_base != nullptr ? m_base->Height() : 0; }

void CFontCollection::setColor(int colour) {
    CSimpleFont6::setColor(colour);
    // Reaches only the fonts listed at this moment: one added later keeps its own colour until the
    // next call, and a base font that was never listed is not touched. SetOpacity follows the same
    // rule.
    for (CSimpleFont6* font : m_fonts) font->setColor(colour);
}

void CFontCollection::SetOpacity(uint8_t opacity) {
    CSimpleFont6::SetOpacity(opacity);
    for (CSimpleFont6* font : m_fonts) font->SetOpacity(opacity);
}
