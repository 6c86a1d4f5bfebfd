// The background painted into the dirty rectangles: one colour, a picture, and pictures larger than the
// screen scrolled and wrapped (scroll modes 1, 2 and 3).
#include "graphics/CBackgroundManager.h"
#include "graphics/CRefreshRegion.h"
#include "graphics/CRefreshScreen.h"

#include "GraphicsRecorders.h"
#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t kUntouched = 0xFFFF;

// A distinct pixel for each background point (never kUntouched on the sizes used here).
uint16_t pattern(int x, int y) { return static_cast<uint16_t>((x * 7 + y * 131) % 0xFFF0); }

std::unique_ptr<CGraphicsObject> picture(int w, int h) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), 16);
    auto* p = reinterpret_cast<uint16_t*>(object->GetDataPtr());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * w + x] = pattern(x, y);
    return object;
}

uint16_t pixelAt(CGraphicsObject& o, int x, int y) {
    return reinterpret_cast<uint16_t*>(o.GetDataPtr())[y * o.Width() + x];
}

// A refresh screen without a window and a 16-bit destination of its size, filled with kUntouched.
struct Screen {
    Screen(int w, int h) : screen(nullptr, CXSize(w, h), 16, false), destination(nullptr, CXSize(w, h), 16) { clear(); }
    void clear() {
        auto* p = reinterpret_cast<uint16_t*>(destination.GetDataPtr());
        std::fill(p, p + destination.Width() * destination.Height(), kUntouched);
    }
    // Paints the background into the region's entries.
    void paint(CRefreshRegion& region) { background().Redraw(&destination, &region); }
    CRefreshScreen::CBackgroundManager& background() { return *manager(); }
    CRefreshScreen::CBackgroundManager* manager();
    // Every pixel of the destination compared with expected(x, y).
    void expectFrame(const std::function<uint16_t(int, int)>& expected) {
        for (int y = 0; y < destination.Height(); ++y) {
            for (int x = 0; x < destination.Width(); ++x) {
                ASSERT_EQ(pixelAt(destination, x, y), expected(x, y)) << "at " << x << "," << y;
            }
        }
    }
    CRefreshScreen screen;
    CGraphicsObject destination;
    std::unique_ptr<CRefreshScreen::CBackgroundManager> own;
};

CRefreshScreen::CBackgroundManager* Screen::manager() {
    if (!own) own = std::make_unique<CRefreshScreen::CBackgroundManager>(nullptr, &screen);
    return own.get();
}

bool inside(const std::vector<CXRect>& rects, int x, int y) {
    for (const CXRect& r : rects)
        if (r.IsInRect(x, y)) return true;
    return false;
}

TEST(BackgroundTest, WithoutABackgroundNothingIsPainted) {
    Screen s(20, 10);
    CRefreshRegion whole(true);
    s.paint(whole);
    s.expectFrame([](int, int) { return kUntouched; });
}

TEST(BackgroundTest, ColourFillsOnlyTheDirtyRectanglesAndNullIsDarkGrey) {
    Screen s(30, 20);
    CGraphicsObject grey(nullptr, CXSize(1, 1), 16);
    CColor seven(7, 7, 7);
    grey.Fill(&seven);
    const uint16_t greyPixel = pixelAt(grey, 0, 0);
    s.background().SetBackground(static_cast<CColor*>(nullptr));
    EXPECT_EQ(s.background().getScrollMode(), 0);
    CRefreshRegion region(false);
    const std::vector<CXRect> rects = {{2, 3, 10, 8}, {15, 0, 30, 4}};
    for (CXRect r : rects) region.addRect(&r);
    s.paint(region);
    s.expectFrame([&](int x, int y) { return inside(rects, x, y) ? greyPixel : kUntouched; });
}

TEST(BackgroundTest, PictureOfTheScreenSizeIsCopiedIntoTheDirtyRectangles) {
    Screen s(40, 30);
    auto image = picture(40, 30);
    s.background().SetBackground(image.get());
    CRefreshRegion region(false);
    const std::vector<CXRect> rects = {{0, 0, 5, 5}, {20, 10, 40, 30}};
    for (CXRect r : rects) region.addRect(&r);
    s.paint(region);
    s.expectFrame([&](int x, int y) { return inside(rects, x, y) ? pattern(x, y) : kUntouched; });
}

TEST(BackgroundTest, EmptyPictureDrawsNothing) {
    Screen s(20, 10);
    CGraphicsObject empty(nullptr);
    s.background().SetBackground(&empty);
    CRefreshRegion whole(true);
    s.paint(whole);
    s.expectFrame([](int, int) { return kUntouched; });
}

// The screen's 800 × 600 with a 1600 × 600 picture: at (1000, 0) columns 1000-1599 show at x 0-599 and
// columns 0-199 at x 600-799; a position of -100 is taken as 1500.
TEST(BackgroundTest, WidePictureWrapsAtItsRightEdge) {
    Screen s(800, 600);
    auto image = picture(1600, 600);
    s.background().SetBackground(image.get());
    EXPECT_EQ(s.background().getScrollMode(), 1);
    for (int position : {1000, -100}) {
        SCOPED_TRACE(position);
        const int ox = (position + 1600) % 1600;
        s.clear();
        s.background().getBackground()->SetPosition(position, 0);
        CRefreshRegion whole(true);
        s.paint(whole);
        EXPECT_EQ(s.background().getBackground()->GetPosition(), CXPoint(ox, 0));
        s.expectFrame([&](int x, int y) { return pattern((ox + x) % 1600, y); });
    }
}

