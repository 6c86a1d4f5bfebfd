#pragma once
#include <string>

namespace platform {

// Numbers to text and back the way the Windows C runtime does it, which the
// games' scripts rely on, but never through the user's locale: the decimal
// point is always '.'.
class NumberText {
public:
    /// Decimal text of a number, with '-' for negative values (as _itoa, base 10).
    static std::string itoa(int value);
    /// The value with `digits` significant digits in the C runtime's _gcvt form:
    /// fixed notation keeps a trailing '.' for whole numbers ("100."), the
    /// exponent form has a sign and three digits ("1.5e+010").
    static std::string gcvt(double value, int digits);
    /// The digits of |value| rounded to `decimals` places, without sign or point,
    /// leading zeros dropped (as _fcvt); `point` receives the position of the
    /// decimal point relative to the first digit, `negative` the sign.
    static std::string fcvt(double value, int decimals, int* point, bool* negative);
    /// The leading integer of a text (blanks, sign, digits), 0 when there is none;
    /// digits beyond 32 bits wrap around (kept for scripts written against that runtime).
    static int atoi(const char* text);
    /// As atoi; the engine's long is 32 bits wide.
    static int atol(const char* text);
    /// The leading floating-point number of a text, 0 when there is none.
    static double atof(const char* text);
};

} // namespace platform
