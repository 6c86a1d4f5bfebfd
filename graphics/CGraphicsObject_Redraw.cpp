// Drawing a graphics object into another one: the pixels it shows (its own,
// a run-length picture's kept expanded copy, or a linked object's),
// conversion to the destination's bit depth, auto-clip, and the choice of
// copy routine.
#include "graphics/CGraphicsObject.h"

#include <algorithm>
#include <cstdint>

void CGraphicsObject::redraw(CGraphicsObject* destination) {
    if (destination == nullptr) return;
    // Compressed bytes are not width × height pixels; they are drawn once expanded.
    if (destination->m_compression != COMPRESSION_NONE) return;
    // A linked object draws what the other object holds now; a run-length picture draws from its kept
    // expanded copy (converted there, never in its packed bytes); other packed forms are not drawn.
    CGraphicsObject* source = pixelSource();
    const bool linked = source != this;
    source->withExpandedPixels([&](CGraphicsObject* pixels) {
        pixels->Convert(destination->GetBpp());
        drawPixelsOf(pixels, destination, linked);
    });
}

void CGraphicsObject::drawPixelsOf(CGraphicsObject* pixels, CGraphicsObject* destination, bool linked) {
    const CXSize destinationSize = destination->Size();
    const int destinationWidth = destination->Width();
    char* destinationData = destination->GetDataPtr();
    if (destinationData == nullptr) return;

    const int64_t x = m_position.x, y = m_position.y;
    if (x + m_width <= 0 || y + m_height <= 0 || x >= destinationWidth || y >= destinationSize.height) return;

    if (m_autoClip) {
        const int64_t l = std::max<int64_t>(0, -x);
        const int64_t t = std::max<int64_t>(0, -y);
        const int64_t r = x + m_width > destinationWidth ? destinationWidth - x : m_width;
        const int64_t b = y + m_height > destinationSize.height ? destinationSize.height - y : m_height;
        if (l >= r || b <= t) return;
        if (m_clip.Width() == 0 || m_clip.Height() == 0) {
            m_clip.Set(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
        } else {
            m_clip.Set(static_cast<int>(std::max<int64_t>(m_clip.left, l)), static_cast<int>(std::max<int64_t>(m_clip.top, t)),
                       static_cast<int>(std::min<int64_t>(m_clip.right, r)),
                       static_cast<int>(std::min<int64_t>(m_clip.bottom, b)));
            // Narrowed to nothing: the object is not visible (an empty clip would otherwise mean "no clip").
            if (m_clip.left >= m_clip.right || m_clip.top >= m_clip.bottom) return;
        }
    }

    _canvas source;
    source.data = pixels->m_data;
    source.alpha = reinterpret_cast<uint8_t*>(pixels->m_alpha);
    source.bpp = pixels->m_bpp;
    source.x = m_position.x;
    source.y = m_position.y;
    source.width = pixels->m_width;
    source.height = pixels->m_height;
    source.clip = m_clip;

    _canvas target;
    target.data = destinationData;
    target.alpha = reinterpret_cast<uint8_t*>(destination->m_alpha);
    target.bpp = destination->GetBpp();
    target.width = destinationWidth;
    target.height = destinationSize.height;
    target.clip = m_viewport;

    if (linked) {
        // Another object's pixels: only the part inside both sizes is drawn, read with the other's own row
        // length; the rest of this object is left transparent.
        const CXRect both(0, 0, std::min(m_width, pixels->m_width), std::min(m_height, pixels->m_height));
        CXRect& part = isSetClip(source.clip) || !isSetClip(target.clip) ? source.clip : target.clip;
        if (!isSetClip(part)) part = both;
        part = CXRect(std::max(part.left, both.left), std::max(part.top, both.top), std::min(part.right, both.right),
                      std::min(part.bottom, both.bottom));
        if (part.left >= part.right || part.top >= part.bottom) return;
    }

    if (m_opacity != 255) {
        __copy_blend(&source, &target, m_opacity);
    } else if (target.alpha != nullptr) {
        copyToCanvas(&source, &target);
    } else if (source.alpha == nullptr) {
        __copy(&source, &target);
    } else if (m_alphaAsMask) {
        __copy_alpha_as_mask(&source, &target);
    } else {
        __copy_alpha(&source, &target);
    }
}
