#pragma once
#include "core/CXObject.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_StatementHook.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDebugDialogs;
class CMC_Behaviour;
class CWindow;
class CXString;

// The development edition's script debugger. Registered as the
// interpreter's statement hook (CMC_Behaviour_Entry::debugger), it sees
// every method call of a statement: it writes a trace line to the log
// before and after the call, and it stops the script when a break was
// asked for or the running behaviour carries a breakpoint. A stop freezes
// the game (window paused, animations and sounds paused, software timers
// off) and keeps the stopped behaviour, its object and a copy of its
// argument texts; Run resumes the game and runs that behaviour once more
// from its start. Nothing blocks: the frame loop goes on with the game
// frozen.
//
// The stopped behaviour and object are held through handles: one destroyed
// meanwhile leaves the suspension. Behaviours count their runs and time
// them while the debugger is registered; it also keeps the latest statement
// lines (the execution stack), as many as the command line's "stack N"
// asks for (8 by default; 0 or less, or more than 100,000: up to 100,000,
// so that a long run's memory stays bounded). Each kept line is converted
// for the windows once, when they first show it.
//
// The state a debugger window shows is readable here: whether the game is
// stopped, where, the stopped behaviour's counts and times as texts, the
// execution stack and its settings.
class CMC_Debugger : public CXObject, public CMC_StatementHook {
public:
    /// The lines the execution stack keeps by default.
    static constexpr int DEFAULT_STACK_DEPTH = 8;
    /// The most lines it keeps, whatever its depth (0 or less: this many).
    static constexpr std::size_t UNBOUNDED_STACK_LIMIT = 100000;

    /// A running debugger (no break asked for, nothing stopped) for the window (may be null: the current
    /// window is paused at a break).
    explicit CMC_Debugger(CWindow* window);
    /// Unregisters itself when it is the interpreter's hook, and its windows when they are the refresh sink.
    ~CMC_Debugger() override;
    CMC_Debugger(const CMC_Debugger&) = delete;
    CMC_Debugger& operator=(const CMC_Debugger&) = delete;

    /// Switches the development edition on and registers the one debugger (made without a window when
    /// there is none yet) as the statement hook and its windows as the refresh sink; returns it.
    static CMC_Debugger* install();
    /// Unregisters and deletes the debugger and switches the development edition off.
    static void uninstall();
    /// The registered debugger, or null.
    static CMC_Debugger* get();
    /// The host's start: installs, attaches the window and reads "stack N" from its command line ("-stack N",
    /// "/stack N" or the bare words).
    static void initDebugger(CWindow* window);
    /// The host's end: unregisters and deletes the debugger (the edition stays).
    static void doneDebugger(CWindow* window);

    /// Takes the window to pause at a break (null: the current window).
    void attach(CWindow* window) { m_window = window; }
    /// Opens the Debug window (drawn by drawDialogs).
    void showDebugger();
    /// A command of the host's window menu; true when the debugger took it (its windows' ids, a scene
    /// position of the current episode; see CDebugDialogs).
    bool onWindowCommand(int id);
    /// Between frames: the windows' upkeep (a pressed Run, a scene chosen from the menu, the lists); true
    /// when a window is open and what it shows may have changed since the last upkeep (a statement ran, a
    /// stop came or went, a list was filled, a shown value changed), so that it is drawn again — a still game
    /// asks for no frames.
    bool upkeep();
    /// Inside an ImGui frame of a display of that size: draws the open windows; whether any is open.
    bool drawDialogs(int displayWidth, int displayHeight);
    /// The debugger's windows.
    CDebugDialogs& dialogs() { return *m_dialogs; }

    /// The statement hook: the call with its trace lines, or a stop (BREAK, no call) when a break was
    /// asked for or the behaviour has a breakpoint.
    CMC_Result call(CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement, CMC_ObjectsContainer* container,
                    CXVector* parameters, CMC_Object* target, CMC_Object* self, CMC_Runner* runner, int method,
                    const CXString& methodName, CXArray* arguments) override;
    /// Adds the statement's line to the execution stack (unless paused).
    void onStatement(CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement) override;
    /// Ends the stop's unwinding when the stopped run ends.
    void onRunEnd(CMC_Behaviour* behaviour) override;

    /// Asks for a break: the next statement that calls a method, in any behaviour, stops.
    void dbg_break() { m_breakRequest = true; }
    /// Resumes the stopped game and runs the stopped behaviour once more from its start (its breakpoint off
    /// for that run, then back). Only resumes when that behaviour or its object is gone; nothing while
    /// running. A stop that comes while it resumes the game or runs the behaviour stays, the game frozen.
    void dbg_run();
    /// Stepping: does nothing.
    void dbg_step() {}

