// The pattern grid: cells and layers fixed at construction (kept sparsely,
// none for odd sizes), drawing by layer and adding order into the destiny,
// the hit tests and their layer orders, the board moves, and the objects it
// holds going away or holding the pattern itself.
#include "graphics/CPattern.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

using pixeltest::makeObject;

// A picture of width × height in one colour; with an alpha plane of one value when alpha ≥ 0.
std::unique_ptr<CGraphicsObject> tile(int w, int h, uint16_t colour, int alpha = -1) {
    // The product is formed as int before the cast, so both sides must be non-negative and small
    // enough for w * h to fit.
    std::vector<uint16_t> pixels(static_cast<size_t>(w * h), colour);
    std::vector<uint8_t> plane;
    // Alpha 0 still builds a plane, one of w * h zero bytes. A negative alpha leaves the vector
    // empty, which stands for an object without an alpha plane, and hit tests treat the two
    // differently.
    if (alpha >= 0) plane.assign(static_cast<size_t>(w * h), static_cast<uint8_t>(alpha));
    // The returned pointer owns the object. The tests hand the pattern only the raw pointer, so
    // the test stays the owner and decides when an object goes.
    return std::unique_ptr<CGraphicsObject>(makeObject(w, h, 16, pixels, plane));
}

// Hides or shows an object without a window (whose Visible stores nothing).
struct VisibleFlag : CGraphicsObject {
    // A derived struct may name the inherited member, and the type of that expression is a pointer
    // to a member of CGraphicsObject. It therefore works on an object of the base type, and no
    // VisibleFlag has to exist.
    static void set(CGraphicsObject& object, bool visible) {
        bool CGraphicsObject::*flag = &VisibleFlag::m_visible;
        object.*flag = visible;
    }
};

// A 16-bit destination of w × h filled with the colour.
std::unique_ptr<CGraphicsObject> surface(int w, int h, uint16_t fill = 0) { return tile(w, h, fill); }

// GetPitch is used as a count of 16-bit pixels, not of bytes, because the pointer is cast before
// it is indexed. Nothing checks x and y, so they must lie inside the surface.
uint16_t pixelAt(CGraphicsObject& object, int x, int y) {
    return reinterpret_cast<const uint16_t*>(object.GetDataPtr())[y * object.GetPitch() + x];
}

// Draws the pattern into a fresh destination of w × h and gives it.
std::unique_ptr<CGraphicsObject> drawn(CPattern& pattern, int w, int h) {
    // The surface starts filled with 0, so a pixel that reads 0 afterwards is one that nothing was
    // drawn on. Test tiles therefore need colours other than 0.
    auto destination = surface(w, h);
    pattern.SetDestiny(destination.get());
    pattern.Redraw();
    // The pattern lets go of the destination before it is handed out. Many callers keep it only as
    // a temporary, and the pattern would otherwise hold a pointer to a destroyed surface.
    pattern.SetDestiny(nullptr);
    return destination;
}

