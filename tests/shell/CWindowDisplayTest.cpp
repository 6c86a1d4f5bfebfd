// The window's display set-up and redraw, with a fake display and refresh
// screen standing for the graphics ones.
#include "core/CEdition.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"
#include "shell/CWindowEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The factory, the displays and the refresh screens all write to this one list, so a test can
// check the order of calls across different objects. They hold it by reference, so it must outlive
// every window that owns them.
struct Journal {
    std::vector<std::string> calls;
    void add(const std::string& text) { calls.push_back(text); }
};

// Writes the four edges, not a size: the rectangle from (790,590) to (800,600) becomes
// \"790,590,800,600\".
std::string rectText(const CXRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Only calls that do something visible, and the deletion, are journalled. The getters stay silent,
// so the window may query the display as often as it likes without upsetting an expected list.
class FakeDisplay : public CDisplayIfc {
public:
    FakeDisplay(Journal& journal, CXSize size, int result, bool flipping)
        : m_journal(journal), m_size(size), m_result(result), m_flipping(flipping) {}
    ~FakeDisplay() override { m_journal.add("~display"); }
    // Zero means the display was created; another value makes the window give it up and return
    // that value.
    int getDisplayResult() const override { return m_result; }
    int getDisplayBpp() const override { return 16; }
    CXSize getDisplaySize() const override { return m_size; }
    CXObject* getScreenObject() override { return nullptr; }
    bool isFlippingEnabled() const override { return m_flipping; }
    void flipFrame() override { m_journal.add("flip"); }
    void copyRect(const CXRect& rect) override { m_journal.add("copy " + rectText(rect)); }
    void presentCopies() override { m_journal.add("present"); }
    void showFrameRate() override { m_journal.add("frame rate"); }

private:
    Journal& m_journal;
    CXSize m_size;
    int m_result;
    bool m_flipping;
};

class FakeScreen : public CScreenIfc {
public:
    explicit FakeScreen(Journal& journal) : m_journal(journal) {}
    ~FakeScreen() override { m_journal.add("~screen"); }
    // The two answers are independent: the return value says whether there is anything to show,
    // while repaintAll asks for a full invalidation even if there is not.
    bool redrawScreen(CDisplayIfc*, bool& repaintAll) override {
        m_journal.add("redraw");
        repaintAll = askRepaintAll;
        return changed;
    }
    int getDirtyCount() override { return static_cast<int>(dirty.size()); }
    const CXRect* getDirtyRect(int i) override { return dirty[i].Width() < 0 ? nullptr : &dirty[i]; }
    // Journals the call but keeps the dirty list, so a test that redraws again still sees the same
    // rectangles.
    void clearDirty() override { m_journal.add("clear"); }
    void invalidateScreen() override { m_journal.add("invalidate"); }
    void invalidateScreen(const CXRect*) override { m_journal.add("invalidate rect"); }
    CXSize getScreenSize() override { return CXSize(800, 600); }
    void setScreenPosition(CXPoint p) override { m_journal.add("at " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void onFocusOff() override { m_journal.add("focus off"); }
    void onFocusOn() override { m_journal.add("focus on"); }
    void showBackground(const CXString& name) override { m_journal.add("background file " + name.str()); }
    void invalidateObject(CGraphicsObject* object) override {
        m_journal.add(object != nullptr ? "invalidate object" : "invalidate no object");
    }
    void setBackgroundObject(CGraphicsObject* object) override {
        m_journal.add(object != nullptr ? "background object" : "background none");
    }
    void setBackgroundColour(CColor* colour) override {
        m_journal.add(colour != nullptr ? "background colour" : "background default colour");
    }

    bool changed = true;
    bool askRepaintAll = false;
    std::vector<CXRect> dirty;  // a rectangle of negative width stands for a null entry

private:
    Journal& m_journal;
};

// Hands out objects made with new, which the window then owns: their destructors show up in the
// journal when it replaces or rejects them. The fields result, flipNext and displaySize are read
// when a display is created, so set them before that.
class FakeFactory : public CScreenFactory {
public:
    explicit FakeFactory(Journal& journal) : m_journal(journal) {}
    CDisplayIfc* createWindowDisplay(CWindow*, CXSize size) override {
        m_journal.add("window " + std::to_string(size.width) + "x" + std::to_string(size.height));
        return new FakeDisplay(m_journal, displaySize, result, false);
    }
    // The colour depth goes both ways: the requested value is journalled first, then replaced by
    // 16. Whether the display really flips comes from flipNext and not from the argument, so the
    // request and the outcome can differ.
    CDisplayIfc* createFullScreenDisplay(CWindow*, CXSize size, int& bpp, bool flipping) override {
        m_journal.add("full " + std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                      std::to_string(bpp) + (flipping ? " flip" : ""));
        bpp = 16;
        return new FakeDisplay(m_journal, displaySize, result, flipNext);
    }
    CScreenIfc* createRefreshScreen(CWindow*, CDisplayIfc*) override {
        m_journal.add("refresh screen");
        // A borrowed pointer to the latest screen. It is valid only while the window that received
        // the screen keeps it, and has to be read again after each new display.
        screen = new FakeScreen(m_journal);
        return screen;
    }
    int result = 0;
    bool flipNext = false;
    // The size each fake display reports, whatever size was requested. The window clips dirty
    // rectangles against it.
    CXSize displaySize{800, 600};
    FakeScreen* screen = nullptr;

private:
    Journal& m_journal;
};

class CWindowDisplayTest : public testing::Test {
protected:
    // The factory is a static setting of CWindow, so TearDown has to reset it; otherwise a later
    // test would reach a factory that died with this fixture.
    void SetUp() override { CWindow::setScreenFactory(&factory); }
    void TearDown() override { CWindow::setScreenFactory(nullptr); }
    Journal journal;
    // Declared after the journal because it binds a reference to it on construction.
    FakeFactory factory{journal};
};

using Calls = std::vector<std::string>;

// The same code, -998, comes back for window and full-screen mode alike. Redraw on a window
// without a display does nothing, even when forced, and returns 0.
TEST_F(CWindowDisplayTest, WithoutAFactoryTheDisplayFailsWithTheGraphicsCardCode) {
    CWindow::setScreenFactory(nullptr);
    CWindow window(nullptr, "");
    EXPECT_EQ(window.CreateSurface(nullptr), -998);
    EXPECT_EQ(window.SetDisplayMode(0, 0, 16), -998);
    EXPECT_EQ(window.GetSurface(), nullptr);
    EXPECT_EQ(window.Redraw(true), 0);
}

TEST_F(CWindowDisplayTest, WindowModeCopiesEachDirtyRectangleClippedThenEmptiesTheList) {
    CWindow window(nullptr, "");
    ASSERT_EQ(window.CreateSurface(nullptr), 0);
    EXPECT_TRUE(window.isWindowMode());
    EXPECT_EQ(window.GetBpp(), 16);
    ASSERT_NE(factory.screen, nullptr);
    // Four kinds of entry on an 800 by 600 display: the first is copied as it is, the second has
    // no width and is skipped, the third is cut from 900,700 to 800,600, and the last becomes a
    // null pointer, which stands for the whole frame.
    factory.screen->dirty = {CXRect(10, 20, 30, 40), CXRect(5, 5, 5, 50), CXRect(790, 590, 900, 700),
                             CXRect(0, 0, -1, 0)};
    // Drops the entries from creating the display, so the comparison covers the redraw alone.
    journal.calls.clear();
    window.Redraw(false);
    EXPECT_EQ(journal.calls, (Calls{"redraw", "copy 10,20,30,40", "copy 790,590,800,600", "copy 0,0,800,600",
                                    "clear", "present"}));
}

// When redrawScreen returns false nothing is copied or presented, and the dirty list is not
// cleared either. The request to repaint all is still honoured, which prepares the next redraw.
TEST_F(CWindowDisplayTest, NothingIsShownWhenNothingChangedButARepaintAllRequestStillInvalidates) {
    CWindow window(nullptr, "");
    ASSERT_EQ(window.CreateSurface(nullptr), 0);
    factory.screen->changed = false;
    factory.screen->askRepaintAll = true;
    journal.calls.clear();
    window.Redraw(false);
    EXPECT_EQ(journal.calls, (Calls{"redraw", "invalidate"}));
}

// While the application is inactive an ordinary redraw does not even ask the refresh screen; the
// force argument overrides this.
TEST_F(CWindowDisplayTest, InactiveWindowsRedrawOnlyWhenForced) {
    CWindow window(nullptr, "");
    ASSERT_EQ(window.CreateSurface(nullptr), 0);
    window.OnActivateApp(false);
    journal.calls.clear();
    window.Redraw(false);
    EXPECT_TRUE(journal.calls.empty());
    window.Redraw(true);
    EXPECT_EQ(journal.calls.front(), "redraw");
    window.OnActivateApp(true);
    EXPECT_EQ(journal.calls.back(), "focus on");
}

// The development edition writes the frame rate over each frame it repaints, never over a still one;
// the web edition never asks for it.
TEST_F(CWindowDisplayTest, OnlyTheDevelopmentEditionWritesTheFrameRateAndOnlyOverRepaintedFrames) {
    struct Case {
        bool development;
        bool flipping;
        bool changed;
        Calls calls;
    };
    // A flipping display shows the whole frame, so those rows have no copies and no clearing of
    // the dirty list, although a rectangle is waiting. The frame rate goes on after the picture
    // and before the present, or it would be painted over or not shown.
    const Case cases[] = {
        {true, false, true, {"redraw", "copy 1,1,2,2", "clear", "frame rate", "present"}},
        {true, true, true, {"redraw", "flip", "frame rate", "present"}},
        {true, false, false, {"redraw"}},
        {false, false, true, {"redraw", "copy 1,1,2,2", "clear", "present"}},
        {false, true, true, {"redraw", "flip", "present"}},
    };
    // The edition is a static flag. Resetting it in a destructor also works when a failed
    // ASSERT_EQ leaves the test early.
    struct WebEditionAfter {
        ~WebEditionAfter() { CEdition::setDevelopment(false); }
    } webAfter;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.development ? "development" : "web") << (c.flipping ? " flip" : "")
                                        << (c.changed ? "" : " still"));
        CEdition::setDevelopment(c.development);
        CWindow window(nullptr, "");
        factory.flipNext = c.flipping;
        // Flipping rows need full-screen mode, because the fake factory's window display does not
        // flip.
        ASSERT_EQ(c.flipping ? window.SetDisplayMode(0, 0, 16) : window.CreateSurface(nullptr), 0);
        factory.screen->dirty = {CXRect(1, 1, 2, 2)};
        factory.screen->changed = c.changed;
        journal.calls.clear();
        window.Redraw(false);
        EXPECT_EQ(journal.calls, c.calls);
    }
}

