#pragma once

namespace platform {

// What the event pump tells the owner of the window besides the input
// records: the focus, double clicks, the window's picture lost or moved,
// and requests to close. Called on the main thread from EventPump::pump.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    /// The window gained (true) or lost (false) the focus; on a loss the devices have already lost their input.
    virtual void onActivate(bool active) = 0;
    /// A double click of the left button at a point in the game's client coordinates.
    virtual void onDoubleClick(int x, int y) = 0;
    /// The user asked to close the window, or the system asked the program to end.
    virtual void onCloseRequest() = 0;
    /// The window was uncovered, shown or restored: what it showed must be shown again (nothing by default).
    virtual void onExpose() {}
    /// The window moved: the game's picture's top-left corner is now at the desktop point (nothing by default).
    virtual void onMove(int x, int y) {}
};

} // namespace platform
