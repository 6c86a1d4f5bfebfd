// Object lifetimes in a running headless game: a byte program of loads and
// releases of definition files, class instances made and deleted, clones,
// pictures, animations and sounds loaded anew, moves, shows and hides,
// pointer input, and frames of a fake clock, in the game of LifetimeGame.h
// (its scene S1 and the seven files and class file that load into it).
//
// The input is a list of two-byte operations: the first byte picks the kind
// (modulo the number of kinds), the second the argument from that kind's
// table:
//   CNVLOADER LOAD or RELEASE of one of the seven files; K or QK NEW or
//   DELETE of the instance I1, I2 or I3; an instance method; CLONE of an
//   object; LOAD of a picture, animation or sound file into an object;
//   SETPOSITION; SHOW, HIDE, ENABLE, DISABLE; PLAY, STOP; a window pointer
//   move, left press or release at one of eight points (over the buttons,
//   pictures and animations, or over nothing); CLICK and MOUSERELEASE of the
//   MOUSE M or PM; a frame, the clock moved on by 0 ms to 10 s first (the
//   mixer then plays that much, so sounds end and their events run); a
//   BUTTON, IMAGE, GROUP or DIALOG taking another object's picture or the
//   object (SETSTD, SETONMOVE, SETONCLICK, LINK, ADD, SETBACKGROUND; a
//   dialog's strip lies over the top of its background, where the pointer
//   drags it); REACT's mode (R); a timer
//   (@RUNONTIMER) running a behaviour of the scene or of a part, ending with
//   one; a method of the newer types (FONT, TEXT, EDITBOX, TIMER, SEQUENCE,
//   MOVIE, PATH, FILTER, STATICFILTER, CANVAS, CANVASOBSERVER, PATTERN,
//   GRBUFFER, SCROLL, VIRTUALGRAPHICSOBJECT, DIALOG); a method whose
//   argument runs script ("[REACT^RUN()+10]", or a STRING whose ONCHANGED
//   runs REACT): with R set, the argument may release, delete or re-create
//   the very object whose method is running, within the statement.
// At most 48 operations and 32 frames run per input, and the scripts'
// runner calls are charged to a budget per input, six of them at most
// making objects or reading a definition file (see below). Names of
// objects that are not there (not loaded, released, or clones not made)
// make the statement do nothing, as in a game. A LOAD of a file that is
// loaded is skipped (the loader would read the file again only to find
// that out).
//
// One game serves every input. An input ends as a game would take back
// what it added: REACT calms down, the class instances are deleted, the
// files released, the pointer rests over nothing with its button up;
// objects replaced under their names (not finished, only unregistered) are
// destroyed as the scene's end would destroy them. An input of odd length
// whose last byte is below 16 ends instead by leaving S1 for S0, whose
// unload finalises whatever is still there, and entering S1 afresh (a scene
// entry costs a few milliseconds, too much for every input). Then frames
// of ten seconds run until no timer of a script is left, and the window's
// timers are set back to the input's start, so that every input meets the
// same timing. After each input the game must stand as before it: S1
// holding only its own objects, nothing waiting in a trash, no timer or
// sound buffer left, no file made or removed in the game's folders;
// otherwise the input is reported (abort) with what it left.
//
// The game's folder (memory-backed when there is some) is the current
// folder while an input runs; crash files go to the folder the fuzzer
// started in. Scene entries keep no statistics (no ini file), so no file
// changes.
//
// Flags (each added unless the command line sets it): -max_len=97 (48
// operations and the last byte: the states worth reaching take a dozen
// operations, and one that loads a file costs a millisecond or two),
// -entropic_feature_frequency_threshold=8 (see InterpreterFuzz: the inputs
// reach tens of thousands of features, and with the default threshold the
// fuzzer's bookkeeping of rare features took most of the time), and
// -artifact_prefix=<the starting folder>/.
#include "fuzz/DefaultFlags.h"
#include "fuzz/LifetimeGame.h"
#include "fuzz/ScratchFolder.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "media/CMediaSetup.h"
#include "media/CSound4.h"
#include "objects/graphic/CMC_Animo_Runner.h"
#include "objects/graphic/CMC_CanvasObserver_Runner.h"
#include "objects/graphic/CMC_Canvas_Runner.h"
#include "objects/graphic/CMC_Filter_Runner.h"
#include "objects/graphic/CMC_Font_Runner.h"
#include "objects/graphic/CMC_GrBuffer_Runner.h"
#include "objects/graphic/CMC_Image_Runner.h"
#include "objects/graphic/CMC_Path_Runner.h"
#include "objects/graphic/CMC_Pattern_Runner.h"
#include "objects/graphic/CMC_Scroll_Runner.h"
#include "objects/graphic/CMC_Sound_Runner.h"
#include "objects/graphic/CMC_StaticFilter_Runner.h"
#include "objects/graphic/CMC_Text_Runner.h"
#include "objects/graphic/CMC_Timer_Runner.h"
#include "objects/graphic/CMC_VirtualGraphicsObject_Runner.h"
#include "objects/interactive/CMC_Button_Runner.h"
#include "objects/interactive/CMC_Dialog_Runner.h"
#include "objects/interactive/CMC_EditBox_Runner.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Mouse_Runner.h"
#include "objects/interactive/CMC_Movie_Runner.h"
#include "objects/interactive/CMC_Sequence_Runner.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "platform/Mixer.h"
#include "script/CMC_Application.h"
#include "script/CMC_BasicCondition_Runner.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_CNVLoader_Runner.h"
#include "script/CMC_Class_Runner.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_Groupped_Runner.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_ScriptTypes.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Variable_Runner.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CPublicTrash.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// --- The work budget of one input -------------------------------------------------------------------

