#pragma once
#include "script/CMC_Object.h"
#include "script/CMC_Result.h"
#include "shell/CTimerNotificator.h"

#include <cstdint>
#include <vector>

class CMC_Behaviour_Entry;
class CMC_BasicCondition;
class CMC_StatementHook;
class CXArray;
class CXTimer;
class CXVector;
class CPublicTrash;

// A named block of script code (type 13, keyword "BEHAVIOUR"). It holds the
// code text and an optional condition, splits the code into statements once
// (at init or setParams; CMC_Behaviour_Entry) and runs them in order with an
// object as THIS and argument texts as $1 ... $9. A run owns the objects
// declared for its own duration (addTempObject) and releases them when it
// ends; a behaviour can run itself on the window's software timer; and the
// class keeps the engine's deferred-deletion list (the trash).
//
// A timer holds its end behaviour and a behaviour its condition through
// handles: one destroyed meanwhile is simply not run or not tested. A timer
// releases an end behaviour only when it made it itself.
//
// Statements give CMC_Results; a control code ends the run, and only BREAK
// is reported (run gives true).
//
// Runs nest in any number, recursion included, as far as the thread's
// stack allows: each run is a level of the thread's depth budget
// (CDepthBudget), and a run the stack has no room for is refused like a run
// of a disabled behaviour.
//
// The static runLine / resolveParameter family evaluates a text at once
// without keeping a parsed form (the operands of inline comparisons).
class CMC_Behaviour : public CMC_Object, public CTimerNotificator {
public:
    /// An empty behaviour (empty name and code) owned by the container, for the binary form.
    explicit CMC_Behaviour(CMC_ObjectsContainer* container);
    /// A behaviour from a definition element: name, "CODE" (trimmed, one pair of braces dropped),
    /// "CONDITION", then its event bindings.
    CMC_Behaviour(CMC_ObjectsContainer* container, CMElement* element);
    /// A behaviour made in code with that name and code text (trimmed, one pair of braces dropped),
    /// owned by (not registered in) the container. It has no statements until init or setParams.
    CMC_Behaviour(CMC_ObjectsContainer* container, const CXString& name, const CXString& code);
    /// Removes its timer, releases the statements and the remaining temporary objects.
    ~CMC_Behaviour() override;

    /// "ONINIT", "ONDONE", "ONSIGNAL".
    CXString** getBehavioursList() override;
    /// The object head, then the code and the condition's name.
    void serialize(CXArchive* archive) override;
    /// Fires ONINIT when bound, then parses the code into statements (earlier ones released first).
    void init() override;
    /// Releases the statements (with flag false also the temporary behaviours of their code blocks), then
    /// CMC_Object::done.
    bool done(bool flag) override;

    /// Runs the statements with the object as THIS and the texts as $1, $2, ...; with useCondition the
    /// condition must hold first. True only when a statement broke the run with BREAK. Nothing runs (false)
    /// while disabled, without statements, or when the thread's stack has no room for another run.
    virtual bool run(CMC_Object* object, CXArray* arguments, bool useCondition);
    /// Hands an object to the current run: at the end of the run it is taken out of the container and
    /// deleted, unless it has been destroyed or has left the container meanwhile (whoever took it owns it).
    virtual void addTempObject(CMC_Object* object);
    /// Runs the behaviour every interval ms on the window's timers until tickLimit runs (0 or less: until
    /// a break); takes over the argument list (its first element receives the tick count). The end
    /// behaviour (may be null) runs once when the timer run ends, if it still exists then; it is not the
    /// timer's, which leaves it as it is.
    virtual void runOnTimer(int interval, int tickLimit, CXArray* arguments, CMC_Behaviour* endBehaviour);
    /// The same, with an end behaviour made for this timer run when madeForTimer is set: when the timer run
    /// ends (or the timer behaviour is destroyed) that end is taken out of its container and destroyed,
    /// unless it has left the container meanwhile.
    void runOnTimer(int interval, int tickLimit, CXArray* arguments, CMC_Behaviour* endBehaviour, bool madeForTimer);
    /// The BEHAVIOUR method BREAK: removes the timer, marks the behaviour for deletion, takes it out of
    /// its container and releases the timer arguments.
    virtual void _break();
    /// One timer tick (CTimerNotificator).
    void onTimer(int id) override;

    /// Re-parses the code with $1 ... $9 replaced by the texts of the arguments (the code stays).
    void setParams(CXArray* arguments);
    /// Looks the condition name up through the owner container (null when it names nothing).
    virtual void resolveCondition();

    /// The code text.
    const CXString& getCode() const { return m_code; }
    /// The name of the condition ("CONDITION"), empty when none. (The misspelt name is kept for callers written
    /// against it.)
    CXString getCodition() const { return m_conditionName; }
    /// The name of the condition ("CONDITION"), empty when none.
    const CXString& getConditionName() const { return m_conditionName; }
    /// The condition object found by resolveCondition while it exists, or null.
    CMC_Object* getCondition() const { return m_condition.get(); }
    /// The condition object as a condition, or null when there is none or it is no condition.
    CMC_BasicCondition* getConditionInterface() const;
    /// The parsed statements: a null-terminated array, or null before init / for empty code.
    CMC_Behaviour_Entry** getLines() const { return m_lines; }
    /// The number of parsed statements.
    int getLinesCount() const;
    /// Whether runs do anything.
    bool isEnabled() const { return m_enabled; }
    /// Switches runs on or off.
    void enable(bool on) { m_enabled = on; }
    /// The debugger's breakpoint (-1 none; any other value stops the behaviour at its first method call
    /// while a debugger is registered).
    int getBreakpoint() const { return m_breakpoint; }
    /// Sets the breakpoint (-1: none).
    void setBreakpoint(int line) { m_breakpoint = line; }
    /// Clears the breakpoint.
    void resetBreakpoint() { m_breakpoint = -1; }
    /// The number of runs that did anything while a debugger was registered.
    int getCalls() const { return m_calls; }
    /// The average time of those runs in milliseconds (total / count, whole), 0 without runs.
    unsigned long getAvgBehTime() const;
    /// The total time of those runs in milliseconds, 0 without runs.
    unsigned long getTotalBehTime() const;
    /// The id of the behaviour's window timer (a counter value; 0 before runOnTimer).
    int getTimerId() const { return m_timerId; }
    /// The end behaviour of the timer run while it exists and the run has not ended, or null.
    CMC_Behaviour* getEndBehaviour() const;
    /// The number of temporary objects the current run holds.
    int getTempObjectsCount() const;

