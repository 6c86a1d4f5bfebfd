// The refresh screen: its queue and priorities, the frame repainted into a 16-bit destination compared pixel
// by pixel with a scene painted by the test, the hit test, the observers and the default unit's first update.
#include "graphics/CBackgroundManager.h"
#include "graphics/CCanvasObserver.h"
#include "graphics/CRefreshRegion.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CValidationQuene.h"
#include "graphics/CImage.h"
#include "graphics/CImageFile.h"
#include "shell/CUnit6.h"
#include "tests/support/TempDir.h"

#include "GraphicsRecorders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 48, H = 36;
constexpr uint16_t kUntouched = 0xFFFF;
constexpr uint16_t kBackground = 0x0841;

uint16_t& at(CGraphicsObject& o, int x, int y) { return reinterpret_cast<uint16_t*>(o.GetDataPtr())[y * o.Width() + x]; }

std::unique_ptr<CGraphicsObject> block(int w, int h, uint16_t value, CXPoint position) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) at(*object, x, y) = value;
    object->SetPosition(position);
    return object;
}

// The expected frame: a picture of the screen's size painted by the test.
struct Frame {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(W * H, kBackground);
    void paint(const CXRect& r, uint16_t value) {
        for (int y = std::max(0, r.top); y < std::min(H, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(W, r.right); ++x) pixels[y * W + x] = value;
    }
};

struct Fixture {
    Fixture() : screen(nullptr, CXSize(W, H), 16, false), destination(nullptr, CXSize(W, H), 16) {
        fill(kUntouched);
        background = block(W, H, kBackground, CXPoint(0, 0));
        screen.SetBackground(background.get());
    }
    void fill(uint16_t value) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) at(destination, x, y) = value;
    }
    bool redraw() { return screen.Redraw(&destination, nullptr, nullptr); }
    // The destination against the frame, pixels inside `only` (all when empty) against the frame and the
    // others against kUntouched.
    void expect(const Frame& frame, const std::vector<CXRect>& only = {}) {
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                bool in = only.empty();
                for (const CXRect& r : only) in = in || r.IsInRect(x, y);
                ASSERT_EQ(at(destination, x, y), in ? frame.pixels[y * W + x] : kUntouched) << "at " << x << "," << y;
            }
        }
    }
    CRefreshScreen screen;
    CGraphicsObject destination;
    std::unique_ptr<CGraphicsObject> background;
};

TEST(CRefreshScreenTest, QueueKeepsPrioritiesAndIgnoresWhatItCannotUse) {
    Fixture f;
    auto a = block(4, 4, 1, {0, 0}), b = block(4, 4, 2, {0, 0}), c = block(4, 4, 3, {0, 0});
    EXPECT_EQ(f.screen.GetPriority(a.get()), -1);
    f.screen.put(a.get(), 5);
    f.screen.put(b.get(), 2);
    f.screen << c.get();
    f.screen.put(a.get(), 9);  // already queued: keeps 5
    f.screen.put(nullptr, 1);
    EXPECT_EQ(f.screen.GetPriority(a.get()), 5);
    EXPECT_EQ(f.screen.getIndex(c.get()), 0);
    EXPECT_EQ(f.screen.getIndex(b.get()), 1);
    EXPECT_EQ(f.screen.getIndex(a.get()), 2);
    EXPECT_EQ(a->GetCanvas(), &f.screen);

    auto d = block(4, 4, 4, {0, 0});
    f.screen.SetPriority(d.get(), 3);  // not queued: nothing
    EXPECT_EQ(f.screen.getIndex(d.get()), -1);
    EXPECT_TRUE(f.screen.SetFlags(b.get(), 1));
    f.screen.SetPriority(b.get(), 5);  // goes after a, flags reset
    EXPECT_EQ(f.screen.getIndex(b.get()), 2);
    EXPECT_EQ(f.screen.GetFlags(b.get()), 0);
    EXPECT_FALSE(f.screen.SetFlags(d.get(), 1));
    EXPECT_TRUE(f.screen.SetFlags(nullptr, 2));
    EXPECT_EQ(f.screen.getScreenFlags(), 2U);

    f.screen >> c.get();
    EXPECT_EQ(f.screen.GetPriority(c.get()), -1);
    EXPECT_EQ(c->GetCanvas(), &f.screen);  // >> leaves the canvas as it was
    b.reset();                             // destruction takes it off the screen
    EXPECT_EQ(f.screen.getQueue()->getSize(), 1);
    f.screen.Empty();
    EXPECT_EQ(f.screen.getQueue()->getSize(), 0);
}

