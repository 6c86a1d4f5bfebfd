#pragma once
#include "platform/Display.h"
#include "platform/ImGuiLayer.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

// A small window of its own in which a Dear ImGui dialog is drawn (the
// launcher's download dialog): the system window, its display and an
// interface layer whose build function draws the dialog. The caller runs
// the dialog's loop: pump() the window's events, present() a frame. Main
// thread only.
class DialogWindow {
public:
    DialogWindow() = default;
    /// Closes the window.
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    /// Opens and shows the window with the title (Windows-1250) and client size at the desktop point, its
    /// frames built by build (ImGui calls); false when no window or renderer could be made.
    bool open(std::string_view titleCp1250, int width, int height, int x, int y, std::function<void()> build);
    /// Closes the window (nothing when none is open).
    void close();
    /// Hands the waiting events to the interface; false when the window's close box (or the system's quit)
    /// asked to close it.
    bool pump();
    /// Whether a pump took the system's quit request (closing the program) since the window was opened.
    bool sawQuit() const { return m_sawQuit; }
    /// Puts a quit request a pump took back into the event queue, for the program's own loop after a dialog
    /// shown while it runs (nothing when none was taken).
    void passOnQuit();
    /// Builds and shows one frame of the dialog.
    void present();
    /// Reads back what the window shows, as 0x00RRGGBB pixels; false without a window.
    bool readBack(std::vector<uint32_t>& pixels, int& width, int& height);

private:
    Window m_window;
    Display m_display;
    ImGuiLayer m_layer;
    bool m_sawQuit = false;
};

} // namespace platform
