#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reading a Windows bitmap file (.bmp) as a picture of a fixed size.
class BitmapFile {
public:
    /// Loads the bitmap at a Linux path, scaled to width × height, as RGB565 pixels (rows of width pixels);
    /// false (pixels cleared) when the file is missing or no bitmap.
    static bool loadRgb565(const std::string& path, int width, int height, std::vector<uint16_t>& pixels);
};

} // namespace platform