// A zero width is replaced by the screen's width while the given height of 480 stays, so the
// factory is asked for 800x480. The dirty rectangle is ignored, since a flip shows the entire
// frame.
TEST_F(CWindowDisplayTest, FullScreenTakesTheScreenSizeForZeroAndFlipsWholeFrames) {
    CWindow window(nullptr, "");
    factory.flipNext = true;
    ASSERT_EQ(window.SetDisplayMode(0, 480, 16), 0);
    EXPECT_FALSE(window.isWindowMode());
    factory.screen->dirty = {CXRect(1, 1, 2, 2)};
    window.Redraw(false);
    EXPECT_EQ(journal.calls, (Calls{"full 800x480 16", "refresh screen", "redraw", "flip", "present"}));
    // A new mode replaces the old display and refresh screen.
    journal.calls.clear();
    // The refresh screen is deleted before the display it was created for, and both are gone
    // before the new display is requested.
    ASSERT_EQ(window.SetDisplayMode(CXSize(640, 480), 16), 0);
    EXPECT_EQ(journal.calls, (Calls{"~screen", "~display", "full 640x480 16", "refresh screen"}));
}

// A non-zero display result ends the set-up before a refresh screen is made. The journal shows the
// rejected display being deleted, so the getters must return null and not the dead object.
TEST_F(CWindowDisplayTest, AFailedFullScreenDisplayIsDeletedAndItsCodeReturned) {
    CWindow window(nullptr, "");
    factory.result = -5;
    EXPECT_EQ(window.SetDisplayMode(800, 600, 16), -5);
    EXPECT_EQ(window.GetSurface(), nullptr);
    EXPECT_EQ(window.GetRefreshScreenInterface(), nullptr);
    EXPECT_EQ(journal.calls, (Calls{"full 800x600 16", "~display"}));
}

