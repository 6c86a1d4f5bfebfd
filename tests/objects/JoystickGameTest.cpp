// JOYSTICK in a running headless game, on SDL's virtual controllers: the
// choice of controller by PORT, button and axis events with their
// thresholds, fallbacks and order, the methods, a controller unplugged, the
// object released, and the binary form refused. The headless window has no
// polling thread, so each frame polls once; a test that needs two polls in
// one frame calls tick itself, as the polling thread would.

#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Joystick.h"
#include "platform/InputSystem.h"
#include "script/CMC_Application.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "shell/CInputPoller.h"
#include "shell/CWindow.h"
#include "tests/script/TestGame.h"
#include "tests/support/VirtualJoysticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace tandrel::test {
namespace {

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n";

// Every event of J logged by its most specific binding.
const char kLoggingJoystick[] =
    "J:ONBUTTONDOWN^2={LOG^ADD(\"down2|\");}\nJ:ONBUTTONUP^2={LOG^ADD(\"up2|\");}\n"
    "J:ONBUTTONDOWN={LOG^ADD(\"down|\");}\nJ:ONBUTTONUP={LOG^ADD(\"up|\");}\n"
    "J:ONMOVE^RIGHT={LOG^ADD(\"right|\");}\nJ:ONMOVE^LEFT={LOG^ADD(\"left|\");}\n"
    "J:ONMOVE^DOWN={LOG^ADD(\"down|\");}\nJ:ONMOVE^UP={LOG^ADD(\"up|\");}\n"
    "J:ONMOVE^IN={LOG^ADD(\"in|\");}\nJ:ONMOVE^OUT={LOG^ADD(\"out|\");}\n";

class JoystickGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sticks.usable()) GTEST_SKIP() << "no virtual joysticks here, or the machine has controllers of its own";
        CMC_InteractiveTypes::registerAll();
    }

    // Starts the game with a JOYSTICK J (PORT given unless empty) and its bindings; a STRING LOG is added.
    void start(const std::string& port, const std::string& bindings = kLoggingJoystick) {
        std::string scene = "OBJECT=LOG\nLOG:TYPE=STRING\nOBJECT=J\nJ:TYPE=JOYSTICK\n";
        if (!port.empty()) scene += "J:PORT=" + port + "\n";
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv("GAME", "S1", "S1", scene + bindings);
        ASSERT_TRUE(game.start("GAME"));
        ASSERT_NE(game.scene(), nullptr);
        game.frame();
        log();
    }
    // What the event pump does after each pump: the controllers' state into their snapshot.
    void pump() { game.window()->getDIIfc()->joysticks().update(); }
    // A frame after the pump: one poll, then the delivery.
    void frame() {
        pump();
        game.frame();
    }
    std::string value(const std::string& line) { return game.value(line); }
    std::string log() { return game.takeText("LOG"); }
    CMC_Joystick* joystick() {
        return dynamic_cast<CMC_Joystick*>(game.scene()->CMC_ObjectsContainer::getObject(CXString("J")));
    }
    bool polled(CInputPoller* poller) {
        const auto& pollers = game.window()->getPollers();
        return std::find(pollers.begin(), pollers.end(), poller) != pollers.end();
    }

    VirtualJoysticks sticks;  // outlives the game, which closes its controllers first
    TestGame game;
};

