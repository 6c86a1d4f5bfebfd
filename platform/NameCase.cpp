/*
 * Folds and compares Windows-1250 names through one 256-entry table built at compile time. Both
 * comparisons fold byte by byte without allocating, and they agree: equal accepts a pair exactly
 * when compare returns 0. The string form of fold fits them as a lookup key, since two names have
 * the same folded copy exactly when equal accepts them.
 */
#include "platform/NameCase.h"

#include <array>

namespace platform {

namespace {

// Lower-case byte -> upper-case byte; every other byte maps to itself.
constexpr std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
    // Windows-1250 Polish letters: lower-case byte, upper-case byte.
    constexpr unsigned char pairs[][2] = {
        {0x9C, 0x8C}, {0x9F, 0x8F}, {0xB3, 0xA3}, {0xB9, 0xA5}, {0xBF, 0xAF},
        {0xE6, 0xC6}, {0xEA, 0xCA}, {0xF1, 0xD1}, {0xF3, 0xD3},
    };
    for (const auto& pair : pairs) table[pair[0]] = pair[1];
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = makeUpperTable();

} // namespace

unsigned char NameCase::fold(unsigned char c) { return kUpper[c]; }

std::string NameCase::fold(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char must come first: where char is signed, byte 0xB3 would otherwise
    // index the table at -77.
    for (char& c : out) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    return out;
}

bool NameCase::equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kUpper[static_cast<unsigned char>(a[i])] != kUpper[static_cast<unsigned char>(b[i])]) return false;
    return true;
}

int NameCase::compare(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int x = kUpper[static_cast<unsigned char>(a[i])];
        const int y = kUpper[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    // After a common prefix the shorter name sorts first, so "ab" against "ABC" gives -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace platform
