// The flood fill: the object's own 16-bit pixels are the mask (a pixel may
// be filled when it is not 0 and the target does not hold the fill value
// there yet), the region is painted into a separate target and recorded as
// horizontal spans. The scan runs the recursive span fill on an explicit
// stack, so a region of any shape needs no call-stack depth; spans are found
// and recorded in the same order as the recursion would.
#include "graphics/CGraphicsObject.h"

#include "graphics/CPixelFormat.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

using P = CPixelFormat;

class SpanFill {
public:
    SpanFill(const char* pixels, char* target, int width, int height, uint16_t value, _floodfill* spans, int capacity)
        : m_pixels(pixels), m_target(target), m_width(width), m_height(height), m_value(value), m_spans(spans),
          m_capacity(capacity) {}

    // Fills from (x, y); returns the number of spans recorded.
    int run(int x, int y) {
        if (!canFill(x, y)) return 0;
        enter(x, y, 1, x, x);
        while (!m_stack.empty() && !m_full) step();
        return m_count;
    }

private:
    // One call of the recursive fill: its span, its parent span and where its scans of the neighbouring
    // rows have got to (stage 0: row y + dir over [l, r); 1: row y − dir over [l, pl); 2: row y − dir over
    // [pr, r)).
    struct Frame {
        int l, r, y, dir, pl, pr, stage, c;
    };

    bool canFill(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
        return P::load16(m_pixels + 2 * i) != 0 && P::load16(m_target + 2 * i) != m_value;
    }

    void enter(int x, int y, int dir, int pl, int pr) {
        if (m_count >= m_capacity) {
            m_full = true;
            return;
        }
        int l = x;
        while (l - 1 >= 0 && canFill(l - 1, y)) --l;
        int r = x;
        while (r <= m_width - 1 && canFill(r, y)) ++r;
        m_spans[m_count++] = _floodfill{static_cast<int16_t>(l), static_cast<int16_t>(y), static_cast<int16_t>(r - l)};
        P::fill16(m_target + 2 * (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(l)),
                  static_cast<size_t>(r - l), m_value);
        m_stack.push_back(Frame{l, r, y, dir, pl, pr, 0, l});
    }

    // Advances the innermost call to its next recursion, or ends it.
    void step() {
        Frame& f = m_stack.back();
        while (f.stage < 3) {
            const int row = f.stage == 0 ? f.y + f.dir : f.y - f.dir;
            const int end = f.stage == 1 ? f.pl : f.r;
            if (row >= 0 && row < m_height) {
                while (f.c < end) {
                    const int c = f.c++;
                    if (canFill(c, row)) {
                        const int dir = f.stage == 0 ? f.dir : -f.dir;
                        const int l = f.l, r = f.r;
                        enter(c, row, dir, l, r - 1); // may move the stack: f is not used after this
                        return;
                    }
                }
            }
            ++f.stage;
            f.c = f.stage == 1 ? f.l : std::max(f.pr, 0);
        }
        m_stack.pop_back();
    }

    const char* m_pixels;
    char* m_target;
    int m_width;
    int m_height;
    uint16_t m_value;
    _floodfill* m_spans;
    int m_capacity;
    int m_count = 0;
    bool m_full = false;
    std::vector<Frame> m_stack;
};

} // namespace

CXRect CGraphicsObject::PrepareFloodFill(CXPoint point, CColor colour, char* target, _floodfill* spans,
                                         int targetPixels, int spanCapacity) {
    m_ffSpans = spans;
    m_ffCount = 0;
    // Spans keep 16-bit coordinates: larger images are not filled.
    if (target == nullptr || spans == nullptr || spanCapacity <= 0 || m_data == nullptr ||
        m_compression != COMPRESSION_NONE || (m_bpp != 15 && m_bpp != 16) || m_width <= 0 || m_height <= 0 ||
        m_width > INT16_MAX || m_height > INT16_MAX || GetDataSize() == 0 || targetPixels < m_width * m_height) {
        return CXRect();
    }
    const uint16_t value = static_cast<uint16_t>(static_cast<unsigned>(colour.GetInBPP(m_bpp)));
    SpanFill fill(m_data, target, m_width, m_height, value, spans, spanCapacity);
    m_ffCount = fill.run(point.x, point.y);
    if (m_ffCount == 0) return CXRect();
    CXRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int i = 0; i < m_ffCount; ++i) {
        const _floodfill& s = spans[i];
        box.left = std::min<int>(box.left, s.x);
        box.top = std::min<int>(box.top, s.y);
        box.right = std::max<int>(box.right, s.x + s.length);
        box.bottom = std::max<int>(box.bottom, s.y);
    }
    return box;
}

void CGraphicsObject::FloodFill(CColor colour, char* target, int targetPixels) {
    if (target == nullptr || m_ffSpans == nullptr || m_width <= 0 || m_height <= 0) return;
    const uint16_t value = static_cast<uint16_t>(static_cast<unsigned>(colour.GetInBPP(m_bpp)));
    const int64_t size = std::min<int64_t>(targetPixels, int64_t{m_width} * m_height);
    for (int i = 0; i < m_ffCount; ++i) {
        const _floodfill& s = m_ffSpans[i];
        const int64_t first = int64_t{s.y} * m_width + s.x;
        // Only spans that lie on one row of the image and inside the target.
        if (s.x < 0 || s.length < 0 || s.x + s.length > m_width || s.y < 0 || s.y >= m_height ||
            first + s.length > size) {
            continue;
        }
        P::fill16(target + 2 * first, static_cast<size_t>(s.length), value);
    }
}