// Events run scripts that may make more objects that hear the same events (an instance whose CONSTRUCTOR
// or REACT makes another one per click, each replaced one still listening): left alone, an input of twenty
// clicks made a million instances. Every call of the runners below is charged to a budget per input and
// refused (giving nothing) once it is spent. A call that makes objects or reads a definition file (NEW,
// CLONE, CNVLOADER LOAD) also takes one of a few makings per input: one costs a millisecond or more under
// the sanitizers (most of an input's time), and the states worth reaching take four or five of them.
constexpr int64_t kBudget = 3000;
constexpr int kMakings = 6;

int64_t g_budget = 0;
int g_makings = 0;

// A fresh budget (an input's start, and its taking back).
void refillBudget() {
    g_budget = kBudget;
    g_makings = kMakings;
}

template <typename Runner>
class Budgeted : public Runner {
public:
    // What the runner's methods give back (a refused call gives its "nothing").
    using Result = decltype(std::declval<Runner&>().run(0, nullptr, nullptr, nullptr));

    using CMC_Runner::run;
    Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override {
        const bool making = makes(method);
        if (g_budget < 1 || (making && g_makings < 1)) return Result{};
        --g_budget;
        if (making) --g_makings;
        return Runner::run(method, target, container, parameters);
    }

private:
    static bool makes(int method) {
        if (method == CMC_Runner::CLONE) return true;
        if constexpr (std::is_same_v<Runner, CMC_Class_Runner>) return method == CMC_Class_Runner::NEW;
        if constexpr (std::is_same_v<Runner, CMC_CNVLoader_Runner>) return method == CMC_CNVLoader_Runner::LOAD;
        return false;
    }
};

// Makes the runners of the types the game's scripts use budgeted ones. They are made now, before the game
// starts: the game's start registers the plain ones again but keeps runners that exist.
void useBudgetedRunners() {
    using F = CMC_RunnerFactory;
    F::registerRunner(&F::pDummyRunner, &F::make<Budgeted<CMC_Dummy_Runner>>);
    F::registerRunner(&F::pBehaviourRunner, &F::make<Budgeted<CMC_Behaviour_Runner>>);
    F::registerRunner(&F::pVariableRunner, &F::make<Budgeted<CMC_Variable_Runner>>);
    F::registerRunner(&F::pConditionRunner, &F::make<Budgeted<CMC_BasicCondition_Runner>>);
    F::registerRunner(&F::pClassRunner, &F::make<Budgeted<CMC_Class_Runner>>);
    F::registerRunner(&F::pCNVLoaderRunner, &F::make<Budgeted<CMC_CNVLoader_Runner>>);
    F::registerRunner(&F::pGroupRunner, &F::make<Budgeted<CMC_Groupped_Runner>>);
    F::registerRunner(&F::pAnimoRunner, &F::make<Budgeted<CMC_Animo_Runner>>);
    F::registerRunner(&F::pImageRunner, &F::make<Budgeted<CMC_Image_Runner>>);
    F::registerRunner(&F::pSoundRunner, &F::make<Budgeted<CMC_Sound_Runner>>);
    F::registerRunner(&F::pButtonRunner, &F::make<Budgeted<CMC_Button_Runner>>);
    F::registerRunner(&F::pMouseRunner, &F::make<Budgeted<CMC_Mouse_Runner>>);
    F::registerRunner(&F::pFontRunner, &F::make<Budgeted<CMC_Font_Runner>>);
    F::registerRunner(&F::pTextRunner, &F::make<Budgeted<CMC_Text_Runner>>);
    F::registerRunner(&F::pCanvasRunner, &F::make<Budgeted<CMC_Canvas_Runner>>);
    F::registerRunner(&F::pCORunner, &F::make<Budgeted<CMC_CanvasObserver_Runner>>);
    F::registerRunner(&F::pPatternRunner, &F::make<Budgeted<CMC_Pattern_Runner>>);
    F::registerRunner(&F::pSequenceRunner, &F::make<Budgeted<CMC_Sequence_Runner>>);
    F::registerRunner(&F::pFilterRunner, &F::make<Budgeted<CMC_Filter_Runner>>);
    F::registerRunner(&F::pStaticFilterRunner, &F::make<Budgeted<CMC_StaticFilter_Runner>>);
    F::registerRunner(&F::pTimerRunner, &F::make<Budgeted<CMC_Timer_Runner>>);
    F::registerRunner(&F::pGrBufferRunner, &F::make<Budgeted<CMC_GrBuffer_Runner>>);
    F::registerRunner(&F::pPathRunner, &F::make<Budgeted<CMC_Path_Runner>>);
    F::registerRunner(&F::pScrollRunner, &F::make<Budgeted<CMC_Scroll_Runner>>);
    F::registerRunner(&F::pVGORunner, &F::make<Budgeted<CMC_VirtualGraphicsObject_Runner>>);
    F::registerRunner(&F::pDialogRunner, &F::make<Budgeted<CMC_Dialog_Runner>>);
    F::registerRunner(&F::pEditBoxRunner, &F::make<Budgeted<CMC_EditBox_Runner>>);
    F::registerRunner(&F::pMovieRunner, &F::make<Budgeted<CMC_Movie_Runner>>);
    F::initialize();
}