// In window mode the refresh screen follows the window's corner and is invalidated, but OnMove
// itself does not redraw. In full-screen mode the call has no effect.
TEST_F(CWindowDisplayTest, MovingTheWindowPlacesAndInvalidatesTheRefreshScreenInWindowModeOnly) {
    CWindow window(nullptr, "");
    ASSERT_EQ(window.CreateSurface(nullptr), 0);
    journal.calls.clear();
    window.OnMove(30, 40);
    EXPECT_EQ(journal.calls, (Calls{"at 30,40", "invalidate"}));
    ASSERT_EQ(window.SetDisplayMode(0, 0, 16), 0);
    journal.calls.clear();
    window.OnMove(1, 2);
    EXPECT_TRUE(journal.calls.empty());
}

// The window's own forms of invalidation and background reach the refresh screen; without one they do nothing.
TEST_F(CWindowDisplayTest, InvalidateAndSetBackgroundFormsReachTheRefreshScreen) {
    CWindow window(nullptr, "");
    const CXRect rect(1, 2, 3, 4);
    int token = 0;  // stands for the object and the colour: only passed on, never used
    auto* object = reinterpret_cast<CGraphicsObject*>(&token);
    auto* colour = reinterpret_cast<CColor*>(&token);
    // The casts on nullptr choose between the overloads, which a bare nullptr could not do. The
    // same calls run twice, first without a display and then with one, and a null argument is
    // passed on rather than swallowed.
    const auto all = [&] {
        window.Invalidate();
        window.Invalidate(&rect);
        window.Invalidate(static_cast<const CXRect*>(nullptr));
        window.Invalidate(object);
        window.SetBackground(object);
        window.SetBackground(static_cast<CGraphicsObject*>(nullptr));
        window.SetBackground(colour);
        window.SetBackground(static_cast<CColor*>(nullptr));
        window.SetBackground(CXString("sky.img"));
        // Flips and presents even on a display that is not a flipping one, without asking the
        // refresh screen for a redraw.
        window.presentWholeFrame();
    };
    all();  // no display, no refresh screen
    EXPECT_TRUE(journal.calls.empty());
    ASSERT_EQ(window.CreateSurface(nullptr), 0);
    journal.calls.clear();
    all();
    EXPECT_EQ(journal.calls, (Calls{"invalidate", "invalidate rect", "invalidate rect", "invalidate object",
                                    "background object", "background none", "background colour",
                                    "background default colour", "background file sky.img", "flip", "present"}));
}