// Columns and rows are the size divided by the cell, truncated: 99 / 25 gives 3 columns and 49 /
// 25 gives 1 row. The strip left over at the right and bottom belongs to no cell.
TEST(CPatternTest, TheGridIsFixedAtConstructionAndOddSizesGiveNone) {
    struct Case {
        CXSize size, cell;
        int layers;
        int columns, rows;
        bool cells;
    };
    const Case cases[] = {
        {{100, 50}, {25, 25}, 2, 4, 2, true},
        {{99, 49}, {25, 25}, 1, 3, 1, true},
        {{10, 10}, {25, 25}, 1, 0, 0, false},
        {{-100, 50}, {25, 25}, 1, 0, 2, false},   // a negative side counts as 0
        {{100, 50}, {0, 25}, 1, 0, 0, false},     // no cell size: no cells (and no division by it)
        {{100, 50}, {-4, 25}, 1, 0, 0, false},    // negative cells: no grid
        {{100, 50}, {25, 25}, 0, 0, 0, false},
        {{100, 50}, {25, 25}, 1024, 4, 2, true},
        {{100, 50}, {25, 25}, 1025, 0, 0, false}, // over 1,024 layers: empty
        {{INT_MAX, INT_MAX}, {1, 1}, 1024, INT_MAX, INT_MAX, true},  // kept sparsely: costs nothing
    };
    for (const Case& c : cases) {
        CPattern pattern(nullptr, c.size, c.cell, c.layers);
        // The width is reported as given even where no grid results, except that a negative one
        // reads as 0.
        EXPECT_EQ(pattern.Width(), std::max(c.size.width, 0)) << c.size.width;
        EXPECT_EQ(pattern.getColumns(), c.columns) << c.size.width << " " << c.cell.width << " " << c.layers;
        EXPECT_EQ(pattern.getRows(), c.rows);
        // The layer count is reported as it was asked for, also for 0 and 1025, so it does not
        // tell whether the pattern has cells. Columns and rows do.
        EXPECT_EQ(pattern.getLayers(), c.layers);
        // Declared after the pattern, the object is destroyed before it in each round. The pattern
        // has to forget it at that moment, while it may still be in a cell.
        auto object = tile(1, 1, 7);
        // This aims at the last cell of the last layer. Without columns or layers the index
        // becomes -1, so the add falls outside and must change nothing. For the INT_MAX case the
        // column is INT_MAX - 1, which a fully allocated grid could not offer.
        pattern.add(CXString("A"), c.columns - 1, c.rows - 1, c.layers - 1, object.get(), 0, CXString());
        EXPECT_EQ(pattern.get(c.columns - 1, c.rows - 1, c.layers - 1) != nullptr, c.cells) << c.layers;
        EXPECT_EQ(pattern.contains(object.get()), c.cells);
    }
}

// The grid is 4 columns by 2 rows by 2 layers, so valid indices run from 0 to 3, 0 to 1 and 0 to
// 1.
TEST(CPatternTest, CellsAndLayersOutsideTheGridAreIgnored) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 2);
    auto object = tile(5, 5, 7);
    // Each row but the last breaks one bound by a single step, below 0 or equal to the count.
    // INT_MIN covers arithmetic on an index before it is checked.
    const int outside[][3] = {{-1, 0, 0}, {4, 0, 0}, {0, -1, 0}, {0, 2, 0}, {0, 0, -1}, {0, 0, 2}, {INT_MIN, INT_MIN, 0}};
    for (const auto& cell : outside) {
        pattern.add(CXString("A"), cell[0], cell[1], cell[2], object.get(), 0, CXString());
        EXPECT_EQ(pattern.get(cell[0], cell[1], cell[2]), nullptr);
        pattern.remove(cell[0], cell[1], cell[2]);
        // Lock, moveDown and _switch take no layer. For the two rows that differ only in the layer
        // they therefore work on the valid but empty cell (0, 0), which must do nothing as well.
        pattern.lock(cell[0], cell[1], true);
        pattern.moveDown(cell[0], cell[1], 1);
        pattern._switch(cell[0], cell[1], 0, 0);
    }
    EXPECT_FALSE(pattern.contains(object.get()));
    // The far corner of the last layer is still inside, so the bounds tested above are not one too
    // tight.
    pattern.add(CXString("A"), 3, 1, 1, object.get(), 0, CXString());
    ASSERT_NE(pattern.get(3, 1, 1), nullptr);
    // A fall past the last row and a layer searched past the last one are ignored too.
    pattern.add(CXString("B"), 3, 1, 0, object.get(), 0, CXString());
    // Row 1 plus 1 is row 2, which does not exist. Row 1 plus INT_MAX does not even fit in an int,
    // so the range check cannot rest on a plain sum.
    pattern.moveDown(3, 1, 1);
    pattern.moveDown(3, 1, INT_MAX);
    // A fall that happens leaves the entry locked. Finding it unlocked in its old cell shows that
    // both calls were dropped before they touched anything.
    EXPECT_FALSE(pattern.get(3, 1, 0)->isLocked());
    EXPECT_EQ(pattern.getGraphicsObject(80, 30, true, true, 5, 0), nullptr);
}

