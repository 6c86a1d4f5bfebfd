#pragma once
#include "script/CMC_Object.h"
#include "script/CMC_Result.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMC_Behaviour;
class CMC_Expression;
class CMC_Runner;
class CMC_StatementHook;
class CMC_Variable;
class CXArray;
class CXVector;

// One parsed statement of a behaviour's code, also the parsed
// form of a single parameter and of the operands of conditions and
// expressions. Named "code", type -100, never registered in a container.
//
// A statement is parsed once, when it is built: its form, its target, runner
// and method number (when the target exists, is not temporary and the form
// fixes it), and its parameters (fixed values, or nested statements that
// compute them at each run). A run only resolves what could not be fixed,
// evaluates the parameters, calls the method by number and hands back the
// result (CMC_Result): nothing, a script object (a value statement naming
// an ANIMO yields the ANIMO; whoever needs a value takes its value view), or
// a control code.
//
// Text nested in a statement (its parameters, brackets, code blocks) is
// parsed into nested statements that share the outermost statement's text,
// so the parsed form of deeply nested text takes memory in proportion to
// the text. Each nesting level counts against the thread's depth budget
// (CDepthBudget): a statement with text nested deeper than it admits is
// refused whole and yields nothing. Each run is an evaluation level of the
// same budget; a run the stack has no room for yields nothing.
//
// Runs are re-entrant: a statement reached again through its own call or
// parameters works on a copy of its parameter values, and statements that a
// behaviour re-parses while it runs are kept until that run ends.
//
// Forms: OBJ^METHOD(...), @FUNCTION(...) (the type-0 runner with the owning
// behaviour as subject), THIS^METHOD(...), *NAME^METHOD(...) and
// *[EXPR]^METHOD(...) (indirect), names with $1 ... $9 (resolved at run),
// STRUCT|FIELD (the field itself, looked up at every run), [A OP B] (an
// inline expression), and value statements (a name, a number, a quoted
// text). Parameters add {CODE} and "{CODE}" (code blocks, made into
// behaviours "temp_N", passed as a STRING "temp" holding that name) and
// &NAME (the variable itself; a temporary one is looked up at each run).
//
// The target of a call by name and what a value statement's name stands
// for are kept from run to run, through handles, together with the names
// generation of their lookup (CMC_ObjectsContainer::namesGeneration): they
// are looked up again as soon as any container's names have changed (an
// object added, replaced, renamed and registered again, removed) or the
// object kept has been destroyed, so a run always reaches what holds the
// name at that moment. A value statement's name stands for any object (no
// temporary) only when the parse found that very object; what holds the
// name only since then counts when it is a value, else the name is a text.
// A plain literal parameter is read once, at the parse, and lent to a
// method that only reads its parameters (CMC_Runner::onlyReadsParameters);
// any other method gets a pooled copy.
//
// Arguments before their object: every parameter is evaluated, left to
// right, before the target is looked up and the method is called, and an
// EXPRESSION among them (inline "[...]", a declared one named, one a nested
// call yields) is calculated there, once, and handed to the method as a
// pooled copy of its result. So no script runs while a method reads its
// parameters, and a method reads an argument as often as it likes at the
// cost of one evaluation. Code blocks stay code (the STRING naming their
// behaviour) and &NAME stays the variable itself. The target is looked up
// after the arguments ran: what they released, deleted or replaced is not
// called (a target the arguments finished, THIS included, gives the call
// nothing), what took its name is.
//
// The other things the parse found in the container (indirect source,
// &NAME variable, code blocks) are held through handles: when such an
// object is destroyed, the statement looks the name up at each run instead,
// as if it had not been there when the statement was parsed.
class CMC_Behaviour_Entry : public CMC_Object {
public:
    /// The form the statement was parsed into.
    enum Form { VALUE, EXPRESSION, GLOBAL, INDIRECT, THIS_CALL, DYNAMIC, CALL };

    /// Parses one statement of the owner's code (a trailing ";" is dropped). The owner's container is the
    /// scope names are resolved in.
    CMC_Behaviour_Entry(CMC_Behaviour* owner, const CXString& text);
    /// Parses the statement that is the stretch `text` of the shared source (text lies inside *source), as
    /// the constructor above does; nested statements and inline expressions are made this way.
    CMC_Behaviour_Entry(CMC_Behaviour* owner, std::shared_ptr<const std::string> source, std::string_view text);
    /// Releases what the statement built (see the destruction rules of statements).
    ~CMC_Behaviour_Entry() override;

    /// Splits code into statements at ";" outside parentheses, dropping blanks; text after the last ";"
    /// is no statement. A new null-terminated array of new statements (free with deleteCodeLines).
    static CMC_Behaviour_Entry** getCodeLines(CMC_Behaviour* owner, const CXString& code);
    /// Deletes the statements of such an array (each with its release flag as set) and the array.
    static void deleteCodeLines(CMC_Behaviour_Entry** lines);

    /// Runs the statement with obj as THIS and the texts of args as $1 ... $9 (either may be null).
    CMC_Result run(CMC_Object* obj, CXArray* args);

