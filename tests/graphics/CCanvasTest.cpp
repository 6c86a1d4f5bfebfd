// The canvas without a window: composing its children by priority, its base layer (draw, erase,
// capture), clearing held inside it, sizes held to what a canvas can be, children that go away and a
// canvas drawn into itself.
#include "graphics/CCanvas.h"
#include "graphics/CValidationQuene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

uint16_t pixel(CGraphicsObject& o, int x, int y) {
    return reinterpret_cast<uint16_t*>(o.GetDataPtr())[y * o.Width() + x];
}
uint8_t alpha(CGraphicsObject& o, int x, int y) {
    return static_cast<uint8_t>(o.GetChannelAlpha()[y * o.Width() + x]);
}

// A w × h block of one colour at the position, with an alpha plane of one value when asked (-1: none).
std::unique_ptr<CGraphicsObject> block(int w, int h, uint16_t value, CXPoint position, int alphaValue = -1) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(object->GetDataPtr());
    for (int i = 0; i < w * h; ++i) pixels[i] = value;
    if (alphaValue >= 0) {
        char* plane = CGraphicsObject::zeroedBuffer(static_cast<std::size_t>(w * h));
        for (int i = 0; i < w * h; ++i) plane[i] = static_cast<char>(alphaValue);
        object->AlphaChannel(plane);
        object->GetChannelSize(3) = w * h;
    }
    object->SetPosition(position);
    return object;
}

// The canvas composed into a destination of its size: what the screen would show of it.
struct Shown {
    explicit Shown(CCanvas& canvas) : destination(nullptr, canvas.Size(), 16) {
        std::fill_n(reinterpret_cast<uint16_t*>(destination.GetDataPtr()), canvas.Width() * canvas.Height(), 0xFFFF);
        canvas.SetDestiny(&destination);
        canvas.Redraw();
    }
    uint16_t at(int x, int y) { return pixel(destination, x, y); }
    CGraphicsObject destination;
};

TEST(CCanvasTest, ChildrenAreDrawnInAscendingPriorityAndOnceEach) {
    CCanvas canvas(nullptr, CXSize(20, 10), 16, false, false);
    auto low = block(10, 10, 0x1111, CXPoint(0, 0));
    auto high = block(10, 10, 0x2222, CXPoint(5, 0));
    canvas.add(high.get(), 5);
    canvas.add(low.get(), 1);
    canvas.add(low.get(), 9);  // already a child: stays at 1
    ASSERT_EQ(canvas.getChildList()->getSize(), 2);
    EXPECT_EQ(canvas.getChildList()->elementAt(0)->getObject(), low.get());
    EXPECT_EQ(low->GetDestiny(), &canvas);
    EXPECT_TRUE(low->GetAutoClip());
    Shown shown(canvas);
    EXPECT_EQ(shown.at(0, 0), 0x1111);
    EXPECT_EQ(shown.at(5, 0), 0x2222);
    EXPECT_EQ(shown.at(14, 9), 0x2222);
    EXPECT_EQ(shown.at(15, 9), 0x0000);  // the canvas's own cleared pixels
}

TEST(CCanvasTest, SizesAreHeldToWhatACanvasCanBe) {
    struct Case {
        CXSize asked, made;
    };
    const Case cases[] = {
        {CXSize(-5, 10), CXSize(0, 10)},      {CXSize(10, -1), CXSize(10, 0)},
        {CXSize(16384, 1), CXSize(16384, 1)}, {CXSize(16385, 1), CXSize(0, 0)},
        {CXSize(1, 16385), CXSize(0, 0)},     {CXSize(4096, 4096), CXSize(4096, 4096)},
        {CXSize(4097, 4096), CXSize(0, 0)},
    };
    for (const Case& c : cases) {
        const CXSize made = CCanvas::saneSize(c.asked);
        EXPECT_EQ(made.width, c.made.width) << c.asked.width << "x" << c.asked.height;
        EXPECT_EQ(made.height, c.made.height) << c.asked.width << "x" << c.asked.height;
    }
    CCanvas empty(nullptr, CXSize(20000, 20000), 16, true, true);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    auto child = block(4, 4, 1, CXPoint(0, 0), 255);
    empty.add(child.get(), 0);
    empty.Redraw();
    empty.erase(child.get(), 0, 0);
    empty.draw(child.get(), 0, 0);
    empty.clear(true);
}

