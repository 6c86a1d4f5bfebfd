#include "core/CLZWCompression.h"

#include "core/CLittleEndian.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kClear = 256;
constexpr uint32_t kFirstString = 257;
constexpr uint32_t kLastCode = 65535;
constexpr int kMinWidth = 9;
constexpr int kMaxWidth = 16;
constexpr int kHeaderSize = 12;

// Codes packed least significant bit first.
class BitWriter {
public:
    void put(uint32_t code, int width) {
        m_acc |= static_cast<uint64_t>(code) << m_accBits;
        m_accBits += width;
        while (m_accBits >= 8) {
            m_bytes.push_back(static_cast<uint8_t>(m_acc));
            m_acc >>= 8;
            m_accBits -= 8;
        }
    }
    std::vector<uint8_t>& finish() {
        if (m_accBits > 0) m_bytes.push_back(static_cast<uint8_t>(m_acc));
        m_acc = 0;
        m_accBits = 0;
        return m_bytes;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_acc = 0;
    int m_accBits = 0;
};

class BitReader {
public:
    BitReader(const uint8_t* data, uint32_t bytes) : m_data(data), m_bytes(bytes), m_bitLength(uint64_t{bytes} * 8) {}
    // False when fewer than width bits are left.
    bool get(int width, uint32_t& code) {
        if (m_bitLength - m_bit < static_cast<uint64_t>(width)) return false;
        const uint64_t byte = m_bit >> 3;
        uint32_t v;
        if (byte + 4 <= m_bytes) {
            std::memcpy(&v, m_data + byte, 4);
            v = fromLittleEndian(v);
        } else {
            v = m_data[byte];
            if (byte + 1 < m_bytes) v |= static_cast<uint32_t>(m_data[byte + 1]) << 8;
            if (byte + 2 < m_bytes) v |= static_cast<uint32_t>(m_data[byte + 2]) << 16;
        }
        code = (v >> (m_bit & 7)) & ((1u << width) - 1);
        m_bit += static_cast<uint64_t>(width);
        return true;
    }

private:
    static uint32_t fromLittleEndian(uint32_t v) {
        if constexpr (std::endian::native == std::endian::little) return v;
        else return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    }
    const uint8_t* m_data;
    uint64_t m_bytes;
    uint64_t m_bitLength;
    uint64_t m_bit = 0;
};

// The packer's dictionary: (prefix code, byte) -> code, open addressing,
// sized for the strings that the input can define.
class PackDictionary {
public:
    explicit PackDictionary(uint32_t inputBytes) {
        const uint32_t entries = std::min(inputBytes, kLastCode + 1 - kFirstString);
        while (m_slots < 2 * entries) { // at most half full
            m_slots <<= 1;
            --m_shift;
        }
        m_keys.assign(m_slots, 0);
        m_codes.assign(m_slots, 0);
    }
    void clear() { std::fill(m_keys.begin(), m_keys.end(), 0u); }
    // The code of (prefix, byte), or 0 when it has none.
    uint32_t find(uint32_t prefix, uint8_t byte) const {
        const uint32_t key = keyOf(prefix, byte);
        for (uint32_t slot = slotOf(key);; slot = (slot + 1) & (m_slots - 1)) {
            if (m_keys[slot] == key) return m_codes[slot];
            if (m_keys[slot] == 0) return 0;
        }
    }
    void add(uint32_t prefix, uint8_t byte, uint32_t code) {
        const uint32_t key = keyOf(prefix, byte);
        uint32_t slot = slotOf(key);
        while (m_keys[slot] != 0) slot = (slot + 1) & (m_slots - 1);
        m_keys[slot] = key;
        m_codes[slot] = static_cast<uint16_t>(code);
    }

private:
    static uint32_t keyOf(uint32_t prefix, uint8_t byte) { return (prefix << 8 | byte) + 1; }
    uint32_t slotOf(uint32_t key) const { return (key * 2654435761u) >> m_shift; }
    uint32_t m_slots = 256;
    int m_shift = 24; // 32 - log2(m_slots): the top bits of the product pick the slot
    std::vector<uint32_t> m_keys;
    std::vector<uint16_t> m_codes;
};

// The unpacker's dictionary: every string already stands in the output, so a
// code is only where its string starts there. Strings are defined one per code
// in order, each running up to the first byte of the string after it, so a
// code's length comes from where the next code starts.
// A block that does not open with a clear starts with a lone zero byte before
// the output: its one string lives in a side buffer, read on the slow path.
constexpr uint32_t kBeforeOutput = 0xFFFFFFFFu;
constexpr uint32_t kChunk = 16;

// Copies n bytes from src to dst in whole chunks, writing up to kChunk - 1
// bytes past dst + n. The source ends at or before dst, or is the previous
// string running up to dst: either way every byte read below src + n is final.
inline void copyChunks(const uint8_t* src, uint8_t* dst, uint32_t n) {
    uint8_t* const end = dst + n;
    do {
        uint8_t chunk[kChunk];
        std::memcpy(chunk, src, kChunk);
        std::memcpy(dst, chunk, kChunk);
        src += kChunk;
        dst += kChunk;
    } while (dst < end);
}

} // namespace

