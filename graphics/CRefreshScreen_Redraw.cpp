// The refresh screen's frame: the background into the dirty rectangles, then the queued objects in
// ascending priority; the hit test; the window's side of the screen.
#include "graphics/CBackgroundManager.h"
#include "graphics/CRefreshRegion.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CValidationQuene.h"
#include "shell/CUnit6.h"

bool CRefreshScreen::Redraw(CGraphicsObject* destination, void* /*surface*/, bool* initialUpdate) {
    CUnit6* unit = s_defUnitSource != nullptr ? s_defUnitSource() : nullptr;
    bool firstUpdate = false;
    if (unit != nullptr && !unit->wasInitiallyUpdated()) {
        firstUpdate = true;
        if (m_notify) notify(0);
        unit->onInitialUpdate();
        Invalidate(static_cast<CXRect*>(nullptr));
        if (initialUpdate != nullptr) *initialUpdate = true;
    }
    // The unit hears of every repaint of its scene (from the first one on), before the frame is drawn.
    if (unit != nullptr && unit->wasInitiallyUpdated()) unit->onCanvasRefreshed();
    bool result = false;
    if (unit == nullptr || unit->wasInitiallyUpdated()) result = __redraw(destination);
    if (firstUpdate) notify(5);
    return result;
}

void CRefreshScreen::Redraw() {
    if (m_local && m_localBack != nullptr) __redraw(m_localBack);
}

bool CRefreshScreen::__redraw(CGraphicsObject* destination) {
    if (destination == nullptr) return false;
    // A repaint asked for from inside this one (an observer's script) would draw into a frame half made:
    // the caller sees the flag and only invalidates.
    struct Repainting {
        bool& flag;
        bool before;
        explicit Repainting(bool& f) : flag(f), before(f) { flag = true; }
        ~Repainting() { flag = before; }
    } repainting(m_repainting);
    const bool hadRects = m_region->getSize() > 0;
    const bool whole = m_region->isWholeScreen();
    ++m_refreshCounter;
    m_currentDestination = destination;
    m_background->Redraw(destination, m_region);

    const bool anyObjects = m_queue->first() != nullptr;
    if (anyObjects && m_notify) notify(1);
    // A surface makes its current memory reachable when asked for its pixels.
    destination->GetDataPtr();

    const CXRect screen(0, 0, Width(), Height());
    // Objects are taken by index: drawing may not change the queue, but a stale index only ends the walk.
    for (int i = 0; i < m_queue->getSize(); ++i) {
        CValidationElement* element = m_queue->elementAt(i);
        CGraphicsObject* object = element->getObject();
        if (object->IsVisible() && object->isInvalidated()) {
            const CXRect piece = object->GetBoundingBox().Common(screen);
            if (piece.Width() > 0 && piece.Height() > 0) {
                const CXRect saved = object->GetClippingRect();
                object->SetClippingRect(piece - object->GetPosition());
                object->SetDestiny(destination);
                object->Redraw();
                object->SetClippingRect(saved);
            }
            continue;
        }
        for (int j = 0; j < m_region->getSize() && object->IsVisible(); ++j) {
            const CXRect* entry = m_region->rectAt(j);
            const CXRect box = object->GetBoundingBox();
            const CXRect piece = entry == nullptr ? box : entry->Common(box);
            if (element->isDrawn()) break;
            if ((piece.Width() <= 0 || piece.Height() <= 0) && !whole) continue;
            const CXRect saved = object->GetClippingRect();
            object->SetDestiny(destination);
            if (saved.Width() == 0 || saved.Height() == 0) object->SetClippingRect(piece - object->GetPosition());
            object->Redraw();
            object->SetClippingRect(saved);
            if (object->Width() == piece.Width() && object->Height() == piece.Height()) element->setDrawn(true);
        }
    }
    if (anyObjects && m_notify) notify(2);
    m_queue->clearMarks();
    if ((m_screenFlags & 2U) != 0) destination->ToGrayScale();
    return hadRects;
}

CGraphicsObject* CRefreshScreen::getGraphicsAt(int x, int y, bool visibleOnly, int minPriority, int maxPriority,
                                               bool ignoreAlpha) {
    CGraphicsObject* best = nullptr;
    int bestPriority = -1;
    for (int i = 0; i < m_queue->getSize(); ++i) {
        CValidationElement* element = m_queue->elementAt(i);
        CGraphicsObject* object = element->getObject();
        const int priority = element->getPriority();
        if (minPriority >= 0 && priority < minPriority) continue;
        if (maxPriority >= 0 && priority > maxPriority) continue;
        if (visibleOnly && !object->IsVisible()) continue;
        if (!object->GetBoundingBox().IsInRect(x, y)) continue;
        // A linked object is hit-tested on the alpha plane it shows.
        if (object->pixelSource()->GetChannelAlpha() != nullptr && !ignoreAlpha) {
            if (object->GetPixel(CHANNEL_ALPHA, object->ClientCoords(CXPoint(x, y))) == 0) continue;
        }
        if (priority >= bestPriority) {
            best = object;
            bestPriority = priority;
        }
    }
    return best;
}

int CRefreshScreen::Save(CXString name, _compression compression) {
    if (m_currentDestination == nullptr) return 0;
    return m_currentDestination->Save(name, compression);
}

// ---------------------------------------------------------------- as the window's screen

bool CRefreshScreen::redrawScreen(CDisplayIfc* display, bool& repaintAll) {
    if (display == nullptr) return false;
    auto* destination = dynamic_cast<CGraphicsObject*>(display->getScreenObject());
    if (destination == nullptr) return false;
    bool initialUpdate = false;
    const bool changed = Redraw(destination, nullptr, &initialUpdate);
    repaintAll = initialUpdate;
    return changed;
}

int CRefreshScreen::getDirtyCount() { return m_region->getSize(); }

const CXRect* CRefreshScreen::getDirtyRect(int i) { return m_region->rectAt(i); }

void CRefreshScreen::clearDirty() { m_region->removeAll(); }

void CRefreshScreen::invalidateScreen() { Invalidate(static_cast<CXRect*>(nullptr)); }

void CRefreshScreen::invalidateScreen(const CXRect* rect) {
    if (rect == nullptr) {
        invalidateScreen();
        return;
    }
    CXRect copy(*rect);
    Invalidate(&copy);
}

CXSize CRefreshScreen::getScreenSize() { return Size(); }

void CRefreshScreen::setScreenPosition(CXPoint point) { SetPosition(point); }
