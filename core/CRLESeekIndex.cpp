#include "core/CRLESeekIndex.h"

#include <algorithm>

CRLESeekIndex::CRLESeekIndex(const char* stream, int length, int unitBytes, int n)
    : m_stream(reinterpret_cast<const uint8_t*>(stream)), m_unit(unitBytes == 2 ? 2 : 1), m_n(n) {
    if (n < 0 || length < 0 || (length > 0 && stream == nullptr)) return;
    // The walk of the unpacker: a literal packet reads its units (a last one cut at n reads whole units up to
    // the cut), a repeat packet one unit; the stream must not end before n bytes are produced.
    const int u = m_unit;
    int64_t produced = 0;
    int64_t nextMark = 0;
    int pos = 0;
    while (produced < n) {
        if (pos >= length) return;
        if (produced >= nextMark) {
            m_marks.push_back(Mark{produced, pos});
            nextMark = produced + MARK_SPACING;
        }
        const int control = m_stream[pos++];
        const int64_t room = n - produced;
        if (control < 128) {
            const int64_t bytes = std::min<int64_t>(int64_t{control} * u, room);
            const int64_t streamBytes = (bytes + u - 1) / u * u;
            if (streamBytes > length - pos) return;
            pos += static_cast<int>(streamBytes);
            produced += bytes;
        } else {
            if (u > length - pos) return;
            pos += u;
            produced += std::min<int64_t>(int64_t{control - 128} * u, room);
        }
    }
    m_expands = true;
}

bool CRLESeekIndex::read(int64_t offset, int count, char* out) const {
    if (!m_expands || offset < 0 || count < 0 || offset + count > m_n || (count > 0 && out == nullptr)) return false;
    if (count == 0) return true;
    // The last mark at or before the offset.
    auto after = std::upper_bound(m_marks.begin(), m_marks.end(), offset,
                                  [](int64_t value, const Mark& mark) { return value < mark.produced; });
    if (after == m_marks.begin()) return false;
    const Mark& mark = *(after - 1);
    const int u = m_unit;
    const int64_t end = offset + count;
    int64_t produced = mark.produced;
    int pos = mark.position;
    // The walk was checked whole by the constructor: every packet met here lies inside the stream.
    while (produced < end) {
        const int control = m_stream[pos++];
        const int64_t room = m_n - produced;
        const bool literal = control < 128;
        const int64_t bytes = std::min<int64_t>(int64_t{literal ? control : control - 128} * u, room);
        const int64_t from = std::max(offset, produced), to = std::min(end, produced + bytes);
        for (int64_t at = from; at < to; ++at) {
            const int64_t k = at - produced;
            out[at - offset] = static_cast<char>(m_stream[pos + (literal ? k : k % u)]);
        }
        pos += literal ? static_cast<int>((bytes + u - 1) / u * u) : u;
        produced += bytes;
    }
    return true;
}
