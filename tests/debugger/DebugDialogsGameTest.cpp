// The debugger's menu commands and windows in running games: the windows'
// ids are taken, a scene position of the current episode goes to that scene
// between frames (never inside a behaviour's run), the Behaviours list
// follows the scene and toggles breakpoints, the Debug window's Run takes
// effect between frames, and the windows draw in an ImGui frame.
#include "debugger/CDebugDialogs.h"
#include "debugger/CMC_Debugger.h"

#include "core/CLog.h"
#include "core/CXString.h"
#include "graphics/CScreenSetup.h"
#include "graphics/CSurface.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Scene.h"
#include "shell/CWindow.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tandrel::test::TestGame;

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n";

// S1: a counter and behaviours (one named in Windows-1250); S2: one behaviour of its own.
const char kS1[] =
    "OBJECT=LOG\nLOG:TYPE=STRING\nOBJECT=N\nN:TYPE=INTEGER\nN:VALUE=0\n"
    "OBJECT=B\nB:TYPE=BEHAVIOUR\nB:CODE={N^INC();LOG^ADD(\"b|\");}\n"
    "OBJECT=\xa3\xf3" "d\x9f\n\xa3\xf3" "d\x9f:TYPE=BEHAVIOUR\n\xa3\xf3" "d\x9f:CODE={LOG^ADD(\"l|\");}\n"
    "OBJECT=C\nC:TYPE=BEHAVIOUR\nC:CODE={LOG^ADD(\"c|\");}\n"
    "OBJECT=HEARD\nHEARD:TYPE=STRING\n"
    "OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=1\nV:ONCHANGED={HEARD^ADD(\"changed|\");}\n"
    "OBJECT=F\nF:TYPE=BOOL\nF:VALUE=FALSE\n"
    "OBJECT=ARR\nARR:TYPE=ARRAY\n";
const char kS2[] = "OBJECT=S2B\nS2B:TYPE=BEHAVIOUR\nS2B:CODE={LOG^ADD(\"s2|\");}\n";

