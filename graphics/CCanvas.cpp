#include "graphics/CCanvas.h"

#include "core/CDepthBudget.h"
#include "core/WrapInt.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CValidationQuene.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <cstring>

using tandrel::wrapAdd;

int CCanvas::maxRegions = 10;

namespace {

// A cleared alpha plane of width × height bytes for the object (nothing for an empty one).
void giveAlphaPlane(CGraphicsObject* object) {
    const int64_t pixels = int64_t{object->Width()} * object->Height();
    if (pixels <= 0) return;
    object->AlphaChannel(CGraphicsObject::zeroedBuffer(static_cast<std::size_t>(pixels)));
    if (object->GetChannelAlpha() != nullptr) object->GetChannelSize(3) = static_cast<int>(pixels);
}

} // namespace

CXSize CCanvas::saneSize(CXSize size) {
    const int width = std::max(size.width, 0), height = std::max(size.height, 0);
    if (width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels) return CXSize(0, 0);
    return CXSize(width, height);
}

CCanvas::CCanvas(CWindow* window, CXSize size, int bpp, bool alpha, bool baseLayer)
    : CGraphicsObject(window, saneSize(size), bpp) {
    m_list = new CValidationQuene();
    if (m_data != nullptr) std::memset(m_data, 0, static_cast<std::size_t>(std::max(GetDataSize(), 0)));
    if (alpha) giveAlphaPlane(this);
    if (baseLayer) {
        m_base = new CGraphicsObject(window, Size(), bpp);
        if (char* pixels = m_base->GetDataPtr())
            std::memset(pixels, 0, static_cast<std::size_t>(std::max(m_base->GetDataSize(), 0)));
        if (alpha) giveAlphaPlane(m_base);
        add(m_base, -1);
    }
}

CCanvas::~CCanvas() {
    // Every child is let go first, the base layer among them; only then is the base layer deleted, so its
    // destruction finds the canvas watching nothing.
    while (m_list->getSize() > 0) letGo(m_list->elementAt(0)->getObject());
    delete m_list;
    m_list = nullptr;
    CGraphicsObject* base = m_base;
    m_base = nullptr;
    delete base;
}

CRefreshScreen* CCanvas::screen() const {
    return m_window != nullptr ? dynamic_cast<CRefreshScreen*>(m_window->GetRefreshScreenInterface()) : nullptr;
}

bool CCanvas::hasChild(CGraphicsObject* object) const { return m_list != nullptr && m_list->find(object) != nullptr; }

// ---------------------------------------------------------------- children

void CCanvas::add(CGraphicsObject* object, int priority) {
    if (object == nullptr || m_list == nullptr || hasChild(object)) return;
    m_list->add(object, priority, 0);
    object->addInvalidateObserver(this);
    object->SetDestiny(this);
    object->SetAutoClip(true);
    object->Invalidate();
}

void CCanvas::letGo(CGraphicsObject* object) {
    object->removeInvalidateObserver(this);
    m_list->remove(object);
    // An object drawn nowhere else would keep drawing into a canvas that no longer lists it (or no longer
    // exists): it gets the screen back.
    if (object->GetDestiny() == this) object->SetDestiny(screen());
}

void CCanvas::remove(CGraphicsObject* object) {
    if (object == nullptr || !hasChild(object)) return;
    letGo(object);
}

void CCanvas::removeAll() {
    while (m_list->getSize() > 0) letGo(m_list->elementAt(0)->getObject());
    if (m_base != nullptr) add(m_base, -1);
}

void CCanvas::zero(CGraphicsObject* object, CXRect rect) {
    if (object == nullptr) return;
    const int width = object->Width(), height = object->Height();
    const int left = std::clamp(rect.left, 0, width), right = std::clamp(rect.right, 0, width);
    const int top = std::clamp(rect.top, 0, height), bottom = std::clamp(rect.bottom, 0, height);
    if (left >= right || top >= bottom) return;
    if (object->GetCompression() != COMPRESSION_NONE) return;
    const int pixelSize = object->GetPixelSize();
    const int64_t pitch = std::max(object->GetPitch(), width);
    if (char* pixels = object->GetDataPtr()) {
        for (int y = top; y < bottom; ++y)
            std::memset(pixels + (y * pitch + left) * pixelSize, 0, static_cast<std::size_t>((right - left) * pixelSize));
    }
    if (char* alpha = object->GetChannelAlpha()) {
        for (int y = top; y < bottom; ++y)
            std::memset(alpha + int64_t{y} * width + left, 0, static_cast<std::size_t>(right - left));
    }
}

void CCanvas::clear(bool alsoBase) {
    CXRect area = m_clip;
    if (area.Width() <= 0 || area.Height() <= 0) area = CXRect(0, 0, m_width, m_height);
    zero(this, area);
    if (alsoBase) zero(m_base, area);
}

// ---------------------------------------------------------------- drawing

void CCanvas::Redraw() {
    // A canvas among its own children (at any depth) reaches itself here: the inner call draws nothing.
    if (m_redrawing) return;
    // Canvases may hold one another: a chain of them ends at the depth budget (the canvas past it draws
    // nothing).
    CDepthBudget::Level level("canvas drawing");
    if (!level) return;
    m_redrawing = true;
    // Children that are canvases set destinies of their own children, this one perhaps among them.
    CGraphicsObject* destiny = m_destiny;
    clear(false);
    const bool clipped = m_clip.Width() > 0 && m_clip.Height() > 0;
    // Looked up by index at each step: the list is not changed by drawing, but a stale index ends the walk.
    for (int i = 0; m_list != nullptr && i < m_list->getSize(); ++i) {
        CGraphicsObject* child = m_list->elementAt(i)->getObject();
        if (child == this || !child->IsVisible()) continue;
        const CXRect saved = child->GetClippingRect();
        child->SetDestiny(this);
        if (clipped) {
            const CXRect part = child->GetBoundingBox().Common(m_clip);
            if (part.Width() <= 0 || part.Height() <= 0) continue;
            child->SetClippingRect(part - child->GetPosition());
        }
        child->Redraw();
        child->SetClippingRect(saved);
    }
    SetDestiny(destiny);
    if (m_destiny != nullptr && m_destiny != this) redraw(m_destiny);
    m_invalidations = 0;
    m_redrawing = false;
}

