// The main paths of pointer, collision and window-focus events of graphic objects in a running headless game:
// the window's pause (an ANIMO ignores the pointer, an IMAGE does not), the first-frame hit area, the button
// looks an ANIMO plays and the cursor it switches (also when the pointer leaves while the click look plays),
// an IMAGE's collision forms, a PATTERN's cursor and the screen observer's window focus events.
#include "core/CWholeFileWriter.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CPattern.h"
#include "media/CAnimo.h"
#include "media/CAnimo6.h"
#include "media/_annEventInfo3.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Pattern.h"
#include "platform/Cursor.h"
#include "shell/CMouseListener.h"
#include "shell/CWindow.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// A button's animation: frames 0 to 2 are 10 x 10 (colours 0x1000, 0x2000, 0x3000), frame 3 is 20 x 20
// (0x4000). Events: ONNOEVENT (0), ONFOCUSON (1), ONFOCUSOFF (2), ONCLICK (3, six times over).
std::string buttonAnimationBytes() {
    CAnimo animo(nullptr);
    for (const auto& [side, colour] : std::vector<std::pair<int, uint16_t>>{
             {10, 0x1000}, {10, 0x2000}, {10, 0x3000}, {20, 0x4000}}) {
        CGraphicsObject picture(nullptr, CXSize(side, side), 16);
        std::fill_n(reinterpret_cast<uint16_t*>(picture.GetDataPtr()), side * side, colour);
        animo.AddFrame(&picture);
    }
    auto addEvent = [&animo](const char* name, std::vector<uint16_t> frames) {
        _annEventInfo3 record;
        record.setName(CXString(name));
        record.frames = std::move(frames);
        animo.AddEvent(&record);
    };
    addEvent("ONNOEVENT", {0});
    addEvent("ONFOCUSON", {1});
    addEvent("ONFOCUSOFF", {2});
    addEvent("ONCLICK", {3, 3, 3, 3, 3, 3});
    CWholeFileWriter file(CXString("unused.ann"));
    EXPECT_EQ(animo.Save3(&file, COMPRESSION_NONE), 0);
    return file.data();
}

// Counts what reaches the listeners below the objects.
struct Below : CMouseListener {
    bool onClick(int, CXPoint) override { return ++presses, false; }
    bool onRelease(int, CXPoint) override { return false; }
    using CMouseListener::onClick;
    using CMouseListener::onRelease;
    int presses = 0;
};

class PointerEventsGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/button.ann", buttonAnimationBytes());
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(20, 10, 0x1000));
        game().writeFile("GAME/Dane/S1/pic2.img", testImageBytes(20, 10, 0x2000));
    }
    void TearDown() override {
        if (CWindow* w = game().window()) {
            w->removeMouseListener(&m_below);
            w->SetActiveCursor(nullptr);
            w->SetCursor(nullptr);
        }
        AnimoGameFixture::TearDown();
    }
    // Enters the scene; the counting listener lies below its objects and the window has an active cursor.
    bool enterScene(const std::string& text) {
        if (!enter(text)) return false;
        window()->registerMouseListener(&m_below, -100);
        window()->SetActiveCursor(&m_active);
        return true;
    }
    CMC_Object* object(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    CWindow* window() { return game().window(); }
    // The test window has no main cursor, so ending the active cursor shows nothing new: each step starts
    // from another cursor shown, and whether the step began the active cursor is seen afterwards.
    void showOther() { window()->SetCursor(&m_other); }
    bool began() { return window()->getShownCursor() == &m_active; }
    // The event of the animation that plays now ("" when none).
    std::string playing(const char* name) {
        for (const char* event : {"ONNOEVENT", "ONFOCUSON", "ONFOCUSOFF", "ONCLICK"})
            if (value(std::string(name) + "^ISPLAYING(\"" + event + "\")") == "TRUE") return event;
        return "";
    }

    Below m_below;

private:
    const uint32_t m_pixel = 0xFF000000u;
    platform::Cursor m_active{1, 1, &m_pixel, 0, 0};
    platform::Cursor m_other{1, 1, &m_pixel, 0, 0};
};

