/*
 * Holds one colour as a 32-bit pixel tagged with its colour model, and turns it into the packed
 * 15- and 16-bit forms that lower depths need. The constructors and setters fix value and model
 * together. GetInBPP picks a target model from a bit depth and leaves the work to Convert, which
 * operator== also uses when the two models differ. Conversion returns a new value and never
 * changes the stored pair.
 */
#include "graphics/CColor.h"

namespace {

// Masking wraps a component instead of clamping it, so 256 becomes 0 and -1 becomes 255. The
// unsigned cast comes before the shift so that b3 can reach bit 31 without signed overflow.
_pixel packBytes(int b0, int b1, int b2, int b3) {
    return static_cast<_pixel>(b0 & 0xFF) | (static_cast<_pixel>(b1 & 0xFF) << 8) |
           (static_cast<_pixel>(b2 & 0xFF) << 16) | (static_cast<_pixel>(b3 & 0xFF) << 24);
}

unsigned byteOf(_pixel value, int index) { return (value >> (8 * index)) & 0xFFu; }

// The low sixteen bits read as a signed number, in defined arithmetic.
int signExtend16(unsigned value) {
    value &= 0xFFFFu;
    return value >= 0x8000u ? static_cast<int>(value) - 0x10000 : static_cast<int>(value);
}

}  // namespace

CColor::CColor() : m_pixel(0), m_colormodel(CM_NONE) {}

CColor::CColor(int r, int g, int b) : CColor() { Set(r, g, b); }

CColor::CColor(int r, int g, int b, int a) : CColor() { Set(r, g, b, a); }

CColor::CColor(int value) : CColor() { set(value); }

CColor::CColor(_pixel value) : m_pixel(value), m_colormodel(CM_ARGB) {}

CColor::CColor(short value, _colormodel model) : CColor() { Set(value, model); }

CColor::CColor(const CColor& other) : CXObject(other), m_pixel(other.m_pixel), m_colormodel(other.m_colormodel) {}

CColor& CColor::operator=(const CColor& other) {
    m_pixel = other.m_pixel;
    m_colormodel = other.m_colormodel;
    return *this;
}

_pixel CColor::getPixel() const { return m_pixel; }

void CColor::set(int value) {
    m_pixel = static_cast<_pixel>(value);
    m_colormodel = CM_ARGB;
}

void CColor::Set(int r, int g, int b) {
    m_pixel = packBytes(0, r, g, b);
    m_colormodel = CM_RGB;
}

void CColor::Set(int r, int g, int b, int a) {
    m_pixel = packBytes(a, r, g, b);
    m_colormodel = CM_ARGB;
}

void CColor::Set(short value, _colormodel model) {
    // Widening through int repeats the sign, as signExtend16 does, so a stored 0xF800 equals a
    // converted one in operator==.
    m_pixel = static_cast<_pixel>(static_cast<int>(value));
    m_colormodel = model;
}

_colormodel CColor::getColorModel() const { return m_colormodel; }

int CColor::Convert(_colormodel target) const {
    const int unchanged = static_cast<int>(m_pixel);
    if (target == m_colormodel) return unchanged;
    if (m_colormodel != CM_RGB && m_colormodel != CM_ARGB) return unchanged;
    const unsigned red = byteOf(m_pixel, 1);
    const unsigned green = byteOf(m_pixel, 2);
    const unsigned blue = byteOf(m_pixel, 3);
    if (target == CM_RGB555) return signExtend16(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
    // Low bits are cut, not rounded. Full red gives 31 << 11 = 0xF800, returned as -2048; in the
    // 5-5-5 form it gives 0x7C00, which stays positive at 31744.
    if (target == CM_RGB565) return signExtend16(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    return unchanged;
}

int CColor::GetInBPP(int bpp) const {
    switch (bpp) {
    case 15: return Convert(CM_RGB555);
    case 16: return Convert(CM_RGB565);
    case 24: return Convert(CM_RGB);
    case 32: return Convert(CM_ARGB);
    default: return bpp;
    }
}

bool CColor::operator==(const CColor& other) const {
    if (m_colormodel == other.m_colormodel) return m_pixel == other.m_pixel;
    return static_cast<int>(m_pixel) == other.Convert(m_colormodel);
}

bool CColor::operator!=(const CColor& other) const { return !(*this == other); }
