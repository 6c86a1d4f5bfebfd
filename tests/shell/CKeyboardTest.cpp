/*
 * Posts raw key records to a headless window's input system and checks what CKeyboard hands to a
 * key listener. Control runs in two steps: a poll reads the records and updates which keys are
 * down, and a flush, at least ten milliseconds after the last one, delivers key-downs, key-ups and
 * characters in that order. A fake clock drives the time, which makes the flushes exact. Other
 * tests ask the keyboard directly for characters and named keys, or swap the character map by
 * changing the language.
 */
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "shell/CAltGrKeyMap.h"
#include "shell/CApplication.h"
#include "shell/CKeyboard.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CQwertzKeyMap.h"
#include "shell/CWindow.h"
#include "tests/shell/InputRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using tandrel::test::InputLog;
using tandrel::test::RecordingKeyListener;
using Lines = std::vector<std::string>;

// DirectInput key codes used below.
constexpr int KEY_1 = 2;
constexpr int KEY_A = 30;
constexpr int KEY_B = 48;
constexpr int KEY_E = 18;
// The codes stand for positions on the keyboard. With the language "0405" this one gives 'z' and
// KEY_Z gives 'y'.
constexpr int KEY_Y = 21;
constexpr int KEY_Z = 44;
constexpr int KEY_COMMA = 51;

// The last flush time is shared by every keyboard, so each test's clock starts far from the last one's.
uint32_t nextClockStart() {
    // Grows by a million milliseconds on each call, so a new clock lies far beyond the flush
    // interval from the time an earlier test left behind. A clock that began at the same value
    // each time could have its first flush refused.
    static uint32_t start = 0;
    start += 1000000;
    return start;
}

// The window's keyboard on a headless window (which polls and flushes it in its frame), an engine
// application so that key-downs are delivered, and a key listener that logs them.
class CKeyboardTest : public ::testing::Test {
protected:
    // The listener is declared below the window, but the constructor's body runs after all members
    // are built, so it is ready here.
    CKeyboardTest() { window.registerKeyListener(&listener); }

    platform::InputSystem& input() { return *window.getDIIfc(); }
    CKeyboard& keyboard() { return *window.getKeyboardInterface(); }
    // Only puts a record into the device's buffer, with 0x80 marking a press. The keyboard learns
    // of it at its next poll.
    void key(int code, bool down) {
        input().keyboard().post(static_cast<uint32_t>(code), down ? 0x80 : 0, clock.tickCount());
    }
    // One frame a little later: the keyboard is polled, then flushed.
    void frame() {
        // Sixteen milliseconds are more than the flush interval of ten, so the flush in this frame
        // is not refused.
        clock.advance(16);
        window.Tick();
    }

    // Members are built from top to bottom and destroyed in reverse, so the clock exists for the
    // whole life of the window and its keyboard.
    platform::FakeClock clock{nextClockStart()};
    InputLog log;
    CWindow window{nullptr, CXString()};
    CApplication application{&window, nullptr};
    RecordingKeyListener listener{"K", log};
};

// The first two frames each bring a key-down and the character 97, which is 'a'. The third brings
// the key-up without another key-down, and the fourth shows that nothing is repeated after the
// release.
TEST_F(CKeyboardTest, WithAutoRepeatAHeldKeyIsReportedAtEveryFlushUntilReleased) {
    key(KEY_A, true);
    frame();
    frame();
    key(KEY_A, false);
    frame();
    frame();
    EXPECT_EQ(log.lines, (Lines{"K onKeyDown 30", "K onChar 97", "K onKeyDown 30", "K onChar 97", "K onKeyUp 30"}));
}

// A tap that begins and ends between two flushes is the case where the modes differ. With
// auto-repeat only the key-up is left, so such a tap types nothing. Without it the key-down and
// the character are kept, and the character comes last because characters follow both kinds of key
// event.
TEST_F(CKeyboardTest, PressAndReleaseBetweenTwoFlushes) {
    struct Case {
        bool autoRepeat;
        Lines lines;
    };
    const Case cases[] = {
        {true, {"K onKeyUp 30"}},  // the release takes back the pending key-down and character
        {false, {"K onKeyDown 30", "K onKeyUp 30", "K onChar 97"}},
    };
    for (const Case& c : cases) {
        log.clear();
        keyboard().setAutoRepeat(c.autoRepeat);
        key(KEY_A, true);
        key(KEY_A, false);
        frame();
        // A second frame proves that nothing stays queued from the tap.
        frame();
        EXPECT_EQ(log.lines, c.lines) << c.autoRepeat;
    }
}

