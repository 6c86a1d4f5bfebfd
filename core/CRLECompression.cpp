#include "core/CRLECompression.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The longest literal or repeat packet, in units.
constexpr int kMaxPacket = 127;
// Runs shorter than this are cheaper as literals.
constexpr int kMinRepeat = 4;

template <int U>
bool sameUnit(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, U) == 0;
}

// Packs `units` units of U bytes. A unit joins the pending literal packet
// unless a run starts at it (or the packet is full); a run is written as a
// repeat packet when it is at least kMinRepeat units long, else as literals.
template <int U>
void packUnits(const uint8_t* src, int units, std::vector<uint8_t>& out) {
    auto literal = [&](int start, int count) {
        out.push_back(static_cast<uint8_t>(count));
        out.insert(out.end(), src + static_cast<size_t>(start) * U, src + static_cast<size_t>(start + count) * U);
    };
    int pendingStart = 0;
    int pending = 0;
    int i = 0;
    while (i < units) {
        const uint8_t* value = src + static_cast<size_t>(i) * U;
        bool runStarts = i + 1 < units && sameUnit<U>(value, value + U);
        if (!runStarts && pending < kMaxPacket) {
            if (pending == 0) pendingStart = i;
            ++pending;
            ++i;
            continue;
        }
        if (pending > 0) literal(pendingStart, pending);
        pending = 0;
        int run = 1;
        while (i + run < units && run < kMaxPacket && sameUnit<U>(value, src + static_cast<size_t>(i + run) * U)) ++run;
        if (run < kMinRepeat) {
            literal(i, run);
        } else {
            out.push_back(static_cast<uint8_t>(0x80 | run));
            out.insert(out.end(), value, value + U);
        }
        i += run;
    }
    if (pending > 0) literal(pendingStart, pending);
}

template <int U>
char* pack(const char* source, int n, int& outLength) {
    outLength = 0;
    if (n < 0 || (n > 0 && source == nullptr)) return nullptr;
    const auto* src = reinterpret_cast<const uint8_t*>(source);
    int units = n / U;
    std::vector<uint8_t> padded;
    if (n % U != 0) {
        // The odd last byte travels in a whole unit; the unpacker cuts it off again.
        padded.assign(src, src + n);
        padded.resize(static_cast<size_t>(units + 1) * U, 0);
        src = padded.data();
        ++units;
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(n) + static_cast<size_t>(n) / 64 + 8);
    packUnits<U>(src, units, out);
    if (out.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    auto* result = new char[out.size()];
    if (!out.empty()) std::memcpy(result, out.data(), out.size());
    outLength = static_cast<int>(out.size());
    return result;
}

template <int U>
void fillUnit(char* dst, const uint8_t* unit, int bytes) {
    if constexpr (U == 1) {
        std::memset(dst, unit[0], static_cast<size_t>(bytes));
    } else {
        // Eight pixels at a time, then the rest.
        uint8_t pattern[16];
        for (int k = 0; k < 16; ++k) pattern[k] = unit[k & 1];
        int k = 0;
        for (; k + 16 <= bytes; k += 16) std::memcpy(dst + k, pattern, 16);
        std::memcpy(dst + k, pattern, static_cast<size_t>(bytes - k));
    }
}

template <int U>
char* unpack(const char* stream, int streamLength, int n) {
    if (n < 0 || streamLength < 0 || (streamLength > 0 && stream == nullptr)) return nullptr;
    // No packet yields more than a repeat packet: 1 + U stream bytes for 127
    // units. A larger n cannot be reached, so it is refused before allocating.
    if (static_cast<int64_t>(n) * (1 + U) > static_cast<int64_t>(streamLength) * kMaxPacket * U) return nullptr;
    char* out = new (std::nothrow) char[static_cast<size_t>(n)];
    if (out == nullptr) return nullptr;
    const auto* s = reinterpret_cast<const uint8_t*>(stream);
    int pos = 0;
    int produced = 0;
    while (produced < n) {
        if (pos >= streamLength) break;
        int control = s[pos++];
        int room = n - produced;
        if (control < 128) {
            int bytes = std::min(control * U, room);
            int streamBytes = (bytes + U - 1) / U * U; // whole units are read
            if (streamBytes > streamLength - pos) break;
            std::memcpy(out + produced, s + pos, static_cast<size_t>(bytes));
            pos += streamBytes;
            produced += bytes;
        } else {
            if (U > streamLength - pos) break;
            int bytes = std::min((control - 128) * U, room);
            fillUnit<U>(out + produced, s + pos, bytes);
            pos += U;
            produced += bytes;
        }
    }
    if (produced < n) {
        delete[] out; // the stream ended before n bytes were produced
        return nullptr;
    }
    return out;
}

} // namespace

CRLECompression::CRLECompression(char* data, int length) : CCompression(data, length) {}

char* CRLECompression::__compresschar(const char* source, int n, int& outLength) {
    return pack<1>(source, n, outLength);
}

char* CRLECompression::__compress(const char* source, int n, int& outLength) {
    return pack<2>(source, n, outLength);
}

char* CRLECompression::__decompresschar(const char* stream, int streamLength, int n) {
    return unpack<1>(stream, streamLength, n);
}

char* CRLECompression::__decompress(const char* stream, int streamLength, int n) {
    return unpack<2>(stream, streamLength, n);
}
