#pragma once
#include "script/CMC_Object.h"

#include <vector>

class CMC_Behaviour;
class CMC_Runner;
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
// result: a CMC_Variable pointer, null, or a control code -1 / -2 / -3. The
// pointer may stand for any script object (a value statement naming an
// ANIMO yields the ANIMO): whoever needs a value takes it through valueOf.
//
// Runs are re-entrant: a statement reached again through its own call or
// parameters works on a copy of its parameter values, and statements that a
// behaviour re-parses while it runs are kept until that run ends.
//
// Forms: OBJ^METHOD(...), @FUNCTION(...) (the type-0 runner with the owning
// behaviour as subject), THIS^METHOD(...), *NAME^METHOD(...) and
// *[EXPR]^METHOD(...) (indirect), names with $1 ... $9 (resolved at run),
// STRUCT|FIELD (resolves nothing until STRUCTURE exists), [A OP B] (an
// inline expression), and value statements (a name, a number, a quoted
// text). Parameters add {CODE} and "{CODE}" (code blocks, made into
// behaviours "temp_N", passed as a STRING "temp" holding that name) and
// &NAME (the variable itself; a temporary one is looked up at each run).
class CMC_Behaviour_Entry : public CMC_Object {
public:
    /// The form the statement was parsed into.
    enum Form { VALUE, EXPRESSION, GLOBAL, INDIRECT, THIS_CALL, DYNAMIC, CALL };

    /// Parses one statement of the owner's code (a trailing ";" is dropped). The owner's container is the
    /// scope names are resolved in.
    CMC_Behaviour_Entry(CMC_Behaviour* owner, const CXString& text);
    /// Releases what the statement built (see the destruction rules of statements).
    ~CMC_Behaviour_Entry() override;

    /// Splits code into statements at ";" outside parentheses, dropping blanks; text after the last ";"
    /// is no statement. A new null-terminated array of new statements (free with deleteCodeLines).
    static CMC_Behaviour_Entry** getCodeLines(CMC_Behaviour* owner, const CXString& code);
    /// Deletes the statements of such an array (each with its release flag as set) and the array.
    static void deleteCodeLines(CMC_Behaviour_Entry** lines);

    /// Runs the statement with obj as THIS and the texts of args as $1 ... $9 (either may be null).
    CMC_Variable* run(CMC_Object* obj, CXArray* args);

    /// The text with $1 ... $9 replaced by the argument texts (a "$" not followed by a digit naming an
    /// argument stays). The result grows as needed.
    static CXString fillParams(const CXString& text, CXArray* args);
    /// The characters of the text from start up to end (exclusive), clamped, in a string of their own size.
    static CXString part(const CXString& text, int start, int end);
    /// The value's text (converted to STRING when it is another value; empty for null or a code).
    static CXString getStringValue(CMC_Variable* value);
    /// Takes the next number of the counter that numbers code-block behaviours ("temp_N", "xtemp_N").
    static int nextTempNumber();
    /// Hands a statement or method result back: a pooled value goes back to its pool; null, control
    /// codes and any other object are left alone.
    static void releaseResult(CMC_Variable* result);
    /// A statement or method result as a value object: null for null, a control code or an object that
    /// is no value (a statement naming an ANIMO yields the ANIMO itself).
    static CMC_Variable* valueOf(CMC_Variable* result);
    /// The runner of a target: the factory's for its type, else the target's own (null for null).
    static CMC_Runner* runnerOf(CMC_Object* target);

    /// The text the statement was built from.
    CXString getLine() const { return m_line; }
    /// The target fixed at parse time (or found by the latest indirect / "$" run), or null.
    CMC_Object* getObject() const { return m_target; }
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
    /// The runner fixed at parse time, or null.
    CMC_Runner* getStatementRunner() const { return m_runner; }
    /// Whether it is an indirect ("*") call.
    bool isReference() const { return m_indirect; }
    /// The parsed form.
    Form getForm() const { return m_form; }
    /// Whether every parameter was fixed at parse time.
    bool hasFixedParameters() const { return m_fixedParams; }
    /// Whether the destructor deletes the temporary behaviours of the statement's code blocks.
    void releaseTempBeh(bool release) { m_releaseTempBeh = release; }

private:
    // What the statement made for a parameter value, so that it knows what to release.
    enum class Made : unsigned char { NOTHING, EXPRESSION, CODE_BLOCK, XCODE_BLOCK, REFERENCE, PRIVATE, RESULT };
    // What the parse fixed for one parameter.
    struct Param {
        Made made = Made::NOTHING;
        CMC_Behaviour* block = nullptr;  // the code block's behaviour (compared, never dereferenced late)
        CXString blockName;
        bool blockHasDollar = false;     // re-parsed with the run's arguments before each call
        bool lookupReference = false;    // &NAME of a temporary variable: looked up at each run
        CXString referenceName;
    };

    // The parameter text of a statement whose first "(" is at open.
    static CXString parameterText(const CXString& s, int open);
    // Parses the parameter text into values and nested statements.
    void parseParameters(const CXString& text);
    // Classifies a substituted parameter text at run time; sets made to what it built.
    CMC_Variable* evaluateAtRun(const CXString& text, CMC_Object* obj, CXArray* args, Made* made);
    // Releases a run-time parameter value.
    void releaseRunValue(CMC_Variable* value, Made made);
    // The result of a value statement or of an inline expression with "$".
    CMC_Variable* runValue(CXArray* args);
    // A new temporary behaviour of a code block registered in the container; its name in name.
    CMC_Behaviour* makeCodeBlock(const char* prefix, const CXString& code, CXString* name);
    // Removes and deletes the code block when the container still holds exactly it under that name.
    void dropCodeBlock(const CXString& name, CMC_Behaviour* block);
    // The method number for a runner found at run time (kept for the last runner seen).
    int cachedMethod(CMC_Runner* runner);

    // The shared counter of code-block behaviours ("temp_N", "xtemp_N").
    static int s_tempCounter;
    // The nesting and the budgets (statements, characters) of statements built at run time from
    // substituted parameter texts within one outermost evaluation.
    static int s_substitutedDepth;
    static int s_substitutedBudget;
    static int s_substitutedTextBudget;

    CXString m_line;
    CMC_Behaviour* m_owner;
    Form m_form = VALUE;
    CXString m_objectName;
    CMC_Object* m_target = nullptr;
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
    bool m_dynamic = false;
    bool m_lineHasDollar = false;
    bool m_methodHasDollar = false;
    CMC_Object* m_valueObject = nullptr;
    CXString m_valueText;
    bool m_valueHasDollar = false;
    bool m_structField = false;             // a value "STRUCT|FIELD" (resolves nothing until STRUCTURE)
    bool m_ownsValueObject = false;
    CMC_Variable* m_literal = nullptr;      // a value statement's literal, read once (owned, in no pool)
    CMC_Object* m_indirectSource = nullptr;
    bool m_ownsIndirectSource = false;
    bool m_releaseTempBeh = true;
    int m_running = 0;                      // runs of this statement in progress (recursion)
    CMC_Runner* m_cachedRunner = nullptr;
    int m_cachedMethod = -1;
};
