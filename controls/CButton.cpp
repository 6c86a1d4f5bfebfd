/*
 * Runs a button by switching the visibility of its graphics, while its hot spot, a separate object
 * it owns, takes the mouse input and calls back here. A press reaches OnClick, which may start a
 * drag through the unit, then plays the sound and tells the notifiers; Force changes the look
 * afterwards. syncWatches mirrors the five graphic pointers in m_itemOf and has to run after they
 * change, so that a graphic destroyed elsewhere is dropped. Clones point at the same graphics and
 * sounds, and a reference-counted holder delays freeing until the last sharer goes.
 */
#include "controls/CButton.h"

#include "controls/CButtonHotSpot.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "media/CSound4.h"
#include "shell/CDXMouse.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// The faces and sounds an original button would have freed while clones still showed them: freed when the
// last of the original and its clones goes.
class CButton::Shared {
public:
    Shared() = default;
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    ~Shared() {
        for (CGraphicsObject* face : m_faces) freeFace(face);
        for (CSound4* sound : m_sounds) delete sound;
    }
    /// Takes over a face (each object once).
    void adopt(CGraphicsObject* face) {
        // The search keeps the list free of duplicates, because the destructor deletes every
        // entry.
        if (face != nullptr && std::find(m_faces.begin(), m_faces.end(), face) == m_faces.end()) m_faces.push_back(face);
    }
    /// Takes over a sound (each object once).
    void adopt(CSound4* sound) {
        if (sound != nullptr && std::find(m_sounds.begin(), m_sounds.end(), sound) == m_sounds.end()) m_sounds.push_back(sound);
    }
    /// Hides the face, takes it off the refresh screen it is on and frees it.
    static void freeFace(CGraphicsObject* face) {
        face->Visible(false);
        // The face leaves the screen before the delete, so the screen is not left with a pointer
        // to a freed object. The cast gives null for a face on no canvas or on another kind of
        // canvas, and then this step is skipped.
        if (auto* screen = dynamic_cast<CRefreshScreen*>(face->GetCanvas())) *screen >> face;
        delete face;
    }

private:
    std::vector<CGraphicsObject*> m_faces;
    std::vector<CSound4*> m_sounds;
};

CButton::CButton(CWindow* window, int id, CMC_Button* scriptButton) : CButton(window, CXRect(), id, scriptButton) {}

CButton::CButton(CWindow* window, CXRect rect, int id, CMC_Button* scriptButton)
    : CControl(window), m_activeRect(rect), m_screen(screenOf(window)) {
    m_hotSpot = new CButtonHotSpot(window, this, rect, id, scriptButton);
    m_hotSpot->setPriority(71);
    // Needs m_hotSpot to be set already, since SetID passes the id on to it.
    SetID(id);
}

CButton::~CButton() {
    // A drag this button takes part in ends while its graphics still exist.
    if (CUnit6* unit = m_hotSpot->getUnit()) unit->forgetDragCompanion(this);
    // Watching stops before any face is freed, so freeing one does not call back into this
    // half-destroyed button.
    for (CScreenItem* item : m_itemOf) {
        if (item != nullptr) item->removeWatcher(this);
    }
    // The count includes this button's own reference, so an original with one living clone sees 2
    // and hands its objects over. At 1 nobody else shows them and they are freed here. A clone
    // that goes last owns nothing itself; its m_shared member then releases the holder, which
    // frees what was adopted.
    bool shared = m_shared != nullptr && m_shared.use_count() > 1;
    if (m_ownsGraphics) {
        CGraphicsObject* faces[] = {m_standard, m_onMove, m_onClick};
        for (int i = 0; i < 3; ++i) {
            CGraphicsObject* face = faces[i];
            // The same object may be two faces: free it once.
            if (face == nullptr || std::find(faces, faces + i, face) != faces + i) continue;
            if (shared) {
                m_shared->adopt(face);
            } else {
                Shared::freeFace(face);
            }
        }
    }
    if (m_ownsSounds) {
        if (shared) {
            m_shared->adopt(m_onMoveSound.get());
            m_shared->adopt(m_onClickSound.get());
        } else {
            // One sound may serve both events, so the two pointers are compared and it is deleted
            // once.
            CSound4* onMove = m_onMoveSound.get();
            CSound4* onClick = m_onClickSound.get();
            delete onMove;
            if (onClick != onMove) delete onClick;
        }
    }
    // Goes last, because the steps above still ask it for the unit.
    delete m_hotSpot;
}

void CButton::_release(CButton* button) { delete button; }

