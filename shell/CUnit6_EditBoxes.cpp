// The scene unit's edit boxes: made through the registered maker, listed in
// the order made (their makers own them), and the input focus moved between
// them by the keyboard.
#include "core/CXString.h"
#include "shell/CApplication.h"
#include "shell/CEditBoxIfc.h"
#include "shell/CEditBoxMaker.h"
#include "shell/CKeyboard.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <algorithm>

namespace {

// The DirectInput code of the Tab key.
constexpr int KEY_TAB = 15;

} // namespace

CEditBoxIfc* CUnit6::addEditBox(CSimpleFont6* font, CXRect rectangle, int priority, CXString text) {
    CEditBoxMaker* maker = CApplication::getEditBoxMaker();
    if (maker == nullptr) return nullptr;
    CEditBoxIfc* box = maker->makeEditBox(m_window, this, font, rectangle, priority, text);
    if (box == nullptr) return nullptr;
    if (m_caret != nullptr) box->setCursor(m_caret);
    m_editBoxes.push_back(box);
    return box;
}

void CUnit6::activateEditBox(CEditBoxIfc* box) {
    CEditBoxIfc* previous = m_activeBox;
    m_activeBox = box;
    if (previous != nullptr) previous->activate(false);
    // Losing the focus may have handed it elsewhere or removed the box: activate only what is still chosen.
    if (box != nullptr && m_activeBox == box) box->activate(true);
}

void CUnit6::removeEditBox(CEditBoxIfc* box) {
    if (box == nullptr) return;
    if (box == m_activeBox) m_activeBox = nullptr;
    m_editBoxes.erase(std::remove(m_editBoxes.begin(), m_editBoxes.end(), box), m_editBoxes.end());
}

void CUnit6::flushEditBoxes() {
    m_activeBox = nullptr;
    // Taken out first: a box told may still ask the unit to remove it.
    std::vector<CEditBoxIfc*> boxes;
    boxes.swap(m_editBoxes);
    // Their owners delete them; from now on they ask this unit for nothing.
    for (CEditBoxIfc* box : boxes) box->leaveUnit();
}

int CUnit6::getCurrentEditBoxIndex() const {
    if (m_activeBox == nullptr) return -1;
    auto at = std::find(m_editBoxes.begin(), m_editBoxes.end(), m_activeBox);
    return at == m_editBoxes.end() ? -1 : static_cast<int>(at - m_editBoxes.begin());
}

void CUnit6::nextEditBox() { stepEditBox(1); }

void CUnit6::prevEditBox() { stepEditBox(-1); }

void CUnit6::stepEditBox(int step) {
    const int current = getCurrentEditBoxIndex();
    if (current < 0) return;
    const std::vector<CEditBoxIfc*> boxes = m_editBoxes;  // the walk reads a list no box can change under it
    const int count = static_cast<int>(boxes.size());
    for (int i = 1; i < count; ++i) {
        CEditBoxIfc* box = boxes[static_cast<size_t>(((current + step * i) % count + count) % count)];
        if (box->isEnabled()) {
            activateEditBox(box);
            return;
        }
    }
}

void CUnit6::setCursor(CScreenItem* caret) {
    if (caret == m_caret) return;
    CScreenItem* previous = m_caret;
    m_caret = caret;
    unwatch(previous);
    if (caret != nullptr) caret->addWatcher(this);
}

void CUnit6::onKeyDown(int key) {
    if (key != KEY_TAB) return;
    const CKeyboard* keyboard = m_window != nullptr ? m_window->getKeyboardInterface() : nullptr;
    const bool shift = keyboard != nullptr &&
                       (keyboard->isKeyPressed(CXString("lshift")) || keyboard->isKeyPressed(CXString("rshift")));
    if (shift) {
        prevEditBox();
    } else {
        nextEditBox();
    }
}
