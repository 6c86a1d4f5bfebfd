#pragma once
#include "graphics/CPrintService.h"
#include "launcher/CDownloadManager.h"
#include "launcher/CMessageLoop.h"
#include "launcher/CPrintDialogView.h"

#include <functional>
#include <string>
#include <vector>

class CScenesMenu;

class CCommandLine6;
class CWindow;

namespace platform {
class RegistryStore;
}

// The program that starts a game, as one run: the command line, the
// hand-over to a waiting updater, the engine's version in the registry
// store, the launcher ini, the main window with its cursors and the engine
// window (with "delay", a second window that shows the game's picture late,
// in window mode), the display, the engine application, the version gate, the scenes
// menu (its bar above the game's picture), the frame loop (paced: a turn
// waits for the display's refresh or the engine's next timer or animation
// frame, and shows a frame only when something changed) and the teardown. "uninstall" asks the player and removes the
// web game named by "game"; "game" installs the web game through the
// download dialog unless it is installed, then ("install" aside, which ends
// there) plays it from its folder in a window and counts the session.
// Started from a disc, no disc program is started.
class CLauncher {
public:
    /// A game that ran and ended (also after a start-up that showed a message or found no game).
    static constexpr int EXIT_OK = 0;
    /// A failed web install, a declined or impossible uninstall, or an uninstall that left the folder.
    static constexpr int EXIT_FAILED = 1;
    /// The updater that a waiting update is handed over to.
    static constexpr const char* UPDATER = "copy.exe";

    /// Replaces the process by the program of that name beside the launcher with the arguments; returns
    /// only when it did not.
    using HandOver = std::function<void(const std::string& name, const std::vector<std::string>& arguments)>;
    /// Called after each frame with the engine window.
    using FrameHook = std::function<void(CWindow&)>;
    /// What a program hosting the development edition's debugger adds to a run (each part may be empty).
    struct DebuggerHooks {
        /// After the engine window is made and recorded, before any script runs.
        std::function<void(CWindow&)> start;
        /// A window-menu command before the engine's handler; true when taken (the engine then skips it).
        std::function<bool(CWindow&, int)> command;
        /// After each frame, before the frame hook: the debugger's upkeep; true when its windows show
        /// something new (the bar then draws a frame).
        std::function<bool(CWindow&)> draw;
        /// Inside each frame of the menu bar (window width and height): the debugger's windows; whether any is open.
        std::function<bool(int, int)> dialogs;
        /// The columns the window adds right of the game's picture for those windows (window mode with the bar).
        int panel = 0;
        /// Whether the host takes a menu command besides Redraw and Exit (the scenes, "Objects", "Message
        /// Box"); empty: it takes none, and the menu shows them disabled.
        std::function<bool(int)> takes;
        /// Whether a menu item with a check mark is checked now ("Message Box": whether boxes are shown).
        std::function<bool(int)> checked;
        /// Before the engine window goes.
        std::function<void(CWindow&)> end;
    };

    /// A launcher writing to the registry store (not owned).
    explicit CLauncher(platform::RegistryStore& registry);

    /// Replaces the hand-over to the updater (default: the program beside the running executable).
    void setHandOver(HandOver handOver) { m_handOver = std::move(handOver); }
    /// Replaces the loop's sleep while the window is inactive.
    void setSleep(CMessageLoop::Sleep sleep) { m_sleep = std::move(sleep); }
    /// Turns the frame loop's pacing on (the default) or off (frames back to back).
    void setPacing(bool on) { m_pacing = on; }
    /// Sets what runs after each frame besides the scenes menu's commands.
    void setFrameHook(FrameHook hook) { m_frameHook = std::move(hook); }
    /// Sets the development edition's debugger calls (default: none, the web edition).
    void setDebuggerHooks(DebuggerHooks hooks) { m_debuggerHooks = std::move(hooks); }
    /// Replaces the print dialog's presenter for APPLICATION's PRINT (not owned; default: the drawn dialog).
    void setPrintPresenter(CPrintDialogPresenter* presenter) { m_printer.setPresenter(presenter); }
    /// The drawn print dialog (tests drive it through its turn hook).
    CPrintDialogView& printView() { return m_printView; }
    /// The running game's menu bar, or null (tests find its items' places there).
    const CScenesMenu* scenesMenu() const { return m_menu; }
    /// Replaces the download dialog of a web install (default: the drawn dialog).
    void setDownloadView(CDownloadManager::View view) { m_downloadView = std::move(view); }

    /// Runs the launcher with the command-line text (the switches of CCommandLine6); returns the exit code.
    int run(const char* commandLineText);

    /// What start-up registers before the engine application builds a game: the script types (the
    /// interactive and network ones too), the media maker (sounds, music), the maker of displays and refresh
    /// screens, and the scenes' default unit as the refresh screen's. Once is enough.
    static void registerEngine();

private:
    // Asks whether to uninstall the web game (only when it has a full name) and does it; the exit code.
    static int uninstall(const CCommandLine6& commandLine);
    // Installs the web game of the command line unless it is installed; false when that failed.
    bool installWebGame(const CCommandLine6& commandLine);

    platform::RegistryStore& m_registry;
    HandOver m_handOver;
    CMessageLoop::Sleep m_sleep;
    FrameHook m_frameHook;
    DebuggerHooks m_debuggerHooks;
    CDownloadManager::View m_downloadView;
    CPrintDialogView m_printView;
    CPrintService m_printer;  // the printer of APPLICATION's PRINT while a game runs
    bool m_pacing = true;
    const CScenesMenu* m_menu = nullptr;  // the menu bar while a game runs
};
