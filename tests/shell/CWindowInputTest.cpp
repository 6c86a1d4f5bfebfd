/*
 * Checks how a window passes mouse, key and per-frame events to hot spots, listeners and its
 * application, and how it translates keys. The recorders write one line per call to a shared log,
 * so each test compares who was told, in what order, and what the handler returned. Mouse events
 * go to hot spots first and then down a priority list that a listener can cut short, while key
 * events go to all key listeners in registration order. Several tests change the listener lists
 * from inside a callback, because listeners may leave, die or join during a walk. The last tests
 * cover dragging the system window and the key tables.
 */
#include "platform/Window.h"
#include "shell/CApplication.h"
#include "shell/CHotSpot.h"
#include "shell/CWindow.h"
#include "tests/shell/InputRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

using tandrel::test::InputLog;
using tandrel::test::RecordingHotSpot;
using tandrel::test::RecordingKeyListener;
using tandrel::test::RecordingMCListener;
using tandrel::test::RecordingMouseListener;
using Lines = std::vector<std::string>;

// An engine application that answers key-downs with a set value.
class KeyApplication : public CApplication {
public:
    KeyApplication(CWindow* window, int answer) : CApplication(window, nullptr), m_answer(answer) {}
    // This value becomes the result of the window's OnKeyDown, which is how a test can tell that
    // the application was asked.
    int OnKeyDown(int, int) override { return m_answer; }

private:
    int m_answer;
};

// The application is part of the fixture because a window without one does not pass key-downs on.
// The log comes first, so it outlives everything that writes to it.
class CWindowInputTest : public ::testing::Test {
protected:
    InputLog log;
    CWindow window{nullptr, CXString()};
    CApplication application{&window, nullptr};
};

// The names of the listeners in the order the log met them.
Lines names(const InputLog& log) {
    // Cuts each line at its first space, so \"A onMouseMove(1,2)\" gives \"A\". Used where only
    // the order of the listeners matters.
    Lines out;
    for (const std::string& line : log.lines) out.push_back(line.substr(0, line.find(' ')));
    return out;
}

using Handler = std::function<int(CWindow&, CXPoint, int)>;

// Gives the mouse handlers one signature, so that tables can name them and loops can run through
// them all. The map is sorted by name, so such a loop starts with dbl and ends with rup, and a
// test must not rely on the order written here.
const std::map<std::string, Handler>& handlers() {
    static const std::map<std::string, Handler> all = {
        {"move", [](CWindow& w, CXPoint p, int n) { return w.OnMouseMove(p, n); }},
        {"ldown", [](CWindow& w, CXPoint p, int n) { return w.OnLButtonDown(p, n); }},
        {"lup", [](CWindow& w, CXPoint p, int n) { return w.OnLButtonUp(p, n); }},
        {"rdown", [](CWindow& w, CXPoint p, int n) { return w.OnRButtonDown(p, n); }},
        {"rup", [](CWindow& w, CXPoint p, int n) { return w.OnRButtonUp(p, n); }},
        {"mdown", [](CWindow& w, CXPoint p, int n) { return w.OnMButtonDown(p, n); }},
        {"mup", [](CWindow& w, CXPoint p, int n) { return w.OnMButtonUp(p, n); }},
        {"dbl", [](CWindow& w, CXPoint p, int n) { return w.OnLButtonDblClk(p, n); }},
    };
    return all;
}

TEST_F(CWindowInputTest, MouseListenersAreOfferedEventsByPriorityThenLatestRegistrationFirst) {
    struct Case {
        std::vector<std::pair<std::string, int>> registrations;
        Lines order;
    };
    // A newcomer goes in front of others with equal priority: with A at 5, B at 7 and C at 5, the
    // order is B, C, A. In the fourth row A asks for 9 the second time but stays behind B, since
    // neither its place nor its priority is updated.
    const Case cases[] = {
        {{{"A", 5}, {"B", 5}}, {"B", "A"}},
        {{{"A", 1}, {"B", 9}, {"C", 5}}, {"B", "C", "A"}},
        {{{"A", 5}, {"B", 7}, {"C", 5}}, {"B", "C", "A"}},
        {{{"A", 5}, {"B", 5}, {"A", 9}}, {"B", "A"}},  // registering again keeps the old place
        {{{"A", -3}, {"B", 100000}, {"C", -3}}, {"B", "C", "A"}},
    };
    for (const Case& c : cases) {
        CWindow w(nullptr, CXString());
        InputLog order;
        std::map<std::string, std::unique_ptr<RecordingMouseListener>> listeners;
        for (const auto& [name, priority] : c.registrations) {
            // Keeps one listener per name, so a name that occurs twice in a row registers the same
            // object again instead of a second one.
            auto& listener = listeners[name];
            if (!listener) listener = std::make_unique<RecordingMouseListener>(name, order);
            w.registerMouseListener(listener.get(), priority);
        }
        w.OnMouseMove(CXPoint(1, 2), 0);
        EXPECT_EQ(names(order), c.order) << c.order.front();
    }
}