// An ImGui context of an 800x600 display with its fonts built, for frames drawn without a window.
struct HeadlessImGui {
    HeadlessImGui() : context(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800, 600);
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessImGui() { ImGui::DestroyContext(context); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;
    ImGuiContext* context;
};

class DebugDialogsGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMC_InteractiveTypes::registerAll();
        CMC_Debugger::install();
        game->writeDefinition("GAME", kDefinition);
        game->writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game->writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game->writeCnv("GAME", "S1", "S1", kS1);
        game->writeCnv("GAME", "S2", "S2", kS2);
        ASSERT_TRUE(game->start("GAME"));
        ASSERT_NE(game->scene(), nullptr);
        CMC_Debugger::initDebugger(game->window());
        game->frame();
    }
    void TearDown() override {
        game.reset();
        CMC_Debugger::uninstall();
    }
    CMC_Debugger& debugger() { return *CMC_Debugger::get(); }
    CDebugDialogs& dialogs() { return debugger().dialogs(); }
    std::string sceneName() { return game->scene() != nullptr ? game->scene()->getName().str() : std::string(); }
    CMC_Behaviour* behaviour(const char* name) {
        return dynamic_cast<CMC_Behaviour*>(game->scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    std::vector<std::string> listed() {
        std::vector<std::string> texts;
        for (const CDebugDialogs::ListItem& item : dialogs().behaviours()) texts.push_back(item.text);
        return texts;
    }

    std::unique_ptr<TestGame> game = std::make_unique<TestGame>();
};

TEST_F(DebugDialogsGameTest, CommandsAreTakenByTheirOwnersAndOtherIdsDoNothing) {
    struct Case {
        int id;
        bool taken;
        int pending;
    };
    // S1 and S2 are the episode's positions 0 and 1; Exit, Redraw and Message Box are the host's and reports'.
    const Case cases[] = {{40002, true, -1}, {40003, true, -1}, {40005, true, -1}, {40006, true, -1},
                          {40001, false, -1}, {40004, false, -1}, {40007, false, -1}, {2, false, -1},
                          {-1, false, -1}, {100, false, -1}, {12345, false, -1}, {1, true, 1}, {0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CDebugDialogs fresh(debugger());
        EXPECT_EQ(fresh.onWindowCommand(game->window(), c.id), c.taken);
        EXPECT_EQ(fresh.pendingScene(), c.pending);
        EXPECT_EQ(fresh.isBehavioursOpen(), c.id == 40002);
    }
    // The ones that are no scene leave the game where it is.
    debugger().onWindowCommand(12345);
    debugger().upkeep();
    game->frame();
    EXPECT_EQ(sceneName(), "S1");
}

TEST_F(DebugDialogsGameTest, AChosenSceneIsEnteredBetweenFramesNeverInsideARun) {
    // A log listener hears the trace lines, inside a statement of a running behaviour.
    struct InsideRun : CLogSink {
        explicit InsideRun(CMC_Debugger& d) : debugger(d) { previous = CLog::setSink(this); }
        ~InsideRun() override { CLog::setSink(previous); }
        void toLog(const CXString&, bool) override {
            if (done) return;
            done = true;
            EXPECT_TRUE(debugger.onWindowCommand(1));
            debugger.upkeep();
        }
        CMC_Debugger& debugger;
        CLogSink* previous = nullptr;
        bool done = false;
    } inside(debugger());
    game->run("B^RUN()");
    ASSERT_TRUE(inside.done);
    EXPECT_EQ(sceneName(), "S1");          // not inside the run
    EXPECT_EQ(game->text("LOG"), "b|");    // which ended normally
    EXPECT_EQ(dialogs().pendingScene(), 1);
    debugger().upkeep();
    EXPECT_EQ(sceneName(), "S2");
    EXPECT_EQ(dialogs().pendingScene(), -1);
    game->frame();
    // Back by the position of S1.
    EXPECT_TRUE(debugger().onWindowCommand(0));
    debugger().upkeep();
    EXPECT_EQ(sceneName(), "S1");
}

TEST_F(DebugDialogsGameTest, TheBehavioursListFollowsTheSceneAndMarksBreakpoints) {
    EXPECT_TRUE(listed().empty());  // closed: nothing listed
    debugger().onWindowCommand(CDebugDialogs::BEHAVIOURS_ID);
    debugger().upkeep();
    // Names in UTF-8; an event's inline code is a behaviour too.
    EXPECT_EQ(listed(), (std::vector<std::string>{"B", "\xc5\x81\xc3\xb3" "d\xc5\xba", "C", "beh_V_ONCHANGED"}));

    dialogs().toggleBreakpoint(2);
    EXPECT_EQ(behaviour("C")->getBreakpoint(), 0);
    EXPECT_EQ(listed()[2], "[B]C");
    EXPECT_TRUE(game->run("C^RUN()").isBreak());
    EXPECT_TRUE(debugger().isStopped());
    dialogs().toggleBreakpoint(2);
    EXPECT_EQ(behaviour("C")->getBreakpoint(), -1);
    EXPECT_EQ(listed()[2], "C");
    dialogs().toggleBreakpoint(99);  // no such entry: nothing

    // Another scene while stopped with the window open: its behaviours, the old ones gone from the list.
    debugger().onWindowCommand(1);
    debugger().upkeep();
    ASSERT_EQ(sceneName(), "S2");
    EXPECT_EQ(listed(), std::vector<std::string>{"S2B"});
    game->frames(2);
    debugger().dbg_run();  // the stopped behaviour is gone: Run only resumes
    EXPECT_FALSE(debugger().isStopped());
    debugger().onWindowCommand(0);
    debugger().upkeep();
    EXPECT_EQ(listed().size(), 4u);
    EXPECT_EQ(listed()[2], "C");  // a new scene's objects: no breakpoint
}

TEST_F(DebugDialogsGameTest, TheChosenVariableFollowsTheScriptAndOnlyBangAssigns) {
    debugger().onWindowCommand(CDebugDialogs::VARIABLES_ID);
    EXPECT_TRUE(dialogs().isVariablesOpen());
    debugger().upkeep();
    std::vector<std::string> names;
    for (const CDebugDialogs::ListItem& item : dialogs().variables()) names.push_back(item.text);
    // BOOL, DOUBLE, INTEGER, STRING, each in the scene's order.
    EXPECT_EQ(names, (std::vector<std::string>{"F", "N", "V", "LOG", "HEARD"}));

    dialogs().chooseVariable(2);
    ASSERT_NE(dialogs().chosenVariable(), nullptr);
    EXPECT_EQ(dialogs().chosenType(), "INTEGER");
    EXPECT_EQ(dialogs().valueField(), "1");
    debugger().upkeep();
    EXPECT_EQ(game->text("HEARD"), "");  // choosing assigns nothing

    // The script changes it: the field follows; another variable's change leaves it alone.
    game->run("V^SET(5)");
    game->run("N^SET(9)");
    debugger().upkeep();
    EXPECT_EQ(dialogs().valueField(), "5");
    EXPECT_EQ(game->takeText("HEARD"), "changed|");
    // Text being typed stays while other variables change, and gives way when the chosen one does.
    dialogs().setValueField("typed");
    game->run("N^SET(4)");
    debugger().upkeep();
    EXPECT_EQ(dialogs().valueField(), "typed");
    game->run("V^SET(5)");
    debugger().upkeep();
    EXPECT_EQ(dialogs().valueField(), "5");
    game->takeText("HEARD");

    // "!": the edited text, converted to the variable's type, with its change events, between frames.
    dialogs().setValueField("42");
    debugger().upkeep();
    EXPECT_EQ(game->text("V"), "5");  // typing alone assigns nothing
    dialogs().assignValue();
    debugger().upkeep();
    EXPECT_EQ(game->text("V"), "42");
    EXPECT_EQ(game->takeText("HEARD"), "changed|");
    dialogs().chooseVariable(0);
    dialogs().setValueField("TRUE");
    dialogs().assignValue();
    debugger().upkeep();
    EXPECT_EQ(game->text("F"), "TRUE");

    // "!" pressed, then the scene goes before the next upkeep: nothing is assigned.
    dialogs().setValueField("FALSE");
    dialogs().assignValue();
    game->run("E1^GOTO(\"S2\")");
    game->frame();
    debugger().upkeep();
    EXPECT_FALSE(dialogs().isAssignPending());
    game->run("E1^GOTO(\"S1\")");
    game->frame();

    // Another scene: the chosen variable is gone, and so is the choice.
    debugger().onWindowCommand(1);
    debugger().upkeep();
    EXPECT_EQ(dialogs().chosenVariable(), nullptr);
    EXPECT_EQ(dialogs().chosenType(), "");
    EXPECT_TRUE(dialogs().variables().empty());
    dialogs().assignValue();  // nothing chosen: nothing
}

TEST_F(DebugDialogsGameTest, ArraysShowTheChosenOnesElementsAndObjectsTheirTypes) {
    debugger().onWindowCommand(CDebugDialogs::ARRAYS_ID);
    debugger().onWindowCommand(CDebugDialogs::ALL_ID);
    debugger().upkeep();
    ASSERT_EQ(dialogs().arrays().size(), 1u);
    EXPECT_EQ(dialogs().arrays()[0].text, "ARR");
    dialogs().chooseArray(0);
    EXPECT_TRUE(dialogs().elements().empty());
    game->run("ARR^ADD(1,\"x\")");
    debugger().upkeep();
    EXPECT_EQ(dialogs().elements(), (std::vector<std::string>{"1", "x"}));

    // Every object of the scene's container (the scene itself first), in its order.
    std::vector<std::string> names;
    for (const CDebugDialogs::ListItem& item : dialogs().objects()) names.push_back(item.text);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "S1");
    const auto log = std::find(names.begin(), names.end(), "LOG"), n = std::find(names.begin(), names.end(), "N");
    ASSERT_NE(n, names.end());
    EXPECT_LT(log, n);
    const auto arr = std::find(names.begin(), names.end(), "ARR");
    ASSERT_NE(arr, names.end());
    dialogs().chooseObject(static_cast<std::size_t>(arr - names.begin()));
    EXPECT_EQ(dialogs().chosenObjectType(), "ARRAY");

    // Closing the Objects window lets it open again and leaves the Arrays window alone.
    dialogs().closeObjects();
    debugger().onWindowCommand(CDebugDialogs::ALL_ID);
    EXPECT_TRUE(dialogs().isObjectsOpen());
    debugger().upkeep();
    EXPECT_TRUE(dialogs().isArraysOpen());
    EXPECT_EQ(dialogs().elements().size(), 2u);

    // Another scene: the old scene's objects leave every list and choice.
    debugger().onWindowCommand(1);
    debugger().upkeep();
    EXPECT_TRUE(dialogs().arrays().empty());
    EXPECT_TRUE(dialogs().elements().empty());
    EXPECT_EQ(dialogs().chosenObjectType(), "");
    for (const CDebugDialogs::ListItem& item : dialogs().objects()) EXPECT_NE(item.text, "ARR");
}

TEST_F(DebugDialogsGameTest, ChoosingABehaviourOpensItsViewWhoseButtonsActOnIt) {
    debugger().onWindowCommand(CDebugDialogs::BEHAVIOURS_ID);
    debugger().upkeep();
    dialogs().chooseBehaviour(0);
    ASSERT_EQ(dialogs().viewedBehaviours(), std::vector<CMC_Object*>{behaviour("B")});
    dialogs().chooseBehaviour(0);  // the same entry again: nothing more
    EXPECT_EQ(dialogs().viewedBehaviours().size(), 1u);
    EXPECT_FALSE(debugger().isExecStackPaused());
    dialogs().chooseBehaviour(2);
    ASSERT_EQ(dialogs().viewedBehaviours().size(), 2u);  // several at once

    // "(Re)set BPt" twice: no breakpoint again, no mark.
    dialogs().toggleViewBreakpoint(0);
    EXPECT_EQ(behaviour("B")->getBreakpoint(), 0);
    EXPECT_EQ(listed()[0], "[B]B");
    dialogs().toggleViewBreakpoint(0);
    EXPECT_EQ(behaviour("B")->getBreakpoint(), -1);
    EXPECT_EQ(listed()[0], "B");

    // Disable, Run code (between frames), Enable.
    dialogs().toggleEnabled(0);
    EXPECT_FALSE(behaviour("B")->isEnabled());
    dialogs().pressRunCode(0);
    debugger().upkeep();
    EXPECT_EQ(game->text("N"), "0");
    dialogs().toggleEnabled(0);
    dialogs().pressRunCode(0);
    EXPECT_EQ(game->text("N"), "0");
    debugger().upkeep();
    EXPECT_EQ(game->text("N"), "1");

    dialogs().closeView(1);
    EXPECT_EQ(dialogs().viewedBehaviours().size(), 1u);
    // Stopped, with views open, into another scene: the views of the old scene's behaviours close.
    behaviour("B")->setBreakpoint(0);
    EXPECT_TRUE(game->run("B^RUN()").isBreak());
    debugger().onWindowCommand(1);
    debugger().upkeep();
    EXPECT_TRUE(dialogs().viewedBehaviours().empty());
    debugger().dbg_run();
    EXPECT_FALSE(debugger().isStopped());
}

TEST_F(DebugDialogsGameTest, AViewWhoseSceneGoesEmptiesAndClosesWithoutRunningAnything) {
    HeadlessImGui imgui;
    debugger().onWindowCommand(CDebugDialogs::BEHAVIOURS_ID);
    debugger().upkeep();
    dialogs().chooseBehaviour(0);
    ASSERT_EQ(dialogs().viewedBehaviours(), std::vector<CMC_Object*>{behaviour("B")});
    // "Run code" pressed, then the script leaves the scene before the next upkeep: the view holds nothing,
    // is drawn as nothing, and its run is not made.
    dialogs().pressRunCode(0);
    game->run("E1^GOTO(\"S2\")");
    game->frame();
    ASSERT_EQ(sceneName(), "S2");
    EXPECT_EQ(dialogs().viewedBehaviours(), std::vector<CMC_Object*>{nullptr});
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        debugger().drawDialogs(800, 600);
        ImGui::Render();
    }
    debugger().upkeep();
    EXPECT_TRUE(dialogs().viewedBehaviours().empty());
}

