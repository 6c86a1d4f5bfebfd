// JPEG bytes decoded from memory through the engine's decoder, at both pixel
// depths: a picture either fails cleanly (size 0 × 0 or no pixels) or gives
// exactly width × height pixels within the caps. Byte 0 picks the depth.
#include "graphics/JPEG.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int bpp = data[0] & 1 ? 15 : 16;
    JPEG jpeg(reinterpret_cast<const char*>(data + 1), static_cast<long>(size - 1));
    const int w = jpeg.getWidth(), h = jpeg.getHeight();
    if (w < 0 || h < 0 || w > JPEG::MAX_SIDE || h > JPEG::MAX_SIDE) std::abort();
    // Large pictures are refused here only to keep the fuzzer fast; the decoder's own caps are tested above.
    if (int64_t{w} * h > 1024 * 1024) return 0;
    std::unique_ptr<short[]> pixels(jpeg.decompress(bpp));
    if (pixels != nullptr && (w == 0 || h == 0)) std::abort();
    if (pixels != nullptr) {
        volatile short sink = pixels[static_cast<size_t>(w) * h - 1]; // the whole buffer exists
        (void)sink;
    }
    return 0;
}