TEST_F(CKeyboardTest, WithoutAutoRepeatAHeldKeyIsReportedOnce) {
    keyboard().setAutoRepeat(false);
    key(KEY_A, true);
    key(KEY_A, true);  // a down record for a key that is down changes nothing
    frame();
    frame();
    key(KEY_A, false);
    frame();
    EXPECT_EQ(log.lines, (Lines{"K onKeyDown 30", "K onChar 97", "K onKeyUp 30"}));
}

TEST_F(CKeyboardTest, FlushesCloserThanTenMillisecondsDeliverNothingAndKeepEverything) {
    // Delivers nothing, but sets the time of the last flush, from which the interval below is
    // counted.
    frame();
    key(KEY_B, true);
    // A poll without a flush: the press is now pending in the keyboard and no longer in the
    // device's buffer.
    keyboard().tick();
    // Nine milliseconds after the last flush the call is refused, and one more makes ten, which is
    // enough. The press waits through the refusal and is delivered afterwards.
    clock.advance(CKeyboard::FLUSH_INTERVAL - 1);
    keyboard().flushSignals(true);
    EXPECT_TRUE(log.lines.empty());
    clock.advance(1);
    keyboard().flushSignals(true);
    EXPECT_EQ(log.lines, (Lines{"K onKeyDown 48", "K onChar 98"}));
}

// A key-up is reported only for a key the keyboard holds as down, so a stray release is dropped.
TEST_F(CKeyboardTest, AnUpRecordForAKeyNeverSeenDownGivesNothing) {
    key(KEY_B, false);
    frame();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CKeyboardTest, AFullBufferBringsTheKeysInLineWithTheDevice) {
    // A key released while the buffer was full would otherwise stay down (and repeat) for ever.
    key(KEY_A, true);
    frame();
    log.clear();
    // With room for one record, B's press is stored and A's release is lost. The overflow makes
    // the keyboard compare its keys with the device's real state, where A is up, and so it reports
    // the missing key-up. The second frame repeats only B.
    input().keyboard().setBufferSize(1);
    key(KEY_B, true);
    key(KEY_A, false);  // lost
    frame();
    frame();
    EXPECT_EQ(log.lines, (Lines{"K onKeyDown 48", "K onKeyUp 30", "K onChar 98", "K onKeyDown 48", "K onChar 98"}));
    EXPECT_FALSE(keyboard().isKeyPressed(CXString("A")));
    EXPECT_TRUE(keyboard().isKeyPressed(CXString("B")));

    // A press lost the same way is reported as one.
    log.clear();
    // The same with the roles exchanged: B's release fits and E's press is lost. The comparison
    // finds E down and reports it with its character 101, 'e'.
    key(KEY_B, false);
    key(KEY_E, true);  // lost
    frame();
    EXPECT_EQ(log.lines, (Lines{"K onKeyDown 18", "K onKeyUp 48", "K onChar 101"}));
    EXPECT_TRUE(keyboard().isKeyPressed(CXString("E")));
}

TEST_F(CKeyboardTest, LosingTheInputReleasesTheKeysThatWereDown) {
    key(KEY_A, true);
    frame();
    log.clear();
    // The releases of a lost device never arrive, so the keyboard gives the key-ups itself, once,
    // and takes the device back. Otherwise A would go on repeating.
    input().loseInput();
    frame();
    frame();
    EXPECT_EQ(log.lines, Lines{"K onKeyUp 30"});
    EXPECT_FALSE(keyboard().isAnyKeyPressed());
    EXPECT_TRUE(input().keyboard().isAcquired());
    key(KEY_A, true);
    frame();
    // The key-up from the loss, then the key-down and the character of the new press.
    EXPECT_EQ(log.lines.size(), 3u);
}

