// TIMER objects in a running headless game on the fake clock: ticks and their
// events, the tick limit, enabling, pausing and resuming (one TIMER's PAUSE
// and the window-wide RESUME), SETELAPSE, the definition keys, the scene's
// GETRUNNINGTIMER, the binary form, and a TIMER that is released.
#include "objects/graphic/CMC_Timer.h"
#include "script/CMC_Application.h"
#include "shell/CXTimer.h"
#include "tests/objects/AnimoTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tandrel::test {
namespace {

// A TIMER that logs its ticks: "ONTICK^1" and "ONTICK^3" by their own behaviours, every other tick through
// the generic "ONTICK" with the count.
std::string loggingTimer(const std::string& name, const std::string& keys) {
    return "OBJECT=" + name + "\n" + name + ":TYPE=TIMER\n" + keys + name + ":ONTICK^1={LOG^ADD(\"" + name +
           "1|\");}\n" + name + ":ONTICK^3={LOG^ADD(\"" + name + "3|\");}\n" + name + ":ONTICK={LOG^ADD(\"" + name +
           "*\");LOG^ADD([" + name + "^GETTICKS()]);LOG^ADD(\"|\");}\n";
}

class TimerGameTest : public AnimoGameFixture {
protected:
    CMC_Timer* timer(const char* name) {
        return dynamic_cast<CMC_Timer*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // Starts the game as it is stored and enters S1; false when anything failed.
    bool enterStarted() {
        if (!game().start("GAME") || game().window()->CreateSurface(nullptr) != 0) return false;
        game().run("E1^GOTO(\"S1\")");
        game().frame();
        return game().scene() != nullptr && game().scene()->getName().equals(CXString("S1"));
    }
    // Frames of 100 ms: one period of the timers below each.
    std::string ticks(int count) {
        game().frames(count, 100);
        return log();
    }
};

// TICKS=3: three ticks with their events (the generic one only where no specific one is bound), then the
// TIMER disables itself; ENABLE starts a new run whose first tick is ONTICK^1 again.
TEST_F(TimerGameTest, ATickLimitStopsTheTimerAndEnableStartsANewRun) {
    ASSERT_TRUE(enter(loggingTimer("T", "T:ELAPSE=100\nT:TICKS=3\n")));
    log();
    EXPECT_EQ(ticks(1), "T1|");
    EXPECT_EQ(ticks(1), "T*2|");
    EXPECT_EQ(ticks(1), "T3|");
    EXPECT_EQ(value("T^GETTICKS()"), "3");
    EXPECT_FALSE(timer("T")->isEnabled());
    EXPECT_EQ(ticks(3), "");
    EXPECT_NE(timer("T")->getTimerId(), 0) << "the registration stays";
    game().run("T^ENABLE()");
    EXPECT_EQ(value("T^GETTICKS()"), "0");
    EXPECT_EQ(ticks(1), "T1|");
}

// The state changes of the methods, one table: after each line's frames, the log and the count.
TEST_F(TimerGameTest, EnableDisableResumeResetAndSet) {
    ASSERT_TRUE(enter(loggingTimer("T", "T:ELAPSE=100\n")));
    log();
    struct Case {
        const char* line;  // run before the frames ("" for none)
        int frames;        // of 100 ms
        const char* log;
        const char* ticks;
    };
    const Case cases[] = {
        {"", 2, "T1|T*2|", "2"},
        {"T^ENABLE()", 1, "T3|", "3"},         // enabled already: nothing changes
        {"T^DISABLE()", 2, "", "3"},
        {"T^RESUME()", 1, "T*4|", "4"},        // the count is kept
        {"T^DISABLE()", 1, "", "4"},
        {"T^ENABLE()", 1, "T1|", "1"},         // a new run
        {"T^RESET()", 0, "", "0"},
        {"", 1, "T1|", "1"},
        {"T^SET(1)", 3, "T*2|T3|T*4|", "4"},   // a limit at or below the count: it runs on
        {"T^SET(6)", 3, "T*5|T*6|", "6"},      // the sixth tick reaches the limit
        {"T^RESUME()", 1, "T*7|", "7"},        // resumed past the limit, it runs on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (*c.line != '\0') game().run(c.line);
        EXPECT_EQ(ticks(c.frames), c.log);
        EXPECT_EQ(value("T^GETTICKS()"), c.ticks);
    }
}

// ENABLE on an enabled TIMER keeps the phase; ENABLE from the disabled state and RESET restart it.
TEST_F(TimerGameTest, EnablingAnEnabledTimerKeepsItsPhase) {
    ASSERT_TRUE(enter("OBJECT=T\nT:TYPE=TIMER\nT:ELAPSE=100\n"));
    game().frames(1, 100);
    EXPECT_EQ(value("T^GETTICKS()"), "1");
    game().frames(1, 60);
    game().run("T^ENABLE()");
    game().frames(1, 40);
    EXPECT_EQ(value("T^GETTICKS()"), "2");
    game().frames(1, 60);
    game().run("T^DISABLE()");
    game().run("T^ENABLE()");
    game().frames(1, 40);
    EXPECT_EQ(value("T^GETTICKS()"), "0") << "the period restarted at ENABLE";
    game().frames(1, 60);
    EXPECT_EQ(value("T^GETTICKS()"), "1");
    game().frames(1, 60);
    game().run("T^RESET()");
    game().frames(1, 40);
    EXPECT_EQ(value("T^GETTICKS()"), "0");
    game().frames(1, 60);
    EXPECT_EQ(value("T^GETTICKS()"), "1");
}

// One TIMER's PAUSE leaves the others ticking (the window's timers stay switched on); a later RESUME sets
// every timer of the window back to the phase recorded at the pause.
TEST_F(TimerGameTest, OneTimersPauseLeavesTheOthersTickingAndResumeRestoresEveryPhase) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=TIMER\nA:ELAPSE=100\nOBJECT=B\nB:TYPE=TIMER\nB:ELAPSE=100\n"));
    game().frames(1, 100);
    game().frames(1, 30);
    game().run("A^PAUSE()");  // both 30 ms into their period
    EXPECT_TRUE(CXTimer::isEnabled());
    game().frames(1, 70);
    EXPECT_EQ(value("A^GETTICKS()"), "1");
    EXPECT_EQ(value("B^GETTICKS()"), "2");
    game().frames(1, 50);
    game().run("A^RESUME()");  // both 30 ms into their period again: the next ticks come 70 ms later
    game().frames(1, 60);
    EXPECT_EQ(value("A^GETTICKS()"), "1");
    EXPECT_EQ(value("B^GETTICKS()"), "2");
    game().frames(1, 10);
    EXPECT_EQ(value("A^GETTICKS()"), "2");
    EXPECT_EQ(value("B^GETTICKS()"), "3");
    EXPECT_TRUE(timer("A")->isEnabled());
}

// SETELAPSE changes the current period at once, measured from the last tick; the ELAPSE text stays.
TEST_F(TimerGameTest, SetElapseLengthensOrShortensTheCurrentPeriod) {
    ASSERT_TRUE(enter("OBJECT=T\nT:TYPE=TIMER\nT:ELAPSE=100\n"));
    game().frames(1, 100);
    game().run("T^SETELAPSE(300)");
    game().frames(2, 100);
    EXPECT_EQ(value("T^GETTICKS()"), "1");
    game().frames(1, 100);
    EXPECT_EQ(value("T^GETTICKS()"), "2");
    game().frames(1, 40);
    game().run("T^SETELAPSE(50)");
    game().frames(1, 10);
    EXPECT_EQ(value("T^GETTICKS()"), "3");
    EXPECT_EQ(timer("T")->getElapseText().str(), "100");
}

// The definition keys: ENABLED (only "true", any case, enables), ELAPSE (none: no registration; no number:
// every frame) and TICKS.
TEST_F(TimerGameTest, DefinitionKeys) {
    ASSERT_TRUE(enter(loggingTimer("OFF", "OFF:ELAPSE=100\nOFF:ENABLED=FALSE\n") +
                      "OBJECT=ZERO\nZERO:TYPE=TIMER\nZERO:ELAPSE=100\nZERO:ENABLED=0\n"
                      "OBJECT=ON\nON:TYPE=TIMER\nON:ELAPSE=100\nON:ENABLED=true\n"
                      "OBJECT=NONE\nNONE:TYPE=TIMER\nNONE:TICKS=2\n"
                      "OBJECT=WORD\nWORD:TYPE=TIMER\nWORD:ELAPSE=soon\n"));
    log();
    EXPECT_NE(timer("OFF")->getTimerId(), 0) << "registered while disabled";
    EXPECT_FALSE(timer("ZERO")->isEnabled());
    EXPECT_TRUE(timer("ON")->isEnabled());
    EXPECT_EQ(timer("NONE")->getTimerId(), 0);
    EXPECT_EQ(timer("NONE")->getLimit(), 2);
    game().frames(3, 100);
    EXPECT_EQ(log(), "") << "silent until enabled";
    EXPECT_EQ(value("ON^GETTICKS()"), "3");
    EXPECT_EQ(value("NONE^GETTICKS()"), "0");
    game().frames(4, 1);
    EXPECT_EQ(value("WORD^GETTICKS()"), "7") << "a period of 0: every frame";
    game().run("OFF^ENABLE()");
    EXPECT_EQ(ticks(1), "OFF1|");
    // Without a registration the methods change the flags and the count only.
    for (const char* line : {"NONE^SETELAPSE(10)", "NONE^RESET()", "NONE^SET(5)", "NONE^DISABLE()", "NONE^ENABLE()"})
        game().run(line);
    game().frames(3, 100);
    EXPECT_EQ(value("NONE^GETTICKS()"), "0");
    EXPECT_EQ(timer("NONE")->getLimit(), 5);
    EXPECT_EQ(timer("NONE")->getTimerId(), 0);
}

// GETRUNNINGTIMER empties the group and lists the TIMERs of the scene that are enabled.
TEST_F(TimerGameTest, GetRunningTimerListsTheEnabledTimers) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=TIMER\nA:ELAPSE=100\n"
                      "OBJECT=B\nB:TYPE=TIMER\nB:ELAPSE=100\nB:ENABLED=FALSE\n"
                      "OBJECT=C\nC:TYPE=TIMER\nC:ELAPSE=100\n"
                      "OBJECT=D\nD:TYPE=TIMER\n"
                      "OBJECT=E\nE:TYPE=TIMER\nE:ELAPSE=100\nE:TICKS=1\n"
                      "OBJECT=N\nN:TYPE=INTEGER\nOBJECT=G\nG:TYPE=GROUP\n"));
    game().run("G^ADD(\"N\")");
    game().run("C^PAUSE()");
    game().frames(1, 100);  // E reaches its limit
    game().run("S1^GETRUNNINGTIMER(\"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "2");
    for (const char* name : {"A", "D"}) EXPECT_EQ(value(std::string("G^CONTAINS(\"") + name + "\")"), "TRUE") << name;
    game().run("A^DISABLE()");
    game().run("C^RESUME()");
    game().run("S1^GETRUNNINGTIMER(\"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "2");
    EXPECT_EQ(value("G^CONTAINS(\"C\")"), "TRUE");
    EXPECT_EQ(value("G^CONTAINS(\"A\")"), "FALSE");
}

// CLONE makes no copy of a TIMER.
TEST_F(TimerGameTest, CloneMakesNothing) {
    ASSERT_TRUE(enter("OBJECT=T\nT:TYPE=TIMER\nT:ELAPSE=100\n"));
    const int objects = game().scene()->getElementsNo();
    game().run("T^CLONE(2)");
    EXPECT_EQ(game().scene()->getElementsNo(), objects);
    EXPECT_EQ(game().text("T_1"), "");
}

// A released TIMER is never called again, also when its own tick released it; it goes with the next frame.
TEST_F(TimerGameTest, AReleasedTimerNeverTicksAgain) {
    game().writeCnv("GAME", "S1", "part",
                    "OBJECT=T\nT:TYPE=TIMER\nT:ELAPSE=100\nT:ONTICK^2={CNVLOADER^RELEASE(\"part.cnv\");}\n"
                    "T:ONTICK={LOG^ADD(\"t|\");}\n");
    ASSERT_TRUE(enter(""));
    const int registered = game().window()->GetTimerInterface()->getCount();
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    ASSERT_NE(timer("T"), nullptr);
    EXPECT_EQ(game().window()->GetTimerInterface()->getCount(), registered + 1);
    EXPECT_EQ(ticks(1), "t|");
    EXPECT_EQ(ticks(1), "") << "the second tick released it";
    EXPECT_EQ(timer("T"), nullptr);
    EXPECT_EQ(game().window()->GetTimerInterface()->getCount(), registered);
    EXPECT_EQ(ticks(3), "");
    // Released by a script while idle: the same.
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    EXPECT_EQ(ticks(1), "t|");
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_EQ(game().window()->GetTimerInterface()->getCount(), registered);
    EXPECT_EQ(ticks(3), "");
}

// A scene read from its binary form: the ELAPSE text and the limit come back; every TIMER registers and
// starts enabled (also one disabled by its definition), and one without ELAPSE ticks every frame.
TEST_F(TimerGameTest, TheBinaryFormKeepsElapseAndTicksAndRegistersEveryTimer) {
    const std::string scene = loggingTimer("T", "T:ELAPSE=100\nT:TICKS=2\nT:ENABLED=FALSE\n") +
                              "OBJECT=NONE\nNONE:TYPE=TIMER\nNONE:TICKS=0\n"
                              "OBJECT=G\nG:TYPE=GROUP\n";
    ASSERT_TRUE(enter(scene));
    EXPECT_FALSE(timer("T")->isEnabled());
    EXPECT_EQ(timer("NONE")->getTimerId(), 0);
    ASSERT_TRUE(game().start("GAME", "-2bin"));
    const auto dane = std::filesystem::path(game().root().path()) / "GAME" / "Dane";
    ASSERT_TRUE(std::filesystem::exists(dane / "S1" / "S1.bin"));
    std::filesystem::remove(dane / "S1" / "S1.cnv");
    ASSERT_TRUE(enterStarted());
    EXPECT_TRUE(game().application()->isBinary());
    ASSERT_NE(timer("T"), nullptr);
    EXPECT_EQ(timer("T")->getElapseText().str(), "100");
    EXPECT_EQ(timer("T")->getLimit(), 2);
    EXPECT_TRUE(timer("T")->isEnabled());
    EXPECT_NE(timer("NONE")->getTimerId(), 0);
    log();
    EXPECT_EQ(ticks(3), "T1|T*2|");
    game().frames(5, 1);
    EXPECT_EQ(value("NONE^GETTICKS()"), "8");
    game().run("S1^GETRUNNINGTIMER(\"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "1");
}

} // namespace
} // namespace tandrel::test