// Objects at several priorities overlapping: the first frame paints everything in ascending priority, the
// one put later on top of an equal priority.
TEST(CRefreshScreenTest, FirstFramePaintsBackgroundAndObjectsInPriorityOrder) {
    Fixture f;
    auto low = block(20, 20, 0x1111, {5, 5});
    auto high = block(20, 10, 0x2222, {15, 10});
    auto later = block(10, 10, 0x3333, {30, 15});
    auto offscreen = block(10, 10, 0x4444, {42, 30});  // partly outside
    f.screen.put(high.get(), 5);
    f.screen.put(later.get(), 5);
    f.screen.put(low.get(), 1);
    f.screen.put(offscreen.get(), 0);
    EXPECT_TRUE(f.screen.getRefreshList()->isWholeScreen());
    EXPECT_TRUE(f.redraw());
    Frame frame;
    frame.paint({42, 30, 52, 40}, 0x4444);
    frame.paint({5, 5, 25, 25}, 0x1111);
    frame.paint({15, 10, 35, 20}, 0x2222);
    frame.paint({30, 15, 40, 25}, 0x3333);
    f.expect(frame);
    EXPECT_EQ(f.screen.getRefreshCounter(), 1U);
}

// After a frame, moving an object repaints only its old and new places: the background and the objects there
// come back, everything else stays as it was.
TEST(CRefreshScreenTest, MovedObjectRepaintsOnlyItsOldAndNewPlace) {
    Fixture f;
    auto under = block(30, 8, 0x1111, {2, 12});
    auto mover = block(8, 8, 0x2222, {4, 4});
    auto over = block(6, 20, 0x3333, {14, 2});
    f.screen.put(under.get(), 1);
    f.screen.put(mover.get(), 2);
    f.screen.put(over.get(), 3);
    f.redraw();
    f.screen.validate();
    EXPECT_FALSE(f.redraw());  // nothing dirty: nothing to show

    f.fill(kUntouched);
    mover->Move(6, 6);  // (4, 4) → (10, 10)
    const std::vector<CXRect> dirty = {{4, 4, 18, 18}};
    EXPECT_TRUE(f.redraw());
    Frame frame;
    frame.paint({2, 12, 32, 20}, 0x1111);
    frame.paint({10, 10, 18, 18}, 0x2222);
    frame.paint({14, 2, 20, 22}, 0x3333);
    f.expect(frame, dirty);

    // An object that marks a small part of itself dirty is drawn whole; the others only inside that part.
    f.screen.validate();
    f.fill(kUntouched);
    CXRect small(12, 14, 16, 16);
    over->Invalidate(&small);
    ASSERT_EQ(f.screen.getDirtyCount(), 1);
    EXPECT_EQ(*f.screen.getDirtyRect(0), CXRect(14, 14, 16, 16));
    f.redraw();
    f.expect(frame, {{14, 14, 16, 16}, {14, 2, 20, 22}});
}

TEST(CRefreshScreenTest, ImageBackgroundShowsThroughTransparentPixels) {
    Fixture f;
    auto picture = std::make_unique<CGraphicsObject>(nullptr, CXSize(W, H), 16);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) at(*picture, x, y) = static_cast<uint16_t>(x * 64 + y);
    f.screen.SetBackground(picture.get());
    auto sprite = block(10, 10, 0x7BEF, {20, 10});
    std::vector<char> alpha(100, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) alpha[y * 10 + x] = static_cast<char>(255);  // left half opaque
    sprite->AlphaChannel(alpha.data());
    sprite->GetChannelSize(3) = 100;
    f.screen.put(sprite.get(), 0);
    f.redraw();
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool opaque = x >= 20 && x < 25 && y >= 10 && y < 20;
            ASSERT_EQ(at(f.destination, x, y), opaque ? 0x7BEF : x * 64 + y) << x << "," << y;
        }
    }
    // The hit test falls through the transparent half to what lies below, unless alpha is ignored.
    auto below = block(10, 10, 1, {20, 10});
    f.screen.put(below.get(), 0);
    f.screen.SetPriority(sprite.get(), 0);
    EXPECT_EQ(f.screen.getGraphicsAt(22, 12, true, -1, -1, false), sprite.get());
    EXPECT_EQ(f.screen.getGraphicsAt(27, 12, true, -1, -1, false), below.get());
    EXPECT_EQ(f.screen.getGraphicsAt(27, 12, true, -1, -1, true), sprite.get());
    EXPECT_EQ(f.screen.getGraphicsAt(27, 12, true, 1, -1, true), nullptr);
    EXPECT_EQ(f.screen.getGraphicsAt(5, 5, true, -1, -1, true), nullptr);
    sprite->AlphaChannel(nullptr);
    sprite->GetChannelSize(3) = 0;
}

