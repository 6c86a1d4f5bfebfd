#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

// What one game controller showed at the latest update: the first three
// axes (X, Y, Z) on -1000..1000 and up to 128 buttons, each 0x80 while down.
struct JoystickState {
    static constexpr int AXES = 3;
    static constexpr int BUTTONS = 128;
    std::array<int, AXES> axes{};            // 0 for an axis the controller lacks
    std::array<uint8_t, BUTTONS> buttons{};  // 0x80 while down, else 0
};

// The game controllers the system lists, in its order. Controllers are
// opened, closed and read from the system on the main thread only (the
// event pump calls update after each pump); each update copies their state
// into a snapshot under a lock, which any thread (the input-polling thread)
// reads. A controller is known by the id open gave until it is closed; ids
// are counters, never reused while the object lives. Like a controller
// held in the foreground, it reports nothing new while the program has a
// window and none of its windows has the keyboard focus (the system keeps
// such moves from its state).
class Joysticks {
public:
    Joysticks() = default;
    /// Closes every controller still open.
    ~Joysticks();
    Joysticks(const Joysticks&) = delete;
    Joysticks& operator=(const Joysticks&) = delete;

    /// Main thread: opens the controller at that position (from 0) among the listed ones that open, in the
    /// system's order, and takes its state at once; its id (above 0), or 0 when there is no such controller.
    int open(int position);
    /// Main thread: closes the controller of the id (nothing for an unknown id).
    void close(int id);
    /// Main thread: copies the system's current state of every open controller into the snapshot.
    void update();

    /// Any thread: the controller's state as of the latest update; false (out untouched) for an unknown id
    /// or a controller that was unplugged.
    bool read(int id, JoystickState& out) const;
    /// Any thread: the number of buttons the controller reports, at most JoystickState::BUTTONS (0 for an
    /// unknown id).
    int buttonCount(int id) const;
    /// Any thread: how many controllers are open.
    int openCount() const;

    /// The position on -1000..1000 of a raw axis value (-32768 gives -1000, 0 gives 0, 32767 gives 1000).
    static int axisPosition(int raw);

private:
    struct Device {
        int id = 0;
        void* handle = nullptr;  // the system's controller
        int buttons = 0;
        bool attached = true;
        JoystickState state;
    };
    // Reads the system's state of the device into it (main thread, under the lock).
    static void take(Device& device);

    mutable std::mutex m_lock;  // guards m_devices; only the main thread changes the list
    std::vector<Device> m_devices;
    int m_lastId = 0;
};

} // namespace platform
