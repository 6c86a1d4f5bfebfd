// The development edition's debugger in running games: breakpoints and
// Break stop a behaviour at a method call and freeze the game, Run lets it
// go on by running the stopped behaviour again, behaviours are counted and
// timed on the fake clock, and the execution stack keeps the latest lines.
#include "debugger/CMC_Debugger.h"

#include "core/CEdition.h"
#include "core/CLog.h"
#include "core/CXString.h"
#include "core/CXVersion.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "shell/CApplication.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using tandrel::test::TestGame;

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n";

// The scene of most tests: a counter N, behaviours and a TIMER that logs to TLOG every 100 ms.
const char kScene[] =
    "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=0\n"
    "OBJECT=TLOG\nTLOG:TYPE=STRING\n"
    "OBJECT=T\nT:TYPE=TIMER\nT:ELAPSE=100\nT:ONTICK={TLOG^ADD(\"t|\");}\n"
    "OBJECT=B\nB:TYPE=BEHAVIOUR\nB:CODE={N^INC();LOG^ADD(\"b|\");}\n"
    "OBJECT=C\nC:TYPE=BEHAVIOUR\nC:CODE={LOG^ADD(\"c|\");}\n"
    "OBJECT=A\nA:TYPE=BEHAVIOUR\nA:CODE={LOG^ADD(\"a|\");C^RUN();LOG^ADD(\"a2|\");}\n"
    "OBJECT=P\nP:TYPE=BEHAVIOUR\nP:CODE={LOG^ADD($1);LOG^ADD($2);}\n"
    "OBJECT=W\nW:TYPE=BEHAVIOUR\nW:CODE={SYSTEM^DELAY($1);}\n";

// The same without the TIMER.
const std::string kQuietScene = std::string(kScene).replace(std::string(kScene).find("OBJECT=T\n"),
                                                             std::string("OBJECT=T\nT:TYPE=TIMER\nT:ELAPSE=100\n"
                                                                         "T:ONTICK={TLOG^ADD(\"t|\");}\n").size(),
                                                             "");

class DebuggerGameTest : public ::testing::Test {
protected:
    void SetUp() override { CMC_InteractiveTypes::registerAll(); }
    void TearDown() override {
        game.reset();
        CMC_Debugger::uninstall();
    }

