// The delayed second display: copies of the rectangles the game window shows
// wait for the delay before the second window shows them, oldest first; the
// first copy is shown at once; the two newest copies always wait for newer
// ones; the 32-bit tick may wrap; the second window is presented only when
// it shows something new; the copies kept are capped. A fake clock drives
// time; the display window runs on SDL's dummy video driver.
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "graphics/CSecondaryDisplay.h"
#include "graphics/CSurface.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "shell/CCommandLine6.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int W = 32;
constexpr int H = 24;

// The game window's screen object stand-in and the second display under test.
struct Mirror {
    explicit Mirror(uint32_t start, int delay = 500) : clock(start), secondary(nullptr, CXSize(W, H), delay) {}

    // Paints the screen's rectangle with the colour and hands it to the second display, as the game window's
    // copy of a dirty rectangle does.
    void frame(const CXRect& rect, uint16_t colour) {
        auto* pixels = reinterpret_cast<uint16_t*>(screen.GetDataPtr());
        for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, H); ++y)
            for (int x = std::max(rect.left, 0); x < std::min(rect.right, W); ++x)
                pixels[y * screen.GetPitch() + x] = colour;
        secondary.update(&screen, rect);
    }
    // The colour the second window shows at (x, y).
    uint16_t shown(int x, int y) const { return secondary.getView().pixels()[y * W + x]; }
    uint64_t presents() const { return secondary.getView().presentCount(); }

    platform::FakeClock clock;
    CDirectDrawSurface screen{nullptr, CXSize(W, H), 16, false};
    CSecondaryDisplay secondary;
};

const CXRect kWhole(0, 0, W, H);

} // namespace

TEST(CSecondaryDisplayTest, TheFirstCopyIsShownAtOnceLaterOnesAfterTheDelay) {
    // The same story at an ordinary start and with the 32-bit tick wrapping right after the copies are made.
    for (const uint32_t start : {uint32_t(1000), uint32_t(0xFFFFFF00u)}) {
        SCOPED_TRACE(start);
        Mirror m(start);
        m.secondary.redraw();
        EXPECT_EQ(m.presents(), 0u);  // nothing to show yet
        EXPECT_EQ(m.secondary.msUntilDue(), CSecondaryDisplayIfc::NOTHING_DUE);

        m.frame(kWhole, 0x1111);  // A
        EXPECT_EQ(m.secondary.msUntilDue(), 0u);
        m.secondary.redraw();
        EXPECT_EQ(m.shown(0, 0), 0x1111);
        EXPECT_EQ(m.presents(), 1u);

        m.clock.advance(100);
        m.frame(CXRect(0, 0, 8, 8), 0x2222);  // B
        m.clock.advance(100);
        m.frame(CXRect(8, 0, 16, 8), 0x3333);  // C
        m.frame(CXRect(16, 0, 24, 8), 0x4444);  // D: B now has two newer copies
        m.secondary.redraw();
        EXPECT_EQ(m.shown(0, 0), 0x1111);
        EXPECT_EQ(m.presents(), 1u);
        // B was copied 100 ms after the start: due when more than 500 ms have passed since then.
        EXPECT_EQ(m.secondary.msUntilDue(), 401u);
        m.clock.advance(400);  // B's age: exactly 500
        m.secondary.redraw();
        EXPECT_EQ(m.shown(0, 0), 0x1111);
        EXPECT_EQ(m.presents(), 1u);
        EXPECT_EQ(m.secondary.msUntilDue(), 1u);
        m.clock.advance(1);
        m.secondary.redraw();
        EXPECT_EQ(m.shown(0, 0), 0x2222);
        EXPECT_EQ(m.shown(8, 0), 0x1111);  // C is due too, but is one of the two newest
        EXPECT_EQ(m.presents(), 2u);
        // Nothing new: no present, and nothing falls due by time alone.
        m.clock.advance(5000);
        m.secondary.redraw();
        EXPECT_EQ(m.presents(), 2u);
        EXPECT_EQ(m.secondary.msUntilDue(), CSecondaryDisplayIfc::NOTHING_DUE);
        EXPECT_EQ(m.secondary.getCopyCount(), 3);  // B (shown, kept), C, D
    }
}

