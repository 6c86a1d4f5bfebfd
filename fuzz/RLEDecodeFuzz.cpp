// Run-length streams of bitmaps and alpha planes. Byte 0 picks the unit (bit 0
// set: 16-bit pixels, else bytes), bytes 1-2 the length to unpack (little-endian),
// the rest is the stream. Whatever unpacks must pack and unpack to the same bytes.
#include "core/CRLECompression.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const bool wide = (data[0] & 1) != 0;
    const int n = data[1] | data[2] << 8;
    const auto* stream = reinterpret_cast<const char*>(data + 3);
    const int streamLength = static_cast<int>(size - 3);

    std::unique_ptr<char[]> out(wide ? CRLECompression::__decompress(stream, streamLength, n)
                                     : CRLECompression::__decompresschar(stream, streamLength, n));
    if (out == nullptr) return 0;

    int packedLength = 0;
    std::unique_ptr<char[]> packed(wide ? CRLECompression::__compress(out.get(), n, packedLength)
                                        : CRLECompression::__compresschar(out.get(), n, packedLength));
    if (packed == nullptr) std::abort();
    std::unique_ptr<char[]> again(wide ? CRLECompression::__decompress(packed.get(), packedLength, n)
                                       : CRLECompression::__decompresschar(packed.get(), packedLength, n));
    if (again == nullptr || std::memcmp(again.get(), out.get(), static_cast<size_t>(n)) != 0) std::abort();
    return 0;
}
