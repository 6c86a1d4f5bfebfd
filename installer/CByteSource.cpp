/*
 * Serves bytes from memory or from a file through one readAt contract, and lays a bounded
 * sequential reader over either. The reader keeps its own position and passes absolute offsets to
 * the source, so several readers can take turns on one source, which must outlive them.
 */
#include "installer/CByteSource.h"

#include <algorithm>
#include <cstring>

std::size_t CMemoryByteSource::readAt(uint64_t offset, void* data, std::size_t length) {
    if (offset >= m_bytes.size()) return 0;
    // The check above keeps the subtraction from wrapping: with 10 bytes, offset 8 and length 5, 2
    // bytes are copied.
    const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(length, m_bytes.size() - offset));
    std::memcpy(data, m_bytes.data() + offset, count);
    return count;
}

CFileByteSource::CFileByteSource(const std::string& path) : m_file(path, std::ios::binary) {
    if (!m_file) return;
    m_file.seekg(0, std::ios::end);
    const std::streamoff end = m_file.tellg();
    if (end < 0) return;
    m_size = static_cast<uint64_t>(end);
    m_open = true;
}

std::size_t CFileByteSource::readAt(uint64_t offset, void* data, std::size_t length) {
    if (!m_open || offset >= m_size) return 0;
    // An earlier short read leaves the stream's fail bit set, and seekg would then not move.
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(offset));
    if (!m_file) return 0;
    m_file.read(static_cast<char*>(data), static_cast<std::streamsize>(std::min<uint64_t>(length, m_size - offset)));
    return static_cast<std::size_t>(m_file.gcount());
}

CByteStream::CByteStream(CByteSource& source, uint64_t offset, uint64_t length)
    : m_source(source), m_offset(offset), m_length(0) {
    const uint64_t size = source.size();
    // Comparing with size - offset avoids the sum offset + length, which could overflow; an offset
    // past the end leaves the length 0.
    if (offset < size) m_length = std::min(length, size - offset);
}

std::size_t CByteStream::read(void* data, std::size_t length) {
    if (m_position >= m_length) return 0;
    const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(length, m_length - m_position));
    const std::size_t got = m_source.readAt(m_offset + m_position, data, wanted);
    m_position += got;
    return got;
}

bool CByteStream::seek(int64_t offset, int whence) {
    int64_t base = 0;
    if (whence == 1) base = static_cast<int64_t>(m_position);
    else if (whence == 2) base = static_cast<int64_t>(m_length);
    else if (whence != 0) return false;
    // The end itself is a valid position: in a range of 100 at position 90, +10 is accepted and
    // +11 refused, -90 accepted and -91 refused.
    if ((offset < 0 && base < -offset) || (offset > 0 && static_cast<uint64_t>(offset) > m_length - static_cast<uint64_t>(base)))
        return false;
    m_position = static_cast<uint64_t>(base + offset);
    return true;
}