// --- The operations ---------------------------------------------------------------------------------------

// The kinds of operation, in the order the first byte of an operation picks them.
enum Kind {
    LOAD_FILE, RELEASE_FILE, NEW_INSTANCE, DELETE_INSTANCE, INSTANCE_METHOD, CLONE, LOAD_MEDIA, SET_POSITION,
    SHOW_HIDE, PLAY_STOP, POINTER_MOVE, POINTER_BUTTON, MOUSE_METHOD, FRAME, LEND, REACTION, TIMER, NEWER,
    SIDE_EFFECT, KINDS
};

// What an operation does: a statement or one of the host's own steps.
enum class Host { LINE, MOVE, PRESS, RELEASE, FRAME };

struct Action {
    Host host = Host::LINE;
    std::string line;    // LINE: the statement, run in the current scene
    int x = 0, y = 0;    // MOVE, PRESS, RELEASE: the window point; FRAME: x is the clock's step in ms
    std::string unless;  // LINE: not run while an object of this name is there
};

// The window points: over PB (and PA), PB's corner over PI, SI, SA, SB, QB over QI, CB over CI, nothing.
constexpr std::pair<int, int> kPoints[] = {{50, 40}, {15, 25}, {5, 5},   {125, 85},
                                           {120, 20}, {65, 75}, {10, 95}, {155, 5}};
// Where the pointer rests between inputs: over nothing.
constexpr std::pair<int, int> kRest = {155, 115};
constexpr uint32_t kFrameSteps[] = {0, 1, 16, 40, 100, 250, 1000, 10000};
constexpr int kMaxOperations = 48;
constexpr int kMaxFrames = 32;
constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;
constexpr const char* kInstances[] = {"I1", "I2", "I3"};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string call(const std::string& object, const std::string& method, const std::string& arguments = "") {
    return object + "^" + method + "(" + arguments + ")";
}

