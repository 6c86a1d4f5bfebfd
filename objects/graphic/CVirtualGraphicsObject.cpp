#include "objects/graphic/CVirtualGraphicsObject.h"

#include "core/CDepthBudget.h"
#include "core/WrapInt.h"
#include "graphics/CPixelFormat.h"
#include "graphics/CRefreshScreen.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"
#include "objects/graphic/CMC_GraphicMethods.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using P = CPixelFormat;

// The masked pass over one rectangle that every buffer covers: rows y0 … y1 − 1 and columns x0 … x1 − 1 of
// the mask, read from the source at (mx, my) on and written to the destination at (px, py) on.
struct MaskedArea {
    const uint8_t* alpha;
    int64_t maskStride;
    const char* source;
    int64_t sourceStride;
    char* target;
    int64_t targetStride;
    int64_t x0, x1, y0, y1;
    int64_t px, py, mx, my;
};

// One channel as the destination's putPixel mixes it: the source weighted by a plus the destination by
// 255 − a, each rounded down.
inline unsigned mixChannel(unsigned s, unsigned d, unsigned a) { return ((s * a) >> 8) + ((d * (255u - a)) >> 8); }

template <class L>
inline uint16_t blend(uint16_t s, uint16_t d, unsigned a) {
    const unsigned r = std::min(mixChannel(L::red(s), L::red(d), a), 31u);
    const unsigned g = std::min(mixChannel(L::green(s), L::green(d), a), unsigned{L::kGreenMax});
    const unsigned b = std::min(mixChannel(L::blue(s), L::blue(d), a), 31u);
    return L::pack(static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b));
}

template <class L>
void drawRows(const MaskedArea& m) {
    const int64_t count = m.x1 - m.x0;
    for (int64_t y = m.y0; y < m.y1; ++y) {
        const uint8_t* alpha = m.alpha + y * m.maskStride + m.x0;
        const char* source = m.source + 2 * ((m.my + y) * m.sourceStride + m.mx + m.x0);
        char* target = m.target + 2 * ((m.py + y) * m.targetStride + m.px + m.x0);
        for (int64_t x = 0; x < count; ++x) {
            const unsigned a = alpha[x];
            if (a == 0) continue;
            if (a == 255) {
                std::memcpy(target + 2 * x, source + 2 * x, 2);
            } else {
                P::store16(target + 2 * x, blend<L>(P::load16(source + 2 * x), P::load16(target + 2 * x), a));
            }
        }
    }
}

bool twoBytePixels(CGraphicsObject* object) { return object->GetBpp() == 15 || object->GetBpp() == 16; }

} // namespace

CVirtualGraphicsObject::CVirtualGraphicsObject(CWindow* window) : CGraphicsObject(window) {}

CVirtualGraphicsObject::~CVirtualGraphicsObject() {
    // Neither watched object may call this one from here on.
    leaveAllSubjects();
    m_source = nullptr;
    m_maskObject = nullptr;
    m_maskBitmap = nullptr;
    m_maskFrame.reset();
    m_width = m_height = 0;
}

CRefreshScreen* CVirtualGraphicsObject::refreshScreen() const { return CMC_GraphicMethods::windowScreen(m_window); }

// ---------------------------------------------------------------- source and mask

void CVirtualGraphicsObject::stopWatching(CGraphicsObject* object) {
    if (object != nullptr && object != m_source && object != m_maskObject) object->removeInvalidateObserver(this);
}

void CVirtualGraphicsObject::setSource(CGraphicsObject* source) {
    if (source == m_source || source == this) return;
    CGraphicsObject* previous = m_source;
    m_source = source;
    stopWatching(previous);
    if (source != nullptr) {
        source->addInvalidateObserver(this);
        SetBpp(source->GetBpp());
    }
    updateSize();
    Invalidate();
}

void CVirtualGraphicsObject::setMask(CGraphicsObject* mask) {
    if (mask == m_maskBitmap || mask == this) return;
    CGraphicsObject* previous = m_maskObject;
    m_maskObject = mask;
    m_maskBitmap = mask;
    m_maskFrame.reset();
    stopWatching(previous);
    if (mask != nullptr) {
        mask->addInvalidateObserver(this);
        mask->DeCompress();
    }
    updateSize();
    Invalidate();
}