TEST_F(CWindowInputTest, EachMouseHandlerGoesToHotSpotsThenToListenersByItsRule) {
    struct Case {
        std::string handler;
        bool hotSpotTakes;
        int result;
        Lines lines;
    };
    // A hot spot that takes the event makes the handler return 1, but only for a move or a left
    // press does that also keep the event from the listeners. Right release, both middle-button
    // events and the double click are not offered to the hot spot at all, so their result stays 0
    // even though it would take them.
    const Case cases[] = {
        {"move", false, 0, {"H OnMouseMove(10,20)", "H OnFocusOn(10,20)", "L onMouseMove(10,20)"}},
        {"move", true, 1, {"H OnMouseMove(10,20)", "H OnFocusOn(10,20)"}},
        {"ldown", false, 0, {"H OnLButtonDown(10,20)", "L onClick(10,20)", "L onClick0(10,20)"}},
        {"ldown", true, 1, {"H OnLButtonDown(10,20)"}},  // a taken left press never reaches the listeners
        {"lup", false, 0, {"H OnLButtonUp(10,20)", "L onRelease(10,20)", "L onRelease0(10,20)"}},
        {"lup", true, 1, {"H OnLButtonUp(10,20)", "L onRelease(10,20)", "L onRelease0(10,20)"}},
        {"rdown", false, 0, {"H OnRButtonDown(10,20)", "L onClick2(10,20)"}},
        {"rdown", true, 1, {"H OnRButtonDown(10,20)", "L onClick2(10,20)"}},
        {"rup", true, 0, {"L onRelease2(10,20)"}},
        {"mdown", true, 0, {"L onClick1(10,20)"}},
        {"mup", true, 0, {"L onRelease1(10,20)"}},
        {"dbl", true, 0, {"L onDblClick(10,20)"}},
    };
    for (const Case& c : cases) {
        CWindow w(nullptr, CXString());
        InputLog lines;
        // The hot spot covers the point (10,20). A new window for each row means the mouse has not
        // been over it yet, which is why a move also brings OnFocusOn.
        RecordingHotSpot hotSpot(&w, "H", lines, CXRect(0, 0, 100, 100));
        const int answer = c.hotSpotTakes ? 1 : 0;
        for (const char* operation : {"OnMouseMove", "OnFocusOn", "OnLButtonDown", "OnLButtonUp", "OnRButtonDown"})
            hotSpot.answers[operation] = answer;
        RecordingMouseListener listener("L", lines);
        w.registerMouseListener(&listener, 0);
        EXPECT_EQ(handlers().at(c.handler)(w, CXPoint(10, 20), 0), c.result) << c.handler << c.hotSpotTakes;
        EXPECT_EQ(lines.lines, c.lines) << c.handler << c.hotSpotTakes;
    }
}

