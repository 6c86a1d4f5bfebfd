// The engine's edit box on a headless window with an active scene unit:
// typing, line breaks, the editing keys, the focus through the unit (clicks,
// Tab), the caret's place and blinking, and what its end leaves behind. The
// font's letters are blocks 6 pixels wide (a letter advances 8, a space 6)
// and 20 high.
#include "controls/CEditBox6.h"
#include "controls/CEditBox6Maker.h"
#include "shell/CEditBoxNotifier.h"
#include "shell/CXTimer.h"
#include "graphics/CMultilineText6.h"
#include "platform/Clock.h"
#include "tests/controls/ButtonFixture.h"
#include "tests/graphics/TextTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace controlstest {
namespace {

// DirectInput codes.
constexpr int ESC = 1, BACKSPACE = 14, TAB = 15, ENTER = 28, HOME = 199, LEFT = 203, RIGHT = 205, END = 207,
              DEL = 211;

// Logs the box's events by name.
class BoxNotifier : public CEditBoxNotifier {
public:
    // The name becomes a prefix with a space, so "b" logs "b FocusOn". Without a name the bare
    // event is logged, which lets two boxes share one log and still be told apart.
    explicit BoxNotifier(Log& log, std::string name = "") : m_log(log), m_prefix(name.empty() ? "" : name + " ") {}
    void onFocusOn(CEditBox6*) override { m_log.add(m_prefix + "FocusOn"); }
    void onFocusOff(CEditBox6*) override { m_log.add(m_prefix + "FocusOff"); }
    void onChanged(CEditBox6*) override { m_log.add(m_prefix + "Changed"); }
    void onEnter(CEditBox6*) override { m_log.add(m_prefix + "Enter"); }
    void onEsc(CEditBox6*) override { m_log.add(m_prefix + "Esc"); }

private:
    Log& m_log;
    std::string m_prefix;
};

// A mouse listener below the boxes that logs the presses that reach it.
class LowerListener : public CMouseListener {
public:
    explicit LowerListener(Log& log) : m_log(log) {}
    bool onClick(CXPoint) override {
        m_log.add("lower press");
        return false;
    }
    using CMouseListener::onClick;

private:
    Log& m_log;
};

// Adds the engine's edit box maker, a font and a notifier to the button fixture. The boxes are
// locals of the tests, so they end before the font, the notifier and the unit that they use.
class CEditBox6Test : public ButtonTest {
protected:
    CEditBox6Test() { CApplication::setEditBoxMaker(&CEditBox6Maker::instance()); }
    // The maker is set for the whole application class and not for one object, so it is taken back
    // to keep it from reaching later tests.
    ~CEditBox6Test() override { CApplication::setEditBoxMaker(nullptr); }

    // A box the unit made in the rectangle with the text, the notifier listening.
    std::unique_ptr<CEditBox6> box(CXRect rect, const std::string& text = "", int priority = 5) {
        // The unit lists the box, but whoever receives the pointer has to delete it. If the unit
        // gives nothing, or a box of another type, the cast yields null and no notifier is added.
        auto* made = dynamic_cast<CEditBox6*>(unit.addEditBox(font.get(), rect, priority, CXString(text.c_str())));
        if (made != nullptr) made->addNotifier(&boxNotifier);
        return std::unique_ptr<CEditBox6>(made);
    }
    // Hands the characters straight to the box, past the window and the unit, so the box's own
    // focus flag decides whether they count. The cast keeps codes above 127 from turning negative.
    void type(CEditBox6& b, const std::string& characters) {
        for (char c : characters) b.onChar(static_cast<unsigned char>(c));
    }