// Mode 1 with a dirty rectangle across the seam and one past it: each pixel shows its wrapped column.
TEST(BackgroundTest, HorizontalWrapPaintsEveryDirtyRectangleAtItsWrappedColumns) {
    Screen s(40, 30);
    auto image = picture(70, 30);
    s.background().SetBackground(image.get());
    s.background().getBackground()->SetPosition(50, 0);
    CRefreshRegion region(false);
    const std::vector<CXRect> rects = {{10, 2, 30, 9}, {35, 20, 40, 30}};
    for (CXRect r : rects) region.addRect(&r);
    s.paint(region);
    s.expectFrame([&](int x, int y) { return inside(rects, x, y) ? pattern((50 + x) % 70, y) : kUntouched; });
}

TEST(BackgroundTest, TallPictureWrapsAtItsBottomEdge) {
    Screen s(40, 30);
    auto image = picture(40, 90);
    s.background().SetBackground(image.get());
    EXPECT_EQ(s.background().getScrollMode(), 2);
    s.background().getBackground()->SetPosition(0, 75);
    CRefreshRegion whole(true);
    s.paint(whole);
    s.expectFrame([&](int x, int y) { return pattern(x, (75 + y) % 90); });
}

// Mode 3: a picture larger both ways, inside, across the right edge, across the bottom edge and across both.
TEST(BackgroundTest, LargePictureWrapsBothWays) {
    Screen s(40, 30);
    auto image = picture(60, 50);
    s.background().SetBackground(image.get());
    EXPECT_EQ(s.background().getScrollMode(), 3);
    for (CXPoint offset : {CXPoint(5, 7), CXPoint(30, 0), CXPoint(0, 35), CXPoint(45, 40), CXPoint(-10, -3)}) {
        SCOPED_TRACE(offset);
        s.clear();
        s.background().getBackground()->SetPosition(offset);
        CRefreshRegion region(false);
        const std::vector<CXRect> rects = {{0, 0, 40, 12}, {3, 12, 37, 30}};
        for (CXRect r : rects) region.addRect(&r);
        s.paint(region);
        const int ox = (offset.x % 60 + 60) % 60, oy = (offset.y % 50 + 50) % 50;
        s.expectFrame([&](int x, int y) { return inside(rects, x, y) ? pattern((ox + x) % 60, (oy + y) % 50) : kUntouched; });
    }
}

// A picture wider but lower than the screen keeps mode 0 until it is moved; then the first offset that is
// not 0 decides, and the mode stays.
TEST(BackgroundTest, ModeZeroTurnsIntoTheDirectionOfTheFirstMove) {
    struct Case {
        CXPoint first;
        int mode;
    };
    for (const Case& c : {Case{{5, 0}, 1}, Case{{0, 5}, 2}, Case{{5, 5}, 1}}) {
        Screen s(40, 30);
        auto image = picture(60, 20);
        s.background().SetBackground(image.get());
        CRefreshRegion whole(true);
        s.paint(whole);
        EXPECT_EQ(s.background().getScrollMode(), 0);
        s.expectFrame([&](int x, int y) { return y < 20 ? pattern(x, y) : kUntouched; });
        s.background().getBackground()->SetPosition(c.first);
        s.paint(whole);
        EXPECT_EQ(s.background().getScrollMode(), c.mode);
        s.background().getBackground()->SetPosition(0, 0);
        s.paint(whole);
        EXPECT_EQ(s.background().getScrollMode(), c.mode);
    }
}

TEST(BackgroundTest, SurfaceGivenIsTakenOverAndDecidesTheMode) {
    Screen s(40, 30);
    s.background().setBackground(picture(40, 60).release());
    EXPECT_EQ(s.background().getScrollMode(), 2);
    CRefreshRegion whole(true);
    s.paint(whole);
    s.expectFrame([&](int x, int y) { return pattern(x, y); });
    s.background().setBackground(nullptr);
    EXPECT_EQ(s.background().getBackground(), nullptr);
}

}  // namespace

namespace {

// Fault of old: the object a background was copied from was left with the copy as its destiny, so it went on
// drawing into the background and never again where it drew before.
TEST(BackgroundTest, AnObjectCopiedAsBackgroundKeepsItsDestiny) {
    Screen s(8, 6);
    auto source = picture(8, 6);
    CGraphicsObject elsewhere(nullptr, CXSize(8, 6), 16);
    source->SetDestiny(&elsewhere);
    s.screen.SetBackground(source.get());
    ASSERT_NE(s.screen.getBackgroundIfc(), nullptr);
    EXPECT_EQ(pixelAt(*s.screen.getBackgroundIfc(), 3, 2), pattern(3, 2));
    EXPECT_EQ(source->GetDestiny(), &elsewhere);
    // Replaced by another: the first object is not reached again.
    auto second = picture(8, 6);
    s.screen.SetBackground(second.get());
    source.reset();
    s.screen.SetBackground(static_cast<CGraphicsObject*>(nullptr));
}

} // namespace
