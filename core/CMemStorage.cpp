/*
 * Collects bytes in equal blocks, with m_fills holding the used length of the block at the same
 * index in m_blocks. put cuts its input into pieces no longer than a block, and putPiece writes
 * each to the last block or a new one. The constructor adds the first block, so back() has an
 * element from the start.
 */
#include "core/CMemStorage.h"

#include <algorithm>
#include <climits>
#include <cstring>

CMemStorage::CMemStorage() : CMemStorage(DEFAULT_BLOCK) {}

CMemStorage::CMemStorage(int blockSize) : m_blockSize(blockSize < 1 ? DEFAULT_BLOCK : blockSize), m_totalSize(0) {
    m_blocks.emplace_back(new char[static_cast<std::size_t>(m_blockSize)]);
    m_fills.push_back(0);
}

void CMemStorage::put(const void* data, int n) {
    // Comparing with the remaining range avoids overflowing the sum, and refuses the whole put
    // before any byte is stored.
    if (data == nullptr || n < 1 || n > INT_MAX - m_totalSize) return;
    const auto* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const int piece = std::min(n, m_blockSize);
        putPiece(bytes, piece);
        bytes += piece;
        n -= piece;
    }
}

void CMemStorage::putPiece(const char* data, int n) {
    // A piece is not split to fill a gap: with blocks of 10 and a fill of 7, putting 5 bytes
    // leaves 3 unused and starts a new block. Readers must therefore go by each block's fill.
    if (m_fills.back() + n > m_blockSize) {
        m_blocks.emplace_back(new char[static_cast<std::size_t>(m_blockSize)]);
        m_fills.push_back(0);
    }
    std::memcpy(m_blocks.back().get() + m_fills.back(), data, static_cast<std::size_t>(n));
    m_fills.back() += n;
    m_totalSize += n;
}

void CMemStorage::copy(void* target) const {
    if (target == nullptr) return;
    auto* out = static_cast<char*>(target);
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        std::memcpy(out, m_blocks[i].get(), static_cast<std::size_t>(m_fills[i]));
        out += m_fills[i];
    }
}

char* CMemStorage::getBuffer(int i) const {
    return i >= 0 && i < static_cast<int>(m_blocks.size()) ? m_blocks[static_cast<std::size_t>(i)].get() : nullptr;
}

int CMemStorage::getDataSize(int i) const {
    return i >= 0 && i < static_cast<int>(m_fills.size()) ? m_fills[static_cast<std::size_t>(i)] : 0;
}
