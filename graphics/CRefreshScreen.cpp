/*
 * Keeps a prioritised queue of graphics objects, the dirty rectangles, a background and a list of
 * observers for one drawing canvas. put links an object to the canvas, queues it and marks its box
 * dirty; later changes arrive through Invalidate, which clips them to the screen before m_region
 * stores them, until validate empties that region. Calls that name an object look it up in m_queue
 * first, so an object that is not queued has no effect. The screen owns its helpers, the captured
 * picture, the background image and any local back buffer, but not the observers.
 */
#include "graphics/CRefreshScreen.h"

#include "graphics/CBackgroundManager.h"
#include "graphics/CCanvasObserver.h"
#include "graphics/CImageFile.h"
#include "graphics/CRefreshRegion.h"
#include "graphics/CValidationQuene.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <algorithm>

CUnit6* (*CRefreshScreen::s_defUnitSource)() = nullptr;

namespace {
// Evaluated while the delegating constructor's arguments are built, so a null window has to yield
// a 0 x 0 size here instead of being dereferenced.
CXSize screenSizeOf(CWindow* window) { return window != nullptr ? window->GetScreenSize() : CXSize(0, 0); }
}  // namespace

CRefreshScreen::CRefreshScreen(CWindow* window, bool local) : CRefreshScreen(window, screenSizeOf(window), 16, local) {}

CRefreshScreen::CRefreshScreen(CWindow* window, CXSize size, int bpp, bool local)
    : CGraphicsObject(window, size, bpp), m_local(local) {
    m_queue = new CValidationQuene();
    m_background = new CBackgroundManager(window, this);
    // Starts in the whole-screen state, where further rectangles are ignored until validate
    // empties the region.
    m_region = new CRefreshRegion(true);
    // The screen draws into a destination; it keeps no pixels of its own.
    if (ownsData()) delete[] GetDataPtr();
    SetDataPtr(nullptr);
    // A local screen borrows the pixels of a back buffer it owns, so its data pointer is good only
    // as long as m_localBack lives.
    if (local) {
        m_localBack = new CGraphicsObject(window, size, bpp);
        SetDataPtr(m_localBack->GetDataPtr());
    }
}

CRefreshScreen::~CRefreshScreen() {
    m_background->SetBackground(static_cast<CGraphicsObject*>(nullptr));
    _release();
    delete m_region;
    m_region = nullptr;
    delete m_background;
    m_background = nullptr;
    // Objects still queued keep nothing of this screen but their canvas link, which the graphics object
    // clears as this screen goes.
    delete m_queue;
    m_queue = nullptr;
    delete m_observers;
    m_observers = nullptr;
    delete m_backgroundImage;
    m_backgroundImage = nullptr;
    // The pixels belong to m_localBack. Clearing the pointer before the buffer is deleted keeps
    // the base class destructor from being left with freed memory.
    SetDataPtr(nullptr);
    delete m_localBack;
    m_localBack = nullptr;
}

// ---------------------------------------------------------------- queue and priorities

void CRefreshScreen::put(CGraphicsObject* object, int priority) {
    // An object already queued keeps its present priority; SetPriority is the way to change it.
    // The screen also refuses to queue itself.
    if (object == nullptr || object == this || m_queue->find(object) != nullptr) return;
    object->SetCanvas(this);
    m_queue->add(object, priority, 0);
    // This must follow the add, because Invalidate passes over objects that are not in the queue.
    Invalidate(object);
}

CRefreshScreen& CRefreshScreen::operator<<(CGraphicsObject* object) {
    put(object, 0);
    return *this;
}

CRefreshScreen& CRefreshScreen::operator>>(CGraphicsObject* object) {
    if (object != nullptr) m_queue->remove(object);
    return *this;
}

void CRefreshScreen::SetPriority(CGraphicsObject* object, int priority) {
    // Without this check the remove and add below would queue an object that was never put on the
    // screen.
    if (object == nullptr || m_queue->find(object) == nullptr) return;
    m_queue->remove(object);
    m_queue->add(object, priority, 0);
}

int CRefreshScreen::GetPriority(CGraphicsObject* object) {
    CValidationElement* element = m_queue->find(object);
    // -1 marks an object that is not queued; 0 could not, since operator<< queues at priority 0.
    return element != nullptr ? element->getPriority() : -1;
}

int CRefreshScreen::getIndex(CGraphicsObject* object) { return m_queue->getIndex(object); }

// Grants one turn for each value of m_refreshCounter: at 7 the first call returns true and the
// next false, and once the counter is 8 a call succeeds again. m_recomposeTaken lets the very
// first call through even if the stored turn happens to equal the counter.
bool CRefreshScreen::takeRecomposeTurn() {
    if (m_recomposeTaken && m_recomposeTurn == m_refreshCounter) return false;
    m_recomposeTaken = true;
    m_recomposeTurn = m_refreshCounter;
    return true;
}

bool CRefreshScreen::SetFlags(CGraphicsObject* object, int flags) {
    // A null object addresses the flags of the screen itself, and this always succeeds.
    if (object == nullptr) {
        m_screenFlags = static_cast<uint32_t>(flags);
        return true;
    }
    CValidationElement* element = m_queue->find(object);
    if (element == nullptr) return false;
    element->setFlags(flags);
    return true;
}

int CRefreshScreen::GetFlags(CGraphicsObject* object) {
    CValidationElement* element = m_queue->find(object);
    return element != nullptr ? element->getFlags() : 0;
}