std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Each kind's table of actions.
std::array<std::vector<Action>, KINDS> operationTables() {
    std::array<std::vector<Action>, KINDS> tables;
    auto add = [&tables](Kind kind, const std::string& line) { tables[kind].push_back(Action{Host::LINE, line, 0, 0, ""}); };
    const char* graphics[] = {"SI", "SA", "PI", "PA", "QI", "QA", "CQ", "SI_1", "PI_1", "PA_1", "QA_1",
                              "TX", "CV", "PN", "VG", "TX_1", "CV_1"};
    const char* pictures[] = {"SI", "PI", "QI", "CQ", "PI_1"};
    const char* animations[] = {"SA", "PA", "QA", "PA_1"};
    const char* sounds[] = {"SS", "PS", "PX", "QS", "PS_1"};
    const char* buttons[] = {"SB", "PB", "QB", "SB_1", "PB_1"};
    const char* cloneable[] = {"SI", "SA", "SS", "SB", "PI", "PA", "PS", "PB", "PM", "QB", "QS", "PBEH", "I1",
                               "TX", "CV", "EB", "TM", "VG", "SQ", "FT"};

    for (const char* part : fuzz::LifetimeGame::PARTS) {
        // A file that is loaded already loads nothing (the loader reads it again to find that out: skipped).
        tables[LOAD_FILE].push_back(Action{Host::LINE, call("CNVLOADER", "LOAD", quoted(part)), 0, 0, part});
        add(RELEASE_FILE, call("CNVLOADER", "RELEASE", quoted(part)));
    }
    for (const char* cls : {"K", "QK"}) {
        for (const char* instance : kInstances) {
            add(NEW_INSTANCE, call(cls, "NEW", quoted(instance)));
            add(DELETE_INSTANCE, call(cls, "DELETE", quoted(instance)));
        }
    }
    for (const char* method : {"DOHIDE", "DOPLAY", "DOLOAD", "DOCLONE", "DOLEND"})
        for (const char* instance : kInstances) add(INSTANCE_METHOD, call(instance, method));
    for (const char* name : cloneable) add(CLONE, call(name, "CLONE", "1"));
    for (const char* name : pictures)
        for (const char* file : {"si.img", "pi.img", "qi.img"}) add(LOAD_MEDIA, call(name, "LOAD", quoted(file)));
    for (const char* name : animations)
        for (const char* file : {"sa.ann", "pa.ann", "qa.ann"}) add(LOAD_MEDIA, call(name, "LOAD", quoted(file)));
    for (const char* name : sounds)
        for (const char* file : {"beep.wav", "long.wav", "none.wav"}) add(LOAD_MEDIA, call(name, "LOAD", quoted(file)));
    for (const char* name : graphics)
        for (auto [x, y] : {std::pair{10, 20}, std::pair{50, 40}, std::pair{120, 80}, std::pair{-30, 200}})
            add(SET_POSITION, call(name, "SETPOSITION", point(x, y)));
    for (const char* name : graphics) {
        add(SHOW_HIDE, call(name, "SHOW"));
        add(SHOW_HIDE, call(name, "HIDE"));
    }
    for (const char* name : buttons)
        for (const char* method : {"ENABLE", "DISABLE", "DISABLEBUTVISIBLE"}) add(SHOW_HIDE, call(name, method));
    add(SHOW_HIDE, call("DL", "SHOW"));
    add(SHOW_HIDE, call("DL", "HIDE"));
    for (const char* name : animations) {
        add(PLAY_STOP, call(name, "PLAY", quoted("WALK")));
        add(PLAY_STOP, call(name, "PLAY", quoted("RUN")));
        add(PLAY_STOP, call(name, "STOP"));
    }
    for (const char* name : sounds) {
        add(PLAY_STOP, call(name, "PLAY"));
        add(PLAY_STOP, call(name, "STOP"));
    }
    for (auto [x, y] : kPoints) {
        tables[POINTER_MOVE].push_back(Action{Host::MOVE, "", x, y, ""});
        tables[POINTER_BUTTON].push_back(Action{Host::PRESS, "", x, y, ""});
        tables[POINTER_BUTTON].push_back(Action{Host::RELEASE, "", x, y, ""});
        for (const char* mouse : {"M", "PM"}) {
            add(MOUSE_METHOD, call(mouse, "CLICK", point(x, y)));
            add(MOUSE_METHOD, call(mouse, "MOUSERELEASE", point(x, y)));
        }
    }
    for (uint32_t step : kFrameSteps) tables[FRAME].push_back(Action{Host::FRAME, "", static_cast<int>(step), 0, ""});
    for (const char* lent : {"PI", "PA", "QI", "SA", "CQ", "PI_1"})
        for (const char* button : {"SB", "PB", "QB"})
            for (const char* method : {"SETSTD", "SETONMOVE", "SETONCLICK"}) add(LEND, call(button, method, quoted(lent)));
    for (const char* name : pictures)
        for (const char* other : pictures) add(LEND, call(name, "LINK", quoted(other)));
    for (const char* name : cloneable) add(LEND, call("G", "ADD", quoted(name)));
    for (const char* method : {"HIDE", "SHOW", "PLAY", "STOP"}) add(LEND, call("G", method));
    for (const char* name : {"SI", "SA", "PI", "QI", "CQ", "PA_1"})
        add(LEND, call("DL", "SETBACKGROUND", quoted(name)));
    for (const char* name : graphics) add(LEND, call("DL", "ADD", quoted(name)));
    for (const char* name : buttons) add(LEND, call("DL", "ADD", quoted(name)));
    for (int mode = 0; mode <= fuzz::LifetimeGame::REACTIONS; ++mode) add(REACTION, call("R", "SET", std::to_string(mode)));
    // The newer types' methods, with plain arguments.
    const char* newer[] = {
        "FT^SETSTYLE(\"BOLD\")", "FT^SETSTYLE(\"STANDARD\")", "FT^SETCOLOR(63488)", "FT^SETSIZE(8)",
        "FT^SETFAMILY(\"SANS\")", "FT^GETHEIGHT()",
        "TX^SETTEXT(\"<B>Xy<B> 42 ab\")", "TX^SETFONT(\"FT\")", "TX^SETRECT(0,0,60,30)", "TX^SETCOLOR(2016)",
        "TX^GETWORDAT(1)", "TX^SEARCH(\"ab\")", "TX^SETWORDCOLOR(1,31)", "TX^DRAWONTO(\"CV\")",
        "TX^SETCLIPPING(0,0,20,20)", "TX^SETJUSTIFY(\"CENTER\",\"TOP\")", "TX^SETTEXTDOUBLE(SV,2)",
        "EB^SETTEXT(\"abc\")", "EB^ADDTEXT(\"x\")", "EB^ACTIVE()", "EB^DEACTIVE()", "EB^SETCURSORPOS(1)",
        "EB^SETRECT(0,100,60,118)", "EB^ENABLENL(TRUE)", "EB^SETREADONLY(TRUE)",
        "TM^ENABLE()", "TM^DISABLE()", "TM^SETELAPSE(10)", "TM^RESET()", "TM^PAUSE()", "TM^RESUME()",
        "SQ^PLAY(\"TALK\")", "SQ^PLAY(\"SAY\")", "SQ^STOP()", "SQ^PAUSE()", "SQ^RESUME()", "SQ^HIDE()",
        "SQ^SETVOLUME(50)",
        "MV^PLAY()", "MV^STOP()", "MV^LOAD(\"none.mpg\")", "MV^SETPOSITION(10,10)",
        "PT^ADD(\"PV1\")", "PT^GETSIZE()",
        "FL^LINK(\"SI\")", "FL^LINK(\"TX\")", "FL^LINK(\"VG\")", "FL^START(\"SI\")", "FL^START(\"TX\")",
        "FL^STOP(\"SI\")", "FL^UNLINK(\"SI\")", "FL^SETPROPERTY(\"SPEED\",\"100\")",
        "SF^LINK(\"PI\")", "SF^LINK(\"QA\")", "SF^LINK(\"CV\")", "SF^UNLINK(\"PI\")",
        "SF^SETPROPERTY(\"CANUNDO\",\"TRUE\")",
        "CV^ADD(\"QI\",1)", "CV^ADD(\"TX\",2)", "CV^REMOVE(\"QI\")", "CV^DRAW(\"SI\",0,0)",
        "CV^ERASE(\"PI\",1,1)", "CV^CAPTURE()", "CV^CLEAR()", "CV^RECREATE(20,20,TRUE,FALSE,0,FALSE)",
        "CV^SETASBUTTON(TRUE)",
        "CO^ADD(\"SI\")", "CO^REMOVE(\"SI\")", "CO^REDRAW()", "CO^REFRESH()", "CO^ENABLENOTIFY(FALSE)",
        "CO^ENABLENOTIFY(TRUE)", "CO^GETGRAPHICSAT(10,10)",
        "PN^ADD(\"a\",1,1,\"SI\",0)", "PN^ADD(\"b\",0,1,\"PA\",1)", "PN^ADD(\"c\",2,2,\"TX\",1)",
        "PN^REMOVE(\"a\")", "PN^SETGRID(10,10)", "PN^MOVE(5,5)", "PN^GETGRAPHICSAT(5,5)",
        "GB^CREATE(0,0,8,0,16,16)", "GB^DRAW(0,FALSE)", "GB^UNDO(0,FALSE)", "GB^FLUSHALL(FALSE,FALSE)",
        "SC^ADD(\"PI\")", "SC^ADD(\"QA\")", "SC^ADD(\"TX\")", "SC^REMOVE(\"PI\")", "SC^SCROLLUP(5)",
        "SC^SCROLLLEFT(5)", "SC^SETVIEWPORT(0,0,80,60)", "SC^MOVEVIEWPORT(5,5)", "SC^MOVE(3,3)",
        "VG^SETSOURCE(\"QI\")", "VG^SETMASK(\"CQ\")", "VG^SETSOURCE(\"CV\")", "VG^SETMASK(\"PA\")",
        "DV^ADD(\"TX\")", "DV^ADD(\"VG\")", "DV^SETBACKGROUND(\"CV\")", "DV^SHOW()", "DV^HIDE()",
        "DL^ADD(\"TX\")", "DL^ADD(\"PN\")", "SV^SET(\"zz\")",
    };
    for (const char* line : newer) add(NEWER, line);
    // Arguments that run script: REACT runs (with R set it releases, deletes, re-creates), in the same
    // statement, before or while the method works on its object.
    const auto kick = [](const std::string& plus) { return "[REACT^RUN()+" + plus + "]"; };
    for (const char* name : {"SI", "SA", "PI", "PA", "QI", "QA", "CQ", "TX", "CV", "PN", "VG", "EB", "MV", "SB", "PB"}) {
        add(SIDE_EFFECT, call(name, "SETPOSITION", kick("10") + ",20"));
        add(SIDE_EFFECT, call(name, "MOVE", kick("1") + ",0"));
    }
    const std::string sideEffects[] = {
        call("FT", "SETSTYLE", kick("\"BOLD\"")),    call("TX", "SETTEXT", kick("\"ab\"")),
        call("TX", "SETTEXTDOUBLE", "SV," + kick("2")), call("TX", "SETFONT", kick("\"FT\"")),
        call("CV", "ADD", "\"QI\"," + kick("1")),      call("CV", "DRAW", "\"SI\"," + kick("0") + ",0"),
        call("CV", "RECREATE", kick("20") + ",20,TRUE,FALSE,0,FALSE"),
        call("PN", "ADD", "\"a\"," + kick("1") + ",1,\"SI\",0"),
        call("SC", "SCROLLUP", kick("3")),            call("SC", "ADD", kick("\"QA\"")),
        call("TM", "SETELAPSE", kick("20")),          call("SQ", "SETVOLUME", kick("50")),
        call("SQ", "PLAY", kick("\"TALK\"")),         call("EB", "SETCURSORPOS", kick("1")),
        call("EB", "SETTEXT", kick("\"e\"")),         call("GB", "CREATE", kick("0") + ",0,8,0,16,16"),
        call("FL", "SETPROPERTY", "\"SPEED\"," + kick("50")), call("FL", "LINK", kick("\"SI\"")),
        call("SF", "LINK", kick("\"PI\"")),           call("VG", "SETSOURCE", kick("\"QI\"")),
        call("DV", "ADD", kick("\"TX\"")),            call("DL", "SETBACKGROUND", kick("\"SI\"")),
        call("MV", "SEEK", kick("0")),                call("PT", "ADD", kick("\"PV2\"")),
        call("SA", "PLAY", kick("\"WALK\"")),         call("SS", "SETVOLUME", kick("50")),
        call("SB", "SETSTD", kick("\"PI\"")),         call("G", "ADD", kick("\"PI\"")),
        call("I1", "DOPLAY", kick("1")),              call("K", "DELETE", kick("\"I1\"")),
        call("CNVLOADER", "RELEASE", kick("\"partT.cnv\"")),
    };
    for (const std::string& line : sideEffects) add(SIDE_EFFECT, line);
    for (const char* code : {"REACT", "PBEH", "QBEH"})
        for (const char* end : {"", "PBEH", "QBEH"})
            for (const char* period : {"0", "30"})
                add(TIMER, "@RUNONTIMER(" + std::string(period) + ",2," + quoted(code) + "," + quoted(end) + ")");
    return tables;
}