// With the pattern at (10, 20), cell (0, 1) starts at (10, 45), (1, 1) at (35, 45), (2, 0) at (60,
// 20) and (3, 0) at (85, 20). The pixel checks below follow from these corners and the tile sizes.
TEST(CPatternTest, LayersDrawBottomUpAndEachInAddingOrder) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 2);
    pattern.SetPosition(10, 20);
    auto low = tile(30, 30, 0x1111), high = tile(10, 10, 0x2222), later = tile(10, 10, 0x3333);
    auto hidden = tile(10, 10, 0x4444), locked = tile(10, 10, 0x5555);
    // The layer-1 tile is added first and still lies over the layer-0 one; in layer 0 the later entry is on top.
    pattern.add(CXString("H"), 0, 1, 1, high.get(), 0, CXString());
    // The 9 is the entry's order value. "T" has 0 and is still drawn over this tile, so drawing
    // follows the adding order and not this number.
    pattern.add(CXString("L"), 0, 1, 0, low.get(), 9, CXString());
    pattern.add(CXString("T"), 1, 1, 0, later.get(), 0, CXString());
    pattern.add(CXString("X"), 3, 0, 0, hidden.get(), 0, CXString());
    pattern.add(CXString("K"), 2, 0, 0, locked.get(), 0, CXString());
    VisibleFlag::set(*hidden, false);
    pattern.lock(2, 0, true);
    low->setAnchor(3, 3);
    // This place lies outside the 200 × 100 surface. The tile shows up all the same, because an
    // entry is drawn at its cell and not at the object's own position.
    low->SetPosition(200, 300);
    // The position is read back instead of being written as (200, 300), so the later comparison
    // holds whatever the anchor does to GetPosition.
    const CXPoint lowBefore = low->GetPosition();
    auto screen = drawn(pattern, 200, 100);
    EXPECT_EQ(pixelAt(*screen, 12, 47), 0x2222);           // layer 1 over layer 0
    // Cell corner (10, 45) less the anchor (3, 3) gives (7, 42). The 30 × 30 tile then covers x 7
    // to 36 and y 42 to 71, which is why (6, 42) and (20, 72) stay empty.
    EXPECT_EQ(pixelAt(*screen, 7, 42), 0x1111);            // the anchor applies: top-left at (7, 42)
    EXPECT_EQ(pixelAt(*screen, 6, 42), 0);
    // The point (36, 46) is in the last column of the low tile and the second one of the later
    // tile, which starts at x 35, so both cover it.
    EXPECT_EQ(pixelAt(*screen, 36, 46), 0x3333);           // the later entry of layer 0 lies over the earlier
    EXPECT_EQ(pixelAt(*screen, 20, 71), 0x1111);
    EXPECT_EQ(pixelAt(*screen, 20, 72), 0);
    EXPECT_EQ(pixelAt(*screen, 85, 20), 0);                // hidden
    EXPECT_EQ(pixelAt(*screen, 60, 20), 0);                // locked
    // The objects are left where they were.
    EXPECT_EQ(low->GetPosition(), lowBefore);
    // A destination left in the object would point to a surface that goes away before the object
    // does. The clipping rectangle must be back to its empty state too.
    EXPECT_EQ(low->GetDestiny(), nullptr);
    EXPECT_EQ(low->GetClippingRect().Width(), 0);
    // Unlocked, the entry shows.
    pattern.lock(2, 0, false);
    // The temporary surface lives until the end of the full expression, so the pixel is read
    // before it is destroyed.
    EXPECT_EQ(pixelAt(*drawn(pattern, 200, 100), 60, 20), 0x5555);
}