void CVirtualGraphicsObject::setAnimoMask(CAnimo* animation) {
    if (animation == nullptr || animation == m_maskObject) return;
    CGraphicsObject* previous = m_maskObject;
    m_maskObject = animation;
    // The frame stays this mask's for as long as it is the mask, whatever the animation does meanwhile.
    m_maskFrame = animation->shareFrame(animation->Current());
    m_maskBitmap = m_maskFrame.get();
    stopWatching(previous);
    animation->addInvalidateObserver(this);
    animation->DeCompress();
    updateSize();
    Invalidate();
}

void CVirtualGraphicsObject::clear() {
    CGraphicsObject* source = m_source;
    CGraphicsObject* mask = m_maskObject;
    m_source = nullptr;
    m_maskObject = nullptr;
    m_maskBitmap = nullptr;
    m_maskFrame.reset();
    stopWatching(source);
    stopWatching(mask);
    updateSize();
}

void CVirtualGraphicsObject::updateSize() {
    CXSize size(0, 0);
    if (m_source != nullptr && m_maskBitmap != nullptr) {
        const CXSize a = m_source->Size(), b = m_maskBitmap->Size();
        size = CXSize(std::min(a.width, b.width), std::min(a.height, b.height));
    } else if (m_maskBitmap != nullptr) {
        size = m_maskBitmap->Size();
    } else if (m_source != nullptr) {
        size = m_source->Size();
    }
    m_width = std::max(size.width, 0);
    m_height = std::max(size.height, 0);
    m_pitch = m_width;
}

void CVirtualGraphicsObject::onDestroy(CGraphicsObject* source) {
    // Both tests: an object that is source and mask at once is dropped from both.
    if (source == m_source) m_source = nullptr;
    if (source == m_maskObject || source == m_maskBitmap) {
        m_maskObject = nullptr;
        m_maskBitmap = nullptr;
        m_maskFrame.reset();
    }
    updateSize();
    Invalidate();
    CGraphicsObject::onDestroy(source);
}

void CVirtualGraphicsObject::onMoved(CGraphicsObject* source, CXRect* rectangle) {
    // The mask's place picks the part of the source that shows: a moved mask shows another part. (The
    // source's place plays no part once there is a mask.)
    if (source != nullptr && source == m_maskObject) Invalidate(rectangle);
}

CXObject* CVirtualGraphicsObject::clone() {
    auto* copy = new CVirtualGraphicsObject(m_window);
    copy->m_position = m_position;
    copy->m_anchor = m_anchor;
    copy->m_clip = m_clip;
    copy->m_visible = m_visible;
    copy->setSource(m_source);
    if (m_maskFrame != nullptr) {
        // The same kept frame, and the same animation watched.
        copy->m_maskObject = m_maskObject;
        copy->m_maskFrame = m_maskFrame;
        copy->m_maskBitmap = m_maskFrame.get();
        if (m_maskObject != nullptr) m_maskObject->addInvalidateObserver(copy);
        copy->updateSize();
    } else {
        copy->setMask(m_maskBitmap);
    }
    return copy;
}

// ---------------------------------------------------------------- geometry and invalidation

int CVirtualGraphicsObject::Width() { return m_maskBitmap != nullptr ? m_maskBitmap->Width() : 0; }

int CVirtualGraphicsObject::Height() { return m_maskBitmap != nullptr ? m_maskBitmap->Height() : 0; }

CXRect CVirtualGraphicsObject::maskBox() {
    if (m_maskBitmap == nullptr) return CXRect();
    const CXPoint at = m_maskBitmap->GetPosition();
    const CXSize size = m_maskBitmap->Size();
    return CXRect(at.x, at.y, tandrel::wrapAdd(at.x, size.width), tandrel::wrapAdd(at.y, size.height));
}

void CVirtualGraphicsObject::Invalidate(CXRect* rect) {
    if (rect == nullptr) return;
    // Without a mask there is no box to compare with: the whole object is marked.
    if (m_maskBitmap == nullptr) {
        Invalidate();
        return;
    }
    const CXRect common = rect->Common(maskBox());
    if (common.Width() > 0 && common.Height() > 0) Invalidate();
}