TEST_F(DebugDialogsGameTest, RunPressedInTheDebugWindowRunsTheBehaviourBetweenFrames) {
    behaviour("B")->setBreakpoint(0);
    EXPECT_TRUE(game->run("B^RUN()").isBreak());
    ASSERT_TRUE(debugger().isStopped());
    dialogs().pressRun();
    EXPECT_TRUE(debugger().isStopped());  // not yet
    debugger().upkeep();
    EXPECT_FALSE(debugger().isStopped());
    EXPECT_FALSE(dialogs().isRunPending());
    EXPECT_EQ(game->text("N"), "1");
    EXPECT_EQ(behaviour("B")->getBreakpoint(), 0);
}

TEST_F(DebugDialogsGameTest, TheDebugWindowsButtonsAndTextsFollowTheStop) {
    using Buttons = CDebugDialogs::DebugButtons;
    const Buttons running{true, false, false}, asked{false, false, false}, stopped{false, true, true};
    EXPECT_EQ(debugger().getStopText(), "Running...");
    EXPECT_EQ(dialogs().debugButtons(), running);
    debugger().dbg_break();  // Break: it waits for the next statement, and cannot be pressed again
    EXPECT_EQ(dialogs().debugButtons(), asked);
    game->run("B^RUN()");
    EXPECT_EQ(debugger().getStopText(), "[B] -> N^INC();");
    EXPECT_EQ(dialogs().debugButtons(), stopped);
    EXPECT_EQ(debugger().getCallsText(), "1 time");
    debugger().dbg_step();  // Step does nothing
    EXPECT_EQ(dialogs().debugButtons(), stopped);
    EXPECT_TRUE(debugger().isStopped());
    dialogs().pressRun();
    debugger().upkeep();
    EXPECT_EQ(debugger().getStopText(), "Running...");
    EXPECT_EQ(dialogs().debugButtons(), running);
    EXPECT_EQ(game->text("N"), "1");
}

