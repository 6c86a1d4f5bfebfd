#pragma once
#include "platform/ImGuiLayer.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMC_Application;
class CWindow;

// The game window's menu bar, drawn above the game's picture: first the
// scenes pop-up (titled with the game's name: every scene of every episode
// in order, a separator and the engine's version), then the launcher's own
// "Program" ("Redraw", "Message Box" with its check mark, "Exit") and
// "Objects" pop-ups. Choosing an item queues its id as a window command for
// the launcher to hand on (takeCommands); scene ids are positions within
// their episode, so they repeat. Only what a handler takes is offered:
// "Redraw" and "Exit" always, the scenes, the "Objects" items and "Message
// Box" only where the host says it takes them (the development edition);
// the others are shown disabled, as is the version item, which is no
// command. "Message Box" shows its setting as the host reports it. Texts
// are shown without the "&" that marks a mnemonic ("&&" shows one "&"),
// converted from Windows-1250 to UTF-8.
//
// The model is built and read without any window; attach draws it in a
// window in window mode without "noframe" (the only mode with a menu bar),
// which grows by the bar's height so that the bar hides none of the game,
// and, when the host asks for one, by a panel right of the game's picture
// where the windows drawn in the bar's frames open (setPanel). Its pop-ups
// open over the game's picture.
// Main thread only. The menu must go before the window's display, or the
// display's closing detaches it first.
class CScenesMenu {
public:
    /// A rectangle in window pixels (right and bottom excluded).
    using Place = platform::ImGuiLayer::Place;
    /// One entry of a pop-up.
    struct Item {
        int id = 0;               // the command id (0 for a separator)
        std::string text;         // UTF-8, mnemonic marks removed
        bool separator = false;
        bool checked = false;
        bool enabled = true;      // whether choosing it does something (see refreshStates)
        Place shown;              // where the last frame drew it (empty while its pop-up was closed)
    };
    /// One pop-up of the bar.
    struct Menu {
        std::string title;        // UTF-8, mnemonic marks removed
        std::vector<Item> items;
        Place shown;              // where the last frame drew its title
    };

    /// The id of the version item.
    static constexpr int VERSION_ID = 100;
    /// The ids of the launcher's own items.
    static constexpr int EXIT_ID = 40001;
    static constexpr int BEHAVIOURS_ID = 40002;
    static constexpr int VARIABLES_ID = 40003;
    static constexpr int REDRAW_ID = 40004;
    static constexpr int ARRAYS_ID = 40005;
    static constexpr int ALL_ID = 40006;
    static constexpr int MESSAGE_BOX_ID = 40007;

    /// A bar of the launcher's own pop-ups; no scenes pop-up yet, nothing drawn.
    CScenesMenu();
    /// Detaches from the window (overlay and event hook removed, the drawing context destroyed).
    ~CScenesMenu();
    CScenesMenu(const CScenesMenu&) = delete;
    CScenesMenu& operator=(const CScenesMenu&) = delete;

    /// Builds the scenes pop-up of the application and puts it first in the bar (replacing an earlier
    /// one): its scenes episode after episode, a separator, the version item; titled with its name. A null
    /// application gives an untitled pop-up of the separator and the version item.
    void buildScenesMenu(CMC_Application* app);
    /// Has attach add that many columns (0: none) right of the game's picture for the windows drawn in the
    /// bar's frames.
    void setPanel(int columns) { m_panel = columns; }
    /// Draws the bar in rows the window adds above the game's picture, at every present from now on; false
    /// (nothing drawn) without a system window or display, in full screen or with "noframe".
    bool attach(CWindow* window);
    /// Sets what the host takes: whether a command id besides Redraw and Exit is handled (null: none, as in
    /// the player's program), and whether a checkable item is checked now (null: none is); the items' states
    /// follow at once and at every frame.
    void setItemStates(std::function<bool(int)> takes, std::function<bool(int)> checked);
    /// Sets every item's enabled state and check mark from what the host takes and reports.
    void refreshStates();
    /// Windows drawn in the bar's frames after the bar (display width and height; whether any is open);
    /// empty: none. Their frames come with the events and when askFrames says they changed.
    void setDialogs(std::function<bool(int, int)> dialogs) { m_dialogs = std::move(dialogs); }
    /// Whether the frames the bar asks for are shown with the game's, which a paced frame loop presents once
    /// per refresh (true), or at the end of the event pump that asked for them (false, the default). Takes
    /// effect at attach.
    void setFramesWithTheGame(bool on) { m_framesWithTheGame = on; }
    /// Asks the bar for frames: what its windows show changed (nothing when the bar is not drawn).
    void askFrames();
    /// Whether the bar is drawn over a window.
    bool isAttached() const;
    /// How many frames the bar has built since it was attached (0 when it is not).
    uint64_t framesBuilt() const;
    /// The ids of the items chosen since the last call, in order.
    std::vector<int> takeCommands();
    /// Chooses item i of pop-up m as a click does (separators, disabled items and bad positions do nothing).
    void choose(std::size_t menu, std::size_t item);

    /// The scenes pop-up's title ("" before buildScenesMenu).
    const std::string& title() const;
    /// The scenes pop-up's items (none before buildScenesMenu).
    const std::vector<Item>& items() const;
    /// Every pop-up of the bar in order.
    const std::vector<Menu>& menus() const { return m_menus; }
    /// Where the last frame drew the bar (empty before the first frame).
    Place barShown() const { return m_barShown; }

    /// The text as a menu shows it: Windows-1250 to UTF-8, a single "&" dropped, "&&" as "&".
    static std::string menuText(const std::string& cp1250);

private:
    // Builds one frame of the bar and the windows with ImGui (the layer's context is current).
    void drawBar();
    // The bar's menus.
    void drawMenus();

    std::vector<Menu> m_menus;
    bool m_hasScenes = false;  // the first pop-up is the scenes pop-up
    Place m_barShown;
    std::vector<int> m_commands;
    std::function<bool(int, int)> m_dialogs;
    int m_panel = 0;
    std::function<bool(int)> m_takes;
    std::function<bool(int)> m_checked;
    std::unique_ptr<platform::ImGuiLayer> m_layer;
    bool m_framesWithTheGame = false;
};