CLZWCompression::CLZWCompression(char* data, int length) : CCompression(data, length), m_dataLength(length) {}

char* CLZWCompression::compress(int& outLength) {
    outLength = 0;
    if (m_dataLength < 0 || (m_dataLength > 0 && m_data == nullptr)) return nullptr;
    const auto* in = reinterpret_cast<const uint8_t*>(m_data);
    const uint32_t n = static_cast<uint32_t>(m_dataLength);

    BitWriter writer;
    uint32_t codes = 0;
    int width = kMinWidth;
    writer.put(kClear, width);
    ++codes;

    if (n > 0) {
        PackDictionary dict(n);
        uint32_t lastAssigned = kClear;
        uint32_t countdown = 256;
        // Compression ratio watch: input bytes and codes of the current period, bit totals since the last clear.
        uint64_t periodBytes = 1, periodCodes = 1, inputBits = 0, outputBits = 0;
        uint32_t prefix = in[0];
        bool endedWithClear = false;
        for (uint32_t i = 1; i < n; ++i) {
            const uint8_t c = in[i];
            ++periodBytes;
            if (uint32_t code = dict.find(prefix, c); code != 0) {
                prefix = code;
                continue;
            }
            if (lastAssigned < kLastCode) dict.add(prefix, c, ++lastAssigned);
            writer.put(prefix, width);
            ++codes;
            ++periodCodes;
            prefix = c;
            if (--countdown == 0) {
                // The unpacker widens its codes at this same point.
                if (width < kMaxWidth) {
                    countdown = 1u << width;
                    ++width;
                } else {
                    countdown = 2048;
                }
                periodBytes = periodCodes = 0;
            } else if (countdown == 2) {
                const uint64_t periodBits = static_cast<uint64_t>(width) * periodCodes;
                inputBits += 8 * periodBytes;
                outputBits += periodBits;
                const uint64_t recent = periodBits ? periodBytes * 800 / periodBits : 0;
                const uint64_t overall = outputBits ? inputBits * 100 / outputBits : 0;
                periodBytes = periodCodes = 0;
                if (overall > recent && width >= 12) {
                    // The data stopped suiting the dictionary: start a fresh one.
                    writer.put(c, width);
                    writer.put(kClear, width);
                    codes += 2;
                    dict.clear();
                    lastAssigned = kClear;
                    width = kMinWidth;
                    countdown = 256;
                    inputBits = outputBits = 0;
                    periodBytes = periodCodes = 1;
                    if (i + 1 == n) {
                        endedWithClear = true;
                        break;
                    }
                    prefix = in[++i];
                }
            }
        }
        if (!endedWithClear) {
            writer.put(prefix, width);
            ++codes;
        }
    }

    const std::vector<uint8_t>& stream = writer.finish();
    if (stream.size() > static_cast<size_t>(INT_MAX - kHeaderSize)) return nullptr;
    const size_t size = kHeaderSize + stream.size();
    auto* block = new char[size];
    auto* header = reinterpret_cast<uint8_t*>(block);
    CLittleEndian::write32(header, n);
    CLittleEndian::write32(header + 4, static_cast<uint32_t>(stream.size()));
    CLittleEndian::write32(header + 8, codes);
    if (!stream.empty()) std::memcpy(block + kHeaderSize, stream.data(), stream.size());
    outLength = static_cast<int>(size);
    return block;
}