bool CVirtualGraphicsObject::testHit(CXPoint point, bool boxOnly) {
    CDepthBudget::Level level("masked hit test");
    if (!level) return false;
    if (m_maskBitmap == nullptr) return m_source == nullptr || m_source->testHit(point, boxOnly);
    if (!GetBoundingBox().IsInRect(point)) return false;
    if (boxOnly) return true;
    // The mask's alpha byte under the point, read within the mask as it is now (packed or not).
    uint8_t alpha = 0;
    const int64_t x = int64_t{point.x} - m_position.x, y = int64_t{point.y} - m_position.y;
    if (x > INT32_MAX || y > INT32_MAX) return false;
    CGraphicsObject* planes = m_maskBitmap->pixelSource();
    return planes->readAlpha(static_cast<int>(x), static_cast<int>(y), alpha) && alpha != 0;
}

// ---------------------------------------------------------------- drawing

void CVirtualGraphicsObject::redraw(CGraphicsObject* destination) {
    if (destination == nullptr || m_source == nullptr) return;
    // Masked objects may show one another: a ring of them ends at the depth budget.
    CDepthBudget::Level level("masked drawing");
    if (!level) return;
    if (m_source->GetDestiny() == nullptr) {
        CRefreshScreen* screen = refreshScreen();
        if (screen != nullptr && screen->takeRecomposeTurn()) m_source->Redraw();
        if (m_source == nullptr) return;
    }
    if (m_maskBitmap == nullptr) {
        m_source->redraw(destination);
        return;
    }
    drawMasked(destination);
}

void CVirtualGraphicsObject::drawMasked(CGraphicsObject* destination) {
    if (destination->GetCompression() != COMPRESSION_NONE || !twoBytePixels(destination)) return;
    char* target = destination->GetDataPtr();
    if (target == nullptr) return;
    CGraphicsObject* shown = m_source->getDrawn();
    if (shown == nullptr) return;
    // Sizes and buffers are taken as they are now: a source or mask reloaded smaller since the size rule
    // last ran, or held packed, is read only within what it holds. The mask's alpha plane is read in place
    // when it is expanded; a packed one is expanded and its plane copied for the pass, so that only one
    // expanded copy is in use at a time.
    CGraphicsObject* mask = m_maskBitmap->pixelSource();
    MaskedArea m{};
    std::vector<uint8_t> maskCopy;
    if (mask->GetCompression() == COMPRESSION_NONE) {
        m.alpha = reinterpret_cast<const uint8_t*>(mask->GetChannelAlpha());
        m.maskStride = mask->Width();
        m.y1 = mask->Height();
    } else {
        mask->withExpandedPixels([&](CGraphicsObject* expanded) {
            const char* plane = expanded->GetChannelAlpha();
            if (plane == nullptr || expanded->Width() < 1 || expanded->Height() < 1) return;
            maskCopy.assign(plane, plane + int64_t{expanded->Width()} * expanded->Height());
            m.maskStride = expanded->Width();
            m.y1 = expanded->Height();
        });
        m.alpha = maskCopy.empty() ? nullptr : maskCopy.data();
    }
    if (m.alpha == nullptr) return;
    const int64_t wm = m.maskStride, hm = m.y1;
    const int64_t wd = destination->Width(), hd = destination->Height();
    const CXPoint maskAt = m_maskBitmap->GetPosition();
    // The area in own coordinates: the size rule's rectangle, cut to the clipping rectangle when one is set.
    CXRect area(0, 0, m_width, m_height);
    if (m_clip.Width() != 0 && m_clip.Height() != 0) area = area.Common(m_clip);
    shown->pixelSource()->withExpandedPixels([&](CGraphicsObject* source) {
        const char* pixels = source->GetDataPtr();
        if (pixels == nullptr || !twoBytePixels(source)) return;
        const int64_t ws = source->Width(), hs = source->Height();
        m.source = pixels;
        m.sourceStride = ws;
        m.target = target;
        m.targetStride = wd;
        m.px = m_position.x, m.py = m_position.y, m.mx = maskAt.x, m.my = maskAt.y;
        m.x0 = std::max({int64_t{area.left}, int64_t{0}, -m.px, -m.mx});
        m.x1 = std::min({int64_t{area.right}, wm, wd - m.px, ws - m.mx});
        m.y0 = std::max({int64_t{area.top}, int64_t{0}, -m.py, -m.my});
        m.y1 = std::min({int64_t{area.bottom}, hm, hd - m.py, hs - m.my});
        if (m.x0 >= m.x1 || m.y0 >= m.y1) return;
        if (destination->GetBpp() == 15) {
            drawRows<CPixel555>(m);
        } else {
            drawRows<CPixel565>(m);
        }
    });
}