TEST_F(CWindowInputTest, AListenerThatTakesAnEventStopsTheWalk) {
    struct Case {
        std::set<std::string> takes;
        std::string handler;
        int result;
        Lines lines;
    };
    // A press or release makes two calls to each listener, and taking the first one skips the
    // listener's own second call as well as everyone below. Of these handlers only the move
    // reports a taken event by returning 1; the others return 0 regardless.
    const Case cases[] = {
        {{"onClick"}, "ldown", 0, {"A onClick(3,4)"}},
        {{"onClick0"}, "ldown", 0, {"A onClick(3,4)", "A onClick0(3,4)"}},
        {{}, "ldown", 0, {"A onClick(3,4)", "A onClick0(3,4)", "B onClick(3,4)", "B onClick0(3,4)"}},
        {{"onRelease"}, "lup", 0, {"A onRelease(3,4)"}},
        {{"onMouseMove"}, "move", 1, {"A onMouseMove(3,4)"}},
        {{"onClick2"}, "rdown", 0, {"A onClick2(3,4)"}},
        {{"onDblClick"}, "dbl", 0, {"A onDblClick(3,4)"}},
    };
    for (const Case& c : cases) {
        CWindow w(nullptr, CXString());
        InputLog lines;
        RecordingMouseListener a("A", lines, c.takes);
        RecordingMouseListener b("B", lines);
        // B is registered first but at priority 1, so A at 9 hears the events before it and is
        // able to stop them.
        w.registerMouseListener(&b, 1);
        w.registerMouseListener(&a, 9);
        EXPECT_EQ(handlers().at(c.handler)(w, CXPoint(3, 4), 0), c.result) << c.handler;
        EXPECT_EQ(lines.lines, c.lines) << c.handler;
    }
}

// The int argument acts as a switch: with 1 the handlers tell nobody, except the double click,
// which passes the event on as usual.
TEST_F(CWindowInputTest, OnlyTheDoubleClickActsOnANonZeroInt) {
    RecordingMouseListener listener("L", log);
    window.registerMouseListener(&listener, 0);
    for (const auto& [name, handler] : handlers()) {
        log.clear();
        handler(window, CXPoint(5, 6), 1);
        if (name == "dbl")
            EXPECT_EQ(log.lines, Lines{"L onDblClick(5,6)"});
        else
            EXPECT_TRUE(log.lines.empty()) << name;
    }
}

// Disabling the mouse silences each handler, the double click included, and they all return 0. The
// right release afterwards shows that the registrations were kept meanwhile.
TEST_F(CWindowInputTest, ADisabledMouseReachesNoHotSpotAndNoListener) {
    RecordingHotSpot hotSpot(&window, "H", log, CXRect(0, 0, 100, 100));
    RecordingMouseListener listener("L", log);
    window.registerMouseListener(&listener, 0);
    window.enableMouse(false);
    EXPECT_FALSE(window.isMouseEnabled());
    for (const auto& [name, handler] : handlers()) EXPECT_EQ(handler(window, CXPoint(5, 6), 0), 0) << name;
    EXPECT_TRUE(log.lines.empty());
    window.enableMouse(true);
    window.OnRButtonUp(CXPoint(5, 6), 0);
    EXPECT_EQ(log.lines, Lines{"L onRelease2(5,6)"});
}

// Key listeners have no priority: they hear events in the order they registered, unlike mouse
// listeners of equal priority. The character 0xEA arrives as 234, so it is passed as an unsigned
// value and not as a negative char.
TEST_F(CWindowInputTest, KeyEventsReachEveryKeyListenerInRegistrationOrder) {
    RecordingKeyListener a("A", log);
    RecordingKeyListener b("B", log);
    window.registerKeyListener(&a);
    window.registerKeyListener(&b);
    EXPECT_EQ(window.OnKeyDown(30, 0), 0);
    EXPECT_EQ(window.OnKeyUp(30, 0), 0);
    EXPECT_EQ(window.OnChar(0xEA, 0), 0);
    EXPECT_EQ(log.lines, (Lines{"A onKeyDown 30", "B onKeyDown 30", "A onKeyUp 30", "B onKeyUp 30", "A onChar 234",
                                "B onChar 234"}));
}

// The application's answer of 7 is what the caller gets, but it does not stop the event from
// reaching the listeners.
TEST_F(CWindowInputTest, TheApplicationAnswersAKeyDownFirstButEveryListenerStillGetsIt) {
    CWindow w(nullptr, CXString());
    KeyApplication app(&w, 7);
    RecordingKeyListener a("A", log);
    w.registerKeyListener(&a);
    EXPECT_EQ(w.OnKeyDown(57, 0), 7);
    EXPECT_EQ(log.lines, Lines{"A onKeyDown 57"});
}