char* CLZWCompression::decompress(int) {
    if (m_dataLength < kHeaderSize || m_data == nullptr) return nullptr;
    const auto* in = reinterpret_cast<const uint8_t*>(m_data);
    const uint32_t size = CLittleEndian::read32(in);
    const uint32_t streamBytes = CLittleEndian::read32(in + 4);
    const uint64_t codeCount = CLittleEndian::read32(in + 8);
    if (size > static_cast<uint32_t>(INT_MAX)) return nullptr;
    if (streamBytes > static_cast<uint32_t>(m_dataLength - kHeaderSize)) return nullptr;
    // Every code takes at least 9 bits, and each code's string is at most one
    // byte longer than the longest before it: a block claiming more codes or
    // more output than that is damaged, and is refused before allocating.
    if (codeCount * kMinWidth > uint64_t{streamBytes} * 8) return nullptr;
    if (size > (codeCount + 1) * (codeCount + 2) / 2) return nullptr;

    char* buffer = new (std::nothrow) char[size];
    if (buffer == nullptr) return nullptr;
    auto* out = reinterpret_cast<uint8_t*>(buffer);
    // Each code adds at most one string: the dictionary need not outgrow the
    // codes. One more slot holds where the string under way starts.
    const size_t entries = std::min<uint64_t>(kLastCode + 1, kFirstString + codeCount) + 1;
    std::unique_ptr<uint32_t[]> starts(new (std::nothrow) uint32_t[entries]);
    if (starts == nullptr) {
        delete[] buffer;
        return nullptr;
    }
    // Before any clear the previous string is a lone zero byte; the first code
    // puts its own first byte behind it.
    uint8_t beforeOutput[2] = {};
    BitReader reader(in + kHeaderSize, streamBytes);
    int width = kMinWidth;
    uint32_t next = kFirstString;
    // The previous string: where it starts in the output and its length.
    uint32_t previousAt = kBeforeOutput;
    uint32_t previousLength = 1;
    starts[next] = previousAt;
    uint32_t pos = 0;
    uint64_t remaining = codeCount;
    bool sound = true;
    while (remaining > 0) {
        uint32_t code = 0;
        if (!reader.get(width, code)) {
            sound = false;
            break;
        }
        --remaining;
        if (code == kClear) {
            width = kMinWidth;
            next = kFirstString;
            if (remaining == 0) break;
            // A clear is followed by a plain byte that adds nothing to the dictionary.
            if (!reader.get(width, code) || code >= kClear) {
                sound = false;
                break;
            }
            --remaining;
            previousAt = pos;
            previousLength = 1;
            starts[next] = previousAt;
            if (pos < size) out[pos++] = static_cast<uint8_t>(code);
            continue;
        }
        // The string defined now is the previous one and the first byte of
        // this one, which the output holds right behind it.
        const uint32_t at = pos;
        uint32_t length;
        if (code < kClear) {
            if (previousAt == kBeforeOutput) beforeOutput[1] = static_cast<uint8_t>(code);
            if (pos < size) out[pos++] = static_cast<uint8_t>(code);
            length = 1;
        } else if (code <= next) {
            // code == next is the string being defined: the previous string and its own first byte.
            const uint32_t from = starts[code];
            length = code < next ? starts[code + 1] - from + 1 : previousLength + 1;
            const uint32_t room = size - pos;
            if (from < pos && length + kChunk <= room) {
                const uint8_t* src = out + from;
                if (code < next) {
                    copyChunks(src, out + pos, length);
                } else {
                    copyChunks(src, out + pos, length - 1);
                    out[pos + length - 1] = *src;
                }
                pos += length;
            } else {
                // Near the end of the output, or the string before it: byte by
                // byte, as much of it as fits.
                const uint8_t* src = from == kBeforeOutput ? beforeOutput : out + from;
                const uint32_t count = std::min(length, room);
                for (uint32_t i = 0; i < count; ++i) out[pos + i] = src[i];
                pos += count;
            }
        } else {
            sound = false; // a code that names no string yet
            break;
        }
        if (next <= kLastCode) starts[++next] = at;
        previousAt = at;
        previousLength = length;
        if (width < kMaxWidth && next >= (1u << width)) ++width;
    }
    if (!sound || pos < size) {
        delete[] buffer;
        return nullptr;
    }
    m_length = static_cast<int>(size);
    return buffer;
}
