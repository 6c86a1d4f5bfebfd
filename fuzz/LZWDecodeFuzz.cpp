// Blocks of the engine's LZW coder, as read from image files. Whatever unpacks
// must pack and unpack to the same bytes.
#include "core/CLZWCompression.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> block(data, data + size);
    CLZWCompression coder(block.data(), static_cast<int>(block.size()));
    std::unique_ptr<char[]> out(coder.decompress(0));
    if (out == nullptr) return 0;
    const int n = coder.GetSize();

    CLZWCompression packer(out.get(), n);
    int packedLength = 0;
    std::unique_ptr<char[]> packed(packer.compress(packedLength));
    if (packed == nullptr) std::abort();
    CLZWCompression unpacker(packed.get(), packedLength);
    std::unique_ptr<char[]> again(unpacker.decompress(0));
    if (again == nullptr || unpacker.GetSize() != n || std::memcmp(again.get(), out.get(), static_cast<size_t>(n)) != 0)
        std::abort();
    return 0;
}
