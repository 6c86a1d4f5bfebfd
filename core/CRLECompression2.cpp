/*
 * Unpacks a plane whose packets are grouped by row, with a table giving the stream bytes of each
 * row. The row counts only limit how far packets may read; output runs on without a break, and
 * just its total is compared with width times height. Any error drops the partly filled plane and
 * gives null. Packing is not offered: Compress returns null for any data.
 */
#include "core/CRLECompression2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// A repeat packet turns two stream bytes into at most this many plane bytes.
constexpr int64_t kMaxRepeat = 129;

} // namespace

CRLECompression2::CRLECompression2(CXSize size, short* rowByteCounts, char* stream, int length)
    : CCompression(stream, length), m_width(size.width), m_height(size.height), m_rowByteCounts(rowByteCounts) {}

// The object owns the row table handed to the constructor, so it must come from new[].
CRLECompression2::~CRLECompression2() { delete[] m_rowByteCounts; }

char* CRLECompression2::Decompress(int) {
    if (m_width < 0 || m_height < 0 || m_length < 0) return nullptr;
    if (m_height > 0 && m_rowByteCounts == nullptr) return nullptr;
    if (m_length > 0 && m_data == nullptr) return nullptr;
    // Widened before multiplying, so large sides cannot overflow an int. For a stream of 5 bytes
    // the limit below is 2 * 129 + 1 = 259.
    const int64_t total = static_cast<int64_t>(m_width) * m_height;
    // Refuse a plane that no stream of this length could fill, before allocating it.
    if (total > static_cast<int64_t>(m_length) / 2 * kMaxRepeat + (m_length % 2)) return nullptr;

    char* out = new (std::nothrow) char[static_cast<size_t>(total)];
    if (out == nullptr) return nullptr;
    const auto* s = reinterpret_cast<const uint8_t*>(m_data);
    int64_t produced = 0;
    int pos = 0;
    bool sound = true;
    for (int row = 0; row < m_height && sound; ++row) {
        const int count = m_rowByteCounts[row];
        // Checked against what is left of the stream, so end stays within the data for the packet
        // reads below.
        if (count < 0 || count > m_length - pos) {
            sound = false;
            break;
        }
        const int end = pos + count;
        while (pos < end) {
            // The sign picks the packet kind: 2 means 3 literal bytes, while 0xFE is -2 and
            // repeats the next byte 1 + 2 = 3 times.
            const int control = static_cast<int8_t>(s[pos++]);
            const int64_t room = total - produced;
            if (control >= 0) {
                const int literal = control + 1;
                if (literal > end - pos) { // a packet may not run into the next row
                    sound = false;
                    break;
                }
                // Output is cut at the plane's end, yet pos still moves past the whole packet so
                // the next control byte is found.
                const int64_t bytes = std::min<int64_t>(literal, room);
                std::memcpy(out + produced, s + pos, static_cast<size_t>(bytes));
                produced += bytes;
                pos += literal;
            } else {
                // The byte to repeat must belong to the same row as its control byte.
                if (pos >= end) {
                    sound = false;
                    break;
                }
                const int64_t bytes = std::min<int64_t>(1 - control, room);
                std::memset(out + produced, s[pos], static_cast<size_t>(bytes));
                produced += bytes;
                ++pos;
            }
        }
    }
    // Rows that parse well but yield too few bytes are refused too, so a returned plane is filled
    // completely.
    if (!sound || produced < total) {
        delete[] out;
        return nullptr;
    }
    return out;
}

char* CRLECompression2::Compress(int& outLength) {
    outLength = 0;
    return nullptr;
}