// Only the key-down depends on the application. The key-up on the same window still arrives, so
// the listener was registered properly.
TEST_F(CWindowInputTest, WithoutAnApplicationAKeyDownReachesNobody) {
    CWindow w(nullptr, CXString());
    RecordingKeyListener a("A", log);
    w.registerKeyListener(&a);
    EXPECT_EQ(w.OnKeyDown(57, 0), 0);
    w.OnKeyUp(57, 0);
    EXPECT_EQ(log.lines, Lines{"A onKeyUp 57"});
}

// Each registration adds a place, and the listener is called once per place. removeKeyListener
// gives up one place, while destruction must give up all of them; otherwise the window would call
// a dead object.
TEST_F(CWindowInputTest, AKeyListenerRegisteredTwiceIsToldTwiceAndLeavesWhollyWhenDestroyed) {
    auto twice = std::make_unique<RecordingKeyListener>("T", log);
    window.registerKeyListener(twice.get());
    window.registerKeyListener(twice.get());
    window.OnKeyUp(1, 0);
    EXPECT_EQ(log.lines, (Lines{"T onKeyUp 1", "T onKeyUp 1"}));
    window.removeKeyListener(twice.get());
    log.clear();
    window.OnKeyUp(1, 0);
    EXPECT_EQ(log.lines, Lines{"T onKeyUp 1"});
    window.registerKeyListener(twice.get());
    twice.reset();
    log.clear();
    window.OnKeyUp(1, 0);  // the destroyed listener left both of its places
    EXPECT_TRUE(log.lines.empty());
}

// Walks take the listeners registered when they began; one that leaves (or is destroyed) during the walk
// is passed over, one that joins waits for the next event.
TEST_F(CWindowInputTest, MouseListenersMayLeaveOrJoinDuringAWalk) {
    auto a = std::make_unique<RecordingMouseListener>("A", log);
    auto b = std::make_unique<RecordingMouseListener>("B", log);
    // An optional keeps its value in place, so reset followed by emplace builds the new listener
    // at the old address. This catches a walk that recognises listeners by pointer alone and would
    // take the newcomer for the one that left.
    std::optional<RecordingMouseListener> c(std::in_place, "C", log);
    RecordingMouseListener late("N", log);
    window.registerMouseListener(a.get(), 3);
    window.registerMouseListener(b.get(), 2);
    window.registerMouseListener(&*c, 1);

    a->hook = [&] { window.removeMouseListener(a.get()); };  // leaves itself
    window.OnMouseMove(CXPoint(0, 0), 0);
    EXPECT_EQ(names(log), (Lines{"A", "B", "C"}));

    log.clear();
    b->hook = [&] {
        c.reset();  // destroys a lower listener; a newcomer takes its very address
        c.emplace("M", log);
        window.registerMouseListener(&*c, 1);
        window.registerMouseListener(&late, 0);
    };
    // The walk began with B and C. C dies inside B's hook, M takes its address and N joins, yet
    // only B is logged: M is not mistaken for C, and N has to wait.
    window.OnMouseMove(CXPoint(0, 0), 0);
    EXPECT_EQ(names(log), Lines{"B"});

    log.clear();
    // Without this the hook would run again and replace M in the middle of the walk being checked.
    b->hook = nullptr;
    window.OnMouseMove(CXPoint(0, 0), 0);
    EXPECT_EQ(names(log), (Lines{"B", "M", "N"}));
}

TEST_F(CWindowInputTest, KeyAndScriptListenersMayLeaveDuringAWalk) {
    auto a = std::make_unique<RecordingKeyListener>("A", log);
    std::optional<RecordingKeyListener> b(std::in_place, "B", log);
    auto c = std::make_unique<RecordingKeyListener>("C", log);
    for (auto* listener : {a.get(), &*b, c.get()}) window.registerKeyListener(listener);
    // A leaves, B is destroyed and N is built at B's address, all during A's own callback. The
    // current walk goes on to C only; N joins at the end of the list, so the next event reaches C
    // and then N.
    a->hook = [&] {
        window.removeKeyListener(a.get());
        b.reset();
        b.emplace("N", log);  // at the address of the one destroyed
        window.registerKeyListener(&*b);
    };
    window.OnKeyDown(2, 0);
    EXPECT_EQ(log.lines, (Lines{"A onKeyDown 2", "C onKeyDown 2"}));
    log.clear();
    window.OnKeyUp(2, 0);
    EXPECT_EQ(log.lines, (Lines{"C onKeyUp 2", "N onKeyUp 2"}));

    log.clear();
    auto x = std::make_unique<RecordingMCListener>("X", log);
    auto y = std::make_unique<RecordingMCListener>("Y", log);
    auto z = std::make_unique<RecordingMCListener>("Z", log);
    for (auto* listener : {x.get(), y.get(), z.get()}) window.registerMCListener(listener);
    // X destroys Y before its turn comes, so the flush must pass over Y and still reach Z.
    x->hook = [&] { y.reset(); };
    window.flushMCListeners();
    EXPECT_EQ(log.lines, (Lines{"X flush", "Z flush"}));
    log.clear();
    // X's hook is still set and runs again in the next flush, but resetting the already empty y
    // does nothing.
    window.removeMCListener(z.get());
    window.flushMCListeners();
    EXPECT_EQ(log.lines, Lines{"X flush"});
}

