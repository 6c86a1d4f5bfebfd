#pragma once
#include <string>

class CDownloadManager;

// The download dialog drawn with Dear ImGui in a window of its own at the
// screen point (300, 200): the status line, the progress bar and the
// button of CDownloadManager's model, texts turned into UTF-8 for drawing.
// run() is the manager's modal loop: events, the 100 ms step, a frame about
// every 15 ms, until the button or the close box ends the dialog.
class CDownloadDialog {
public:
    CDownloadDialog() = delete;

    /// The dialog's client size in pixels.
    static constexpr int WIDTH = 460;
    static constexpr int HEIGHT = 134;

    /// Runs the manager's dialog modally (opens the model, ends when it has ended). Without a window the
    /// dialog ends at once, as if cancelled.
    static void run(CDownloadManager& manager);
    /// Draws the model's dialog into the current ImGui frame; true when the button was pressed.
    static bool draw(const CDownloadManager& manager);
    /// The letters of the UTF-8 text that the dialog's font cannot draw (inside an ImGui frame).
    static std::string missingGlyphs(const std::string& utf8);
};
