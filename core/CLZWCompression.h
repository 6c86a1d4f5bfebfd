#pragma once
#include "core/CCompression.h"

// The engine's own LZW coder. A block is the unpacked length, the length of
// the code stream and the number of codes (32-bit little-endian each), then
// the code stream: codes of 9 to 16 bits packed least significant bit first.
// Codes 0-255 are bytes, 256 clears the dictionary, 257 and up are strings.
// Every returned buffer is allocated with new[]; the caller frees it with delete[].
class CLZWCompression : public CCompression {
public:
    /// Wraps length bytes at data: the bytes to pack or the block to unpack.
    CLZWCompression(char* data, int length);

    /// Packs the data into a new block; outLength receives its size (12 + code
    /// stream bytes). Null (outLength 0) when the data cannot be packed.
    char* compress(int& outLength);
    /// Unpacks the block held in the data into a buffer of the block's unpacked
    /// length, which also becomes GetSize(). Null, the size unchanged, when the
    /// block is damaged (header beyond the data, a code that names no string,
    /// too few codes or bits). The argument is not used.
    char* decompress(int unused);

private:
    // Bytes at the data pointer; GetSize() turns into the unpacked length after
    // decompress, this keeps bounding every read of the data.
    int m_dataLength;
};
