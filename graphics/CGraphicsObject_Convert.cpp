// Sizes, bit-depth conversions and the shared alpha multiplication table.
#include "graphics/CGraphicsObject.h"

#include "graphics/CPixelFormat.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

// Works out how many bytes a picture takes at a depth, rewrites pixels from one depth to another,
// and keeps a static table of products. Convert goes through __convert_bpp, which turns the pair
// of depths into a code and runs the matching routine, except that a 24 or 32-bit request on
// 15-bit pixels widens them to 16 directly. Changes between 15 and 16 bits happen in place; those
// from 32 bits put a new buffer in place of the old. The table exists only between
// __initialize_mul_array and __done_mul_array.
int16_t* CGraphicsObject::s_mulArray = nullptr;

namespace {

// Number of pixels of a size, 0 when either side is not positive or the count
// does not fit an int.
size_t pixelCount(const CXSize& size) {
    if (size.width <= 0 || size.height <= 0) return 0;
    // Multiplied in 64 bits so that large sides cannot wrap: 50000 × 50000 is 2.5 billion, above
    // INT_MAX, and counts as 0.
    const int64_t n = int64_t{size.width} * size.height;
    return n > INT_MAX ? 0 : static_cast<size_t>(n);
}

} // namespace

// Null means that n was 0 or that memory ran out. The caller owns the buffer and frees it with
// delete[].
char* CGraphicsObject::zeroedBuffer(size_t n) {
    if (n == 0) return nullptr;
    auto* p = new (std::nothrow) char[n];
    if (p != nullptr) std::memset(p, 0, n);
    return p;
}

int CGraphicsObject::__get_pixel_size(int bpp) {
    switch (bpp) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    // Unlisted depths count as one byte, so the result is never 0 and can be divided by.
    default: return 1;
    }
}

int CGraphicsObject::__get_data_size(int width, int height, int bpp) {
    if (width <= 0 || height <= 0) return 0;
    const int64_t bytes = int64_t{width} * height * __get_pixel_size(bpp);
    return bytes > INT_MAX ? 0 : static_cast<int>(bytes);
}

int CGraphicsObject::__get_data_size(CXSize size, int bpp) { return __get_data_size(size.width, size.height, bpp); }

int CGraphicsObject::__get_convert_code(int from, int to) {
    if (from == 15 && to == 16) return 1;
    if (from == 16 && to == 15) return 2;
    if (from == 32 && to == 15) return 3;
    if (from == 32 && to == 16) return 4;
    if (from == to && (from == 15 || from == 16)) return 5;
    return 0;
}

char* CGraphicsObject::_convert15to16(char** source, CXSize size, char* destination) {
    if (source == nullptr || *source == nullptr) return nullptr;
    const char* s = *source;
    char* d = destination != nullptr ? destination : *source;
    const size_t n = pixelCount(size);
    for (size_t i = 0; i < n; ++i) {
        const unsigned p = CPixelFormat::load16(s + 2 * i);
        // Red and green move up one bit and blue stays, which leaves the lowest green bit 0:
        // 0x7FFF becomes 0xFFDF. Each pixel is read before its own slot is written, so both
        // buffers may be the same.
        CPixelFormat::store16(d + 2 * i, static_cast<uint16_t>((p & 0x7FE0u) << 1 | (p & 0x001Fu)));
    }
    return d;
}

char* CGraphicsObject::_convert16to15(char** source, CXSize size, char* destination) {
    if (source == nullptr || *source == nullptr) return nullptr;
    const char* s = *source;
    char* d = destination != nullptr ? destination : *source;
    const size_t n = pixelCount(size);
    for (size_t i = 0; i < n; ++i) {
        const unsigned p = CPixelFormat::load16(s + 2 * i);
        // The lowest of the six green bits is lost: 0xFFFF and 0xFFDF both become 0x7FFF.
        CPixelFormat::store16(d + 2 * i, static_cast<uint16_t>((p >> 1 & 0x7FE0u) | (p & 0x001Fu)));
    }
    return d;
}