TEST(CRefreshScreenTest, ALinkedObjectIsPaintedAndHitAsThePictureItShows) {
    Fixture f;
    // Own pixels without alpha; it shows a 6 x 8 picture whose left three columns are opaque.
    auto sprite = block(10, 10, 0x7BEF, {20, 10});
    auto shown = block(6, 8, 0x001F, {0, 0});
    std::vector<char> alpha(48, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x) alpha[y * 6 + x] = static_cast<char>(255);
    shown->AlphaChannel(alpha.data());
    shown->GetChannelSize(3) = 48;
    sprite->linkPixels(shown.get());
    auto below = block(10, 10, 1, {20, 10});
    f.screen.put(below.get(), 0);
    f.screen.put(sprite.get(), 1);
    f.redraw();
    Frame frame;
    frame.paint(CXRect(20, 10, 30, 20), 1);
    frame.paint(CXRect(20, 10, 23, 18), 0x001F);
    f.expect(frame);
    EXPECT_EQ(f.screen.getGraphicsAt(21, 12, true, -1, -1, false), sprite.get());
    EXPECT_EQ(f.screen.getGraphicsAt(24, 12, true, -1, -1, false), below.get());
    EXPECT_EQ(f.screen.getGraphicsAt(21, 18, true, -1, -1, false), below.get());
    shown->AlphaChannel(nullptr);
    shown->GetChannelSize(3) = 0;
}

TEST(CRefreshScreenTest, InvalidationIsCutToTheScreenAndTheWholeScreenSwitches) {
    CRefreshScreen screen(nullptr, CXSize(800, 600), 16, false);
    screen.validate();
    CXRect part(790, 590, 900, 700);
    screen.Invalidate(&part);
    ASSERT_EQ(screen.getDirtyCount(), 1);
    EXPECT_EQ(*screen.getDirtyRect(0), CXRect(790, 590, 800, 600));
    CXRect outside(900, 0, 1000, 10);
    screen.Invalidate(&outside);
    EXPECT_EQ(screen.getDirtyCount(), 1);
    screen.Invalidate(static_cast<CXRect*>(nullptr));
    EXPECT_TRUE(screen.getRefreshList()->isWholeScreen());
    screen.clearDirty();
    EXPECT_EQ(screen.getDirtyCount(), 0);
}

class Observer : public CCanvasObserver {
public:
    explicit Observer(CallLog* log) : m_log(log) {}
    void onInitialUpdate() override { m_log->push_back("onInitialUpdate"); }
    void onInitialUpdated() override { m_log->push_back("onInitialUpdated"); }
    void onUpdate() override { m_log->push_back("onUpdate"); }
    void onUpdated() override { m_log->push_back("onUpdated"); }
    void onFocusOn() override { m_log->push_back("onFocusOn"); }
    void onFocusOff() override { m_log->push_back("onFocusOff"); }

private:
    CallLog* m_log;
};

CUnit6* s_unit = nullptr;
CUnit6* currentUnit() { return s_unit; }