// PORT counts the controllers from 0 in the system's order; without it the second one is opened.
TEST_F(JoystickGameTest, PortChoosesTheControllerAndDefaultsToTheSecond) {
    struct Case {
        int controllers;
        const char* port;
        int opened;  // the controller whose button reaches J, or -1 for none
    };
    const Case cases[] = {
        {1, "", -1}, {1, "0", 0}, {1, "1", -1}, {2, "", 1}, {2, "0", 0}, {2, "1", 1}, {2, "2", -1}, {0, "0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.controllers) + " controllers, PORT \"" + c.port + "\"");
        for (int stick = 0; stick < c.controllers; ++stick) ASSERT_EQ(sticks.attach(), stick);
        start(c.port, "J:ONBUTTONDOWN={LOG^ADD(\"down|\");}\n");
        ASSERT_NE(joystick(), nullptr);
        EXPECT_EQ(joystick()->getPort(), std::string(c.port).empty() ? 1 : std::stoi(c.port));
        EXPECT_EQ(joystick()->hasDevice(), c.opened >= 0);
        EXPECT_EQ(polled(joystick()), c.opened >= 0);
        for (int stick = 0; stick < c.controllers; ++stick) {
            sticks.button(stick, 0, true);
            frame();
            EXPECT_EQ(log(), stick == c.opened ? "down|" : "") << "controller " << stick;
            EXPECT_EQ(value("J^GETBUTTONSTATE(0)"), stick == c.opened ? "1" : "0");
            sticks.button(stick, 0, false);
            frame();
        }
        // The next start ends this game, which closes its controller then.
        for (int stick = c.controllers - 1; stick >= 0; --stick) sticks.detach(stick);
    }
}

TEST_F(JoystickGameTest, WithoutAControllerTheMethodsGiveFixedAnswers) {
    start("");
    ASSERT_FALSE(joystick()->hasDevice());
    EXPECT_EQ(value("J^ISLEFT()"), "TRUE");  // the last X stays -1
    EXPECT_EQ(value("J^ISRIGHT()"), "FALSE");
    for (const char* line : {"J^GETPOSITION(\"X\")", "J^GETPOSITION(\"Y\")", "J^GETPOSITION(\"Z\")",
                             "J^GETPOSITION(\"W\")", "J^GETPOSITION(\"x\")", "J^GETBUTTONSTATE(0)",
                             "J^GETBUTTONSTATE(-1)", "J^GETBUTTONSTATE(500)"})
        EXPECT_EQ(value(line), "0") << line;
    frame();
    EXPECT_EQ(log(), "");
    // A JOYSTICK has no copies.
    game.run("J^CLONE(2)");
    EXPECT_EQ(value("J^GETCLONESNO()"), "0");
}

// X is reported as soon as it is more than 50 away from the last report, on the side of 5 it lies on.
TEST_F(JoystickGameTest, XIsReportedWhenItMovesMoreThanFifty) {
    ASSERT_EQ(sticks.attach(), 0);
    start("0");
    struct Step {
        int x;
        const char* log;
        const char* position;  // GETPOSITION("X") afterwards
    };
    const Step steps[] = {
        {40, "", "0"},             // 41 from the initial -1
        {60, "right|", "0"},       // 61 away
        {110, "", "0"},            // 50 away is not enough
        {111, "right|", "1"},      // 51 away
        {1000, "right|", "12"},
        {0, "left|", "0"},         // back at the centre: the side of 5 it lies on
        {5, "", "0"},
        {-60, "left|", "0"},
        {-1000, "left|", "-12"},
    };
    for (const Step& s : steps) {
        sticks.axis(0, 0, s.x);
        frame();
        EXPECT_EQ(log(), s.log) << s.x;
        EXPECT_EQ(value("J^GETPOSITION(\"X\")"), s.position) << s.x;
    }
    EXPECT_EQ(value("J^ISLEFT()"), "TRUE");
    EXPECT_EQ(value("J^ISRIGHT()"), "FALSE");
    sticks.axis(0, 0, 200);
    frame();
    EXPECT_EQ(value("J^ISLEFT()"), "FALSE");
    EXPECT_EQ(value("J^ISRIGHT()"), "TRUE");
}