// A button ANIMO A at (0, 0) and a button IMAGE I at (100, 0), both logging their clicks.
const char kTwoButtons[] =
    "OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=button.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\n"
    "A:ASBUTTON=TRUE\nA:ONCLICK={LOG^ADD(\"A|\");}\n"
    "OBJECT=I\nI:TYPE=IMAGE\nI:FILENAME=pic.img\nI:TOCANVAS=TRUE\nI:VISIBLE=TRUE\nI:PRIORITY=10\n"
    "I:ASBUTTON=TRUE\nI:ONCLICK={LOG^ADD(\"I|\");}\nI:ONFOCUSON={LOG^ADD(\"I-on|\");}\n";

// While the scene is paused an ANIMO ignores the pointer (the press goes on below); an IMAGE does not.
TEST_F(PointerEventsGameTest, WhileTheSceneIsPausedAnAnimoIgnoresThePointerAnImageDoesNot) {
    ASSERT_TRUE(enterScene(kTwoButtons));
    game().run("I^SETPOSITION(100, 0)");
    struct Row {
        bool paused;
        CXPoint at;
        const char* log;
        int below;
    };
    const Row rows[] = {
        {false, CXPoint(5, 5), "A|", 0},
        {false, CXPoint(105, 5), "I|", 0},
        {true, CXPoint(5, 5), "", 1},
        {true, CXPoint(105, 5), "I|", 1},
        {false, CXPoint(5, 5), "A|", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.paused ? "paused " : "running ") + std::to_string(row.at.x));
        game().run(row.paused ? "S1^PAUSE()" : "S1^RESUME()");
        log();
        window()->OnLButtonDown(row.at, 0);
        EXPECT_EQ(log(), row.log);
        EXPECT_EQ(m_below.presses, row.below);
    }
    // Paused, the pointer coming over the picture still fires its focus event.
    game().run("S1^PAUSE()");
    window()->OnMouseMove(CXPoint(110, 5), 0);
    EXPECT_EQ(log(), "I-on|");
    game().run("S1^RESUME()");
}

// With ONFIRSTFRAME the hit area is the first frame's box, whatever the frame shown; without it, the frame
// shown.
TEST_F(PointerEventsGameTest, TheFirstFrameHitArea) {
    struct Row {
        const char* key;
        CXPoint at;
        bool taken;
    };
    const Row rows[] = {
        {"A:ONFIRSTFRAME=TRUE\n", CXPoint(15, 15), false},
        {"A:ONFIRSTFRAME=TRUE\n", CXPoint(9, 9), true},
        {"A:ONFIRSTFRAME=TRUE\n", CXPoint(10, 5), false},
        {"", CXPoint(15, 15), true},
        {"", CXPoint(19, 19), true},
        {"", CXPoint(20, 5), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + std::to_string(row.at.x) + "," + std::to_string(row.at.y));
        ASSERT_TRUE(enterScene(std::string("OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=button.ann\nA:TOCANVAS=TRUE\n"
                                      "A:VISIBLE=TRUE\nA:ASBUTTON=TRUE\nA:ONCLICK={LOG^ADD(\"click|\");}\n") +
                          row.key));
        game().run("A^SETFRAME(\"ONCLICK\", 0)");  // the 20 x 20 frame
        ASSERT_EQ(value("A^GETWIDTH()"), "20");
        log();
        const int before = m_below.presses;
        window()->OnLButtonDown(row.at, 0);
        EXPECT_EQ(log(), row.taken ? "click|" : "");
        EXPECT_EQ(m_below.presses, before + (row.taken ? 0 : 1));
    }
}

// SETASBUTTON plays the animation's ONNOEVENT from its first frame, which shows a hidden animation; it fires
// nothing and switches no cursor. SETASBUTTON(FALSE, ...) ends button mode (and plays ONNOEVENT all the same).
TEST_F(PointerEventsGameTest, SetAsButtonPlaysTheNoEventLook) {
    ASSERT_TRUE(enterScene("OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=button.ann\nA:TOCANVAS=TRUE\n"
                      "A:ONCLICK={LOG^ADD(\"click|\");}\nA:ONFOCUSON={LOG^ADD(\"on|\");}\n"));
    EXPECT_EQ(value("A^ISVISIBLE()"), "FALSE");
    showOther();
    game().run("A^SETASBUTTON(TRUE, TRUE)");
    EXPECT_EQ(playing("A"), "ONNOEVENT");
    EXPECT_EQ(value("A^ISVISIBLE()"), "TRUE");
    EXPECT_EQ(log(), "");
    EXPECT_FALSE(began());
    window()->OnLButtonDown(CXPoint(5, 5), 0);
    EXPECT_EQ(log(), "click|");
    game().run("A^SETASBUTTON(FALSE, TRUE)");
    EXPECT_EQ(playing("A"), "ONNOEVENT");
    window()->OnLButtonDown(CXPoint(5, 5), 0);
    window()->OnMouseMove(CXPoint(6, 6), 0);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(m_below.presses, 1);
}

