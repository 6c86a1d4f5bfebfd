#pragma once
#include "core/CXObject.h"

#include <cstdint>

/// A stored pixel value of a colour: four bytes whose meaning the colour model gives.
using _pixel = uint32_t;

/// How a colour's pixel value is laid out.
enum _colormodel : int32_t {
    CM_NONE = 0,
    /// Red, green, blue in bytes 1, 2, 3 of the value.
    CM_RGB = 4,
    /// Alpha, red, green, blue in bytes 0 to 3 of the value.
    CM_ARGB = 5,
    /// A 5-5-5 pixel: red in bits 10-14, green 5-9, blue 0-4.
    CM_RGB555 = 6,
    /// A 5-6-5 pixel: red in bits 11-15, green 5-10, blue 0-4.
    CM_RGB565 = 7,
};

// A colour value as the pixel operations take it: a pixel value and the
// model that says how to read it. Packed 15- and 16-bit values are kept
// sign-extended from 16 bits, as the conversions give them.
class CColor : public CXObject {
public:
    /// Value 0, model 0.
    CColor();
    /// Red, green, blue in model 4.
    CColor(int r, int g, int b);
    /// Red, green, blue and alpha in model 5.
    CColor(int r, int g, int b, int a);
    /// The value as is, in model 5.
    explicit CColor(int value);
    /// The value as is, in model 5.
    explicit CColor(_pixel value);
    /// A packed 15- or 16-bit pixel in the given model (6 or 7).
    CColor(short value, _colormodel model);
    /// Copies value and model.
    CColor(const CColor& other);
    /// Copies value and model.
    CColor& operator=(const CColor& other);

    /// The stored pixel value.
    _pixel getPixel() const;
    /// The value as is, in model 5.
    void set(int value);
    /// Red, green, blue in model 4.
    void Set(int r, int g, int b);
    /// Red, green, blue and alpha in model 5.
    void Set(int r, int g, int b, int a);
    /// A packed pixel in the given model, sign-extended from 16 bits.
    void Set(short value, _colormodel model);
    /// The colour model of the value.
    _colormodel getColorModel() const;

    /// The value in the target model: only models 4 and 5 convert (to 6 or 7,
    /// sign-extended from 16 bits); everything else comes back unchanged.
    int Convert(_colormodel target) const;
    /// The value for a bit depth: 15 → model 6, 16 → 7, 24 → 4, 32 → 5;
    /// any other depth is returned itself.
    int GetInBPP(int bpp) const;

    /// Equal values once the other colour is converted to this one's model.
    bool operator==(const CColor& other) const;
    /// Negation of ==.
    bool operator!=(const CColor& other) const;

private:
    _pixel m_pixel;
    _colormodel m_colormodel;
};