TEST_F(DebugDialogsGameTest, ClosingTheDebugWindowRepaintsTheGameWindowAndAStopOpensItAgain) {
    // The game's window with a display (in memory), as the launcher makes it.
    CWindow::setScreenFactory(&CScreenSetup::instance());
    struct Reset {
        ~Reset() { CWindow::setScreenFactory(nullptr); }
    } reset;
    ASSERT_EQ(game->window()->CreateSurface(nullptr), 0);
    auto* surface = dynamic_cast<CSurface*>(game->window()->GetSurface());
    ASSERT_NE(surface, nullptr);
    game->frames(2);
    debugger().showDebugger();
    debugger().upkeep();
    const uint64_t shown = surface->GetBackBufferInterface()->presentCount();
    debugger().upkeep();
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown);  // nothing closed: no repaint

    // Closed (from inside the drawing): the whole game window is shown again between frames, once.
    dialogs().closeDebug();
    EXPECT_FALSE(dialogs().isDebugOpen());
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown);
    debugger().upkeep();
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown + 1);
    const std::vector<int>& uploads = surface->GetBackBufferInterface()->lastUploads();
    ASSERT_GE(uploads.size(), 4u);
    EXPECT_EQ(std::vector<int>(uploads.begin(), uploads.begin() + 4), (std::vector<int>{0, 0, 800, 600}));
    debugger().upkeep();
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown + 1);

    // A stop shows it again, so that the frozen game can be let go on.
    behaviour("B")->setBreakpoint(0);
    EXPECT_TRUE(game->run("B^RUN()").isBreak());
    EXPECT_TRUE(dialogs().isDebugOpen());
    dialogs().pressRun();
    debugger().upkeep();
    EXPECT_FALSE(debugger().isStopped());
}

