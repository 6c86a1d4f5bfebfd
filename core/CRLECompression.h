#pragma once
#include "core/CCompression.h"

// Run-length coding of bitmaps and alpha planes, over bytes or over 16-bit
// pixels. A stream is a sequence of packets: a control byte c below 128 is
// followed by c literal units; a control byte c of 128 or more is followed by
// one unit that is repeated c - 128 times. A unit is one byte or two bytes
// (a pixel in file order). Lengths given to the coders always count bytes.
// Every returned buffer is allocated with new[]; the caller frees it with delete[].
class CRLECompression : public CCompression {
public:
    /// Wraps length bytes at data; the coding itself is done by the static members.
    CRLECompression(char* data, int length);

    /// Packs n bytes into a byte stream; outLength receives its size. Null
    /// (outLength 0) when n is negative or source is null with n above 0.
    static char* __compresschar(const char* source, int n, int& outLength);
    /// Packs n bytes as 16-bit units; an odd last byte is coded as a unit whose
    /// second byte is 0. outLength receives the size; null as for __compresschar.
    static char* __compress(const char* source, int n, int& outLength);
    /// Unpacks exactly n bytes from a byte stream of streamLength bytes (a last
    /// packet is cut at n). Null when n is negative or the stream ends first.
    static char* __decompresschar(const char* stream, int streamLength, int n);
    /// Unpacks exactly n bytes of 16-bit units from a stream of streamLength
    /// bytes (a last packet is cut at n). Null when n is negative or the stream ends first.
    static char* __decompress(const char* stream, int streamLength, int n);
};
