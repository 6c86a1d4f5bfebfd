// The print dialog as the player meets it, in a real window under a virtual
// X display (ctest's test_launcher_xvfb): the test game's script prints the
// screen, the launcher's drawn dialog opens above the game's window (a
// full-screen one too), told to window managers as that window's transient
// (xprop reads it), and is answered by clicks on its controls; "Save as
// PDF" leaves one landscape page as DocPrint.pdf in the documents folder,
// Cancel leaves nothing. While the dialog waits for its player it draws
// nothing and sleeps; once it is gone the game shows its picture again where
// the dialog stood (a full-screen window covers the whole screen even without
// a window manager to stretch it). TANDREL_PRINT_DIALOG_SHOT names a PPM file that receives
// the dialog's window.
#include "launcher/CLauncher.h"

#include "graphics/CSurface.h"
#include "platform/Display.h"
#include "platform/Window.h"

#include "platform/DialogWindow.h"
#include "platform/EventPump.h"
#include "platform/RegistryStore.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/shell/EnvironmentGuard.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// The test game's room, printing the whole screen when the player clicks into it (the test clicks once the
// game's frames run, so that it has seen the game before the dialog).
const char kRoom[] =
    "OBJECT=ROOM\nROOM:TYPE=SCENE\nROOM:PATH=ROOM\nROOM:BACKGROUND=room.img\n"
    "OBJECT=PRINTNOW\nPRINTNOW:TYPE=MOUSE\nPRINTNOW:ONCLICK={TESTGAME^PRINT();}\n";

// How long the test waits for what the display or the game must do before it gives up (the checks then
// fail): only a guard against a hang, far beyond what a loaded machine needs.
constexpr double kGiveUpSeconds = 60;

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void savePpm(const std::string& file, const std::vector<uint32_t>& pixels, int width, int height) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : pixels) {
        const char rgb[] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

// The server draws the mouse's cursor into its screen: this many pixels of a picture may differ by it.
constexpr int kCursorPixels = 32 * 32;

// How many pixels of the window's picture (width × height, 0x00RRGGBB) the screen shows at the desktop point.
int shownOnScreen(const std::vector<uint32_t>& picture, int width, int height, int atX, int atY) {
    std::vector<uint32_t> screen;
    int sw = 0, sh = 0;
    if (!readXvfbScreen(screen, sw, sh)) return -1;
    int same = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = atX + x, py = atY + y;
            if (px < 0 || py < 0 || px >= sw || py >= sh) continue;
            same += (screen[static_cast<size_t>(py) * sw + px] & 0xFFFFFF) ==
                            (picture[static_cast<size_t>(y) * width + x] & 0xFFFFFF)
                        ? 1
                        : 0;
        }
    return same;
}

// The first line of what the command prints ("" when it printed nothing).
std::string firstLine(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::string();
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    return read ? line : "";
}

// The X window the window manager is told the window of that title belongs to (WM_TRANSIENT_FOR) and the X
// window of the owner's title, as xprop and xwininfo read them: -1 each without those tools, 0 when none.
void transientOf(const std::string& title, const std::string& ownerTitle, long& transient, long& owner) {
    transient = owner = -1;
    if (std::system("command -v xprop >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1") != 0) return;
    // "WM_TRANSIENT_FOR(WINDOW): window id # 0x200004"
    const std::string hint = firstLine("xprop -name '" + title + "' WM_TRANSIENT_FOR");
    const char* id = std::strstr(hint.c_str(), "# 0x");
    transient = id != nullptr ? std::strtol(id + 2, nullptr, 16) : 0;
    // "xwininfo: Window id: 0x200004 \"title\""
    const std::string info = firstLine("xwininfo -name '" + ownerTitle + "' | grep 'Window id'");
    id = std::strstr(info.c_str(), "id: 0x");
    owner = id != nullptr ? std::strtol(id + 4, nullptr, 16) : 0;
}

void click(uint32_t window, const CPrintDialogView::Place& place) {
    const int x = (place.left + place.right) / 2, y = (place.top + place.bottom) / 2;
    pushMotion(window, x, y, 0, 0);
    pushButton(window, SDL_BUTTON_LEFT, true, x, y);
    pushButton(window, SDL_BUTTON_LEFT, false, x, y);
}

