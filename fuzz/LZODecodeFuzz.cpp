// LZO blocks of packed pixel data and alpha planes. Whatever unpacks must pack
// and unpack to the same bytes.
#include "core/CLZWCompression2.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> block(data, data + size);
    CLZWCompression2 coder(block.data(), static_cast<int>(block.size()));
    std::unique_ptr<char[]> out(coder.decompress());
    if (out == nullptr) return 0;
    const int n = static_cast<int>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);

    CLZWCompression2 packer(out.get(), n);
    int packedLength = 0;
    std::unique_ptr<char[]> packed(packer.compress(packedLength));
    if (packed == nullptr) std::abort();
    CLZWCompression2 unpacker(packed.get(), packedLength);
    std::unique_ptr<char[]> again(unpacker.decompress());
    if (again == nullptr || std::memcmp(again.get(), out.get(), static_cast<size_t>(n)) != 0) std::abort();
    return 0;
}
