/*
 * Routes mouse events to rectangular or graphic-bound areas through one static list that hot spots
 * join on construction and leave on destruction. OnMouseEvent picks a static dispatcher, which
 * tests the listed hot spots and calls the virtual handler of the same name on those chosen. Moves
 * and left-button events go to the single best hit from findAt, right presses to the hits in list
 * order. Handlers may destroy hot spots, so the walks that call them use snapshots and recheck
 * each entry by list change count and serial number.
 */
#include "shell/CHotSpot.h"

#include "core/CXVector.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

unsigned CHotSpot::s_serials = 0;
unsigned CHotSpot::s_listChanges = 0;
CXVector* CHotSpot::pHSList = nullptr;
CWindow* CHotSpot::m_pWindow = nullptr;
int CHotSpot::minPriority = 0;
int CHotSpot::maxPriority = 10000000;

CHotSpot::CHotSpot(CWindow* window) : m_serial(++s_serials) { enter(window); }

CHotSpot::CHotSpot(CWindow* window, int eventCode, int number)
    : m_eventCode(eventCode), m_number(number), m_serial(++s_serials) {
    enter(window);
}

CHotSpot::CHotSpot(CWindow* window, CHotSpot* parentHotSpot, int eventCode, int number, CMC_Button* scriptButton)
    : m_eventCode(eventCode), m_number(number), m_scriptButton(scriptButton), m_serial(++s_serials) {
    initialize(window);
    // A hot spot with a parent stays out of the list, so the static dispatchers do not reach it
    // through pHSList.
    if (parentHotSpot == nullptr) add(this);
}

CHotSpot::~CHotSpot() {
    // The graphic would otherwise keep a pointer to a destroyed watcher.
    if (m_graphic != nullptr) m_graphic->removeWatcher(this);
    remove(this);
}

void CHotSpot::enter(CWindow* window) {
    initialize(window);
    add(this);
}

