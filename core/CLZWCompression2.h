#pragma once
#include "core/CCompression.h"

// Despite its name, the LZO coder: a block is the unpacked length and the
// length of the LZO data (32-bit little-endian each), then LZO1X-1 data.
// Every returned buffer is allocated with new[]; the caller frees it with delete[].
class CLZWCompression2 : public CCompression {
public:
    /// Wraps length bytes at data: the bytes to pack or the block to unpack.
    CLZWCompression2(char* data, int length);

    /// Packs the data into a new block; outLength receives its whole size.
    /// Null, with outLength 0, when the LZO coder fails.
    char* compress(int& outLength);
    /// Unpacks the block held in the data into a buffer of the block's unpacked
    /// length. Null when the header lies beyond the data, the LZO data is
    /// damaged or does not unpack to exactly that length.
    char* decompress();
};