TEST(CSecondaryDisplayTest, TwoCopiesWaitForAThirdHoweverOldTheyAre) {
    Mirror m(0, 500);
    m.frame(kWhole, 0x1111);
    m.secondary.redraw();  // the first copy, at once
    ASSERT_EQ(m.shown(0, 0), 0x1111);
    m.clock.advance(10);
    m.frame(CXRect(0, 0, 4, 4), 0x2222);
    m.frame(CXRect(4, 0, 8, 4), 0x3333);
    m.clock.advance(100000);
    m.secondary.redraw();
    EXPECT_EQ(m.shown(0, 0), 0x1111);
    EXPECT_EQ(m.shown(4, 0), 0x1111);
    EXPECT_EQ(m.secondary.msUntilDue(), CSecondaryDisplayIfc::NOTHING_DUE);
    m.frame(CXRect(8, 0, 12, 4), 0x4444);  // the third newer copy
    EXPECT_EQ(m.secondary.msUntilDue(), 0u);
    m.secondary.redraw();
    EXPECT_EQ(m.shown(0, 0), 0x2222);
    EXPECT_EQ(m.shown(4, 0), 0x1111);
    EXPECT_EQ(m.shown(8, 0), 0x1111);
    m.frame(CXRect(12, 0, 16, 4), 0x5555);
    m.secondary.redraw();
    EXPECT_EQ(m.shown(4, 0), 0x3333);
    EXPECT_EQ(m.shown(8, 0), 0x1111);
}

TEST(CSecondaryDisplayTest, CopiesAreCutToTheScreenAndTheirMemoryIsCapped) {
    Mirror m(0, 500);
    m.frame(CXRect(-5, -5, 4, 4), 0);  // nothing painted outside; the copy is the part on the screen
    m.secondary.update(&m.screen, CXRect(-5, -5, 4, 4));
    m.secondary.update(&m.screen, CXRect(40, 0, 50, 10));  // wholly outside: no copy
    m.secondary.update(nullptr, kWhole);
    EXPECT_EQ(m.secondary.getCopyCount(), 2);
    EXPECT_EQ(m.secondary.getKeptBytes(), 2u * 4 * 4 * 2);

    // A screen whose whole copies are 8 MiB: the ninth passes the cap, so the oldest is shown and dropped.
    platform::FakeClock clock(0);
    const int side = 2048;
    CDirectDrawSurface big(nullptr, CXSize(side, side), 16, false);
    CSecondaryDisplay secondary(nullptr, CXSize(side, side), 500);
    auto* pixels = reinterpret_cast<uint16_t*>(big.GetDataPtr());
    const size_t copyBytes = size_t(side) * side * 2;
    for (int i = 1; i <= 8; ++i) {
        pixels[0] = static_cast<uint16_t>(i);
        secondary.update(&big, CXRect(0, 0, side, side));
    }
    EXPECT_EQ(secondary.getKeptBytes(), 8 * copyBytes);
    EXPECT_EQ(secondary.getView().pixels()[0], 0);
    pixels[0] = 9;
    secondary.update(&big, CXRect(0, 0, side, side));
    EXPECT_EQ(secondary.getCopyCount(), 8);
    EXPECT_LE(secondary.getKeptBytes(), CSecondaryDisplay::MAX_KEPT_BYTES);
    EXPECT_EQ(secondary.getView().pixels()[0], 1);  // the oldest, shown early
    secondary.redraw();
    EXPECT_EQ(secondary.getView().presentCount(), 1u);
    EXPECT_EQ(secondary.getView().pixels()[0], 1);
}