TEST(CRefreshScreenTest, ObserversHearRepaintsOnlyWithNotifyButAlwaysTheInitialUpdate) {
    for (bool notify : {false, true}) {
        SCOPED_TRACE(notify);
        Fixture f;
        CallLog log;
        Observer observer(&log);
        f.screen.removeNotifier(&observer);  // before any add: nothing
        f.screen.addNotifier(&observer);
        f.screen.enableNotifyFlag(notify);
        CUnit6 unit(nullptr, "Default");
        s_unit = &unit;
        CRefreshScreen::setDefUnitSource(&currentUnit);
        bool initial = false;
        f.screen.Redraw(&f.destination, nullptr, &initial);
        EXPECT_TRUE(initial);
        EXPECT_TRUE(unit.wasInitiallyUpdated());
        f.redraw();  // empty queue: no onUpdate
        auto object = block(4, 4, 9, {1, 1});
        f.screen << object.get();
        f.redraw();
        f.screen.onFocusOff();
        f.screen.onFocusOn();
        CRefreshScreen::setDefUnitSource(nullptr);
        s_unit = nullptr;
        const CallLog expected = notify ? CallLog{"onInitialUpdate", "onInitialUpdated", "onUpdate", "onUpdated",
                                                  "onFocusOff", "onFocusOn"}
                                        : CallLog{"onInitialUpdated"};
        EXPECT_EQ(log, expected);
    }
}

// A unit that writes down each repaint it hears of.
class RefreshedUnit : public CUnit6 {
public:
    explicit RefreshedUnit(CallLog* log) : CUnit6(nullptr, "Default"), m_log(log) {}
    void onCanvasRefreshed() override { m_log->push_back("refreshed"); }

private:
    CallLog* m_log;
};

TEST(CRefreshScreenTest, TheUnitHearsOfEveryRepaintFromTheFirstUpdateOn) {
    Fixture f;
    CallLog log;
    Observer observer(&log);
    f.screen.addNotifier(&observer);
    f.screen.enableNotifyFlag(true);
    auto object = block(4, 4, 9, {1, 1});
    f.screen << object.get();
    RefreshedUnit unit(&log);
    s_unit = &unit;
    CRefreshScreen::setDefUnitSource(&currentUnit);
    f.redraw();
    f.redraw();
    CRefreshScreen::setDefUnitSource(nullptr);
    s_unit = nullptr;
    f.redraw();  // no unit: nobody to tell
    const CallLog expected{"onInitialUpdate", "refreshed", "onUpdate", "onUpdated", "onInitialUpdated",
                           "refreshed", "onUpdate", "onUpdated", "onUpdate", "onUpdated"};
    EXPECT_EQ(log, expected);
}

TEST(CRefreshScreenTest, LocalScreenRepaintsIntoItsOwnBackBufferAndSavesOnlyAfterARepaint) {
    CRefreshScreen screen(nullptr, CXSize(16, 8), 16, true);
    ASSERT_NE(screen.GetLocalDestiny(), nullptr);
    EXPECT_EQ(screen.Save(CXString("/dev/shm/never-written.img"), COMPRESSION_NONE), 0);
    CColor white(255, 255, 255);
    screen.SetBackground(&white);
    screen.Redraw();
    EXPECT_EQ(screen.getRefreshCounter(), 1U);
    EXPECT_EQ(at(*screen.GetLocalDestiny(), 15, 7), 0xFFFF);
    EXPECT_EQ(screen._catch(), nullptr);  // no capture source is attached
    screen._release();
}

// A picture file as background, the frame saved as IMG and read back equal, and the grey screen flag.
TEST(CRefreshScreenTest, FileBackgroundAndSavedFrameReadBackEqual) {
    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard here{dir.path()};
    auto picture = std::make_unique<CGraphicsObject>(nullptr, CXSize(W, H), 16);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) at(*picture, x, y) = static_cast<uint16_t>(x * 1000 + y * 3);
    ASSERT_EQ(picture->Save(CXString("back.img"), COMPRESSION_NONE), 0);

    Fixture f;
    f.screen.SetBackground(CXString("missing.img"));  // not loaded: the background stays
    f.redraw();
    f.expect(Frame());
    f.screen.SetBackground(CXString("missing.jpg"));  // the JPEG path's empty picture: nothing to show
    f.redraw();
    f.expect(Frame());
    f.screen.SetBackground(CXString("back.img"));
    auto sprite = block(6, 6, 0x1234, {3, 4});
    f.screen << sprite.get();
    f.screen.Invalidate(static_cast<CXRect*>(nullptr));
    f.redraw();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(at(f.destination, x, y), CXRect(3, 4, 9, 10).IsInRect(x, y) ? 0x1234 : x * 1000 + y * 3);

    ASSERT_EQ(f.screen.Save(CXString("frame.img"), COMPRESSION_NONE), 0);
    CImageFile file(nullptr);
    file.Load(CXString("frame.img"));
    CGraphicsObject* frame = file.GetGraphicsObject();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->LastError(), 0);
    ASSERT_EQ(frame->Width(), W);
    ASSERT_EQ(frame->Height(), H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(at(*frame, x, y), at(f.destination, x, y)) << x << "," << y;

    // The background picture is the screen's until flush; the loaded background stays painted.
    f.screen.flush();
    EXPECT_NE(f.screen.getBackgroundIfc(), nullptr);

    // Flag 2: the frame is turned grey.
    f.screen.SetFlags(nullptr, 2);
    f.screen.Invalidate(static_cast<CXRect*>(nullptr));
    f.redraw();
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint16_t p = at(f.destination, x, y);
            ASSERT_EQ(p >> 11, (p & 0x1F)) << x << "," << y;  // red equals blue
        }
    }
}

