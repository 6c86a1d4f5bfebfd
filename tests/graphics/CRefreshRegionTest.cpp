// The dirty-rectangle list: the cutting of a new rectangle against a stored one, the whole-screen state and
// its bound.
#include "graphics/CRefreshRegion.h"

#include "GraphicsRecorders.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<CXRect> stored(CRefreshRegion& region) {
    std::vector<CXRect> out;
    for (int i = 0; i < region.getSize(); ++i) out.push_back(*region.rectAt(i));
    return out;
}

void add(CRefreshRegion& region, CXRect r) { region.addRect(&r); }

TEST(CRefreshRegionTest, StartsInTheStateAsked) {
    CRefreshRegion whole(true);
    EXPECT_TRUE(whole.isWholeScreen());
    ASSERT_EQ(whole.getSize(), 1);
    EXPECT_EQ(whole.rectAt(0), nullptr);
    CRefreshRegion empty(false);
    EXPECT_FALSE(empty.isWholeScreen());
    EXPECT_EQ(empty.getSize(), 0);
}

// One stored rectangle E = (10, 10, 20, 20), then N: the pieces of N that E does not cover, in order, for each
// of the sixteen ways N can lie against E.
struct CutCase {
    const char* name;
    CXRect n;
    std::vector<CXRect> after;  // the whole list afterwards
};

TEST(CRefreshRegionTest, CutsANewRectangleAgainstTheFirstOneItOverlaps) {
    const CXRect e(10, 10, 20, 20);
    const std::vector<CutCase> cases = {
        {"inside", {12, 12, 18, 18}, {e}},
        {"equal", {10, 10, 20, 20}, {e}},
        {"covers", {5, 5, 25, 25}, {{5, 5, 25, 25}}},
        {"right down", {15, 15, 30, 30}, {e, {20, 15, 30, 30}, {15, 20, 20, 30}}},
        {"left up", {5, 5, 15, 15}, {e, {5, 5, 10, 15}, {10, 5, 15, 10}}},
        {"left down", {5, 15, 15, 25}, {e, {5, 15, 10, 25}, {10, 20, 15, 25}}},
        {"up right", {15, 5, 25, 15}, {e, {15, 5, 25, 10}, {20, 10, 25, 15}}},
        {"left right down", {5, 15, 25, 25}, {e, {5, 15, 10, 25}, {10, 20, 20, 25}, {20, 15, 25, 25}}},
        {"up", {12, 5, 18, 15}, {e, {12, 5, 18, 10}}},
        {"left", {5, 12, 15, 18}, {e, {5, 12, 10, 18}}},
        {"up right down", {15, 5, 25, 25}, {e, {15, 5, 25, 10}, {20, 10, 25, 20}, {15, 20, 25, 25}}},
        {"down", {12, 15, 18, 25}, {e, {12, 20, 18, 25}}},
        {"left up right", {5, 5, 25, 15}, {e, {5, 5, 10, 15}, {10, 5, 20, 10}, {20, 5, 25, 15}}},
        {"left up down", {5, 5, 15, 25}, {e, {5, 5, 15, 10}, {5, 10, 10, 20}, {5, 20, 15, 25}}},
        {"right", {15, 12, 25, 18}, {e, {20, 12, 25, 18}}},
        {"up down", {12, 5, 18, 25}, {e, {12, 5, 18, 10}, {12, 20, 18, 25}}},
        {"left right", {5, 12, 25, 18}, {e, {5, 12, 10, 18}, {20, 12, 25, 18}}},
        {"touching only", {20, 10, 30, 20}, {e, {20, 10, 30, 20}}},
        // An edge on E's edge counts both ways: (10, 5, 20, 15) extends up and lies on E's left and right
        // edges, so the first matching row is "left up" and leaves an empty piece.
        {"shared edges", {10, 5, 20, 15}, {e, {10, 5, 10, 15}, {10, 5, 20, 10}}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRefreshRegion region(false);
        add(region, e);
        add(region, c.n);
        EXPECT_EQ(stored(region), c.after);
    }
}

TEST(CRefreshRegionTest, ScreenRectangleOrNullSwitchesToWholeScreenUntilEmptied) {
    for (bool useNull : {false, true}) {
        CRefreshRegion region(false);
        add(region, {1, 1, 5, 5});
        CXRect screen(0, 0, 800, 600);
        region.addRect(useNull ? nullptr : &screen);
        EXPECT_TRUE(region.isWholeScreen());
        ASSERT_EQ(region.getSize(), 1);
        EXPECT_EQ(region.rectAt(0), nullptr);
        add(region, {10, 10, 20, 20});
        EXPECT_EQ(region.getSize(), 1);
        region.removeAll();
        EXPECT_FALSE(region.isWholeScreen());
        EXPECT_EQ(region.getSize(), 0);
    }
    // Only the default screen size switches; any other full-screen size is stored as a rectangle.
    CRefreshRegion other(false);
    add(other, {0, 0, 640, 480});
    EXPECT_FALSE(other.isWholeScreen());
    EXPECT_EQ(stored(other), std::vector<CXRect>{CXRect(0, 0, 640, 480)});
}

TEST(CRefreshRegionTest, TooManyRectanglesBecomeTheWholeScreen) {
    CRefreshRegion region(false);
    for (int i = 0; i < CRefreshRegion::maxRects; ++i) add(region, {i * 3, 0, i * 3 + 1, 1});
    EXPECT_FALSE(region.isWholeScreen());
    EXPECT_EQ(region.getSize(), CRefreshRegion::maxRects);
    add(region, {0, 5, 1, 6});
    EXPECT_TRUE(region.isWholeScreen());
    EXPECT_EQ(region.getSize(), 1);
}

// Random rectangles on a small grid: the stored rectangles never overlap and cover exactly the pixels of
// every rectangle added.
TEST(CRefreshRegionTest, RandomRectanglesAreCoveredExactlyWithoutOverlap) {
    constexpr int W = 64, H = 48;
    std::mt19937 random(19);
    for (int round = 0; round < 300; ++round) {
        CRefreshRegion region(false);
        std::vector<int> wanted(W * H, 0);
        const int count = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) {
            const int l = static_cast<int>(random() % W), t = static_cast<int>(random() % H);
            const int r = l + static_cast<int>(random() % (W - l + 1)), b = t + static_cast<int>(random() % (H - t + 1));
            add(region, {l, t, r, b});
            for (int y = t; y < b; ++y)
                for (int x = l; x < r; ++x) wanted[y * W + x] = 1;
        }
        ASSERT_FALSE(region.isWholeScreen());
        std::vector<int> covered(W * H, 0);
        for (const CXRect& r : stored(region)) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) ++covered[y * W + x];
        }
        for (int i = 0; i < W * H; ++i) {
            ASSERT_LE(covered[i], 1) << "overlap at " << i % W << "," << i / W << " round " << round;
            ASSERT_EQ(covered[i], wanted[i]) << "at " << i % W << "," << i / W << " round " << round;
        }
    }
}

}  // namespace
