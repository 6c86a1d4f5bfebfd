/*
 * Gives a graphics object its pixels, either from the display's screen memory or from a cleared
 * vector of its own, and copies pixels between such surfaces. The constructors choose the memory,
 * and GetDataPtr looks the address up again whenever m_data is null. Redraw works out the visible
 * part and hands it to the plain Blt, while the second Blt scales. Pitch is counted in pixels, so
 * offsets are multiplied by the pixel size only at the end.
 */
#include "graphics/CDirectDrawSurface.h"

#include "platform/Display.h"

#include <algorithm>
#include <cstring>

CDirectDrawSurface::CDirectDrawSurface(CWindow* window) : CGraphicsObject(window) { m_ownsData = false; }

CDirectDrawSurface::CDirectDrawSurface(CWindow* window, platform::Display* display, CXSize size, int bpp)
    : CGraphicsObject(window) {
    m_ownsData = false;
    m_width = std::max(size.width, 0);
    m_height = std::max(size.height, 0);
    m_pitch = m_width;
    m_bpp = bpp;
    // The screen is wrapped only if it covers the whole surface and the depth takes two bytes per
    // pixel; otherwise the surface falls back to its own memory.
    if (display != nullptr && display->pixels() != nullptr && display->width() >= m_width &&
        display->height() >= m_height && __get_pixel_size(bpp) == 2) {
        m_display = display;
        // A null address makes GetDataPtr fetch the display's pixels together with its pitch,
        // which may be wider than m_width.
        m_data = nullptr;
        GetDataPtr();
    } else {
        create_surface(true);
    }
}

CDirectDrawSurface::CDirectDrawSurface(CWindow* window, CXSize size, int bpp, bool videoMemory)
    : CGraphicsObject(window) {
    m_ownsData = false;
    m_width = std::max(size.width, 0);
    m_height = std::max(size.height, 0);
    m_pitch = m_width;
    m_bpp = bpp;
    SetViewport(0, 0, m_width, m_height);
    create_surface(videoMemory);
}

CDirectDrawSurface::~CDirectDrawSurface() {
    m_data = nullptr;
    m_memory.clear();
}

void CDirectDrawSurface::create_surface(bool) {
    m_display = nullptr;
    m_pitch = m_width;
    // A zero width or height leaves the vector empty, so m_data becomes null and both Blt methods
    // return without copying.
    m_memory.assign(static_cast<size_t>(m_width) * m_height * __get_pixel_size(m_bpp), 0);
    m_data = m_memory.empty() ? nullptr : m_memory.data();
}

char* CDirectDrawSurface::GetDataPtr() {
    if (m_data == nullptr) {
        if (m_display != nullptr) {
            m_data = reinterpret_cast<char*>(m_display->pixels());
            m_pitch = m_display->pitch();
        } else if (!m_memory.empty()) {
            m_data = m_memory.data();
            m_pitch = m_width;
        }
    }
    return m_data;
}

void CDirectDrawSurface::Blt(CDirectDrawSurface* source, int x, int y, CXRect* rect) {
    if (source == nullptr || source->GetBpp() != m_bpp) return;
    CXRect from(0, 0, source->Width(), source->Height());
    if (rect != nullptr) {
        if (source->Width() < rect->Width() || source->Height() < rect->Height()) {
            // The passed x and y are replaced here. A 160x40 source in a 100x80 rectangle gives x
            // = -30 and y = 20, and the clipping below then drops the 30 leftmost columns.
            x = (rect->Width() - source->Width()) >> 1;
            y = (rect->Height() - source->Height()) >> 1;
        } else {
            from = *rect;
        }
    }
    // Cut the source rectangle to the source, then the destination to this surface.
    from.left = std::max(from.left, 0);
    from.top = std::max(from.top, 0);
    from.right = std::min(from.right, source->Width());
    from.bottom = std::min(from.bottom, source->Height());
    // x is negative here, so subtracting it moves the left edge right by the columns that fall off
    // this surface.
    if (x < 0) from.left -= x, x = 0;
    if (y < 0) from.top -= y, y = 0;
    from.right = std::min(from.right, from.left + (m_width - x));
    from.bottom = std::min(from.bottom, from.top + (m_height - y));
    if (from.left >= from.right || from.top >= from.bottom) return;
    // GetDataPtr can also reset m_pitch, so it has to run before the row offsets are computed.
    char* to = GetDataPtr();
    const char* in = source->GetDataPtr();
    if (to == nullptr || in == nullptr) return;
    const int bytes = __get_pixel_size(m_bpp);
    const size_t rowBytes = static_cast<size_t>(from.right - from.left) * bytes;
    for (int row = 0; row < from.bottom - from.top; ++row) {
        const char* s = in + (static_cast<size_t>(from.top + row) * source->GetPitch() + from.left) * bytes;
        char* d = to + (static_cast<size_t>(y + row) * m_pitch + x) * bytes;
        // memmove, because a row may overlap itself when a surface is copied sideways onto itself.
        std::memmove(d, s, rowBytes);
    }
}

