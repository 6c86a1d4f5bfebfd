/*
 * Checks the geometry of CXRect: its edges, intersection, union, moving, centring, and the
 * splitting of a difference into pieces. Right and bottom are exclusive, and much follows from
 * that: touching rectangles share no point, and extents are plain differences that can be zero or
 * negative. Small value tables drive the broader checks. Rectangles that the class puts into a
 * CXArray are allocated on the heap and have to be deleted by the test.
 */
#include "core/CXRect.h"

#include "core/CXArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

// Readable failure messages for rectangles and points.
static std::ostream& operator<<(std::ostream& out, const CXRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
// Both operators stand outside the unnamed namespace because GoogleTest finds them by the
// namespace of the argument, and these types live in the global one.
static std::ostream& operator<<(std::ostream& out, const CXPoint& p) { return out << "(" << p.x << ", " << p.y << ")"; }

namespace {

TEST(CXRectTest, Constructors) {
    EXPECT_EQ(CXRect(), CXRect(0, 0, 0, 0));
    EXPECT_EQ(CXRect(4), CXRect(4, 4, 4, 4));
    EXPECT_EQ(CXRect(CXPoint(1, 2), CXPoint(3, 4)), CXRect(1, 2, 3, 4));
    CXRect r(1, 2, 3, 4);
    EXPECT_EQ(CXRect(&r), r);
    // The cast selects the pointer constructor; a null source gives the zero rectangle.
    EXPECT_EQ(CXRect(static_cast<const CXRect*>(nullptr)), CXRect());
    CXRect assigned;
    assigned = r;
    EXPECT_EQ(assigned, r);
    EXPECT_NE(r, CXRect(1, 2, 3, 5));
}

TEST(CXRectTest, ExtentCornersAndEmptiness) {
    CXRect r(10, 20, 40, 70);
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.LeftTop(), CXPoint(10, 20));
    EXPECT_EQ(r.TopLeft(), CXPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CXPoint(40, 70));
    EXPECT_EQ(r.RightBottom(), CXPoint(40, 70));
    EXPECT_EQ(r.RightTop(), CXPoint(40, 20));
    EXPECT_EQ(r.LeftBottom(), CXPoint(10, 70));

    EXPECT_FALSE(r.IsEmpty());
    // One zero extent is enough: this one has a height of 4 but no width.
    EXPECT_TRUE(CXRect(5, 5, 5, 9).IsEmpty());
    EXPECT_TRUE(CXRect(5, 5, 9, 5).IsEmpty());
    EXPECT_FALSE(CXRect(5, 5, 3, 9).IsEmpty()); // negative extent is not empty
    EXPECT_EQ(CXRect(5, 5, 3, 9).Width(), -2);

    r.Empty();
    EXPECT_EQ(r, CXRect());
    CXRect s(1, 2, 3, 4);
    s.SetToEmpty();
    EXPECT_EQ(s, CXRect());
}

TEST(CXRectTest, IsInRectIsHalfOpen) {
    const CXRect r(0, 0, 10, 10);
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true},   {9, 9, true},    {0, 9, true},   {5, 5, true},    {10, 5, false},
        {5, 10, false}, {10, 10, false}, {-1, 5, false}, {5, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.IsInRect(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(r.IsInRect(CXPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;
    }
    // With right below left no x satisfies 5 <= x < 3, so a reversed rectangle contains nothing,
    // although IsEmpty calls it not empty.
    EXPECT_FALSE(CXRect(5, 5, 3, 9).IsInRect(4, 6));
}

TEST(CXRectTest, CenterPointTruncatesTowardZero) {
    struct Case {
        CXRect r;
        CXPoint center;
    };
    // Half the extent is truncated and then added to the left or top edge. For -5 to 0 that is -5
    // + 5 / 2 = -3, whereas halving the sum of the edges would give -2.
    const Case cases[] = {
        {CXRect(0, 0, 5, 5), CXPoint(2, 2)},
        {CXRect(-5, -5, 0, 0), CXPoint(-3, -3)},
        {CXRect(-5, -5, -2, -2), CXPoint(-4, -4)},
        {CXRect(5, 5, 0, 0), CXPoint(3, 3)}, // (0 - 5) / 2 = -2
        {CXRect(10, 20, 30, 60), CXPoint(20, 40)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.r.CenterPoint(), c.center) << c.r;
}

TEST(CXRectTest, CommonOfRectangles) {
    struct Case {
        CXRect a, b, expected;
    };
    // The larger left and top combine with the smaller right and bottom. Touching rectangles keep
    // the shared edge as a result with no area, such as (10, 0, 10, 10), while separated ones give
    // all zeros. In the last case the edges are -15, -20, -10 and -12.
    const Case cases[] = {
        {CXRect(0, 0, 10, 10), CXRect(5, 5, 15, 15), CXRect(5, 5, 10, 10)},       // overlap
        {CXRect(0, 0, 10, 10), CXRect(2, 3, 4, 5), CXRect(2, 3, 4, 5)},           // contained
        {CXRect(0, 0, 10, 10), CXRect(10, 0, 20, 10), CXRect(10, 0, 10, 10)},     // touching left/right
        {CXRect(0, 0, 10, 10), CXRect(0, 10, 10, 20), CXRect(0, 10, 10, 10)},     // touching top/bottom
        {CXRect(0, 0, 10, 10), CXRect(10, 10, 20, 20), CXRect(10, 10, 10, 10)},   // touching corners
        {CXRect(0, 0, 10, 10), CXRect(11, 0, 20, 10), CXRect(0, 0, 0, 0)},        // apart horizontally
        {CXRect(0, 0, 10, 10), CXRect(0, 12, 10, 20), CXRect(0, 0, 0, 0)},        // apart vertically
        {CXRect(-20, -20, -10, -10), CXRect(-15, -30, 5, -12), CXRect(-15, -20, -10, -12)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Common(c.b), c.expected) << c.a << " & " << c.b;
        EXPECT_EQ(c.b.Common(c.a), c.expected) << c.b << " & " << c.a;
        // The target starts with 99 in its four edges, so a call that wrote nothing would be
        // noticed even where zeros are expected.
        CXRect out(99);
        c.a.Common(c.b, &out);
        EXPECT_EQ(out, c.expected) << c.a << " & " << c.b;
        EXPECT_EQ(c.a & c.b, c.expected);
    }
    CXRect(0, 0, 1, 1).Common(CXRect(), nullptr); // a null target is ignored
}

TEST(CXRectTest, SumGrowsToHoldBoth) {
    CXRect r(0, 0, 10, 10);
    CXRect& self = r.Sum(CXRect(-5, 3, 4, 20));
    EXPECT_EQ(&self, &r);
    // Sum changes the rectangle itself and takes the outermost edges: left from the argument, top
    // 0 and right 10 from r, bottom 20 from the argument.
    EXPECT_EQ(r, CXRect(-5, 0, 10, 20));
    EXPECT_EQ(CXRect(0, 0, 1, 1) | CXRect(5, 5, 6, 6), CXRect(0, 0, 6, 6));
    CXRect a(0, 0, 10, 10);
    a &= CXRect(5, 5, 15, 15);
    EXPECT_EQ(a, CXRect(5, 5, 10, 10));
    a |= CXRect(0, 0, 1, 1);
    EXPECT_EQ(a, CXRect(0, 0, 10, 10));
}

TEST(CXRectTest, MoveExplodeAndSet) {
    CXRect r(0, 0, 10, 10);
    EXPECT_EQ(r + CXPoint(2, 3), CXRect(2, 3, 12, 13));
    EXPECT_EQ(r - CXPoint(2, 3), CXRect(-2, -3, 8, 7));
    EXPECT_EQ(r, CXRect(0, 0, 10, 10));
    r += CXPoint(1, 1);
    EXPECT_EQ(r, CXRect(1, 1, 11, 11));
    r -= CXPoint(1, 1);
    EXPECT_EQ(r, CXRect(0, 0, 10, 10));

    r.Explode(2, 3);
    EXPECT_EQ(r, CXRect(-2, -3, 12, 13));
    r.Explode(CXSize(1, 2));
    EXPECT_EQ(r, CXRect(-3, -5, 13, 15));
    // Negative amounts undo the two growths above: left -3 + 3 = 0, top -5 + 5 = 0, right 13 - 3 =
    // 10, bottom 15 - 5 = 10.
    r.Explode(CXPoint(-3, -5));
    EXPECT_EQ(r, CXRect(0, 0, 10, 10));
    EXPECT_EQ(&r.Explode(1), &r);
    EXPECT_EQ(r, CXRect(-1, -1, 11, 11));

    r.Set(1, 2, 3, 4);
    EXPECT_EQ(r, CXRect(1, 2, 3, 4));
    r.Set(CXPoint(5, 6), CXPoint(7, 8));
    EXPECT_EQ(r, CXRect(5, 6, 7, 8));
    // A size is added to the corner, giving 5 + 10 and 6 + 20, whereas the point in the call
    // before is taken as the opposite corner.
    r.Set(CXPoint(5, 6), CXSize(10, 20));
    EXPECT_EQ(r, CXRect(5, 6, 15, 26));
}

TEST(CXRectTest, PartOf) {
    const CXRect outer(0, 0, 10, 10);
    // Equal edges still count as lying inside.
    EXPECT_TRUE(CXRect(0, 0, 10, 10).IsPartOf(outer));
    EXPECT_TRUE(CXRect(2, 2, 5, 5).isInside(outer));
    EXPECT_FALSE(CXRect(2, 2, 11, 5).IsPartOf(outer));
    EXPECT_FALSE(CXRect(-1, 2, 5, 5).isInside(outer));
    EXPECT_FALSE(outer.IsPartOf(CXRect(2, 2, 5, 5)));
}

// Anything with Width() and Height() can be centred, as the graphics objects are.
struct FakeGraphic {
    int Width() const { return w; }
    int Height() const { return h; }
    // The order of these fields matters: the tests fill them by braces, width first.
    int w, h;
};

TEST(CXRectTest, CenteredPosition) {
    const CXRect r(10, 20, 110, 70);
    // Half the free space is added to the corner: 10 + (100 - 50) / 2 = 35 and 20 + (50 - 10) / 2
    // = 40.
    EXPECT_EQ(r.GetCenteredPosition(CXSize(50, 10)), CXPoint(35, 40));
    FakeGraphic odd{11, 11};
    EXPECT_EQ(r.GetCenteredPosition(&odd), CXPoint(54, 39)); // 89 / 2 = 44, 39 / 2 = 19
    FakeGraphic wide{200, 50};
    // An object wider than the rectangle sticks out evenly on both sides, which puts its position
    // to the left of the rectangle.
    EXPECT_EQ(r.GetCenteredPosition(&wide), CXPoint(-40, 20)); // -100 / 2 = -50
}

TEST(CXRectTest, ExtremeCoordinatesWrap) {
    CXRect r(INT_MIN, 0, INT_MAX, 0);
    // The true difference is 2^32 - 1, which is -1 in 32 bits. Plain signed overflow is undefined
    // in C++, so these results need arithmetic that is defined to wrap.
    EXPECT_EQ(r.Width(), -1);
    r.Explode(1);
    EXPECT_EQ(r, CXRect(INT_MAX, -1, INT_MIN, 1));
}

TEST(CXRectTest, AddRectKeepsOnlyPositiveArea) {
    CXArray list(5, 0.75f);
    CXRect::addRect(&list, 0, 0, 0, 5);
    CXRect::addRect(&list, 0, 5, 5, 5);
    // Width and height are -5 and 5 here; a negative extent is turned away just like a zero one.
    CXRect::addRect(&list, 5, 0, 0, 5);
    CXRect::addRect(nullptr, 0, 0, 1, 1);
    EXPECT_EQ(list.getSize(), 0);
    CXRect::addRect(&list, 1, 2, 3, 4);
    ASSERT_EQ(list.getSize(), 1);
    auto* added = static_cast<CXRect*>(list.at(0));
    EXPECT_EQ(*added, CXRect(1, 2, 3, 4));
    // The list holds the pointer only, so the rectangle has to be deleted by hand.
    delete added;
}

// The pieces of a difference, owned for the test's life.
struct Pieces {
    // Takes over the array and the rectangles in it, and copies their values for easy comparison.
    // The cast is unchecked, so the array may hold nothing but CXRect objects.
    explicit Pieces(CXArray* a) : array(a) {
        for (int i = 0; i < a->getSize(); ++i) rects.push_back(*static_cast<CXRect*>(a->at(i)));
    }
    ~Pieces() {
        // The rectangles go first, because the array is the only way to reach them and does not
        // delete its elements.
        for (int i = 0; i < array->getSize(); ++i) delete static_cast<CXRect*>(array->at(i));
        delete array;
    }
    // A copy would delete the same rectangles and array a second time.
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;
    CXArray* array;
    std::vector<CXRect> rects;
};

TEST(CXRectTest, SubCoversExactlyTheDifference) {
    struct Case {
        CXRect self, other;
        int pieces;
    };
    const Case cases[] = {
        {CXRect(10, 10, 20, 20), CXRect(5, 15, 15, 20), 2},   // overlaps the lower left part
        {CXRect(10, 10, 20, 20), CXRect(12, 12, 15, 15), 4},  // a hole in the middle
        {CXRect(10, 10, 20, 20), CXRect(5, 5, 15, 25), 1},    // covers the left part
        {CXRect(10, 10, 20, 20), CXRect(15, 15, 25, 25), 2},  // a corner
        {CXRect(10, 10, 20, 20), CXRect(12, 0, 15, 30), 2},   // a band across
        {CXRect(10, 10, 20, 20), CXRect(10, 10, 20, 20), 0},  // the same rectangle
        {CXRect(10, 10, 20, 20), CXRect(0, 0, 30, 30), 0},    // covered entirely
        {CXRect(10, 10, 20, 20), CXRect(25, 25, 30, 30), 0},  // disjoint
        {CXRect(10, 10, 20, 20), CXRect(20, 10, 30, 20), 0},  // touching along an edge
        {CXRect(-8, -8, -2, -2), CXRect(-5, -10, 0, -4), 2},
    };
    for (const Case& c : cases) {
        Pieces result(c.self.sub(c.other));
        // A failing ASSERT returns from the test at once; the destructor of Pieces still frees the
        // result.
        ASSERT_EQ(static_cast<int>(result.rects.size()), c.pieces) << c.self << " - " << c.other;
        for (const CXRect& piece : result.rects) {
            EXPECT_GT(piece.Width(), 0) << piece;
            EXPECT_GT(piece.Height(), 0) << piece;
        }
        // Every point of a grid around both is covered once when it is in this
        // rectangle and outside the other, and not at all otherwise. Rectangles
        // that do not overlap with positive area give no pieces at all.
        const bool overlap = !c.self.Common(c.other).IsEmpty();
        // The grid runs from -12 to 31, wide enough to include the coordinates of the table, which
        // lie between -10 and 30, with points outside them too.
        for (int y = -12; y < 32; ++y) {
            for (int x = -12; x < 32; ++x) {
                int covered = 0;
                // Hits are summed rather than noted as a flag, so a point covered by two
                // overlapping pieces gives 2 and fails.
                for (const CXRect& piece : result.rects) covered += piece.IsInRect(x, y) ? 1 : 0;
                int expected = overlap && c.self.IsInRect(x, y) && !c.other.IsInRect(x, y) ? 1 : 0;
                ASSERT_EQ(covered, expected) << c.self << " - " << c.other << " at " << x << "," << y;
            }
        }
    }
}

TEST(CXRectTest, SubGivesTheDocumentedPieces) {
    Pieces result(CXRect(10, 10, 20, 20).sub(CXRect(5, 15, 15, 20)));
    ASSERT_EQ(result.rects.size(), 2u);
    // The strip above the cut comes first and takes the full width. What remains beside the cut,
    // here on its right, is limited to the cut's own height.
    EXPECT_EQ(result.rects[0], CXRect(10, 10, 20, 15));
    EXPECT_EQ(result.rects[1], CXRect(15, 15, 20, 20));
    EXPECT_EQ(result.array->getCapacity(), 5);
}

} // namespace