// Run-length IMG files: as a background and as a queued picture they are painted as their expanded pixels,
// and the queued picture is packed again after each drawing.
TEST(CRefreshScreenTest, RunLengthPicturesArePaintedAsTheirPixels) {
    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard here{dir.path()};
    // Bands of one colour with a few odd pixels, so that the file holds both repeats and literals.
    auto picture = std::make_unique<CGraphicsObject>(nullptr, CXSize(W, H), 16);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) at(*picture, x, y) = static_cast<uint16_t>(y / 6 * 0x1111 + (x % 17 == 3 ? x : 0));
    const std::vector<uint16_t> expected(reinterpret_cast<uint16_t*>(picture->GetDataPtr()),
                                         reinterpret_cast<uint16_t*>(picture->GetDataPtr()) + W * H);
    picture->Compress(COMPRESSION_RLE);
    ASSERT_EQ(picture->GetCompression(), COMPRESSION_RLE);
    ASSERT_EQ(picture->Save(CXString("packed.img"), COMPRESSION_RLE), 0);

    Fixture f;
    f.screen.SetBackground(CXString("packed.img"));
    f.screen.Invalidate(static_cast<CXRect*>(nullptr));
    f.redraw();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(at(f.destination, x, y), expected[y * W + x]) << x << "," << y;

    // The same file as a queued picture over a plain background, drawn on two frames.
    CImage image(nullptr, CXString("packed.img"));
    ASSERT_EQ(image.LastError(), 0);
    ASSERT_EQ(image.GetCompression(), COMPRESSION_RLE);
    image.SetPosition(4, 2);
    Fixture g;
    g.screen << &image;
    for (int pass = 0; pass < 2; ++pass) {
        g.fill(kUntouched);
        g.screen.Invalidate(static_cast<CXRect*>(nullptr));
        g.redraw();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(at(g.destination, x, y), x >= 4 && y >= 2 ? expected[(y - 2) * W + x - 4] : kBackground)
                    << "pass " << pass << " at " << x << "," << y;
        EXPECT_EQ(image.GetCompression(), COMPRESSION_RLE);
    }
    g.screen >> &image;
}

TEST(CValidationQueneWalkTest, FirstNextPrevShareOneIndexAndClearMarks) {
    CValidationQuene queue;
    EXPECT_EQ(queue.first(), nullptr);
    auto a = block(1, 1, 0, {0, 0}), b = block(1, 1, 0, {0, 0});
    queue.add(a.get(), 1, 7);
    queue.add(b.get(), 2, 0);
    EXPECT_EQ(queue.find(a.get())->getFlags(), 0);
    EXPECT_EQ(queue.first()->getObject(), a.get());
    EXPECT_EQ(queue.next()->getObject(), b.get());
    EXPECT_EQ(queue.next(), nullptr);
    EXPECT_EQ(queue.prev()->getObject(), b.get());
    EXPECT_EQ(queue.prev()->getObject(), a.get());
    EXPECT_EQ(queue.prev(), nullptr);
    queue.find(a.get())->setDrawn(true);
    queue.clearMarks();
    EXPECT_FALSE(queue.find(a.get())->isDrawn());
}

}  // namespace
