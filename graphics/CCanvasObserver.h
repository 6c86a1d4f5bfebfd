#pragma once

// What the refresh screen tells before and after each repaint and when the
// application gains or loses the focus. Main thread only.
class CCanvasObserver {
public:
    virtual ~CCanvasObserver() = default;
    /// The default scene unit is about to make its initial update.
    virtual void onInitialUpdate() = 0;
    /// The default scene unit made its initial update.
    virtual void onInitialUpdated() = 0;
    /// A repaint of the queued objects begins.
    virtual void onUpdate() = 0;
    /// A repaint of the queued objects ended.
    virtual void onUpdated() = 0;
    /// The application got the focus.
    virtual void onFocusOn() = 0;
    /// The application lost the focus.
    virtual void onFocusOff() = 0;
};