TEST(CPatternTest, ThePatternsClippingRectangleClipsEveryObject) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 1);
    auto a = tile(25, 25, 0x1234), b = tile(25, 25, 0x4321);
    pattern.add(CXString("A"), 0, 0, 0, a.get(), 0, CXString());
    pattern.add(CXString("B"), 1, 0, 0, b.get(), 0, CXString());
    // The rectangle is in destination coordinates and its right and bottom edges are outside: x 20
    // to 29 and y 5 to 9 are drawn. It crosses the border between the tiles at x 25, so both have
    // to be clipped.
    pattern.SetClippingRect(CXRect(20, 5, 30, 10));
    auto screen = drawn(pattern, 100, 50);
    EXPECT_EQ(pixelAt(*screen, 19, 5), 0);
    EXPECT_EQ(pixelAt(*screen, 20, 5), 0x1234);
    EXPECT_EQ(pixelAt(*screen, 29, 9), 0x4321);
    EXPECT_EQ(pixelAt(*screen, 30, 9), 0);
    EXPECT_EQ(pixelAt(*screen, 25, 10), 0);
}

// A negative layer searches from the top layer down, while a layer from 0 up looks in that layer
// alone. The last argument is the alpha threshold, and the two flags before the layer admit hidden
// objects and reduce the test to the box.
TEST(CPatternTest, HitTestsFollowTheirLayerOrders) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 3);
    pattern.SetPosition(100, 100);
    auto first = tile(25, 25, 1, 255), second = tile(25, 25, 2, 255), top = tile(25, 25, 3, 255);
    auto middle = tile(25, 25, 4, 255);
    pattern.add(CXString("first"), 0, 0, 0, first.get(), 0, CXString());
    pattern.add(CXString("second"), 0, 0, 1, second.get(), 0, CXString());
    // A cell holds one entry per layer, so adding to an occupied cell replaces the entry there.
    // Its alias goes with it, as the lookup of "second" shows further down.
    pattern.add(CXString("middle"), 0, 0, 1, middle.get(), 0, CXString());  // replaces "second"
    pattern.add(CXString("top"), 0, 0, 2, top.get(), 0, CXString());
    struct Case {
        int layer;
        CGraphicsObject* expected;
    };
    // Layer 3 is one past the last and finds nothing. It does not fall back to the search through
    // the layers that -1 and INT_MIN start.
    const Case cases[] = {{-1, top.get()}, {2, top.get()}, {0, first.get()}, {1, middle.get()}, {3, nullptr},
                          {INT_MIN, top.get()}};
    for (const Case& c : cases)
        EXPECT_EQ(pattern.getGraphicsObject(110, 110, false, false, c.layer, 0), c.expected) << c.layer;
    // The alias and entry searches go from layer 0 up.
    ASSERT_NE(pattern.getGraphicsObjectAlias(110, 110, false, false), nullptr);
    EXPECT_TRUE(pattern.getGraphicsObjectAlias(110, 110, false, false)->equals(CXString("first")));
    // The third argument has no effect on the entry search: 0, -7 and 99 give the same entry, the
    // one in layer 0.
    for (int unused : {0, -7, 99}) EXPECT_EQ(pattern.getEntryAt(110, 110, unused, false, false)->getObject(), first.get());
    EXPECT_EQ(pattern.getAliasEntry(CXString("second")), nullptr);
    // Edges: the right and bottom ones lie outside.
    EXPECT_EQ(pattern.getGraphicsObject(124, 124, false, true, 0, 0), first.get());
    // The tile covers 100 to 124 on both axes, so 124 is the last hit and 125 the first miss, as
    // is 99 on the left.
    EXPECT_EQ(pattern.getGraphicsObject(125, 110, false, true, 0, 0), nullptr);
    EXPECT_EQ(pattern.getGraphicsObject(99, 110, false, true, 0, 0), nullptr);
}

// Tiles larger than their cells overlap: the early one covers 0 to 29 on both axes and the late
// one 10 to 39. At (15, 15) the later tile is the one seen, yet the hit test gives the earlier
// one.
TEST(CPatternTest, OverlappingEntriesOfOneLayerHitTheEarlierOne) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(10, 10), 1);
    auto early = tile(30, 30, 1), late = tile(30, 30, 2);
    pattern.add(CXString("E"), 0, 0, 0, early.get(), 0, CXString());
    pattern.add(CXString("L"), 1, 1, 0, late.get(), 0, CXString());
    EXPECT_EQ(pattern.getGraphicsObject(15, 15, false, false, -1, 0), early.get());
    EXPECT_EQ(pixelAt(*drawn(pattern, 100, 50), 15, 15), 2);
}

