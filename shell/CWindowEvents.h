#pragma once
#include "platform/WindowEvents.h"

class CWindow;

// What the system window's events mean to the engine window: gaining or
// losing the focus is the application's activation (OnActivateApp), a double
// click of the left button goes to OnLButtonDblClk while the window is active
// (with the left button's key-state flag, as a window message carries it),
// and a request to close destroys the window (OnDestroy: the polling thread
// ends and the quit message is posted, so the event pump stops).
class CWindowEvents : public platform::WindowEvents {
public:
    /// Events for the window (not owned).
    explicit CWindowEvents(CWindow& window) : m_window(window) {}

    /// OnActivateApp with the flag.
    void onActivate(bool active) override;
    /// OnLButtonDblClk at the point when the window is active.
    void onDoubleClick(int x, int y) override;
    /// OnDestroy.
    void onCloseRequest() override;

private:
    CWindow& m_window;
};