// Clearing is held inside the canvas whatever the clipping rectangle says.
TEST(CCanvasTest, ClearIsHeldInsideTheCanvas) {
    CCanvas canvas(nullptr, CXSize(8, 6), 16, true, true);
    auto fill = [&canvas] {
        for (CGraphicsObject* o : {static_cast<CGraphicsObject*>(&canvas), canvas.getBaseLayer()}) {
            std::fill_n(reinterpret_cast<uint16_t*>(o->GetDataPtr()), 48, 0x7777);
            std::fill_n(o->GetChannelAlpha(), 48, static_cast<char>(200));
        }
    };
    struct Case {
        CXRect clip;
        CXRect cleared;  // inside the canvas
    };
    const Case cases[] = {
        {CXRect(0, 0, 0, 0), CXRect(0, 0, 8, 6)},
        {CXRect(2, 1, 4, 3), CXRect(2, 1, 4, 3)},
        {CXRect(-100, -100, 3, 2), CXRect(0, 0, 3, 2)},
        {CXRect(6, 4, 1000, 1000), CXRect(6, 4, 8, 6)},
        {CXRect(50, 50, 60, 60), CXRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        fill();
        canvas.SetClippingRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        canvas.clear(true);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = c.cleared.IsInRect(x, y);
                EXPECT_EQ(pixel(canvas, x, y), inside ? 0 : 0x7777) << x << "," << y;
                EXPECT_EQ(alpha(canvas, x, y), inside ? 0 : 200) << x << "," << y;
                EXPECT_EQ(alpha(*canvas.getBaseLayer(), x, y), inside ? 0 : 200) << x << "," << y;
            }
    }
}

TEST(CCanvasTest, EraseLowersTheAlphaWhereTheObjectLiesOverTheCanvas) {
    CCanvas canvas(nullptr, CXSize(6, 4), 16, true, true);
    CGraphicsObject* base = canvas.getBaseLayer();
    // An eraser whose alpha grows along its rows: 10 × (index + 1).
    auto eraser = block(3, 2, 0, CXPoint(0, 0), 0);
    for (int i = 0; i < 6; ++i) eraser->GetChannelAlpha()[i] = static_cast<char>(10 * (i + 1));
    struct Case {
        int x, y;
        int canvasX, canvasY;  // a canvas pixel
        int lowered;           // by how much its alpha went down
    };
    const Case cases[] = {
        {0, 0, 0, 0, 10},  {0, 0, 2, 1, 60},  {0, 0, 3, 0, 0},
        // Hanging over the left and top edges: the part over the canvas does the erasing.
        {-1, 0, 0, 0, 20}, {-2, 0, 0, 0, 30}, {0, -1, 0, 0, 40}, {-1, -1, 1, 0, 60}, {-1, -1, 0, 1, 0},
        // Over the right and bottom edges.
        {5, 3, 5, 3, 10},  {4, 3, 5, 3, 20},
    };
    for (const Case& c : cases) {
        std::fill_n(canvas.GetChannelAlpha(), 24, static_cast<char>(100));
        std::fill_n(base->GetChannelAlpha(), 24, static_cast<char>(100));
        canvas.erase(eraser.get(), c.x, c.y);
        EXPECT_EQ(alpha(canvas, c.canvasX, c.canvasY), 100 - c.lowered) << c.x << "," << c.y;
        EXPECT_EQ(alpha(*base, c.canvasX, c.canvasY), 100 - c.lowered) << c.x << "," << c.y;
    }
    // Alpha never goes below 0; an opaque eraser makes the covered part transparent.
    auto opaque = block(2, 2, 0, CXPoint(0, 0), 255);
    canvas.erase(opaque.get(), 1, 1);
    EXPECT_EQ(alpha(*base, 1, 1), 0);
    EXPECT_EQ(alpha(*base, 2, 2), 0);
    EXPECT_EQ(alpha(*base, 3, 3), 100);
}

TEST(CCanvasTest, EraseAndDrawWithoutTheirPiecesChangeNothing) {
    auto eraser = block(2, 2, 0x1234, CXPoint(0, 0), 255);
    auto plain = block(2, 2, 0x1234, CXPoint(0, 0));
    CCanvas noBase(nullptr, CXSize(4, 4), 16, true, false);
    std::fill_n(noBase.GetChannelAlpha(), 16, static_cast<char>(90));
    noBase.erase(eraser.get(), 0, 0);
    noBase.draw(eraser.get(), 0, 0);
    EXPECT_EQ(alpha(noBase, 0, 0), 90);
    CCanvas noAlpha(nullptr, CXSize(4, 4), 16, false, true);
    noAlpha.erase(eraser.get(), 0, 0);
    CCanvas full(nullptr, CXSize(4, 4), 16, true, true);
    std::fill_n(full.GetChannelAlpha(), 16, static_cast<char>(90));
    full.erase(plain.get(), 0, 0);  // an object without alpha
    full.erase(nullptr, 0, 0);
    full.draw(nullptr, 0, 0);
    EXPECT_EQ(alpha(full, 0, 0), 90);
}

