#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// The properties of a freshly loaded element in their compact form: the
// keys and values in order, packed into one allocation (each entry the two
// lengths, then the key's and the value's bytes). Entries are only ever
// appended; an element turns the block into its property objects when a
// caller first asks for them.
class CMPropertyBlock {
public:
    // Storage for the first entries of many blocks made together (one load):
    // carved from large chunks, each freed when the last block using it goes.
    // Entries may also be gathered right where the next block would be carved
    // (the gathering room), so a block made from them needs no copy.
    class Pool {
    public:
        /// Room for the bytes; holder keeps it alive.
        char* take(std::size_t bytes, std::shared_ptr<char[]>& holder);
        /// The gathering room, made to hold `more` bytes after the `used` ones written there (kept when it
        /// moves); it stays until taken, and its size is gatherRoomSize().
        char* gatherRoom(std::size_t used, std::size_t more);
        /// The bytes the gathering room holds.
        std::size_t gatherRoomSize() const { return m_gather != nullptr ? m_gatherSize : 0; }
        /// Whether the bytes start at the gathering room.
        bool isGathered(const char* bytes) const { return bytes != nullptr && bytes == m_gather; }
        /// The first bytes of the gathering room, handed out as take would; holder keeps them alive.
        char* takeGathered(std::size_t bytes, std::shared_ptr<char[]>& holder);

    private:
        static constexpr std::size_t kChunk = 64u * 1024u;
        std::shared_ptr<char[]> m_chunk;
        std::size_t m_used = 0;            // bytes handed out from the chunk
        char* m_gather = nullptr;          // the gathering room: the chunk's free end, or m_large
        std::size_t m_gatherSize = 0;      // its size
        std::shared_ptr<char[]> m_large;   // a room too large for a chunk
    };

    /// An empty block.
    CMPropertyBlock() = default;
    CMPropertyBlock(const CMPropertyBlock&) = delete;
    CMPropertyBlock& operator=(const CMPropertyBlock&) = delete;

    /// The bytes one entry takes in the form append takes.
    static std::size_t encodedSize(std::string_view key, std::string_view value) {
        return kLengthBytes + key.size() + value.size();
    }
    /// Writes one entry, in the form append takes, at `at` (room for encodedSize bytes); where it ends.
    static char* encode(char* at, std::string_view key, std::string_view value) {
        const uint32_t lengths[2] = {static_cast<uint32_t>(key.size()), static_cast<uint32_t>(value.size())};
        std::memcpy(at, lengths, kLengthBytes);
        at += kLengthBytes;
        copyBytes(at, key);
        at += key.size();
        copyBytes(at, value);
        return at + value.size();
    }
    /// Whether entries in that form hold one of exactly that key.
    static bool containsKey(std::string_view encoded, std::string_view key);

    /// Appends count entries made by encode (the first ones fill the block exactly, from the pool when one
    /// is given; later ones grow it geometrically).
    void append(std::string_view encoded, int count, Pool* pool = nullptr);
    /// Frees the storage and forgets every entry.
    void clear();

    /// The number of entries.
    int size() const { return m_count; }
    /// Whether there are no entries.
    bool empty() const { return m_count == 0; }
    /// The value of the first entry of exactly that key into value; false when there is none.
    bool find(std::string_view key, std::string_view& value) const;
    /// Calls visit(key, value) for every entry in order.
    template <typename Visit>
    void forEach(Visit visit) const {
        const char* at = m_data;
        for (int i = 0; i < m_count; ++i) {
            std::string_view key, value;
            at = decode(at, key, value);
            visit(key, value);
        }
    }

private:
    static constexpr std::size_t kLengthBytes = 2 * sizeof(uint32_t);

    // Copies the text to `to`; short texts (most keys and values) without a library call.
    static void copyBytes(char* to, std::string_view text) {
        const char* from = text.data();
        const std::size_t n = text.size();
        if (n > 16) {
            std::memcpy(to, from, n);
        } else if (n >= 8) {
            // Two 8-byte moves that overlap in the middle.
            uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4) {
            uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        }
    }

    // The entry at `at` into key and value; where the next entry starts.
    static const char* decode(const char* at, std::string_view& key, std::string_view& value) {
        uint32_t lengths[2];
        std::memcpy(lengths, at, sizeof lengths);
        at += sizeof lengths;
        key = std::string_view(at, lengths[0]);
        value = std::string_view(at + lengths[0], lengths[1]);
        return at + lengths[0] + lengths[1];
    }

    char* m_data = nullptr;           // the entries, in m_own or in m_shared
    std::unique_ptr<char[]> m_own;    // storage of the block's own
    std::shared_ptr<char[]> m_shared; // storage shared through a pool
    std::size_t m_capacity = 0;  // bytes the block has room for
    std::size_t m_bytes = 0;     // bytes of entries in the block
    int m_count = 0;             // entries in the block
};
