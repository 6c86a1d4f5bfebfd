#pragma once
#include "platform/FramePacer.h"

#include <cstdint>

class CWindow;

// The launcher's pace between two frames of the engine window: it waits for
// the display's next refresh (a present that waited for the vertical blank
// has already waited) or for the engine's next timer or animation frame,
// whichever comes first (platform::FramePacer), so that a still scene costs
// almost nothing while timers and animations keep their times. Only the
// frame after a wait for the refresh composes and presents the screen: a
// frame woken for a timer or an animation runs them with the window's
// redraw held (CWindow::holdRedraw), so that the screen is shown at most
// once per refresh (the monitor's rate, 60 Hz where it is not known)
// whatever changed in between. Main thread only.
class CFramePace {
public:
    /// Waits before the window's next frame and holds or frees its redraw for it; returns the milliseconds
    /// slept.
    uint32_t wait(CWindow& window);
    /// The refresh rate in Hz followed where the display tells none (0, the default: 60 Hz).
    void setRefreshRate(int hz) { m_refreshHz = hz; }

private:
    platform::FramePacer m_pacer;
    uint64_t m_presentsSeen = 0;  // the display's present count at the last wait
    int m_refreshHz = 0;
};