// Neither side owns the other, so both orders of destruction have to work. A listener that dies
// first must vanish from the window's lists, and one that outlives the window must not reach back
// into it from its destructor.
TEST_F(CWindowInputTest, ListenersLeaveWhenDestroyedAndOutliveTheWindow) {
    auto w = std::make_unique<CWindow>(nullptr, CXString());
    auto mouse = std::make_unique<RecordingMouseListener>("M", log);
    auto key = std::make_unique<RecordingKeyListener>("K", log);
    auto frame = std::make_unique<RecordingMCListener>("F", log);
    w->registerMouseListener(mouse.get(), 0);
    w->registerKeyListener(key.get());
    w->registerMCListener(frame.get());
    mouse.reset();
    key.reset();
    frame.reset();
    w->OnMouseMove(CXPoint(0, 0), 0);
    w->OnKeyUp(1, 0);
    w->flushMCListeners();
    EXPECT_TRUE(log.lines.empty());

    // This half has no expectation: it passes if the three listeners, destroyed at the end of the
    // test after the window, do so without touching it.
    RecordingMouseListener survivor("S", log);
    RecordingKeyListener keySurvivor("T", log);
    RecordingMCListener frameSurvivor("U", log);
    w->registerMouseListener(&survivor, 0);
    w->registerKeyListener(&keySurvivor);
    w->registerMCListener(&frameSurvivor);
    w.reset();  // the listeners outlive the window and are destroyed after it
}

TEST_F(CWindowInputTest, MouseCaptionMovesAListenerToTheTop) {
    RecordingMouseListener a("A", log);
    RecordingMouseListener b("B", log);
    RecordingMouseListener c("C", log);
    window.setMouseCaption(&a);  // empty list: nothing
    EXPECT_TRUE(log.lines.empty());
    window.registerMouseListener(&a, 5);
    window.registerMouseListener(&b, 9);
    // The order was B, A. The listener losing the top place is told first, then the one taking it,
    // even though that one is gaining it.
    window.setMouseCaption(&a);
    EXPECT_EQ(log.lines, (Lines{"B onLooseFocus", "A onLooseFocus"}));
    log.clear();
    window.setMouseCaption(&a);  // already on top
    EXPECT_TRUE(log.lines.empty());
    window.OnMouseMove(CXPoint(0, 0), 0);
    EXPECT_EQ(names(log), (Lines{"A", "B"}));

    log.clear();
    // The order before this call is A, B. Only A, the former top, and C itself are told; B in
    // second place hears nothing. C then goes above both without having a priority given.
    window.setMouseCaption(&c);  // not registered before: told, then registered on top
    EXPECT_EQ(log.lines, (Lines{"A onLooseFocus", "C onLooseFocus"}));
    log.clear();
    window.OnMouseMove(CXPoint(0, 0), 0);
    EXPECT_EQ(names(log), (Lines{"C", "A", "B"}));
}

// The flush of the per-frame listeners stands for the whole tick: it happens once while the window
// is active and not at all after Activate(false).
TEST_F(CWindowInputTest, AnInactiveWindowTicksNothing) {
    RecordingMCListener frame("F", log);
    window.registerMCListener(&frame);
    window.Activate(true);
    window.Tick();
    EXPECT_EQ(log.lines, Lines{"F flush"});
    log.clear();
    window.Activate(false);
    window.Tick();
    EXPECT_TRUE(log.lines.empty());
}