// Y and Z are reported in the fourth poll in a row that finds them more than 300 away; a flick is not.
TEST_F(JoystickGameTest, YAndZAreReportedAfterFourPollsAway) {
    ASSERT_EQ(sticks.attach(), 0);
    start("0");
    sticks.axis(0, 1, 1000);
    for (int poll = 1; poll <= 3; ++poll) {
        frame();
        EXPECT_EQ(log(), "") << "poll " << poll;
    }
    frame();
    EXPECT_EQ(log(), "down|");
    frame();
    EXPECT_EQ(log(), "");  // held: nothing more

    // A flick away and back within three polls fires nothing; the count starts afresh after it.
    for (int poll = 0; poll < 3; ++poll) {
        sticks.axis(0, 1, -1000);
        frame();
    }
    sticks.axis(0, 1, 1000);
    frame();
    sticks.axis(0, 1, 0);
    for (int poll = 0; poll < 3; ++poll) frame();
    EXPECT_EQ(log(), "");
    frame();
    EXPECT_EQ(log(), "up|");  // back at the centre: not below 0

    // Z the same way, with its own directions; GETPOSITION("Z") at 1000 is 12.
    sticks.axis(0, 2, 1000);
    for (int poll = 0; poll < 4; ++poll) frame();
    EXPECT_EQ(log(), "in|");
    EXPECT_EQ(value("J^GETPOSITION(\"Z\")"), "12");
    EXPECT_EQ(value("J^GETPOSITION(\"Y\")"), "0");
    sticks.axis(0, 2, -1000);
    for (int poll = 0; poll < 4; ++poll) frame();
    EXPECT_EQ(log(), "out|");
    EXPECT_EQ(value("J^GETPOSITION(\"Z\")"), "-12");
}

// A press and a release that two polls see before one frame fire both in that frame, in that order; the
// records of one poll come by button, then X, Y and Z.
TEST_F(JoystickGameTest, EventsOfAFrameComeInTheOrderThePollsFoundThem) {
    ASSERT_EQ(sticks.attach(), 0);
    start("0");
    sticks.button(0, 2, true);
    pump();
    joystick()->tick();  // the polling thread's pass
    EXPECT_EQ(value("J^GETBUTTONSTATE(2)"), "1");  // the methods see the poll before its events fire
    EXPECT_EQ(log(), "");
    sticks.button(0, 2, false);
    frame();
    EXPECT_EQ(log(), "down2|up2|");
    EXPECT_EQ(value("J^GETBUTTONSTATE(2)"), "0");

    for (int poll = 0; poll < 3; ++poll) {
        sticks.axis(0, 1, -1000);
        pump();
        joystick()->tick();
    }
    sticks.button(0, 5, true);
    sticks.button(0, 1, true);
    sticks.axis(0, 0, 1000);
    frame();
    EXPECT_EQ(log(), "down|down|right|up|");
    EXPECT_EQ(value("J^GETBUTTONSTATE(1)"), "1");
    EXPECT_EQ(value("J^GETBUTTONSTATE(5)"), "1");
    EXPECT_EQ(value("J^GETBUTTONSTATE(8)"), "0");  // the controller has 8 buttons
}