TEST(CCanvasTest, DrawStampsIntoTheBaseLayerAndCaptureFlattensTheChildren) {
    CCanvas canvas(nullptr, CXSize(10, 10), 16, true, true);
    auto stamp = block(2, 2, 0x0F0F, CXPoint(7, 7));
    stamp->SetClippingRect(0, 0, 1, 1);
    canvas.draw(stamp.get(), 3, 4);
    // The stamp keeps its place and clipping; the base layer keeps it whole.
    EXPECT_EQ(stamp->GetPosition(), CXPoint(7, 7));
    EXPECT_EQ(stamp->GetClippingRect(), CXRect(0, 0, 1, 1));
    EXPECT_EQ(pixel(*canvas.getBaseLayer(), 4, 5), 0x0F0F);
    {
        Shown shown(canvas);
        EXPECT_EQ(shown.at(3, 4), 0x0F0F);
        EXPECT_EQ(shown.at(5, 4), 0xFFFF);  // transparent there
    }
    auto child = block(3, 3, 0x3333, CXPoint(5, 5));
    canvas.add(child.get(), 2);
    canvas.capture();
    // Only the base layer is left; it shows what the child showed, and the child draws elsewhere now.
    ASSERT_EQ(canvas.getChildList()->getSize(), 1);
    EXPECT_EQ(canvas.getChildList()->elementAt(0)->getObject(), canvas.getBaseLayer());
    EXPECT_NE(child->GetDestiny(), &canvas);
    EXPECT_EQ(pixel(*canvas.getBaseLayer(), 6, 6), 0x3333);
    EXPECT_EQ(pixel(*canvas.getBaseLayer(), 3, 4), 0x0F0F);
    // removeAll on a canvas with a base layer leaves the base layer as the only child.
    canvas.add(child.get(), 2);
    canvas.removeAll();
    ASSERT_EQ(canvas.getChildList()->getSize(), 1);
    EXPECT_EQ(canvas.getChildList()->elementAt(0)->getPriority(), -1);
}

// Children that leave, one way or another, never draw into the canvas again, and one destroyed first
// leaves the list.
TEST(CCanvasTest, ChildrenLeavingAndGoing) {
    auto kept = block(2, 2, 1, CXPoint(0, 0));
    {
        CCanvas canvas(nullptr, CXSize(4, 4), 16, false, false);
        auto gone = block(2, 2, 2, CXPoint(0, 0));
        canvas.add(gone.get(), 0);
        canvas.add(kept.get(), 1);
        gone.reset();
        EXPECT_EQ(canvas.getChildList()->getSize(), 1);
        canvas.Redraw();
        canvas.remove(kept.get());
        EXPECT_NE(kept->GetDestiny(), &canvas);
        canvas.add(kept.get(), 1);
    }
    // The canvas went first: its child is no longer drawn into it.
    EXPECT_EQ(kept->GetDestiny(), nullptr);
    kept->Invalidate();
}

// A canvas among its own children, directly or through another canvas, draws nothing in the nested Redraw.
TEST(CCanvasTest, ACanvasDrawnIntoItselfDrawsNothingInTheNestedRedraw) {
    CCanvas outer(nullptr, CXSize(6, 6), 16, true, true);
    CCanvas inner(nullptr, CXSize(6, 6), 16, true, true);
    auto child = block(2, 2, 0x4444, CXPoint(1, 1));
    outer.add(&outer, 0);
    outer.add(&inner, 1);
    inner.add(&outer, 1);
    inner.add(child.get(), 2);
    Shown shown(outer);
    EXPECT_EQ(shown.at(1, 1), 0x4444);
    EXPECT_EQ(outer.GetDestiny(), &shown.destination);
    outer.Invalidate();
    outer.draw(&outer, 0, 0);
    outer.capture();
    auto copy = std::unique_ptr<CXObject>(inner.clone());
}

// Fault of old: 20,000 canvases each holding the one before overflowed the stack when the last was drawn.
// Each canvas drawing counts against the thread's depth budget: the chain draws as deep as the stack
// allows and ends; stamping the top of the chain (DRAW) and flattening it (CAPTURE) end too.
TEST(CCanvasTest, ALongChainOfCanvasesEndsAtTheDepthBudget) {
    std::vector<std::unique_ptr<CCanvas>> chain;
    for (int i = 0; i < 20000; ++i) {
        chain.push_back(std::make_unique<CCanvas>(nullptr, CXSize(2, 2), 16, false, false));
        if (i > 0) chain.back()->add(chain[chain.size() - 2].get(), 1);
    }
    auto leaf = block(1, 1, 0x1234, CXPoint(0, 0));
    chain.front()->add(leaf.get(), 1);
    CCanvas& top = *chain.back();
    Shown shown(top);  // ends without overflowing the stack
    CCanvas stamp(nullptr, CXSize(2, 2), 16, true, true);
    stamp.draw(&top, 0, 0);
    top.capture();
    // A short chain still draws through.
    CCanvas outer(nullptr, CXSize(2, 2), 16, false, false);
    outer.add(chain[2].get(), 1);
    Shown near(outer);
    EXPECT_EQ(near.at(0, 0), 0x1234);
    outer.remove(chain[2].get());
    chain.clear();
}

TEST(CCanvasTest, ACloneSharesTheChildren) {
    CCanvas canvas(nullptr, CXSize(6, 6), 16, true, true);
    auto child = block(2, 2, 0x5555, CXPoint(0, 0));
    canvas.add(child.get(), 3);
    std::unique_ptr<CCanvas> copy(dynamic_cast<CCanvas*>(canvas.clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->hasChild(child.get()));
    EXPECT_NE(copy->getBaseLayer(), nullptr);
    EXPECT_NE(copy->getBaseLayer(), canvas.getBaseLayer());
    EXPECT_NE(copy->GetChannelAlpha(), nullptr);
    EXPECT_EQ(child->GetDestiny(), copy.get());
}

} // namespace