void CDirectDrawSurface::Blt(CDirectDrawSurface* source, CXRect* sourceRect, CXRect* destRect) {
    if (source == nullptr || source->GetBpp() != m_bpp) return;
    const CXRect from = sourceRect != nullptr ? *sourceRect : CXRect(0, 0, source->Width(), source->Height());
    const CXRect onto = destRect != nullptr ? *destRect : CXRect(0, 0, m_width, m_height);
    if (from.Width() <= 0 || from.Height() <= 0 || onto.Width() <= 0 || onto.Height() <= 0) return;
    // Unlike the plain Blt, a source rectangle reaching outside the source is refused rather than
    // cut.
    if (from.left < 0 || from.top < 0 || from.right > source->Width() || from.bottom > source->Height()) return;
    char* to = GetDataPtr();
    const char* in = source->GetDataPtr();
    if (to == nullptr || in == nullptr) return;
    const int bytes = __get_pixel_size(m_bpp);
    for (int dy = std::max(onto.top, 0); dy < std::min(onto.bottom, m_height); ++dy) {
        // Measured from the unclipped onto.top, so clipping does not shift the scale. With 4
        // source rows on 8 destination rows, row offset 5 reads source row 5 * 4 / 8 = 2. The
        // 64-bit product avoids overflow.
        const int sy = from.top + static_cast<int>(int64_t(dy - onto.top) * from.Height() / onto.Height());
        for (int dx = std::max(onto.left, 0); dx < std::min(onto.right, m_width); ++dx) {
            const int sx = from.left + static_cast<int>(int64_t(dx - onto.left) * from.Width() / onto.Width());
            std::memcpy(to + (static_cast<size_t>(dy) * m_pitch + dx) * bytes,
                        in + (static_cast<size_t>(sy) * source->GetPitch() + sx) * bytes, bytes);
        }
    }
}

void CDirectDrawSurface::Redraw() {
    // A destiny of another type, or none, is left to the base class's Redraw.
    auto* destiny = dynamic_cast<CDirectDrawSurface*>(GetDestiny());
    if (destiny == nullptr) {
        CGraphicsObject::Redraw();
        return;
    }
    const int x = m_position.x, y = m_position.y;
    const int destinyWidth = destiny->Width(), destinyHeight = destiny->Height();
    if (x >= destinyWidth || y >= destinyHeight || x + m_width <= 0 || y + m_height <= 0) return;
    // The rectangle is in this surface's own coordinates and stays within it, so Blt never takes
    // its centring branch. For x = -10, width 50 and a destiny 30 wide, it spans 10 to 40 and
    // lands at 0.
    CXRect from(x <= 0 ? -x : 0, y <= 0 ? -y : 0, m_width, m_height);
    if (x + m_width >= destinyWidth) from.right = destinyWidth - x;
    if (y + m_height >= destinyHeight) from.bottom = destinyHeight - y;
    destiny->Blt(this, x + from.left, y + from.top, &from);
}