    std::unique_ptr<CSimpleFont6> font = fonttest::load(texttest::usualFont());
    BoxNotifier boxNotifier{log};
};

TEST_F(CEditBox6Test, MadeByTheUnitOnTheRefreshScreen) {
    auto b = box(CXRect(10, 20, 110, 40), "hi", 7);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(unit.getEditBoxes(), std::vector<CEditBoxIfc*>{b.get()});
    EXPECT_EQ(b->getText().str(), "hi");
    EXPECT_EQ(b->getPriority(), 7);
    EXPECT_EQ(b->getTextGraphic()->GetPosition(), CXPoint(10, 20));
    EXPECT_EQ(b->getButton()->getActiveRect(), CXRect(10, 20, 110, 40));
    EXPECT_FALSE(b->isActive());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(b->isReadOnly());
    EXPECT_TRUE(b->isNewLineEnabled());
    // The caret stays at 0 although the text has two letters; giving the box the focus is what
    // takes it to the end.
    EXPECT_EQ(b->getCursorPos(), 0);
}

// Each row types into a fresh box and checks the text, the caret and the number of changes told. A
// line that grows too wide is broken by a | in the text, and that separator counts as a character
// for the caret.
TEST_F(CEditBox6Test, TypedCharacters) {
    struct Case {
        const char* name;
        int width;           // of the box
        const char* before;  // the text, the caret at its end
        bool newLines, readOnly, active, enabled;
        const char* typed;
        const char* after;
        int caret;
        int changes;  // "Changed" heard
    };
    // With 8 pixels a letter, 12 letters take 96 and just fit a box 96 wide, while a 13th makes
    // 104 and passes 100. In the row with a space, 4 letters, the space and 8 letters make 32 + 6
    // + 64 = 102, so the last word moves down. Its text is then 14 characters long, and so is the
    // caret's index. A break and its character count as one change.
    const Case cases[] = {
        {"an empty box takes the characters", 100, "", true, false, true, true, "ab", "ab", 2, 2},
        {"angle brackets are stored as @ and $", 100, "", true, false, true, true, "<a>", "@a$", 3, 3},
        {"exactly the width still fits", 96, "aaaaaaaaaaa", true, false, true, true, "b", "aaaaaaaaaaab", 12, 1},
        {"past the edge the last word moves on", 100, "aaaa bbbbbbb", true, false, true, true, "c", "aaaa |bbbbbbbc", 14, 1},
        {"without a space the character moves on", 100, "aaaaaaaaaaaa", true, false, true, true, "b", "aaaaaaaaaaaa|b", 14, 1},
        {"only the last line counts", 100, "a b|aaaaaaaaaaaa", true, false, true, true, "b", "a b|aaaaaaaaaaaa|b", 18, 1},
        {"no new lines: the character is dropped", 100, "aaaaaaaaaaaa", false, false, true, true, "b", "aaaaaaaaaaaa", 12, 0},
        {"read-only ignores characters", 100, "x", true, true, true, true, "ab", "x", 1, 0},
        {"without the focus nothing is typed", 100, "x", true, false, false, true, "ab", "x", 0, 0},
        {"a disabled box takes nothing", 100, "x", true, false, true, false, "ab", "x", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = box(CXRect(0, 0, c.width, 20), c.before);
        // The focus puts the caret at the end of the text, which is where the active rows start
        // from. The row without the focus keeps its caret at 0.
        if (c.active) b->activate(true);
        b->enableNewLine(c.newLines);
        b->setReadOnly(c.readOnly);
        // Switching the box off also takes its focus, so this has to come after the activation.
        // The caret is then set by hand to the 1 that the row expects.
        if (!c.enabled) {
            b->enable(false);
            b->setCursorPos(1);
        }
        log.clear();
        type(*b, c.typed);
        EXPECT_EQ(b->getText().str(), c.after);
        EXPECT_EQ(b->getCursorPos(), c.caret);
        // Builds a list of that many "Changed" lines. For a count of 0 it is empty, so nothing at
        // all may have been logged.
        EXPECT_EQ(log.lines, Lines(static_cast<size_t>(c.changes), "Changed"));
        // The graphic that draws the text has to be updated with it, or the screen would show an
        // older text than the box holds.
        EXPECT_EQ(b->getTextGraphic()->getText().str(), c.after);
    }
}

TEST_F(CEditBox6Test, EditingKeys) {
    struct Case {
        const char* name;
        const char* before;
        int caret;
        int key;
        const char* after;
        int caretAfter;
        Lines events;
    };
    // Backspace takes the character before the caret and steps back, so "abc" at 2 gives "ac" at
    // 1. Delete takes the one after it and stays. Enter adds its separator at the end of the text,
    // not at the caret, yet the caret still moves on by one. None of these keys tells Changed;
    // only Enter and Escape have events.
    const Case cases[] = {
        {"backspace at the start", "abc", 0, BACKSPACE, "abc", 0, {}},
        {"backspace", "abc", 2, BACKSPACE, "ac", 1, {}},
        {"left at the start", "abc", 0, LEFT, "abc", 0, {}},
        {"left", "abc", 2, LEFT, "abc", 1, {}},
        {"home at the start", "abc", 0, HOME, "abc", 0, {}},
        {"home", "abc", 2, HOME, "abc", 0, {}},
        {"right at the end", "abc", 3, RIGHT, "abc", 3, {}},
        {"right", "abc", 1, RIGHT, "abc", 2, {}},
        {"end at the end", "abc", 3, END, "abc", 3, {}},
        {"end", "abc", 0, END, "abc", 3, {}},
        {"delete at the end", "abc", 3, DEL, "abc", 3, {}},
        {"delete", "abc", 1, DEL, "ac", 1, {}},
        {"enter appends the separator at the end", "abc", 1, ENTER, "abc|", 2, {"Enter"}},
        {"escape leaves the text", "abc", 1, ESC, "abc", 1, {"Esc"}},
        {"tab is no editing key", "abc", 1, TAB, "abc", 1, {}},
        {"codes past 211 are ignored", "abc", 1, 212, "abc", 1, {}},
        {"code 0 is ignored", "abc", 1, 0, "abc", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = box(CXRect(0, 0, 200, 20), c.before);
        // The focus comes first because it moves the caret to the end, which would undo the
        // position set on the next line.
        b->activate(true);
        b->setCursorPos(c.caret);
        log.clear();
        b->onKeyDown(c.key);
        EXPECT_EQ(b->getText().str(), c.after);
        EXPECT_EQ(b->getCursorPos(), c.caretAfter);
        EXPECT_EQ(log.lines, c.events);
    }
}

TEST_F(CEditBox6Test, FlagsSilenceKeys) {
    auto b = box(CXRect(0, 0, 200, 20), "abc");
    b->activate(true);
    b->enableNewLine(false);
    log.clear();
    b->onKeyDown(ENTER);
    EXPECT_EQ(b->getText().str(), "abc");
    // With new lines off the text stays as it is, but the notifier still hears of the key.
    EXPECT_EQ(log.lines, Lines{"Enter"});
    b->setReadOnly(true);
    log.clear();
    // Read-only goes further: Escape and Enter are not told either, and even the left key leaves
    // the caret at the 3 where the focus put it.
    for (int key : {ESC, ENTER, BACKSPACE, LEFT}) b->onKeyDown(key);
    EXPECT_EQ(b->getText().str(), "abc");
    EXPECT_EQ(b->getCursorPos(), 3);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(b->isActive());  // read-only keeps the focus
}

// The caret index never leaves the text, whatever the text becomes or the index asked for.
TEST_F(CEditBox6Test, TheCaretStaysInsideTheText) {
    auto b = box(CXRect(0, 0, 200, 20), "abcdef");
    b->activate(true);
    EXPECT_EQ(b->getCursorPos(), 6);
    b->setText(CXString("ab"));
    // The caret stood at 6, past the end of the new text, so it is drawn back to the length 2.
    EXPECT_EQ(b->getCursorPos(), 2);
    // At the end of the text there is nothing to delete, so only the backspace has an effect and
    // leaves "a".
    b->onKeyDown(DEL);
    b->onKeyDown(BACKSPACE);
    EXPECT_EQ(b->getText().str(), "a");
    // With one letter left the valid places are 0 and 1. The last number is the largest 32-bit
    // int, where adding one before checking the range would overflow.
    for (int asked : {-5, 99, 2147483647}) {
        b->setCursorPos(asked);
        EXPECT_GE(b->getCursorPos(), 0);
        EXPECT_LE(b->getCursorPos(), 1);
    }
    b->setCursorPos(1);
    b->setText(CXString(""));
    EXPECT_EQ(b->getCursorPos(), 0);
    // Both keys must do nothing on an empty text, and the box must still take a letter afterwards.
    b->onKeyDown(BACKSPACE);
    b->onKeyDown(DEL);
    type(*b, "z");
    EXPECT_EQ(b->getText().str(), "z");
}

TEST_F(CEditBox6Test, TheCaretFollowsTheTextAndBlinks) {
    // The test moves this clock by hand, so blinking can be checked without waiting.
    platform::FakeClock clock(1000000);
    auto b = box(CXRect(10, 20, 110, 80), "");
    Face* caret = face("caret", CXRect(0, 0, 2, 16));
    // The box only uses the caret and does not own it, so the test keeps it and can destroy it
    // while the box lives on.
    std::unique_ptr<Face> owned(caret);
    b->setCursor(caret);
    b->activate(true);
    // The caret starts at the left edge of the box and one pixel below its top, so 20 gives 21.
    EXPECT_EQ(caret->GetPosition(), CXPoint(10, 21));
    type(*b, "ab");
    // Two letters of 8 pixels each move it 16 to the right.
    EXPECT_EQ(caret->GetPosition(), CXPoint(10 + 16, 21));
    b->onKeyDown(ENTER);
    type(*b, "c");
    // The text is now "ab|c", and only the c on the second line counts for the width. The line
    // step is 20 - 4 = 16.
    EXPECT_EQ(caret->GetPosition(), CXPoint(10 + 8, 21 + 16));  // the next line: the font's height less 4
    b->setRect(CXRect(50, 50, 150, 110));
    // The same offsets now start from the new corner at 50,50, so the caret lands on 58,67.
    EXPECT_EQ(caret->GetPosition(), CXPoint(50 + 8, 51 + 16));
    b->move(CXPoint(5, -10));
    // Left and right grow by 5 and top and bottom shrink by 10. The button moves along, so clicks
    // land where the box is drawn.
    EXPECT_EQ(b->getBoundingRect(), CXRect(55, 40, 155, 100));
    EXPECT_EQ(b->getButton()->getActiveRect(), CXRect(55, 40, 155, 100));

    log.clear();
    // The state is read and not assumed, since one period only has to turn it over, whichever it
    // was.
    const bool shown = caret->IsVisible();
    clock.advance(CEditBox6::BLINK_PERIOD);
    window.GetTimerInterface()->domodal();
    EXPECT_NE(caret->IsVisible(), shown);
    b->activate(false);
    // Three periods are an odd number, so a blink that was still running would leave the caret
    // changed, whether it turned once or once for each period.
    clock.advance(CEditBox6::BLINK_PERIOD * 3);
    const bool stopped = caret->IsVisible();
    window.GetTimerInterface()->domodal();
    EXPECT_EQ(caret->IsVisible(), stopped);

    // A caret that is destroyed is dropped: the box neither places nor blinks what is gone.
    b->activate(true);
    owned.reset();
    EXPECT_EQ(b->getCursor(), nullptr);
    type(*b, "d");
    clock.advance(CEditBox6::BLINK_PERIOD);
    window.GetTimerInterface()->domodal();
}

// The unit's caret, given to every box made after it, is watched by each box on its own.
TEST_F(CEditBox6Test, TheUnitsCaretGoesToNewBoxesAndIsDroppedWhenDestroyed) {
    auto caret = std::unique_ptr<Face>(face("caret", CXRect(0, 0, 2, 16)));
    unit.setCursor(caret.get());
    auto a = box(CXRect(0, 0, 100, 20));
    auto b = box(CXRect(0, 30, 100, 50));
    EXPECT_EQ(a->getCursor(), caret.get());
    EXPECT_EQ(b->getCursor(), caret.get());
    // One destruction has to clear three pointers: those of the two boxes and the unit's own.
    // Giving the focus and typing afterwards must then work without a caret.
    caret.reset();
    EXPECT_EQ(a->getCursor(), nullptr);
    EXPECT_EQ(b->getCursor(), nullptr);
    EXPECT_EQ(unit.getCursor(), nullptr);
    a->activate(true);
    type(*a, "x");
}

TEST_F(CEditBox6Test, FocusFromClicksAndTheUnit) {
    LowerListener lower(log);
    window.registerMouseListener(&lower, 10);
    BoxNotifier other(log, "b");  // outlives the boxes, which tell their notifiers as they go
    auto a = box(CXRect(10, 10, 110, 30));
    auto b = box(CXRect(10, 50, 110, 70));
    // The second box gets a notifier with a name, so the shared log shows which of the two boxes
    // spoke.
    b->removeNotifier(&boxNotifier);
    b->addNotifier(&other);
    log.clear();
    press(20, 15);
    release(20, 15);
    EXPECT_EQ(unit.getActiveEditBox(), a.get());
    EXPECT_TRUE(a->isActive());
    press(20, 55);
    release(20, 55);
    EXPECT_EQ(unit.getActiveEditBox(), b.get());
    EXPECT_FALSE(a->isActive());
    // The old box loses the focus before the new one is told of it. No "lower press" appears, so a
    // press on a box does not go on to the listener below.
    EXPECT_EQ(log.lines, (Lines{"FocusOn", "FocusOff", "b FocusOn"}));
    log.clear();
    // A press outside every box takes the focus away and still reaches the listeners below.
    press(300, 300);
    EXPECT_EQ(unit.getActiveEditBox(), nullptr);
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(log.lines, (Lines{"b FocusOff", "lower press"}));
    // The listener is a local while the window belongs to the fixture and lives longer, so it has
    // to be taken off the window's list before the test ends.
    window.removeMouseListener(&lower);
}

TEST_F(CEditBox6Test, EnablingOrDisablingTakesTheFocus) {
    // Both values are tried because enabling a box that is already enabled takes its focus too,
    // just as disabling does. The box's button has to follow the flag each time.
    for (bool value : {true, false}) {
        auto b = box(CXRect(0, 0, 100, 20));
        b->activate(true);
        log.clear();
        b->enable(value);
        EXPECT_FALSE(b->isActive());
        EXPECT_EQ(b->isEnabled(), value);
        EXPECT_EQ(b->getButton()->IsEnabled(), value);
        EXPECT_EQ(log.lines, Lines{"FocusOff"});
    }
    // Giving the focus twice tells twice; taking it from a box without it still tells.
    auto b = box(CXRect(0, 0, 100, 20));
    log.clear();
    b->activate(true);
    b->activate(true);
    b->activate(false);
    b->activate(false);
    EXPECT_EQ(log.lines, (Lines{"FocusOn", "FocusOn", "FocusOff", "FocusOff"}));
}

TEST_F(CEditBox6Test, TabSkipsADisabledBox) {
    auto a = box(CXRect(0, 0, 100, 20));
    auto b = box(CXRect(0, 30, 100, 50));
    auto c = box(CXRect(0, 60, 100, 80));
    b->enable(false);
    unit.activateEditBox(a.get());
    // The key goes in through the window, since it is the unit and not the box that moves the
    // focus. From the first box it passes over the disabled second one to the third.
    window.OnKeyDown(TAB, 0);
    EXPECT_EQ(unit.getActiveEditBox(), c.get());
    EXPECT_TRUE(c->isActive());
    EXPECT_FALSE(a->isActive());
    // Keys reach only the box with the focus.
    window.OnChar('q', 0);
    EXPECT_EQ(c->getText().str(), "q");
    EXPECT_EQ(a->getText().str(), "");
}

TEST_F(CEditBox6Test, ItsEndLeavesTheUnitTheScreenAndTheTimers) {
    auto b = box(CXRect(0, 0, 100, 20), "x");
    unit.activateEditBox(b.get());
    CMultilineText6* text = b->getTextGraphic();
    ASSERT_NE(screen()->GetPriority(text), -1);
    // Counted while the box is alive, so the count after its end shows that it gives back the one
    // timer it held.
    const int timers = window.GetTimerInterface()->getCount();
    log.clear();
    b.reset();
    // A box that has the focus when it is deleted still tells its notifier FocusOff, so the
    // notifier has to outlive the box.
    EXPECT_EQ(log.lines, Lines{"FocusOff"});
    EXPECT_TRUE(unit.getEditBoxes().empty());
    EXPECT_EQ(unit.getActiveEditBox(), nullptr);
    EXPECT_EQ(window.GetTimerInterface()->getCount(), timers - 1);
    // Tab, a character and a press where the box used to be must all find nothing. A pointer left
    // in the unit or the window would be used here.
    window.OnKeyDown(TAB, 0);
    window.OnChar('a', 0);
    press(5, 5);
}

// A box the unit let go of (its scene ended) asks the unit for nothing and is deleted by its owner.
TEST_F(CEditBox6Test, ABoxTheUnitLetGoOfStaysWithItsOwner) {
    auto b = box(CXRect(10, 10, 110, 30));
    unit.flushEditBoxes();
    // The box has to forget the unit as well, so a press on it no longer makes it the unit's
    // active box and its deletion goes through its owner alone.
    EXPECT_EQ(b->getUnit(), nullptr);
    press(20, 15);
    release(20, 15);
    press(300, 300);
    EXPECT_EQ(unit.getActiveEditBox(), nullptr);
    b.reset();
}

TEST_F(CEditBox6Test, LooksAndFlags) {
    auto b = box(CXRect(0, 0, 100, 20), "x", 3);
    b->setColor(0x1234);
    EXPECT_EQ(b->getColor(), 0x1234);
    b->setPriority(9);
    EXPECT_EQ(b->getPriority(), 9);
    b->setVisibility(false);
    EXPECT_FALSE(b->getTextGraphic()->IsVisible());
    b->setMaxLen(1);
    b->activate(true);
    type(*b, "yz");
    EXPECT_EQ(b->getText().str(), "xyz");
    EXPECT_EQ(CEditBox6::verify('<'), '@');
    EXPECT_EQ(CEditBox6::verify('>'), '$');
    // This code is none of the two that are replaced, so it passes unchanged. Both sides are
    // compared as char because 0xEA turns negative where char is signed.
    EXPECT_EQ(CEditBox6::verify(0xEA), static_cast<char>(0xEA));
}

}  // namespace
}  // namespace controlstest
