/*
 * Keeps key and value pairs as length-prefixed bytes back to back and finds them by walking from
 * entry to entry, since only the lengths tell where the next one starts. Encoded entries written
 * at the start of the pool's gathering room can be passed to append, which takes the room over
 * without a copy. Other first entries are copied into pool or heap storage, and a block that grows
 * later moves to storage of its own.
 */
#include "script/CMPropertyBlock.h"

#include <algorithm>

bool CMPropertyBlock::containsKey(std::string_view encoded, std::string_view key) {
    const char* at = encoded.data();
    const char* end = at + encoded.size();
    // The walk stops by bytes, not by a count, so the text must end exactly at the end of an
    // entry.
    while (at < end) {
        std::string_view entryKey, entryValue;
        at = decode(at, entryKey, entryValue);
        if (entryKey == key) return true;
    }
    return false;
}

char* CMPropertyBlock::Pool::take(std::size_t bytes, std::shared_ptr<char[]>& holder) {
    // The gathering room lies where this is carved: it is given up.
    m_gather = nullptr;
    m_gatherSize = 0;
    m_large.reset();
    // Above 16384 bytes a request gets its own allocation. So when a chunk is replaced below,
    // fewer than 16384 of its bytes go unused.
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
    // The next piece may start at any byte offset; that works because the lengths are read and
    // written with memcpy.
    m_used += bytes;
    return room;
}

char* CMPropertyBlock::Pool::gatherRoom(std::size_t used, std::size_t more) {
    const std::size_t needed = used + more;
    if (m_gather != nullptr && needed <= m_gatherSize) return m_gather;
    const char* const old = m_gather;
    if (m_chunk && old == nullptr && kChunk - m_used >= needed) {
        m_gather = m_chunk.get() + m_used;
        m_gatherSize = kChunk - m_used;
        return m_gather;
    }
    if (needed <= kChunk / 4) {
        // A fresh chunk; the old one keeps what was handed out from it.
        std::shared_ptr<char[]> chunk(new char[kChunk]);
        // Copied before m_chunk and m_large change, because the old room lies in one of them and
        // may be freed with it.
        if (used > 0) std::memcpy(chunk.get(), old, used);
        m_chunk = std::move(chunk);
        m_used = 0;
        m_large.reset();
        m_gather = m_chunk.get();
        m_gatherSize = kChunk;
        return m_gather;
    }
    // The chunk and m_used stay as they are here, so its free end still serves later blocks.
    const std::size_t size = std::max(needed, m_gatherSize * 2);
    std::shared_ptr<char[]> large(new char[size]);
    if (used > 0) std::memcpy(large.get(), old, used);
    m_large = std::move(large);
    m_gather = m_large.get();
    m_gatherSize = size;
    return m_gather;
}

char* CMPropertyBlock::Pool::takeGathered(std::size_t bytes, std::shared_ptr<char[]>& holder) {
    char* const room = m_gather;
    if (m_large) {
        holder = std::move(m_large);
    } else {
        holder = m_chunk;
        // Only now do the gathered bytes count as handed out: with 100 used and 40 gathered, the
        // next piece starts at 140.
        m_used += bytes;
    }
    m_gather = nullptr;
    m_gatherSize = 0;
    return room;
}

void CMPropertyBlock::append(std::string_view encoded, int count, Pool* pool) {
    if (encoded.empty() || count <= 0) return;
    const std::size_t needed = m_bytes + encoded.size();
    if (needed > m_capacity) {
        // The first entries get exactly their room; a block that grows again at least doubles,
        // so entries that arrive in many small groups are not copied over and over.
        if (m_bytes == 0 && pool != nullptr) {
            m_capacity = needed;
            if (pool->isGathered(encoded.data())) {
                // Gathered where the block would be carved: taken as it lies.
                m_data = pool->takeGathered(needed, m_shared);
                m_bytes = needed;
                m_count = count;
                return;
            }
            m_data = pool->take(needed, m_shared);
        } else {
            // A first group of 100 bytes gets capacity 100; 30 more need 130 and get 200, so a
            // further 50 fit without a move.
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

// The value is a view into the block, valid until append moves the entries or clear frees them;
// without a match it is left untouched.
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
