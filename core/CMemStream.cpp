/*
 * Loads the rest of a file once and serves every read from that buffer through a shared byte
 * position and bit offset. Bit reads go through get_bit, while whole numbers and moves align to a
 * byte first. Running out of data sets m_failed, which stays set, so a caller can make a series of
 * reads and test failed() once at the end.
 */
#include "core/CMemStream.h"

#include "core/CDataBuffer.h"
#include "core/CFile.h"

#include <algorithm>
#include <cstring>

CMemStream::CMemStream(CFile* file) : m_size(0), m_position(0), m_bit(0), m_failed(false) {
    const int length = file ? file->Length() : -1;
    const int left = length > 0 ? length - file->Tell() : 0;
    m_data = std::make_unique<CDataBuffer>(std::max(left, 0), 1);
    // What the file really gives is what the stream holds.
    if (left > 0) m_size = std::max(file->Read(m_data->getBuffer(), left), 0);
}

CMemStream::~CMemStream() = default;

void CMemStream::align() {
    // A bit offset of 0 means the current byte is untouched, so it must not be skipped.
    if (m_bit == 0) return;
    m_bit = 0;
    ++m_position;
}

int CMemStream::get_bit() {
    if (m_position >= m_size) {
        m_failed = true;
        return 0;
    }
    const auto byte = static_cast<unsigned char>(m_data->getBuffer()[m_position]);
    const int bit = (byte >> (7 - m_bit)) & 1;
    if (++m_bit == 8) {
        m_bit = 0;
        ++m_position;
    }
    return bit;
}

// Missing low bits are filled with zeros: asking for 8 when only 101 is left gives 5 << 5 = 160. A
// gap of 32 or more gives 0 directly, since shifting by the full width is undefined.
int CMemStream::get_bits(int n) {
    uint32_t value = 0;
    int i = 0;
    for (; i < n; ++i) {
        if (m_position >= m_size) {
            m_failed = true;
            break;
        }
        value = (value << 1) | static_cast<uint32_t>(get_bit());
    }
    // Bits past the end read as zeros.
    if (i < n) value = n - i >= 32 ? 0 : value << (n - i);
    return static_cast<int>(value);
}

int CMemStream::get_signed_bits(int n) {
    if (n < 1) return 0;
    const uint32_t value = static_cast<uint32_t>(get_bits(n));
    // At 32 bits the sign is already in place. For fewer, a set top bit is extended upwards: 1101
    // read as 4 bits is 13, and 13 | ~15 gives -3.
    if (n >= 32 || (value & (uint32_t(1) << (n - 1))) == 0) return static_cast<int>(value);
    return static_cast<int>(value | ~((uint32_t(1) << n) - 1));
}

uint32_t CMemStream::getLE(int n) {
    align();
    // All or nothing: when fewer than n bytes remain, none is used and the position jumps to the
    // end.
    if (m_position > m_size - n) {
        m_position = m_size;
        m_failed = true;
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value |= uint32_t(static_cast<unsigned char>(m_data->getBuffer()[m_position + i])) << (8 * i);
    m_position += n;
    return value;
}

unsigned char CMemStream::get_char() { return static_cast<unsigned char>(getLE(1)); }

short CMemStream::get_shortint() { return static_cast<short>(getLE(2)); }

int CMemStream::get_int() { return static_cast<int>(getLE(4)); }

void CMemStream::get_bytes(void* target, int n) {
    if (target == nullptr || n < 1) return;
    // There is no align here, so after a partial bit read the copy starts with the byte still
    // being read.
    const int there = std::clamp(m_size - m_position, 0, n);
    if (there > 0) std::memcpy(target, m_data->getBuffer() + m_position, static_cast<std::size_t>(there));
    if (there < n) {
        std::memset(static_cast<char*>(target) + there, 0, static_cast<std::size_t>(n - there));
        m_failed = true;
    }
    m_position += there;
}

void CMemStream::move(int n) {
    align();
    // Added in 64 bits so a large n cannot overflow before the clamp. Moving -5 from position 2
    // fails and stops at 0.
    const int64_t target = int64_t(m_position) + n;
    if (target < 0 || target > m_size) m_failed = true;
    m_position = static_cast<int>(std::clamp<int64_t>(target, 0, m_size));
}

unsigned char* CMemStream::getPtr() {
    return reinterpret_cast<unsigned char*>(m_data->getBuffer()) + std::min(m_position, m_size);
}