// An ANIMO button's looks and cursor step by step: coming over it plays ONFOCUSON and shows the active cursor,
// leaving plays ONFOCUSOFF; a press plays ONCLICK; leaving while ONCLICK plays does not play ONFOCUSOFF, and
// coming back while it plays neither plays ONFOCUSON nor shows the active cursor. Without cursor feedback the
// looks play and the cursor stays.
TEST_F(PointerEventsGameTest, AnAnimoButtonsLooksAndCursor) {
    ASSERT_TRUE(enterScene("OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=button.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                           "A:ASBUTTON=TRUE\nA:ONCLICK={LOG^ADD(\"click|\");}\n"));
    game().run("A^SETFRAME(\"ONNOEVENT\", 0)");
    struct Step {
        const char* what;
        CXPoint at;
        bool press;
        const char* look;  // the event playing afterwards
        bool began;        // the step showed the active cursor
    };
    const Step steps[] = {
        {"over", CXPoint(5, 5), false, "ONFOCUSON", true},
        {"on it still", CXPoint(6, 6), false, "ONFOCUSON", false},
        {"away", CXPoint(50, 50), false, "ONFOCUSOFF", false},
        {"over again", CXPoint(5, 5), false, "ONFOCUSON", true},
        {"press", CXPoint(5, 5), true, "ONCLICK", false},
        {"away while the click look plays", CXPoint(50, 50), false, "ONCLICK", false},
        {"back while it plays", CXPoint(5, 5), false, "ONCLICK", false},
        {"away again", CXPoint(50, 50), false, "ONCLICK", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        showOther();
        if (step.press) window()->OnLButtonDown(step.at, 0);
        else window()->OnMouseMove(step.at, 0);
        EXPECT_EQ(playing("A"), step.look);
        EXPECT_EQ(began(), step.began);
    }
    EXPECT_EQ(log(), "click|");
    // The click look played to its end: the looks follow the pointer again; without cursor feedback the
    // cursor stays as it is.
    game().frames(10, 100);
    EXPECT_EQ(playing("A"), "");
    game().run("A^SETASBUTTON(TRUE, FALSE)");
    showOther();
    window()->OnMouseMove(CXPoint(5, 5), 0);
    EXPECT_EQ(playing("A"), "ONFOCUSON");
    EXPECT_FALSE(began());
}

// An IMAGE's collision forms: "ONCOLLISION^" + the other's name, then "ONCOLLISION" with both names (no
// event form); the same for ONCOLLISIONFINISHED. Only the mover's object reports.
TEST_F(PointerEventsGameTest, AnImagesCollisionForms) {
    struct Row {
        const char* bindings;
        const char* started;
        const char* finished;
    };
    const Row rows[] = {
        {"I:ONCOLLISION^B={LOG^ADD(\"other|\");}\nI:ONCOLLISION=NAMES\n"
         "I:ONCOLLISIONFINISHED^B={LOG^ADD(\"finished-other|\");}\nI:ONCOLLISIONFINISHED=NAMES\n",
         "other|", "finished-other|"},
        {"I:ONCOLLISION=NAMES\nI:ONCOLLISIONFINISHED=NAMES\n", "I-B|", "I-B|"},
        {"I:ONCOLLISION^NOBODY={LOG^ADD(\"nobody|\");}\nI:ONCOLLISIONFINISHED^I={LOG^ADD(\"own|\");}\n", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bindings);
        ASSERT_TRUE(enterScene(std::string("OBJECT=I\nI:TYPE=IMAGE\nI:FILENAME=pic.img\nI:TOCANVAS=TRUE\nI:VISIBLE=TRUE\n"
                                      "OBJECT=B\nB:TYPE=IMAGE\nB:FILENAME=pic2.img\nB:TOCANVAS=TRUE\nB:VISIBLE=TRUE\n"
                                      "B:MONITORCOLLISION=TRUE\nB:ONCOLLISION={LOG^ADD(\"b|\");}\n"
                                      "OBJECT=NAMES\nNAMES:TYPE=BEHAVIOUR\n"
                                      "NAMES:CODE={LOG^ADD($1);LOG^ADD(\"-\");LOG^ADD($2);LOG^ADD(\"|\");}\n") +
                          row.bindings));
        game().run("B^SETPOSITION(100, 100)");
        game().run("I^MONITORCOLLISION(FALSE)");
        game().frame();
        log();
        game().run("I^SETPOSITION(95, 95)");
        game().frame();
        EXPECT_EQ(log(), row.started);
        game().run("I^SETPOSITION(0, 0)");
        game().frame();
        EXPECT_EQ(log(), row.finished);
    }
}

// A PATTERN shows the active cursor as an IMAGE does when the pointer comes over it (and the main one when it
// leaves or presses); with cursor change off it leaves the cursor alone.
TEST_F(PointerEventsGameTest, APatternsCursor) {
    ASSERT_TRUE(enterScene("OBJECT=P\nP:TYPE=PATTERN\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\nP:WIDTH=100\nP:HEIGHT=50\n"
                      "P:GRIDX=25\nP:GRIDY=25\nP:ONFOCUSON={LOG^ADD(\"on|\");}\nP:ONFOCUSOFF={LOG^ADD(\"off|\");}\n"
                      "P:ONCLICK={LOG^ADD(\"click|\");}\n"));
    auto* pattern = dynamic_cast<CMC_Pattern*>(object("P"));
    ASSERT_NE(pattern, nullptr);
    struct Step {
        CXPoint at;
        bool press;
        const char* log;
        bool active;
    };
    const Step steps[] = {
        {CXPoint(10, 10), false, "on|", true},
        {CXPoint(20, 10), false, "", false},
        {CXPoint(20, 10), true, "click|", false},
        {CXPoint(200, 10), false, "off|", false},
        {CXPoint(10, 10), false, "on|", true},
        {CXPoint(200, 10), false, "off|", false},
    };
    for (const bool cursor : {true, false}) {
        SCOPED_TRACE(cursor ? "cursor change on" : "cursor change off");
        pattern->setAsButton(true, cursor);
        for (const Step& step : steps) {
            showOther();
            if (step.press) window()->OnLButtonDown(step.at, 0);
            else window()->OnMouseMove(step.at, 0);
            EXPECT_EQ(log(), step.log);
            EXPECT_EQ(began(), cursor && step.active);
        }
    }
}

// The screen observer's ONWINDOWFOCUSOFF and ONWINDOWFOCUSON follow the window's activation while its notify
// flag is on; a change to the state the window is in already fires nothing.
TEST_F(PointerEventsGameTest, TheWindowsFocusEvents) {
    ASSERT_TRUE(enterScene("OBJECT=OBS\nOBS:TYPE=CANVAS_OBSERVER\nOBS:ONWINDOWFOCUSON={LOG^ADD(\"on|\");}\n"
                      "OBS:ONWINDOWFOCUSOFF={LOG^ADD(\"off|\");}\n"));
    window()->OnActivateApp(true);
    struct Step {
        const char* line;
        bool active;
        const char* log;
    };
    const Step steps[] = {
        {"", false, ""},  // notify off
        {"", true, ""},
        {"OBS^ENABLENOTIFY(TRUE)", false, "off|"},
        {"", false, ""},
        {"", true, "on|"},
        {"", true, ""},
        {"OBS^ENABLENOTIFY(FALSE)", false, ""},
        {"", true, ""},
    };
    log();
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.line) + (step.active ? " active" : " inactive"));
        if (step.line[0] != '\0') game().run(step.line);
        window()->OnActivateApp(step.active);
        EXPECT_EQ(log(), step.log);
    }
}

} // namespace
} // namespace tandrel::test
