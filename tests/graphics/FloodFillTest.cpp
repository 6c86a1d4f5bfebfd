// The flood fill: regions, spans, the painted target, bounds, and a large
// region whose shape would need a deep recursion.
#include "graphics/CGraphicsObject.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using pixeltest::makeObject;

using Pixels = std::vector<uint16_t>;

struct Fill {
    CXRect box;
    std::vector<_floodfill> spans;  // the array the object keeps; its size is the number recorded
    Pixels target;
};

// Fills the picture from p in red (0xF800 at 16 bits) into a fresh target. The spans array moves into
// the result, so the object's pointer to it stays good while the result lives.
Fill fill(CGraphicsObject& picture, CXPoint p, int capacity = -1) {
    Fill out;
    const size_t n = static_cast<size_t>(picture.Width() * picture.Height());
    out.target.assign(n, 0);
    out.spans.resize(capacity < 0 ? n : static_cast<size_t>(capacity));
    out.box = picture.PrepareFloodFill(p, CColor(255, 0, 0), reinterpret_cast<char*>(out.target.data()),
                                       out.spans.data(), static_cast<int>(out.target.size()),
                                       static_cast<int>(out.spans.size()));
    out.spans.resize(static_cast<size_t>(picture.getFFEnterances()));  // shrinking keeps the buffer
    return out;
}

bool operator==(const _floodfill& a, const _floodfill& b) { return a.x == b.x && a.y == b.y && a.length == b.length; }

TEST(FloodFillTest, OneRowOfFillablePixels) {
    std::unique_ptr<CGraphicsObject> picture(makeObject(4, 1, 16, Pixels{1, 2, 3, 4}));
    const Fill f = fill(*picture, CXPoint(2, 0));
    ASSERT_EQ(f.spans.size(), 1u);
    EXPECT_TRUE(f.spans[0] == (_floodfill{0, 0, 4}));
    EXPECT_EQ(f.box, CXRect(0, 0, 4, 0));
    EXPECT_EQ(f.target, Pixels(4, 0xF800));
}

TEST(FloodFillTest, RegionsBoundedByZeroPixels) {
    // 0 pixels are walls. The region left of the wall holds a U shape that the fill must go round.
    const char* rows[] = {
        "11011",
        "10011",
        "11011",
        "00011",
    };
    Pixels pixels;
    for (const char* row : rows) {
        for (const char* c = row; *c != 0; ++c) pixels.push_back(*c == '1' ? 7 : 0);
    }
    std::unique_ptr<CGraphicsObject> picture(makeObject(5, 4, 16, pixels));
    const Fill left = fill(*picture, CXPoint(0, 2));
    const Pixels wantLeft = {0xF800, 0xF800, 0, 0, 0, 0xF800, 0, 0, 0, 0, 0xF800, 0xF800, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(left.target, wantLeft);
    EXPECT_EQ(left.box, CXRect(0, 0, 2, 2));
    EXPECT_EQ(left.spans.size(), 3u);

    const Fill right = fill(*picture, CXPoint(4, 3));
    EXPECT_EQ(right.box, CXRect(3, 0, 5, 3));
    EXPECT_EQ(right.spans.size(), 4u);

    // Repainting the recorded region in another colour.
    Pixels target(20, 0);
    picture->FloodFill(CColor(0, 0, 255), reinterpret_cast<char*>(target.data()), 20);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(target[i], right.target[i] != 0 ? 0x001F : 0) << i;

    // A start on a 0 pixel or outside the image fills nothing.
    for (CXPoint p : {CXPoint(2, 0), CXPoint(-1, 0), CXPoint(5, 0), CXPoint(INT_MAX, INT_MIN)}) {
        const Fill none = fill(*picture, p);
        EXPECT_TRUE(none.spans.empty());
        EXPECT_EQ(none.target, Pixels(20, 0));
    }
}

TEST(FloodFillTest, AWholeScreenAndADeepSerpentine) {
    // 800 × 600 of fillable pixels: one span per row.
    std::unique_ptr<CGraphicsObject> screen(makeObject(800, 600, 16, Pixels(800 * 600, 1)));
    const Fill all = fill(*screen, CXPoint(400, 300));
    EXPECT_EQ(all.spans.size(), 600u);
    EXPECT_EQ(all.box, CXRect(0, 0, 800, 599));
    EXPECT_EQ(all.target, Pixels(800 * 600, 0xF800));

    // A serpentine path one pixel wide up and down the whole screen: every odd column a wall with a
    // gap at alternating ends. Every pixel of the path is a span of its own and, recursing per span,
    // one call level: 240 000 levels deep.
    Pixels maze(800 * 600, 1);
    for (int x = 1; x < 800; x += 2) {
        for (int y = 0; y < 600; ++y) maze[static_cast<size_t>(y * 800 + x)] = 0;
        maze[static_cast<size_t>(((x / 2) % 2 == 0 ? 599 : 0) * 800 + x)] = 1;
    }
    std::unique_ptr<CGraphicsObject> path(makeObject(800, 600, 16, maze));
    const Fill deep = fill(*path, CXPoint(0, 0));
    size_t open = 0;
    for (size_t i = 0; i < maze.size(); ++i) {
        ASSERT_EQ(deep.target[i] != 0, maze[i] != 0) << i;
        open += maze[i] != 0;
    }
    EXPECT_EQ(open, 400u * 600u + 400u);
    // One span per pixel of a column, but the gaps join columns into one span on the first row (199
    // joins and one gap at the right edge: 201 spans) and on the last row (200 joins: 200 spans).
    EXPECT_EQ(deep.spans.size(), 598u * 400u + 201u + 200u);
    EXPECT_EQ(deep.box, CXRect(0, 0, 800, 599));
}

TEST(FloodFillTest, TargetAndSpansAreBounded) {
    std::unique_ptr<CGraphicsObject> picture(makeObject(10, 10, 16, Pixels(100, 1)));
    // Room for three spans: the fill stops there.
    const Fill few = fill(*picture, CXPoint(0, 0), 3);
    EXPECT_EQ(few.spans.size(), 3u);
    size_t painted = 0;
    for (uint16_t p : few.target) painted += p != 0;
    EXPECT_EQ(painted, 30u);

    // A target smaller than the picture is not written.
    Pixels small(50, 0);
    std::vector<_floodfill> spans(100);
    picture->PrepareFloodFill(CXPoint(0, 0), CColor(255, 0, 0), reinterpret_cast<char*>(small.data()), spans.data(), 50, 100);
    EXPECT_EQ(picture->getFFEnterances(), 0);
    EXPECT_EQ(small, Pixels(50, 0));

    // Recorded spans that do not fit the target or the image are skipped when painting again.
    std::vector<_floodfill> own(10);
    Pixels target(100, 0);
    picture->PrepareFloodFill(CXPoint(0, 0), CColor(255, 0, 0), reinterpret_cast<char*>(target.data()), own.data(), 100, 10);
    own[0] = _floodfill{8, 0, 5};   // past the row's end
    own[1] = _floodfill{0, 10, 1};  // below the image
    own[2] = _floodfill{-1, 0, 2};
    Pixels again(95, 0);
    picture->FloodFill(CColor(0, 0, 255), reinterpret_cast<char*>(again.data()), 95);  // the last row does not fit
    EXPECT_EQ(again[0], 0);
    EXPECT_EQ(again[30], 0x001F);
    EXPECT_EQ(again[94], 0);
}

} // namespace
