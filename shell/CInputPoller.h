#pragma once

// A polled input device (the mouse, the keyboard, a joystick). The window's
// input-polling thread calls tick every 16 ms while the window is active
// (or the frame calls it when the window runs without that thread); the
// frame then calls flushSignals on the main thread to deliver what tick
// queued. A poller registers itself with CWindow::addIPoller when built and
// removes itself with CWindow::removeIPoller when destroyed.
class CInputPoller {
public:
    CInputPoller() = default;
    CInputPoller(const CInputPoller&) {}
    CInputPoller& operator=(const CInputPoller&) { return *this; }
    virtual ~CInputPoller() = default;

    /// Reads the device and queues its events; delivers nothing and calls no listener. Runs on the
    /// polling thread under the window's lock (or in the frame when there is no polling thread).
    virtual void tick() = 0;
    /// Main thread, under the window's lock: hands the queued events to the window's handlers when
    /// deliver is true, then drops them; with false only drops them.
    virtual void flushSignals(bool deliver) = 0;
};