int CHotSpot::OnMouseMove(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnLButtonDown(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnLButtonUp(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnRButtonDown(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnRButtonUp(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnMButtonDown(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnMButtonUp(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnLButtonDblClk(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnKeyDown(int, int, CXObject*) { return 0; }
int CHotSpot::OnKeyUp(int, int, CXObject*) { return 0; }
int CHotSpot::OnChar(int, int, CXObject*) { return 0; }
void CHotSpot::setPriority(int priority) { m_priority = priority; }
// A bound graphic's screen priority overrides the stored one, so setPriority has no visible effect
// until the graphic is gone.
int CHotSpot::getPriority() { return m_graphic != nullptr ? m_graphic->getScreenPriority() : m_priority; }
int CHotSpot::OnDrag(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnFocusOn(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnFocusOff(CXPoint, int, CXObject*) { return 0; }
int CHotSpot::OnKeyTyped(int, CXObject*) { return 0; }

int CHotSpot::Set(CScreenItem* graphic, bool exact) {
    if (m_graphic != graphic) {
        if (m_graphic != nullptr) m_graphic->removeWatcher(this);
        m_graphic = graphic;
        if (m_graphic != nullptr) m_graphic->addWatcher(this);
    }
    // The rectangle is tested before the graphic in TestHit, so it must be emptied for the graphic
    // to count.
    m_activeRect.Empty();
    m_exact = exact;
    return 0;
}

int CHotSpot::SetActiveRect(const CXRect& rect, int /*eventCode*/, int /*number*/) {
    m_activeRect = rect;
    if (m_graphic != nullptr) m_graphic->removeWatcher(this);
    m_graphic = nullptr;
    return 0;
}

void CHotSpot::onScreenItemGone(CScreenItem* item) {
    // Only the pointer is cleared: the item is going away, so it is not asked to remove the
    // watcher.
    if (item == m_graphic) m_graphic = nullptr;
}

bool CHotSpot::TestHit(CXPoint point) {
    if (!m_enabled) return false;
    // A rectangle with zero width or height counts as none, and the test falls through to the
    // graphic.
    if (m_activeRect.Width() != 0 && m_activeRect.Height() != 0) return m_activeRect.IsInRect(point);
    if (m_graphic != nullptr) return m_graphic->testHit(point, m_exact);
    return false;
}

void CHotSpot::initialize(CWindow* window) {
    // The first window given stays in use for all hot spots until done clears it.
    if (m_pWindow == nullptr) m_pWindow = window;
    if (pHSList == nullptr) pHSList = new CXVector(101, 0.75f);
}

void CHotSpot::done() {
    delete pHSList;
    pHSList = nullptr;
    ++s_listChanges;
    // The window goes with the list: the next window's hot spots bring their own.
    m_pWindow = nullptr;
}

bool CHotSpot::add(CHotSpot* hotSpot) {
    if (pHSList != nullptr) pHSList->add(hotSpot);
    // The count rises even when there is no list, which only costs isListed its shortcut.
    ++s_listChanges;
    return true;
}

bool CHotSpot::remove(CHotSpot* hotSpot) {
    if (pHSList != nullptr) pHSList->remove(hotSpot);
    ++s_listChanges;
    return true;
}

bool CHotSpot::inPriorityWindow(int priority) { return priority >= minPriority && priority <= maxPriority; }

bool CHotSpot::isListed(CXVector* list, const Seen& seen) {
    if (list == nullptr) return false;
    // An unchanged count proves that nothing joined or left since the snapshot, which saves the
    // search.
    if (seen.listChanges == s_listChanges) return true;
    // One still listed is alive, so its number can be read.
    return list->contains(seen.hotSpot) && seen.hotSpot->m_serial == seen.serial;
}

std::vector<CHotSpot::Seen> CHotSpot::snapshot(CXVector* list) {
    std::vector<Seen> copy;
    if (list == nullptr) return copy;
    copy.reserve(static_cast<std::size_t>(list->getSize()));
    for (int i = 0; i < list->getSize(); ++i) {
        auto* hotSpot = static_cast<CHotSpot*>(list->at(i));
        if (hotSpot != nullptr) copy.push_back({hotSpot, hotSpot->m_serial, s_listChanges});
    }
    return copy;
}

int CHotSpot::OnMouseEvent(int code, CXPoint point, int n) {
    switch (code) {
    case MOVE: return OnMouseMove(pHSList, point, n, false);
    case LEFT_PRESS: return OnLButtonDown(pHSList, point, n, false);
    case LEFT_RELEASE: return OnLButtonUp(pHSList, point, n, false);
    case RIGHT_PRESS: return OnRButtonDown(pHSList, point, n, false);
    default: return 0;  // right releases, the middle button and double clicks reach no hot spot
    }
}

CHotSpot* CHotSpot::findAt(CXVector* list, CXPoint point) {
    if (list == nullptr) return nullptr;
    CHotSpot* best = nullptr;
    int bestPriority = -1;
    for (const Seen& seen : snapshot(list)) {
        CHotSpot* hotSpot = seen.hotSpot;
        if (!hotSpot->TestHit(point)) continue;
        if (hotSpot->m_unit != nullptr && !hotSpot->m_unit->isActive()) continue;
        if (!hotSpot->m_enabled) continue;
        const int priority = hotSpot->getPriority();
        if (!inPriorityWindow(priority)) continue;
        // The strict comparison lets the earlier entry win a tie: of priorities 5, 9 and 9 the
        // second is returned. Starting from -1 also means that a negative priority is never
        // chosen, whatever minPriority is.
        if (priority > bestPriority) {
            best = hotSpot;
            bestPriority = priority;
        }
    }
    return best;
}

int CHotSpot::OnMouseMove(CXVector* list, CXPoint point, int n, bool /*unused*/) {
    if (list == nullptr) return 0;
    int result = 0;
    // Leaving pass: focus-off to every hot spot the mouse was over and is no longer.
    for (const Seen& seen : snapshot(list)) {
        if (!isListed(list, seen)) continue;
        CHotSpot* hotSpot = seen.hotSpot;
        // A hot spot disabled while the mouse is over it keeps m_mouseOver, so its focus-off comes
        // with a later move once it is enabled again and no longer hit.
        if (!hotSpot->m_enabled || !hotSpot->m_mouseOver || !inPriorityWindow(hotSpot->getPriority())) continue;
        if (hotSpot->TestHit(point)) continue;
        if (hotSpot->m_cursorEnabled && m_pWindow != nullptr) m_pWindow->EndActiveCursor();
        hotSpot->m_mouseOver = false;
        result = hotSpot->OnFocusOff(point, n, hotSpot->m_parent);
        // A positive result ends only the leaving pass. Hot spots not reached keep their flag and
        // are handled on the next move, while the search for the one under the mouse still runs.
        if (result > 0) break;
    }
    CHotSpot* found = findAt(list, point);
    if (found == nullptr) return result;
    if (found->m_cursorEnabled && m_pWindow != nullptr) m_pWindow->BeginActiveCursor();
    if (found->m_mouseOver) return found->OnMouseMove(point, n, found->m_parent);
    // The flag is set before the handler runs, so a nested move sees the hot spot as already
    // entered, and nothing is written to it after it may have been destroyed.
    found->m_mouseOver = true;
    // The serial is copied now because found may be freed when the handler returns. On entry the
    // move handler runs before OnFocusOn, whose result is the one returned.
    const Seen entered{found, found->m_serial, s_listChanges};
    const int moved = found->OnMouseMove(point, n, found->m_parent);
    // The move handler may have ended the hot spot.
    if (!isListed(list, entered)) return moved;
    return found->OnFocusOn(point, n, found->m_parent);
}

int CHotSpot::OnLButtonDown(CXVector* list, CXPoint point, int n, bool /*unused*/) {
    CHotSpot* found = findAt(list, point);
    if (found == nullptr) return 0;
    // A press marks the hot spot as entered without calling OnFocusOn, so a following move inside
    // it calls OnMouseMove alone.
    found->m_mouseOver = true;
    return found->OnLButtonDown(point, n, found->m_parent);
}

int CHotSpot::OnLButtonUp(CXVector* list, CXPoint point, int n, bool /*unused*/) {
    CHotSpot* found = findAt(list, point);
    if (found == nullptr) return 0;
    // A release clears the flag without calling OnFocusOff, so the next move inside counts as a
    // new entry and calls OnFocusOn again.
    found->m_mouseOver = false;
    return found->OnLButtonUp(point, n, found->m_parent);
}

int CHotSpot::OnRButtonDown(CXVector* list, CXPoint point, int n, bool /*unused*/) {
    int result = 0;
    // Unlike findAt, this walk ignores priorities and whether the unit is active: each enabled hit
    // is called in list order until one returns a positive result.
    for (const Seen& seen : snapshot(list)) {
        if (!isListed(list, seen)) continue;
        CHotSpot* hotSpot = seen.hotSpot;
        if (!hotSpot->m_enabled || !hotSpot->TestHit(point)) continue;
        if (hotSpot->m_cursorEnabled && m_pWindow != nullptr) m_pWindow->EndActiveCursor();
        hotSpot->m_mouseOver = true;
        result = hotSpot->OnRButtonDown(point, n, hotSpot->m_parent);
        if (result > 0) break;
    }
    return result;
}

int CHotSpot::OnRButtonUp(CXVector*, CXPoint, int, bool) { return 0; }
int CHotSpot::OnMButtonDown(CXVector*, CXPoint, int, bool) { return 0; }
int CHotSpot::OnMButtonUp(CXVector*, CXPoint, int, bool) { return 0; }
int CHotSpot::OnLButtonDblClk(CXVector*, CXPoint, int, bool) { return 0; }
int CHotSpot::OnKeyDown(int, int) { return 0; }
int CHotSpot::OnKeyUp(int, int) { return 0; }
int CHotSpot::OnChar(int, int) { return 0; }
