/*
 * Converts text between Windows-1250 and UTF-8 by way of Unicode code points, with one table
 * serving both directions. toUtf8 indexes the table by byte, while fromUtf8 decodes each sequence
 * and searches the table for its code point. Bytes below 0x80 are the same in both encodings and
 * skip the table.
 */
#include "platform/Cp1250.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// Unicode code points of the bytes 0x80 … 0xFF of Windows-1250. The five
// bytes the code page leaves undefined map to the C1 controls of the same
// number, so every byte string survives a round trip.
constexpr std::array<uint16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Three bytes are the longest form needed, since the table's entries have 16 bits. For example
// 0x20AC gives E2 82 AC: the top 4 bits, then 6, then 6.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The position in the table gives the byte: 0x0105 stands at index 57, so the result is 0x80 + 57
// = 0xB9. A code point outside the code page becomes a question mark.
char fromCodePoint(uint32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string Cp1250::toUtf8(std::string_view cp1250) {
    std::string out;
    // Only a starting size: a high byte grows to two or three bytes, and the string extends itself
    // if needed.
    out.reserve(cp1250.size() + cp1250.size() / 2);
    // The loop variable must be unsigned; as a signed char, a high byte would be negative, pass
    // the test below and be copied unconverted.
    for (unsigned char c : cp1250) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            appendUtf8(out, kHighHalf[c - 0x80]);
    }
    return out;
}

std::string Cp1250::fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = 0;
        std::size_t length = 0;
        // The lead byte's top bits tell the length, and its remaining bits start the code point. A
        // stray continuation byte, or one from 0xF8 up, matches no branch and leaves length at 0.
        if (c < 0x80) {
            cp = c;
            length = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            length = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            length = 4;
        }
        // The bounds test comes before any continuation byte is read, so a sequence cut off by the
        // end of the text counts as broken.
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            // A broken sequence costs one byte and gives the code page's default character.
            out += '?';
            // Stepping one byte lets whatever follows be read anew: C4 41 gives "?A", not a single
            // question mark.
            ++i;
            continue;
        }
        // Traced for C4 85: the lead byte leaves 4, the next makes (4 << 6) | 5 = 0x105, and the
        // output is 0xB9. A valid four-byte character beyond 0xFFFF gives one question mark in
        // all.
        out += fromCodePoint(cp);
        i += length;
    }
    return out;
}

} // namespace platform