TEST_F(DebugDialogsGameTest, AnInitialisedSceneFillsTheOpenListsAtOnce) {
    debugger().onWindowCommand(CDebugDialogs::BEHAVIOURS_ID);
    debugger().onWindowCommand(CDebugDialogs::VARIABLES_ID);
    debugger().upkeep();
    ASSERT_EQ(listed().size(), 4u);
    // The script enters S2: at the end of its initialisation each open list shows its own kind of S2's
    // objects, before any upkeep; the closed lists stay empty.
    game->run("E1^GOTO(\"S2\")");
    game->frame();
    ASSERT_EQ(sceneName(), "S2");
    EXPECT_EQ(listed(), std::vector<std::string>{"S2B"});
    EXPECT_TRUE(dialogs().variables().empty());
    EXPECT_TRUE(dialogs().arrays().empty());
    EXPECT_TRUE(dialogs().objects().empty());
    game->run("E1^GOTO(\"S1\")");
    game->frame();
    std::vector<std::string> names;
    for (const CDebugDialogs::ListItem& item : dialogs().variables()) names.push_back(item.text);
    EXPECT_EQ(names, (std::vector<std::string>{"F", "N", "V", "LOG", "HEARD"}));
    EXPECT_EQ(listed().size(), 4u);
    // Nothing changed since: the upkeep reads nothing again and has nothing new to show.
    debugger().upkeep();
    EXPECT_FALSE(dialogs().upkeep(game->window()));
}

