#pragma once
// IMG picture files for IMAGE objects, written by the engine's own image
// writer into memory.
#include "core/CWholeFileWriter.h"
#include "core/CXSize.h"
#include "graphics/CGraphicsObject.h"

#include <cstdint>
#include <string>

namespace tandrel::test {

/// A 16-bit picture of width × height whose pixel i (row by row) is base + i, stored uncompressed or in the
/// given form; empty on failure.
inline std::string testImageBytes(int width, int height, uint16_t base, _compression stored = COMPRESSION_NONE) {
    CGraphicsObject picture(nullptr, CXSize(width, height), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
    if (pixels == nullptr) return std::string();
    const int pitch = picture.GetPitch();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * pitch + x] = static_cast<uint16_t>(base + y * width + x);
    CWholeFileWriter memory{CXString()};
    if (picture.Save(&memory, stored) != 0) return std::string();
    return memory.data();
}

} // namespace tandrel::test