    /// The text with $1 ... $9 replaced by the argument texts (a "$" not followed by a digit naming an
    /// argument stays). The result grows as needed.
    static CXString fillParams(const CXString& text, CXArray* args);
    /// The characters of the text from start up to end (exclusive), clamped, in a string of their own size.
    static CXString part(const CXString& text, int start, int end);
    /// The object's text: a value's converted to STRING, another object's name; empty for null.
    static CXString getStringValue(CMC_Object* value);
    /// Takes the next number of the counter that numbers code-block behaviours ("temp_N", "xtemp_N").
    static int nextTempNumber();
    /// Hands a statement or method result back: a pooled value goes back to its pool; nothing, control
    /// codes and any other object are left alone.
    static void releaseResult(CMC_Result result);
    /// The runner of a target: the factory's for its type, else the target's own (null for null).
    static CMC_Runner* runnerOf(CMC_Object* target);
    /// What an EXPRESSION argument stands for, calculated now: a pooled copy of its result (null without
    /// one). Any other object is handed back as it is.
    static CMC_Object* settledArgument(CMC_Object* argument);

    /// The text the statement was built from.
    CXString getLine() const { return CXString(m_text); }
    /// The same text, without a copy (valid while the statement exists).
    std::string_view getLineView() const { return m_text; }
    /// The target kept from the latest lookup (at the parse or a run, "$" and indirect runs included) while it
    /// exists, or null.
    CMC_Object* getObject() const { return m_target.get(); }
    /// The method number (-1 when not resolved).
    int getMethod() const { return m_method; }
    /// The method name.
    const CXString& getMethodName() const { return m_methodName; }
    /// The object name of a call.
    const CXString& getObjectName() const { return m_objectName; }
    /// The nested statements of the parameters (null elements where the value is fixed), or null.
    CXVector* getParameters() const { return m_paramStatements; }
    /// The parameter values vector (fixed values; run-time values only during a run), or null.
    CXVector* getParameterValues() const { return m_paramValues; }
    /// The runner kept from the latest lookup of the target (for "@" calls the functions' runner), or null.
    CMC_Runner* getStatementRunner() const { return m_runner; }
    /// Whether it is an indirect ("*") call.
    bool isReference() const { return m_indirect; }
    /// The parsed form.
    Form getForm() const { return m_form; }
    /// Whether every parameter was fixed at parse time.
    bool hasFixedParameters() const { return m_fixedParams; }
    /// Whether the destructor deletes the temporary behaviours of the statement's code blocks.
    void releaseTempBeh(bool release) { m_releaseTempBeh = release; }
    /// The behaviour the statement belongs to (null for a statement of no behaviour).
    CMC_Behaviour* getOwner() const { return m_owner; }

    /// The development edition's debugger: while set, every method call of a statement goes through it
    /// (tested once per call). Null in the web edition. Set by the debugger itself.
    static CMC_StatementHook* debugger;
    /// The debugger, or null when none is registered.
    static CMC_StatementHook* getDebuggerIfc() { return debugger; }

private:
    // What the statement made for a parameter value, so that it knows what to release.
    // LITERAL: the parameter statement's own prepared literal, lent for one call (never released).
    enum class Made : unsigned char { NOTHING, EXPRESSION, CODE_BLOCK, XCODE_BLOCK, REFERENCE, PRIVATE, RESULT, LITERAL };
    // What the parse fixed for one parameter.
    struct Param {
        Made made = Made::NOTHING;
        CMC_ObjectHandle block;          // the code block's behaviour
        CXString blockName;
        bool blockHasDollar = false;     // re-parsed with the run's arguments before each call
        bool lookupReference = false;    // &NAME of a temporary or lost variable: looked up at each run
        CXString referenceName;
        CMC_ObjectHandle reference;      // the variable of a REFERENCE
        CMC_Expression* expression = nullptr;  // the inline expression of an EXPRESSION (owned)
        bool plainValue = false;         // the nested statement is a plain name or literal (see plainValue())
    };

