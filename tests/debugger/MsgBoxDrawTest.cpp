// The report box drawn over the game in a real window (under a virtual X
// display): its loop takes every event while the game waits, "Anuluj" ends
// it and the X server shows the game again where it stood, the check box is
// answered, the quit message ends it too, and it is drawn only once the
// window is shown with its display.
#include "debugger/CMsgBoxImGui.h"

#include "core/CReport.h"
#include "debugger/CDebugReports.h"
#include "platform/MessageBox.h"

#include "core/CXString.h"
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CScreenSetup.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/EventPump.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"
#include "shell/CCommandLine6.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"
#include "tests/support/RealWindowTest.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/XvfbScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace tandrel::test {
namespace {

// The window's owner hears nothing.
class IgnoredEvents : public platform::WindowEvents {
public:
    void onActivate(bool) override {}
    void onDoubleClick(int, int) override {}
    void onCloseRequest() override {}
};

class MsgBoxDrawTest : public RealWindowTest {
protected:
    void SetUp() override {
        openWindow("Tandrel box", kWidth, kHeight, [](int, int y) { return static_cast<uint16_t>((y * 63 / kHeight) << 5); });
    }
    void TearDown() override {
        box.reset();
        closeWindow();
    }

    // The mouse button records the game has waiting.
    std::size_t gameRecords() {
        std::vector<platform::DeviceRecord> records;
        window->getDIIfc()->mouse().read(records, 1000);
        std::size_t buttons = 0;
        for (const platform::DeviceRecord& r : records) buttons += r.offset >= 12 ? 1 : 0;
        return buttons;
    }
    void savePicture(const char* path) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(display->readWindow(pixels, w, h));
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << w << " " << h << "\n255\n";
        for (uint32_t p : pixels) {
            const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }
    // How many pixels of the place the X server shows as the game's picture has them; -1 without its screen.
    int gameOnScreen(const CMsgBoxImGui::Place& place) {
        std::vector<uint32_t> screen;
        int sw = 0, sh = 0;
        if (!readXvfbScreen(screen, sw, sh)) return -1;
        int atX = 0, atY = 0;
        SDL_GetWindowPosition(system.handle(), &atX, &atY);
        int same = 0;
        for (int y = std::max(place.top, 0); y < std::min(place.bottom, kHeight); ++y)
            for (int x = std::max(place.left, 0); x < std::min(place.right, kWidth); ++x) {
                const int px = atX + x, py = atY + y;
                if (px < 0 || py < 0 || px >= sw || py >= sh) continue;
                const uint32_t p = screen[static_cast<size_t>(py) * sw + px];
                const auto shown =
                    static_cast<uint16_t>(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
                same += shown == display->pixels()[y * display->pitch() + x] ? 1 : 0;
            }
        return same;
    }
    static int area(const CMsgBoxImGui::Place& p) { return (p.right - p.left) * (p.bottom - p.top); }
    static int midX(const CMsgBoxImGui::Place& p) { return (p.left + p.right) / 2; }
    static int midY(const CMsgBoxImGui::Place& p) { return (p.top + p.bottom) / 2; }


    // Pixels the mouse's cursor may cover on the X server's screen.
    static constexpr int kCursorPixels = 32 * 32;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    platform::FakeClock clock{5000};
    std::unique_ptr<CMsgBoxImGui> box = std::make_unique<CMsgBoxImGui>(window.get());
};

TEST_F(MsgBoxDrawTest, AnulujEndsTheBoxAndTheGameSeesNoneOfItsClicks) {
    box = std::make_unique<CMsgBoxImGui>(window.get());
    ASSERT_TRUE(box->canShow());
    gameRecords();
    int pass = 0;
    int boxOnScreen = -1;
    const uint32_t id = system.id();
    box->setLoopObserver([&] {
        ++pass;
        const CMsgBoxImGui::Place check = box->checkShown();
        const CMsgBoxImGui::Place cancel = box->cancelShown();
        switch (pass) {
            case 3:
                if (const char* path = std::getenv("TANDREL_MSGBOX_SHOT")) savePicture(path);
                pushMotion(id, midX(check), midY(check), 1, 1);
                break;
            case 4: pushButton(id, SDL_BUTTON_LEFT, true, midX(check), midY(check)); break;
            case 5: pushButton(id, SDL_BUTTON_LEFT, false, midX(check), midY(check)); break;
            case 6:
                boxOnScreen = gameOnScreen(box->boxShown());
                pushMotion(id, midX(cancel), midY(cancel), 1, 1);
                break;
            case 7: pushButton(id, SDL_BUTTON_LEFT, true, midX(cancel), midY(cancel)); break;
            case 8: pushButton(id, SDL_BUTTON_LEFT, false, midX(cancel), midY(cancel)); break;
            case 200: platform::EventPump::postQuit(); break;  // a safety net: the test then fails below
            default: break;
        }
    });
    const bool checked = box->show(CXString("Attempting to access element at index -1 from array A"));
    EXPECT_LT(pass, 200);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(box->isOpen());
    // The box stood right of the picture's middle, wholly inside the window, near its top.
    const CMsgBoxImGui::Place shown = box->boxShown();
    EXPECT_GT(shown.left, 0);
    EXPECT_NEAR(shown.right, kWidth, 1);
    EXPECT_EQ(shown.top, 0);
    EXPECT_GT(shown.bottom - shown.top, 20);
    EXPECT_EQ(gameRecords(), 0u);
    // The X server showed the box over the game, and shows the game there again once the box is closed,
    // with no frame of the game's own (the server may show it a moment later).
    const int onScreen = gameOnScreen(shown);
    if (onScreen >= 0) {
        EXPECT_LT(boxOnScreen, area(shown) / 2);
        // The server may take long on a loaded machine: the test looks until it does (half a minute at most).
        int repainted = onScreen;
        for (int wait = 0; wait < 600 && repainted < area(shown) - kCursorPixels; ++wait) {
            SDL_Delay(50);
            repainted = gameOnScreen(shown);
        }
        EXPECT_GE(repainted, area(shown) - kCursorPixels);
    }
    // The frame loop's pump is the game's again.
    pushButton(id, SDL_BUTTON_LEFT, true, 10, 10);
    pushButton(id, SDL_BUTTON_LEFT, false, 10, 10);
    EXPECT_TRUE(pump->pump());
    EXPECT_EQ(gameRecords(), 2u);
}

TEST_F(MsgBoxDrawTest, TheQuitMessageEndsTheBoxAndReachesTheFrameLoop) {
    box = std::make_unique<CMsgBoxImGui>(window.get());
    int pass = 0;
    box->setLoopObserver([&] {
        if (++pass == 2) platform::EventPump::postQuit();
    });
    EXPECT_FALSE(box->show(CXString("quit")));
    EXPECT_EQ(pass, 2);
    // The frame loop meets the quit message at its next pump or the one after (SDL may end a poll before
    // an event pushed meanwhile).
    const bool first = pump->pump();
    EXPECT_FALSE(first && pump->pump());
}

TEST_F(MsgBoxDrawTest, ReportsInAFramedWindowAreDrawnOverTheGame) {
    CDebugReports reports;
    reports.install(&commandLine);
    reports.useWindow(window.get());
    ASSERT_NE(reports.drawnBox(), nullptr);
    platform::RecordingMessageBox system;
    int pass = 0;
    reports.drawnBox()->setLoopObserver([&] {
        if (++pass == 2) platform::EventPump::postQuit();
    });
    CReport::show(CXString("drawn"));
    EXPECT_EQ(pass, 2);
    EXPECT_TRUE(system.shown().empty());
    const bool first = pump->pump();
    EXPECT_FALSE(first && pump->pump());
}

// Regression: the launcher hands the reports its window before the window has a display and before it is
// shown; the box used to be given up for good then, so tandrel-dev showed every report in the system's box.
TEST(MsgBoxDrawStartUpTest, TheBoxIsDrawnOnceTheWindowIsShownWithItsDisplay) {
    CWindow::setScreenFactory(&CScreenSetup::instance());
    CCommandLine6 commandLine("-window");
    platform::Window system;
    ASSERT_TRUE(system.create("Tandrel start-up", 320, 240, false)) << system.error();
    auto window = std::make_unique<CWindow>(&system, &commandLine, nullptr, CXSize(320, 240), nullptr,
                                            CXString("C:\\"), true);
    CDebugReports reports;
    reports.install(&commandLine);
    reports.useWindow(window.get());
    ASSERT_NE(reports.drawnBox(), nullptr);
    platform::RecordingMessageBox recorded;
    int passes = 0;
    reports.drawnBox()->setLoopObserver([&] {
        if (++passes == 2) platform::EventPump::postQuit();
    });
    // No display yet, then a display in a window not yet shown: nobody could close a drawn box.
    CReport::show(CXString("before the display"));
    ASSERT_EQ(window->CreateSurface(nullptr), 0);
    CReport::show(CXString("before the window is shown"));
    EXPECT_EQ(passes, 0);
    ASSERT_EQ(recorded.shown().size(), 2u);
    EXPECT_EQ(recorded.shown()[0].text, "before the display");
    EXPECT_EQ(recorded.shown()[1].text, "before the window is shown");
    // Shown: the box is drawn over the game.
    system.show();
    {
        platform::InputSystem input;
        IgnoredEvents events;
        platform::EventPump pump(system, input, events);
        pump.pump();
        CReport::show(CXString("drawn"));
        EXPECT_EQ(passes, 2);
        EXPECT_EQ(recorded.shown().size(), 2u);
        const bool first = pump.pump();
        EXPECT_FALSE(first && pump.pump());
    }
    reports.useWindow(nullptr);
    reports.uninstall();
    window.reset();
    CWindow::setScreenFactory(nullptr);
}

TEST_F(MsgBoxDrawTest, NoBoxWithoutASystemWindow) {
    CWindow headless(nullptr, CXString("C:\\"));
    CMsgBoxImGui none(&headless);
    EXPECT_FALSE(none.canShow());
    EXPECT_FALSE(none.show(CXString("nothing")));
}

} // namespace
} // namespace tandrel::test