    /// Whether a break has been asked for and no statement has reached the debugger since.
    bool isBreakRequested() const { return m_breakRequest; }
    /// Whether the game is stopped at a break.
    bool isStopped() const { return m_stopped; }
    /// The stopped behaviour while it exists (null when running or gone).
    CMC_Behaviour* getSuspendedBehaviour() const;
    /// The object the stopped behaviour was running for, while it exists.
    CMC_Object* getSuspendedObject() const { return m_suspendedObject.get(); }
    /// The copied argument texts of the stopped run.
    const std::vector<std::string>& getSuspendedArguments() const { return m_arguments; }
    /// "Running..." or, at a stop, "[" + behaviour + "] -> " + statement.
    const std::string& getStopText() const { return m_stopText; }
    /// The stopped behaviour's run count + " times" ("0 times" before a stop).
    const std::string& getCallsText() const { return m_callsText; }
    /// Its average run time + " ms" ("0 ms" before a stop).
    const std::string& getAverageText() const { return m_averageText; }
    /// Its total run time + " ms" ("0 ms" before a stop).
    const std::string& getTotalText() const { return m_totalText; }

    /// The nesting depth of the method calls in progress.
    int getCallDepth() const { return m_depth; }
    /// The number of lines the execution stack keeps (0 or less: up to UNBOUNDED_STACK_LIMIT; never more).
    int getExecStackDepth() const { return m_stackDepth; }
    /// Sets it; the oldest lines above the new limit go.
    void setExecStackDepth(int depth);
    /// Whether the execution stack is paused (keeps its lines unchanged).
    bool isExecStackPaused() const { return m_stackPaused; }
    /// Pauses or resumes the execution stack.
    void setExecStackPaused(bool paused) { m_stackPaused = paused; }
    /// The execution stack, oldest line first.
    std::vector<std::string> getExecStack() const;
    /// Line i of the execution stack (0: the oldest; i below getExecStackSize()) as the windows show it, in
    /// UTF-8: converted at the first call for that line and kept.
    const std::string& execStackLineShown(std::size_t i) const;
    /// The number of lines in the execution stack.
    std::size_t getExecStackSize() const { return m_stackCount; }
    /// The selected line of the execution stack (an index into getExecStack): the newest, except -1 (none)
    /// after the very first line at depth 0.
    int getExecStackSelection() const { return m_stackSelected ? static_cast<int>(m_stackCount) - 1 : -1; }
    /// Appends a statement's text to the execution stack (the name is not used).
    void addExecStackLine(const CXString& text, const CXString& behaviourName);

    /// A behaviour's profile as a debugger window shows it: runs + " times" (" time" for one run).
    static std::string callsText(const CMC_Behaviour& behaviour);
    /// Average run time + " ms".
    static std::string averageText(const CMC_Behaviour& behaviour);
    /// Total run time + " ms".
    static std::string totalText(const CMC_Behaviour& behaviour);
    /// The depth "stack N" asks for: N's leading number as atoi reads it (0 without one); the default when
    /// the switch is missing or has no word after it.
    static int stackDepthFrom(const CXString& word);

private:
    // The window that pauses (the attached one, else the current one).
    CWindow* window() const;
    // Freezes the game: animations and sounds, the window, the software timers.
    void pauseGame();
    // Lets it go on.
    void resumeGame();
    // Appends a line to the execution stack, dropping the oldest at the limit (the lines' storage is reused).
    void pushStackLine(std::string_view text);
    // The most lines the stack keeps now.
    std::size_t stackLimit() const;
    // Fills the stop texts for a stop at that statement.
    void onBreakpoint(CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement);
    // Writes one trace line to the log (only when a log listens).
    void dispInfo(CMC_ObjectsContainer* container, CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement,
                  int depth);

    CWindow* m_window;
    std::unique_ptr<CDebugDialogs> m_dialogs;
    CMC_ObjectHandle m_suspendedBehaviour;
    CMC_ObjectHandle m_suspendedObject;
    bool m_hadObject = false;                 // the stopped run had an object (gone when the handle is empty)
    std::vector<std::string> m_arguments;     // copies of the stopped run's argument texts
    bool m_hadArguments = false;              // the stopped run had an argument list
    bool m_breakRequest = false;
    bool m_stopped = false;
    uint64_t m_statements = 0;        // method calls the hook has seen
    uint64_t m_statementsShown = 0;   // ... as of the last upkeep
    bool m_stoppedShown = false;      // the stop as of the last upkeep
    bool m_windowsOpen = false;       // whether the last drawing had a window open
    bool m_unwinding = false;                 // a stop is leaving its run: calls return BREAK until it ends
    int m_depth = 0;
    int m_stackDepth = DEFAULT_STACK_DEPTH;
    bool m_stackPaused = false;
    // A line of the execution stack: its text and, once a window showed it, that text in UTF-8.
    struct StackLine {
        std::string text;                     // Windows-1250
        mutable std::string shown;            // UTF-8, valid when converted
        mutable bool converted = false;
    };
    std::vector<StackLine> m_stack;           // a ring of lines: m_stackCount of them from m_stackHead on
    std::size_t m_stackHead = 0;
    std::size_t m_stackCount = 0;
    bool m_stackSelected = false;             // the newest line is selected
    std::string m_stopText = "Running...";
    std::string m_callsText = "0 times";
    // The window's first texts read as the later ones do (its template's "0000 ms" looked like a figure).
    std::string m_averageText = "0 ms";
    std::string m_totalText = "0 ms";
};
