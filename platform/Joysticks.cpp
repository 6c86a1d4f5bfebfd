/*
 * Opens game controllers through SDL and keeps a snapshot of each, so that read never calls SDL.
 * open, close and update belong to the main thread, while m_lock guards the device list and
 * snapshots against readers. Each open controller holds one reference on SDL's joystick subsystem,
 * which close or the destructor gives back.
 */
#include "platform/Joysticks.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

SDL_Joystick* joystickOf(void* handle) { return static_cast<SDL_Joystick*>(handle); }

} // namespace

Joysticks::~Joysticks() {
    std::vector<Device> devices;
    {
        // The list is emptied under the lock, and the slower SDL calls follow without it.
        std::lock_guard<std::mutex> guard(m_lock);
        devices.swap(m_devices);
    }
    for (Device& device : devices) {
        SDL_JoystickClose(joystickOf(device.handle));
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

int Joysticks::axisPosition(int raw) {
    // Examples: -32768 gives -1000, 0 gives 0 (1000.02 rounds to 1000), 16384 gives 500 and 32767
    // gives 1000.
    raw = std::clamp(raw, -32768, 32767);
    // The whole raw range spread evenly over -1000..1000, to the nearest step.
    return static_cast<int>(std::lround((raw + 32768) * 2000.0 / 65535.0)) - 1000;
}

// The position counts from 0 among the controllers that can be opened. Returns 0 on failure,
// otherwise the id for the other calls.
int Joysticks::open(int position) {
    if (position < 0) return 0;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    SDL_JoystickUpdate();
    SDL_Joystick* chosen = nullptr;
    int counted = 0;
    const int listed = SDL_NumJoysticks();
    for (int i = 0; i < listed && chosen == nullptr; ++i) {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        if (joystick == nullptr) continue;  // one that does not open is not counted
        if (counted == position) {
            chosen = joystick;
        } else {
            ++counted;
            SDL_JoystickClose(joystick);
        }
    }
    if (chosen == nullptr) {
        // Gives back the reference taken above, since no device is stored that would release it
        // later.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return 0;
    }
    SDL_JoystickUpdate();  // the new controller's own state
    Device device;
    device.id = ++m_lastId;
    device.handle = chosen;
    // SDL reports an error as a negative count, which the lower bound turns into 0.
    device.buttons = std::clamp(SDL_JoystickNumButtons(chosen), 0, JoystickState::BUTTONS);
    // The device is still local, so its first snapshot needs no lock, and readers never see it
    // without one.
    take(device);
    std::lock_guard<std::mutex> guard(m_lock);
    m_devices.push_back(device);
    return device.id;
}

void Joysticks::close(int id) {
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto at = std::find_if(m_devices.begin(), m_devices.end(), [id](const Device& d) { return d.id == id; });
        // An unknown or already closed id returns here, before the subsystem reference could be
        // dropped twice.
        if (at == m_devices.end()) return;
        handle = at->handle;
        m_devices.erase(at);
    }
    SDL_JoystickClose(joystickOf(handle));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void Joysticks::update() {
    // Only the main thread changes the list, so it may look at it without the lock.
    if (m_devices.empty()) return;
    SDL_JoystickUpdate();
    // Readers copy the snapshots from other threads, so the lock is held until all devices are
    // refreshed.
    std::lock_guard<std::mutex> guard(m_lock);
    for (Device& device : m_devices) take(device);
}

// For a device already in m_devices the caller must hold m_lock. A detached controller keeps its
// last state, but read refuses it.
void Joysticks::take(Device& device) {
    SDL_Joystick* joystick = joystickOf(device.handle);
    device.attached = SDL_JoystickGetAttached(joystick) == SDL_TRUE;
    if (!device.attached) return;
    const int axes = SDL_JoystickNumAxes(joystick);
    // Axes the controller lacks read as 0, the centre, and the buttons below likewise as up.
    for (int a = 0; a < JoystickState::AXES; ++a)
        device.state.axes[a] = a < axes ? axisPosition(SDL_JoystickGetAxis(joystick, a)) : 0;
    for (int b = 0; b < JoystickState::BUTTONS; ++b)
        device.state.buttons[b] = b < device.buttons && SDL_JoystickGetButton(joystick, b) != 0 ? 0x80 : 0;
}

// When the result is false, out is left as it was.
bool Joysticks::read(int id, JoystickState& out) const {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Device& device : m_devices) {
        if (device.id != id) continue;
        if (!device.attached) return false;
        out = device.state;
        return true;
    }
    return false;
}

int Joysticks::buttonCount(int id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Device& device : m_devices)
        if (device.id == id) return device.buttons;
    return 0;
}

int Joysticks::openCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_devices.size());
}

} // namespace platform