// What the system window's events do: an expose shows the whole frame again (repainting first while in the
// background), a move places the refresh screen (no lower than y = 800) and redraws, an activation
// invalidates everything.
TEST_F(CWindowDisplayTest, ExposeMoveAndActivationEvents) {
    CWindow window(nullptr, "");
    ASSERT_EQ(window.CreateSurface(nullptr), 0);
    CWindowEvents events(window);
    // With nothing changed, a redraw stops after \"redraw\", so any \"flip\" in the lists below
    // comes from the expose handling alone.
    factory.screen->changed = false;
    journal.calls.clear();
    events.onExpose();
    EXPECT_EQ(journal.calls, (Calls{"flip", "present"}));

    journal.calls.clear();
    events.onMove(10, 20);
    // Only the y coordinate is limited, from 900 to 800; the negative x passes through unchanged.
    events.onMove(-5, 900);
    EXPECT_EQ(journal.calls, (Calls{"at 10,20", "invalidate", "redraw", "at -5,800", "invalidate", "redraw"}));

    journal.calls.clear();
    events.onActivate(false);
    events.onExpose();
    // In the background a move still places and invalidates the refresh screen, but the redraw
    // that follows is not forced and so does not happen. The expose before it does repaint, which
    // shows that it forces the redraw.
    events.onMove(30, 40);
    EXPECT_EQ(journal.calls, (Calls{"focus off", "redraw", "flip", "present", "at 30,40", "invalidate"}));

    journal.calls.clear();
    events.onActivate(true);
    EXPECT_EQ(journal.calls, (Calls{"focus on", "invalidate"}));
}

} // namespace
