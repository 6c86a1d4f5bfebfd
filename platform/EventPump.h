#pragma once
#include <cstdint>

union SDL_Event;

namespace platform {

class InputSystem;
class Window;
class WindowEvents;

/// What sees the system's events before the pump does (an interface drawn over the game, such as a menu
/// bar), so that what it takes never reaches the game.
class EventHook {
public:
    virtual ~EventHook() = default;
    /// Sees an event first; true when it took the event, which the pump then skips.
    virtual bool onEvent(const SDL_Event& event) = 0;
    /// A pump has handled every waiting event.
    virtual void onPumped() = 0;
};

// The main thread's event pump: takes the system's events and turns those of
// the window into input records and calls of its WindowEvents.
// - Mouse motion sets the cursor point (game client coordinates) and posts X
//   and Y records of the relative motion (an X record of 0 when the point
//   changed but the system tells no relative motion, as with its first
//   motion after the pointer came in); buttons set the cursor point to their
//   own and post button records
//   (left 0, right 1, middle 2, the others 3 to 7); the wheel posts Z records
//   (120 a notch). A second click of the left button is also a double click.
// - Keys post records of their DirectInput key codes (DikTable), down 0x80,
//   up 0; the system's key repeat posts nothing. Every key event updates the
//   Shift and Alt state (Alt counts AltGr too).
// - The focus belongs to the program, not to the game window alone: moving
//   it between the program's own windows (the game window and a second
//   window showing its picture) changes nothing for the owner. The game
//   window losing the focus makes the devices lose their input at once (they
//   acquire again at their next read, as DirectInput devices do). The owner
//   is told of the loss, once, when no other window of the program holds
//   the keyboard after the waiting events, or when the window that lost the
//   focus gains it again in the same pump (it was elsewhere meanwhile). The
//   game window gaining the focus always tells the owner; another window of
//   the program gaining it tells the owner only after a loss was told.
// - The window uncovered, shown or restored is an expose; a move tells the
//   picture's new place on the desktop.
// - Closing the window (or the system's quit) is a close request.
// - After the waiting events, the open game controllers' state is copied
//   into their snapshot (Joysticks::update).
// - The event hook, when one is set, sees every event but the quit message
//   first; what it takes is not handled. The system's event queue is one
//   per process, and so is the hook.
// SDL is used from the main thread only.
class EventPump {
public:
    /// A pump for the window's events into the input system, telling events (none owned).
    EventPump(Window& window, InputSystem& input, WindowEvents& events);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Handles every waiting event in order; false when it came to the quit message (later events stay waiting).
    bool pump();
    /// Posts the quit message behind the events already waiting (nothing when no event queue exists).
    static void postQuit();
    /// Sets the hook that sees every event first (not owned; null takes it out).
    static void setHook(EventHook* hook) { s_hook = hook; }
    /// The hook that sees every event first, or null.
    static EventHook* hook() { return s_hook; }

private:
    // Handles one event.
    void handle(const SDL_Event& event);
    // Whether the event's window number is the window's (0 names no window and counts as the window's).
    bool isMine(uint32_t windowId) const;
    // Whether the event's window number is the window's or another window of this program's.
    bool isOurs(uint32_t windowId) const;
    // A window of the program gained or lost the focus.
    void focusEvent(uint32_t windowId, bool gained);
    // After the waiting events: tells the owner of a loss when the focus left every window of the program.
    void settleFocus();
    // Tells the owner the program lost the focus, unless it was told already.
    void tellLoss();

    Window& m_window;
    InputSystem& m_input;
    WindowEvents& m_events;
    bool m_focusLeaving = false;  // a window of the program lost the focus in this pump, none gained it since
    uint32_t m_leavingFrom = 0;   // the window that lost it
    bool m_focusAway = false;     // the owner was told of a loss and of no gain since

    static uint32_t s_quitType;  // the event type of the quit message, 0 until first registered
    static EventHook* s_hook;    // sees every event first, or null
};

} // namespace platform