// A dragged window follows the mouse: it moves by the mouse's travel from the catch point, whatever the
// mouse-enabled flag, and never to a corner beyond the desktop.
TEST(CWindowDraggingTest, TheWindowFollowsTheMouseWhileDragged) {
    // A real system window is needed because the test reads the position back from the platform.
    platform::Window system;
    ASSERT_TRUE(system.create("drag", 320, 200, false)) << system.error();
    CWindow window(&system, nullptr, nullptr, CXSize(320, 200), nullptr, CXString(), true);
    window.Activate(true);
    auto where = [&] {
        int x = 0, y = 0;
        system.position(x, y);
        return CXPoint(x, y);
    };
    system.moveTo(100, 100);
    // The position is read back and later expectations are relative to it, so the test does not
    // depend on the platform placing the window at exactly 100,100.
    const CXPoint start = where();

    window.OnMouseMove(CXPoint(50, 50), 0);  // not dragged
    EXPECT_EQ(where(), start);
    window.startDraggingWindow(CXPoint(10, 10));
    window.enableMouse(false);
    // The travel from the catch point (10,10) to (15,12) is (5,2), and the window's corner moves
    // by just that, although the mouse is disabled.
    window.OnMouseMove(CXPoint(15, 12), 0);
    EXPECT_EQ(where(), start + CXPoint(5, 2));

    int width = 0, height = 0;
    system.usableDesktopSize(width, height);
    // Skipped when no desktop size is available. Otherwise the mouse travels a full desktop width
    // to the right; such a move is refused as a whole and not shortened to fit, so the corner
    // stays where it was.
    if (width > 0) {
        window.OnMouseMove(CXPoint(10 + width, 10), 0);  // the left edge would pass the desktop
        EXPECT_EQ(where(), start + CXPoint(5, 2));
    }
    window.Activate(false);
    window.OnMouseMove(CXPoint(20, 20), 0);
    EXPECT_EQ(where(), start + CXPoint(5, 2));
    // Activated again so that the last check tests stopDraggingWindow: an inactive window would
    // stay still anyway.
    window.Activate(true);
    window.stopDraggingWindow();
    window.OnMouseMove(CXPoint(20, 20), 0);
    EXPECT_EQ(where(), start + CXPoint(5, 2));
}

TEST(CWindowKeyTranslationTest, VirtualKeysAndKeyCodes) {
    struct Case {
        int virtualKey;
        int keyData;
        int code;
    };
    // Virtual keys 16 and 17 need the key data to tell the left key from the right one. For 16 the
    // scan code in bits 16 to 23 decides, 0x2A giving -45 and 0x36 giving -44. For 17 both have
    // scan code 0x1D, and bit 24, set in 0x11D0001, turns -48 into -47. Keys without a special
    // code, such as 65, 0 and -7, come back unchanged.
    const Case keys[] = {
        {13, 0, -50},        {16, 0x2A0001, -45}, {16, 0x360001, -44}, {17, 0x1D0001, -48}, {17, 0x11D0001, -47},
        {32, 0, -39},        {33, 0, -52},        {34, 0, -51},        {35, 0, -53},        {36, 0, -54},
        {37, 0, -43},        {38, 0, -41},        {39, 0, -42},        {40, 0, -40},        {45, 0, -56},
        {46, 0, -55},        {65, 0, 65},         {0, 0, 0},           {-7, 0, -7},
    };
    for (const Case& c : keys)
        EXPECT_EQ(CWindow::__get_virtualkey_code(c.virtualKey, c.keyData), c.code) << c.virtualKey;

    struct Char {
        int key;
        unsigned char character;
    };
    // Letters come back in upper case. The digit row starts at key 2 with '1' and ends at key 11
    // with '0', so the zero follows the nine. Keys without a character give 0, and so do values
    // outside the table such as -1, which must not be used as an index.
    const Char chars[] = {{30, 'A'}, {44, 'Z'}, {16, 'Q'}, {50, 'M'}, {11, '0'}, {2, '1'}, {10, '9'},
                          {57, ' '}, {1, 0},    {28, 0},   {0, 0},    {255, 0},  {-1, 0},  {71, 0}};
    for (const Char& c : chars) EXPECT_EQ(CWindow::tranlateToChar(c.key), c.character) << c.key;
}

} // namespace
