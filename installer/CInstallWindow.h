#pragma once

#include "installer/CInstallUi.h"
#include "platform/Display.h"
#include "platform/ImGuiLayer.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CInstallDlg;
namespace platform {
class EventPump;
}

// The installer's window: the game's 350 × 250 picture with the install and
// exit buttons below it, and each page of the flow drawn over the window one
// at a time with Dear ImGui; message boxes and questions are modal boxes in
// the same window; closing the window answers a question with No (or
// Cancel). Texts are converted from Windows-1250 to UTF-8. Every
// page runs its own frame loop, so the copy page redraws and hears its abort
// button while it works. On the folder page the keyboard focus goes round
// its controls (a frame marks it) and the folder list takes its own keys;
// a box takes Enter for its default button. Main thread only.
class CInstallWindow : public CInstallUi, public platform::WindowEvents {
public:
    /// A rectangle in window pixels (right and bottom excluded).
    struct Place {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    /// The window's size.
    static constexpr int WIDTH = 480;
    static constexpr int HEIGHT = 360;
    /// The picture's size.
    static constexpr int PICTURE_WIDTH = 350;
    static constexpr int PICTURE_HEIGHT = 250;

    CInstallWindow();
    ~CInstallWindow() override;
    CInstallWindow(const CInstallWindow&) = delete;
    CInstallWindow& operator=(const CInstallWindow&) = delete;

    /// Opens the window and its display; false (why in error) when the system gives none.
    bool open(std::string* error = nullptr);
    /// Initialises the dialog and runs the main window until the installation ends or the window is closed;
    /// the exit status (0 installed, 1 the last attempt failed, 2 closed or cancelled).
    int runMain(CInstallDlg& dialog, const std::string& languageOverride, const std::string& languageId);

    bool runLanguagePage(CLanguageDlg& page) override;
    bool runLicencePage(CLicenceDlg& page) override;
    bool runInstallTypePage(CInstallTypeDlg& page) override;
    bool runDirectoryPage(CDirectoryDlg& page) override;
    bool runCopyPage(CCopyDlg& page) override;
    bool askCreateFolder(const std::string& caption, const std::string& text) override;
    bool askOptionalProgram(int n, const std::string& caption, const std::string& text) override;
    void showMessage(const std::string& caption, const std::string& text, Icon icon) override;
    bool isInteractive() const override { return true; }

    /// Called after every frame is shown (for tests that click through the window).
    void setFrameHook(std::function<void(CInstallWindow&)> hook) { m_frameHook = std::move(hook); }
    /// Where the last frame drew the control of that id ("install", "exit", "next", "back", "accept",
    /// "refuse", "type0".."type2", "ok", "cancel", "yes", "no", "abort", "retry", and "folder0"... for the folder
    /// list's entries), or null.
    const Place* placeOf(const std::string& id) const;
    /// The name of what the window shows now ("main", "language", "licence", "type", "folder", "copy", "box").
    const std::string& showing() const { return m_showing; }
    /// Reads back what the window shows (0x00RRGGBB); false without a renderer.
    bool readWindow(std::vector<uint32_t>& pixels, int& width, int& height);
    /// The number of frames shown.
    uint64_t frames() const { return m_frames; }
    // WindowEvents
    /// Nothing: the window keeps working without the focus.
    void onActivate(bool active) override {}
    /// Nothing: the dialogs see double clicks themselves.
    void onDoubleClick(int x, int y) override {}
    /// Ends the page that runs and the main window.
    void onCloseRequest() override { m_closing = true; }
private:
    // Shows one frame; false once the window is closing.
    bool frame();
    // Runs frames with the page drawn until it sets a result or the window closes; the result (false when closed).
    bool runPage(const std::string& name, const std::function<void(int& result)>& draw);
    // Draws whatever is showing (the layer's build function).
    void build();
    bool button(const std::string& id, const std::string& textCp1250, float width = 0);
    void beginPage(const std::string& captionCp1250);
    // Shows a modal box until one of its buttons is pressed (Enter: the default one); the button's index, or
    // -1 when the window closes meanwhile (a question then counts as No or Cancel).
    int box(const std::string& caption, const std::string& text, const std::vector<std::pair<std::string, std::string>>& buttons,
            int defaultButton);
    void setPicture(const std::string& path);

    platform::Window m_window;
    platform::Display m_display;
    platform::InputSystem m_input;
    std::unique_ptr<platform::EventPump> m_pump;
    platform::ImGuiLayer m_layer;
    std::function<void()> m_draw;
    std::function<void(CInstallWindow&)> m_frameHook;
    std::map<std::string, Place> m_places;
    std::string m_showing;
    bool m_closing = false;
    uint64_t m_frames = 0;
};
