/*
 * Manages one block of bytes with a backup of equal size and a cursor kept as a byte offset, not a
 * pointer. Element steps go through moveBy to moveTo, which clamps the offset; getPtr compares it
 * with the block only when a pointer is wanted.
 */
#include "core/CDataBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Far enough that no real cursor gets there, near enough that sums never overflow.
constexpr int64_t CURSOR_LIMIT = int64_t(1) << 40;

} // namespace

CDataBuffer::CDataBuffer(int count, int elementSize) : CDataBuffer(nullptr, count, elementSize) {}

CDataBuffer::CDataBuffer(const char* source, int count, int elementSize)
    : m_cursor(0), m_count(count), m_elementSize(elementSize) {
    // Widened before multiplying: 65536 × 65536 is 4294967296, which would not fit an int. Once
    // this test passes, getMemoryUsage can multiply in plain int.
    const int64_t bytes = int64_t(count) * elementSize;
    if (count < 0 || elementSize < 0 || bytes > INT_MAX) {
        m_count = 0;
        m_elementSize = std::max(elementSize, 0);
    }
    const auto size = static_cast<std::size_t>(getMemoryUsage());
    m_data.reset(new char[size]());
    if (source != nullptr && size > 0) std::memcpy(m_data.get(), source, size);
}

CDataBuffer::~CDataBuffer() = default;

void CDataBuffer::flush() {
    // The cursor and element size stay as they were; getPtr gives null because the data is gone.
    m_data.reset();
    m_backup.reset();
    m_count = 0;
}

void CDataBuffer::backup() {
    const auto size = static_cast<std::size_t>(getMemoryUsage());
    m_backup.reset(new char[size]);
    if (size > 0) std::memcpy(m_backup.get(), m_data.get(), size);
}

void CDataBuffer::restore(bool discard) {
    if (!m_backup) return;
    const auto size = static_cast<std::size_t>(getMemoryUsage());
    if (size > 0) std::memcpy(m_data.get(), m_backup.get(), size);
    if (discard) m_backup.reset();
}

CXObject* CDataBuffer::clone() {
    auto* copy = new CDataBuffer(m_count, m_elementSize);
    copy->copyFrom(*this);
    return copy;
}

// The size comes from this buffer, so the other must hold at least as many bytes in its data and
// backup.
void CDataBuffer::copyFrom(const CDataBuffer& other) {
    const auto size = static_cast<std::size_t>(getMemoryUsage());
    if (size > 0 && other.m_data) std::memcpy(m_data.get(), other.m_data.get(), size);
    if (other.m_backup) {
        m_backup.reset(new char[size]);
        if (size > 0) std::memcpy(m_backup.get(), other.m_backup.get(), size);
    }
    m_cursor = other.m_cursor;
}

void CDataBuffer::zero() {
    const auto size = static_cast<std::size_t>(getMemoryUsage());
    if (size > 0) std::memset(m_data.get(), 0, size);
}

char* CDataBuffer::getPtr() {
    // The end itself passes: in a 20-byte block cursor 20 gives the one-past-the-end pointer, not
    // to be read through, and 21 gives null.
    if (!m_data || m_cursor < 0 || m_cursor > getMemoryUsage()) return nullptr;
    return m_data.get() + m_cursor;
}

void CDataBuffer::moveBy(int64_t bytes) { moveTo(m_cursor + bytes); }

// The clamp keeps the next moveBy sum within 64 bits, but a clamped cursor loses its true
// distance, so moving back by the same amount does not return it.
void CDataBuffer::moveTo(int64_t bytes) { m_cursor = std::clamp(bytes, -CURSOR_LIMIT, CURSOR_LIMIT); }

CDataBuffer& CDataBuffer::operator+=(int n) {
    moveBy(int64_t(n) * m_elementSize);
    return *this;
}

CDataBuffer& CDataBuffer::operator-=(int n) {
    moveBy(-int64_t(n) * m_elementSize);
    return *this;
}
