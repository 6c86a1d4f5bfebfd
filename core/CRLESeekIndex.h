#pragma once
#include <cstdint>
#include <vector>

// Random access into a run-length stream (CRLECompression's packets of
// units of one or two bytes) without unpacking it: one walk over the packet
// headers checks that the stream expands to the expected length, exactly as
// the unpacker would, and marks where a packet starts every so many
// expanded bytes; a read then walks from the nearest mark only. The stream
// is not copied: it must stay as it is while the index is used.
class CRLESeekIndex {
public:
    /// Expanded bytes between two marks (at most; a mark sits at a packet's start).
    static constexpr int64_t MARK_SPACING = 16 * 1024;

    /// Indexes length bytes at stream, units of unitBytes (1 or 2) bytes, expanding to n bytes.
    CRLESeekIndex(const char* stream, int length, int unitBytes, int n);

    /// Whether the stream expands to the n bytes, so that every read within them succeeds.
    bool expands() const { return m_expands; }
    /// Copies count bytes of the expansion from the offset on into out; false when they lie outside the n
    /// bytes or the stream does not expand.
    bool read(int64_t offset, int count, char* out) const;
    /// The number of marks (the index's size).
    int marks() const { return static_cast<int>(m_marks.size()); }

private:
    struct Mark {
        int64_t produced;  // expanded bytes before the packet
        int position;      // the packet's control byte in the stream
    };

    const uint8_t* m_stream;
    int m_unit;
    int m_n;
    bool m_expands = false;
    std::vector<Mark> m_marks;
};
