/*
 * Converts numbers with std::to_chars and std::from_chars, which ignore the locale, and rearranges
 * the text into the C runtime's forms. In fcvt and gcvt all rounding is left to to_chars; the code
 * after it only moves digits. The readers take null as zero, skip blanks and stop at the first
 * character that does not fit.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// The blanks the C runtime skips before a number.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string NumberText::itoa(int value) {
    char buffer[16];
    // The longest int, "-2147483648", has 11 characters, so the call cannot run out of room. It
    // writes no terminating zero, hence the length taken from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string NumberText::fcvt(double value, int decimals, int* point, bool* negative) {
    if (decimals < 0) decimals = 0;
    // With 300 decimals the longest text is 309 + 1 + 300 = 610 characters, which fits the
    // 700-byte buffer below.
    if (decimals > 300) decimals = 300;
    *negative = std::signbit(value);
    double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude)) {
        *point = 0;
        // Infinity and NaN have no digits to give; the sign has already been stored.
        return std::string();
    }
    // Fixed notation of the magnitude: the shortest exact text needs at most
    // 309 integer digits, the point and the decimals.
    char buffer[700];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals);
    std::string digits;
    int integerDigits = 0;
    bool beforePoint = true;
    for (char* p = buffer; p < result.ptr; ++p) {
        if (*p == '.') {
            beforePoint = false;
            continue;
        }
        if (beforePoint) ++integerDigits;
        digits += *p;
    }
    // Each dropped zero moves the point one place left: 0.05 with 3 decimals gives "0050", one
    // integer digit and two leading zeros, so the result is "50" with point -1. Zero itself gives
    // an empty string.
    std::size_t leadingZeros = 0;
    while (leadingZeros < digits.size() && digits[leadingZeros] == '0') ++leadingZeros;
    *point = integerDigits - static_cast<int>(leadingZeros);
    return digits.substr(leadingZeros);
}

std::string NumberText::gcvt(double value, int digits) {
    if (digits < 1) digits = 1;
    if (digits > 17) digits = 17;
    // Negative zero also compares equal to 0.0 and so loses its sign here.
    if (value == 0.0) return "0.";
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // Scientific notation gives the rounded significant digits and the exponent.
    char buffer[64];
    // One digit stands before the point, so digits - 1 decimals give the wanted number of
    // significant digits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    std::string text(buffer, result.ptr);
    std::size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string mantissa = text.substr(0, e);
    bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string significant;
    for (char c : mantissa)
        if (c != '.') significant += c;
    while (significant.size() > 1 && significant.back() == '0') significant.pop_back();

    std::string out = negative ? "-" : "";
    // The exponent is read after rounding, which can raise it: 999.9 with 3 digits becomes
    // 1.00e+03, and as 3 reaches digits the result is "1.e+003".
    if (exponent < -4 || exponent >= digits) {
        out += significant[0];
        out += '.';
        out += significant.substr(1);
        // Three exponent digits at least, as the runtime writes them ("e+010").
        std::string magnitude = itoa(exponent < 0 ? -exponent : exponent);
        out += exponent < 0 ? "e-" : "e+";
        out.append(magnitude.size() < 3 ? 3 - magnitude.size() : 0, '0');
        out += magnitude;
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += significant;
    } else {
        // The point goes after exponent + 1 digits. 1500 has the significant digits "15" and
        // exponent 3, so two zeros are put back to give "1500."; 12.5 is split after two digits.
        std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (significant.size() <= whole) {
            out += significant;
            out.append(whole - significant.size(), '0');
            out += '.';
        } else {
            out += significant.substr(0, whole);
            out += '.';
            out += significant.substr(whole);
        }
    }
    return out;
}

int NumberText::atoi(const char* text) {
    if (text == nullptr) return 0;
    while (isBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Unsigned arithmetic wraps modulo 2^32, where signed overflow would be undefined:
    // "4294967297" gives 1.
    uint32_t value = 0;
    while (isDigit(*text)) value = value * 10u + static_cast<uint32_t>(*text++ - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

int NumberText::atol(const char* text) { return atoi(text); }

double NumberText::atof(const char* text) {
    if (text == nullptr) return 0.0;
    while (isBlank(*text)) ++text;
    // Collect the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    std::string number;
    const char* p = text;
    if (*p == '+' || *p == '-') number += *p++;
    bool anyDigit = false;
    while (isDigit(*p)) number += *p++, anyDigit = true;
    if (*p == '.') {
        number += *p++;
        while (isDigit(*p)) number += *p++, anyDigit = true;
    }
    // One digit on either side of the point is enough, so ".5" and "5." are numbers while "-." is
    // 0.
    if (!anyDigit) return 0.0;
    if (*p == 'e' || *p == 'E') {
        // A second pointer reads ahead, so an exponent without digits is left out: "2e+" gives 2.
        const char* q = p + 1;
        std::string exponent = "e";
        if (*q == '+' || *q == '-') exponent += *q++;
        if (isDigit(*q)) {
            while (isDigit(*q)) exponent += *q++;
            number += exponent;
        }
    }
    const char* first = number.c_str();
    bool negative = false;
    // from_chars accepts no leading '+', so either sign is removed here and a minus is applied at
    // the end.
    if (*first == '+' || *first == '-') negative = *first++ == '-';
    double value = 0.0;
    auto result = std::from_chars(first, number.c_str() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity and underflow zero, as the C runtime does.
        value = number.find("e-") == std::string::npos ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

} // namespace platform