TEST(CPatternTest, AlphaHiddenAndLockedDecideTheHit) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 1);
    auto faint = tile(25, 25, 1, 40), clear = tile(25, 25, 2, 0), solid = tile(25, 25, 3);
    pattern.add(CXString("F"), 0, 0, 0, faint.get(), 0, CXString());
    pattern.add(CXString("C"), 1, 0, 0, clear.get(), 0, CXString());
    pattern.add(CXString("S"), 2, 0, 0, solid.get(), 0, CXString());
    struct Case {
        int x;
        bool boxOnly;
        // A pixel hits when its alpha is greater than the threshold. Alpha 40 hits at 39 but not
        // at 40, and alpha 0 misses even at threshold 0. With boxOnly the alpha plane is not
        // consulted, so the clear tile is found.
        int threshold;
        CGraphicsObject* expected;
    };
    const Case cases[] = {
        {5, false, 0, faint.get()},  {5, false, 39, faint.get()}, {5, false, 40, nullptr},
        {30, false, 0, nullptr},     {30, true, 0, clear.get()},
        {55, false, 200, solid.get()},  // no alpha plane: the box hits
    };
    for (const Case& c : cases)
        EXPECT_EQ(pattern.getGraphicsObject(c.x, 5, false, c.boxOnly, -1, c.threshold), c.expected) << c.x << " " << c.threshold;
    EXPECT_TRUE(pattern.getGraphicsObjectAlias(55, 5, false, false)->equals(CXString("S")));
    // The alias search applies the alpha test as well and passes over the clear tile.
    EXPECT_EQ(pattern.getGraphicsObjectAlias(30, 5, false, false), nullptr);
    VisibleFlag::set(*solid, false);
    EXPECT_EQ(pattern.getGraphicsObject(55, 5, false, true, -1, 0), nullptr);
    // The first flag lets a hidden object be hit. A lock is stronger: after the call below, the
    // same search finds nothing.
    EXPECT_EQ(pattern.getGraphicsObject(55, 5, true, true, -1, 0), solid.get());
    pattern.lock(2, 0, true);
    EXPECT_EQ(pattern.getGraphicsObject(55, 5, true, true, -1, 0), nullptr);
}

TEST(CPatternTest, MoveDownRemovesTheEntryBelowButNotItsObject) {
    CPattern pattern(nullptr, CXSize(25, 100), CXSize(25, 25), 1);
    auto falling = tile(25, 25, 0x0F0F), below = tile(25, 25, 0x7777);
    pattern.add(CXString("F"), 0, 0, 0, falling.get(), 0, CXString());
    pattern.add(CXString("B"), 0, 2, 0, below.get(), 0, CXString());
    // The entry goes from row 0 to row 0 + 2, taking the place of the one in row 2, and becomes
    // locked on arrival.
    pattern.moveDown(0, 0, 2);
    EXPECT_EQ(pattern.get(0, 0, 0), nullptr);
    CPatternEntry* moved = pattern.get(0, 2, 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->getAlias().equals(CXString("F")));
    // The entry keeps its own row besides its place in the grid, and both must change together, or
    // it would be drawn and hit in the old cell.
    EXPECT_EQ(moved->getRow(), 2);
    EXPECT_FALSE(pattern.contains(below.get()));
    // The object that stood there lives on (the test owns it) and is untouched.
    EXPECT_EQ(pixelAt(*below, 0, 0), 0x7777);
    // Locked until unlocked: neither drawn nor hit.
    EXPECT_EQ(pixelAt(*drawn(pattern, 25, 100), 5, 55), 0);
    EXPECT_EQ(pattern.getGraphicsObject(5, 55, false, true, -1, 0), nullptr);
    pattern.lock(0, 2, false);
    EXPECT_EQ(pixelAt(*drawn(pattern, 25, 100), 5, 55), 0x0F0F);
    EXPECT_EQ(pattern.getGraphicsObject(5, 55, false, true, -1, 0), falling.get());
}