void CCanvas::capture() {
    if (m_base == nullptr) {
        removeAll();
        return;
    }
    const uint8_t opacity = m_opacity;
    const CXPoint position = GetPosition();
    remove(m_base);
    SetDestiny(m_base);
    SetPosition(0, 0);
    SetOpacity(255);
    Redraw();
    SetPosition(position.x, position.y);
    SetOpacity(opacity);
    SetDestiny(screen());
    removeAll();
}

void CCanvas::draw(CGraphicsObject* object, int x, int y) {
    if (object == nullptr) return;
    if (m_base != nullptr && object != m_base) {
        const CXPoint position = object->GetPosition();
        const CXRect clip = object->GetClippingRect();
        CGraphicsObject* destiny = object->GetDestiny();
        object->SetAutoClip(true);
        object->SetClippingRect(0, 0, 0, 0);
        object->setPosition(x, y);
        object->SetDestiny(m_base);
        object->Redraw();
        object->setPosition(position.x, position.y);
        object->SetClippingRect(clip.left, clip.top, clip.right, clip.bottom);
        object->SetDestiny(destiny);
    }
    if (CRefreshScreen* refresh = screen()) {
        // The place wraps as every coordinate of the engine does.
        const int left = wrapAdd(m_position.x, x), top = wrapAdd(m_position.y, y);
        CXRect place(left, top, wrapAdd(left, object->Width()), wrapAdd(top, object->Height()));
        refresh->Invalidate(&place);
    }
}

void CCanvas::erase(CGraphicsObject* object, int x, int y) {
    if (object == nullptr || m_base == nullptr || object == this || object == m_base) return;
    char* canvasAlpha = GetChannelAlpha();
    char* baseAlpha = m_base->GetChannelAlpha();
    if (canvasAlpha == nullptr || baseAlpha == nullptr || m_compression != COMPRESSION_NONE) return;
    if (m_base->GetCompression() != COMPRESSION_NONE || m_base->Width() != m_width || m_base->Height() != m_height)
        return;
    // The covered part of the canvas; each of its pixels takes the object's alpha at the same place
    // (so an object hanging over the left or top edge erases with the part that lies over the canvas).
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + object->Width(), m_width);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + object->Height(), m_height);
    if (x0 >= x1 || y0 >= y1) return;
    const bool read = object->withExpandedPixels([&](CGraphicsObject* pixels) {
        const char* alpha = pixels->GetChannelAlpha();
        const int64_t objectWidth = pixels->Width();
        if (alpha == nullptr || pixels->Width() != object->Width() || pixels->Height() != object->Height()) return;
        for (int64_t cy = y0; cy < y1; ++cy) {
            const auto* from = reinterpret_cast<const uint8_t*>(alpha) + (cy - y) * objectWidth + (x0 - x);
            auto* own = reinterpret_cast<uint8_t*>(canvasAlpha) + cy * m_width + x0;
            auto* layer = reinterpret_cast<uint8_t*>(baseAlpha) + cy * m_width + x0;
            for (int64_t i = 0; i < x1 - x0; ++i) {
                const uint8_t a = from[i];
                own[i] = own[i] > a ? static_cast<uint8_t>(own[i] - a) : 0;
                layer[i] = layer[i] > a ? static_cast<uint8_t>(layer[i] - a) : 0;
            }
        }
    });
    if (!read) return;
    if (CRefreshScreen* refresh = screen()) {
        CXRect place(static_cast<int>(m_position.x + x0), static_cast<int>(m_position.y + y0),
                     static_cast<int>(m_position.x + x1), static_cast<int>(m_position.y + y1));
        refresh->Invalidate(&place);
    }
}

CXObject* CCanvas::clone() {
    const bool alpha = m_base != nullptr ? m_base->GetChannelAlpha() != nullptr : GetChannelAlpha() != nullptr;
    auto* copy = new CCanvas(m_window, Size(), m_bpp, alpha, m_base != nullptr);
    CRefreshScreen* refresh = screen();
    for (int i = 0; i < m_list->getSize(); ++i) {
        CGraphicsObject* child = m_list->elementAt(i)->getObject();
        if (child == m_base) continue;
        copy->add(child == this ? copy : child, refresh != nullptr ? refresh->GetPriority(child) : -1);
    }
    if (refresh != nullptr && refresh->GetPriority(this) >= 0) refresh->put(copy, refresh->GetPriority(this));
    return copy;
}

// ---------------------------------------------------------------- as the children's observer

void CCanvas::onInvalidate(CGraphicsObject* source, CXRect* rectangle) {
    ++m_invalidations;
    if (m_invalidations < maxRegions) {
        CRefreshScreen* refresh = screen();
        if (refresh != nullptr && rectangle != nullptr) {
            CXRect moved = *rectangle + m_position;
            refresh->Invalidate(&moved);
        }
    } else if (!m_invalidated) {
        Invalidate();
    }
}

void CCanvas::onDestroy(CGraphicsObject* source) {
    if (source == m_base) m_base = nullptr;
    if (hasChild(source)) {
        source->removeInvalidateObserver(this);
        m_list->remove(source);
    }
    CGraphicsObject::onDestroy(source);
}
