// The display on SDL's dummy video driver (software renderer): uploads of
// dirty rectangles, the full-screen scaling and pixel-exact read-back.
#include "platform/Display.h"
#include "platform/TextStamp.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::Display;
using platform::ScreenPlacement;
using platform::Window;

TEST(DisplayTest, FitScreenKeepsTheAspectAndFillsTheWindow) {
    struct Case {
        int windowW, windowH, gameW, gameH;
        double scale;
        int x, y, w, h;
    };
    const Case cases[] = {
        {800, 600, 800, 600, 1.0, 0, 0, 800, 600},       // window mode: exactly the game's size
        {1920, 1080, 800, 600, 1.8, 240, 0, 1440, 1080},  // full height, black bands beside
        {1280, 1024, 800, 600, 1.6, 0, 32, 1280, 960},    // full width, black bands above and below
        {1600, 1200, 800, 600, 2.0, 0, 0, 1600, 1200},
        {2560, 1440, 640, 480, 3.0, 320, 0, 1920, 1440},  // 3 fits in height exactly
        {1700, 1300, 800, 600, 2.125, 0, 12, 1700, 1275},
        {640, 480, 800, 600, 0.8, 0, 0, 640, 480},        // smaller than the game
        {1024, 600, 800, 600, 1.0, 112, 0, 800, 600},
        {400, 600, 800, 600, 0.5, 0, 150, 400, 300},
    };
    for (const Case& c : cases) {
        const ScreenPlacement p = platform::fitScreen(c.windowW, c.windowH, c.gameW, c.gameH);
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH);
        EXPECT_DOUBLE_EQ(p.scale, c.scale);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
    }
}

TEST(DisplayTest, ToClientUndoesTheSameScaling) {
    // The window's mouse mapping and the display's placement agree: the picture's corners map to the
    // game's corners, once.
    Window window;
    ASSERT_TRUE(window.create("x", 320, 200, false)) << window.error();
    int x = 0, y = 0;
    window.toClient(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    x = 319, y = 199;
    window.toClient(x, y);
    EXPECT_EQ(x, 319);
    EXPECT_EQ(y, 199);
}

TEST(DisplayTest, RejectsBadSizesAndWorksWithoutAWindow) {
    Display display;
    EXPECT_FALSE(display.open(nullptr, 0, 10));
    EXPECT_FALSE(display.open(nullptr, 10, -1));
    ASSERT_TRUE(display.open(nullptr, 8, 4));
    EXPECT_FALSE(display.hasRenderer());
    EXPECT_EQ(display.pitch(), 8);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(display.pixels()[i], 0);
    display.copyRect(2, 1, 5, 3);
    display.present();
    EXPECT_EQ(display.presentCount(), 1u);
    std::vector<uint32_t> read;
    int w, h;
    EXPECT_FALSE(display.readWindow(read, w, h));
}

class DisplayWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.create("display", 64, 48, false)) << window.error();
        ASSERT_TRUE(display.open(&window, 64, 48)) << display.error();
        ASSERT_TRUE(display.hasRenderer());
    }
    // A 5-6-5 test picture: every pixel different in its neighbourhood.
    void paint(uint16_t seed) {
        for (int y = 0; y < display.height(); ++y)
            for (int x = 0; x < display.width(); ++x)
                display.pixels()[y * display.pitch() + x] = static_cast<uint16_t>((x * 0x841 + y * 0x3F + seed) & 0xFFFF);
    }
    // The 5-6-5 pixel a shown 8-8-8 pixel stands for (the renderer widens each channel; its top bits stay).
    static uint16_t to565(uint32_t rgb) {
        return static_cast<uint16_t>(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
    }
    void expectShown() {
        std::vector<uint32_t> read;
        int w = 0, h = 0;
        ASSERT_TRUE(display.readWindow(read, w, h));
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 48);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(to565(read[i]), display.pixels()[i]) << "pixel " << i % w << "," << i / w;
    }
    Window window;
    Display display;
};

TEST_F(DisplayWindowTest, TheFirstPresentUploadsTheWholeScreenThenOnlyDirtyRectangles) {
    paint(1);
    display.copyRect(3, 4, 10, 9);
    display.present();  // the texture starts undefined: everything goes up once
    EXPECT_EQ(display.lastUploads(), (std::vector<int>{0, 0, 64, 48}));
    expectShown();

    paint(7);  // changes everything in memory, but only two rectangles are declared dirty
    display.copyRect(-5, -5, 10, 8);     // cut to the screen
    display.copyRect(60, 40, 100, 100);
    display.copyRect(20, 20, 20, 30);    // empty: skipped
    display.present();
    EXPECT_EQ(display.lastUploads(), (std::vector<int>{0, 0, 10, 8, 60, 40, 64, 48}));
    std::vector<uint32_t> read;
    int w, h;
    ASSERT_TRUE(display.readWindow(read, w, h));
    EXPECT_EQ(to565(read[0]), display.pixels()[0]);               // uploaded
    EXPECT_EQ(to565(read[63 + 47 * 64]), display.pixels()[63 + 47 * 64]);
    EXPECT_NE(to565(read[30 + 30 * 64]), display.pixels()[30 + 30 * 64]);  // not uploaded

    const uint64_t presents = display.presentCount();
    display.present();  // nothing queued: nothing shown
    EXPECT_EQ(display.presentCount(), presents);
}

