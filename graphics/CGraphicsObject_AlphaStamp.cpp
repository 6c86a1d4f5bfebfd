// Alpha stamps (another object's alpha plane stamped into this one's, with
// the covered bytes kept for restoring), the displacement filter, and the
// table blit. Stamps are cut to both alpha planes.
#include "graphics/CGraphicsObject.h"

#include "graphics/CPixelFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The part of r that lies inside a width × height image (may be empty).
CXRect insideImage(const CXRect& r, int width, int height) {
    return CXRect(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height));
}

} // namespace

void CGraphicsObject::restoreAlpha(CGraphicsObject* mask) {
    if (mask == nullptr || mask->m_savedAlpha == nullptr) return;
    const CXRect saved = mask->m_maskRect;
    if (m_alpha != nullptr && m_compression == COMPRESSION_NONE && saved.Width() > 0 && saved.Height() > 0) {
        // The saved bytes form saved.Width() × saved.Height() rows; only those inside this image go back.
        const CXRect inside = insideImage(saved, m_width, m_height);
        const size_t savedWidth = static_cast<size_t>(saved.Width());
        for (int y = inside.top; y < inside.bottom; ++y) {
            if (inside.left >= inside.right) break;
            const size_t from = static_cast<size_t>(y - saved.top) * savedWidth + static_cast<size_t>(inside.left - saved.left);
            std::memcpy(m_alpha + static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(inside.left),
                        mask->m_savedAlpha + from, static_cast<size_t>(inside.right - inside.left));
        }
    }
    CXRect dirty = saved;
    if (m_canvas != nullptr) m_canvas->Invalidate(&dirty);
}

void CGraphicsObject::mergeAlpha(CXPoint point, CGraphicsObject* mask) {
    if (mask == nullptr || mask == this) return;
    if (point.x >= m_width || point.y >= m_height) {
        // Beyond the right or bottom edge: the stamp is taken away.
        if (mask->m_savedAlpha != nullptr) {
            restoreAlpha(mask);
            delete[] mask->m_savedAlpha;
            mask->m_savedAlpha = nullptr;
        }
        return;
    }
    if (m_alpha == nullptr || m_compression != COMPRESSION_NONE) return;
    restoreAlpha(mask);

    const CXRect rect(std::max(point.x, 0), std::max(point.y, 0),
                      static_cast<int>(std::min<int64_t>(int64_t{point.x} + mask->m_width, m_width)),
                      static_cast<int>(std::min<int64_t>(int64_t{point.y} + mask->m_height, m_height)));
    delete[] mask->m_savedAlpha;
    mask->m_savedAlpha = nullptr;
    mask->m_maskRect = rect;
    if (rect.Width() <= 0 || rect.Height() <= 0) return;

    const size_t w = static_cast<size_t>(rect.Width()), h = static_cast<size_t>(rect.Height());
    const size_t stride = static_cast<size_t>(m_width);
    mask->m_savedAlpha = new (std::nothrow) char[w * h];
    if (mask->m_savedAlpha != nullptr) {
        for (size_t y = 0; y < h; ++y) {
            std::memcpy(mask->m_savedAlpha + y * w,
                        m_alpha + (static_cast<size_t>(rect.top) + y) * stride + static_cast<size_t>(rect.left), w);
        }
    }
    if (mask->m_alpha != nullptr && mask->m_compression == COMPRESSION_NONE) {
        // The mask's rows from column −x and row −y on when it starts left of or above this object.
        const size_t maskStride = static_cast<size_t>(mask->m_width);
        const size_t column = static_cast<size_t>(rect.left - point.x), row = static_cast<size_t>(rect.top - point.y);
        for (size_t y = 0; y < h; ++y) {
            std::memcpy(m_alpha + (static_cast<size_t>(rect.top) + y) * stride + static_cast<size_t>(rect.left),
                        mask->m_alpha + (row + y) * maskStride + column, w);
        }
    }
    CXRect dirty = rect + m_position;
    if (m_canvas != nullptr) m_canvas->Invalidate(&dirty);
}

void CGraphicsObject::mergeAlpha2(CXPoint point, CGraphicsObject* mask, bool fill) {
    if (mask == nullptr || m_alpha == nullptr || m_compression != COMPRESSION_NONE) return;
    const size_t pixels = static_cast<size_t>(GetDataSize() / GetPixelSize());
    if (fill) std::memset(m_alpha, 255, pixels);
    CXRect box = mask->GetBoundingBox();
    if (mask->m_alpha != nullptr && mask->m_compression == COMPRESSION_NONE) {
        // Only cells inside both this object and the mask.
        const int rows = std::min(box.Height(), mask->m_height);
        const int columns = std::min(box.Width(), mask->m_width);
        for (int r = 0; r < rows; ++r) {
            const int64_t y = int64_t{point.y} + r;
            if (y < 0 || y >= m_height) continue;
            for (int c = 0; c < columns; ++c) {
                const int64_t x = int64_t{point.x} + c;
                if (x < 0 || x >= m_width) continue;
                char& target = m_alpha[static_cast<size_t>(y * m_width + x)];
                if (target != 0) target = mask->m_alpha[static_cast<size_t>(r) * static_cast<size_t>(mask->m_width) + static_cast<size_t>(c)];
            }
        }
    }
    if (m_canvas != nullptr) m_canvas->Invalidate(&box);
}

void CGraphicsObject::displacementFilter(CXPoint* offsets, bool moveAlpha, bool freeOld) {
    if (offsets == nullptr || m_data == nullptr || m_compression != COMPRESSION_NONE || !m_ownsData ||
        GetPixelSize() != 2 || GetDataSize() == 0) {
        return;
    }
    const int64_t w = m_width, h = m_height, n = w * h;
    auto* data = new (std::nothrow) char[static_cast<size_t>(n) * 2];
    if (data == nullptr) return;
    char* alpha = nullptr;
    const bool alphaToo = moveAlpha && m_alpha != nullptr;
    if (alphaToo) {
        alpha = new (std::nothrow) char[static_cast<size_t>(n)];
        if (alpha == nullptr) {
            delete[] data;
            return;
        }
    }
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const int64_t i = y * w + x;
            const CXPoint d = offsets[i];
            // The index runs on into the neighbouring rows; only the image's own range is taken.
            const int64_t from = (y + d.y) * w + x + d.x;
            const int64_t j = from >= 0 && from < n ? from : i;
            std::memcpy(data + 2 * i, m_data + 2 * j, 2);
            if (alphaToo) alpha[i] = m_alpha[j];
        }
    }
    if (freeOld) {
        delete[] m_data;
        if (alphaToo) delete[] m_alpha;
    }
    m_data = data;
    if (alphaToo) m_alpha = alpha;
}

void CGraphicsObject::Blend(char*, int*, int, int) {
    // The table blit has no caller, and neither its source nor its table
    // comes with a size it could be bounded by: it draws nothing.
}
