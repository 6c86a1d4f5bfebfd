// PackBits planes of Photoshop-style images. Byte 0 is the width, the low four
// bits of byte 1 the height, then one 16-bit little-endian byte count per row;
// the rest is the stream. Unpacking must refuse or fill the plane, nothing else.
#include "core/CRLECompression2.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = data[0];
    const int height = data[1] & 0x0F;
    size_t at = 2;
    if (size - at < static_cast<size_t>(height) * 2) return 0;
    auto* rows = new short[static_cast<size_t>(height)];
    for (int row = 0; row < height; ++row, at += 2)
        rows[row] = static_cast<short>(static_cast<uint16_t>(data[at] | data[at + 1] << 8));

    auto* stream = const_cast<char*>(reinterpret_cast<const char*>(data + at));
    CRLECompression2 coder(CXSize(width, height), rows, stream, static_cast<int>(size - at));
    std::unique_ptr<char[]> plane(coder.Decompress(0));
    if (plane != nullptr && width * height > 0) {
        volatile char last = plane[static_cast<size_t>(width * height) - 1];
        (void)last;
    }
    return 0;
}