CXObject* CButton::clone() {
    auto* copy = new CButton(m_window, 0, nullptr);
    copy->m_enabled = m_enabled;
    copy->m_flags = m_flags;
    // Only the field is copied, without SetActiveRect, so the clone's hot spot gets no area from
    // it.
    copy->m_activeRect = m_activeRect;
    copy->m_keys = m_keys;
    copy->m_typed = m_typed;
    copy->m_endsUnit = m_endsUnit;
    copy->m_retCode = m_retCode;
    copy->m_forced = m_forced;
    copy->m_frozen = m_frozen;
    copy->m_soundLocked = m_soundLocked;
    copy->m_hideStandard = m_hideStandard;
    copy->m_screen = m_screen;
    copy->m_standard = m_standard;
    copy->m_onMove = m_onMove;
    copy->m_onClick = m_onClick;
    copy->m_accent = m_accent;
    copy->m_dragging = m_dragging;
    copy->m_onMoveSound = m_onMoveSound;
    copy->m_onClickSound = m_onClickSound;
    copy->m_owner = m_owner;
    copy->m_onlyInSilence = m_onlyInSilence;
    copy->m_draggingEnabled = m_draggingEnabled;
    // Must be cleared explicitly: m_ownsGraphics starts as true, and the clone would otherwise
    // free faces that the original still shows.
    copy->m_ownsGraphics = false;
    copy->m_ownsSounds = false;
    // A clone of a clone passes on the holder it already has, so the whole family shares one
    // count.
    if (m_shared == nullptr) m_shared = std::make_shared<Shared>();
    copy->m_shared = m_shared;
    copy->syncWatches();
    return copy;
}

void CButton::SetID(int id) {
    CControl::SetID(id);
    m_hotSpot->SetID(id);
}

void CButton::Enable(bool enabled) {
    m_enabled = enabled;
    show(m_standard, enabled);
    if (!enabled) {
        if (m_window != nullptr) m_window->EndActiveCursor();
        m_frozen = false;
        show(m_onMove, false);
        show(m_onClick, false);
    }
    m_hotSpot->Enable(enabled);
}

void CButton::onAction(CXPoint point) {
    // The return code is set before the notifiers run, since one of them may read it or destroy
    // the button.
    if (CUnit6* unit = m_hotSpot->getUnit(); unit != nullptr && m_endsUnit) unit->setRetCode(m_retCode);
    CControl::onAction(point);
}

int CButton::getPriority() { return m_hotSpot->getPriority(); }
void CButton::setPriority(int priority) { m_hotSpot->setPriority(priority); }
int CButton::GetID() { return m_hotSpot->GetID(); }

void CButton::Freeze(bool frozen) {
    m_frozen = frozen;
    show(m_onMove, frozen);
}

int CButton::OnMove(CXPoint point, int /*n*/, CXObject* /*parent*/) { return onMouseMove(point); }

int CButton::OnClick(CXPoint point, int /*n*/, CXObject* /*parent*/) {
    int result = 0;
    // Taken before any notifier can run; it stays readable after the button is gone, when members
    // no longer are.
    std::shared_ptr<const bool> alive = lifeToken();
    CUnit6* unit = m_hotSpot->getUnit();
    if (m_draggingEnabled && unit != nullptr) {
        // The dragging graphic is preferred, then the standard face, then the on-move face; with
        // none of them no drag starts.
        CGraphicsObject* dragged = m_dragging != nullptr ? m_dragging : m_standard != nullptr ? m_standard : m_onMove;
        if (dragged != nullptr) {
            // Disabling hides the faces and turns the hot spot off, so the dragged graphic has to
            // be shown again afterwards.
            Enable(false);
            dragged->Visible(true);
            if (unit->onStartDragging(dragged, point, this)) result = 1;
            if (!*alive) return result;  // a notifier of the drag's start destroyed the button
        }
    }
    // Passing false skips the silence rule, so a press sounds even with a unit and m_onlyInSilence
    // set.
    playSound(m_onClickSound.get(), false);
    onClick(point);
    return result;
}

void CButton::DisableButVisible() {
    m_enabled = false;
    if (m_window != nullptr) m_window->EndActiveCursor();
    show(m_onClick, false);
    show(m_onMove, false);
    // Shown explicitly because the hot spot may have hidden it while the on-move face was up.
    show(m_standard, true);
    m_hotSpot->Enable(false);
}