TEST_F(DebugDialogsGameTest, TheChosenBehaviourIndexSurvivesRefillsAsAnIndex) {
    debugger().onWindowCommand(CDebugDialogs::BEHAVIOURS_ID);
    debugger().upkeep();
    dialogs().chooseBehaviour(1);
    ASSERT_EQ(dialogs().viewedBehaviours().size(), 1u);
    // Another scene and back: the lists are filled again, the index stays, so choosing it opens nothing.
    debugger().onWindowCommand(1);
    debugger().upkeep();
    EXPECT_TRUE(dialogs().viewedBehaviours().empty());
    debugger().onWindowCommand(0);
    debugger().upkeep();
    EXPECT_EQ(dialogs().chosenBehaviourIndex(), 1);
    dialogs().chooseBehaviour(1);
    EXPECT_TRUE(dialogs().viewedBehaviours().empty());
    // Closed and opened again: still the same index.
    dialogs().closeBehaviours();
    debugger().onWindowCommand(CDebugDialogs::BEHAVIOURS_ID);
    debugger().upkeep();
    dialogs().chooseBehaviour(1);
    EXPECT_TRUE(dialogs().viewedBehaviours().empty());
    dialogs().chooseBehaviour(0);
    EXPECT_EQ(dialogs().viewedBehaviours(), std::vector<CMC_Object*>{behaviour("B")});
}

