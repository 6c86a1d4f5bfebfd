/*
 * Holds one owned background surface and copies the parts of it that a refresh region asks for
 * onto a destination. The setters replace the surface, bring it to the screen's bit depth, which
 * blt needs for copying, and choose a scroll mode from its size. Redraw then reduces the surface's
 * position to an offset within one background and splits each rectangle into pieces, which blt
 * clips and copies row by row.
 */
#include "graphics/CBackgroundManager.h"

#include "core/CXRect.h"
#include "graphics/CColor.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshRegion.h"

#include <algorithm>
#include <cstring>

using Manager = CRefreshScreen::CBackgroundManager;

Manager::CBackgroundManager(CWindow* window, CRefreshScreen* screen) : m_screen(screen), m_window(window) {}

Manager::~CBackgroundManager() { dropBackground(); }

void Manager::dropBackground() {
    delete m_background;
    // Cleared because a setter may return without a replacement, and Redraw takes null as nothing
    // to paint.
    m_background = nullptr;
}

void Manager::SetBackground(CColor* colour) {
    dropBackground();
    m_background = new CGraphicsObject(m_window, m_screen->Size(), m_screen->GetBpp());
    CColor grey(7, 7, 7);
    m_background->Fill(colour != nullptr ? colour : &grey);
    m_scrollMode = 0;
}

void Manager::SetBackground(CGraphicsObject* object) {
    dropBackground();
    if (object == nullptr) return;
    m_background = new CGraphicsObject(m_window, object->Size(), m_screen->GetBpp());
    // Whatever the object leaves transparent stays black rather than uninitialised.
    if (m_background->GetDataPtr() != nullptr) {
        std::memset(m_background->GetDataPtr(), 0, static_cast<std::size_t>(m_background->GetDataSize()));
    }
    // The object is drawn into the copy once and keeps drawing where it drew before.
    CGraphicsObject* destiny = object->GetDestiny();
    object->SetDestiny(m_background);
    object->Redraw();
    object->SetDestiny(destiny);
    // checkScrollMode leaves the mode untouched when no size matches, so it has to start from 0: a
    // 1600 by 400 picture on an 800 by 600 screen stays there.
    m_scrollMode = 0;
    checkScrollMode();
}

void Manager::setBackground(CGraphicsObject* surface) {
    // Passing the current surface again must not reach dropBackground, which would delete the very
    // object being installed.
    if (surface == m_background) return;
    dropBackground();
    m_background = surface;
    if (m_background != nullptr && m_background->GetBpp() != m_screen->GetBpp()) {
        m_background->Convert(m_screen->GetBpp());
    }
    m_scrollMode = 0;
    if (m_background != nullptr) checkScrollMode();
}

void Manager::checkScrollMode() {
    const int iw = m_background->Width(), ih = m_background->Height();
    const int w = m_screen->Width(), h = m_screen->Height();
    // Mode 3 needs a background larger on both axes. Otherwise an equal side decides, height
    // first: on an 800 by 600 screen, 1600 by 600 gives 1, 800 by 1200 gives 2 and 800 by 600
    // gives 1.
    if (w < iw && h < ih) m_scrollMode = 3;
    else if (h == ih) m_scrollMode = 1;
    else if (w == iw) m_scrollMode = 2;
}

void Manager::blt(CGraphicsObject* destination, int x, int y, CXRect piece) {
    if (piece.Width() <= 0 || piece.Height() <= 0) return;
    CGraphicsObject* source = m_background;
    if (source->GetBpp() != destination->GetBpp()) return;
    char* from = source->GetDataPtr();
    char* to = destination->GetDataPtr();
    if (from == nullptr || to == nullptr) return;
    // Cut the piece to the background, then to the destination, moving the target with it.
    const int sw = source->Width(), sh = source->Height();
    const int dw = destination->Width(), dh = destination->Height();
    int l = std::max(piece.left, 0), t = std::max(piece.top, 0);
    int r = std::min(piece.right, sw), b = std::min(piece.bottom, sh);
    // Cutting the left or top of the piece moves the target by the same amount: a piece starting
    // at column -5 and aimed at x 0 is read from column 0 and lands at x 5.
    x += l - piece.left;
    y += t - piece.top;
    if (x < 0) { l -= x; x = 0; }
    if (y < 0) { t -= y; y = 0; }
    r = std::min(r, l + (dw - x));
    b = std::min(b, t + (dh - y));
    if (l >= r || t >= b) return;
    const std::size_t bytes = static_cast<std::size_t>(source->GetPixelSize());
    const std::size_t rowBytes = static_cast<std::size_t>(r - l) * bytes;
    for (int row = t; row < b; ++row) {
        // Rows are taken as packed, exactly one width of pixels apart, in both buffers.
        const char* s = from + (static_cast<std::size_t>(row) * sw + l) * bytes;
        char* d = to + (static_cast<std::size_t>(y + row - t) * dw + x) * bytes;
        std::memcpy(d, s, rowBytes);
    }
}