void CRefreshScreen::Empty() { m_queue->removeAll(); }

void CRefreshScreen::Visible(bool visible) {
    // An object's Visible may change the queue (it invalidates); walk a snapshot.
    std::vector<CGraphicsObject*> objects;
    for (int i = 0; i < m_queue->getSize(); ++i) objects.push_back(m_queue->elementAt(i)->getObject());
    for (CGraphicsObject* object : objects) {
        // An earlier object's Visible may have taken this one out of the queue, so the snapshot
        // pointer is looked up again before it is used.
        if (m_queue->find(object) != nullptr) object->Visible(visible);
    }
}

void CRefreshScreen::onDestroy(CGraphicsObject* source) {
    *this >> source;
    CGraphicsObject::onDestroy(source);
}

// ---------------------------------------------------------------- invalidation

void CRefreshScreen::Invalidate(CGraphicsObject* object) {
    if (object == nullptr || !object->IsVisible() || m_queue->find(object) == nullptr) return;
    CXRect box = object->GetBoundingBox();
    // Passing the address of a local is fine: the region stores copies of what it keeps.
    Invalidate(&box);
}

// Null marks the full screen area. At 800 x 600 that rectangle switches the region to its
// whole-screen state; at another size it is added as an ordinary rectangle. Other rectangles are
// clipped, so (-10, -10, 50, 50) is stored as (0, 0, 50, 50) at most, and one entirely outside
// adds nothing.
void CRefreshScreen::Invalidate(CXRect* rect) {
    CXRect screen(0, 0, Width(), Height());
    if (rect == nullptr) {
        m_region->addRect(&screen);
        return;
    }
    CXRect common = rect->Common(screen);
    if (common.Width() > 0 && common.Height() > 0) m_region->addRect(&common);
}

void CRefreshScreen::validate() { m_region->removeAll(); }

// ---------------------------------------------------------------- observers

void CRefreshScreen::addNotifier(CCanvasObserver* observer) {
    if (observer == nullptr) return;
    if (m_observers == nullptr) m_observers = new std::vector<CCanvasObserver*>();
    // Duplicates are kept: an observer added twice is told twice, and removeNotifier takes out one
    // registration per call.
    m_observers->push_back(observer);
}

void CRefreshScreen::removeNotifier(CCanvasObserver* observer) {
    if (m_observers == nullptr) return;
    auto found = std::find(m_observers->begin(), m_observers->end(), observer);
    if (found != m_observers->end()) m_observers->erase(found);
}

void CRefreshScreen::notify(int code) {
    if (m_observers == nullptr) return;
    // An observer may add or remove observers while it is told; those registered now are told.
    const std::vector<CCanvasObserver*> told = *m_observers;
    for (CCanvasObserver* observer : told) {
        // The copy may still hold an observer removed by an earlier callback, perhaps already
        // destroyed; only its address is compared before it is skipped.
        if (std::find(m_observers->begin(), m_observers->end(), observer) == m_observers->end()) continue;
        switch (code) {
        case 0: observer->onInitialUpdate(); break;
        case 5: observer->onInitialUpdated(); break;
        case 1: observer->onUpdate(); break;
        case 2: observer->onUpdated(); break;
        case 3: observer->onFocusOn(); break;
        case 4: observer->onFocusOff(); break;
        default: break;
        }
    }
}

void CRefreshScreen::onFocusOn() {
    // Focus changes reach the observers only while m_notify is set; notify itself does not check
    // it.
    if (m_notify) notify(3);
}

void CRefreshScreen::onFocusOff() {
    if (m_notify) notify(4);
}

// ---------------------------------------------------------------- background

CGraphicsObject* CRefreshScreen::getBackgroundIfc() { return m_background->getBackground(); }

void CRefreshScreen::SetBackground(CGraphicsObject* object) { m_background->SetBackground(object); }

void CRefreshScreen::SetBackground(CColor* colour) { m_background->SetBackground(colour); }

void CRefreshScreen::setBackground(CGraphicsObject* surface) { m_background->setBackground(surface); }

void CRefreshScreen::SetBackground(CXString fileName) {
    auto* file = new CImageFile(getWindow());
    file->Load(fileName);
    delete m_backgroundImage;
    m_backgroundImage = file;
    CGraphicsObject* loaded = file->GetGraphicsObject();
    if (loaded != nullptr && loaded->LastError() == 0) m_background->SetBackground(loaded);
}

void CRefreshScreen::flush() {
    delete m_backgroundImage;
    m_backgroundImage = nullptr;
}

void CRefreshScreen::showBackground(const CXString& fileName) {
    if (fileName.IsString())
        SetBackground(fileName);
    else
        SetBackground(static_cast<CColor*>(nullptr));
}

void CRefreshScreen::dropBackground() {
    flush();
    SetBackground(static_cast<CGraphicsObject*>(nullptr));
}

// An item that is not a graphics object casts to null, which put ignores.
void CRefreshScreen::putItem(CScreenItem* item, int priority) { put(dynamic_cast<CGraphicsObject*>(item), priority); }

CGraphicsObject* CRefreshScreen::_catch() { return m_capture; }

void CRefreshScreen::_release() {
    delete m_capture;
    m_capture = nullptr;
}

// The source is static, so setting it replaces the one shared by all screens.
void CRefreshScreen::setDefUnitSource(CUnit6* (*source)()) { s_defUnitSource = source; }
