#pragma once
#include "platform/InputDevice.h"
#include "platform/Joysticks.h"

#include <atomic>
#include <cstdint>

namespace platform {

// The window's input: its buffered mouse and keyboard, its game controllers,
// the cursor point in the window's client coordinates and the system's
// modifier-key state (what the engine asked of the system cursor and
// key-state calls). The platform's event pump fills it on the main thread;
// tests fill it directly. Thread-safe.
class InputSystem {
public:
    InputSystem();

    /// The buffered mouse (offsets of MouseOffset).
    InputDevice& mouse() { return m_mouse; }
    /// The buffered keyboard (offsets are DirectInput key codes).
    InputDevice& keyboard() { return m_keyboard; }
    /// The game controllers (the event pump updates their snapshot after each pump).
    Joysticks& joysticks() { return m_joysticks; }

    /// Sets the cursor point in client coordinates (may lie outside the client area).
    void setCursor(int x, int y);
    /// The latest cursor point in client coordinates.
    void cursor(int& x, int& y) const;

    /// Sets whether a Shift key and an Alt key are down, as the system sees them.
    void setModifiers(bool shift, bool alt);
    /// Whether a Shift key is down, as the system sees it.
    bool shiftDown() const { return m_shift.load(); }
    /// Whether an Alt key is down, as the system sees it.
    bool altDown() const { return m_alt.load(); }

    /// The window lost the foreground: both devices lose their input and the modifiers are released.
    void loseInput();

private:
    InputDevice m_mouse;
    InputDevice m_keyboard;
    Joysticks m_joysticks;
    std::atomic<uint64_t> m_cursor{0};  // x in the high half, y in the low half, so both change at once
    std::atomic<bool> m_shift{false};
    std::atomic<bool> m_alt{false};
};

} // namespace platform
