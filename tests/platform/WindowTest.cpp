// The system window on SDL's dummy video driver (the tests' environment sets it).
#include "platform/Cursor.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::Window;

TEST(WindowTest, OpensHiddenWithTheGameSizeAndTheTitleInUtf8) {
    Window window;
    EXPECT_FALSE(window.isOpen());
    // SDL numbers its windows from 1, so 0 can stand for no window.
    EXPECT_EQ(window.id(), 0u);
    // The title comes in as Windows-1250 bytes and must reach SDL as UTF-8: B3 becomes C5 82, F3
    // becomes C3 B3 and 9F becomes C5 BA.
    ASSERT_TRUE(window.create("Gra \xB3\xF3\x9F", 640, 480, false)) << window.error();
    EXPECT_TRUE(window.isOpen());
    EXPECT_NE(window.id(), 0u);
    EXPECT_EQ(window.width(), 640);
    EXPECT_EQ(window.height(), 480);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_STREQ(SDL_GetWindowTitle(window.handle()), "Gra \xC5\x82\xC3\xB3\xC5\xBA");
    EXPECT_NE(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_HIDDEN, 0u);
    window.show();
    EXPECT_EQ(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_HIDDEN, 0u);
    window.setTitle("Inna");
    EXPECT_STREQ(SDL_GetWindowTitle(window.handle()), "Inna");
    window.destroy();
    EXPECT_FALSE(window.isOpen());
    window.destroy();  // a second time changes nothing
}

TEST(WindowTest, FullScreenCoversTheDesktopWithoutChangingItsMode) {
    Window window;
    ASSERT_TRUE(window.create("x", 400, 300, true)) << window.error();
    EXPECT_TRUE(window.isFullScreen());
    // This SDL flag consists of more than one bit, so the masked value is compared with the whole
    // flag; a test for non-zero would also accept ordinary full screen.
    EXPECT_EQ(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    // The size reported stays the one asked for, not that of the desktop.
    EXPECT_EQ(window.width(), 400);
    EXPECT_EQ(window.height(), 300);
}

TEST(WindowTest, ASizeThatIsNotPositiveGivesNoWindow) {
    Window window;
    EXPECT_FALSE(window.create("x", 0, 480, false));
    EXPECT_FALSE(window.error().empty());
    EXPECT_FALSE(window.create("x", 640, -1, false));
    EXPECT_FALSE(window.isOpen());
}

TEST(WindowTest, InWindowModeWindowPixelsAreClientPoints) {
    Window window;
    ASSERT_TRUE(window.create("x", 640, 480, false));
    int x = 17, y = 479;
    window.toClient(x, y);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 479);
}

TEST(WindowTest, AScaledPictureKeepsItsAspectAndPointsAreScaledBack) {
    Window window;
    ASSERT_TRUE(window.create("x", 400, 300, false));
    // Twice the game's width but three times its height: the picture is doubled and centred vertically.
    SDL_SetWindowSize(window.handle(), 800, 900);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.handle(), &w, &h);
    // The numbers in the table below hold only for this exact size, so the test stops here if the
    // resize did not take effect.
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 900);
    struct Case {
        int wx, wy, x, y;
    };
    // The scale is the smaller of 800/400 and 900/300, so 2; the picture is 600 high and starts at
    // (900 - 600) / 2 = 150. Thus 749 gives (749 - 150) / 2 = 299. Points above the picture are
    // not clamped: 0 gives -75.
    const Case cases[] = {{0, 150, 0, 0}, {799, 749, 399, 299}, {400, 450, 200, 150}, {0, 0, 0, -75}, {1, 151, 0, 0}};
    for (const Case& c : cases) {
        int x = c.wx, y = c.wy;
        window.toClient(x, y);
        EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
    }
}

TEST(WindowTest, ConfiningAndMovingWithoutAWindowChangeNothing) {
    Window window;
    window.confineCursor(0, 0, 10, 10);
    window.releaseCursor();
    window.moveTo(5, 5);
    int x = -1, y = -1;
    window.position(x, y);
    // Without a window the outputs are set to 0 rather than left at -1, so a caller does not go on
    // with stale values.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(WindowTest, ConfinementIsGivenInClientPointsAndReleased) {
    Window window;
    ASSERT_TRUE(window.create("x", 400, 300, false));
    SDL_SetWindowSize(window.handle(), 800, 600);
    // The arguments are left, top, right and bottom. At a scale of 2 the corner becomes 20, 40 and
    // the size (110 - 10) * 2 = 200 by (70 - 20) * 2 = 100.
    window.confineCursor(10, 20, 110, 70);
    const SDL_Rect* rect = SDL_GetWindowMouseRect(window.handle());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->x, 20);
    EXPECT_EQ(rect->y, 40);
    EXPECT_EQ(rect->w, 200);
    EXPECT_EQ(rect->h, 100);
    window.releaseCursor();
    // SDL gives a null rectangle when the mouse is not confined.
    EXPECT_EQ(SDL_GetWindowMouseRect(window.handle()), nullptr);
}

