#include "script/CMPropertyBlock.h"

#include <algorithm>

bool CMPropertyBlock::containsKey(std::string_view encoded, std::string_view key) {
    const char* at = encoded.data();
    const char* end = at + encoded.size();
    while (at < end) {
        std::string_view entryKey, entryValue;
        at = decode(at, entryKey, entryValue);
        if (entryKey == key) return true;
    }
    return false;
}

char* CMPropertyBlock::Pool::take(std::size_t bytes, std::shared_ptr<char[]>& holder) {
    if (bytes > kChunk / 4) {
        holder.reset(new char[bytes]);
        return holder.get();
    }
    if (!m_chunk || kChunk - m_used < bytes) {
        m_chunk.reset(new char[kChunk]);
        m_used = 0;
    }
    holder = m_chunk;
    char* room = m_chunk.get() + m_used;
    m_used += bytes;
    return room;
}

void CMPropertyBlock::append(std::string_view encoded, int count, Pool* pool) {
    if (encoded.empty() || count <= 0) return;
    const std::size_t needed = m_bytes + encoded.size();
    if (needed > m_capacity) {
        // The first entries get exactly their room; a block that grows again at least doubles,
        // so entries that arrive in many small groups are not copied over and over.
        if (m_bytes == 0 && pool != nullptr) {
            m_data = pool->take(needed, m_shared);
            m_capacity = needed;
        } else {
            const std::size_t capacity = m_bytes == 0 ? needed : std::max(needed, m_capacity * 2);
            std::unique_ptr<char[]> grown(new char[capacity]);
            if (m_bytes > 0) std::memcpy(grown.get(), m_data, m_bytes);
            m_own = std::move(grown);
            m_shared.reset();
            m_data = m_own.get();
            m_capacity = capacity;
        }
    }
    std::memcpy(m_data + m_bytes, encoded.data(), encoded.size());
    m_bytes = needed;
    m_count += count;
}

void CMPropertyBlock::clear() {
    m_data = nullptr;
    m_own.reset();
    m_shared.reset();
    m_capacity = 0;
    m_bytes = 0;
    m_count = 0;
}

bool CMPropertyBlock::find(std::string_view key, std::string_view& value) const {
    const char* at = m_data;
    for (int i = 0; i < m_count; ++i) {
        std::string_view entryKey, entryValue;
        at = decode(at, entryKey, entryValue);
        if (entryKey == key) {
            value = entryValue;
            return true;
        }
    }
    return false;
}
