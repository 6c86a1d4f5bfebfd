#pragma once
#include <string>
#include <string_view>

namespace platform {

// Conversion between the engine's 8-bit Windows-1250 text and the UTF-8 of
// the world outside it (file names on disk, window titles, dialogs).
class Cp1250 {
public:
    /// The UTF-8 form of Windows-1250 bytes; every byte converts.
    static std::string toUtf8(std::string_view cp1250);
    /// The Windows-1250 form of UTF-8 text; characters the code page lacks and
    /// broken UTF-8 sequences become '?'.
    static std::string fromUtf8(std::string_view utf8);
};

} // namespace platform
