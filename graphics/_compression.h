#pragma once
#include <cstdint>

/// How a graphics object holds its pixel data.
enum _compression : int32_t {
    /// Expanded pixels.
    COMPRESSION_NONE = 0,
    /// Pixels (and alpha plane) LZO-compressed; expands to 0.
    COMPRESSION_LZO = 2,
    /// LZO around run-length data; expands to 4.
    COMPRESSION_LZO_RLE = 3,
    /// Run-length data: pixels in 16-bit units, the alpha plane in bytes.
    COMPRESSION_RLE = 4,
    /// The bytes of a JPEG file, the alpha plane LZO-compressed; expands to 0.
    COMPRESSION_JPEG = 5,
};