void CButton::onKeyDown(int key) {
    bool match = m_keys.view() == "<ANY>";
    if (!match) {
        std::string typed = m_typed.str() + static_cast<char>(key);
        std::size_t n = static_cast<std::size_t>(m_keys.GetLength());
        // Keeps only as many trailing characters as the sequence has. For "EXIT", a stored "AEXI"
        // plus "t" gives five characters; the first is dropped and "EXIt" becomes "EXIT", which
        // matches.
        if (typed.size() > n) typed.erase(0, typed.size() - n);
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_typed = CXString(typed.data(), static_cast<int>(typed.size()));
        match = m_typed.view() == m_keys.view();
    }
    if (!match) return;
    if (CUnit6* unit = m_hotSpot->getUnit(); unit != nullptr && m_endsUnit) unit->setRetCode(m_retCode);
}

bool CButton::Set(CGraphicsObject* graphic, CXObject* owner, bool removeOld, bool exact) {
    m_owner = owner;
    // The replaced face is taken off the screen but not deleted; the destructor frees only the
    // faces held at that time.
    if (m_standard != nullptr && removeOld && m_screen != nullptr) *m_screen >> m_standard;
    m_standard = graphic;
    if (graphic != nullptr) {
        putOnScreen(graphic);
        m_hotSpot->SetParent(owner);
    }
    // One zero side is enough to count as empty, so a 0 by 20 rectangle also takes its shape from
    // the graphic. A button with a real rectangle keeps its hot spot and accent.
    if (m_activeRect.Width() == 0 || m_activeRect.Height() == 0) {
        m_accent = graphic;
        m_dragging = graphic;
        m_hotSpot->Set(graphic, exact);
    }
    syncWatches();
    return true;
}

bool CButton::SetOnMove(CGraphicsObject* graphic, CSound4* sound, const void* lender) {
    if (graphic != nullptr) {
        m_onMove = graphic;
        syncWatches();
        putOnScreen(graphic);
        // Hidden until the hot spot gains the focus or Freeze shows it.
        graphic->Visible(false);
    }
    if (sound != m_onMoveSound.get()) m_onMoveSound.reset(sound, lender);
    return true;
}

bool CButton::SetOnClick(CGraphicsObject* graphic, CSound4* sound, const void* lender) {
    if (graphic != nullptr) {
        m_onClick = graphic;
        syncWatches();
        putOnScreen(graphic);
        graphic->Visible(false);
    }
    if (sound != m_onClickSound.get()) m_onClickSound.reset(sound, lender);
    return true;
}

void CButton::SetSound(_soundtype type, CSound4* sound, const void* lender) {
    // Unlike SetOnMove, this resets even for the sound already held, so the new lender is passed
    // on.
    if (type == SOUND_ONMOVE) m_onMoveSound.reset(sound, lender);
    if (type == SOUND_ONCLICK) m_onClickSound.reset(sound, lender);
}

bool CButton::SetActiveRect(CXRect rect) {
    m_activeRect = rect;
    m_hotSpot->SetActiveRect(rect, 0, 0);
    return true;
}

void CButton::Accent(_accent face, bool exact) {
    // Changes the hot spot only; m_accent and m_dragging stay as they are, unlike in the overload
    // below.
    switch (face) {
    case ACCENT_STANDARD: m_hotSpot->Set(m_standard, exact); break;
    case ACCENT_ONMOVE: m_hotSpot->Set(m_onMove, exact); break;
    case ACCENT_ONCLICK: m_hotSpot->Set(m_onClick, exact); break;
    default: break;
    }
}

void CButton::Accent(CGraphicsObject* graphic, bool exact) {
    m_accent = graphic;
    m_dragging = graphic;
    m_hotSpot->Set(graphic, exact);
    syncWatches();
}

void CButton::SetDragging(CGraphicsObject* graphic) {
    m_dragging = graphic;
    syncWatches();
}

void CButton::SetDeleteFlags(bool graphics, bool sounds) {
    m_ownsGraphics = graphics;
    m_ownsSounds = sounds;
}

// Letters must be given in upper case, because onKeyDown converts only the typed side.
void CButton::setKeySequence(const CXString& keys) { m_keys = keys; }

void CButton::setEndsUnit(bool endsUnit, int returnCode) {
    m_endsUnit = endsUnit;
    m_retCode = returnCode;
}

void CButton::setUnit(CUnit6* unit) {
    CUnit6* old = m_hotSpot->getUnit();
    // A drag under another unit does not follow the button.
    if (old != nullptr && old != unit) old->forgetDragCompanion(this);
    m_hotSpot->setUnit(unit);
}

