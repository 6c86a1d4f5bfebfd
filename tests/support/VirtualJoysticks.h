#pragma once
// Game controllers made in SDL's virtual joystick driver, for tests of the
// joystick's platform side and of JOYSTICK (the test program links SDL2
// itself). Only the joystick subsystem is started; the controllers are
// listed after any real one, in the order they were attached. Everything
// here runs on the main thread.
#include <SDL.h>

#include <cmath>
#include <vector>

namespace tandrel::test {

class VirtualJoysticks {
public:
    VirtualJoysticks() {
        m_started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        m_real = m_started ? SDL_NumJoysticks() : 0;
    }
    ~VirtualJoysticks() {
        while (!m_sticks.empty()) detach(static_cast<int>(m_sticks.size()) - 1);
        if (m_started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    VirtualJoysticks(const VirtualJoysticks&) = delete;
    VirtualJoysticks& operator=(const VirtualJoysticks&) = delete;

    /// Whether the subsystem started and the machine lists no controller of its own (tests count positions).
    bool usable() const { return m_started && m_real == 0; }

    /// Attaches a controller of three axes (all at 0) and that many buttons; its number here, or -1.
    int attach(int buttons = 8) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, buttons, 0);
        if (index < 0) return -1;
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (joystick == nullptr) return -1;
        m_sticks.push_back(joystick);
        return static_cast<int>(m_sticks.size()) - 1;
    }
    /// Unplugs the controller of that number (the later ones keep their numbers here).
    void detach(int stick) {
        SDL_Joystick* joystick = m_sticks[static_cast<std::size_t>(stick)];
        if (joystick == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        if (stick == static_cast<int>(m_sticks.size()) - 1)
            m_sticks.pop_back();
        else
            m_sticks[static_cast<std::size_t>(stick)] = nullptr;
    }

    /// Sets an axis (0 X, 1 Y, 2 Z) to the raw value that the platform reports as that position (-1000..1000).
    void axis(int stick, int axis, int position) {
        SDL_JoystickSetVirtualAxis(m_sticks[static_cast<std::size_t>(stick)], axis, rawOf(position));
    }
    /// Presses or releases a button.
    void button(int stick, int button, bool down) {
        SDL_JoystickSetVirtualButton(m_sticks[static_cast<std::size_t>(stick)], button, down ? 1 : 0);
    }

    /// The raw axis value the platform reports as that position.
    static Sint16 rawOf(int position) {
        const long raw = std::lround((position + 1000) * 65535.0 / 2000.0) - 32768;
        return static_cast<Sint16>(raw);
    }

private:
    bool m_started = false;
    int m_real = 0;
    std::vector<SDL_Joystick*> m_sticks;
};

} // namespace tandrel::test