// What the dialog's player does and what the test saw of the dialog.
struct Player {
    enum class Step { SHOWN, IDLE, PICKED, CONFIRMED };
    bool save = false;  // save as a PDF document, else cancel
    Step step = Step::SHOWN;
    int dialogs = 0;
    int turns = 0;
    int pickedAt = 0;
    bool shownOnTop = false;
    double openedAt = 0;     // wall clock at the dialog's first turn
    double since = 0;        // wall clock when the dialog stood still
    double cpuSince = 0;     // the process's CPU time then
    uint64_t framesSince = 0;
    double idleLoad = -1;    // CPU seconds per second while the dialog waited
    uint64_t idleFrames = 0; // frames drawn meanwhile
    int width = 0, height = 0, x = 0, y = 0;  // the dialog's window on the desktop
    long transient = 0, owner = 0;            // the X window the dialog belongs to, the game's X window
    std::vector<uint32_t> picture;
    uint32_t window = 0;
    CPrintDialogView::Layout layout;

    void turn(platform::DialogWindow& dialog, const CPrintDialogView::Layout& shown) {
        ++turns;
        layout = shown;
        window = dialog.id();
        switch (step) {
        case Step::SHOWN: {
            if (turns == 1) {
                ++dialogs;
                openedAt = wallSeconds();
            }
            SDL_Window* handle = SDL_GetWindowFromID(window);
            ASSERT_NE(handle, nullptr);
            SDL_GetWindowPosition(handle, &x, &y);
            if (turns == 1) transientOf(CPrintDialog::title(), "Tandrel test game", transient, owner);
            ASSERT_TRUE(dialog.readBack(picture, width, height));
            // The screen shows the whole dialog at its place, not the game's window over it.
            if (shownOnScreen(picture, width, height, x, y) >= width * height - kCursorPixels) shownOnTop = true;
            // The server shows it a moment later (much later on a loaded machine).
            if (!shownOnTop && wallSeconds() - openedAt < kGiveUpSeconds) return;
            if (const char* shot = std::getenv("TANDREL_PRINT_DIALOG_SHOT")) savePpm(shot, picture, width, height);
            step = Step::IDLE;
            since = wallSeconds();
            cpuSince = processSeconds();
            framesSince = dialog.frameCount();
            return;
        }
        case Step::IDLE:
            if (wallSeconds() - since < 1.0) return;
            idleLoad = (processSeconds() - cpuSince) / (wallSeconds() - since);
            idleFrames = dialog.frameCount() - framesSince;
            if (save) click(window, layout.choices.back());
            step = Step::PICKED;
            pickedAt = turns;
            return;
        case Step::PICKED:
            // The choice is taken a frame or two later; the confirming button then says so.
            if (turns < pickedAt + 3) return;
            click(window, save ? layout.confirm : layout.cancel);
            step = Step::CONFIRMED;
            return;
        case Step::CONFIRMED: return;
        }
    }
};

