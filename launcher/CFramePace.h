#pragma once
#include "platform/FramePacer.h"

#include <cstdint>

class CWindow;

// The launcher's pace between two frames of the engine window: it waits for
// the display's next refresh (a present that waited for the vertical blank
// has already waited) or for the engine's next timer or animation frame,
// whichever comes first (platform::FramePacer), so that a still scene costs
// almost nothing while timers and animations keep their times. Main thread
// only.
class CFramePace {
public:
    /// Waits before the window's next frame; returns the milliseconds slept.
    uint32_t wait(CWindow& window);

private:
    platform::FramePacer m_pacer;
    uint64_t m_presentsSeen = 0;  // the display's present count at the last wait
};
