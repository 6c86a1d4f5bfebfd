#pragma once
#include <cstdint>
#include <functional>

class CWindow;

// The launcher's frame loop: one engine frame (CWindow::domodal) per turn,
// the system's events handled between two frames. Nothing paces the frames
// while the window is active; while it is not, each turn sleeps 100 ms. The
// loop ends when a frame reports the run is over or the quit message comes.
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

    /// A loop over the window's frames (not owned) with the pump and the sleep (null: the real sleep).
    CMessageLoop(CWindow& window, Pump pump, Sleep sleep = nullptr);
    /// Sets what runs after each frame (the scenes menu's commands, a test's look at the frame).
    void setAfterFrame(AfterFrame afterFrame) { m_afterFrame = std::move(afterFrame); }
    /// Runs a frame; then, until the end: the events, the inactive sleep, a frame. Returns the frames run.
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
    int m_frames = 0;
};
