/*
 * Checks a unit with and without a window: how attaching and detaching a scene drives the music,
 * and how the unit keeps its edit boxes, their focus and the caret. A test attaches a scene with
 * initialize, calls onInitialUpdate to start its music and detaches it with done. Edit boxes come
 * from a fake maker registered with CApplication for the length of one test. The fake boxes write
 * to a shared log, so a test can compare the exact order of focus changes, departures and
 * deletions. The unit only lists the boxes, while the maker holds and deletes them.
 */
#include "shell/CUnit6.h"

#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "shell/CApplication.h"
#include "shell/CEditBoxIfc.h"
#include "shell/CEditBoxMaker.h"
#include "shell/CScreenItem.h"
#include "shell/CUnitScene.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// A scene as the unit sees it: a music name and the music-start flag.
class MusicScene : public CUnitScene {
public:
    // The unit's first update asks this; with false the window keeps whatever music it already
    // had.
    bool shouldMusicBeStarted() override { return start; }
    CXString getMusicFilename() override { return music; }

    bool start = true;
    CXString music;
};

// Member order matters here, because each initializer uses members declared above it: guard and
// window need dir, and unit takes the window's pointer. Destruction runs the other way round, so
// the unit goes before its window and the folder goes last.
class CUnit6Test : public ::testing::Test {
protected:
    CUnit6Test()
        : guard(dir.path()), window(std::make_unique<CWindow>(nullptr, CXString(dir.path().string().c_str()))),
          unit(window.get(), CXString("Default")) {}

    TempDir dir;
    CurrentFolderGuard guard;
    std::unique_ptr<CWindow> window;
    CUnit6 unit;
};

// Attaching alone starts nothing; the music begins with onInitialUpdate, which also sets the flag
// that done clears again. The test puts no a.wav in the folder, so the expectations concern what
// the window reports about its music.
TEST_F(CUnit6Test, FirstUpdateStartsTheScenesMusicWhenTheSceneWantsIt) {
    MusicScene scene;
    scene.music = "a.wav";
    unit.initialize(&scene, &unit);
    EXPECT_FALSE(window->isMusicPlaying());
    unit.onInitialUpdate();
    EXPECT_TRUE(unit.isInitiallyUpdated());
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_EQ(window->getMusicFileName().str(), "a.wav");
    EXPECT_EQ(unit.getMusicName().str(), "a.wav");

    // The next scene does not want its music started.
    unit.done(&scene, &unit);
    EXPECT_FALSE(unit.isInitiallyUpdated());
    MusicScene quiet;
    quiet.music = "b.wav";
    quiet.start = false;
    // The second scene names b.wav but answers false, so neither the window's file name nor the
    // unit's music name moves from a.wav.
    unit.initialize(&quiet, &unit);
    unit.onInitialUpdate();
    EXPECT_EQ(window->getMusicFileName().str(), "a.wav");
    EXPECT_EQ(unit.getMusicName().str(), "a.wav");  // kept across the switch
}

// done acts only when it is given the scene that is attached. With another scene both the scene
// pointer and the background name survive; with the right one both are cleared.
TEST_F(CUnit6Test, DoneForAnotherSceneLeavesTheUnitAttached) {
    MusicScene shown;
    MusicScene other;
    unit.setBackgroundFileName(CXString("bg.img"));
    unit.initialize(&shown, &unit);
    unit.done(&other, nullptr);
    EXPECT_EQ(unit.getScene(), &shown);
    EXPECT_EQ(unit.getBackgroundFileName().str(), "bg.img");
    unit.done(&shown, nullptr);
    EXPECT_EQ(unit.getScene(), nullptr);
    EXPECT_EQ(unit.getBackgroundFileName().str(), "");
}

