#pragma once
#include <cstdint>
#include <memory>

class CFile;
class CDataBuffer;

// A whole file read into memory, handed out as bits (most significant
// first), bytes and little-endian numbers. Nothing is read outside the data:
// a read that runs past the end gives 0 (the bits that are there, then
// zeros) and marks the stream failed().
class CMemStream {
public:
    /// Reads the file from its current position to its end (nothing for a null or closed file).
    explicit CMemStream(CFile* file);
    ~CMemStream();
    CMemStream(const CMemStream&) = delete;
    CMemStream& operator=(const CMemStream&) = delete;

    /// The next bit of the current byte (0x80 first); after the eighth, the next byte.
    int get_bit();
    /// n bits as an unsigned number, first bit most significant (only the last 32 count); 0 for n < 1.
    int get_bits(int n);
    /// n bits as a two's-complement number (the first bit is the sign); 0 for n < 1.
    int get_signed_bits(int n);
    /// Aligns to the next whole byte, then reads 1 byte.
    unsigned char get_char();
    /// Aligns, then reads 2 bytes little-endian.
    short get_shortint();
    /// Aligns, then reads 4 bytes little-endian.
    int get_int();
    /// Copies n bytes (the bit position stays); bytes past the end are zero.
    void get_bytes(void* target, int n);
    /// Aligns, then moves n bytes on (back for negative n), held within the data.
    void move(int n);
    /// The read position.
    unsigned char* getPtr();
    /// Whether a read or move ran past the data.
    bool failed() const { return m_failed; }

private:
    // Moves to the next byte when a bit of the current one was read.
    void align();
    // Reads n ≤ 4 whole bytes little-endian; 0 and failed when they are not all there.
    uint32_t getLE(int n);

    int m_size;
    std::unique_ptr<CDataBuffer> m_data;
    int m_position;  // byte offset of the read position
    int m_bit;       // 0..7
    bool m_failed;
};