TEST(PrintDialogWindowTest, ThePlayerSavesOrCancelsInTheDrawnDialog) {
    if (!tandrel::test::hasRealDisplay())
        GTEST_SKIP() << "no display";
    TempDir home;
    const std::filesystem::path documents = home.makeFolder("Documents");
    // A print server of the test's own offers a queue, chosen first; without one only saving is offered.
    std::unique_ptr<PrivateCupsServer> server;
    if (PrivateCupsServer::missing().empty()) {
        server = std::make_unique<PrivateCupsServer>();
        ASSERT_TRUE(server->started()) << server->log();
    }
    const std::string cupsServer = server ? server->socket() : (home.path() / "no-server.sock").string();
    EnvironmentGuard environment({{"HOME", home.path().c_str()},
                                  {"XDG_DOCUMENTS_DIR", documents.c_str()},
                                  {"XDG_CONFIG_HOME", (home.path() / "config").c_str()},
                                  {"CUPS_SERVER", cupsServer.c_str()}});
    struct Case {
        const char* switches;
        bool save;
    };
    for (const Case& c : {Case{"-window -path testgame", true}, Case{"-window -noframe -path testgame", false},
                          Case{"-path testgame", true}, Case{"-path testgame", false}}) {
        SCOPED_TRACE(std::string(c.switches) + (c.save ? " save" : " cancel"));
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        TempDir folder;
        CurrentFolderGuard here(folder.path());
        ASSERT_TRUE(makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path()));
        folder.write("testgame/Dane/ROOM/ROOM.cnv", kRoom);
        folder.write("Tandrel.ini", "[MAIN]\r\nTITLE=Tandrel test game\r\n");
        platform::RegistryStore registry(folder.path().string() + "/config");
        CLauncher launcher(registry);
        Player player;
        player.save = c.save;
        launcher.printView().setTurnHook(
            [&player](platform::DialogWindow& dialog, const CPrintDialogView::Layout& layout) {
                player.turn(dialog, layout);
            });
        int restored = -1, dialogLeft = -1;
        bool clicked = false, quit = false;
        const double started = wallSeconds();
        double confirmedAt = 0;
        platform::EventHook* hookBefore = nullptr;
        platform::EventHook* hookAfter = nullptr;
        launcher.setFrameHook([&](CWindow& window) {
            if (quit) return;
            if (player.step == Player::Step::SHOWN) {
                if (wallSeconds() - started > kGiveUpSeconds) {  // no dialog came: the checks below fail
                    quit = true;
                    pushQuit();
                    return;
                }
                hookBefore = platform::EventPump::hook();
                // One click into the game prints, once the mouse reports (input before that is lost).
                if (!clicked && window.getDIIfc()->mouse().isAcquired()) {
                    int w = 0, h = 0;
                    SDL_GetWindowSize(window.GetHwnd()->handle(), &w, &h);
                    const uint32_t id = window.GetHwnd()->id();
                    pushMotion(id, w / 2, h / 2, 1, 1);
                    pushButton(id, SDL_BUTTON_LEFT, true, w / 2, h / 2);
                    pushButton(id, SDL_BUTTON_LEFT, false, w / 2, h / 2);
                    clicked = true;
                }
                return;
            }
            if (player.step != Player::Step::CONFIRMED) return;
            // Frames after the dialog went: the game's picture is back where the dialog stood, and a menu bar
            // over the game still sees the events first. The server shows the picture again a frame or more
            // later (many more on a loaded machine): the test looks at each frame until it does, or gives up.
            if (confirmedAt == 0) confirmedAt = wallSeconds();
            const auto look = [&] {
                hookAfter = platform::EventPump::hook();
                dialogLeft = shownOnScreen(player.picture, player.width, player.height, player.x, player.y);
                std::vector<uint32_t> shown;
                int w = 0, h = 0;
                auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
                ASSERT_NE(surface, nullptr);
                ASSERT_TRUE(surface->GetBackBufferInterface()->readWindow(shown, w, h));
                int gx = 0, gy = 0;
                SDL_GetWindowPosition(window.GetHwnd()->handle(), &gx, &gy);
                // The part of the game's window the dialog covered.
                const int left = std::max(player.x, gx), top = std::max(player.y, gy);
                const int right = std::min(player.x + player.width, gx + w);
                const int bottom = std::min(player.y + player.height, gy + h);
                ASSERT_TRUE(right > left && bottom > top);
                std::vector<uint32_t> covered;
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x) covered.push_back(shown[static_cast<size_t>(y - gy) * w + x - gx]);
                restored = shownOnScreen(covered, right - left, bottom - top, left, top) - (right - left) * (bottom - top);
            };
            look();
            const bool settled = restored >= -kCursorPixels && dialogLeft < player.width * player.height / 2;
            if (settled || ::testing::Test::HasFatalFailure() || wallSeconds() - confirmedAt > kGiveUpSeconds) {
                quit = true;
                pushQuit();
            }
        });
        EXPECT_EQ(launcher.run(c.switches), CLauncher::EXIT_OK);
        EXPECT_EQ(player.dialogs, 1);
        EXPECT_TRUE(player.shownOnTop);
        // A window manager keeps the dialog above the game's window, a full-screen one too.
        if (player.owner != -1) {
            EXPECT_GT(player.owner, 0);
            EXPECT_EQ(player.transient, player.owner);
        }
        ASSERT_EQ(player.step, Player::Step::CONFIRMED);
        EXPECT_GE(restored, -kCursorPixels);
        EXPECT_LT(dialogLeft, player.width * player.height / 2);
        EXPECT_EQ(hookAfter, hookBefore);
        // Nothing is drawn and hardly any time is taken while the dialog waits.
        EXPECT_LE(player.idleFrames, 2u);
        EXPECT_LT(player.idleLoad, 0.2);
        ASSERT_GT(player.width, 0);
        EXPECT_GE(player.width, CPrintDialogView::WIDTH);
        EXPECT_EQ(player.height, player.layout.height);
        EXPECT_EQ(player.width, player.layout.width);
        const std::filesystem::path saved = documents / "DocPrint.pdf";
        EXPECT_EQ(std::filesystem::exists(saved), c.save);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents), {}), c.save ? 1 : 0);
        if (server) EXPECT_EQ(server->finishedJobs(), 0);
        if (c.save && havePdfinfo()) {
            const auto info = pdfinfo(saved.string());
            EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "1");
            EXPECT_EQ(info.count("Title") ? info.at("Title") : "", "DocPrint");
            // "w x h pts": wider than high.
            double w = 0, h = 0;
            ASSERT_EQ(std::sscanf(info.count("Page size") ? info.at("Page size").c_str() : "", "%lf x %lf", &w, &h), 2);
            EXPECT_GT(w, h);
        }
    }
}

} // namespace
} // namespace tandrel::test