TEST(CPatternTest, SwitchSwapsTwoCellsOfLayerZero) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 2);
    auto a = tile(5, 5, 1), b = tile(5, 5, 2);
    pattern.add(CXString("A"), 0, 0, 0, a.get(), 0, CXString());
    pattern.add(CXString("B"), 3, 1, 1, b.get(), 0, CXString());
    // Cell (3, 1) is empty in layer 0, so the swap amounts to a move. "B" stands in the same cell
    // but in layer 1 and is left alone.
    pattern._switch(0, 0, 3, 1);
    EXPECT_EQ(pattern.get(0, 0, 0), nullptr);
    ASSERT_NE(pattern.get(3, 1, 0), nullptr);
    // The entry's stored column has to follow the swap, as its row does in a fall.
    EXPECT_EQ(pattern.get(3, 1, 0)->getColumn(), 3);
    EXPECT_EQ(pattern.get(3, 1, 1)->getObject(), b.get());  // other layers stay
    EXPECT_EQ(pixelAt(*drawn(pattern, 100, 50), 0, 0), 0);
}

// One object may stand in several cells and several entries may share an alias, so a removal can
// concern more than one entry.
TEST(CPatternTest, RemovalsByAliasObjectAndAll) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 2);
    auto a = tile(5, 5, 1), b = tile(5, 5, 2);
    pattern.add(CXString("twin"), 0, 0, 0, a.get(), 0, CXString());
    pattern.add(CXString("twin"), 1, 0, 1, b.get(), 0, CXString());
    pattern.add(CXString("TWIN"), 2, 0, 0, a.get(), 0, CXString());
    pattern.add(CXString("b"), 3, 1, 0, b.get(), 0, CXString());
    // The alias is matched with its case and in both layers: the two "twin" entries go and "TWIN"
    // stays.
    pattern.remove(CXString("twin"));
    EXPECT_EQ(pattern.get(0, 0, 0), nullptr);
    EXPECT_EQ(pattern.get(1, 0, 1), nullptr);
    EXPECT_NE(pattern.get(2, 0, 0), nullptr);
    // By now "b" in cell (3, 1) is the last entry of this object. The other object's entry must
    // survive.
    pattern.remove(b.get(), false);
    EXPECT_FALSE(pattern.contains(b.get()));
    EXPECT_TRUE(pattern.contains(a.get()));
    pattern.removeAll();
    EXPECT_FALSE(pattern.contains(a.get()));
    EXPECT_TRUE(pattern.entriesOf(0).empty());
}

TEST(CPatternTest, ADestroyedObjectLeavesTheGrid) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 2);
    auto stays = tile(25, 25, 0x1111);
    auto goes = tile(25, 25, 0x2222);
    pattern.add(CXString("G"), 0, 0, 0, goes.get(), 0, CXString());
    pattern.add(CXString("S"), 1, 0, 0, stays.get(), 0, CXString());
    pattern.add(CXString("G2"), 2, 1, 1, goes.get(), 0, CXString());
    // The object stands in two cells on different layers. Its destruction must clear both, and
    // also the layer list and the alias lookup, since an entry left in either would keep a
    // dangling pointer.
    goes.reset();
    EXPECT_EQ(pattern.get(0, 0, 0), nullptr);
    EXPECT_EQ(pattern.get(2, 1, 1), nullptr);
    EXPECT_EQ(pattern.entriesOf(0).size(), 1u);
    EXPECT_EQ(pattern.getAliasEntry(CXString("G2")), nullptr);
    auto screen = drawn(pattern, 100, 50);
    EXPECT_EQ(pixelAt(*screen, 30, 5), 0x1111);
    // This is the widest search, with hidden objects admitted and the box alone deciding, so a
    // leftover entry at this place would be found.
    EXPECT_EQ(pattern.getGraphicsObject(5, 5, true, true, -1, 0), nullptr);
}

