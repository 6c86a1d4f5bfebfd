#pragma once
#include "graphics/CPrintDialog.h"
#include "platform/ImGuiLayer.h"

#include <functional>
#include <vector>

namespace platform {
class DialogWindow;
class Window;
} // namespace platform

// The print dialog drawn with Dear ImGui in a window of its own: a choice per
// print queue and "Save as PDF", the confirming button and Cancel. The window
// takes the size its content needs (a name too long for the widest dialog is
// cut short with "..."), centred over the game's window and kept above it, a
// full-screen one too (else at the desktop point (300, 200)). present() runs
// it modally, the game waiting: it draws a frame only when an event asks for
// one and sleeps until the next event. Enter confirms; Escape and the close
// box cancel. The program's quit request cancels it and is passed on to the
// program's loop, as is the uncovering of the game's window meanwhile (the
// game then shows its picture again whole).
class CPrintDialogView : public CPrintDialogPresenter {
public:
    /// The dialog's smallest client width in pixels.
    static constexpr int WIDTH = 360;
    /// The dialog's largest client width in pixels.
    static constexpr int MAX_WIDTH = 640;

    /// A rectangle in window pixels (right and bottom excluded).
    using Place = platform::ImGuiLayer::Place;
    /// What a frame of the dialog laid out: the client size its content needs and where its controls are.
    struct Layout {
        int width = 0;
        int height = 0;
        std::vector<Place> choices;  // the radio button of each choice, with its text
        Place confirm;
        Place cancel;
    };
    /// Called after each turn of the dialog's loop with its window and the last frame's layout (tests drive
    /// the dialog from it).
    using TurnHook = std::function<void(platform::DialogWindow&, const Layout&)>;

    /// Sets the game's window the dialog belongs to (not owned; null: none).
    void setOwner(const platform::Window* owner) { m_owner = owner; }
    /// Sets what runs after each turn of the dialog's loop (empty: nothing).
    void setTurnHook(TurnHook hook) { m_turnHook = std::move(hook); }
    /// Shows the dialog until it is answered. Without a window the dialog is cancelled at once.
    void present(CPrintDialog& dialog) override;
    /// Draws the dialog into the current ImGui frame, filling the window, taking the player's choice and
    /// answer; returns the frame's layout.
    static Layout draw(CPrintDialog& dialog);

private:
    const platform::Window* m_owner = nullptr;
    TurnHook m_turnHook;
};