// The engine window with a second window: CreateSurface makes the secondary display with the command line's
// delay, every frame's copies feed it, the frame shows what is due and the frame loop's wake-up counts it.
TEST(CSecondaryDisplayTest, TheWindowFeedsItsSecondaryDisplayAndWakesForItsCopies) {
    platform::FakeClock clock(50);
    CWindow::setScreenFactory(&CScreenSetup::instance());
    struct Unset {
        ~Unset() { CWindow::setScreenFactory(nullptr); }
    } unset;
    platform::Window second;
    ASSERT_TRUE(second.create("second", 320, 240, false)) << second.error();
    for (const bool withSecond : {false, true}) {
        SCOPED_TRACE(withSecond);
        CCommandLine6 commandLine("-window -delay 500 -res 320 240");
        CWindow window(nullptr, &commandLine, nullptr, CXSize(320, 240), nullptr, CXString(""), true);
        window.OnActivateApp(true);
        ASSERT_EQ(window.CreateSurface(withSecond ? &second : nullptr), 0);
        ASSERT_EQ(window.getSecondaryDisplay() != nullptr, withSecond);
        auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->getSecondaryDisplay() != nullptr, withSecond);
        if (!withSecond) continue;
        auto* secondary = dynamic_cast<CSecondaryDisplay*>(window.getSecondaryDisplay());
        ASSERT_NE(secondary, nullptr);
        ASSERT_TRUE(secondary->getView().hasRenderer());
        auto* refresh = dynamic_cast<CRefreshScreen*>(window.GetRefreshScreenInterface());
        auto* screen = dynamic_cast<CDirectDrawSurface*>(window.GetScreenPtr());
        ASSERT_NE(refresh, nullptr);
        ASSERT_NE(screen, nullptr);

        CColor red(0xF8, 0, 0);
        refresh->SetBackground(&red);
        window.Invalidate();
        window.Tick();  // the first copy: shown at once
        const auto* shown = secondary->getView().pixels();
        EXPECT_EQ(shown[0], 0xF800);
        EXPECT_EQ(shown[320 * 240 - 1], 0xF800);
        const uint64_t presents = secondary->getView().presentCount();

        // Three more frames, 100 ms apart: the first of them is due 500 ms after it was copied.
        CColor colours[] = {CColor(0, 0xFC, 0), CColor(0, 0, 0xF8), CColor(0xF8, 0xFC, 0xF8)};
        for (CColor& colour : colours) {
            clock.advance(100);
            refresh->SetBackground(&colour);
            window.Invalidate();
            window.Tick();
        }
        EXPECT_EQ(shown[0], 0xF800);
        EXPECT_EQ(secondary->getView().presentCount(), presents);
        EXPECT_EQ(window.msUntilDue(), 301u);  // the green copy was made at 150: due at 651, now 350
        clock.advance(301);
        window.Tick();
        EXPECT_EQ(shown[0], 0x07E0);
        EXPECT_EQ(secondary->getView().presentCount(), presents + 1);
        window.Tick();  // nothing new: no present
        EXPECT_EQ(secondary->getView().presentCount(), presents + 1);
        std::vector<uint32_t> read;
        int w = 0, h = 0;
        ASSERT_TRUE(secondary->getView().readWindow(read, w, h));
        ASSERT_EQ(w, 320);
        EXPECT_EQ(read[0] & 0xF8FCF8, 0x00FC00u);
    }
}

// A paused game (its window inactive) draws no frame, yet its second window, uncovered meanwhile, shows its
// last picture again at the next pass of the frame loop; without such an event nothing is presented, and no
// copy made before the pause becomes due while it lasts.
TEST(CSecondaryDisplayTest, APausedGamesSecondWindowIsShownAgainWhenUncovered) {
    platform::FakeClock clock(50);
    CWindow::setScreenFactory(&CScreenSetup::instance());
    struct Unset {
        ~Unset() { CWindow::setScreenFactory(nullptr); }
    } unset;
    platform::Window second;
    ASSERT_TRUE(second.create("second", 320, 240, false)) << second.error();
    CCommandLine6 commandLine("-window -delay 500 -res 320 240");
    CWindow window(nullptr, &commandLine, nullptr, CXSize(320, 240), nullptr, CXString(""), true);
    window.OnActivateApp(true);
    ASSERT_EQ(window.CreateSurface(&second), 0);
    auto* secondary = dynamic_cast<CSecondaryDisplay*>(window.getSecondaryDisplay());
    auto* refresh = dynamic_cast<CRefreshScreen*>(window.GetRefreshScreenInterface());
    ASSERT_NE(secondary, nullptr);
    ASSERT_NE(refresh, nullptr);
    CColor red(0xF8, 0, 0), green(0, 0xFC, 0);
    refresh->SetBackground(&red);
    window.Invalidate();
    window.Tick();  // the first copy: shown at once
    clock.advance(100);
    refresh->SetBackground(&green);
    window.Invalidate();
    window.Tick();  // kept for later
    const uint64_t presents = secondary->getView().presentCount();

    window.OnActivateApp(false);
    clock.advance(1000);
    window.Tick();
    EXPECT_EQ(secondary->getView().presentCount(), presents);
    tandrel::test::pushWindowEvent(second.id(), SDL_WINDOWEVENT_EXPOSED);
    window.Tick();
    EXPECT_EQ(secondary->getView().presentCount(), presents + 1);
    EXPECT_EQ(secondary->getView().pixels()[0], 0xF800);  // the last picture, not a later copy
    std::vector<uint32_t> read;
    int w = 0, h = 0;
    ASSERT_TRUE(secondary->getView().readWindow(read, w, h));
    ASSERT_EQ(w, 320);
    EXPECT_EQ(read[0] & 0xF8FCF8, 0xF80000u);
    window.Tick();  // nothing lost since: no present
    EXPECT_EQ(secondary->getView().presentCount(), presents + 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