TEST(CPatternTest, APatternGoingFirstLeavesItsObjectsUntouched) {
    auto object = tile(25, 25, 0x1111);
    {
        // The pattern ends with this block while the object lives on. It must unhook itself from
        // the object on the way out, or the later Invalidate would reach a destroyed pattern.
        CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 1);
        pattern.add(CXString("A"), 0, 0, 0, object.get(), 0, CXString());
    }
    // Nothing of the pattern is told of the object's change or destruction any more.
    object->Invalidate();
    EXPECT_EQ(pixelAt(*object, 0, 0), 0x1111);
}

TEST(CPatternTest, APatternDrawnIntoItselfDrawsNothingTheSecondTime) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 2);
    auto a = tile(25, 25, 0x1111);
    pattern.add(CXString("A"), 0, 0, 0, a.get(), 0, CXString());
    // The pattern becomes an object in its own grid, so drawing it leads back into its own Redraw.
    // The inner call must draw nothing, or the recursion would not end.
    pattern.add(CXString("self"), 1, 0, 0, &pattern, 0, CXString());
    pattern.add(CXString("self2"), 2, 1, 1, &pattern, 0, CXString());
    pattern.SetPosition(5, 5);
    auto screen = drawn(pattern, 200, 100);
    EXPECT_EQ(pixelAt(*screen, 5, 5), 0x1111);
    // A nested copy would start one cell further, at x 5 + 25 = 30, and put the first tile there.
    EXPECT_EQ(pixelAt(*screen, 30, 5), 0);   // no copy of the grid one cell to the right
    // The pattern is also the object of two entries, so handling those must not leave it at one of
    // their cells.
    EXPECT_EQ(pattern.GetPosition(), CXPoint(5, 5));
    // The search starts in layer 1, where "self2" is, and still comes to the real tile in layer 0.
    EXPECT_EQ(pattern.getGraphicsObject(6, 6, false, true, -1, 0), a.get());
    pattern.remove(&pattern, false);
    EXPECT_FALSE(pattern.contains(&pattern));
}

TEST(CPatternTest, APatternReachedAgainThroughAChildDrawsNothing) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 1);
    auto holder = tile(25, 25, 0x1111);
    // The picture in the grid draws the pattern onto itself, and the pattern draws the picture.
    holder->addObject(&pattern, 0);
    // This closes a longer circle: the pattern draws the holder, and the holder draws its child,
    // the pattern. The holder's own picture must still appear, at x 25 to 49.
    pattern.add(CXString("H"), 1, 0, 0, holder.get(), 0, CXString());
    auto screen = drawn(pattern, 100, 50);
    EXPECT_EQ(pixelAt(*screen, 30, 5), 0x1111);
    holder->removeObject(&pattern);
}

TEST(CPatternTest, SetGridMovesTheCellsButKeepsTheirNumber) {
    CPattern pattern(nullptr, CXSize(100, 50), CXSize(25, 25), 1);
    auto a = tile(5, 5, 9);
    pattern.add(CXString("A"), 3, 1, 0, a.get(), 0, CXString());
    // A 100 wide pattern with cells of 10 would have 10 columns if it were built that way, but the
    // 4 from construction stay. The entry keeps cell (3, 1), whose corner moves from (75, 25) to
    // (30, 10).
    pattern.setGrid(CXSize(10, 10));
    EXPECT_EQ(pattern.getColumns(), 4);
    EXPECT_EQ(pixelAt(*drawn(pattern, 100, 50), 30, 10), 9);
    EXPECT_EQ(pattern.getGraphicsObject(31, 11, false, true, -1, 0), a.get());
    // Unlike the constructor, setGrid takes a cell size of 0 without losing the entries. Every
    // cell then starts at (0, 0).
    pattern.setGrid(CXSize(0, 0));
    EXPECT_EQ(pixelAt(*drawn(pattern, 100, 50), 0, 0), 9);
}

TEST(CPatternTest, EntriesCompareByOrder) {
    // The two differ in the fifth argument, the order. The result is only its sign: 5 against 1
    // gives 1, not 4. Neither entry needs an object for this.
    CPatternEntry low(0, 0, CXString("a"), nullptr, 1, CXString()), high(0, 0, CXString("b"), nullptr, 5, CXString());
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(low.compare(&high), -1);
    EXPECT_EQ(low.compare(&low), 0);
}

} // namespace