// --- The running game -------------------------------------------------------------------------------------

struct Game {
    fuzz::ScratchFolder folder{"ObjectLifetimeFuzz"};
    std::string fuzzerFolder;  // the current folder the fuzzer started in
    std::string engineFolder;  // the current folder the engine left behind
    platform::FakeClock* clock = nullptr;
    CCommandLine6* commandLine = nullptr;
    CLanguageOSVer* language = nullptr;
    CWindow* window = nullptr;
    CApplication* engine = nullptr;
    std::array<std::vector<Action>, KINDS> tables;
    std::vector<std::pair<std::string, timespec>> folders;  // the game's folders and their times of change
    std::vector<int16_t> mixed;                            // the mixer's output, thrown away
    int windowTimers = 0;                                  // the window's own timers
    int sceneObjects = 0;                                  // S1's own objects
    uint32_t startMs = 0;                                  // the clock at the start of every input
};

Game* g_game = nullptr;

std::string currentFolder() {
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (error) std::abort();
    return here.string();
}

void enterFolder(const std::string& path) {
    if (chdir(path.c_str()) != 0) std::abort();
}

timespec changeTime(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) std::abort();
    return status.st_mtim;
}

// Every folder of the game with its time of change (making or removing a file in it changes it).
std::vector<std::pair<std::string, timespec>> gameFolders(const fs::path& root) {
    std::vector<std::pair<std::string, timespec>> list{{root.string(), changeTime(root.string())}};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory()) list.emplace_back(entry.path().string(), changeTime(entry.path().string()));
    return list;
}

