// A run-length packed picture's pixels for drawing and reading, without
// unpacking the object itself: drawings use an expanded copy the object keeps
// within its window's expansion budget (made at the first drawing, dropped
// when the budget needs the room for pictures drawn more recently or when
// the packed buffers change), and single pixels are read from that copy or
// straight from the packed bytes. An object without a window has no budget:
// its copy lives for one drawing.
#include "graphics/CGraphicsObject.h"

#include "graphics/CKeptExpansion.h"
#include "shell/CWindow.h"

#include <cstring>

namespace {

// What a run-length picture's expansion is made from.
CKeptExpansion::Source packedSource(const char* data, int dataLength, const char* alpha, int alphaLength, int width,
                                    int height, int bpp) {
    CKeptExpansion::Source source;
    source.data = data;
    source.dataLength = dataLength;
    source.alpha = alpha;
    source.alphaLength = alpha != nullptr ? alphaLength : 0;
    source.width = width;
    source.height = height;
    source.bpp = bpp;
    return source;
}

} // namespace

CGraphicsObject* CGraphicsObject::expandedPixels() {
    if (m_compression == COMPRESSION_NONE) return m_data != nullptr ? this : nullptr;
    if (m_compression != COMPRESSION_RLE || m_data == nullptr) return nullptr;
    if (m_kept == nullptr) m_kept = std::make_unique<CKeptExpansion>();
    CExpansionBudget* budget = m_window != nullptr ? m_window->getExpansionBudget() : nullptr;
    return m_kept->expand(packedSource(m_data, m_storedSize[0], m_alpha, m_channelSize[3], m_width, m_height, m_bpp),
                          budget);
}

void CGraphicsObject::endExpandedUse() {
    if (m_kept != nullptr) m_kept->endUse();
}

void CGraphicsObject::dropExpansion() {
    if (m_kept != nullptr) m_kept->drop();
}

bool CGraphicsObject::readExpanded(bool alphaPlane, int64_t offset, int count, char* out) {
    const char* plane = alphaPlane ? m_alpha : m_data;
    if (plane == nullptr || offset < 0 || count < 1) return false;
    if (m_compression == COMPRESSION_NONE) {
        const int64_t size = alphaPlane ? int64_t{m_width} * m_height : GetDataSize();
        if (offset + count > size) return false;
        std::memcpy(out, plane + offset, static_cast<size_t>(count));
        return true;
    }
    if (m_compression != COMPRESSION_RLE) return false;
    if (m_kept == nullptr) m_kept = std::make_unique<CKeptExpansion>();
    return m_kept->read(packedSource(m_data, m_storedSize[0], m_alpha, m_channelSize[3], m_width, m_height, m_bpp),
                        alphaPlane, offset, count, out);
}

bool CGraphicsObject::readPixel(int x, int y, char* out) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || out == nullptr) return false;
    const int64_t index = int64_t{y} * m_width + x;
    // The common cases straight (few instructions, so that reads in a loop overlap their cache misses): a
    // two-byte pixel of expanded pixels, or of a packed picture's kept copy.
    if (m_bpp == 15 || m_bpp == 16) {
        const char* plane = m_compression == COMPRESSION_NONE ? m_data : nullptr;
        if (m_compression == COMPRESSION_RLE && m_kept != nullptr) {
            plane = m_kept->keptPlane(
                packedSource(m_data, m_storedSize[0], m_alpha, m_channelSize[3], m_width, m_height, m_bpp), false);
        }
        if (plane != nullptr) {
            std::memcpy(out, plane + 2 * index, 2);
            return true;
        }
    }
    const int size = __get_pixel_size(m_bpp);
    return readExpanded(false, index * size, size, out);
}

bool CGraphicsObject::readAlpha(int x, int y, uint8_t& out) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    char byte = 0;
    if (!readExpanded(true, int64_t{y} * m_width + x, 1, &byte)) return false;
    out = static_cast<uint8_t>(byte);
    return true;
}
