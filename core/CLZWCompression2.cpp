/*
 * Packs and unpacks a byte range with LZO behind an 8-byte header of two lengths. compress works
 * in a scratch buffer of worst-case size first, because the packed length is known only
 * afterwards, and then allocates a block of the exact size. decompress trusts neither header
 * field: both are checked against the data it wraps before the output is allocated, and the
 * decoder's own count is checked after. Both return null when the LZO library fails its start-up
 * check.
 */
#include "core/CLZWCompression2.h"

#include "core/CLittleEndian.h"

#include <lzo/lzo1x.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kHeaderSize = 8;
// One LZO1X byte never unpacks to more than 255 bytes (a match length grows
// by 255 per extension byte); 256 leaves room for the instruction bytes.
constexpr uint64_t kMaxExpansion = 256;

// The library checks its build once before first use.
bool lzoReady() {
    // The result is kept for the life of the program, so a failed check makes every later compress
    // and decompress return null.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

} // namespace

CLZWCompression2::CLZWCompression2(char* data, int length) : CCompression(data, length) {}

char* CLZWCompression2::compress(int& outLength) {
    outLength = 0;
    if (m_length < 0 || (m_length > 0 && m_data == nullptr) || !lzoReady()) return nullptr;
    const auto n = static_cast<lzo_uint>(m_length);
    // LZO1X's own bound for data that does not compress.
    const lzo_uint bound = n + n / 16 + 64 + 3;
    std::vector<unsigned char> packed(bound);
    // lzo_align_t elements give the work memory the alignment LZO needs; the extra one makes up
    // for the division rounding down.
    std::vector<lzo_align_t> work(LZO1X_1_MEM_COMPRESS / sizeof(lzo_align_t) + 1);
    lzo_uint packedLength = bound;
    const int result = lzo1x_1_compress(reinterpret_cast<const unsigned char*>(m_data), n, packed.data(),
                                        &packedLength, work.data());
    if (result != LZO_E_OK || packedLength > bound || packedLength > static_cast<lzo_uint>(INT_MAX - kHeaderSize))
        return nullptr;

    const size_t size = kHeaderSize + packedLength;
    auto* block = new char[size];
    CLittleEndian::write32(reinterpret_cast<uint8_t*>(block), static_cast<uint32_t>(n));
    CLittleEndian::write32(reinterpret_cast<uint8_t*>(block) + 4, static_cast<uint32_t>(packedLength));
    std::memcpy(block + kHeaderSize, packed.data(), packedLength);
    outLength = static_cast<int>(size);
    return block;
}

char* CLZWCompression2::decompress() {
    if (m_length < kHeaderSize || m_data == nullptr || !lzoReady()) return nullptr;
    const auto* in = reinterpret_cast<const uint8_t*>(m_data);
    const uint32_t size = CLittleEndian::read32(in);
    const uint32_t packedLength = CLittleEndian::read32(in + 4);
    if (size > static_cast<uint32_t>(INT_MAX)) return nullptr;
    // The check for a full header above keeps this subtraction from going negative, which the cast
    // would turn into a huge limit.
    if (packedLength > static_cast<uint32_t>(m_length - kHeaderSize)) return nullptr;
    // With 3 packed bytes the limit is 768, so a header that claims 1000 is turned away here.
    if (size > uint64_t{packedLength} * kMaxExpansion) return nullptr; // refused before allocating

    char* out = new (std::nothrow) char[size];
    if (out == nullptr) return nullptr;
    // Goes in as the room in out, which the decoder will not write past, and comes back as the
    // bytes written; a short result is therefore caught by comparing it with size.
    lzo_uint produced = size;
    const int result = lzo1x_decompress_safe(in + kHeaderSize, packedLength, reinterpret_cast<unsigned char*>(out),
                                             &produced, nullptr);
    if (result != LZO_E_OK || produced != size) {
        delete[] out;
        return nullptr;
    }
    return out;
}