// Sets the time of change of every file and folder under root a minute back. The engine trusts a cached
// folder listing only when the folder was read well after its last change; a game written the moment the
// fuzzer starts would have every failed open (a missing sound on every hover) read its folders again for
// the first seconds of the run.
void backdate(const fs::path& root) {
    const fs::file_time_type then = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    fs::last_write_time(root, then);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) fs::last_write_time(entry.path(), then);
}

CMC_Scene* episode() {
    CMC_Application* application = g_game->engine->getMCApplicationIfc();
    return application != nullptr ? application->getCurrentScene() : nullptr;
}

CMC_Scene* currentScene() { return episode() != nullptr ? episode()->getCurrentScene() : nullptr; }

bool inScene(const char* name) {
    CMC_Scene* scene = currentScene();
    return scene != nullptr && scene->getName().equals(CXString(name));
}

// The objects the current scene holds, without the entries of the containers it links to.
int sceneObjects() {
    CMC_Scene* scene = currentScene();
    int count = 0;
    for (int i = 0; i < scene->getElementsNo(); ++i) {
        const int type = scene->getObject(i)->getType();
        if (type != CMC_ObjectTypes::SCENE && type != CMC_ObjectTypes::EPISODE && type != CMC_ObjectTypes::APPLICATION)
            ++count;
    }
    return count;
}

