#pragma once
#include "core/CXString.h"

#include <cstdint>
#include <vector>

class CFile;

// Field-by-field little-endian access to an animation file. The reader knows
// how many bytes are left in the file and refuses any read or skip past the
// end; after the first refusal it stays failed and every further read gives
// zeros, so a loader can read a whole record and test once.
class CAnnReader {
public:
    /// Reads the file from its current position to its end.
    explicit CAnnReader(CFile* file);

    /// Whether every read so far was satisfied.
    bool ok() const { return !m_failed; }
    /// Marks the reading failed (a check of the caller refused a value).
    void fail() { m_failed = true; }
    /// Bytes left in the file.
    int64_t remaining() const { return m_remaining; }
    /// Reads count bytes into the buffer; false (and failed) when fewer are left.
    bool bytes(void* buffer, int64_t count);
    /// Passes over count bytes; false (and failed) when fewer are left.
    bool skip(int64_t count);
    /// Steps back count bytes already read (false when the file refuses).
    bool back(int64_t count);
    /// One unsigned byte.
    uint8_t u8();
    /// A little-endian 16-bit unsigned value.
    uint16_t u16();
    /// A little-endian 16-bit signed value.
    int16_t i16() { return static_cast<int16_t>(u16()); }
    /// A little-endian 32-bit unsigned value.
    uint32_t u32();
    /// A little-endian 32-bit signed value.
    int32_t i32() { return static_cast<int32_t>(u32()); }

private:
    CFile* m_file;
    int64_t m_remaining;
    bool m_failed = false;
};

// Builds little-endian records in memory and writes them to a file; large
// blocks go straight through.
class CAnnWriter {
public:
    /// Writes to the open file.
    explicit CAnnWriter(CFile* file) : m_file(file) {}
    /// Writes what is still held.
    ~CAnnWriter() { flush(); }
    CAnnWriter(const CAnnWriter&) = delete;
    CAnnWriter& operator=(const CAnnWriter&) = delete;

    /// One byte.
    void u8(uint8_t value) { m_held.push_back(value); }
    /// 16 bits, little-endian.
    void u16(uint16_t value);
    /// 32 bits, little-endian.
    void u32(uint32_t value);
    /// count zero bytes.
    void zeros(int count) { m_held.insert(m_held.end(), static_cast<size_t>(count), 0); }
    /// count bytes.
    void bytes(const void* data, int64_t count);
    /// Writes what is held to the file; false when the file took less (also remembered for ok).
    bool flush();
    /// Whether every write so far was taken whole.
    bool ok() const { return !m_failed; }

private:
    CFile* m_file;
    std::vector<uint8_t> m_held;
    bool m_failed = false;
};