TEST_F(DebugDialogsGameTest, TheChosenArraysElementsFollowEveryChange) {
    game->run("ARR^ADD(3,1,2)");
    debugger().onWindowCommand(CDebugDialogs::ARRAYS_ID);
    debugger().upkeep();
    dialogs().chooseArray(0);
    ASSERT_EQ(dialogs().elements(), (std::vector<std::string>{"3", "1", "2"}));
    struct Case {
        const char* line;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"ARR^SORT(TRUE)", {"1", "2", "3"}},
        {"ARR^REMOVEAT(0)", {"2", "3"}},
        {"ARR^INSERTAT(1,7)", {"2", "7", "3"}},
        {"ARR^CHANGEAT(0,5)", {"5", "7", "3"}},
        {"ARR^SUM(1)", {"6", "8", "4"}},
        {"ARR^SWAP(0,2)", {"4", "8", "6"}},
        {"ARR^SHIFTLEFT()", {"8", "6", "0"}},
        {"ARR^REMOVEALL()", {}},
        {"ARR^ADDCLONES(\"N\",1,2)", {"N_1", "N_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        game->run(c.line);
        EXPECT_TRUE(dialogs().upkeep(game->window()));
        EXPECT_EQ(dialogs().elements(), c.shown);
    }
    // Another array's change or a variable's leaves the shown elements alone; nothing new to show.
    game->run("N^SET(3)");
    EXPECT_FALSE(dialogs().upkeep(game->window()));
}

TEST_F(DebugDialogsGameTest, TheBangAssignsBetweenFramesNeverInsideTheDrawing) {
    HeadlessImGui imgui;
    debugger().onWindowCommand(CDebugDialogs::VARIABLES_ID);
    debugger().upkeep();
    dialogs().chooseVariable(2);
    ASSERT_EQ(dialogs().chosenType(), "INTEGER");
    dialogs().setValueField("7");
    // "!" pressed while the windows are drawn: the change behaviours run after the frame, not inside it.
    ImGui::NewFrame();
    debugger().drawDialogs(800, 600);
    dialogs().assignValue();
    EXPECT_EQ(game->text("V"), "1");
    EXPECT_EQ(game->text("HEARD"), "");
    ImGui::Render();
    EXPECT_TRUE(dialogs().isAssignPending());
    debugger().upkeep();
    EXPECT_EQ(game->text("V"), "7");
    EXPECT_EQ(game->takeText("HEARD"), "changed|");
    EXPECT_EQ(dialogs().valueField(), "7");
}

TEST_F(DebugDialogsGameTest, TheBangAssignsAtMostTheFieldsSizeInTheEnginesCharacters) {
    struct Case {
        std::string field;  // UTF-8
        std::string assigned;  // Windows-1250
    };
    std::string polish, polishBytes;
    for (int i = 0; i < 1100; ++i) {
        polish += "\xc5\x82";  // ł
        polishBytes += '\xb3';
    }
    const Case cases[] = {
        {"short \xc5\x82", "short \xb3"},
        {std::string(1100, 'a'), std::string(CDebugDialogs::VALUE_FIELD_SIZE - 1, 'a')},
        {polish, polishBytes.substr(0, CDebugDialogs::VALUE_FIELD_SIZE - 1)},
    };
    debugger().onWindowCommand(CDebugDialogs::VARIABLES_ID);
    debugger().upkeep();
    dialogs().chooseVariable(3);  // LOG, a STRING
    for (const Case& c : cases) {
        dialogs().setValueField(c.field);
        dialogs().assignValue();
        debugger().upkeep();
        EXPECT_EQ(game->text("LOG"), c.assigned);
    }
}

// The game with a display (headless), the screens made by the graphics layer.
class DebugDialogsDisplayTest : public DebugDialogsGameTest {
protected:
    void SetUp() override {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        DebugDialogsGameTest::SetUp();
    }
    void TearDown() override {
        DebugDialogsGameTest::TearDown();
        CWindow::setScreenFactory(nullptr);
    }
};

TEST_F(DebugDialogsDisplayTest, ClosingAListWindowRepaintsTheGamesWindowAndLeavesTheOthers) {
    ASSERT_EQ(game->window()->CreateSurface(nullptr), 0);
    auto* surface = dynamic_cast<CSurface*>(game->window()->GetSurface());
    ASSERT_NE(surface, nullptr);
    game->frame();
    debugger().onWindowCommand(CDebugDialogs::ARRAYS_ID);
    debugger().onWindowCommand(CDebugDialogs::ALL_ID);
    debugger().onWindowCommand(CDebugDialogs::BEHAVIOURS_ID);
    debugger().upkeep();
    dialogs().chooseArray(0);
    dialogs().chooseBehaviour(0);
    ASSERT_EQ(dialogs().viewedBehaviours().size(), 1u);
    const uint64_t shown = surface->GetBackBufferInterface()->presentCount();
    debugger().upkeep();
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown);  // nothing closed: no repaint
    // A behaviour view only ends.
    dialogs().closeView(0);
    debugger().upkeep();
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown);
    // Objects closes: the whole game's window is shown again; Arrays keeps its state; Objects opens again.
    dialogs().closeObjects();
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown);
    debugger().upkeep();
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown + 1);
    EXPECT_TRUE(dialogs().isArraysOpen());
    EXPECT_EQ(dialogs().arrays().size(), 1u);
    EXPECT_TRUE(dialogs().isBehavioursOpen());
    dialogs().closeObjects();  // closed already: nothing
    debugger().upkeep();
    EXPECT_EQ(surface->GetBackBufferInterface()->presentCount(), shown + 1);
    debugger().onWindowCommand(CDebugDialogs::ALL_ID);
    debugger().upkeep();
    EXPECT_TRUE(dialogs().isObjectsOpen());
    EXPECT_FALSE(dialogs().objects().empty());
}

