#pragma once
#include "platform/WindowEvents.h"

class CWindow;

// What the system window's events mean to the engine window: gaining or
// losing the focus is the application's activation (OnActivateApp; an
// activation marks the whole screen dirty, so the next frame shows all of
// it); a double click of the left button goes to OnLButtonDblClk while the
// window is active (with the left button's key-state flag, as a window
// message carries it); an expose shows the whole frame again (a window in
// the background first repaints what is dirty); a move tells the refresh
// screen the picture's new place (its top at most at y = 800) and redraws;
// and a request to close destroys the window (OnDestroy: the polling thread
// ends and the quit message is posted, so the event pump stops).
class CWindowEvents : public platform::WindowEvents {
public:
    /// The lowest desktop row a move reports to the engine.
    static constexpr int MOVE_MAX_Y = 800;

    /// Events for the window (not owned).
    explicit CWindowEvents(CWindow& window) : m_window(window) {}

    /// OnActivateApp with the flag; when the window is then active, the whole screen is marked dirty.
    void onActivate(bool active) override;
    /// OnLButtonDblClk at the point when the window is active.
    void onDoubleClick(int x, int y) override;
    /// OnDestroy.
    void onCloseRequest() override;
    /// Redraw(true) when the window is inactive, then the whole frame shown again.
    void onExpose() override;
    /// With a refresh screen: OnMove with the point (y at most MOVE_MAX_Y), then Redraw(false).
    void onMove(int x, int y) override;

private:
    CWindow& m_window;
};