namespace {

// 32 → 15 or 16 bits: each source pixel is read as three bytes red, green, blue.
template <unsigned RedShift, unsigned GreenDrop>
char* convert32(char** source, CXSize size) {
    if (source == nullptr || *source == nullptr) return nullptr;
    const size_t n = pixelCount(size);
    auto* out = new (std::nothrow) char[n * 2 + 1];
    if (out == nullptr) return nullptr;
    const auto* s = reinterpret_cast<const uint8_t*>(*source);
    for (size_t i = 0; i < n; ++i) {
        const unsigned r = s[3 * i], g = s[3 * i + 1], b = s[3 * i + 2];
        // With the 16-bit parameters, red 255, green 128 and blue 8 give 31 << 11 | 32 << 5 | 1 =
        // 0xFC01.
        CPixelFormat::store16(out + 2 * i, static_cast<uint16_t>((r >> 3) << RedShift | (g >> GreenDrop) << 5 | b >> 3));
    }
    return out;
}

} // namespace

char* CGraphicsObject::_convert32to15(char** source, CXSize size, char*) { return convert32<10, 3>(source, size); }

char* CGraphicsObject::_convert32to16(char** source, CXSize size, char*) { return convert32<11, 2>(source, size); }

bool CGraphicsObject::__convert_bpp(char** data, char**, CXSize size, int from, int to, _palette**, bool) {
    const int code = __get_convert_code(from, to);
    if (code == 0) return false;
    // Without pixels a supported pair still succeeds, so the caller may record the new depth.
    if (data == nullptr || *data == nullptr) return true;
    switch (code) {
    case 1: _convert15to16(data, size, *data); break;
    case 2: _convert16to15(data, size, *data); break;
    case 3:
    case 4: {
        char* converted = code == 3 ? _convert32to15(data, size, nullptr) : _convert32to16(data, size, nullptr);
        if (converted == nullptr) return false; // out of memory: the pixels stay as they were
        // The old buffer must come from new[] and belong to the caller, since it is freed here.
        delete[] *data;
        *data = converted;
        break;
    }
    default: break;
    }
    return true;
}

int16_t* CGraphicsObject::__get_mul_array() { return s_mulArray; }

void CGraphicsObject::__initialize_mul_array() {
    if (s_mulArray != nullptr) return;
    // One row of 256 entries for each d: -1 × 255 sits at 255 × 256 + 255 = 65535. The product 255
    // × 255 = 65025 is stored as -511, so a reader must take entries modulo 65536.
    auto* table = new int16_t[512 * 256];
    for (int d = -256; d < 256; ++d) {
        for (int a = 0; a < 256; ++a) {
            // d × a modulo 65536, kept in a signed 16-bit entry.
            table[(d + 256) * 256 + a] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(d * a)));
        }
    }
    s_mulArray = table;
}

void CGraphicsObject::__done_mul_array() {
    delete[] s_mulArray;
    s_mulArray = nullptr;
}

void CGraphicsObject::ReleaseGraphics() { __done_mul_array(); }

int CGraphicsObject::GetPixelSize() { return __get_pixel_size(m_bpp); }

void CGraphicsObject::Convert(int bpp) {
    // Stored (compressed) bytes are no pixels: they are converted once expanded.
    if (m_data == nullptr || m_compression != COMPRESSION_NONE) return;
    const CXSize size(m_width, m_height);
    if ((bpp == 24 || bpp == 32) && m_bpp == 15) {
        _convert15to16(&m_data, size, m_data);
        m_bpp = 16;
        return;
    }
    // Pictures of fewer than four pixels keep their depth, as do 16-bit ones asked for 24 or 32
    // bits.
    if (bpp >= 24 || bpp == m_bpp || int64_t{m_width} * m_height < 4) return;
    const int code = __get_convert_code(m_bpp, bpp);
    // Pixels held elsewhere (a surface's) are not handed over for a new buffer.
    if ((code == 3 || code == 4) && !m_ownsData) return;
    // The depth changes only on success, so m_bpp keeps describing the bytes in m_data.
    if (__convert_bpp(&m_data, &m_alpha, size, m_bpp, bpp, &m_palette, false)) m_bpp = bpp;
}
