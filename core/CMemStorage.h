#pragma once
#include <memory>
#include <vector>

// Bytes collected into a chain of fixed-size blocks. A put that does not fit
// behind the last block's fill starts a new block; a put larger than a block
// is laid into whole blocks one after the other, so no byte is lost.
class CMemStorage {
public:
    /// The block size used by default and for a size below 1.
    static constexpr int DEFAULT_BLOCK = 102400;

    /// Blocks of DEFAULT_BLOCK bytes; one empty block.
    CMemStorage();
    /// Blocks of the given size (below 1, -1 included: DEFAULT_BLOCK); one empty block.
    explicit CMemStorage(int blockSize);
    CMemStorage(const CMemStorage&) = delete;
    CMemStorage& operator=(const CMemStorage&) = delete;

    /// Appends n bytes (nothing for n < 1, null data, or a total beyond the int range).
    void put(const void* data, int n);
    /// Copies every block's bytes, in order, into target (which must hold getTotalSize() bytes).
    void copy(void* target) const;
    /// Block i, or null outside the blocks.
    char* getBuffer(int i) const;
    /// The fill of block i, or 0 outside the blocks.
    int getDataSize(int i) const;
    /// The bytes held in all.
    int getTotalSize() const { return m_totalSize; }

private:
    // Appends n ≤ block size bytes by the block rule.
    void putPiece(const char* data, int n);

    int m_blockSize;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<int> m_fills;
    int m_totalSize;
};
