#pragma once
#include "core/CXSize.h"
#include "core/CXString.h"

class CCommandLine6;

namespace platform {
class Window;
}

// The launcher's main window: its outer size, place and style, and the
// system window made from them; and the second window that shows the game's
// picture again, delayed, when the command line asks for it.
class CMainWindow {
public:
    /// The sizes of the system's window parts that the outer size adds to the game's.
    struct Metrics {
        int frameWidth = 0;    // one side's sizing-frame width
        int frameHeight = 0;   // one side's sizing-frame height
        int captionHeight = 0;
        int menuHeight = 0;
        CXSize screen;         // the full-screen client area of the screen
    };
    /// The window parts where the system draws its frame and caption outside the window's client area:
    /// they count 0; the menu bar, drawn in rows of its own above the game's picture, counts its height.
    static Metrics overlayMetrics(CXSize screen, int menuHeight = 0);

    /// The outer window.
    struct Geometry {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool popup = false;    // a border-less pop-up window, else an overlapped one with caption and
                               // system menu and minimise box (no sizing frame, no maximise box)
        bool hasMenu = false;  // the menu bar (window mode without "noframe")
    };
    /// The outer window for the game's size: "noframe" gives exactly that size; otherwise the size grows by
    /// twice the frame, the caption and the menu bar (also in full screen, which has no menu). Centred on the
    /// screen and moved by the offset, in signed numbers (a window larger than the screen starts left or
    /// above it). Window mode without "noframe" is overlapped with the menu bar, everything else a pop-up.
    static Geometry geometry(bool windowMode, bool noFrame, CXSize game, CXSize offset, const Metrics& metrics);

    /// Creates the main system window, hidden, with the title: in window mode a window of the command
    /// line's resolution placed and styled as geometry says with overlayMetrics of the usable desktop (centred;
    /// a border-less pop-up with "noframe"), else desktop full screen. False when the system gives none.
    static bool create(platform::Window& window, const CCommandLine6& commandLine, const CXString& title);

    /// Where the second window of the secondary display sits: this far right of the main window.
    static constexpr int SECOND_WINDOW_OFFSET_X = 1024;
    /// Creates the second window for the secondary display, hidden, when the command line's delay asks for
    /// one (isSecondaryDisplayEnabled): a window of the command line's resolution with the title, placed
    /// SECOND_WINDOW_OFFSET_X pixels right of the main window. False when none is asked for or the system
    /// gives none (the game then runs without it).
    static bool createSecond(platform::Window& second, const platform::Window& main, const CCommandLine6& commandLine,
                             const CXString& title);
};