TEST(DebugDialogsPlaceTest, WindowsOpenAtTheirPlaceMovedInToFit) {
    struct Case {
        int left, top, width, height, displayWidth, displayHeight, wantLeft, wantTop;
    };
    const Case cases[] = {
        {820, 0, 300, 360, 1280, 1024, 820, 0},   // fits
        {820, 0, 300, 360, 800, 600, 500, 0},     // moved left
        {0, 660, 420, 300, 800, 600, 0, 300},     // moved up
        {820, 660, 300, 360, 200, 100, 0, 0},     // larger than the display: its corner
    };
    for (const Case& c : cases) {
        int left = c.left, top = c.top;
        CDebugDialogs::clampPlace(left, top, c.width, c.height, c.displayWidth, c.displayHeight);
        EXPECT_EQ(left, c.wantLeft);
        EXPECT_EQ(top, c.wantTop);
    }
}

TEST_F(DebugDialogsGameTest, TheWindowsDrawInAnImGuiFrameAtTheirPlaces) {
    HeadlessImGui imgui;
    behaviour("B")->setBreakpoint(0);
    game->run("B^RUN()");
    debugger().showDebugger();
    debugger().onWindowCommand(CDebugDialogs::BEHAVIOURS_ID);
    debugger().onWindowCommand(CDebugDialogs::VARIABLES_ID);
    debugger().onWindowCommand(CDebugDialogs::ARRAYS_ID);
    debugger().onWindowCommand(CDebugDialogs::ALL_ID);
    debugger().upkeep();
    dialogs().chooseVariable(1);
    dialogs().chooseArray(0);
    dialogs().chooseObject(0);
    dialogs().chooseBehaviour(0);
    // The development edition's window: an 800 × 600 game below a bar, the panel right of it.
    const int gameWidth = 800, width = gameWidth + CDebugDialogs::PANEL_WIDTH, height = 620;
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    ImVec2 behavioursPlace, debugPlace;
    std::vector<ImVec2> listPlaces;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        EXPECT_TRUE(debugger().drawDialogs(width, height));
        ImGui::Begin("Behaviours...");
        behavioursPlace = ImGui::GetWindowPos();
        ImGui::End();
        listPlaces.clear();
        for (const char* title : {"Variables...", "Arrays...", "Objects"}) {
            ImGui::Begin(title);
            listPlaces.push_back(ImGui::GetWindowPos());
            ImGui::End();
        }
        ImGui::Begin("Debug");
        debugPlace = ImGui::GetWindowPos();
        ImGui::End();
        ImGui::Render();
    }
    // The Debug window at the panel's top, the four list windows at one place below it: none over the game.
    EXPECT_EQ(debugPlace.x, gameWidth + CDebugDialogs::DEBUG_LEFT);
    EXPECT_EQ(debugPlace.y, CDebugDialogs::DEBUG_TOP);
    EXPECT_EQ(behavioursPlace.x, gameWidth + CDebugDialogs::LIST_LEFT);
    EXPECT_EQ(behavioursPlace.y, CDebugDialogs::LIST_TOP);
    EXPECT_GE(behavioursPlace.y, debugPlace.y + CDebugDialogs::DEBUG_HEIGHT);
    EXPECT_LE(behavioursPlace.y + CDebugDialogs::LIST_HEIGHT, height);
    for (const ImVec2& place : listPlaces) {
        EXPECT_EQ(place.x, behavioursPlace.x);
        EXPECT_EQ(place.y, behavioursPlace.y);
    }
    const CDebugDialogs::Place shownDebug = dialogs().debugShown();
    EXPECT_GE(shownDebug.left, gameWidth);
    EXPECT_LE(shownDebug.right, width);
    // The Variables window's "!" stands inside it, beside the value field.
    const CDebugDialogs::Place variables = dialogs().variablesShown(), bang = dialogs().bangShown();
    EXPECT_GT(bang.right, bang.left);
    EXPECT_GE(bang.left, variables.left);
    EXPECT_LE(bang.right, variables.right);
    // Stopped, every window open, into another scene: the next frames draw what is left.
    debugger().onWindowCommand(1);
    debugger().upkeep();
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        debugger().drawDialogs(width, height);
        ImGui::Render();
    }
    EXPECT_TRUE(debugger().isStopped());
    EXPECT_EQ(sceneName(), "S2");
}

} // namespace