CUnit6* CButton::getUnit() const { return m_hotSpot->getUnit(); }
void CButton::setMCButton(CMC_Button* scriptButton) { m_hotSpot->setMCButton(scriptButton); }
void CButton::EnableCursor(bool on) { m_hotSpot->EnableCursor(on); }

bool CButton::Force(bool pressed) {
    // A repeated press stops here, so a double click on a button already pressed does not replay
    // the sound.
    if (m_forced == pressed) return pressed;
    m_forced = pressed;
    if (!pressed) {
        show(m_onClick, false);
        // After a release the mouse is usually still over the button, so the on-move face comes
        // back and the standard one is left alone. When the focus is lost, the hot spot calls this
        // first and then swaps those two faces itself.
        if (m_onMove != nullptr) {
            m_onMove->Visible(true);
            return pressed;
        }
        show(m_standard, true);
        return pressed;
    }
    // The on-move face gives way only when there is an on-click face to replace it; otherwise the
    // button would vanish while pressed.
    if (m_onMove != nullptr && m_onMove->IsVisible() && m_onClick != nullptr) m_onMove->Visible(false);
    show(m_onClick, true);
    playSound(m_onClickSound.get(), true);
    return pressed;
}

void CButton::playSound(CSound4* sound, bool silenceRule) {
    if (sound == nullptr || m_soundLocked) return;
    if (silenceRule && m_onlyInSilence && m_hotSpot->getUnit() != nullptr) return;
    sound->Play();
}

void CButton::Move(int dx, int dy) {
    CGraphicsObject* faces[] = {m_standard, m_onMove, m_onClick};
    std::vector<CGraphicsObject*> moved;
    // One graphic often fills several roles: after Set with an empty rectangle it is standard,
    // accent and dragging at once. Without this check a dx of 5 would shift it by 15.
    auto moveOnce = [&](CGraphicsObject* graphic) {
        if (graphic == nullptr || std::find(moved.begin(), moved.end(), graphic) != moved.end()) return;
        graphic->Move(dx, dy);
        moved.push_back(graphic);
    };
    for (CGraphicsObject* face : faces) moveOnce(face);
    moveOnce(m_accent);
    moveOnce(m_dragging);
    // With no accent to carry the area along, the rectangle itself is shifted and given to the hot
    // spot again.
    if (m_accent == nullptr) SetActiveRect(m_activeRect + CXPoint(dx, dy));
}

void CButton::Move(CXPoint delta) { Move(delta.x, delta.y); }

void CButton::SYN() {
    CDXMouse* mouse = m_window != nullptr ? m_window->getDXMouseInterface() : nullptr;
    if (mouse == nullptr || CDXMouse::getSingleton() == nullptr) return;
    m_hotSpot->TestHit(CDXMouse::getSingleton()->getPosition());
}

CRefreshScreen* CButton::screenOf(CWindow* window) {
    // A null result is allowed: the button then works without putting faces on a screen or taking
    // them off.
    return window != nullptr ? dynamic_cast<CRefreshScreen*>(window->GetRefreshScreenInterface()) : nullptr;
}

void CButton::show(CGraphicsObject* face, bool visible) {
    if (face != nullptr) face->Visible(visible);
}

void CButton::putOnScreen(CGraphicsObject* face) {
    if (m_screen != nullptr) *m_screen << face;
}

void CButton::syncWatches() {
    CGraphicsObject* fields[] = {m_standard, m_onMove, m_onClick, m_accent, m_dragging};
    CScreenItem* now[5];
    for (int i = 0; i < 5; ++i) now[i] = fields[i];  // converted while the graphic is alive
    for (CScreenItem* item : m_itemOf) {
        // An item is dropped only when none of the five fields holds it now, so a graphic that
        // moved from one role to another stays watched.
        if (item != nullptr && std::find(now, now + 5, item) == now + 5) item->removeWatcher(this);
    }
    for (int i = 0; i < 5; ++i) {
        m_itemOf[i] = now[i];
        if (now[i] != nullptr) now[i]->addWatcher(this);  // an item held twice is watched once
    }
}

void CButton::onScreenItemGone(CScreenItem* item) {
    CGraphicsObject** fields[] = {&m_standard, &m_onMove, &m_onClick, &m_accent, &m_dragging};
    // Compares the stored item pointers, so the dying graphic needs no conversion. The loop runs
    // through all five slots because one graphic may fill several.
    for (int i = 0; i < 5; ++i) {
        if (m_itemOf[i] != nullptr && m_itemOf[i] == item) {
            *fields[i] = nullptr;
            m_itemOf[i] = nullptr;
        }
    }
}
