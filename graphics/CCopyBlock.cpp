/*
 * Reduces a copy between two canvases to a start index and a stride for each side plus one shared
 * size, all fixed in the constructor, so that row loops can run without bounds checks of their
 * own. Each early return leaves the zero defaults in place, which empty() reports as nothing to
 * copy.
 */
#include "graphics/CCopyBlock.h"

#include "graphics/_canvas.h"

#include <algorithm>
#include <cstdint>

CCopyBlock::CCopyBlock(const _canvas& source, const _canvas& destination) {
    // 64-bit arithmetic throughout: the rectangles may hold any 32-bit values.
    int64_t sx = 0, sy = 0;
    int64_t cw = source.width, ch = source.height;
    int64_t dx = source.x, dy = source.y;
    if (isSetClip(source.clip)) {
        sx = source.clip.left;
        sy = source.clip.top;
        cw = int64_t{source.clip.right} - source.clip.left;
        ch = int64_t{source.clip.bottom} - source.clip.top;
        dx += source.clip.left;
        dy += source.clip.top;
    } else if (isSetClip(destination.clip)) {
        sx = destination.clip.left;
        sy = destination.clip.top;
        cw = int64_t{destination.clip.right} - destination.clip.left;
        ch = int64_t{destination.clip.bottom} - destination.clip.top;
    }
    // Set before the null checks, so a negative request is reported even when a side has no
    // pixels.
    m_negative = cw < 0 || ch < 0;
    if (m_negative || source.data == nullptr || destination.data == nullptr) return;
    if (source.width <= 0 || source.height <= 0 || destination.width <= 0 || destination.height <= 0) return;

    // Inside the source.
    if (sx < 0) { dx -= sx; cw += sx; sx = 0; }
    if (sy < 0) { dy -= sy; ch += sy; sy = 0; }
    cw = std::min<int64_t>(cw, source.width - sx);
    ch = std::min<int64_t>(ch, source.height - sy);
    // Inside the destination.
    if (dx < 0) { sx -= dx; cw += dx; dx = 0; }
    if (dy < 0) { sy -= dy; ch += dy; dy = 0; }
    // The cuts above move both starts by the same amount. A source 10 wide at x = -3 on a
    // destination 5 wide gives sx = 3, dx = 0 and cw = 7, cut here to 5.
    cw = std::min<int64_t>(cw, destination.width - dx);
    ch = std::min<int64_t>(ch, destination.height - dy);
    if (cw <= 0 || ch <= 0) return;

    m_columns = static_cast<int>(cw);
    m_rows = static_cast<int>(ch);
    m_sourceStride = static_cast<size_t>(source.width);
    m_destinationStride = static_cast<size_t>(destination.width);
    m_sourceFirst = static_cast<size_t>(sy) * m_sourceStride + static_cast<size_t>(sx);
    m_destinationFirst = static_cast<size_t>(dy) * m_destinationStride + static_cast<size_t>(dx);
}