// "ONMOVE^" + the axis comes first, then "ONMOVE^" + the direction, then "ONMOVE"; the generic button event
// only when the button's own is not bound.
TEST_F(JoystickGameTest, SpecificEventsComeBeforeGenericOnes) {
    struct Case {
        const char* bindings;
        const char* log;
    };
    const Case cases[] = {
        {"J:ONMOVE^X={LOG^ADD(\"x|\");}\nJ:ONMOVE^RIGHT={LOG^ADD(\"right|\");}\nJ:ONMOVE={LOG^ADD(\"move|\");}\n"
         "J:ONBUTTONDOWN^0={LOG^ADD(\"d0|\");}\nJ:ONBUTTONDOWN={LOG^ADD(\"d|\");}\n",
         "d0|d|x|"},
        {"J:ONMOVE^RIGHT={LOG^ADD(\"right|\");}\nJ:ONMOVE={LOG^ADD(\"move|\");}\n"
         "J:ONBUTTONDOWN={LOG^ADD(\"d|\");}\n",
         "d|d|right|"},
        {"J:ONMOVE={LOG^ADD(\"move|\");}\nJ:ONBUTTONUP={LOG^ADD(\"u|\");}\n", "move|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bindings);
        ASSERT_EQ(sticks.attach(), 0);
        start("0", c.bindings);
        sticks.button(0, 0, true);
        sticks.button(0, 3, true);
        sticks.axis(0, 0, 500);
        frame();
        EXPECT_EQ(log(), c.log);
        sticks.detach(0);  // the next start ends this game
    }
}

// A controller unplugged while the game runs reads nothing: its polls are skipped, the last states stay.
TEST_F(JoystickGameTest, AnUnpluggedControllerFiresNothingMore) {
    ASSERT_EQ(sticks.attach(), 0);
    start("0");
    sticks.button(0, 2, true);
    sticks.axis(0, 0, 800);
    frame();
    EXPECT_EQ(log(), "down2|right|");
    sticks.detach(0);
    game.frames(3);
    frame();
    EXPECT_EQ(log(), "");
    EXPECT_EQ(value("J^GETBUTTONSTATE(2)"), "1");
    EXPECT_EQ(value("J^GETPOSITION(\"X\")"), "9");
}

// A JOYSTICK released by the script leaves the window's pollers at once; what it queued is dropped.
TEST_F(JoystickGameTest, AReleasedJoystickLeavesThePollersAndFiresNothing) {
    ASSERT_EQ(sticks.attach(), 0);
    start("");
    game.writeCnv("GAME", "S1", "part", std::string("OBJECT=J2\nJ2:TYPE=JOYSTICK\nJ2:PORT=0\n") +
                                            "J2:ONBUTTONDOWN={LOG^ADD(\"j2|\");}\n");
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    CMC_ObjectHandle handle(game.scene()->CMC_ObjectsContainer::getObject(CXString("J2")));
    auto* j2 = dynamic_cast<CMC_Joystick*>(handle.get());
    ASSERT_NE(j2, nullptr);
    EXPECT_TRUE(polled(j2));
    const std::size_t pollers = game.window()->getPollers().size();

    sticks.button(0, 0, true);
    pump();
    j2->tick();  // queued, not yet fired
    game.run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_FALSE(handle);
    EXPECT_EQ(game.window()->getPollers().size(), pollers - 1);
    frame();
    game.frames(2);
    EXPECT_EQ(log(), "");
}

// A behaviour that releases its JOYSTICK while the frame delivers ends the delivery: the records left go unfired.
TEST_F(JoystickGameTest, AJoystickReleasedByItsOwnEventFiresNothingMore) {
    ASSERT_EQ(sticks.attach(), 0);
    start("", "OBJECT=DROP\nDROP:TYPE=BEHAVIOUR\nDROP:CODE={CNVLOADER^RELEASE(\"part.cnv\");}\n");
    game.writeCnv("GAME", "S1", "part",
                  "OBJECT=J2\nJ2:TYPE=JOYSTICK\nJ2:PORT=0\nJ2:ONBUTTONDOWN^0={LOG^ADD(\"j2|\");DROP^RUN();}\n"
                  "J2:ONBUTTONDOWN^1={LOG^ADD(\"late|\");}\nJ2:ONMOVE={LOG^ADD(\"move|\");}\n");
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    CMC_ObjectHandle handle(game.scene()->CMC_ObjectsContainer::getObject(CXString("J2")));
    ASSERT_NE(handle.get(), nullptr);
    sticks.button(0, 0, true);
    sticks.button(0, 1, true);
    sticks.axis(0, 0, 1000);
    frame();
    EXPECT_EQ(log(), "j2|");
    EXPECT_FALSE(handle);
    game.frames(2);
    EXPECT_EQ(log(), "");
}

// A scene holding a JOYSTICK has no binary form: STOREBINARY refuses it whole.
TEST_F(JoystickGameTest, StoreBinaryRefusesASceneWithAJoystick) {
    start("");
    game.run("GAME^STOREBINARY()");
    EXPECT_EQ(game.application()->LastError(), CMC_Application::BINARY_FORM_NOT_STORED);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game.root().path()) / "GAME" / "Dane" / "application.bin"));
}

} // namespace
} // namespace tandrel::test
