#pragma once
#include <cstdint>
#include <functional>

class CWindow;

// The launcher's frame loop: one engine frame (CWindow::domodal) per turn,
// the system's events handled between two frames. After the events the
// turn waits for the next one: while the window is not active it sleeps
// 100 ms; then the pace, when one is set, waits until the next frame is due
// (the launcher paces turns to the display's refresh and to the engine's
// timers, so a still scene costs almost nothing; without a pace the frames
// follow each other as fast as the loop turns). The loop ends when a frame
// reports the run is over or the quit message comes.
class CMessageLoop {
public:
    /// The sleep of a turn while the window is inactive.
    static constexpr uint32_t INACTIVE_SLEEP_MS = 100;
    /// Handles every waiting event; false when it came to the quit message.
    using Pump = std::function<bool()>;
    /// Sleeps that many milliseconds.
    using Sleep = std::function<void(uint32_t)>;
    /// Called after each frame.
    using AfterFrame = std::function<void()>;
    /// Waits until the next frame is due.
    using Pace = std::function<void()>;

    /// A loop over the window's frames (not owned) with the pump and the sleep (null: the real sleep).
    CMessageLoop(CWindow& window, Pump pump, Sleep sleep = nullptr);
    /// Sets what runs after each frame (the scenes menu's commands, a test's look at the frame).
    void setAfterFrame(AfterFrame afterFrame) { m_afterFrame = std::move(afterFrame); }
    /// Sets the wait before each frame but the first (null: none).
    void setPace(Pace pace) { m_pace = std::move(pace); }
    /// Runs a frame; then, until the end: the events, the inactive sleep, the pace, a frame. Returns the
    /// frames run.
    int run();

    /// The real sleep.
    static void sleep(uint32_t ms);

private:
    // One frame and the after-frame call; true when the run is over.
    bool frame();

    CWindow& m_window;
    Pump m_pump;
    Sleep m_sleep;
    AfterFrame m_afterFrame;
    Pace m_pace;
    int m_frames = 0;
};