    // Takes the owner's scope and parses the text within one level of the depth budget (the constructors).
    void build();
    // Parses the statement's text.
    void parse();
    // Releases what the parse built and leaves an empty statement that yields nothing.
    void release();
    // The parameter text of a statement whose first "(" is at open.
    static std::string_view parameterText(std::string_view s, int open);
    // Parses the parameter text into values and nested statements.
    void parseParameters(std::string_view text);
    // Evaluates the parameters that are not fixed into values, marking in made what each run made; true
    // when it lent a literal (Made::LITERAL).
    bool evaluateParameters(CMC_Object* obj, CXArray* args, CXVector* values, Made* made);
    // The value of an EXPRESSION a parameter statement yielded (settledArgument), the expression released as
    // made says; made becomes RESULT.
    CMC_Object* settleResult(CMC_Object* expression, Made* made);
    // Hands back the value of the inline expression at index and puts the expression into its slot again.
    void restoreExpression(CXVector* values, int index);
    // Releases what evaluateParameters put into values.
    void releaseParameters(CXVector* values, Made* made);
    // Replaces each lent literal among the values with a pooled copy of it (for a method that may change,
    // keep or hand back its parameters).
    void copyLentLiterals(CXVector* values, Made* made);
    // Whether this is a value statement of a plain name or literal without "$" (what it yields is the
    // named object, else its literal).
    bool plainValue() const;
    // Classifies a substituted parameter text at run time; sets made to what it built.
    CMC_Result evaluateAtRun(const CXString& text, CMC_Object* obj, CXArray* args, Made* made);
    // Releases a run-time parameter value.
    void releaseRunValue(CMC_Object* value, Made made);
    // The target of a "$" call found with the run's arguments (kept as the latest target).
    CMC_Object* dynamicTarget(CXArray* args);
    // The target an indirect call's source names now (kept as the latest target).
    CMC_Object* indirectTarget();
    // Calls the method whose name has "$", by its name filled with the run's arguments.
    CMC_Result runFilledMethod(CMC_Runner* runner, CMC_Object* target, CXVector* values, CXArray* args);
    // The call of a run made through the development edition's debugger.
    CMC_Result callThroughDebugger(CMC_StatementHook* hook, CMC_Runner* runner, CMC_Object* target, CXVector* values,
                                   CMC_Object* obj, CXArray* args);
    // The result of a value statement or of an inline expression with "$".
    CMC_Variable* runValue(CXArray* args);
    // A new temporary behaviour of a code block registered in the container; its name in name.
    CMC_Behaviour* makeCodeBlock(const char* prefix, const CXString& code, CXString* name);
    // Removes and deletes the code block when the container still holds exactly it under that name.
    void dropCodeBlock(const CXString& name, CMC_Behaviour* block);
    // The method number for a runner found at run time (kept for the last runner seen).
    int cachedMethod(CMC_Runner* runner);
    // Turns each &NAME whose held variable has been destroyed into one looked up at each run.
    void dropLostReferences();
    // The target of a call by name looked up again, with its runner and method number, and kept with
    // the names generation of the lookup. Sets runner (null when there is nothing to call).
    CMC_Object* callTarget(CMC_ObjectsContainer* container, CMC_Runner** runner);
    // What a value statement's name stands for now: the object kept while no container's names have
    // changed, else looked up again, where only the object found at the parse or a value counts; null when
    // the name stands for nothing (the literal then).
    CMC_Object* namedValue(CMC_ObjectsContainer* container);

    // The shared counter of code-block behaviours ("temp_N", "xtemp_N").
    static int s_tempCounter;
    // The nesting and the budgets (statements, characters) of statements built at run time from
    // substituted parameter texts within one outermost evaluation.
    static int s_substitutedDepth;
    static int s_substitutedBudget;
    static int s_substitutedTextBudget;

    std::shared_ptr<const std::string> m_source;  // the outermost statement's text, shared with the nested ones
    std::string_view m_text;                      // this statement's stretch of it
    CMC_Behaviour* m_owner;
    Form m_form = VALUE;
    CXString m_objectName;
    CMC_ObjectHandle m_target;
    CMC_Runner* m_runner = nullptr;
    CXString m_methodName;
    int m_method = -1;
    CXVector* m_paramValues = nullptr;      // CMC_Object pointers (any object may be a parameter)
    CXVector* m_paramStatements = nullptr;  // CMC_Behaviour_Entry pointers or null
    std::vector<Param> m_params;
    std::vector<Made> m_runMade;            // per parameter: what the current run made
    bool m_indirect = false;
    bool m_this = false;
    bool m_fixedParams = true;
    bool m_heldReferences = false;          // a parameter holds an &NAME variable (Made::REFERENCE)
    bool m_dynamic = false;
    bool m_lineHasDollar = false;
    bool m_methodHasDollar = false;
    CMC_ObjectHandle m_valueObject;         // owned when m_ownsValueObject
    CXString m_valueText;
    bool m_valueHasDollar = false;
    bool m_structField = false;             // a value or call target "STRUCT|FIELD" (looked up at every run)
    bool m_ownsValueObject = false;
    CMC_Variable* m_literal = nullptr;      // a value statement's literal, read once (owned, in no pool)
    CMC_ObjectHandle m_indirectSource;      // owned when m_ownsIndirectSource
    bool m_ownsIndirectSource = false;
    bool m_releaseTempBeh = true;
    int m_running = 0;                      // runs of this statement in progress (recursion)
    CMC_Runner* m_cachedRunner = nullptr;
    int m_cachedMethod = -1;
    // The names generation (CMC_ObjectsContainer::namesGeneration) at which m_target and m_runner were
    // looked up; 0 when they must be looked up at the next run.
    unsigned long long m_targetGeneration = 0;
    // A value statement's name looked up at that names generation: the object found (m_valueFound, set
    // when m_valueHit), or nothing.
    CMC_ObjectHandle m_valueFound;
    CMC_ObjectHandle m_valueParsed;         // the object (no temporary) the name found at the parse
    unsigned long long m_valueGeneration = 0;
    bool m_valueHit = false;
};