// Names are compared without regard to case, so Theme.WAV and theme.wav count as the same music.
// Even with force set, a second start is skipped while that music plays, and the start count stays
// at 1 until stopMusic has run.
TEST_F(CUnit6Test, TheSameMusicIsNotRestartedWhilePlaying) {
    MusicScene scene;
    scene.music = "Theme.WAV";
    unit.initialize(&scene, &unit);
    unit.onInitialUpdate();
    CXString lower("theme.wav");
    unit.startMusic(&lower, true);
    EXPECT_EQ(window->getMusicStarts(), 1);
    unit.stopMusic();
    unit.startMusic(&lower, true);  // no longer playing: started again
    EXPECT_EQ(window->getMusicStarts(), 2);
    CXString empty;
    unit.startMusic(&empty, true);  // an empty name starts nothing
    EXPECT_EQ(window->getMusicStarts(), 2);
}

// The second argument of startMusic is the force flag. Without it a scene has to agree, and a unit
// with no scene has nobody to ask, so nothing starts; with it the scene is not needed.
TEST_F(CUnit6Test, WithoutForceOnlyAWillingSceneStartsMusic) {
    CXString name("x.wav");
    unit.startMusic(&name, false);  // no scene attached
    EXPECT_FALSE(window->isMusicPlaying());
    unit.startMusic(&name, true);
    EXPECT_TRUE(window->isMusicPlaying());
}

// Switching music off blocks new starts, forced ones included, but does not stop what is playing.
// That is why the window still reports a.wav after the request for b.wav.
TEST_F(CUnit6Test, MusicSwitchOffLeavesAPlayingMusicAlone) {
    CXString first("a.wav");
    unit.startMusic(&first, true);
    window->MusicOn(false);
    CXString second("b.wav");
    unit.startMusic(&second, true);
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_EQ(window->getMusicFileName().str(), "a.wav");
}

// A unit must tolerate a null window and a null scene through its whole life cycle. Most calls
// here have no expectation of their own: the test fails if one of them crashes.
TEST(CUnit6HeadlessTest, WorksWithoutWindowOrScene) {
    CUnit6 unit(nullptr, CXString("Default"));
    unit.initialize(nullptr, nullptr);
    unit.onInitialUpdate();
    CXString name("a.wav");
    unit.startMusic(&name, true);
    unit.stopMusic();
    unit.done(nullptr, nullptr);
    unit.setUnitName(CXString("S"));
    EXPECT_EQ(unit.getUnitName().str(), "S");
    EXPECT_EQ(unit.resolveObjects(nullptr, nullptr), nullptr);
}

// The depth goes 2, 1, 0 and then stays at 0 on the surplus end. If it dropped to -1, the next
// BeginWaitCursor would only bring it back to 0 and the nesting count would be wrong.
TEST(CWindowWaitCursorTest, CallsNestAndExtraEndsAreIgnored) {
    TempDir dir;
    CurrentFolderGuard guard(dir.path());
    CWindow window(nullptr, CXString(dir.path().string().c_str()));
    window.BeginWaitCursor();
    window.BeginWaitCursor();
    window.EndWaitCursor();
    EXPECT_EQ(window.getWaitCursorDepth(), 1);
    window.EndWaitCursor();
    window.EndWaitCursor();
    EXPECT_EQ(window.getWaitCursorDepth(), 0);
}

// ---------------------------------------------------------------- edit boxes

// What the fake boxes hear, one line each.
struct BoxLog {
    std::vector<std::string> lines;
};

