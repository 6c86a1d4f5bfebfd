#pragma once
#include "debugger/CMsgBoxSink.h"
#include "platform/ImGuiLayer.h"
#include "platform/Display.h"
#include "platform/EventPump.h"

#include <functional>
#include <string>

class CWindow;
namespace platform {
class ImGuiLayer;
}

// The report box drawn over the game in its window: a modal Dear ImGui
// window "Nius od programu" with the report, the check box "Nie pokazuj
// wiecej" and the button "Anuluj". While it is open a loop of its own takes
// the window's events: only the box sees them, the game's last frame stays
// under it (and the menu bar's last frame above), and the game waits. The
// button ends the loop, and so does the quit message, which is posted again
// for the frame loop to see. Afterwards the game's window is invalidated and
// redrawn. Main thread only.
class CMsgBoxImGui : public CMsgBoxSink, private platform::EventHook, private platform::Overlay {
public:
    /// A rectangle in window pixels (right and bottom excluded).
    using Place = platform::ImGuiLayer::Place;

    /// Boxes over the window (not owned).
    explicit CMsgBoxImGui(CWindow* window) : m_window(window) {}
    ~CMsgBoxImGui() override;
    CMsgBoxImGui(const CMsgBoxImGui&) = delete;
    CMsgBoxImGui& operator=(const CMsgBoxImGui&) = delete;

    /// Whether the window has a shown system window and a display to draw a box in.
    bool canShow() const;
    /// Shows the text and runs the box's loop until "Anuluj" or the quit message; whether the check box was
    /// checked then. Returns false at once when no box can be drawn.
    bool show(const CXString& text) override;

    /// Called once per pass of the box's loop, after its events and frame (tests push their input there).
    void setLoopObserver(std::function<void()> observer) { m_observer = std::move(observer); }
    /// Where the last frame drew the button, the check box and the box itself.
    Place cancelShown() const { return m_cancel; }
    Place checkShown() const { return m_check; }
    Place boxShown() const { return m_box; }
    /// Whether the box's loop runs.
    bool isOpen() const { return m_open; }

    /// The box's title and texts (Windows-1250).
    static constexpr const char* TITLE = "Nius od programu";
    static constexpr const char* CHECK_TEXT = "Nie pokazuj wiecej";
    static constexpr const char* CANCEL_TEXT = "Anuluj";

private:
    // Builds one frame of the box.
    void build();
    // EventHook: every event goes to the box, none to the game.
    bool onEvent(const SDL_Event& event) override;
    void onPumped() override;
    // Overlay: the overlay that was there (its last frame), then the box.
    void draw() override;
    void redraw() override;
    bool wantsFrame() const override;
    void onDisplayClose() override;

    CWindow* m_window;
    platform::ImGuiLayer* m_layer = nullptr;  // the box's drawing while it is open
    platform::Overlay* m_under = nullptr;      // the overlay the box covers while it is open
    std::function<void()> m_observer;
    std::string m_text;  // UTF-8
    std::string m_title;
    std::string m_checkText;
    std::string m_cancelText;
    bool m_open = false;
    bool m_checked = false;
    bool m_popupOpened = false;
    Place m_cancel;
    Place m_check;
    Place m_box;
};
