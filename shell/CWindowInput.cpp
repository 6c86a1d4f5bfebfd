// CWindow's input side: the listener lists, the mouse and key handlers with
// their order of delivery and stop rules, window dragging, the input devices
// and the two key-translation utilities.
#include "shell/CWindow.h"

#include "core/WrapInt.h"
#include "platform/Cursor.h"
#include "platform/Window.h"
#include "shell/CApplication.h"
#include "shell/CDXMouse.h"
#include "shell/CDikKeys.h"
#include "shell/CHotSpot.h"
#include "shell/CKeyListener.h"
#include "shell/CKeyboard.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CMCListener.h"
#include "shell/CMouseClipper.h"
#include "shell/CMouseListener.h"
#include "shell/CMouseListenerEntry.h"

#include <utility>
#include <vector>

CMouseClipper* CWindow::s_mouseClipper = nullptr;

namespace {

// The priority setMouseCaption gives the listener it moves to the top.
constexpr int CAPTION_PRIORITY = 1000000;

// The entry of the listener in the mouse-listener list, or null.
CMouseListenerEntry* entryOf(CSortedVector& list, CMouseListener* listener) {
    for (int i = 0; i < list.getSize(); ++i) {
        auto* entry = static_cast<CMouseListenerEntry*>(list.at(i));
        if (entry != nullptr && entry->getListener() == listener) return entry;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- devices

void CWindow::createInputDevices(bool withMouse) {
    m_keyboard = new CKeyboard(this);
    if (withMouse) m_dxMouse = new CDXMouse(this);
}

void CWindow::releaseInput() {
    delete m_keyboard;
    m_keyboard = nullptr;
    delete m_dxMouse;
    m_dxMouse = nullptr;
    // The listeners stay; they only forget that they were registered here.
    for (int i = 0; i < m_keyListeners.getSize(); ++i)
        static_cast<CKeyListener*>(m_keyListeners.at(i))->m_keyWindow = nullptr;
    m_keyListeners.removeAll();
    for (int i = 0; i < m_mcListeners.getSize(); ++i)
        static_cast<CMCListener*>(m_mcListeners.at(i))->m_frameWindow = nullptr;
    m_mcListeners.removeAll();
    for (int i = 0; i < m_mouseListeners.getSize(); ++i) {
        auto* entry = static_cast<CMouseListenerEntry*>(m_mouseListeners.at(i));
        entry->getListener()->m_mouseWindow = nullptr;
        delete entry;
    }
    m_mouseListeners.removeAll();
    ++m_listenerChanges;
    CHotSpot::done();
    // The language object outlives the window; it must not reach the keyboard through it any more.
    if (m_language != nullptr && m_language->getWindowIfc() == this) m_language->setWindowIfc(nullptr);
}

void CWindow::setMouseClipper(CMouseClipper* clipper) { s_mouseClipper = clipper; }

CMouseClipper* CWindow::getMouseClipper() { return s_mouseClipper; }

void CWindow::resetMouseClip(bool forget) {
    if (s_mouseClipper != nullptr) s_mouseClipper->reset(forget);
}

void CWindow::restoreMouseClip() {
    if (s_mouseClipper != nullptr) s_mouseClipper->restore();
}

// ---------------------------------------------------------------- lists

void CWindow::registerMouseListener(CMouseListener* listener, int priority) {
    if (listener == nullptr || entryOf(m_mouseListeners, listener) != nullptr) return;
    // A listener listens to one window at a time.
    if (listener->m_mouseWindow != nullptr && listener->m_mouseWindow != this)
        listener->m_mouseWindow->removeMouseListener(listener);
    m_mouseListeners.add(new CMouseListenerEntry(listener, priority));
    listener->m_mouseWindow = this;
    listener->m_mouseSerial = ++m_listenerSerial;
    ++m_listenerChanges;
}

void CWindow::removeMouseListener(CMouseListener* listener) {
    CMouseListenerEntry* entry = entryOf(m_mouseListeners, listener);
    if (entry == nullptr) return;
    m_mouseListeners.remove(entry);
    delete entry;
    listener->m_mouseWindow = nullptr;
    ++m_listenerChanges;
}

void CWindow::setMouseCaption(CMouseListener* listener) {
    const int count = m_mouseListeners.getSize();
    if (listener == nullptr || count == 0) return;
    auto* top = static_cast<CMouseListenerEntry*>(m_mouseListeners.at(count - 1));
    if (top->getListener() == listener) return;
    top->getListener()->onLooseFocus();
    removeMouseListener(listener);
    listener->onLooseFocus();
    registerMouseListener(listener, CAPTION_PRIORITY);
}

void CWindow::registerKeyListener(CKeyListener* listener) {
    if (listener == nullptr) return;
    if (listener->m_keyWindow != nullptr && listener->m_keyWindow != this)
        listener->m_keyWindow->forgetKeyListener(listener);
    m_keyListeners.add(listener);
    listener->m_keyWindow = this;
    listener->m_keySerial = ++m_listenerSerial;
    ++m_listenerChanges;
}

void CWindow::removeKeyListener(CKeyListener* listener) {
    if (listener == nullptr || !m_keyListeners.contains(listener)) return;
    m_keyListeners.remove(listener);
    if (!m_keyListeners.contains(listener)) listener->m_keyWindow = nullptr;
    ++m_listenerChanges;
}

void CWindow::forgetKeyListener(CKeyListener* listener) {
    while (m_keyListeners.contains(listener)) removeKeyListener(listener);
}

void CWindow::registerMCListener(CMCListener* listener) {
    if (listener == nullptr) return;
    if (listener->m_frameWindow != nullptr && listener->m_frameWindow != this)
        listener->m_frameWindow->forgetMCListener(listener);
    m_mcListeners.add(listener);
    listener->m_frameWindow = this;
    listener->m_frameSerial = ++m_listenerSerial;
    ++m_listenerChanges;
}

void CWindow::removeMCListener(CMCListener* listener) {
    if (listener == nullptr || !m_mcListeners.contains(listener)) return;
    m_mcListeners.remove(listener);
    if (!m_mcListeners.contains(listener)) listener->m_frameWindow = nullptr;
    ++m_listenerChanges;
}

void CWindow::forgetMCListener(CMCListener* listener) {
    while (m_mcListeners.contains(listener)) removeMCListener(listener);
}

void CWindow::flushMCListeners() {
    std::vector<std::pair<CMCListener*, unsigned>> seen;
    seen.reserve(static_cast<std::size_t>(m_mcListeners.getSize()));
    for (int i = 0; i < m_mcListeners.getSize(); ++i) {
        auto* listener = static_cast<CMCListener*>(m_mcListeners.at(i));
        seen.emplace_back(listener, listener->m_frameSerial);
    }
    const unsigned changes = m_listenerChanges;
    for (const auto& [listener, serial] : seen) {
        // A hook may remove or destroy other objects: those that left are passed over (one still listed is
        // alive, so its registration number can be read).
        if (m_listenerChanges != changes && (!m_mcListeners.contains(listener) || listener->m_frameSerial != serial))
            continue;
        listener->flush();
    }
}

// ---------------------------------------------------------------- mouse

template <class Offer>
bool CWindow::offerToMouseListeners(Offer offer) {
    // Highest priority first; among equal priorities the later registered (which sits after) first.
    std::vector<std::pair<CMouseListener*, unsigned>> seen;
    seen.reserve(static_cast<std::size_t>(m_mouseListeners.getSize()));
    for (int i = m_mouseListeners.getSize() - 1; i >= 0; --i) {
        CMouseListener* listener = static_cast<CMouseListenerEntry*>(m_mouseListeners.at(i))->getListener();
        seen.emplace_back(listener, listener->m_mouseSerial);
    }
    const unsigned changes = m_listenerChanges;
    for (const auto& [listener, serial] : seen) {
        // A listener may remove or destroy itself or others: one that left is passed over without being
        // touched, and so is a newcomer that took a destroyed listener's address.
        if (m_listenerChanges != changes &&
            (entryOf(m_mouseListeners, listener) == nullptr || listener->m_mouseSerial != serial))
            continue;
        if (offer(listener)) return true;
    }
    return false;
}

int CWindow::OnMouseMove(CXPoint point, int n) {
    dragWindow(point);
    if (n != 0 || !m_mouseEnabled) return 0;
    const int result = CHotSpot::OnMouseEvent(CHotSpot::MOVE, point, 0);
    if (result != 0) return result;
    if (offerToMouseListeners([&](CMouseListener* listener) { return listener->onMouseMove(point); })) return 1;
    return result;
}

int CWindow::OnLButtonDown(CXPoint point, int n) {
    if (n != 0 || !m_mouseEnabled) return 0;
    const int result = CHotSpot::OnMouseEvent(CHotSpot::LEFT_PRESS, point, 0);
    if (result != 0) return result;
    offerToMouseListeners(
        [&](CMouseListener* listener) { return listener->onClick(point) || listener->onClick(0, point); });
    return result;
}

int CWindow::OnLButtonUp(CXPoint point, int n) {
    if (n != 0 || !m_mouseEnabled) return 0;
    const int result = CHotSpot::OnMouseEvent(CHotSpot::LEFT_RELEASE, point, 0);
    offerToMouseListeners(
        [&](CMouseListener* listener) { return listener->onRelease(point) || listener->onRelease(0, point); });
    return result;
}

int CWindow::OnLButtonDblClk(CXPoint point, int n) {
    if (!m_mouseEnabled) return 0;
    const int result = CHotSpot::OnMouseEvent(CHotSpot::LEFT_DOUBLE_CLICK, point, n);
    offerToMouseListeners([&](CMouseListener* listener) { return listener->onDblClick(point); });
    return result;
}

int CWindow::OnMButtonDown(CXPoint point, int n) {
    if (n != 0 || !m_mouseEnabled) return 0;
    const int result = CHotSpot::OnMouseEvent(CHotSpot::MIDDLE_PRESS, point, 0);
    offerToMouseListeners([&](CMouseListener* listener) { return listener->onClick(1, point); });
    return result;
}

int CWindow::OnMButtonUp(CXPoint point, int n) {
    if (n != 0 || !m_mouseEnabled) return 0;
    const int result = CHotSpot::OnMouseEvent(CHotSpot::MIDDLE_RELEASE, point, 0);
    offerToMouseListeners([&](CMouseListener* listener) { return listener->onRelease(1, point); });
    return result;
}

int CWindow::OnRButtonDown(CXPoint point, int n) {
    if (n != 0 || !m_mouseEnabled) return 0;
    const int result = CHotSpot::OnMouseEvent(CHotSpot::RIGHT_PRESS, point, 0);
    offerToMouseListeners([&](CMouseListener* listener) { return listener->onClick(2, point); });
    return result;
}

int CWindow::OnRButtonUp(CXPoint point, int n) {
    if (n != 0 || !m_mouseEnabled) return 0;
    const int result = CHotSpot::OnMouseEvent(CHotSpot::RIGHT_RELEASE, point, 0);
    offerToMouseListeners([&](CMouseListener* listener) { return listener->onRelease(2, point); });
    return result;
}

void CWindow::enableMouse(bool on) {
    m_mouseEnabled = on;
    // A mouse that reaches nothing shows nothing; back on, the main cursor comes back (unless a script
    // hid it). Unlike BeginWaitCursor this opens nothing that would need an end.
    if (on) SetMainCursor();
    platform::Cursor::setVisible(isCursorVisible());
}

void CWindow::dragWindow(CXPoint point) {
    // Only a window on the desktop (not a full-screen one) is dragged, and only while active.
    if (!isActive() || !m_dragging || m_hwnd == nullptr || m_hwnd->isFullScreen()) return;
    int left = 0;
    int top = 0;
    m_hwnd->position(left, top);
    // The client point moves with the window, so the travel from the catch point is what is still to go.
    const CXPoint travel = point - m_dragGrip;
    const int newLeft = tandrel::wrapAdd(left, travel.x);
    const int newTop = tandrel::wrapAdd(top, travel.y);
    int desktopWidth = 0;
    int desktopHeight = 0;
    m_hwnd->usableDesktopSize(desktopWidth, desktopHeight);
    if (newTop < desktopHeight && newLeft < desktopWidth) m_hwnd->moveTo(newLeft, newTop);
}

// ---------------------------------------------------------------- keys

template <class Call>
void CWindow::callKeyListeners(Call call) {
    std::vector<std::pair<CKeyListener*, unsigned>> seen;
    seen.reserve(static_cast<std::size_t>(m_keyListeners.getSize()));
    for (int i = 0; i < m_keyListeners.getSize(); ++i) {
        auto* listener = static_cast<CKeyListener*>(m_keyListeners.at(i));
        seen.emplace_back(listener, listener->m_keySerial);
    }
    const unsigned changes = m_listenerChanges;
    for (const auto& [listener, serial] : seen) {
        if (m_listenerChanges != changes && (!m_keyListeners.contains(listener) || listener->m_keySerial != serial))
            continue;
        call(listener);
    }
}

int CWindow::OnKeyDown(int key, int data) {
    if (m_application == nullptr) return 0;
    int result = m_application->OnKeyDown(key, data);
    if (result == 0) result = CHotSpot::OnKeyDown(key, data);
    // None of the listeners can stop the others.
    callKeyListeners([key](CKeyListener* listener) { listener->onKeyDown(key); });
    return result;
}

int CWindow::OnKeyUp(int key, int data) {
    callKeyListeners([key](CKeyListener* listener) { listener->onKeyUp(key); });
    return CHotSpot::OnKeyUp(key, data);
}

int CWindow::OnChar(int character, int /*data*/) {
    const auto c = static_cast<unsigned char>(character);
    callKeyListeners([c](CKeyListener* listener) { listener->onChar(c); });
    return 0;
}

// ---------------------------------------------------------------- key translation

int CWindow::__get_virtualkey_code(int virtualKey, int keyData) {
    switch (virtualKey) {
    case 13: return -50;                               // Enter
    case 16: return keyData == 0x2A0001 ? -45 : -44;  // Shift: left (scan code 0x2A, repeat 1), else right
    case 17: return keyData == 0x1D0001 ? -48 : -47;  // Control: scan code 0x1D, repeat 1, else the other
    case 32: return -39;                               // Space
    case 33: return -52;                               // Page Up
    case 34: return -51;                               // Page Down
    case 35: return -53;                               // End
    case 36: return -54;                               // Home
    case 37: return -43;                               // Left
    case 38: return -41;                               // Up
    case 39: return -42;                               // Right
    case 40: return -40;                               // Down
    case 45: return -56;                               // Insert
    case 46: return -55;                               // Delete
    default: return virtualKey;
    }
}

unsigned char CWindow::tranlateToChar(int key) {
    // Letters first, then digits, then Space, as before.
    for (int i = 0; i < 26; ++i)
        if (CDikKeys::LETTERS[i] == key) return static_cast<unsigned char>('A' + i);
    for (int i = 0; i < 10; ++i)
        if (CDikKeys::DIGITS[i] == key) return static_cast<unsigned char>('0' + i);
    return key == CDikKeys::SPACE ? ' ' : 0;
}
