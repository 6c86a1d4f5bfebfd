#pragma once
#include "graphics/CPrintDialog.h"

// The print dialog drawn with Dear ImGui in a window of its own at the
// screen point (300, 200): a choice per print queue and "Save as PDF", the
// confirming button and Cancel. present() runs it modally: events, a frame
// about every 15 ms, until the player answers; the close box cancels, and the
// program's quit request cancels it and is passed on to the program's loop.
class CPrintDialogView : public CPrintDialogPresenter {
public:
    /// The dialog's client width in pixels.
    static constexpr int WIDTH = 360;

    /// The dialog's client height for that many choices.
    static int height(int choices) { return 96 + 24 * choices; }
    /// Shows the dialog until it is answered. Without a window the dialog is cancelled at once.
    void present(CPrintDialog& dialog) override;
    /// Draws the dialog into the current ImGui frame, taking the player's choice and answer.
    static void draw(CPrintDialog& dialog);
};