// Runs a statement as a behaviour of the current scene would.
void runLine(const std::string& line) {
    CMC_Scene* scene = currentScene();
    if (scene != nullptr) CMC_Behaviour::runLine(scene, scene, CXString(line.c_str()), nullptr);
}

// One frame: the clock moves on, the mixer plays what that time holds (a second at most), the window steps.
void frame(uint32_t ms) {
    g_game->clock->advance(ms);
    platform::Mixer* mixer = CSound4::m_pDirectSound;
    const int frames = static_cast<int>(std::min<uint32_t>(ms, 1000) * platform::Mixer::RATE / 1000);
    if (mixer != nullptr && frames > 0 && mixer->bufferCount() > 0) {
        g_game->mixed.resize(static_cast<std::size_t>(frames) * platform::Mixer::CHANNELS);
        mixer->mix(g_game->mixed.data(), frames);
    }
    g_game->window->domodal();
}

// Frames of ten seconds until no timer is left but the window's own (a script's timer runs two rounds), so
// that the window's trash has its purge; then the clock goes back to the inputs' start, every timer keeping
// the time since it last fired.
void resetTiming() {
    CXTimer* timers = g_game->window->GetTimerInterface();
    for (int i = 0; i < 4 && (i == 0 || timers->getCount() != g_game->windowTimers); ++i) frame(CPublicTrash::PERIOD_MS);
    CMC_Behaviour::flushTrash();
    g_game->window->getPublicTrashInterface()->onTimer(0);
    timers->pause();
    g_game->clock->set(g_game->startMs);
    timers->resume();
    CMC_VariableFactory::clearPool();
}

void enterScene() {
    runLine(call("E1", "GOTO", quoted("S1")));
    frame(0);
    if (!inScene("S1")) std::abort();
}

// Leaves S1 for S0 (S1's unload finalises and destroys whatever it holds).
void leaveScene() {
    runLine(call("E1", "GOTO", quoted("S0")));
    frame(0);
    // Every input meets the same history.
    if (CMC_Scene* current = episode()) current->getHistory()->removeAll();
}

// Takes back what an input may have added to S1, by the scripts' own means where there are some.
void resetScene() {
    runLine(call("R", "SET", "0"));
    for (const char* name : kInstances) {
        for (int i = 0; i < kMaxOperations && currentScene()->getObject(CXString(name)) != nullptr; ++i)
            runLine(call("K", "DELETE", quoted(name)));
    }
    for (const char* part : fuzz::LifetimeGame::PARTS) {
        if (currentScene()->getObject(CXString(part)) != nullptr) runLine(call("CNVLOADER", "RELEASE", quoted(part)));
    }
    // Objects replaced under their names are not finished, only unregistered: they wait in the scene's trash
    // for its end, and go now as its unload would destroy them.
    currentScene()->emptyTrash();
    g_game->window->OnLButtonUp(CXPoint(kRest.first, kRest.second), 0);
    g_game->window->OnMouseMove(CXPoint(kRest.first, kRest.second), 0);
}

// What differs from how every input must find the game; null when nothing does.
const char* unsettled() {
    if (!inScene("S1")) return "another scene is entered";
    if (sceneObjects() != g_game->sceneObjects) return "S1 holds objects of the input";
    if (currentScene()->getTrashSize() != 0) return "S1's trash holds objects";
    if (CMC_Behaviour::getTrashSize() != 0) return "the frame trash is not empty";
    if (g_game->window->GetTimerInterface()->getCount() != g_game->windowTimers) return "a timer is left";
    if (g_game->window->getPublicTrashInterface()->getSize() != 0) return "the window's trash is not empty";
    if (CSound4::m_pDirectSound != nullptr && CSound4::m_pDirectSound->bufferCount() != 0) return "a sound buffer is left";
    for (const auto& [path, time] : g_game->folders) {
        const timespec now = changeTime(path);
        if (now.tv_sec != time.tv_sec || now.tv_nsec != time.tv_nsec) return "a file was made or removed";
    }
    return nullptr;
}

