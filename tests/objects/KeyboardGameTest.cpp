// KEYBOARD in a running headless game: key events injected into the
// window's keyboard device become "ONKEYDOWN^<name>", "ONKEYUP" and "ONCHAR"
// events; auto-repeat, disabling, the methods and the merging of several
// KEYBOARD elements into one object.

#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Keyboard.h"
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "shell/CWindow.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel::test {
namespace {

// A tiny game with one episode and two scenes is written out, started headless and fed key events
// posted to the window's keyboard device. A frame delivers the posted events, the KEYBOARD
// bindings add short marks to the STRING LOG, and the tests compare those marks or the answers of
// the script methods. The helpers reach through the running game, so start comes before key, tap,
// value and log. Reading the log also empties it, so a check sees only what was added since the
// last read. S2 is there so that a test can leave S1 and come back.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n";

// DirectInput key codes used below.
constexpr int KEY_ESC = 0x01;
constexpr int KEY_BACKSPACE = 0x0E;
constexpr int KEY_E = 0x12;
constexpr int KEY_ENTER = 0x1C;
constexpr int KEY_A = 0x1E;
constexpr int KEY_PAD7 = 0x47;
constexpr int KEY_LEFT = 0xCB;

class KeyboardGameTest : public ::testing::Test {
protected:
    void SetUp() override { CMC_InteractiveTypes::registerAll(); }

    // Starts the game with the scene's objects (a STRING LOG is added).
    void start(const std::string& scene) {
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv("GAME", "S1", "S1", "OBJECT=LOG\nLOG:TYPE=STRING\n" + scene);
        game.writeCnv("GAME", "S2", "S2", "OBJECT=S2\n");
        ASSERT_TRUE(game.start("GAME"));
        ASSERT_NE(game.scene(), nullptr);
        game.frame();
    }
    void key(int code, bool down) {
        // The byte follows DirectInput: the high bit (0x80) set means pressed, 0 means released.
        // Posting alone is not enough for a binding to fire; the tests run a frame afterwards to
        // have the event delivered.
        game.window()->getDIIfc()->keyboard().post(static_cast<uint32_t>(code), down ? 0x80 : 0,
                                                   platform::Clock::ticks());
    }
    // A press and a release, each delivered in a frame of its own.
    void tap(int code) {
        // The key is held for exactly one frame, so a key-down binding fires once even while
        // auto-repeat is on. With game.frames(3) in between, it would fire three times.
        key(code, true);
        game.frame();
        key(code, false);
        game.frame();
    }
    std::string value(const std::string& line) { return game.value(line); }
    std::string log() { return game.takeText("LOG"); }
    CMC_Keyboard* keyboard() {
        // The lookup uses the fixed name KEYBOARD, not the name of the element in the scene file.
        // When the scene has no such object the cast passes the null on, which the unloading test
        // relies on.
        return dynamic_cast<CMC_Keyboard*>(game.scene()->CMC_ObjectsContainer::getObject(CXString("KEYBOARD")));
    }