TEST_F(DisplayWindowTest, FlipUploadsTheWholeFrameAndALostTextureIsRefilled) {
    paint(3);
    display.flipFrame();
    display.present();
    expectShown();
    paint(11);
    display.contentLost();
    display.copyRect(1, 1, 2, 2);
    display.present();
    EXPECT_EQ(display.lastUploads(), (std::vector<int>{0, 0, 64, 48}));
    expectShown();
}

// A note is written over the window's picture, never into the screen memory; it stays over later uploads,
// costs no frame when it does not change, and the picture comes back when it is taken away.
TEST_F(DisplayWindowTest, ANoteStaysOverThePictureInTheWindowOnly) {
    std::vector<uint32_t> stamp;
    int stampW = 0, stampH = 0;
    platform::TextStamp::render("8:", stamp, stampW, stampH);
    const int noteX = 2, noteY = 3;
    // What the window shows: the note where it stands, the screen memory elsewhere (unless only the note
    // is looked at).
    auto expectNoteShown = [&](bool noteOnly = false) {
        std::vector<uint32_t> read;
        int w = 0, h = 0;
        ASSERT_TRUE(display.readWindow(read, w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inNote = x >= noteX && x < noteX + stampW && y >= noteY && y < noteY + stampH;
                const uint32_t shown = read[y * w + x] & 0xFFFFFFu;
                if (inNote)
                    ASSERT_EQ(shown, stamp[(y - noteY) * stampW + (x - noteX)]) << x << "," << y;
                else if (!noteOnly)
                    ASSERT_EQ(to565(shown), display.pixels()[y * w + x]) << x << "," << y;
            }
    };
    paint(1);
    display.flipFrame();
    display.present();
    const std::vector<uint16_t> memory(display.pixels(), display.pixels() + 64 * 48);

    display.setNote(noteX, noteY, "8:");
    EXPECT_EQ(display.note(), "8:");
    EXPECT_TRUE(display.present());  // a new note is a change of the picture
    expectNoteShown();
    EXPECT_EQ(std::vector<uint16_t>(display.pixels(), display.pixels() + 64 * 48), memory);

    display.setNote(noteX, noteY, "8:");  // the same note: nothing to show
    EXPECT_FALSE(display.present());

    paint(7);  // a frame over the note, then one beside it
    display.copyRect(0, 0, 20, 20);
    EXPECT_TRUE(display.present());
    expectNoteShown(true);
    display.copyRect(40, 30, 64, 48);
    EXPECT_TRUE(display.present());
    expectNoteShown(true);
    display.copyRect(0, 0, 64, 48);
    display.contentLost();
    EXPECT_TRUE(display.present());
    expectNoteShown();

    display.setNote(noteX, noteY, "");  // taken away: the picture under it comes back
    EXPECT_TRUE(display.present());
    expectShown();
}

TEST(TextStampTest, EachCharacterHasACellOfInkOnPaperAndUnknownCharactersAreBlank) {
    using platform::TextStamp;
    std::vector<uint32_t> pixels;
    int w = -1, h = -1;
    TextStamp::render("", pixels, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(pixels.empty());

    const std::string text = "0123456789:-.FPS x";
    TextStamp::render(text, pixels, w, h);
    ASSERT_EQ(w, static_cast<int>(text.size()) * TextStamp::CELL_WIDTH);
    ASSERT_EQ(h, TextStamp::CELL_HEIGHT);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
    std::vector<std::vector<uint32_t>> cells;
    for (size_t i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "'" << text[i] << "'");
        std::vector<uint32_t> cell;
        int ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < TextStamp::CELL_WIDTH; ++x) {
                const uint32_t p = pixels[y * w + i * TextStamp::CELL_WIDTH + x];
                ASSERT_TRUE(p == TextStamp::INK || p == TextStamp::PAPER);
                // Letters keep off the cell's first column and row and its last row: neighbours never touch.
                if (x == 0 || y == 0 || y == h - 1) ASSERT_EQ(p, TextStamp::PAPER) << x << "," << y;
                ink += p == TextStamp::INK;
                cell.push_back(p);
            }
        const bool blank = text[i] == ' ' || text[i] == 'x';
        EXPECT_EQ(ink == 0, blank);
        if (!blank) {
            for (const std::vector<uint32_t>& other : cells) EXPECT_NE(cell, other);  // every letter its own
            cells.push_back(cell);
        }
    }
}

} // namespace