// One key gives different characters under different maps: KEY_E with Alt is 0xEA for "0415" and a
// plain 'e' for "0405". Where Alt has no character of its own, the normal one is used, as KEY_1
// gives '1'. Keys that type nothing give NO_CHAR.
TEST_F(CKeyboardTest, CharactersFollowShiftAltAndTheLanguage) {
    struct Case {
        const char* language;  // Windows language text, "" for none of the seven
        bool shift;
        bool alt;
        int key;
        int character;  // CKeyboard::NO_CHAR for none
    };
    const Case cases[] = {
        {"", false, false, KEY_A, 'a'},        {"", true, false, KEY_A, 'A'},
        {"", false, true, KEY_E, 0xEA},        {"", true, true, KEY_E, 0xCA},
        {"", false, true, KEY_Z, 0xBF},        {"", false, true, KEY_1, '1'},
        {"", true, false, KEY_COMMA, '<'},     {"", true, false, 52, '>'},
        {"", true, false, 53, '?'},            {"", true, false, KEY_1, '!'},
        {"", false, false, KEY_COMMA, ','},    {"", false, false, 11, '0'},
        {"", false, false, 12, '-'},           {"", false, false, 13, '='},
        {"", false, false, 26, '('},           {"", false, false, 27, ')'},
        {"", false, false, 57, ' '},           {"", false, false, 71, '7'},
        {"", false, false, 74, '-'},           {"", false, false, 78, '+'},
        {"", false, false, 82, '0'},           {"", false, false, 1, CKeyboard::NO_CHAR},
        {"", false, false, 28, CKeyboard::NO_CHAR}, {"", false, false, 255, CKeyboard::NO_CHAR},
        {"0415", false, true, KEY_E, 0xEA},    {"0405", false, false, KEY_Y, 'z'},
        {"0405", true, false, KEY_Z, 'Y'},     {"040E", false, false, KEY_Z, 'y'},
        {"0405", false, true, KEY_E, 'e'},     {"0405", true, false, KEY_1, '!'},
    };
    for (const Case& c : cases) {
        CLanguageOSVer language;
        // An empty text leaves the object with the language of the system the test runs on.
        if (*c.language != '\0') language.setLanguageFolder(CXString(c.language));
        CWindow w(&language, CXString());
        // Sets Shift and Alt as a state of the input system, so no key records or polls are
        // needed.
        w.getDIIfc()->setModifiers(c.shift, c.alt);
        if (*c.language == '\0') {
            // Whatever the system's language, a language outside the table has the AltGr rules.
            ASSERT_NE(w.getKeyboardInterface(), nullptr);
            // The rows without a language expect the AltGr rules. On a system whose own language
            // is one of these two they would not hold, so they are passed over.
            if (language.getLang() == 2 || language.getLang() == 6) continue;
        }
        EXPECT_EQ(w.getKeyboardInterface()->getChar(c.key), c.character) << c.language << " " << c.key;
    }
}

TEST_F(CKeyboardTest, TheMapperDecidesWhichCharactersAreDeliveredAndFollowsALanguageChange) {
    CLanguageOSVer language;
    language.setLanguageFolder(CXString("0415"));
    CWindow w(&language, CXString());
    CApplication app(&w, nullptr);
    RecordingKeyListener czech("C", log);
    w.registerKeyListener(&czech);
    // Ties the language to the window, so that the next change of language reaches its keyboard
    // and replaces the map. The first map was chosen when the window was built.
    language.setWindowIfc(&w);
    ASSERT_NE(dynamic_cast<const CAltGrKeyMap*>(w.getKeyboardInterface()->getCharMap()), nullptr);
    language.setLanguageFolder(CXString("0405"));
    ASSERT_NE(dynamic_cast<const CQwertzKeyMap*>(w.getKeyboardInterface()->getCharMap()), nullptr);

    w.getDIIfc()->setModifiers(true, false);
    w.getKeyboardInterface()->setAutoRepeat(false);
    // Both keys go down with Shift held. getChar does give '!' for KEY_1 under "0405", but the map
    // keeps it from being delivered, so the only character is 90, 'Z', from KEY_Y.
    for (int code : {KEY_1, KEY_Y}) w.getDIIfc()->keyboard().post(static_cast<uint32_t>(code), 0x80, 0);
    clock.advance(16);
    w.Tick();
    EXPECT_EQ(log.lines, (Lines{"C onKeyDown 2", "C onKeyDown 21", "C onChar 90"}));  // no '!', Y gives 'Z'
}

