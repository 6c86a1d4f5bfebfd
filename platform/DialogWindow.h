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
// launcher's download and print dialogs): the system window, its display and
// an interface layer whose build function draws the dialog. The caller runs
// the dialog's loop: pump() the window's events, present() a frame, and, for
// a dialog that changes only with its events, wait() for the next one. The
// window pumps its own events: the event pumps' hook stays what it was (a
// menu bar drawn over the game keeps it). Main thread only.
class DialogWindow {
public:
    DialogWindow() = default;
    /// Closes the window.
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    /// Opens the window with the title (Windows-1250) and client size at the desktop point, its frames built
    /// by build (ImGui calls), and shows it unless told not to; false when no window or renderer could be made.
    bool open(std::string_view titleCp1250, int width, int height, int x, int y, std::function<void()> build,
              bool shown = true);
    /// Shows and raises the window (nothing when none is open).
    void show();
    /// Gives the window a new client size; the next frame is laid out in it (nothing when none is open).
    void resize(int width, int height);
    /// Centres the window over the owner's (whole on the owner's display) and keeps it above that window, a
    /// full-screen one too, as the owner's dialog (nothing when either is not open).
    void centreOn(const Window& owner);
    /// Whether frames come only when an event asks for them (true: a still dialog draws nothing) or whenever
    /// present() is called (false, the default: a dialog whose content changes by itself).
    void setFramesOnEvents(bool on) { m_layer.setFramesOnEvents(on); }
    /// Sleeps until an event waits or the time is up, unless the dialog still wants a frame.
    void wait(int timeoutMs);
    /// The system's number of the window (0 when none is open); its events name it.
    uint32_t id() const { return m_window.id(); }
    /// How many frames of the dialog were built since open.
    uint64_t frameCount() const { return m_layer.frameCount(); }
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
    /// Puts back into the event queue one expose of each other window whose expose, show or restore a pump
    /// took, so that a window uncovered while the dialog held the events still shows its picture again.
    void passOnExposes();
    /// Builds and shows one frame of the dialog (with frames on events: only when one is wanted).
    void present();
    /// Reads back what the window shows, as 0x00RRGGBB pixels; false without a window.
    bool readBack(std::vector<uint32_t>& pixels, int& width, int& height);

private:
    Window m_window;
    Display m_display;
    ImGuiLayer m_layer;
    bool m_sawQuit = false;
    std::vector<uint32_t> m_exposed;  // other windows whose exposes a pump took
};

} // namespace platform
