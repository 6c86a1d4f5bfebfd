/*
 * Wraps one SDL window and converts between its pixels and the game's coordinates. create takes a
 * hold on the video subsystem and destroy gives it back, so the two stay balanced. The game's size
 * and the two insets are the shared state: placement derives a scale and an offset from them and
 * the current window size, and toClient, confineCursor and warpCursor all go through it. position
 * and moveTo apply the top inset alone.
 */
#include "platform/Window.h"

#include "platform/Cp1250.h"
#include "platform/Display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

Window::~Window() { destroy(); }

bool Window::create(std::string_view titleCp1250, int width, int height, bool fullScreen) {
    destroy();
    m_error.clear();
    if (width <= 0 || height <= 0) {
        m_error = "the window needs a positive size";
        return false;
    }
    // The video subsystem counts its users: every window holds it once.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m_error = SDL_GetError();
        return false;
    }
    const std::string title = Cp1250::toUtf8(titleCp1250);
    const Uint32 flags = SDL_WINDOW_HIDDEN | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0u);
    // A full-screen window is made over its whole display: without a window manager to stretch it, X keeps
    // the place and size it was made with, and a window of the game's size would show only part of the frame.
    SDL_Rect made{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height};
    SDL_Rect bounds{};
    // If the display cannot be asked, the centred rectangle of the game's size stays in use.
    if (fullScreen && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) made = bounds;
    m_window = SDL_CreateWindow(title.c_str(), made.x, made.y, made.w, made.h, flags);
    if (m_window == nullptr) {
        // The message is copied before the subsystem is released, since later SDL calls may
        // replace it.
        m_error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // These keep the game's size even when the window was made over the whole display, because
    // placement scales from them.
    m_width = width;
    m_height = height;
    m_fullScreen = fullScreen;
    m_topInset = 0;
    m_rightInset = 0;
    return true;
}

bool Window::setTopInset(int rows) {
    if (m_window == nullptr || m_fullScreen || rows < 0) return false;
    m_topInset = rows;
    // The size is built from the stored game size, not the current window, so repeated calls
    // replace the inset rather than add to it.
    SDL_SetWindowSize(m_window, m_width + m_rightInset, m_height + rows);
    return true;
}

bool Window::setRightInset(int columns) {
    if (m_window == nullptr || m_fullScreen || columns < 0) return false;
    m_rightInset = columns;
    const int width = m_width + columns;
    SDL_SetWindowSize(m_window, width, m_height + m_topInset);
    // The wider window moves left where its new columns would leave the desktop's usable area.
    const int display = SDL_GetWindowDisplayIndex(m_window);
    SDL_Rect bounds;
    int x = 0, y = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    // On a desktop from 0 to 1920, a window 1100 wide at x 1000 would end at 2100 and moves to
    // 820. One wider than the desktop is held at the left edge, so the overhang is on the right.
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &bounds) == 0 && x + width > bounds.x + bounds.w)
        SDL_SetWindowPosition(m_window, std::max(bounds.x, bounds.x + bounds.w - width), y);
    return true;
}

void Window::destroy() {
    // Leaving here when there is no window also keeps a second call from releasing the video
    // subsystem twice.
    if (m_window == nullptr) return;
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_topInset = 0;
    m_rightInset = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::show() {
    if (m_window == nullptr) return;
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
}

bool Window::isShown() const {
    return m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

void Window::minimize() {
    if (m_window != nullptr) SDL_MinimizeWindow(m_window);
}

void Window::setTitle(std::string_view titleCp1250) {
    if (m_window != nullptr) SDL_SetWindowTitle(m_window, Cp1250::toUtf8(titleCp1250).c_str());
}

void Window::setBordered(bool bordered) {
    if (m_window != nullptr) SDL_SetWindowBordered(m_window, bordered ? SDL_TRUE : SDL_FALSE);
}

uint32_t Window::id() const { return m_window != nullptr ? SDL_GetWindowID(m_window) : 0; }

// Falls back to scale 1 and no offset when there is no window or no usable size, so callers can
// convert without checking first.
void Window::placement(double& scale, int& offsetX, int& offsetY) const {
    scale = 1.0;
    offsetX = offsetY = 0;
    if (m_window == nullptr || m_width <= 0 || m_height <= 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) return;
    // The panel's columns are taken off before fitting so that the picture is not scaled into
    // them; at least one column is left for narrow windows.
    const ScreenPlacement place = fitScreen(std::max(w - m_rightInset, 1), h, m_width, m_height, m_topInset);
    scale = place.scale;
    offsetX = place.x;
    offsetY = place.y;
}

void Window::toClient(int& x, int& y) const {
    double scale;
    int offsetX, offsetY;
    placement(scale, offsetX, offsetY);
    // Rounding down keeps points left of the picture outside it: with offset 100 and scale 2, x 99
    // gives -0.5 and becomes -1, where a plain cast would give 0, the first column.
    x = static_cast<int>(std::floor((x - offsetX) / scale));
    y = static_cast<int>(std::floor((y - offsetY) / scale));
}

void Window::position(int& x, int& y) const {
    x = y = 0;
    if (m_window == nullptr) return;
    SDL_GetWindowPosition(m_window, &x, &y);
    // With 20 rows kept and the window at y 100, the picture is at 120; moveTo subtracts the same
    // rows, so passing this result back leaves the window in place.
    y += m_topInset;
}

void Window::moveTo(int x, int y) {
    if (m_window != nullptr) SDL_SetWindowPosition(m_window, x, y - m_topInset);
}

void Window::usableDesktopSize(int& width, int& height) const {
    width = height = 0;
    const int display = m_window != nullptr ? SDL_GetWindowDisplayIndex(m_window) : 0;
    SDL_Rect bounds;
    // The first check allows a call before any window has started the video subsystem; the sizes
    // then stay 0. Without a window, display 0 is asked.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0) return;
    width = bounds.w;
    height = bounds.h;
}

void Window::confineCursor(int left, int top, int right, int bottom) {
    if (m_window == nullptr) return;
    double scale;
    int offsetX, offsetY;
    placement(scale, offsetX, offsetY);
    SDL_Rect rect;
    rect.x = offsetX + static_cast<int>(std::lround(left * scale));
    rect.y = offsetY + static_cast<int>(std::lround(top * scale));
    // The size is scaled from the difference of the edges: 10 to 110 at scale 1.5 gives 150
    // pixels. An empty or reversed rectangle still becomes one pixel.
    rect.w = std::max(1, static_cast<int>(std::lround((right - left) * scale)));
    rect.h = std::max(1, static_cast<int>(std::lround((bottom - top) * scale)));
    SDL_SetWindowMouseRect(m_window, &rect);
}

void Window::releaseCursor() {
    if (m_window != nullptr) SDL_SetWindowMouseRect(m_window, nullptr);
}

void Window::warpCursor(int x, int y) {
    if (m_window == nullptr) return;
    double scale;
    int offsetX, offsetY;
    placement(scale, offsetX, offsetY);
    // This reverses toClient: at scale 1.5 and no offset, x 5 goes to 7.5, rounded to 8, and
    // toClient turns 8 back into 5.
    SDL_WarpMouseInWindow(m_window, offsetX + static_cast<int>(std::lround(x * scale)),
                          offsetY + static_cast<int>(std::lround(y * scale)));
}

} // namespace platform