    // Starts the game on S1 (a STRING LOG is added to the scene) with the debugger installed and attached to
    // the window (unless web), as tandrel-dev does.
    void start(const std::string& scene = std::string(kScene), const std::string& switches = std::string(), bool web = false) {
        if (!web) CMC_Debugger::install();
        game->writeDefinition("GAME", kDefinition);
        game->writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game->writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game->writeCnv("GAME", "S1", "S1", "OBJECT=LOG\nLOG:TYPE=STRING\n" + scene);
        game->writeCnv("GAME", "S2", "S2", "OBJECT=S2\n");
        ASSERT_TRUE(game->start("GAME", switches));
        ASSERT_NE(game->scene(), nullptr);
        if (!web) CMC_Debugger::initDebugger(game->window());
        game->frame();
    }
    CMC_Debugger& debugger() { return *CMC_Debugger::get(); }
    CMC_Behaviour* behaviour(const char* name) {
        return dynamic_cast<CMC_Behaviour*>(game->scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // The text of LOG, emptied.
    std::string log() {
        std::string text = game->text("LOG");
        game->run("LOG^SET(\"\")");
        return text;
    }
    std::string text(const char* name) { return game->text(name); }

    std::unique_ptr<TestGame> game = std::make_unique<TestGame>();
};

// A log listener that asks for a break once the statement it watches has made its call (the trace line
// after the call), as an author pressing Break while a behaviour runs.
class BreakAfter : public CLogSink {
public:
    BreakAfter(CMC_Debugger& debugger, std::string statement) : m_debugger(debugger), m_statement(std::move(statement)) {
        m_previous = CLog::setSink(this);
    }
    ~BreakAfter() override { CLog::setSink(m_previous); }
    void toLog(const CXString& text, bool) override {
        lines.push_back(text.str());
        if (m_armed || text.str().find("> = " + m_statement + "\n") == std::string::npos) return;
        if (++m_seen == 2) {
            m_armed = true;
            m_debugger.dbg_break();
        }
    }
    std::vector<std::string> lines;

private:
    CMC_Debugger& m_debugger;
    std::string m_statement;
    CLogSink* m_previous;
    int m_seen = 0;
    bool m_armed = false;
};

TEST_F(DebuggerGameTest, ABreakpointStopsAtTheFirstCallAndFreezesTheGame) {
    start();
    behaviour("B")->setBreakpoint(0);
    game->frames(3, 100);
    const std::string ticks = text("TLOG");
    ASSERT_FALSE(ticks.empty());

    EXPECT_TRUE(game->run("B^RUN()").isBreak());
    EXPECT_EQ(text("N"), "0");  // the first call did not run, nor did the later statements
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(debugger().isStopped());
    EXPECT_EQ(debugger().getSuspendedBehaviour(), behaviour("B"));
    EXPECT_EQ(debugger().getStopText(), "[B] -> N^INC();");
    EXPECT_TRUE(CWindow::isPaused());
    EXPECT_FALSE(CXTimer::isEnabled());
    game->frames(5, 100);
    EXPECT_EQ(text("TLOG"), ticks);  // timers off

    // Run: the behaviour once more, whole; the breakpoint stays for its next run.
    debugger().dbg_run();
    EXPECT_EQ(text("N"), "1");
    EXPECT_EQ(log(), "b|");
    EXPECT_FALSE(debugger().isStopped());
    EXPECT_EQ(debugger().getStopText(), "Running...");
    EXPECT_EQ(behaviour("B")->getBreakpoint(), 0);
    EXPECT_FALSE(CWindow::isPaused());
    EXPECT_TRUE(CXTimer::isEnabled());
    game->frames(3, 100);
    EXPECT_NE(text("TLOG"), ticks);
    EXPECT_TRUE(game->run("B^RUN()").isBreak());
    EXPECT_EQ(text("N"), "1");
    EXPECT_TRUE(debugger().isStopped());
}

TEST_F(DebuggerGameTest, RunRunsTheStoppedBehaviourAgainFromItsStart) {
    start();
    BreakAfter author(debugger(), "LOG^ADD(\"a|\");");
    game->run("A^RUN()");
    // Break was asked for once "a|" was added: the next call (C^RUN) stopped A.
    EXPECT_EQ(log(), "a|");
    ASSERT_TRUE(debugger().isStopped());
    EXPECT_EQ(debugger().getSuspendedBehaviour(), behaviour("A"));
    EXPECT_EQ(debugger().getStopText(), "[A] -> C^RUN();");
    debugger().dbg_run();
    EXPECT_EQ(log(), "a|c|a2|");  // the statement before the stop ran a second time
    EXPECT_EQ(behaviour("A")->getCalls(), 2);
    EXPECT_FALSE(debugger().isStopped());
}

TEST_F(DebuggerGameTest, TraceLinesComeInPairsAroundEachCallWithTheNestingDepth) {
    start(std::string(kScene) + "OBJECT=_I_\n_I_:TYPE=INTEGER\n_I_:VALUE=3\n");
    BreakAfter trace(debugger(), "nothing");  // records, never breaks
    game->run("A^RUN()");
    std::vector<std::string> lines;
    for (const std::string& line : trace.lines)
        if (line.find("<A>") != std::string::npos || line.find("<C>") != std::string::npos) lines.push_back(line);
    const std::vector<std::string> expected = {
        "L: 1| Running: <A> = LOG^ADD(\"a|\");| I: 3\n", "L: 1| Running: <A> = LOG^ADD(\"a|\");| I: 3\n",
        "L: 1| Running: <A> = C^RUN();| I: 3\n",
        "L: 2| Running: <C> = LOG^ADD(\"c|\");| I: 3\n", "L: 2| Running: <C> = LOG^ADD(\"c|\");| I: 3\n",
        "L: 1| Running: <A> = C^RUN();| I: 3\n",
        "L: 1| Running: <A> = LOG^ADD(\"a2|\");| I: 3\n", "L: 1| Running: <A> = LOG^ADD(\"a2|\");| I: 3\n",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(debugger().getCallDepth(), 0);
}

TEST_F(DebuggerGameTest, TraceLinesAreMadeOnlyWhileTheLogListens) {
    // A log in place with its logging off or on, as tandrel-dev's without and with "log".
    struct Log : CLogSink {
        Log() { previous = CLog::setSink(this); }
        ~Log() override { CLog::setSink(previous); }
        void toLog(const CXString&, bool) override { ++lines; }
        bool listens() const override { return on; }
        CLogSink* previous = nullptr;
        bool on = false;
        int lines = 0;
    };
    start();
    Log log;
    game->run("A^RUN()");
    EXPECT_EQ(log.lines, 0);
    log.on = true;
    game->run("A^RUN()");
    EXPECT_EQ(log.lines, 8);  // a pair around each of A's three calls and C's one
    // A stop makes no call and writes no line.
    behaviour("A")->setBreakpoint(0);
    game->run("A^RUN()");
    EXPECT_TRUE(debugger().isStopped());
    EXPECT_EQ(log.lines, 8);
}

TEST_F(DebuggerGameTest, ABreakpointHitDuringRunStaysSuspended) {
    start();
    behaviour("A")->setBreakpoint(0);
    behaviour("C")->setBreakpoint(0);
    game->run("A^RUN()");
    ASSERT_EQ(debugger().getSuspendedBehaviour(), behaviour("A"));
    debugger().dbg_run();
    // A ran again up to C, which stopped in turn: that stop is the one kept, and the game is frozen again.
    EXPECT_EQ(log(), "a|");
    EXPECT_TRUE(debugger().isStopped());
    EXPECT_EQ(debugger().getSuspendedBehaviour(), behaviour("C"));
    EXPECT_TRUE(CWindow::isPaused());
    EXPECT_FALSE(CXTimer::isEnabled());
    EXPECT_EQ(behaviour("A")->getBreakpoint(), 0);
    debugger().dbg_run();
    EXPECT_EQ(log(), "c|");
    EXPECT_FALSE(debugger().isStopped());
}

TEST_F(DebuggerGameTest, BreakWhileIdleStopsTheNextStatementOfAnyBehaviour) {
    start();
    const std::string ticks = text("TLOG");
    debugger().dbg_break();
    EXPECT_TRUE(debugger().isBreakRequested());
    EXPECT_FALSE(debugger().isStopped());
    // The next statement that runs is the TIMER's: its tick stops there.
    game->frames(2, 100);
    EXPECT_TRUE(debugger().isStopped());
    EXPECT_FALSE(debugger().isBreakRequested());
    EXPECT_EQ(debugger().getStopText().substr(debugger().getStopText().find(" -> ")), " -> TLOG^ADD(\"t|\");");
    EXPECT_EQ(text("TLOG"), ticks);
    EXPECT_TRUE(CWindow::isPaused());
    debugger().dbg_run();
    EXPECT_EQ(text("TLOG"), ticks + "t|");
}

TEST_F(DebuggerGameTest, BreakWhileIdleWaitsForTheNextStatement) {
    start(kQuietScene);
    debugger().dbg_break();
    game->frames(3, 100);
    EXPECT_TRUE(debugger().isBreakRequested());
    EXPECT_FALSE(debugger().isStopped());
    game->run("C^RUN()");
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(debugger().isStopped());
    EXPECT_FALSE(debugger().isBreakRequested());
    EXPECT_EQ(debugger().getSuspendedBehaviour(), behaviour("C"));
    debugger().dbg_run();
    EXPECT_EQ(log(), "c|");
}

TEST_F(DebuggerGameTest, BehavioursCountAndTimeTheirRuns) {
    start();
    // The first texts read as the later ones do ("0000 ms" once stood there), and one run is "1 time".
    EXPECT_EQ(debugger().getCallsText(), "0 times");
    EXPECT_EQ(debugger().getAverageText(), "0 ms");
    EXPECT_EQ(debugger().getTotalText(), "0 ms");
    CMC_Behaviour* w = behaviour("W");
    EXPECT_EQ(CMC_Debugger::averageText(*w), "0 ms");  // no runs: no division
    game->run("W^RUN(10)");
    EXPECT_EQ(CMC_Debugger::callsText(*w), "1 time");
    for (int ms : {20, 31}) game->run("W^RUN(" + std::to_string(ms) + ")");
    EXPECT_EQ(CMC_Debugger::callsText(*w), "3 times");
    EXPECT_EQ(CMC_Debugger::averageText(*w), "20 ms");
    EXPECT_EQ(CMC_Debugger::totalText(*w), "61 ms");
    // A stop shows the stopped behaviour's figures (its stopped run counted, nothing of it timed yet).
    w->setBreakpoint(0);
    game->run("W^RUN(5)");
    EXPECT_EQ(debugger().getStopText(), "[W] -> SYSTEM^DELAY($1);");
    EXPECT_EQ(debugger().getCallsText(), "4 times");
    EXPECT_EQ(debugger().getAverageText(), "15 ms");
    EXPECT_EQ(debugger().getTotalText(), "61 ms");
}

TEST_F(DebuggerGameTest, TheExecutionStackKeepsTheLatestLines) {
    start(std::string(kScene) + "OBJECT=L\nL:TYPE=BEHAVIOUR\nL:CODE={N^INC();N^INC();N^INC();N^INC();N^INC();"
                                "N^INC();N^INC();N^INC();N^INC();N^INC();LOG^ADD(\"end|\");}\n");
    ASSERT_EQ(debugger().getExecStackDepth(), 8);
    game->run("L^RUN()");
    std::vector<std::string> lines = debugger().getExecStack();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.back(), "LOG^ADD(\"end|\");");
    EXPECT_EQ(lines.front(), "N^INC();");
    // Paused, it keeps what it has.
    debugger().setExecStackPaused(true);
    game->run("C^RUN()");
    EXPECT_EQ(debugger().getExecStack().back(), "LOG^ADD(\"end|\");");
    debugger().setExecStackPaused(false);
    game->run("C^RUN()");
    EXPECT_EQ(debugger().getExecStack().back(), "LOG^ADD(\"c|\");");
    EXPECT_EQ(debugger().getExecStackSize(), 8u);
}

TEST_F(DebuggerGameTest, TheStackSwitchSetsTheDepth) {
    struct Case {
        const char* switches;
        int depth;
    };
    const Case cases[] = {{"", 8}, {"-stack 0", 0}, {"-stack abc", 0}, {"-stack 3", 3}, {"-stack 12x", 12}, {"/stack -2", -2},
                          {"-stack", 8},
                          // The bare word too; a switch form wins over a bare word that is another switch's value.
                          {"stack 5", 5}, {"stack abc", 0}, {"stack", 8}, {"-window stack 20 -noframe", 20},
                          {"-player stack -stack 4", 4}, {"stack 6 /stack 2", 2}};
    for (const Case& c : cases) {
        game.reset();
        game = std::make_unique<TestGame>();
        start(kScene, c.switches);
        EXPECT_EQ(debugger().getExecStackDepth(), c.depth) << c.switches;
        game.reset();
        CMC_Debugger::uninstall();
    }
}

TEST_F(DebuggerGameTest, ADepthOfZeroKeepsEveryLineUpToTheLimit) {
    start(kScene, "-stack 0");
    game->run("B^RUN()");
    game->run("B^RUN()");
    const std::size_t kept = debugger().getExecStackSize();
    EXPECT_GE(kept, 4u);
    for (std::size_t i = 0; i < CMC_Debugger::UNBOUNDED_STACK_LIMIT + 10; ++i)
        debugger().addExecStackLine(CXString("X"), CXString("B"));
    EXPECT_EQ(debugger().getExecStackSize(), CMC_Debugger::UNBOUNDED_STACK_LIMIT);
    debugger().setExecStackDepth(-1);
    debugger().addExecStackLine(CXString("Y"), CXString("B"));
    EXPECT_EQ(debugger().getExecStackSize(), CMC_Debugger::UNBOUNDED_STACK_LIMIT);
    EXPECT_EQ(debugger().getExecStack().back(), "Y");
    // A smaller depth keeps the newest lines.
    debugger().setExecStackDepth(3);
    debugger().addExecStackLine(CXString("Z"), CXString("B"));
    EXPECT_EQ(debugger().getExecStack(), (std::vector<std::string>{"X", "Y", "Z"}));
}

// "stack N" with N above the limit keeps no more than the limit (it used to keep every line, its memory growing
// with every statement of a long run); each kept line is converted for the windows once, its newest text.
TEST(DebuggerStackTest, ALargeDepthIsHeldToTheLimitAndLinesAreShownInUtf8) {
    CMC_Debugger debugger(nullptr);
    debugger.setExecStackDepth(static_cast<int>(CMC_Debugger::UNBOUNDED_STACK_LIMIT) * 3);
    EXPECT_EQ(debugger.getExecStackDepth(), static_cast<int>(CMC_Debugger::UNBOUNDED_STACK_LIMIT) * 3);
    for (std::size_t i = 0; i < CMC_Debugger::UNBOUNDED_STACK_LIMIT + 10; ++i)
        debugger.addExecStackLine(CXString(std::to_string(i).c_str()), CXString("B"));
    EXPECT_EQ(debugger.getExecStackSize(), CMC_Debugger::UNBOUNDED_STACK_LIMIT);
    EXPECT_EQ(debugger.getExecStack().front(), "10");
    EXPECT_EQ(debugger.execStackLineShown(0), "10");
    // A line's storage taken by a newer line shows the newer text.
    debugger.addExecStackLine(CXString("\xA3\xF3" "d\x9F"), CXString("B"));
    EXPECT_EQ(debugger.execStackLineShown(CMC_Debugger::UNBOUNDED_STACK_LIMIT - 1), "\xC5\x81\xC3\xB3" "d\xC5\xBA");
    EXPECT_EQ(debugger.execStackLineShown(0), "11");
}

TEST(DebuggerStackTest, TheNewestLineIsSelectedExceptTheVeryFirstAtDepthZero) {
    struct Case {
        int depth;
        int lines;
        std::size_t kept;
        int selected;
    };
    const Case cases[] = {{8, 1, 1, 0}, {8, 10, 8, 7}, {1, 3, 1, 0}, {0, 1, 1, -1}, {0, 2, 2, 1}, {0, 12, 12, 11},
                          {-1, 1, 1, 0}, {-1, 3, 3, 2}};
    for (const Case& c : cases) {
        CMC_Debugger debugger(nullptr);
        debugger.setExecStackDepth(c.depth);
        EXPECT_EQ(debugger.getExecStackSelection(), -1);
        for (int i = 0; i < c.lines; ++i) debugger.addExecStackLine(CXString(std::to_string(i).c_str()), CXString("B"));
        EXPECT_EQ(debugger.getExecStackSize(), c.kept) << c.depth << " " << c.lines;
        EXPECT_EQ(debugger.getExecStackSelection(), c.selected) << c.depth << " " << c.lines;
        EXPECT_EQ(debugger.getExecStack().back(), std::to_string(c.lines - 1));
        // Paused, neither the lines nor the selection change.
        debugger.setExecStackPaused(true);
        debugger.addExecStackLine(CXString("more"), CXString("B"));
        EXPECT_EQ(debugger.getExecStackSize(), c.kept);
        EXPECT_EQ(debugger.getExecStackSelection(), c.selected);
    }
}

TEST_F(DebuggerGameTest, AStopInsideAParametersCallLeavesTheRestOfItsStatementUncalled) {
    start(std::string(kQuietScene) + "OBJECT=G\nG:TYPE=BEHAVIOUR\nG:CODE={LOG^ADD(\"a|\");LOG^ADD(N^GET());LOG^ADD(\"z|\");}\n");
    BreakAfter author(debugger(), "LOG^ADD(\"a|\");");
    game->run("G^RUN()");
    ASSERT_TRUE(debugger().isStopped());
    EXPECT_EQ(debugger().getStopText(), "[G] -> N^GET()");
    // The parameter's call stopped: its statement called nothing with the stop in place of a value.
    EXPECT_EQ(log(), "a|");
    EXPECT_EQ(debugger().getSuspendedBehaviour(), behaviour("G"));
    EXPECT_EQ(debugger().getCallDepth(), 0);
    debugger().dbg_run();
    EXPECT_EQ(log(), "a|0z|");
    // Other runs are not held back by the stop that ended.
    game->run("C^RUN()");
    EXPECT_EQ(log(), "c|");
}

TEST_F(DebuggerGameTest, AStopEndsATimerRunAsBreakDoesAndRunThenOnlyResumes) {
    start(kQuietScene);
    game->run("@RUNONTIMER(100,0,\"C\")");  // C's code, run every 100 ms
    game->frames(6, 100);
    ASSERT_NE(log(), "");
    debugger().dbg_break();
    game->frames(2, 100);
    ASSERT_TRUE(debugger().isStopped());
    EXPECT_EQ(debugger().getStopText().substr(debugger().getStopText().find(" -> ")), " -> LOG^ADD(\"c|\");");
    // The run that stopped returned a break: its timer run is over, and the behaviour has left the scene.
    debugger().dbg_run();
    EXPECT_FALSE(debugger().isStopped());
    EXPECT_FALSE(CWindow::isPaused());
    game->frames(20, 100);
    EXPECT_EQ(log(), "");
}

// --- Faults mended --------------------------------------------------------------------------------------

TEST_F(DebuggerGameTest, WithoutADebuggerStatementsCallTheRunner) {
    start(kScene, std::string(), true);
    EXPECT_EQ(CMC_Behaviour_Entry::getDebuggerIfc(), nullptr);
    behaviour("B")->setBreakpoint(0);
    game->run("B^RUN()");
    EXPECT_EQ(text("N"), "1");
    EXPECT_EQ(log(), "b|");
    EXPECT_EQ(behaviour("B")->getCalls(), 0);  // the web edition keeps no counts
    EXPECT_FALSE(CWindow::isPaused());
}

// Media whose resuming runs a script, as a SOUND's ONRESUMED does.
class ResumingMedia : public CMediaManagersMaker {
public:
    CAnimationManager* makeAnimationManager(CWindow*) override { return nullptr; }
    CSoundManager* makeSoundManager(CWindow*) override { return nullptr; }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return nullptr; }
    void destroy(CAnimationManager*) override {}
    void destroy(CSoundManager*) override {}
    void initCodecs() override {}
    void doneCodecs() override {}
    void step(CAnimationManager*) override {}
    void step(CSoundManager*) override {}
    // What was paused and resumed, in order; "+" where the window and the timers were still running.
    void pause(CAnimationManager*) override { note("pause animations"); }
    void pause(CSoundManager*) override { note("pause sounds"); }
    void resume(CAnimationManager*, CMC_Groupped*) override { note("resume animations"); }
    void resume(CSoundManager*) override {
        note("resume sounds");
        if (onResume) std::exchange(onResume, nullptr)();
    }
    void note(const std::string& what) { calls.push_back(what + (!CWindow::isPaused() && CXTimer::isEnabled() ? "+" : "")); }
    std::function<void()> onResume;
    std::vector<std::string> calls;
};

TEST_F(DebuggerGameTest, AStopWhileRunResumesTheGameStaysWithTheGameFrozen) {
    ResumingMedia media;
    CMediaManagersMaker* before = CApplication::getMediaManagersMaker();
    CApplication::setMediaManagersMaker(&media);
    start(kQuietScene);
    behaviour("B")->setBreakpoint(0);
    behaviour("C")->setBreakpoint(0);
    game->run("B^RUN()");
    ASSERT_EQ(debugger().getSuspendedBehaviour(), behaviour("B"));
    // A stop pauses the animations and sounds, then the window and the timers; Run resumes them in that order.
    EXPECT_EQ(media.calls, (std::vector<std::string>{"pause animations+", "pause sounds+"}));
    media.calls.clear();
    // Run resumes the sounds; one of them runs C, which stops in turn.
    media.onResume = [this] { game->run("C^RUN()"); };
    debugger().dbg_run();
    EXPECT_TRUE(debugger().isStopped());
    EXPECT_EQ(debugger().getSuspendedBehaviour(), behaviour("C"));
    EXPECT_EQ(debugger().getStopText(), "[C] -> LOG^ADD(\"c|\");");
    EXPECT_TRUE(CWindow::isPaused());
    EXPECT_FALSE(CXTimer::isEnabled());
    // (C's stop paused what the sounds' resuming had not reached yet; the whole game is paused again after.)
    EXPECT_EQ(media.calls, (std::vector<std::string>{"resume animations", "resume sounds", "pause animations",
                                                      "pause sounds", "pause animations+", "pause sounds+"}));
    EXPECT_EQ(log(), "b|");  // B, resumed, ran once more
    EXPECT_EQ(behaviour("B")->getBreakpoint(), 0);
    debugger().dbg_run();
    EXPECT_EQ(log(), "c|");
    EXPECT_FALSE(debugger().isStopped());
    EXPECT_FALSE(CWindow::isPaused());
    EXPECT_TRUE(CXTimer::isEnabled());
    game.reset();
    CApplication::setMediaManagersMaker(before);
}

TEST_F(DebuggerGameTest, ABreakKeepsCopiesOfTheArguments) {
    start();
    behaviour("P")->setBreakpoint(0);
    // RUN frees its argument texts when the stopped run returns; the stop kept its own.
    game->run("P^RUN(\"x\", \"y\")");
    ASSERT_TRUE(debugger().isStopped());
    EXPECT_EQ(debugger().getSuspendedArguments(), (std::vector<std::string>{"x", "y"}));
    debugger().dbg_run();
    EXPECT_EQ(log(), "xy");
}

TEST_F(DebuggerGameTest, AStoppedBehaviourDestroyedMeanwhileLeavesTheSuspensionAndRunOnlyResumes) {
    start();
    behaviour("B")->setBreakpoint(0);
    game->run("B^RUN()");
    ASSERT_TRUE(debugger().isStopped());
    // The scene is left while stopped: its behaviours are destroyed.
    game->run("E1^GOTO(\"S2\")");
    game->frames(3, 20);
    EXPECT_EQ(debugger().getSuspendedBehaviour(), nullptr);
    EXPECT_TRUE(debugger().isStopped());
    debugger().dbg_run();
    EXPECT_FALSE(debugger().isStopped());
    EXPECT_FALSE(CWindow::isPaused());
    EXPECT_TRUE(CXTimer::isEnabled());
}

TEST_F(DebuggerGameTest, AStoppedObjectDestroyedMeanwhileLeavesTheSuspension) {
    start(std::string(kScene) + "OBJECT=Q\nQ:TYPE=INTEGER\n");
    CMC_Object* q = game->scene()->CMC_ObjectsContainer::getObject(CXString("Q"));
    ASSERT_NE(q, nullptr);
    behaviour("B")->setBreakpoint(0);
    ASSERT_TRUE(behaviour("B")->run(q, nullptr, true));
    EXPECT_EQ(debugger().getSuspendedObject(), q);
    game->run("E1^GOTO(\"S2\")");
    game->frames(3, 20);
    EXPECT_EQ(debugger().getSuspendedObject(), nullptr);
    debugger().dbg_run();
    EXPECT_FALSE(debugger().isStopped());
}

// --- The edition -----------------------------------------------------------------------------------------

TEST_F(DebuggerGameTest, TheDevelopmentEditionIsVersion104AndKeepsNoPlayStatistics) {
    start();
    EXPECT_TRUE(CEdition::isDevelopment());
    EXPECT_EQ(CXVersion::getCurrentVersion()->getBuild(), 4);
    game->run("E1^GOTO(\"S2\")");
    game->frames(2);
    EXPECT_EQ(game->iniInt("S1", "Played"), 0);
    game.reset();
    CMC_Debugger::uninstall();
    EXPECT_FALSE(CEdition::isDevelopment());
    EXPECT_EQ(CXVersion::getCurrentVersion()->getBuild(), 5);

    game.reset();
    game = std::make_unique<TestGame>();
    start(kScene, std::string(), true);
    game->run("E1^GOTO(\"S2\")");
    game->frames(2);
    EXPECT_EQ(game->iniInt("S1", "Played"), 1);
}

} // namespace
