#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Window;

namespace platform {

// The game's system window (SDL). Its client area stands for a screen of
// the game's size: in window mode the window has exactly that size, plus
// the rows it may keep above the picture for a menu bar (setTopInset) and
// the columns it may keep right of it for a panel (setRightInset); in
// full screen it covers the desktop and the game's picture is scaled to fit
// with its aspect kept. Points inside it are turned into the game's
// coordinates (toClient), and the window's place on the desktop is that of
// the picture's top-left corner. Main thread only, like every SDL call.
class Window {
public:
    /// No window yet.
    Window() = default;
    /// Destroys the window.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Creates the window hidden, with the game's size, the title (Windows-1250) and either window mode or
    /// desktop full screen; false (and error() says why) when the system gives none. An open window is
    /// destroyed first.
    bool create(std::string_view titleCp1250, int width, int height, bool fullScreen);
    /// Destroys the window (nothing when there is none).
    void destroy();
    /// Whether a window exists.
    bool isOpen() const { return m_window != nullptr; }
    /// Shows the window and raises it.
    void show();
    /// Whether the window exists and has been shown (not hidden, as create leaves it).
    bool isShown() const;
    /// Minimises the window to the task bar (nothing when there is none).
    void minimize();
    /// Sets the title (Windows-1250).
    void setTitle(std::string_view titleCp1250);
    /// Gives the window the system's border and caption (true) or none (false).
    void setBordered(bool bordered);
    /// The game's width given to create.
    int width() const { return m_width; }
    /// The game's height given to create.
    int height() const { return m_height; }
    /// Whether the window covers the desktop.
    bool isFullScreen() const { return m_fullScreen; }
    /// Keeps that many rows (0 or more) above the game's picture in window mode, for a menu bar: the window
    /// grows by them and the picture and the client coordinates start below them. False (nothing changes)
    /// without a window or in full screen.
    bool setTopInset(int rows);
    /// The rows kept above the game's picture.
    int topInset() const { return m_topInset; }
    /// Keeps that many columns (0 or more) right of the game's picture in window mode, for a panel of other
    /// windows: the window grows by them (moving left where they would leave the desktop's usable area); the
    /// picture and the client coordinates stay where they are in the window. False (nothing changes) without
    /// a window or in full screen.
    bool setRightInset(int columns);
    /// The columns kept right of the game's picture.
    int rightInset() const { return m_rightInset; }
    /// The system's number of the window (0 without one); events name their window by it.
    uint32_t id() const;
    /// Turns a point in the window's own pixels into the game's client coordinates (scaled and shifted
    /// when the picture is scaled; may fall outside the game's area).
    void toClient(int& x, int& y) const;
    /// The top-left corner of the game's picture on the desktop (0, 0 without a window).
    void position(int& x, int& y) const;
    /// Moves the window so that the game's picture's top-left corner lies at the desktop point.
    void moveTo(int x, int y);
    /// The size of the desktop area a window may use (that of the window's display; 0, 0 without a display).
    void usableDesktopSize(int& width, int& height) const;
    /// Keeps the mouse inside the rectangle given in the game's client coordinates (right and bottom
    /// excluded) while the window has the focus.
    void confineCursor(int left, int top, int right, int bottom);
    /// Lets the mouse leave the window again.
    void releaseCursor();
    /// Puts the system cursor over the point of the game's client coordinates (nothing without a window).
    void warpCursor(int x, int y);
    /// Why the last create failed.
    const std::string& error() const { return m_error; }

    /// The SDL window, for the other parts of the platform layer (null without one).
    SDL_Window* handle() const { return m_window; }

private:
    // The scale of the game's picture in the window and its offset in window pixels.
    void placement(double& scale, int& offsetX, int& offsetY) const;

    SDL_Window* m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_fullScreen = false;
    int m_topInset = 0;
    int m_rightInset = 0;
    std::string m_error;
};

} // namespace platform
