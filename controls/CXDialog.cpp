#include "controls/CXDialog.h"

#include "controls/CButton.h"
#include "core/CXRect.h"
#include "core/CXSize.h"
#include "core/WrapInt.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <climits>
#include <cstdint>

CXDialog::CXDialog(CMC_ObjectsContainer* container) : m_container(container) {}

CXDialog::~CXDialog() {
    freeDragBar();
    // Whatever is still held lives: a graphic destroyed meanwhile has left the lists.
    if (m_background.item != nullptr) m_background.item->removeWatcher(this);
    for (const HeldGraphic& held : m_graphics) held.item->removeWatcher(this);
}

CWindow* CXDialog::window() const { return m_container != nullptr ? m_container->getWindow() : nullptr; }

CRefreshScreen* CXDialog::screen() const {
    CWindow* w = window();
    return w != nullptr ? dynamic_cast<CRefreshScreen*>(w->GetRefreshScreenInterface()) : nullptr;
}

CXRect CXDialog::stripOf(const CXRect& r) {
    // Its bottom wraps as every coordinate of the engine does.
    return CXRect(r.left, r.top, r.right, tandrel::wrapAdd(r.top, STRIP_HEIGHT));
}

void CXDialog::setBackground(CGraphicsObject* graphic) {
    if (graphic == nullptr) return;
    const CXRect r = graphic->GetBoundingBox();
    // The strip of an earlier background goes with its hot spot; that background stays where it is.
    freeDragBar();
    const HeldGraphic old = m_background;
    m_background = {graphic, graphic};
    unwatch(old.item);
    m_dragPoint = CXPoint(r.left, r.top);

    m_dragBar = new CButton(window(), stripOf(r), STRIP_ID, nullptr);
    m_dragBar->SetDeleteFlags(false, false);
    m_dragBar->addNotifier(this);
    m_dragBar->setUnit(CMC_Scene::getDefUnit());
    m_dragBar->Set(graphic, nullptr, true, false);
    m_dragBar->EnableDragging(true);
    m_dragBar->EnableCursor(false);
    if (CRefreshScreen* s = screen()) {
        *s >> graphic;
        s->put(graphic, BACKGROUND_PRIORITY);
    }
    // The strip watches the background too. The dialog is told of its destruction after the strip, which by
    // then has forgotten it, so the dialog may free the strip there.
    graphic->removeWatcher(this);
    graphic->addWatcher(this);
}

void CXDialog::lift(CRefreshScreen* s, CGraphicsObject* graphic) {
    if (s == nullptr) return;
    const int64_t lifted = static_cast<int64_t>(s->GetPriority(graphic)) + LIFT;
    *s >> graphic;
    s->put(graphic, static_cast<int>(std::min<int64_t>(lifted, INT_MAX)));
}

void CXDialog::add(CButton* button) {
    if (button == nullptr) return;
    dropGoneButtons();
    for (const HeldButton& held : m_buttons) {
        if (held.button == button) return;
    }
    CRefreshScreen* s = screen();
    CGraphicsObject* faces[] = {button->GetStandard(), button->GetOnMove(), button->GetOnClick()};
    for (int i = 0; i < 3; ++i) {
        // A graphic that is two faces is lifted once.
        if (faces[i] != nullptr && std::find(faces, faces + i, faces[i]) == faces + i) lift(s, faces[i]);
    }
    m_buttons.push_back({button, button->lifeToken()});
}

void CXDialog::add(CGraphicsObject* graphic) {
    if (graphic == nullptr) return;
    for (const HeldGraphic& held : m_graphics) {
        if (held.graphic == graphic) return;
    }
    lift(screen(), graphic);
    m_graphics.push_back({graphic, graphic});
    graphic->addWatcher(this);
}

void CXDialog::show() {
    for (CGraphicsObject* graphic : getGraphics()) graphic->Visible(true);
    for (CButton* button : getButtons()) button->Enable(true);
}

void CXDialog::hide() {
    for (CGraphicsObject* graphic : getGraphics()) graphic->Visible(false);
    for (CButton* button : getButtons()) button->Enable(false);
    if (m_background.graphic != nullptr) m_background.graphic->Visible(false);
}

void CXDialog::move(int dx, int dy) {
    for (CGraphicsObject* graphic : getGraphics()) graphic->Move(dx, dy);
    for (CButton* button : getButtons()) button->Move(dx, dy);
}