// An edit box that logs what the unit asks of it.
class FakeBox : public CEditBoxIfc {
public:
    // The log is kept by reference and written to even from the destructor, so it has to outlive
    // every box. The tests therefore declare the log before the maker that holds the boxes.
    FakeBox(BoxLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~FakeBox() override { m_log.lines.push_back(m_name + " deleted"); }
    void activate(bool active) override { m_log.lines.push_back(m_name + (active ? " on" : " off")); }
    bool isEnabled() override { return enabled; }
    // Stored without a log line, so tests read the caret field directly and the expected logs hold
    // only focus, departure and deletion entries.
    void setCursor(CScreenItem* item) override { caret = item; }
    void leaveUnit() override { m_log.lines.push_back(m_name + " left"); }

    bool enabled = true;
    CScreenItem* caret = nullptr;

private:
    BoxLog& m_log;
    std::string m_name;
};

// The maker the controls would register: names its boxes by their text and remembers what it was given.
// It stands for the boxes' owners: the boxes it made and still holds go with it.
class FakeMaker : public CEditBoxMaker {
public:
    explicit FakeMaker(BoxLog& log) : m_log(log) {}
    // The arguments are recorded before the refusal is considered, so they can be inspected even
    // when no box is made. The caller gets a plain pointer; ownership stays in the made list.
    CEditBoxIfc* makeEditBox(CWindow* w, CUnit6* u, CSimpleFont6* f, CXRect r, int flags, const CXString& text) override {
        window = w;
        unit = u;
        font = f;
        rectangle = r;
        lastFlags = flags;
        if (refuse) return nullptr;
        made.push_back(std::make_unique<FakeBox>(m_log, text.str()));
        return made.back().get();
    }
    // The owner deletes the box.
    void destroy(CEditBoxIfc* box) {
        // Resetting the pointer deletes the box but leaves an empty slot in the list. The maker's
        // own destruction later finds nothing there, so a box is not deleted twice.
        for (auto& held : made)
            if (held.get() == box) held.reset();
    }
    // When set, makeEditBox returns null, which lets a test see how the unit handles a maker that
    // declines.
    bool refuse = false;
    CWindow* window = nullptr;
    CUnit6* unit = nullptr;
    CSimpleFont6* font = nullptr;
    CXRect rectangle;
    int lastFlags = -1;
    std::vector<std::unique_ptr<FakeBox>> made;

private:
    BoxLog& m_log;
};

// A screen item that only exists (the caret).
class Caret : public CScreenItem {
public:
    // The bodies are empty because the tests use only the item's address and its lifetime: the
    // unit has to notice when the item is destroyed.
    bool testHit(CXPoint, bool) override { return false; }
    void Move(int, int) override {}
    CXPoint GetPosition() override { return CXPoint(); }
    void setPosition(int, int) override {}
    void Invalidate() override {}
    int getScreenPriority() override { return -1; }
    void setScreenPriority(int) override {}
};

// Registers the maker for one test.
struct MakerGuard {
    // The registration is global to the application class. Declare the guard after the maker, so
    // that on leaving the test the maker is unregistered before it is destroyed and no later test
    // finds a stale pointer.
    explicit MakerGuard(CEditBoxMaker* maker) { CApplication::setEditBoxMaker(maker); }
    ~MakerGuard() { CApplication::setEditBoxMaker(nullptr); }
};

// The cast is unchecked and holds only because each box in these tests was made by FakeMaker.
FakeBox* fake(CEditBoxIfc* box) { return static_cast<FakeBox*>(box); }

using Lines = std::vector<std::string>;

// With no maker registered addEditBox returns null and lists nothing. Moving the focus and
// pressing key 15, the code named TAB further down, must then cope with an empty list.
TEST(CUnit6EditBoxTest, WithoutAMakerNoBoxIsMade) {
    CUnit6 unit(nullptr, CXString("Default"));
    EXPECT_EQ(unit.addEditBox(nullptr, CXRect(0, 0, 10, 10), 0, CXString("a")), nullptr);
    EXPECT_TRUE(unit.getEditBoxes().empty());
    EXPECT_EQ(unit.getCurrentEditBoxIndex(), -1);
    unit.nextEditBox();
    unit.prevEditBox();
    unit.onKeyDown(15);
}

TEST(CUnit6EditBoxTest, TheMakerMakesListedBoxesWithTheCaretSetBefore) {
    BoxLog log;
    FakeMaker maker(log);
    MakerGuard registered(&maker);
    Caret caret;
    {
        // The unit lives in an inner block so that its destructor runs while the maker, the boxes
        // and the log still exist. The log afterwards then shows what the unit did to its boxes on
        // its way out.
        CUnit6 unit(nullptr, CXString("Default"));
        auto* font = reinterpret_cast<CSimpleFont6*>(&caret);  // only passed on, never used
        CEditBoxIfc* a = unit.addEditBox(font, CXRect(1, 2, 3, 4), 7, CXString("a"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(maker.unit, &unit);
        EXPECT_EQ(maker.font, font);
        EXPECT_EQ(maker.rectangle, CXRect(1, 2, 3, 4));
        EXPECT_EQ(maker.lastFlags, 7);
        EXPECT_EQ(fake(a)->caret, nullptr);
        unit.setCursor(&caret);
        CEditBoxIfc* b = unit.addEditBox(nullptr, CXRect(), 0, CXString("b"));
        EXPECT_EQ(fake(b)->caret, &caret);  // only boxes made afterwards get it
        EXPECT_EQ(fake(a)->caret, nullptr);
        // A refused box is not listed as a null entry: the list still holds just a and b. The
        // index of -1 shows that adding a box does not give it the focus.
        maker.refuse = true;
        EXPECT_EQ(unit.addEditBox(nullptr, CXRect(), 0, CXString("c")), nullptr);
        EXPECT_EQ(unit.getEditBoxes(), (std::vector<CEditBoxIfc*>{a, b}));
        EXPECT_EQ(unit.getCurrentEditBoxIndex(), -1);
    }
    // The unit's destruction only lets go of its boxes; their owner deletes them.
    EXPECT_EQ(log.lines, (Lines{"a left", "b left"}));
    maker.made.clear();
    EXPECT_EQ(log.lines, (Lines{"a left", "b left", "a deleted", "b deleted"}));
}

// Each box is deleted once, by its owner: the unit's flush and its destruction only take boxes out of its
// list (and tell them so), also boxes their owners delete afterwards or deleted before.
TEST(CUnit6EditBoxTest, TheUnitNeverDeletesItsBoxes) {
    BoxLog log;
    FakeMaker maker(log);
    MakerGuard registered(&maker);
    auto unit = std::make_unique<CUnit6>(nullptr, CXString("Default"));
    CEditBoxIfc* a = unit->addEditBox(nullptr, CXRect(), 0, CXString("a"));
    CEditBoxIfc* b = unit->addEditBox(nullptr, CXRect(), 0, CXString("b"));
    unit->activateEditBox(a);
    // Flushing also drops the focus, but it does so silently: the log has no \"a off\" between \"a
    // on\" and \"a left\".
    unit->flushEditBoxes();
    EXPECT_TRUE(unit->getEditBoxes().empty());
    EXPECT_EQ(unit->getActiveEditBox(), nullptr);
    EXPECT_EQ(log.lines, (Lines{"a on", "a left", "b left"}));
    // The owners delete them now; the unit does not know them any more.
    unit->removeEditBox(a);
    maker.destroy(a);
    maker.destroy(b);
    CEditBoxIfc* c = unit->addEditBox(nullptr, CXRect(), 0, CXString("c"));
    // Removing a box does not call leaveUnit, unlike a flush, so c logs only its deletion. The
    // unit must be told before the box is deleted, otherwise its destructor would call leaveUnit
    // on a dead object.
    unit->removeEditBox(c);
    maker.destroy(c);  // an owner that deletes its box first
    unit.reset();
    EXPECT_EQ(log.lines, (Lines{"a on", "a left", "b left", "a deleted", "b deleted", "c deleted"}));
}

TEST(CUnit6EditBoxTest, ActivatingMovesTheFocusAndRemovingForgetsWithoutDeleting) {
    BoxLog log;
    FakeMaker maker(log);
    MakerGuard registered(&maker);
    CUnit6 unit(nullptr, CXString("Default"));
    CEditBoxIfc* a = unit.addEditBox(nullptr, CXRect(), 0, CXString("a"));
    CEditBoxIfc* b = unit.addEditBox(nullptr, CXRect(), 0, CXString("b"));
    unit.activateEditBox(a);
    // Moving the focus switches the old box off before the new one goes on, hence \"a off\" and
    // then \"b on\".
    unit.activateEditBox(b);
    EXPECT_EQ(unit.getCurrentEditBoxIndex(), 1);
    // Removing the active box resets the active pointer and the index to -1 without calling the
    // box, so no \"b off\" is logged. The focus does not pass to a neighbour.
    unit.removeEditBox(b);
    EXPECT_EQ(unit.getActiveEditBox(), nullptr);
    EXPECT_EQ(unit.getCurrentEditBoxIndex(), -1);
    EXPECT_EQ(unit.getEditBoxes(), (std::vector<CEditBoxIfc*>{a}));
    EXPECT_EQ(log.lines, (Lines{"a on", "a off", "b on"}));
    maker.destroy(b);  // removed, so its owner deletes it
    unit.activateEditBox(a);
    // A null box means no focus: the active box is switched off and the index returns to -1.
    unit.activateEditBox(nullptr);
    EXPECT_EQ(unit.getCurrentEditBoxIndex(), -1);
    unit.flushEditBoxes();
    EXPECT_TRUE(unit.getEditBoxes().empty());
    EXPECT_EQ(log.lines, (Lines{"a on", "a off", "b on", "b deleted", "a on", "a off", "a left"}));
}

// The search starts beside the active box, wraps at either end and passes over boxes that answer
// false to isEnabled. With no active box it does nothing, rather than choosing a first one.
TEST(CUnit6EditBoxTest, NextAndPreviousWrapAndSkipDisabledBoxes) {
    struct Case {
        const char* name;
        int active;                 // -1: none
        std::vector<bool> enabled;  // one per box
        bool forward;
        int expected;  // the active box afterwards (-1: none)
    };
    // In the first row the focus leaves box 0, passes disabled box 1 and lands on 2. In the fifth,
    // boxes 2 and 0 are both disabled, so the walk comes full circle and box 1 keeps the focus. In
    // the sixth the active box is itself disabled, yet the search still starts from its place and
    // reaches 2.
    const Case cases[] = {
        {"tab skips the disabled middle", 0, {true, false, true}, true, 2},
        {"shift+tab wraps to the last", 0, {true, false, true}, false, 2},
        {"tab wraps to the first", 2, {true, true, true}, true, 0},
        {"shift+tab steps back", 2, {true, true, true}, false, 1},
        {"no other enabled box", 1, {false, true, false}, true, 1},
        {"the active box disabled itself", 1, {true, false, true}, true, 2},
        {"no active box", -1, {true, true, true}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxLog log;
        FakeMaker maker(log);
        MakerGuard registered(&maker);
        CUnit6 unit(nullptr, CXString("Default"));
        std::vector<CEditBoxIfc*> boxes;
        for (size_t i = 0; i < c.enabled.size(); ++i) {
            boxes.push_back(unit.addEditBox(nullptr, CXRect(), 0, CXString(std::to_string(i).c_str())));
            // Set after the box is made and before any focus moves, since the unit asks isEnabled
            // at the time of the move.
            fake(boxes.back())->enabled = c.enabled[i];
        }
        if (c.active >= 0) unit.activateEditBox(boxes[static_cast<size_t>(c.active)]);
        if (c.forward) {
            unit.nextEditBox();
        } else {
            unit.prevEditBox();
        }
        EXPECT_EQ(unit.getCurrentEditBoxIndex(), c.expected);
    }
}

// Tab and Shift+Tab as the window delivers them to the attached unit.
TEST_F(CUnit6Test, TabAndShiftTabMoveTheFocus) {
    BoxLog log;
    FakeMaker maker(log);
    MakerGuard registered(&maker);
    platform::FakeClock clock(50000000);
    CApplication application(window.get(), nullptr);  // key-downs are delivered with an application
    MusicScene scene;
    unit.initialize(&scene, &unit);
    std::vector<CEditBoxIfc*> boxes;
    for (const char* name : {"a", "b", "c"}) boxes.push_back(unit.addEditBox(nullptr, CXRect(), 0, CXString(name)));
    fake(boxes[1])->enabled = false;
    unit.activateEditBox(boxes[0]);
    // Posts a key change to the window's keyboard, 0x80 for down and 0 for up, stamped with the
    // fake clock's time. Nothing reaches the unit until the next Tick.
    auto key = [&](int code, bool down) {
        window->getDIIfc()->keyboard().post(static_cast<uint32_t>(code), down ? 0x80 : 0, clock.tickCount());
    };
    auto frame = [&] {
        clock.advance(16);
        window->Tick();
    };
    constexpr int TAB = 15, LSHIFT = 42;
    key(TAB, true);
    frame();
    key(TAB, false);
    frame();
    EXPECT_EQ(unit.getCurrentEditBoxIndex(), 2);  // past the disabled one
    fake(boxes[1])->enabled = true;
    // Shift is posted ahead of Tab, so it is already held when the Tab press is handled and the
    // focus goes backwards, from 2 to the box enabled again at 1.
    key(LSHIFT, true);
    key(TAB, true);
    frame();
    key(TAB, false);
    key(LSHIFT, false);
    frame();
    EXPECT_EQ(unit.getCurrentEditBoxIndex(), 1);  // back one
    // The scene, the maker and its boxes are locals of this test, while the unit belongs to the
    // fixture and is destroyed later. Without these two calls the unit would still point at them
    // after they are gone.
    unit.done(&scene, &unit);
    unit.flushEditBoxes();
}

// The unit watches its caret item and clears its pointer when the item is destroyed. A box made
// afterwards then gets no caret instead of a dangling one.
TEST(CUnit6EditBoxTest, TheUnitForgetsADestroyedCaret) {
    BoxLog log;
    FakeMaker maker(log);
    MakerGuard registered(&maker);
    CUnit6 unit(nullptr, CXString("Default"));
    {
        Caret caret;
        unit.setCursor(&caret);
        EXPECT_EQ(unit.getCursor(), &caret);
    }
    EXPECT_EQ(unit.getCursor(), nullptr);
    CEditBoxIfc* box = unit.addEditBox(nullptr, CXRect(), 0, CXString("a"));
    EXPECT_EQ(fake(box)->caret, nullptr);
}

// The caret dragged and dropped stays watched: its later destruction still clears the unit's pointer.
TEST(CUnit6EditBoxTest, DroppingTheCaretAfterADragKeepsItWatched) {
    CUnit6 unit(nullptr, CXString("Default"));
    auto caret = std::make_unique<Caret>();
    unit.setCursor(caret.get());
    ASSERT_TRUE(unit.onStartDragging(caret.get(), CXPoint(0, 0), nullptr));
    unit.onEndDragging(CXPoint(0, 0));
    caret.reset();
    EXPECT_EQ(unit.getCursor(), nullptr);
    // And a caret replaced while dragged still tells the unit that the dragged item went.
    auto item = std::make_unique<Caret>();
    unit.setCursor(item.get());
    ASSERT_TRUE(unit.onStartDragging(item.get(), CXPoint(0, 0), nullptr));
    // The caret role ends here while the drag goes on, so destroying the item must still reset the
    // dragged object to null.
    unit.setCursor(nullptr);
    item.reset();
    EXPECT_EQ(unit.getDraggedObject(), nullptr);
}

} // namespace