    /// The number of behaviour runs in progress (nested in one another).
    static int getRunNesting() { return s_runNesting; }

    /// The trash: objects whose deletion waits for the next frame.
    static void initTrash();
    static void doneTrash();
    /// Appends the object unless it is there already, in constant time (creates the trash when missing).
    static void addToTrash(CXObject* object);
    /// Deletes every object in the trash, in order, and empties it; while a behaviour runs it waits for the
    /// next call (the running statements may still use what is in it).
    static void flushTrash();
    /// The number of objects in the trash (0 without one).
    static int getTrashSize();

    /// Immediate evaluation of a parameter text (an inline comparison's operand): a variable, a literal,
    /// an expression (put in the trash), a call; nothing when it yields nothing.
    static CMC_Result resolveParameter(CMC_ObjectsContainer* container, CMC_Object* object, const CXString& text,
                                        CMC_Behaviour* behaviour);
    /// The parameter texts split at top-level commas and evaluated; a new vector (the caller owns it and
    /// releases its values) or null for an empty text.
    static CXVector* resolveParameters(CMC_ObjectsContainer* container, CMC_Object* object, const CXString& text,
                                       CMC_Behaviour* behaviour);
    /// The object named by the part before the first "^" ("#x" index, "*name" indirect, THIS, a name) and
    /// in method the text after the last "^".
    static CMC_Object* resolveObject(CMC_ObjectsContainer* container, CMC_Object* object, const CXString& text,
                                     CXString* method, CMC_Behaviour* behaviour);
    /// Parses and runs one call text at once; a text nested deeper than the depth budget admits runs nothing.
    static CMC_Result runLine(CMC_ObjectsContainer* container, CMC_Object* object, const CXString& line,
                              CMC_Behaviour* behaviour);

    /// The code trimmed of blanks with one leading "{" and one trailing "}" dropped.
    static CXString unbrace(const CXString& code);

protected:
    /// Leaves its timer and lets go of its end behaviour, statements and temporary objects while its
    /// container still exists (after the current run when it is running).
    void onDiscard() override;

private:
    // The statements run with the development edition's debugger told of each (counted and timed).
    bool runTraced(CMC_StatementHook* hook, CMC_Object* object, CXArray* arguments);
    // Releases the temporary objects from that position on, in order (see addTempObject).
    void flushTempObjects(std::size_t from);
    // Releases the statements (see done); kept aside while a run of this behaviour is in progress.
    void releaseLines(bool keepTempBehaviours);
    // Ends a timer run (or a BREAK): timer removed, marked for deletion, out of the container, arguments
    // released.
    void leaveTimer();
    // Releases what the behaviour holds in its container once it has left it for the window's trash.
    void leftContainer();
    // The work deferred to the end of the outermost run: retired statements, released arguments.
    void finishOutermostRun();
    // Lets go of the end behaviour; one made for the timer run goes (destroyMadeEnd).
    void releaseEndBehaviour();
    // Takes an end behaviour made for a timer run (null: none) out of its container and destroys it; one
    // that has left the container, or is running, is left alone.
    static void destroyMadeEnd(CMC_Behaviour* end);

    CXString m_code;
    CXString m_conditionName;
    CMC_ObjectHandle m_condition;  // the container's
    CMC_Behaviour_Entry** m_lines = nullptr;
    int m_tickCount = 0;
    int m_tickLimit = 0;
    CXArray* m_timerArguments = nullptr;
    CMC_ObjectHandle m_endBehaviour;   // a CMC_Behaviour
    bool m_ownsEnd = false;            // the end behaviour was made for this timer run
    std::vector<CMC_ObjectHandle> m_tempObjects;  // the current run's objects (addTempObject)
    bool m_enabled = true;
    int m_breakpoint = -1;
    int m_calls = 0;                   // runs counted while a debugger was registered
    uint32_t m_totalTime = 0;          // their milliseconds, added up
    int m_timerId = 0;                 // a CXTimer::newId value, 0 before runOnTimer
    CXTimer* m_timers = nullptr;       // the window's timers that runOnTimer registered with
    CPublicTrash* m_windowTrash = nullptr;  // the window's trash that runOnTimer handed it to
    int m_runDepth = 0;                // nested runs of this behaviour in progress
    bool m_left = false;               // left its container for the window's trash
    std::vector<CMC_Behaviour_Entry**> m_retiredLines;  // replaced while running; freed after the run
    CXArray* m_pendingArguments = nullptr;  // timer arguments released when the current run ends

    // The trash: its objects in the order they came, and the same as a set for the "already there" test.
    struct Trash;
    // Deletes what is in the trash now, in order (the trash exists).
    static void deleteTrashed();
    static Trash* s_trash;
    static int s_runNesting;  // behaviour runs in progress, of all behaviours
};