void Manager::paintWrapped(CGraphicsObject* destination, const CXRect& r, int ox, int oy, int iw, int ih) {
    // Screen column x shows background column (ox + x) mod iw; the screen meets at most one seam each way.
    const int seamX = iw - ox;  // first screen column that wraps to background column 0
    const int seamY = ih - oy;
    // Clamping a seam that lies outside the rectangle makes one half empty, and it is skipped
    // below. With iw 1000 and ox 700 the seam is 300: columns 100 to 300 are read from 800,
    // columns 300 to 500 from 0.
    const int xs[3] = {r.left, std::clamp(seamX, r.left, r.right), r.right};
    const int ys[3] = {r.top, std::clamp(seamY, r.top, r.bottom), r.bottom};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const CXRect part(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            if (part.Width() <= 0 || part.Height() <= 0) continue;
            const int sx = i == 0 ? part.left + ox : part.left - seamX;
            const int sy = j == 0 ? part.top + oy : part.top - seamY;
            blt(destination, part.left, part.top, CXRect(sx, sy, sx + part.Width(), sy + part.Height()));
        }
    }
}

void Manager::Redraw(CGraphicsObject* destination, CRefreshRegion* region) {
    if (m_background == nullptr || destination == nullptr || region == nullptr) return;
    const int iw = m_background->Width(), ih = m_background->Height();
    // A picture that did not load has no pixels to repeat.
    if (iw <= 0 || ih <= 0) return;
    const int w = m_screen->Width(), h = m_screen->Height();
    const CXPoint position = m_background->GetPosition();
    // The remainder keeps the sign of the position: -30 with a width of 100 gives -30, which the
    // next step turns into 70.
    int ox = position.x % iw, oy = position.y % ih;
    if (ox < 0) ox += iw;
    if (oy < 0) oy += ih;
    m_background->SetPosition(ox, oy);
    // A mode 0 background that has been moved takes a scrolling mode here and keeps it until a
    // setter resets it.
    if (m_scrollMode == 0) {
        if (ox != 0) m_scrollMode = 1;
        else if (oy != 0) m_scrollMode = 2;
    }
    for (int i = 0; i < region->getSize(); ++i) {
        const CXRect* entry = region->rectAt(i);
        // A null entry stands for the whole screen.
        const CXRect r = entry != nullptr ? *entry : CXRect(0, 0, w, h);
        const CXRect s = r + CXPoint(ox, oy);
        switch (m_scrollMode) {
        case 0:
            blt(destination, r.left, r.top, s.Common(CXRect(ox, oy, ox + w, oy + h)));
            break;
        case 1:
            if (ox <= iw - w) {
                blt(destination, r.left, r.top, s.Common(CXRect(ox, 0, ox + w, h)));
            } else {
                // The first piece stops at the background's right edge and the second restarts at
                // column 0. With iw 1000, w 800 and ox 700, a full-width rectangle gets columns
                // 700 to 1000 at x 0 and columns 0 to 500 at x 300.
                blt(destination, r.left, r.top, s.Common(CXRect(ox, 0, iw, h)));
                const CXRect piece2 = (r - CXPoint(iw - ox, 0)).Common(CXRect(0, 0, w - (iw - ox), h));
                blt(destination, piece2.left + iw - ox, r.top, piece2);
            }
            break;
        case 2:
            if (oy <= ih - h) {
                blt(destination, r.left, r.top, s.Common(CXRect(0, oy, w, oy + h)));
            } else {
                blt(destination, r.left, r.top, s.Common(CXRect(0, oy, w, ih)));
                const CXRect piece2 = (r - CXPoint(0, ih - oy)).Common(CXRect(0, 0, w, h - (ih - oy)));
                blt(destination, r.left, piece2.top + ih - oy, piece2);
            }
            break;
        default:
            if (ox <= iw - w && oy <= ih - h) {
                blt(destination, r.left, r.top, s.Common(CXRect(ox, oy, ox + w, oy + h)));
            } else {
                paintWrapped(destination, r, ox, oy, iw, ih);
            }
            break;
        }
    }
}