TEST_F(CKeyboardTest, TheLanguageForgetsAWindowThatIsGone) {
    CLanguageOSVer language;
    {
        CWindow w(&language, CXString());
        language.setWindowIfc(&w);
    }
    // The window has to take itself out of the language object when it is destroyed, because the
    // language change below would otherwise call into a window that no longer exists.
    EXPECT_EQ(language.getWindowIfc(), nullptr);
    language.setLanguageFolder(CXString("040E"));
    EXPECT_EQ(language.getLang(), 6);
}

// Known names such as "shift" match in any case, and without a side they accept either key. Other
// names go by their first character and its exact case: "Apple" asks for A and "9x" for 9, but
// "apple" and "q" match nothing.
TEST_F(CKeyboardTest, NamedKeysAreDownAsTheirKeysAre) {
    struct Case {
        std::vector<int> held;
        const char* name;
        bool down;
    };
    const Case cases[] = {
        {{42}, "SHIFT", true},   {{54}, "sHiFt", true}, {{42}, "lshift", true}, {{42}, "rshift", false},
        {{54}, "rshift", true},  {{}, "shift", false},  {{16}, "q", false},     {{16}, "Q", true},
        {{30}, "Apple", true},   {{30}, "apple", false}, {{57}, " ", true},     {{57}, "Space", true},
        {{11}, "0", true},       {{2}, "1", true},      {{10}, "9x", true},     {{203}, "LEFT", true},
        {{200}, "up", true},     {{208}, "down", true}, {{205}, "right", true}, {{184}, "alt", true},
        {{184}, "ralt", true},   {{184}, "lalt", false}, {{56}, "LAlt", true},  {{157}, "ctrl", true},
        {{29}, "lctrl", true},   {{29}, "rctrl", false}, {{}, "", false},       {{30}, "?", false},
        {{44}, "Z", true},       {{21}, "Y", true},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no held key carries over from the case before.
        CWindow w(nullptr, CXString());
        for (int code : c.held) w.getDIIfc()->keyboard().post(static_cast<uint32_t>(code), 0x80, 0);
        // The poll alone is enough, since the key state is updated there and not in the flush.
        w.getKeyboardInterface()->tick();
        EXPECT_EQ(w.getKeyboardInterface()->isKeyPressed(CXString(c.name)), c.down) << "'" << c.name << "'";
        EXPECT_EQ(w.getKeyboardInterface()->isAnyKeyPressed(), !c.held.empty()) << c.name;
    }
}

TEST_F(CKeyboardTest, TheKeyboardIsAPollerOfItsWindowAndAKeyboardWithoutAWindowDoesNothing) {
    const auto& pollers = window.getPollers();
    EXPECT_NE(std::find(pollers.begin(), pollers.end(), static_cast<CInputPoller*>(&keyboard())), pollers.end());

    // Without a window there is no device to read, so these calls must simply return. Characters
    // still work, as the last check shows with 'a'.
    CKeyboard alone(nullptr);
    alone.tick();
    alone.flushSignals(true);
    alone.init();
    EXPECT_FALSE(alone.isAnyKeyPressed());
    EXPECT_EQ(alone.getChar(KEY_A), 'a');
}

// The other entries keep their order and a second copy stays: {1, 2, 1, 3} without the first 1 is
// {2, 1, 3}. A key that is not in the list changes nothing.
TEST(CKeyboardRemoveKeyTest, RemovesTheFirstEntryOnly) {
    std::vector<int> keys{1, 2, 1, 3};
    CKeyboard::removeKey(keys, 1);
    EXPECT_EQ(keys, (std::vector<int>{2, 1, 3}));
    CKeyboard::removeKey(keys, 9);
    EXPECT_EQ(keys, (std::vector<int>{2, 1, 3}));
}

} // namespace
