#pragma once
// What the virtual X server's screen shows, for tests under with-xvfb.sh.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace tandrel::test {

// The X server's screen as Xvfb keeps it in its file named by TANDREL_XVFB_SCREEN (an XWD image: a big-endian
// header, then rows of 32-bit pixels of the server's byte order), as 0x00RRGGBB pixels; false without the file.
inline bool readXvfbScreen(std::vector<uint32_t>& pixels, int& width, int& height) {
    const char* file = std::getenv("TANDREL_XVFB_SCREEN");
    if (file == nullptr) return false;
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 100) return false;
    const auto field = [&](int i) {
        const unsigned char* f = data.data() + i * 4;
        return static_cast<uint32_t>(f[0]) << 24 | f[1] << 16 | f[2] << 8 | f[3];
    };
    const uint32_t headerSize = field(0), bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    width = static_cast<int>(field(4));
    height = static_cast<int>(field(5));
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (bitsPerPixel != 32 || field(7) != 0 || data.size() < start + static_cast<size_t>(bytesPerLine) * height)
        return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = data.data() + start + static_cast<size_t>(y) * bytesPerLine + x * 4;
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
        }
    return true;
}

} // namespace tandrel::test
