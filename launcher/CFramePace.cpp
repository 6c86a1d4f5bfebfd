#include "launcher/CFramePace.h"

#include "graphics/CSurface.h"
#include "shell/CWindow.h"

uint32_t CFramePace::wait(CWindow& window) {
    auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
    platform::Display* display = surface != nullptr ? surface->GetBackBufferInterface() : nullptr;
    const uint64_t presents = display != nullptr ? display->presentCount() : 0;
    // Only a frame shown since the last wait can have waited for the blank.
    const bool waited = display != nullptr && display->hasVsync() && presents != m_presentsSeen;
    m_presentsSeen = presents;
    const int told = display != nullptr ? display->refreshRate() : 0;
    m_pacer.setRefreshRate(told != 0 ? told : m_refreshHz);
    const uint32_t slept = m_pacer.wait(waited, window.msUntilDue());
    // Timers and effects run at their own times; the screen is composed once per refresh, with whatever
    // they changed meanwhile.
    window.holdRedraw(!m_pacer.isRefreshPass());
    return slept;
}
