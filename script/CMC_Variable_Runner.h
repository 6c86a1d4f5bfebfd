#pragma once
#include "script/CMC_Runner.h"

#include <span>

class CMC_Variable;

// The one runner of the value objects INTEGER (1), STRING (2), BOOL (3),
// DOUBLE (4) and EXPRESSION (12): assignment and arithmetic through the value
// operations, numeric functions, string editing and searching, a random
// number and a file copy. Numbers it does not know go to the common methods
// of CMC_Runner. It keeps nothing between calls but its method table.
//
// Results are pooled values (valid until the pools are cleared after the
// frame), GET on a BOOL or an EXPRESSION gives the target itself, and most
// methods give nothing.
//
// Every argument is read through the bounds-checked getters of CMC_Runner
// into a plain number or text before anything is assigned or a result is
// taken from a pool. Cases the methods' rules leave open are settled so:
// - A call with fewer arguments than its method reads (or an argument with no
//   form of the type read) does nothing and gives nothing; ISUPPERLETTER and
//   COPYFILE then give false.
// - A method that reads or writes the target as one type refuses every other
//   target type (nothing, no result); LENGTH on an INTEGER gives the DOUBLE
//   length and stores it rounded (half away from zero) in the INTEGER.
//   Targets that are no value object get nothing from any method except
//   RANDOM, ISUPPERLETTER (false) and COPYFILE, which do not use the target.
// - String indexes outside the text: reads give the empty text (GET) or false
//   (ISUPPERLETTER), FIND gives -1 (not found), edits (SUB, CUT, REPLACEAT,
//   INSERTAT) change nothing. A start lies inside when it is 0 to the length
//   (a single character 0 to length - 1); a count must keep the end inside.
// - A number that must become a 32-bit integer (POWER on an INTEGER, ROUND,
//   the ARCTANEX offset) but lies outside that range or is NaN becomes
//   -2147483648, the x86 "integer indefinite" (kept for scripts written
//   against it).
// - A text edit whose result would exceed MAX_TEXT characters is not made
//   (INSERTAT stops before the repetition that would); INSERTAT repeats at
//   most MAX_REPEAT times.
// - RANDOM seeds the C runtime generator once per thread on its first call,
//   not at every call (a reseed with the time in seconds repeats the values
//   of calls within one second).
// - COPYFILE copies only inside the game's folders (CPath::resolveGameFileNameEx)
//   and never onto the engine's own files (CPath::resolveGameWriteNameEx); a
//   refused name gives false like a failed copy.
class CMC_Variable_Runner : public CMC_Runner {
public:
    /// The script method numbers (19 and 42 to 47 are none).
    enum Method {
        SET = 1,
        SWITCH = 2,
        CLEAR = 3,
        INC = 4,
        DEC = 5,
        ADD = 6,
        MUL = 7,
        RESETINI = 8,
        SETDEFAULT = 9,
        SUB = 10,
        DIV = 11,
        MOD = 12,
        ABS = 13,
        AND = 14,
        OR = 15,
        NOT = 16,
        XOR = 17,
        POWER = 18,
        SQRT = 20,
        CLAMP = 21,
        LENGTH = 22,
        ARCTAN = 23,
        GET = 24,
        MINA = 25,
        MAXA = 26,
        ARCTANEX = 27,
        SINUS = 28,
        COSINUS = 29,
        UPPER = 30,
        FIND = 31,
        CUT = 32,
        REPLACEAT = 33,
        INSERTAT = 34,
        REPLACE = 35,
        ROUND = 36,
        ISUPPERLETTER = 37,
        SGN = 38,
        COPYFILE = 39,
        RANDOM = 40,
        LOG = 41,
        LOWER = 48,
    };

    /// The longest text a string edit may produce (the longest text the engine's archives read back).
    static constexpr int MAX_TEXT = 64 * 1024 * 1024;
    /// The most repetitions one INSERTAT makes.
    static constexpr int MAX_REPEAT = 10000;

    /// A runner without its method table (prepareMthHashSet builds it).
    CMC_Variable_Runner();
    /// The base runner's clean-up.
    ~CMC_Variable_Runner() override;

    /// The common methods first, then the 41 value methods in their registration order.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the value method of that number on the target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;
    /// SET, ADD, SUB, MUL, DIV and MOD read their parameters only.
    bool onlyReadsParameters(int method) override;

    /// The 41 value methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of types 1, 2, 3, 4 and 12 (pVariableRunner).
    static bool registerWithFactory();

private:
    // Methods of the value operations.
    CMC_Variable* set(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _switch(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* clear(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* inc(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* dec(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* add(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* mul(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* sub(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* div(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* mod(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* resetINI(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* setDefault(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    // Numeric methods.
    CMC_Variable* abs(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _and(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _or(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _not(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _xor(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* power(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* log(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* sqrt(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* sgn(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* clamp(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* length(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* arcTan(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* arcTanEX(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* mina(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* maxa(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* sind(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* cosd(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* round(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* random(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    // String methods (GET also serves INTEGER and DOUBLE).
    CMC_Variable* get(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* upper(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* lower(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* find(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* cut(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* replaceAt(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* insertAt(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* replace(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* isUpperLetter(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    // The file copy.
    CMC_Variable* copyFile(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);

    // ADD, SUB, MUL, DIV and MOD: the target's calculate with the first argument, assigned through set;
    // a pooled copy of the outcome when asked for.
    CMC_Variable* arithmetic(CMC_Object* target, CXVector* parameters, int op, bool giveResult);
    // Reads argument index as a number or text; false when it is missing or has no such form.
    bool readInteger(CXVector* parameters, int index, int* value);
    bool readDouble(CXVector* parameters, int index, double* value);
    bool readText(CXVector* parameters, int index, CXString* value);
};