    TestGame game;
};

// There is no ONKEYUP or ONCHAR binding here, so a tap leaves one mark for its press and none for
// its release.
const char kKeyDownScene[] =
    "OBJECT=K\nK:TYPE=KEYBOARD\n"
    "K:ONKEYDOWN^ESC={LOG^ADD(\"esc|\");}\n"
    "K:ONKEYDOWN^7={LOG^ADD(\"seven|\");}\n"
    "K:ONKEYDOWN={LOG^ADD(\"down|\");}\n";

TEST_F(KeyboardGameTest, ANamedBindingTakesItsKeyAndTheGenericOneTakesTheRest) {
    start(kKeyDownScene);
    struct Case {
        int key;
        const char* log;
        const char* latest;
    };
    // The order of the rows matters for the third one: ENTER was the latest key just before it, so
    // an empty answer shows that a nameless key replaces the latest key instead of leaving it
    // alone.
    const Case cases[] = {
        {KEY_ESC, "esc|", "ESC"},
        {KEY_ENTER, "down|", "ENTER"},    // no "ONKEYDOWN^ENTER" binding
        {KEY_BACKSPACE, "down|", ""},     // a key without a name
        {KEY_PAD7, "seven|", "7"},        // the keypad's 7 is the 7 of the main row
        {0x08, "seven|", "7"},
    };
    for (const Case& c : cases) {
        log();
        tap(c.key);
        EXPECT_EQ(log(), c.log) << c.key;
        EXPECT_EQ(value("KEYBOARD^GETLATESTKEY()"), c.latest) << c.key;
    }
}

// K1 and K2 can no longer be found under their own names. The bindings of both end up on the one
// object, and for the same event both run, in the order of the elements: "one|" and then "two|".
TEST_F(KeyboardGameTest, TheObjectIsNamedKeyboardAndTwoElementsMakeOneObject) {
    start("OBJECT=K1\nK1:TYPE=KEYBOARD\nK1:ONKEYDOWN^ESC={LOG^ADD(\"one|\");}\n"
          "OBJECT=K2\nK2:TYPE=KEYBOARD\nK2:ONKEYDOWN^ESC={LOG^ADD(\"two|\");}\n");
    ASSERT_NE(keyboard(), nullptr);
    EXPECT_EQ(game.scene()->CMC_ObjectsContainer::getObject(CXString("K1")), nullptr);
    EXPECT_EQ(game.scene()->CMC_ObjectsContainer::getObject(CXString("K2")), nullptr);
    EXPECT_EQ(keyboard()->getType(), CMC_Keyboard::TYPE);
    tap(KEY_ESC);
    EXPECT_EQ(log(), "one|two|");
}

TEST_F(KeyboardGameTest, AutoRepeatFiresAtEveryDeliveryUntilSwitchedOff) {
    start("OBJECT=K\nK:TYPE=KEYBOARD\nK:ONKEYDOWN={LOG^ADD(\"d|\");}\nK:ONKEYUP^A={LOG^ADD(\"u|\");}\n"
          "K:ONCHAR={LOG^ADD(\"c|\");}\n");
    // Three frames with the key down give "d|c|" three times, key before character. The release
    // adds a single "u|", and the second frame after it adds nothing. With auto-repeat off, the
    // same steps shrink to "d|c|u|".
    key(KEY_A, true);
    game.frames(3);
    key(KEY_A, false);
    game.frames(2);
    EXPECT_EQ(log(), "d|c|d|c|d|c|u|");
    game.run("KEYBOARD^SETAUTOREPEAT(FALSE)");
    key(KEY_A, true);
    game.frames(3);
    key(KEY_A, false);
    game.frames(2);
    EXPECT_EQ(log(), "d|c|u|");
    game.run("KEYBOARD^SETAUTOREPEAT(TRUE)");
    key(KEY_A, true);
    game.frames(2);
    key(KEY_A, false);
    game.frame();
    EXPECT_EQ(log(), "d|c|d|c|u|");
}

TEST_F(KeyboardGameTest, CharactersArriveAsTheirCodePageByte) {
    // "\xEA" is the Polish e with ogonek in the engine's code page.
    start("OBJECT=K\nK:TYPE=KEYBOARD\nK:ONCHAR^\xEA={LOG^ADD(\"e-ogonek|\");}\n"
          "K:ONCHAR={LOG^ADD(\"char|\");}\n");
    tap(KEY_A);
    EXPECT_EQ(log(), "char|");
    EXPECT_EQ(value("KEYBOARD^GETLATESTKEY()"), "a");
    // Keys fire nothing without key bindings, and leave the latest key alone.
    tap(KEY_ESC);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(value("KEYBOARD^GETLATESTKEY()"), "a");
    // The modifier has to be set before the tap and stay set through it, since the character is
    // made from the key press. With it the E key arrives as \xEA, and the specific ONCHAR binding
    // takes it, so the generic one stays silent.
    game.window()->getDIIfc()->setModifiers(false, true);
    tap(KEY_E);
    game.window()->getDIIfc()->setModifiers(false, false);
    EXPECT_EQ(log(), "e-ogonek|");
    EXPECT_EQ(value("KEYBOARD^GETLATESTKEY()"), "\xEA");
}

TEST_F(KeyboardGameTest, ADisabledObjectFiresNothingAndAnswersOnlyTheAnyKeyQuestion) {
    start(kKeyDownScene);
    tap(KEY_ESC);
    log();
    EXPECT_EQ(value("KEYBOARD^ISENABLED()"), "TRUE");
    game.run("KEYBOARD^DISABLE()");
    EXPECT_EQ(value("KEYBOARD^ISENABLED()"), "FALSE");
    // LEFT is pressed while the object is disabled and stays down until the end of the test. The
    // latest key is still the ESC from before, and asking for LEFT by name is denied, while the
    // question without a name still sees a key held.
    key(KEY_LEFT, true);
    game.frame();
    EXPECT_EQ(log(), "");
    EXPECT_EQ(value("KEYBOARD^GETLATESTKEY()"), "ESC");
    EXPECT_EQ(value("KEYBOARD^ISKEYDOWN(\"LEFT\")"), "FALSE");
    EXPECT_EQ(value("KEYBOARD^ISKEYDOWN()"), "TRUE");
    game.run("KEYBOARD^ENABLE()");
    // No new press was posted after ENABLE: the key held all along is reported again as soon as
    // the object is enabled.
    EXPECT_EQ(value("KEYBOARD^ISKEYDOWN(\"LEFT\")"), "TRUE");
    key(KEY_LEFT, false);
    game.frame();
    EXPECT_EQ(value("KEYBOARD^ISKEYDOWN()"), "FALSE");
}

TEST_F(KeyboardGameTest, KeyDownNamesFollowTheKeyboardsRules) {
    start(kKeyDownScene);
    struct Case {
        int key;
        const char* name;
        const char* down;
    };
    // Names are matched without regard to case. "ESC" is taken by its first letter, so it asks
    // about the E key: holding E answers TRUE and holding the real ESC answers FALSE. This differs
    // from the ONKEYDOWN^ESC binding, which does mean the ESC key.
    const Case cases[] = {
        {KEY_LEFT, "lEfT", "TRUE"},
        {KEY_LEFT, "LEFT", "TRUE"},
        {KEY_E, "ESC", "TRUE"},  // not one of the named keys: its first letter decides
        {KEY_ESC, "ESC", "FALSE"},
        {KEY_A, "?", "FALSE"},
    };
    for (const Case& c : cases) {
        key(c.key, true);
        game.frame();
        EXPECT_EQ(value(std::string("KEYBOARD^ISKEYDOWN(\"") + c.name + "\")"), c.down) << c.name;
        // The release keeps the rows apart. If E from the third row were still down, the fourth
        // would answer TRUE for "ESC".
        key(c.key, false);
        game.frame();
    }
}

TEST_F(KeyboardGameTest, LatestKeysLeavesAnArrayEmptyAndOtherNamesAlone) {
    start(std::string(kKeyDownScene) + "OBJECT=ARR\nARR:TYPE=ARRAY\n");
    tap(KEY_ESC);
    game.run("KEYBOARD^GETLATESTKEYS(\"ARR\")");
    EXPECT_EQ(value("ARR^GETSIZE()"), "0");
    // LOG is a STRING rather than an ARRAY, NOTHING does not exist, and the last two calls lack
    // their argument. They have to pass without effect, which the unchanged latest key confirms.
    game.run("KEYBOARD^GETLATESTKEYS(\"LOG\", TRUE)");
    game.run("KEYBOARD^GETLATESTKEYS(\"NOTHING\")");
    game.run("KEYBOARD^GETLATESTKEYS()");
    game.run("KEYBOARD^SETAUTOREPEAT()");
    EXPECT_EQ(value("KEYBOARD^GETLATESTKEY()"), "ESC");
}

TEST_F(KeyboardGameTest, UnloadingTheSceneTakesTheListenerAway) {
    start(kKeyDownScene);
    game.run("E1^GOTO(\"S2\")");
    game.frame();
    ASSERT_NE(game.scene(), nullptr);
    ASSERT_TRUE(game.scene()->getName().equals(CXString("S2")));
    // S2 declares no KEYBOARD, so the lookup gives null. It declares no LOG either, so the marks
    // are read only after the return to S1.
    EXPECT_EQ(keyboard(), nullptr);
    tap(KEY_ESC);  // reaches no destroyed listener
    game.run("E1^GOTO(\"S1\")");
    game.frame();
    ASSERT_NE(keyboard(), nullptr);
    tap(KEY_ESC);
    EXPECT_EQ(log(), "esc|");  // one object, one listener
}

} // namespace
} // namespace tandrel::test
