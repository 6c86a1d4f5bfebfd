// Flips of a graphics object's 16-bit pixels and its alpha plane, and single
// alpha bytes set. A run-length picture is expanded for the change and coded
// again afterwards.
#include "graphics/CGraphicsObject.h"

#include "core/CRLECompression.h"

#include <algorithm>
#include <memory>

// Changes two-byte pixels and their alpha plane through one helper, editExpanded, which hands a
// callback the expanded buffers whichever way the picture is stored. Plain pixels are edited in
// place; run-length ones are expanded into temporary buffers, edited, coded again and swapped in
// only once both codings succeed, so a failure leaves the stored bytes as they were. Each flip
// toggles its flag only when the edit went through, and resetFlips relies on those flags to undo
// what is still in effect.
template <class Edit>
bool CGraphicsObject::editExpanded(Edit edit) {
    if (m_data == nullptr || GetPixelSize() != 2 || GetDataSize() == 0) return false;
    if (m_compression == COMPRESSION_NONE) {
        edit(m_data, m_alpha);
        return true;
    }
    if (m_compression != COMPRESSION_RLE || !m_ownsData) return false;
    const int dataSize = GetDataSize();
    const int pixels = dataSize / 2;
    std::unique_ptr<char[]> data(CRLECompression::__decompress(m_data, m_storedSize[0], dataSize));
    if (data == nullptr) return false;
    std::unique_ptr<char[]> alpha;
    if (m_alpha != nullptr) {
        alpha.reset(CRLECompression::__decompresschar(m_alpha, m_channelSize[3], pixels));
        if (alpha == nullptr) return false;
    }
    edit(data.get(), alpha.get());

    int packedLength = 0;
    std::unique_ptr<char[]> packed(CRLECompression::__compress(data.get(), dataSize, packedLength));
    if (packed == nullptr) return false;
    int packedAlphaLength = 0;
    std::unique_ptr<char[]> packedAlpha;
    if (alpha != nullptr) {
        packedAlpha.reset(CRLECompression::__compresschar(alpha.get(), pixels, packedAlphaLength));
        if (packedAlpha == nullptr) return false;
    }
    dropExpansion();
    delete[] m_data;
    m_data = packed.release();
    // Later expansions pass this length to the decoder, so it has to change together with the
    // data.
    m_storedSize[0] = m_storedSize[1] = packedLength;
    if (alpha != nullptr) {
        delete[] m_alpha;
        m_alpha = packedAlpha.release();
        m_channelSize[3] = packedAlphaLength;
    }
    return true;
}

void CGraphicsObject::FlipH() {
    // A negative side would become huge here, but editExpanded refuses a picture with no data size
    // before the callback runs.
    const size_t w = static_cast<size_t>(m_width);
    const size_t h = static_cast<size_t>(m_height);
    const bool flipped = editExpanded([w, h](char* data, char* alpha) {
        // The middle row of an odd height stays put: with h = 5, rows 0 and 4 swap, then 1 and 3.
        for (size_t i = 0; i < h / 2; ++i) {
            const size_t j = h - 1 - i;
            std::swap_ranges(data + 2 * w * i, data + 2 * w * (i + 1), data + 2 * w * j);
            if (alpha != nullptr) std::swap_ranges(alpha + w * i, alpha + w * (i + 1), alpha + w * j);
        }
    });
    if (flipped) m_rowsFlipped = !m_rowsFlipped;
}

void CGraphicsObject::FlipV() {
    const size_t w = static_cast<size_t>(m_width);
    const size_t h = static_cast<size_t>(m_height);
    const bool flipped = editExpanded([w, h](char* data, char* alpha) {
        for (size_t y = 0; y < h; ++y) {
            char* row = data + 2 * w * y;
            for (size_t i = 0; i < w / 2; ++i) {
                const size_t j = w - 1 - i;
                // The two bytes of a pixel move as a pair and keep their order; reversing the row
                // bytewise would swap them. With w = 4, bytes 0 and 1 trade with 6 and 7.
                std::swap(row[2 * i], row[2 * j]);
                std::swap(row[2 * i + 1], row[2 * j + 1]);
            }
            if (alpha != nullptr) std::reverse(alpha + w * y, alpha + w * (y + 1));
        }
    });
    if (flipped) m_columnsFlipped = !m_columnsFlipped;
}

void CGraphicsObject::resetFlips() {
    // Each flip is its own inverse and the two are independent, so their order does not matter.
    if (m_columnsFlipped) FlipV();
    if (m_rowsFlipped) FlipH();
}

// On a run-length picture every accepted call expands and codes the whole picture again, which is
// costly for setting many bytes.
bool CGraphicsObject::setAlpha(int x, int y, uint8_t value) {
    if (m_alpha == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    // An expanded plane holds a byte per pixel (a size of 0 is the plane's whole size, as the writers take it).
    const int64_t pixels = int64_t{m_width} * m_height;
    // Checked for expanded planes only, because a run-length plane stores its coded length here,
    // which may well be below the pixel count.
    if (m_compression == COMPRESSION_NONE && m_channelSize[3] != 0 && m_channelSize[3] < pixels) return false;
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    bool set = false;
    editExpanded([&](char*, char* alpha) {
        if (alpha == nullptr) return;
        alpha[at] = static_cast<char>(value);
        set = true;
    });
    return set;
}
