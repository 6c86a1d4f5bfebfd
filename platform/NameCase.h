#pragma once
#include <string>
#include <string_view>

namespace platform {

// How the engine compares file, section and key names: case-insensitively,
// with an explicit Windows-1250 byte table (ASCII letters and the Polish
// letter pairs), never the C locale.
class NameCase {
public:
    /// The upper-case form of one Windows-1250 byte (other bytes unchanged).
    static unsigned char fold(unsigned char c);
    /// The upper-case form of a Windows-1250 string.
    static std::string fold(std::string_view text);
    /// Whether two Windows-1250 strings are equal ignoring case.
    static bool equal(std::string_view a, std::string_view b);
    /// Orders two strings by their upper-case bytes (<0, 0, >0); equal when they differ only by case.
    static int compare(std::string_view a, std::string_view b);
};

} // namespace platform
