#pragma once
#include "core/CCompression.h"
#include "core/CXSize.h"

// Unpacks one plane of a Photoshop-style image whose rows are PackBits coded.
// A table gives, row by row, how many stream bytes each row occupies. Within
// a row a signed control byte n >= 0 is followed by n + 1 literal bytes, and
// n < 0 by one byte repeated 1 - n times (-128 included: 129 repeats). The
// decoded rows follow one another in a plane of width x height bytes.
class CRLECompression2 : public CCompression {
public:
    /// Wraps a stream of length bytes for a plane of the given size. The table
    /// of row byte counts (size.height entries, allocated with new[]) becomes
    /// the object's and is freed with it; the stream stays the caller's.
    CRLECompression2(CXSize size, short* rowByteCounts, char* stream, int length);
    ~CRLECompression2() override;
    CRLECompression2(const CRLECompression2&) = delete;
    CRLECompression2& operator=(const CRLECompression2&) = delete;

    /// A new[] plane of width x height bytes that the caller frees with delete[];
    /// null when the size, the row table or the stream is inconsistent or the
    /// rows hold fewer bytes than the plane. The argument is not used.
    char* Decompress(int unused);
    /// This coder cannot pack: always null, with outLength 0.
    char* Compress(int& outLength);

private:
    int m_width;
    int m_height;
    short* m_rowByteCounts;
};