TEST(CursorTest, BadImagesGiveNoCursorAndShowingOneChangesNothing) {
    // An open window means the video system is running, so the refusals below come from the images
    // and not from a missing display.
    Window window;
    ASSERT_TRUE(window.create("x", 64, 64, false));
    const std::vector<uint32_t> pixels(16 * 16, 0xFF000000u);
    const platform::Cursor noPixels(16, 16, nullptr, 0, 0);
    // Columns run from 0 to 15, so a hot spot at 16 is the first one outside.
    const platform::Cursor hotSpotOutside(16, 16, pixels.data(), 16, 0);
    const platform::Cursor noSize(0, 16, pixels.data(), 0, 0);
    for (const platform::Cursor* cursor : {&noPixels, &hotSpotOutside, &noSize}) {
        EXPECT_FALSE(cursor->isValid());
        cursor->show();
    }
}

TEST(CursorTest, WithoutADisplayNoCursorIsMadeAndVisibilityIsOff) {
    // Tests may share one process, so this also needs the windows of earlier tests to have shut
    // the video system down when they were destroyed.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const std::vector<uint32_t> pixels(4, 0xFFFFFFFFu);
    const platform::Cursor cursor(2, 2, pixels.data(), 1, 1);
    EXPECT_FALSE(cursor.isValid());
    platform::Cursor::setVisible(true);
    EXPECT_FALSE(platform::Cursor::isVisible());
}

TEST(CursorTest, ImagesBecomeCursorsWhereTheDisplayHasThem) {
    Window window;
    ASSERT_TRUE(window.create("x", 64, 64, false));
    std::vector<uint32_t> pixels(8 * 8, 0x00000000u);
    // Fills the diagonal: pixel i of row i, at index i * 8 + i.
    for (int i = 0; i < 8; ++i) pixels[i * 8 + i] = 0xFFFF0000u;
    {
        // The inner block destroys the cursor while the window is still open, before visibility is
        // checked.
        const platform::Cursor cursor(8, 8, pixels.data(), 0, 0);
        // The dummy display makes no cursors; a real one does.
        if (cursor.isValid()) {
            cursor.show();
            EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
        }
    }
    platform::Cursor::setVisible(false);
    EXPECT_FALSE(platform::Cursor::isVisible());
    platform::Cursor::setVisible(true);
    EXPECT_TRUE(platform::Cursor::isVisible());
}


// Rows kept above the picture for a menu bar: the window grows by them, the picture and the client points
// start below them, and the window's place is the picture's; full screen keeps none.
TEST(WindowTest, RowsKeptAboveThePictureMoveItAndItsPointsDown) {
    Window window;
    EXPECT_FALSE(window.setTopInset(20));  // no window yet
    ASSERT_TRUE(window.create("x", 320, 200, false));
    ASSERT_TRUE(window.setTopInset(21));
    EXPECT_EQ(window.topInset(), 21);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.handle(), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 221);
    EXPECT_EQ(window.width(), 320);
    EXPECT_EQ(window.height(), 200);
    struct Case {
        int wx, wy, x, y;
    };
    // Client rows are window rows less the 21 kept above: 220 gives 199, the last row of the
    // picture, and 3 gives -18, a point inside the kept rows.
    for (const Case& c : {Case{0, 21, 0, 0}, Case{319, 220, 319, 199}, Case{5, 3, 5, -18}}) {
        int x = c.wx, y = c.wy;
        window.toClient(x, y);
        EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
    }
    int left = 0, top = 0, frameLeft = 0, frameTop = 0;
    SDL_GetWindowPosition(window.handle(), &frameLeft, &frameTop);
    window.position(left, top);
    EXPECT_EQ(left, frameLeft);
    // SDL reports the top of the whole window, while position gives the top of the picture, 21
    // rows lower.
    EXPECT_EQ(top, frameTop + 21);
    EXPECT_FALSE(window.setTopInset(-1));

    Window full;
    ASSERT_TRUE(full.create("x", 320, 200, true));
    // Refused in full screen, and the inset has to stay 0 rather than keep the value asked for.
    EXPECT_FALSE(full.setTopInset(21));
    EXPECT_EQ(full.topInset(), 0);
}

} // namespace