void perform(const Action& action, int* frames) {
    switch (action.host) {
        case Host::LINE:
            if (action.unless.empty() || currentScene()->getObject(CXString(action.unless.c_str())) == nullptr)
                runLine(action.line);
            break;
        case Host::MOVE: g_game->window->OnMouseMove(CXPoint(action.x, action.y), 0); break;
        case Host::PRESS: g_game->window->OnLButtonDown(CXPoint(action.x, action.y), 0); break;
        case Host::RELEASE: g_game->window->OnLButtonUp(CXPoint(action.x, action.y), 0); break;
        case Host::FRAME:
            if (++*frames <= kMaxFrames) frame(static_cast<uint32_t>(action.x));
            break;
    }
}

} // namespace

// Freed memory stays with the allocator instead of going back to the system, and allocations record 5
// frames of their stack instead of 30 (see InterpreterFuzz). Freed memory is kept from reuse for the last
// 32 MiB freed instead of 256: far more than an input frees between an object's release and a later use of
// it, and the smaller quarantine keeps the heap in memory already mapped (with the larger one the inputs
// faulted in fresh pages all the time, a fifth of their cost). An ASAN_OPTIONS setting still wins.
extern "C" const char* __asan_default_options() {
    return "allocator_release_to_os_interval_ms=-1:malloc_context_size=5:quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_game = new Game();
    g_game->fuzzerFolder = currentFolder();
    const std::string artifacts = "-artifact_prefix=" + g_game->fuzzerFolder + "/";
    fuzz::DefaultFlags::add(argc, argv, {"-max_len=97", "-entropic_feature_frequency_threshold=8", artifacts.c_str()});

    const fs::path root = g_game->folder.path();
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    fuzz::LifetimeGame::write(root);
    g_game->tables = operationTables();
    g_game->clock = new platform::FakeClock(5000);

    CWindow::setScreenFactory(&CScreenSetup::instance());
    // The engine's mixer without a device: the frames mix what plays.
    CSound4::CreateDirectSoundInterface(nullptr, false);
    CMediaSetup::install();
    CMC_InteractiveTypes::registerAll();
    CMC_ScriptTypes::registerAll();
    useBudgetedRunners();
    CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);

    enterFolder(root.string());
    g_game->commandLine = new CCommandLine6("-path GAME");
    g_game->language = new CLanguageOSVer();
    // A headless window without an input thread (the pointer input comes from the operations).
    g_game->window = new CWindow(nullptr, nullptr, g_game->language, CXSize(kScreenWidth, kScreenHeight), nullptr,
                                 CXString(root.string().c_str()), true);
    g_game->window->OnActivateApp(true);
    g_game->engine = new CApplication(g_game->window, CXString(), CXString(), g_game->commandLine);
    if (!g_game->engine->preinitializeApplication(true) || g_game->window->CreateSurface(nullptr) != 0) std::abort();
    frame(0);
    if (!inScene("S0")) std::abort();
    g_game->startMs = g_game->clock->tickCount();
    refillBudget();
    enterScene();
    g_game->sceneObjects = sceneObjects();
    resetScene();
    resetTiming();
    g_game->windowTimers = g_game->window->GetTimerInterface()->getCount();
    backdate(root);
    g_game->folders = gameFolders(root);
    g_game->engineFolder = currentFolder();
    enterFolder(g_game->fuzzerFolder);

    std::atexit([] {
        enterFolder(g_game->engineFolder);
        delete g_game->engine;
        delete g_game->window;
        CMC_Behaviour::doneTrash();
        delete g_game->language;
        delete g_game->commandLine;
        CWindow::setCDPath(CXString());
        CRefreshScreen::setDefUnitSource(nullptr);
        CWindow::setScreenFactory(nullptr);
        delete g_game->clock;
        enterFolder(g_game->fuzzerFolder);
        delete g_game;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enterFolder(g_game->engineFolder);
    platform::CrtRandom::srand(g_game->startMs);
    refillBudget();
    int frames = 0;
    const std::size_t operations = std::min<std::size_t>(size / 2, kMaxOperations);
    for (std::size_t i = 0; i < operations; ++i) {
        const std::vector<Action>& table = g_game->tables[data[2 * i] % KINDS];
        perform(table[data[2 * i + 1] % table.size()], &frames);
    }
    // The taking back has a budget of its own.
    refillBudget();
    if (size % 2 == 1 && data[size - 1] < 16) {
        leaveScene();
        enterScene();
    } else {
        resetScene();
    }
    resetTiming();
    if (const char* left = unsettled()) {
        std::fprintf(stderr, "ObjectLifetimeFuzz: the input left the game otherwise than it found it: %s\n", left);
        std::abort();
    }
    g_game->engineFolder = currentFolder();
    enterFolder(g_game->fuzzerFolder);
    return 0;
}
