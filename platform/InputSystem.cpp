/*
 * Groups the window's input devices with a cursor point and modifier flags held in atomics.
 */
#include "platform/InputSystem.h"

namespace platform {

InputSystem::InputSystem() : m_mouse(DeviceKind::Mouse, 16), m_keyboard(DeviceKind::Keyboard, 1024) {}

void InputSystem::setCursor(int x, int y) {
    // The 32-bit casts keep a negative y from spilling its sign into x: (-1, 5) packs as
    // 0xFFFFFFFF00000005.
    m_cursor.store((uint64_t(uint32_t(x)) << 32) | uint32_t(y));
}

void InputSystem::cursor(int& x, int& y) const {
    const uint64_t packed = m_cursor.load();
    x = static_cast<int32_t>(uint32_t(packed >> 32));
    y = static_cast<int32_t>(uint32_t(packed));
}

void InputSystem::setModifiers(bool shift, bool alt) {
    m_shift.store(shift);
    m_alt.store(alt);
}

void InputSystem::loseInput() {
    m_mouse.loseInput();
    m_keyboard.loseInput();
    setModifiers(false, false);
}

} // namespace platform
