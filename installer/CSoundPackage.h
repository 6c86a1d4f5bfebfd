#pragma once

#include "installer/CByteSource.h"

#include <cstdint>
#include <string>

// A ".snd" sound package: records back to back up to the end, each a
// little-endian codec (0 Ogg Vorbis, 1 Speex in Ogg, others kept as they
// are), data length D, name length N (at most 259), N bytes of member file
// name and D bytes of member data. The reader checks each record against
// what is left before anything is read: a record that does not fit, a name
// that is too long or that is not one plain file name marks the package as
// damaged, and reading stops there.
class CSoundPackage {
public:
    /// One record: its codec, its member name and where its data lies.
    struct Record {
        uint32_t codec = 0;
        std::string name;        // Windows-1250, as stored
        uint64_t dataOffset = 0; // from the package's start
        uint32_t dataLength = 0;
        uint64_t recordLength = 0; // 12 + N + D
    };
    /// What next() found.
    enum class Next { Record, End, Damaged };
    /// The longest member name.
    static constexpr uint32_t MAX_NAME = 259;

    /// A reader over the package's bytes (not owned), at its first record.
    explicit CSoundPackage(CByteSource& bytes) : m_bytes(bytes) {}
    /// Reads the record at the position and moves past it; End at the package's end, Damaged (position kept)
    /// for a record that does not describe the rest of the package.
    Next next(Record& record);
    /// Bytes consumed so far.
    uint64_t position() const { return m_position; }
    /// The package's length in bytes.
    uint64_t size() const { return m_bytes.size(); }
    /// The bytes the records are read from.
    CByteSource& bytes() { return m_bytes; }
private:
    CByteSource& m_bytes;
    uint64_t m_position = 0;
};
