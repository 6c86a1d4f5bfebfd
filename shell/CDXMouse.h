#pragma once
#include "core/CXPoint.h"
#include "platform/InputDevice.h"
#include "shell/CInputPoller.h"
#include "shell/CMouseSignal.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CWindow;

namespace platform {
class InputSystem;
}

// The mouse, read as a buffered device on the window's input-polling
// thread. tick turns the device's records into a queue of moves, presses and
// releases at window client points (at most one move waits: later moves only
// update its point); the frame's flushSignals hands the queue to the window's
// mouse handlers on the main thread. Both run under the window's lock, which
// guards the queue.
class CDXMouse : public CInputPoller {
public:
    /// The number of records the device buffers.
    static constexpr int BUFFER_SIZE = 16;
    /// The most records one tick reads.
    static constexpr int RECORDS_PER_TICK = 20;

    /// Position (0, 0), empty queue; becomes the singleton, sets up the device and registers as the window's poller.
    explicit CDXMouse(CWindow* window);
    /// Leaves the window's pollers, drops the queued signals unread, and lets the device go.
    ~CDXMouse() override;
    CDXMouse(const CDXMouse&) = delete;
    CDXMouse& operator=(const CDXMouse&) = delete;

    /// Polling thread: reads up to RECORDS_PER_TICK records and queues their signals; calls no handler.
    void tick() override;
    /// Main thread: each queued signal, oldest first, to its window handler (with 0) when deliver is true;
    /// the queue is emptied either way.
    void flushSignals(bool deliver) override;

    /// The first queued signal of that kind takes the point; false when none of that kind is queued.
    bool updateSignal(int kind, CXPoint point);
    /// The latest cursor point in window client coordinates (safe to read from any thread).
    CXPoint getPosition() const;
    /// True acquires the device, false unacquires it; true when the device took the call.
    bool acquire(bool on);
    /// Sets the device up again (buffer size, acquire) without letting go of it first.
    void initialize();
    /// Unacquires the device and forgets it: the mouse then reads nothing.
    void release();

    /// The most recently constructed mouse that still exists, or null.
    static CDXMouse* getSingleton() { return singleton; }

private:
    // Takes the window's mouse device unless it has one, sets its buffer and acquires it; no device without an input system.
    void setUpDevice();
    // Queues a signal of that kind at the stored position.
    void queueAtPosition(int kind);
    // A button changed where the cursor is now: when no motion brought it there (a click right after the
    // pointer came into the window), the position follows and a move is queued first, so the press is
    // routed, and hovers, at its own point.
    void followCursor();

    CWindow* m_window;
    platform::InputSystem* m_input = nullptr;  // the window's input (cursor point), or null
    platform::InputDevice* m_device = nullptr;
    std::atomic<uint64_t> m_position{0};  // x in the high half, y in the low half, so both change at once
    std::vector<CMouseSignal> m_queue;
    std::vector<platform::DeviceRecord> m_records;  // the tick's read buffer

    static CDXMouse* singleton;
};
