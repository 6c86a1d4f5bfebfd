#pragma once

// The cursor clipping that the MOUSE script object keeps. The window lets it
// go when the application loses the foreground and applies it again when
// the application comes back; the script side, which lives above the window,
// fills this in and registers it (CWindow::setMouseClipper).
class CMouseClipper {
public:
    virtual ~CMouseClipper() = default;
    /// Releases the cursor clipping; with forget true also forgets the stored clip rectangle.
    virtual void reset(bool forget) = 0;
    /// Applies the stored clip rectangle again when it is not empty, else releases the clipping.
    virtual void restore() = 0;
};
