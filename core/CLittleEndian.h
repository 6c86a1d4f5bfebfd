// Little-endian numbers in byte buffers: the byte order of every stored file
// and network message the engine reads or writes. The caller checks that the
// bytes are there; these only assemble and split them.
#pragma once

#include <cstdint>

class CLittleEndian {
public:
    /// The two bytes at p as an unsigned number.
    static uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
    /// The four bytes at p as an unsigned number.
    static uint32_t read32(const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    }
    /// The width bytes (0 to 8) at p as an unsigned number.
    static uint64_t read(const uint8_t* p, int width) {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) value |= static_cast<uint64_t>(p[i]) << (8 * i);
        return value;
    }
    /// Stores the low two bytes of value at p.
    static void write16(uint8_t* p, uint16_t value) { write(p, value, 2); }
    /// Stores the four bytes of value at p.
    static void write32(uint8_t* p, uint32_t value) { write(p, value, 4); }
    /// Stores the low width bytes (0 to 8) of value at p.
    static void write(uint8_t* p, uint64_t value, int width) {
        for (int i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
};