void CXDialog::onStartDragging(CControl* control, CXPoint point) {
    m_dragPoint = point;
    if (m_background.graphic == nullptr || control == nullptr || control != m_dragBar) return;
    // Where the background lies, whole (its bounding box is cut to the screen).
    m_backgroundAt = m_background.graphic->GetPosition();
    m_grabX = int64_t(m_backgroundAt.x) - point.x;
    m_grabY = int64_t(m_backgroundAt.y) - point.y;
}

void CXDialog::onDragging(CControl* control, CXPoint point) {
    if (m_background.graphic == nullptr || control == nullptr || control != m_dragBar) {
        const CXPoint by = point - m_dragPoint;
        move(by.x, by.y);
        m_dragPoint = point;
        return;
    }
    // The unit has moved the background with the pointer; it goes where the pointer holds it, short of
    // taking the strip out of the picture, and the items go as far as it went.
    const CXPoint now = m_background.graphic->GetPosition();
    const CXPoint at = keptInside(point.x + m_grabX, point.y + m_grabY, m_background.graphic->Width());
    if (at.x != now.x || at.y != now.y)
        m_background.graphic->Move(static_cast<int>(int64_t(at.x) - now.x), static_cast<int>(int64_t(at.y) - now.y));
    move(static_cast<int>(int64_t(at.x) - m_backgroundAt.x), static_cast<int>(int64_t(at.y) - m_backgroundAt.y));
    m_backgroundAt = at;
    m_dragPoint = point;
}

CXPoint CXDialog::keptInside(int64_t x, int64_t y, int64_t width) const {
    CWindow* w = window();
    const CXSize picture = w != nullptr ? w->GetScreenSize() : CXSize(0, 0);
    width = std::max<int64_t>(width, 0);
    const int64_t kept = std::min<int64_t>(width, KEPT_INSIDE);
    const int64_t minX = kept - width, maxX = std::max<int64_t>(int64_t(picture.width) - kept, minX);
    const int64_t maxY = std::max<int64_t>(int64_t(picture.height) - STRIP_HEIGHT, 0);
    // Without a picture to keep it in, the pointer's place as far as a coordinate reaches.
    if (picture.width <= 0 || picture.height <= 0)
        return CXPoint(static_cast<int>(std::clamp<int64_t>(x, INT_MIN, INT_MAX)),
                       static_cast<int>(std::clamp<int64_t>(y, INT_MIN, INT_MAX)));
    return CXPoint(static_cast<int>(std::clamp<int64_t>(x, minX, maxX)), static_cast<int>(std::clamp<int64_t>(y, 0, maxY)));
}

void CXDialog::onEndDragging(CControl* control, CXPoint /*point*/) {
    if (m_background.graphic == nullptr || m_dragBar == nullptr || control != m_dragBar) return;
    const CXRect r = m_background.graphic->GetBoundingBox();
    m_dragBar->SetActiveRect(stripOf(r));
}

void CXDialog::onScreenItemGone(CScreenItem* item) {
    m_graphics.erase(std::remove_if(m_graphics.begin(), m_graphics.end(),
                                    [item](const HeldGraphic& held) { return held.item == item; }),
                     m_graphics.end());
    if (item != m_background.item) return;
    m_background = {nullptr, nullptr};
    if (m_dragBar != nullptr) {
        // A drag of the background ends without touching it: the unit forgets it before the strip goes.
        if (CUnit6* unit = m_dragBar->getUnit()) unit->onScreenItemGone(item);
        freeDragBar();
    }
}

std::vector<CGraphicsObject*> CXDialog::getGraphics() const {
    std::vector<CGraphicsObject*> graphics;
    graphics.reserve(m_graphics.size());
    for (const HeldGraphic& held : m_graphics) graphics.push_back(held.graphic);
    return graphics;
}

std::vector<CButton*> CXDialog::getButtons() {
    dropGoneButtons();
    std::vector<CButton*> buttons;
    buttons.reserve(m_buttons.size());
    for (const HeldButton& held : m_buttons) buttons.push_back(held.button);
    return buttons;
}

void CXDialog::dropGoneButtons() {
    m_buttons.erase(
        std::remove_if(m_buttons.begin(), m_buttons.end(), [](const HeldButton& held) { return !*held.alive; }),
        m_buttons.end());
}

void CXDialog::freeDragBar() {
    CButton* bar = m_dragBar;
    m_dragBar = nullptr;
    if (bar == nullptr) return;
    bar->removeNotifier(this);
    delete bar;
}

void CXDialog::unwatch(CScreenItem* item) {
    if (item == nullptr || item == m_background.item) return;
    for (const HeldGraphic& held : m_graphics) {
        if (held.item == item) return;
    }
    item->removeWatcher(this);
}
