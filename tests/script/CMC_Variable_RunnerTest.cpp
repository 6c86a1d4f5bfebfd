/*
 * Runs script methods on values by name and by number, through the runner that the factory hands
 * out, and checks the target afterwards, the returned value and the change notifications. Literal
 * arguments are resolved to pooled values, collected in a list and passed to the runner, whose
 * results may be pooled too, so they must be read before the pool is cleared. A large table covers
 * edge cases, and separate tests cover numeric precision, notifications, limits and foreign
 * objects. The last fixture adds a game folder on disk to test copying files. Set-up has to
 * initialise the value pools and register the runner before the runner factory starts.
 */
#include "script/CMC_Variable_Runner.h"

#include "core/CXVector.h"
#include "platform/PathResolver.h"
#include "script/CMC_Expression.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"
#include "tests/script/ValueTestSupport.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

CXString S(const char* text) { return CXString(text); }

// A STRING that records every change notification (its changed flag).
class RecordingString : public CMC_String {
public:
    // The vector is constructed after the base class, and calls made during base construction do
    // not reach this override, so flags starts out empty.
    explicit RecordingString(const char* text) : CMC_String(S("s"), S(text)) {}
    // Forwards to the base after recording, so the value still behaves as it would in a script.
    void onChange(bool changed) override {
        flags.push_back(changed);
        CMC_String::onChange(changed);
    }
    std::vector<bool> flags;
};

// An INTEGER that records every change notification (its changed flag).
class RecordingInteger : public CMC_Integer {
public:
    // The initial value leaves no entry in flags, so a test's first entry belongs to its first
    // call.
    explicit RecordingInteger(int value) : CMC_Integer(value) {}
    void onChange(bool changed) override {
        flags.push_back(changed);
        CMC_Integer::onChange(changed);
    }
    std::vector<bool> flags;
};

// The runner as the engine reaches it: registered, made by the factory, over fresh pools.
class CMC_Variable_RunnerTest : public ::testing::Test {
protected:
    // The order matters: the runner has to be registered before the runner factory is initialised,
    // and only then can it be asked for. The fatal assertions stop a test from going on with a
    // null runner.
    void SetUp() override {
        CMC_VariableFactory::initialize();
        ASSERT_TRUE(CMC_Variable_Runner::registerWithFactory());
        CMC_RunnerFactory::initialize();
        runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::INTEGER);
        ASSERT_NE(runner, nullptr);
    }
    // Shuts down in the reverse order of SetUp, the runner factory before the value pools.
    void TearDown() override {
        CMC_RunnerFactory::done();
        CMC_VariableFactory::done();
    }

    // The arguments as the interpreter makes them from literal operands (pooled temporaries).
    CXVector* arguments(std::initializer_list<const char*> texts) {
        // Each list is a separate heap object, so the returned pointer stays valid when a later
        // call makes the outer vector grow.
        auto& list = argumentLists.emplace_back(std::make_unique<CXVector>());
        for (const char* text : texts) list->add(CMC_Variable::resolve(S(text)));
        return list.get();
    }
    // A call by name with literal arguments; no list at all when there are none, as the interpreter passes it.
    CMC_Variable* call(CMC_Object* target, const char* method, std::initializer_list<const char*> texts = {},
                       CMC_ObjectsContainer* container = nullptr) {
        // The value() call unwraps the runner's result into a plain pointer, which is null when
        // the method gives nothing back.
        return runner->run(S(method), target, container, texts.size() == 0 ? nullptr : arguments(texts)).value();
    }

    // Borrowed from the factory; the fixture never deletes it.
    CMC_Runner* runner = nullptr;
    // Keeps the lists alive until the fixture is destroyed, since callers hold only raw pointers
    // to them.
    std::vector<std::unique_ptr<CXVector>> argumentLists;
};

// A value target made from its type letter and text form: I integer, D double, S string, B bool.
std::unique_ptr<CMC_Variable> makeTarget(char type, const char* text) {
    // The caller owns the target, which has a name and is not taken from the pool, so clearing the
    // pool leaves it alone. A letter other than I, D or B, including S, gives a STRING.
    std::unique_ptr<CMC_Variable> target;
    switch (type) {
        case 'I': target = std::make_unique<CMC_Integer>(S("t")); break;
        case 'D': target = std::make_unique<CMC_Double>(S("t")); break;
        case 'B': target = std::make_unique<CMC_Bool>(S("t")); break;
        default: target = std::make_unique<CMC_String>(S("t")); break;
    }
    // The text goes through the value's own parser, so "-0.5" becomes a DOUBLE of -0.5 and "TRUE"
    // a BOOL that is set.
    target->fromString(S(text));
    return target;
}

// A result as "-" (none), "THIS" (the target itself) or the type letter, ':' and the text form.
std::string describe(CMC_Variable* result, CMC_Variable* target) {
    // Null is tested before identity, so a caller may pass a null target when "THIS" is of no
    // interest.
    if (result == nullptr) return "-";
    if (result == target) return "THIS";
    // Indexed by the type number: 1 gives I, 2 S, 3 B and 4 D. Other numbers print "?" and never
    // index outside the string. An INTEGER of 8 thus becomes "I:8".
    const char* letters = "?ISBD";
    const int type = result->getType();
    const char letter = type >= 1 && type <= 4 ? letters[type] : '?';
    return std::string(1, letter) + ":" + result->toString().str();
}

// One call of the edge table: the target, the method and its literal arguments ("" items are
// written as the quoted empty text), then the target's text form afterwards and the result.
struct Row {
    // Selects the target's type as makeTarget understands it.
    char type;
    const char* value;
    const char* method;
    // Resolved like script operands, so 5 becomes an INTEGER, 2.5 a DOUBLE and an unquoted word a
    // STRING. An empty list is passed on as a null pointer, which is how the missing-argument rows
    // are run.
    std::vector<const char*> args;
    // Compared as text, so a DOUBLE needs its five decimals, as in "2.50000", except for zero,
    // which prints as "0".
    const char* after;
    // Written in the notation of describe. The letter matters: SGN on a DOUBLE of -0.5 returns the
    // INTEGER "I:-1" and leaves the target as it was.
    const char* result;
};

// The methods' edge cases and this runner's choices for the cases their rules leave open, each run by name.
const std::vector<Row> kRows = {
    // Value operations.
    {'I', "3", "ADD", {"5"}, "8", "I:8"},
    {'S', "ab", "ADD", {"5"}, "ab5", "S:ab5"},
    {'D', "1.5", "ADD", {"1"}, "2.50000", "D:2.50000"},
    {'B', "TRUE", "ADD", {"FALSE"}, "FALSE", "B:FALSE"},
    {'I', "8", "MUL", {"2"}, "16", "-"},
    {'I', "16", "DIV", {"4"}, "4", "-"},
    {'I', "-7", "DIV", {"2"}, "-3", "-"},
    {'I', "10", "MOD", {"3"}, "1", "-"},
    {'I', "10", "SUB", {"2"}, "8", "-"},
    {'D', "7.9", "MOD", {"2.5"}, "1.00000", "-"},
    {'D', "1", "DIV", {"0.0"}, "0", "-"},  // +infinity, whose text form is "0"
    {'I', "3", "SET", {"12abc"}, "12", "-"},
    {'S', "x", "SET", {"5"}, "5", "-"},
    {'D', "0", "SET", {"\"2.5\""}, "2.50000", "-"},
    {'I', "1", "SWITCH", {"1", "2"}, "2", "-"},
    {'I', "5", "SWITCH", {"1", "2"}, "1", "-"},
    {'B', "FALSE", "SWITCH", {"1", "2"}, "TRUE", "-"},
    {'I', "7", "CLEAR", {}, "0", "-"},
    {'S', "abc", "CLEAR", {}, "", "-"},
    {'I', "2147483647", "INC", {}, "-2147483648", "-"},
    {'I', "-2147483648", "DEC", {}, "2147483647", "-"},
    {'D', "1", "DEC", {}, "0", "-"},
    {'B', "FALSE", "INC", {}, "TRUE", "-"},
    {'S', "ab", "INC", {}, "ab", "-"},
    {'I', "4", "RESETINI", {}, "4", "-"},  // no TOINI: nothing
    {'S', "za\xBF\xF3\xB3\xE6", "UPPER", {}, "ZA\xAF\xD3\xA3\xC6", "-"},
    {'S', "ABC\xA5", "LOWER", {}, "abc\xB9", "-"},
    {'I', "5", "UPPER", {}, "5", "-"},
    {'I', "5", "LOWER", {}, "5", "-"},
    // Numeric methods.
    {'I', "3", "ABS", {"-5"}, "5", "I:5"},
    {'I', "3", "ABS", {"-2147483648"}, "-2147483648", "I:-2147483648"},
    {'I', "12", "AND", {"10"}, "8", "I:8"},
    {'I', "12", "OR", {"3"}, "15", "I:15"},
    {'I', "12", "XOR", {"10"}, "6", "I:6"},
    {'I', "0", "NOT", {}, "-1", "I:-1"},
    {'S', "abc", "NOT", {}, "cba", "S:cba"},
    {'I', "2", "POWER", {"10"}, "1024", "I:1024"},
    {'I', "-2", "POWER", {"3"}, "-8", "I:-8"},
    {'I', "2", "POWER", {"-1"}, "0", "I:0"},            // 0.5 truncated toward zero
    {'I', "2", "POWER", {"31"}, "-2147483648", "I:-2147483648"},  // out of range
    {'I', "10", "POWER", {"100"}, "-2147483648", "I:-2147483648"},
    {'D', "2", "POWER", {"0.5"}, "1.41421", "D:1.41421"},
    {'D', "5", "LOG", {"1"}, "0", "D:0"},
    {'D', "5", "LOG", {"100"}, "4.60517", "D:4.60517"},
    {'I', "5", "LOG", {"1"}, "5", "-"},
    {'D', "16", "SQRT", {}, "4.00000", "D:4.00000"},
    {'D', "-0.5", "SGN", {}, "-0.50000", "I:-1"},
    {'D', "2", "SGN", {}, "2.00000", "I:1"},
    {'D', "0", "SGN", {}, "0", "I:0"},
    {'I', "12", "CLAMP", {"0", "10"}, "10", "I:10"},
    {'I', "7", "CLAMP", {"10", "5"}, "10", "I:10"},
    {'I', "-3", "CLAMP", {"0", "10"}, "0", "I:0"},
    {'I', "4", "CLAMP", {"0", "10"}, "4", "I:4"},
    {'D', "0.5", "CLAMP", {"1", "2"}, "1.00000", "D:1.00000"},
    {'B', "TRUE", "CLAMP", {"0", "1"}, "TRUE", "-"},
    {'D', "0", "LENGTH", {"3", "4"}, "5.00000", "D:5.00000"},
    {'S', "abcdef", "LENGTH", {}, "abcdef", "I:6"},
    {'I', "0", "LENGTH", {"3", "4"}, "5", "D:5.00000"},
    {'I', "0", "LENGTH", {"1", "1"}, "1", "D:1.41421"},
    {'B', "TRUE", "LENGTH", {"3", "4"}, "TRUE", "-"},
    {'D', "0", "MINA", {"3", "1", "2"}, "1.00000", "D:1.00000"},
    {'D', "0", "MAXA", {"3", "1", "7.5"}, "7.50000", "D:7.50000"},
    {'D', "9", "MINA", {"4"}, "4.00000", "D:4.00000"},
    {'D', "0", "ARCTANEX", {"1", "0", "100"}, "189.00000", "D:189.00000"},  // 90 by the engine's factor lies just below 90
    {'D', "0", "ARCTANEX", {"1", "0", "-200"}, "-110.00000", "D:-110.00000"},
    {'D', "0", "ARCTANEX", {"0", "1", "360"}, "0", "D:0"},
    {'D', "0", "ARCTANEX", {"0", "1", "725"}, "5.00000", "D:5.00000"},
    {'D', "2.5", "ROUND", {}, "2.50000", "I:3"},
    {'D', "2.49", "ROUND", {}, "2.49000", "I:2"},
    {'D', "2.499", "ROUND", {}, "2.49900", "I:2"},
    {'D', "-2.7", "ROUND", {}, "-2.70000", "I:-2"},
    {'D', "7", "ROUND", {}, "7.00000", "I:7"},
    {'D', "3000000000", "ROUND", {}, "3000000000.00000", "I:-2147483648"},  // beyond 32 bits
    {'D', "0", "ARCTANEX", {"1", "0", "10000000000.0"}, "-128.00000", "D:-128.00000"},  // -2147483648 % 360
    {'I', "7", "ROUND", {}, "7", "-"},
    {'I', "3", "RANDOM", {}, "0", "I:0"},
    {'I', "3", "RANDOM", {"0"}, "0", "I:0"},
    {'D', "2.5", "RANDOM", {}, "2.50000", "I:0"},
    {'S', "x", "RANDOM", {"1"}, "x", "I:0"},
    {'I', "3", "RANDOM", {"5", "0"}, "5", "I:5"},  // a span of 0 gives the first value
    // String methods.
    {'S', "abcdef", "GET", {"2"}, "abcdef", "S:c"},
    {'S', "abcdef", "GET", {"1", "3"}, "abcdef", "S:bcd"},
    {'S', "abcdef", "GET", {"2", "-1"}, "abcdef", "S:cdef"},
    {'S', "abcdef", "GET", {}, "abcdef", "S:abcdef"},
    {'S', "abcdef", "GET", {"6", "-1"}, "abcdef", "S:"},
    {'S', "abcdef", "GET", {"0", "6"}, "abcdef", "S:abcdef"},
    {'I', "42", "GET", {}, "42", "I:42"},
    {'D', "1.5", "GET", {"3"}, "1.50000", "D:1.50000"},
    {'B', "TRUE", "GET", {}, "TRUE", "THIS"},
    {'S', "abcdef", "SUB", {"1", "2"}, "adef", "-"},
    {'S', "abcdef", "SUB", {"4", "2"}, "abcd", "-"},
    {'S', "abcdef", "CUT", {"1", "2"}, "bc", "-"},
    {'S', "abcdef", "CUT", {"2", "0"}, "cdef", "-"},
    {'S', "abcdef", "CUT", {"4", "10"}, "ef", "-"},
    {'S', "abcdef", "CUT", {"2", "-3"}, "cdef", "-"},
    {'S', "abcdef", "CUT", {"6", "1"}, "", "-"},
    {'S', "abcdef", "REPLACEAT", {"2", "XY"}, "abXYef", "-"},
    {'S', "abcdef", "REPLACEAT", {"5", "XYZ"}, "abcdeXYZ", "-"},
    {'S', "abcdef", "REPLACEAT", {"6", "XY"}, "abcdefXY", "-"},
    {'S', "abcdef", "REPLACEAT", {"7", "X"}, "abcdef", "-"},
    {'S', "ab", "INSERTAT", {"1", "xy", "3"}, "axyxyxyb", "-"},
    {'S', "ab", "INSERTAT", {"1", "xy", "0"}, "ab", "-"},
    {'S', "ab", "INSERTAT", {"1", "xy", "-2"}, "ab", "-"},
    {'S', "ab", "INSERTAT", {"0", "xy"}, "xyab", "-"},
    {'S', "ab", "INSERTAT", {"2", "xy"}, "abxy", "-"},
    {'S', "aaaa", "REPLACE", {"aa", "b"}, "bb", "-"},
    {'S', "aaaa", "REPLACE", {"\"\"", "x"}, "aaaa", "-"},
    {'S', "a.b.c", "REPLACE", {".", "\"--\""}, "a--b--c", "-"},
    {'S', "abc", "REPLACE", {"b", "\"\""}, "ac", "-"},
    {'S', "abcb", "FIND", {"b", "2"}, "abcb", "I:3"},
    {'S', "abcb", "FIND", {"b"}, "abcb", "I:1"},
    {'S', "abcb", "FIND", {"z"}, "abcb", "I:-1"},
    {'S', "abcb", "FIND", {"\"\"", "2"}, "abcb", "I:2"},
    {'S', "abcb", "FIND", {"b", "4"}, "abcb", "I:-1"},
    {'S', "\xA3\xF3" "d\x9F", "ISUPPERLETTER", {"0"}, "\xA3\xF3" "d\x9F", "B:TRUE"},
    {'S', "\xA3\xF3" "d\x9F", "ISUPPERLETTER", {"1"}, "\xA3\xF3" "d\x9F", "B:FALSE"},
    {'S', "aZ", "ISUPPERLETTER", {"1"}, "aZ", "B:TRUE"},
    {'S', "\x8C\x8F\xAF\xA5\xC6\xCA\xD1\xD3", "ISUPPERLETTER", {"7"}, "\x8C\x8F\xAF\xA5\xC6\xCA\xD1\xD3", "B:TRUE"},
    {'S', "\xDF", "ISUPPERLETTER", {"0"}, "\xDF", "B:FALSE"},  // a letter without a capital form in the rule
    {'I', "65", "ISUPPERLETTER", {"0"}, "65", "B:FALSE"},
    // Positions outside the text: reads give the empty text (or false, or -1 for FIND), edits change nothing.
    {'S', "abc", "GET", {"3"}, "abc", "S:"},
    {'S', "abc", "GET", {"-1"}, "abc", "S:"},
    {'S', "abc", "GET", {"1", "10"}, "abc", "S:"},
    {'S', "abc", "GET", {"-1", "2"}, "abc", "S:"},
    {'S', "abc", "GET", {"4", "-1"}, "abc", "S:"},
    {'S', "abc", "GET", {"1", "-2"}, "abc", "S:"},
    {'S', "abc", "GET", {"1", "2147483647"}, "abc", "S:"},
    {'S', "abc", "SUB", {"2", "10"}, "abc", "-"},
    {'S', "abc", "SUB", {"-1", "1"}, "abc", "-"},
    {'S', "abc", "SUB", {"1", "-1"}, "abc", "-"},
    {'S', "abc", "SUB", {"2147483647", "2147483647"}, "abc", "-"},
    {'S', "abc", "CUT", {"-1", "2"}, "abc", "-"},
    {'S', "abc", "CUT", {"4", "1"}, "abc", "-"},
    {'S', "abc", "CUT", {"1", "2147483647"}, "bc", "-"},
    {'S', "abc", "REPLACEAT", {"-1", "x"}, "abc", "-"},
    {'S', "abc", "INSERTAT", {"-1", "x"}, "abc", "-"},
    {'S', "abc", "INSERTAT", {"4", "x"}, "abc", "-"},
    {'S', "abc", "ISUPPERLETTER", {"3"}, "abc", "B:FALSE"},
    {'S', "ABC", "ISUPPERLETTER", {"-1"}, "ABC", "B:FALSE"},
    {'S', "abc", "FIND", {"a", "-1"}, "abc", "I:-1"},
    {'S', "abc", "FIND", {"\"\"", "4"}, "abc", "I:-1"},
    // Missing arguments: nothing happens and nothing comes back (false for the BOOL results).
    {'I', "3", "SET", {}, "3", "-"},
    {'I', "3", "SWITCH", {"3"}, "3", "-"},
    {'B', "TRUE", "SWITCH", {"3"}, "TRUE", "-"},
    {'I', "3", "ADD", {}, "3", "-"},
    {'I', "3", "MUL", {}, "3", "-"},
    {'S', "abc", "SUB", {"1"}, "abc", "-"},
    {'I', "3", "SETDEFAULT", {}, "3", "-"},
    {'I', "3", "ABS", {}, "3", "-"},
    {'I', "3", "AND", {}, "3", "-"},
    {'I', "3", "POWER", {}, "3", "-"},
    {'D', "3", "LOG", {}, "3.00000", "-"},
    {'I', "3", "CLAMP", {"1"}, "3", "-"},
    {'D', "3", "LENGTH", {"1"}, "3.00000", "-"},
    {'D', "3", "ARCTAN", {}, "3.00000", "-"},
    {'D', "3", "ARCTANEX", {"1"}, "3.00000", "-"},
    {'D', "3", "MINA", {}, "3.00000", "-"},
    {'D', "3", "MAXA", {}, "3.00000", "-"},
    {'D', "3", "SINUS", {}, "3.00000", "-"},
    {'D', "3", "COSINUS", {}, "3.00000", "-"},
    {'S', "abc", "FIND", {}, "abc", "-"},
    {'S', "abc", "CUT", {"1"}, "abc", "-"},
    {'S', "abc", "REPLACEAT", {"1"}, "abc", "-"},
    {'S', "abc", "INSERTAT", {"1"}, "abc", "-"},
    {'S', "abc", "REPLACE", {"a"}, "abc", "-"},
    {'S', "abc", "ISUPPERLETTER", {}, "abc", "B:FALSE"},
    {'I', "3", "COPYFILE", {}, "3", "B:FALSE"},
    {'I', "3", "COPYFILE", {"a.txt"}, "3", "B:FALSE"},
    // Targets of a type the method does not handle: no change, no result.
    {'D', "3", "ABS", {"-5"}, "3.00000", "-"},
    {'S', "3", "AND", {"1"}, "3", "-"},
    {'B', "TRUE", "NOT", {}, "TRUE", "-"},
    {'I', "16", "SQRT", {}, "16", "-"},
    {'I', "5", "SGN", {}, "5", "-"},
    {'S', "abc", "ARCTAN", {"1"}, "abc", "-"},
    {'I', "3", "ARCTANEX", {"1", "1"}, "3", "-"},
    {'I', "3", "SINUS", {"90"}, "3", "-"},
    {'I', "3", "MINA", {"1"}, "3", "-"},
    {'B', "FALSE", "POWER", {"2"}, "FALSE", "-"},
    {'I', "3", "FIND", {"3"}, "3", "-"},
    {'I', "1234", "CUT", {"1", "2"}, "1234", "-"},
    {'D', "1", "REPLACE", {"1", "2"}, "1.00000", "-"},
    {'I', "12", "INSERTAT", {"1", "2"}, "12", "-"},
    {'I', "12", "REPLACEAT", {"1", "2"}, "12", "-"},
};

TEST_F(CMC_Variable_RunnerTest, EdgeTableRunsByName) {
    // Rows share nothing but the runner, so they can be added or reordered freely. Note how ranges
    // differ by method: GET with 1 and 10 on "abc" gives the empty text because the range does not
    // fit, while CUT with 4 and 10 on "abcdef" clips to "ef". SUB with 2 and 10 on "abc" changes
    // nothing.
    for (const Row& row : kRows) {
        std::unique_ptr<CMC_Variable> target = makeTarget(row.type, row.value);
        auto& list = argumentLists.emplace_back(std::make_unique<CXVector>());
        for (const char* text : row.args) list->add(CMC_Variable::resolve(S(text)));
        CMC_Variable* result =
            runner->run(S(row.method), target.get(), nullptr, row.args.empty() ? nullptr : list.get()).value();
        // Names the failing row, as all rows share the two expectations below.
        const std::string label = std::string(1, row.type) + " " + row.value + " " + row.method + "(" +
                                  std::to_string(row.args.size()) + " args)";
        // Target and result can differ. LENGTH with 1 and 1 on an INTEGER stores 1, the truncated
        // root, but returns the DOUBLE 1.41421. ROUND leaves -2.7 in place and returns -2, as
        // adding one half and dropping the fraction would give.
        EXPECT_EQ(target->toString().str(), row.after) << label;
        // With three arguments ARCTANEX adds the third and drops the fraction. For 1 and 0 the
        // angle is just under 90, so adding 100 gives 189 and not 190, while adding -200 lands
        // just beyond -110 and gives -110. MINA and MAXA look at their arguments alone: a target
        // of 0 with 3, 1 and 2 gives 1.
        EXPECT_EQ(describe(result, target.get()), row.result) << label;
        // Done after both comparisons, because the result and the arguments may live in the pool.
        CMC_VariableFactory::clearPool();
    }
}

// Results that are compared as numbers, with the tolerance the engine's constants imply.
TEST_F(CMC_Variable_RunnerTest, AnglesRunByName) {
    struct Case {
        const char* method;
        std::vector<const char*> args;
        double expected;
        // Absolute, in the unit of the result: degrees for the arc methods, a plain ratio for the
        // sine and cosine.
        double tolerance;
    };
    // ARCTANEX takes the vertical part first and returns a full-circle angle: for -1 and -1 the
    // plain result is -135, and adding 360 gives 225. ARCTAN of -1000000 is still about 0.00006
    // degrees away from -90, hence the wider tolerance. COSINUS of 0 can be exact because the
    // factor is multiplied by zero.
    const Case cases[] = {
        {"ARCTANEX", {"-1", "-1"}, 225.0, 1e-6},
        {"ARCTANEX", {"1", "1"}, 45.0, 1e-6},
        {"ARCTANEX", {"1", "0", "100", "7"}, 90.0, 1e-6},  // four arguments: the third is ignored
        {"ARCTANEX", {"0", "-1"}, 180.0, 1e-6},
        {"ARCTANEX", {"-1", "0"}, 270.0, 1e-6},
        {"ARCTAN", {"1"}, 45.0, 1e-6},
        {"ARCTAN", {"-1000000"}, -90.0, 1e-4},
        {"SINUS", {"90"}, 1.0, 1e-7},
        {"SINUS", {"30"}, 0.5, 1e-7},
        {"COSINUS", {"0"}, 1.0, 0.0},
        {"COSINUS", {"60"}, 0.5, 1e-7},
    };
    for (const Case& c : cases) {
        CMC_Double target(S("t"));
        auto* args = argumentLists.emplace_back(std::make_unique<CXVector>()).get();
        for (const char* text : c.args) args->add(CMC_Variable::resolve(S(text)));
        CMC_Variable* result = runner->run(S(c.method), &target, nullptr, args).value();
        // Fatal, because the casts below need a result of the DOUBLE type.
        ASSERT_NE(result, nullptr) << c.method;
        ASSERT_EQ(result->getType(), CMC_ObjectTypes::DOUBLE) << c.method;
        EXPECT_NEAR(static_cast<CMC_Double*>(result)->getValue(), c.expected, c.tolerance) << c.method << " " << c.args[0];
        // These methods store their result in the target as well, so both numbers have to match
        // exactly.
        EXPECT_EQ(target.getValue(), static_cast<CMC_Double*>(result)->getValue()) << c.method;
        CMC_VariableFactory::clearPool();
    }
}

TEST_F(CMC_Variable_RunnerTest, EngineConstantsKeepTheirExactValues) {
    // ARCTAN uses 180 / 3.141592654, not 180 / pi: 45 degrees come out a little below 45.
    CMC_Double target(S("t"));
    // The cast relies on the DOUBLE target giving a DOUBLE result, as the angle test asserts.
    auto* result = static_cast<CMC_Double*>(call(&target, "ARCTAN", {"1"}));
    // Compared exactly, since the expectation repeats the same double operations. The factor is
    // 180 / 3.141592654 written out, and the result is about 44.999999994.
    EXPECT_EQ(result->getValue(), std::atan(1.0) * 57.29577950560105);
    EXPECT_LT(result->getValue(), 45.0);
    // SINUS uses pi / 180 as a single-precision constant.
    result = static_cast<CMC_Double*>(call(&target, "SINUS", {"30"}));
    // 0.01745329238474369 is the single-precision constant widened to double; a full-precision
    // factor would give a slightly different result and fail this exact check.
    EXPECT_EQ(result->getValue(), std::sin(30.0 * 0.01745329238474369));
    // LENGTH rounds the second square to single precision before adding.
    result = static_cast<CMC_Double*>(call(&target, "LENGTH", {"0", "0.1"}));
    // The first argument is 0, so just the second square, 0.1 * 0.1, contributes, and the effect
    // of its rounding stands alone.
    EXPECT_EQ(result->getValue(), std::sqrt(static_cast<double>(static_cast<float>(0.1 * 0.1))));
    // Shows that the rounding is visible. Without it the two numbers would be too close for the
    // previous check to mean much.
    EXPECT_NE(result->getValue(), 0.1);
}

TEST_F(CMC_Variable_RunnerTest, MethodTableHoldsTheScriptNumbers) {
    // These numbers are fixed by hand on purpose, so that renumbering a method fails here. They
    // have gaps: 19 and 42 to 47 belong to no name in the table.
    const std::pair<const char*, int> table[] = {
        {"SET", 1},       {"SWITCH", 2},    {"CLEAR", 3},    {"INC", 4},      {"DEC", 5},
        {"ADD", 6},       {"MUL", 7},       {"RESETINI", 8}, {"SETDEFAULT", 9}, {"SUB", 10},
        {"DIV", 11},      {"MOD", 12},      {"ABS", 13},     {"AND", 14},     {"OR", 15},
        {"NOT", 16},      {"XOR", 17},      {"POWER", 18},   {"SQRT", 20},    {"CLAMP", 21},
        {"LENGTH", 22},   {"ARCTAN", 23},   {"GET", 24},     {"MINA", 25},    {"MAXA", 26},
        {"ARCTANEX", 27}, {"SINUS", 28},    {"COSINUS", 29}, {"UPPER", 30},   {"FIND", 31},
        {"CUT", 32},      {"REPLACEAT", 33}, {"INSERTAT", 34}, {"REPLACE", 35}, {"ROUND", 36},
        {"ISUPPERLETTER", 37}, {"SGN", 38}, {"COPYFILE", 39}, {"RANDOM", 40}, {"LOG", 41},
        {"LOWER", 48},
    };
    for (const auto& [name, number] : table) EXPECT_EQ(runner->resolveMethod(S(name)), number) << name;
    // Equal sizes together with the loop above mean that a method added to the runner has to be
    // added to this table too.
    EXPECT_EQ(CMC_Variable_Runner::methodNames().size(), std::size(table));
    // Goes the other way as well, so a listed name that resolves to something other than its own
    // number is caught.
    for (const auto& method : CMC_Variable_Runner::methodNames())
        EXPECT_EQ(runner->resolveMethod(S(method.name)), method.number) << method.name;
    // The common methods come first; names compare exactly.
    EXPECT_EQ(runner->resolveMethod(S("GETNAME")), CMC_Runner::GETNAME);
    // Lower case gives -1, the answer for an unknown name, and so does a longer name that merely
    // begins with a known one.
    EXPECT_EQ(runner->resolveMethod(S("set")), -1);
    EXPECT_EQ(runner->resolveMethod(S("ROUNDS")), -1);
}

TEST_F(CMC_Variable_RunnerTest, OneRunnerServesTheFiveValueTypes) {
    // The comparison is by pointer: the factory has to return the same object for all five types,
    // not five equal ones.
    for (int type : {1, 2, 3, 4, 12}) EXPECT_EQ(CMC_RunnerFactory::getRunner(type), runner) << type;
    EXPECT_EQ(CMC_RunnerFactory::pVariableRunner, runner);
    EXPECT_NE(dynamic_cast<CMC_Variable_Runner*>(runner), nullptr);
}

TEST_F(CMC_Variable_RunnerTest, OtherNumbersGoToTheCommonMethods) {
    CMC_Integer target(S("counter"));
    target.setValue(3);
    // Holds the gaps in the numbering, numbers just outside it, and a negative one. Each has to
    // leave the target at 3 and return nothing, even with a usable argument at hand.
    for (int number : {0, 19, 42, 43, 44, 45, 46, 47, 49, 95, 1000, -1}) {
        EXPECT_EQ(runner->run(number, &target, nullptr, arguments({"5"})), nullptr) << number;
        EXPECT_EQ(target.getValue(), 3) << number;
    }
    // GETNAME is not one of this runner's own methods, yet it works on a value and returns the
    // name as a STRING.
    EXPECT_EQ(describe(call(&target, "GETNAME"), &target), "S:counter");
    EXPECT_EQ(call(&target, "NOSUCHMETHOD", {"1"}), nullptr);
    // A null target is accepted and gives no result.
    EXPECT_EQ(runner->run(CMC_Variable_Runner::SET, nullptr, nullptr, arguments({"5"})), nullptr);
}

TEST_F(CMC_Variable_RunnerTest, AddReturnsACopyAndTheOthersNothing) {
    CMC_Integer target(S("t"));
    target.setValue(3);
    CMC_Variable* result = call(&target, "ADD", {"5"});
    ASSERT_NE(result, nullptr);
    // The result is a separate value, so a script that keeps using it does not alter the target.
    EXPECT_NE(result, &target);
    EXPECT_GE(result->getId(), 0);  // a pooled value
    EXPECT_EQ(target.getValue(), 8);
    // The argument may be a named variable of another type; it is converted and left untouched.
    CMC_String named(S("n"), S("12"));
    // Filled by hand because call builds its lists from literals, while this argument has to be a
    // named variable.
    CXVector list;
    list.add(&named);
    // The text "12" is converted to the target's type, so 8 + 12 gives 20.
    EXPECT_EQ(runner->run(S("ADD"), &target, nullptr, &list).value()->toString().str(), "20");
    EXPECT_EQ(named.getValue(), "12");
    EXPECT_EQ(runner->run(S("MUL"), &target, nullptr, &list), nullptr);
    // 20 * 12 gives 240. MUL changes the target but returns nothing, unlike ADD.
    EXPECT_EQ(target.getValue(), 240);
}

TEST_F(CMC_Variable_RunnerTest, SetNotifiesAChangeAndTheNumericMethodsDoNot) {
    RecordingInteger target(3);
    call(&target, "SET", {"5"});
    call(&target, "SET", {"5"});
    call(&target, "ADD", {"1"});
    // From 3, the first SET to 5 is a change, the second is not, and ADD makes it 6, which is one
    // again.
    EXPECT_EQ(target.flags, (std::vector<bool>{true, false, true}));
    target.flags.clear();
    // ABS, AND, CLAMP and the like assign with the value setter, which never counts a change.
    call(&target, "ABS", {"-9"});
    call(&target, "AND", {"1"});
    call(&target, "CLAMP", {"5", "6"});
    // The value does change each time, from 6 to 9, then 9 AND 1 gives 1, then clamping to 5..6
    // gives 5. The flags stay false all the same, so a script's ONCHANGED would not follow from
    // these methods.
    EXPECT_EQ(target.flags, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(target.getValue(), 5);
}

TEST_F(CMC_Variable_RunnerTest, InsertAtAssignsOncePerRepetition) {
    RecordingString target("ab");
    // Each repetition inserts at position 1 of the current text: "ab", "axyb", "axyxyb",
    // "axyxyxyb". Every step is a separate assignment with its own notification.
    call(&target, "INSERTAT", {"1", "xy", "3"});
    EXPECT_EQ(target.getValue(), "axyxyxyb");
    EXPECT_EQ(target.flags, (std::vector<bool>{true, true, true}));
    target.flags.clear();
    call(&target, "INSERTAT", {"1", "xy", "0"});
    // A count of zero assigns nothing, so there is not even a notification with a false flag.
    EXPECT_TRUE(target.flags.empty());
    // An empty insertion still assigns, counting no change.
    call(&target, "INSERTAT", {"1", "\"\"", "2"});
    EXPECT_EQ(target.flags, (std::vector<bool>{false, false}));
    // REPLACE, CUT, SUB and NOT assign once.
    target.flags.clear();
    call(&target, "REPLACE", {"xy", "z"});
    EXPECT_EQ(target.getValue(), "azzzb");
    call(&target, "CUT", {"1", "3"});
    call(&target, "SUB", {"0", "1"});
    call(&target, "NOT", {});
    EXPECT_EQ(target.getValue(), "zz");
    // Traced from "axyxyxyb": REPLACE gives "azzzb", CUT keeps "zzz", SUB removes one letter and
    // leaves "zz". NOT reverses that into the same text, so its assignment counts no change.
    EXPECT_EQ(target.flags, (std::vector<bool>{true, true, true, false}));
}

TEST_F(CMC_Variable_RunnerTest, InsertAtIsBounded) {
    CMC_String target(S("t"), S("ab"));
    call(&target, "INSERTAT", {"1", "x", "2147483647"});
    // Each repetition adds one character, so the length shows directly that the count was cut down
    // to MAX_REPEAT.
    EXPECT_EQ(target.getValue().GetLength(), 2 + CMC_Variable_Runner::MAX_REPEAT);
    EXPECT_EQ(target.getValue().GetAt(0), 'a');
    // With 'a' still first and 'b' still last, the insertions all went between them.
    EXPECT_EQ(target.getValue().lastChar(), 'b');
}

TEST_F(CMC_Variable_RunnerTest, ReplaceThatWouldGrowPastTheLimitChangesNothing) {
    // 1 << 20 is 1048576 letters. Replacing each with 100 letters would need 104857600, which is
    // past the limit.
    const std::string big(1 << 20, 'a');
    CMC_String target(S("t"), CXString(std::string_view(big)));
    // The inner string lives until the end of the full expression, so the view stays valid while
    // the text is built from it.
    CMC_String wide(S("w"), CXString(std::string_view(std::string(100, 'b'))));
    CMC_String needle(S("n"), S("a"));
    CXVector list;
    list.add(&needle);
    list.add(&wide);
    // REPLACE returns nothing on success too, so this line does not prove the refusal; the
    // unchanged length below does.
    EXPECT_EQ(runner->run(S("REPLACE"), &target, nullptr, &list), nullptr);
    EXPECT_EQ(target.getValue().GetLength(), 1 << 20);
    EXPECT_EQ(target.getValue().GetAt(0), 'a');
}

TEST_F(CMC_Variable_RunnerTest, GetOnABoolOrAnExpressionGivesTheTargetItself) {
    CMC_Bool flag(S("b"));
    // Compared by pointer: no copy is made here, whereas GET on an INTEGER, a DOUBLE or a STRING
    // returns a separate value.
    EXPECT_EQ(call(&flag, "GET"), &flag);
    // Arguments that would select a part of a STRING have no effect on a BOOL.
    EXPECT_EQ(call(&flag, "GET", {"1", "2"}), &flag);
    CMC_ObjectsContainer scene(nullptr, nullptr, S("scene"), CMC_ObjectTypes::SCENE);
    CMC_Expression expression(&scene, S("1"));
    EXPECT_EQ(call(&expression, "GET"), &expression);
    EXPECT_EQ(call(&expression, "GET", {"0"}), &expression);
}

TEST_F(CMC_Variable_RunnerTest, LogSqrtAndPowerGiveTheIeeeResults) {
    CMC_Double target(S("t"));
    // Uses a non-fatal expectation because a fatal one needs a function returning void. The
    // fallback of 0.0 avoids reading through a null result.
    auto value = [](CMC_Variable* result) {
        EXPECT_NE(result, nullptr);
        return result != nullptr ? static_cast<CMC_Double*>(result)->getValue() : 0.0;
    };
    EXPECT_EQ(value(call(&target, "LOG", {"0"})), -HUGE_VAL);
    EXPECT_EQ(target.getValue(), -HUGE_VAL);
    // NaN is unequal to itself, so it has to be tested with isnan and not by comparison.
    EXPECT_TRUE(std::isnan(value(call(&target, "LOG", {"-1"}))));
    EXPECT_TRUE(std::isnan(target.getValue()));
    target.setValue(-4.0);
    EXPECT_TRUE(std::isnan(value(call(&target, "SQRT"))));
    EXPECT_TRUE(std::isnan(target.getValue()));
    target.setValue(10.0);
    // 10 to the power of 400 exceeds the largest double, about 1.8e308, so the result is infinity.
    // An INTEGER target gives -2147483648 for such an overflow instead.
    EXPECT_EQ(value(call(&target, "POWER", {"400"})), HUGE_VAL);
    EXPECT_EQ(target.getValue(), HUGE_VAL);
}

TEST_F(CMC_Variable_RunnerTest, CaseChangesAndOverwritesNotifyAsTheStringDoes) {
    RecordingString target("AB");
    // UPPER and LOWER count a change even when no letter changes.
    call(&target, "UPPER");
    call(&target, "LOWER");
    EXPECT_EQ(target.getValue(), "ab");
    // REPLACEAT assigns once; writing the same letters counts no change.
    call(&target, "REPLACEAT", {"0", "ab"});
    call(&target, "REPLACEAT", {"1", "xy"});
    EXPECT_EQ(target.getValue(), "axy");
    // UPPER on "AB" changes no letter but still reports true, as does LOWER. Writing "ab" over
    // "ab" reports false, and writing "xy" at position 1 gives "axy", which is a change.
    EXPECT_EQ(target.flags, (std::vector<bool>{true, true, false, true}));
}

TEST_F(CMC_Variable_RunnerTest, NumericMethodsOnADoubleAssignWithoutCountingAChange) {
    // Defined inside the test because no other test needs a recording DOUBLE.
    struct RecordingDouble : CMC_Double {
        RecordingDouble() : CMC_Double(S("d")) {}
        void onChange(bool changed) override {
            flags.push_back(changed);
            CMC_Double::onChange(changed);
        }
        std::vector<bool> flags;
    } target;
    target.setValue(16.0);
    // Drops what the set-up assignment recorded, leaving just the entries of the method calls.
    target.flags.clear();
    call(&target, "SQRT");
    call(&target, "MAXA", {"1", "9"});
    call(&target, "ARCTANEX", {"1", "1"});
    call(&target, "SGN");
    call(&target, "ROUND");  // SGN and ROUND only read the target
    // Three entries for five calls: SQRT stores 4, MAXA stores 9 and ARCTANEX stores about 45,
    // each through the setter that counts no change.
    EXPECT_EQ(target.flags, (std::vector<bool>{false, false, false}));
    EXPECT_NEAR(target.getValue(), 45.0, 1e-6);
}

TEST_F(CMC_Variable_RunnerTest, SetDefaultChangesOnlyTheDefault) {
    CMC_Integer target(S("t"));
    target.setValue(3);
    // The default is kept apart from the current value, which stays 3.
    call(&target, "SETDEFAULT", {"9"});
    EXPECT_EQ(target.getValue(), 3);
    EXPECT_EQ(target.getDefault(), 9);
    CMC_String text(S("s"), S("a"));
    call(&text, "SETDEFAULT", {"2.5"});
    // The literal is a DOUBLE first and is then turned into text for the STRING, so the default
    // has five decimals and is not the "2.5" that was written.
    EXPECT_EQ(text.getDefault(), "2.50000");
}

TEST_F(CMC_Variable_RunnerTest, RandomDrawsInTheSpanAndSetsOnlyIntegers) {
    CMC_Integer target(S("t"));
    CMC_Double number(S("d"));
    number.setValue(2.5);
    // One flag for each possible value, 10 to 14.
    bool seen[5] = {};
    // With equal chances for the five values, missing one in 400 draws has a probability of
    // roughly 1e-38, so the check below does not fail by chance.
    for (int i = 0; i < 400; ++i) {
        // Two arguments are the first value and the span: 10 and 5 draw from 10 up to and
        // including 14.
        auto* result = static_cast<CMC_Integer*>(call(&target, "RANDOM", {"10", "5"}));
        ASSERT_NE(result, nullptr);
        ASSERT_GE(result->getValue(), 10);
        ASSERT_LE(result->getValue(), 14);
        // An INTEGER target takes the drawn number, so it has to equal the result on each pass.
        EXPECT_EQ(target.getValue(), result->getValue());
        seen[result->getValue() - 10] = true;
        // A single argument is a span starting at 0, so 3 draws 0, 1 or 2. The target here is a
        // DOUBLE and has to keep its 2.5.
        auto* single = static_cast<CMC_Integer*>(call(&number, "RANDOM", {"3"}));
        ASSERT_GE(single->getValue(), 0);
        ASSERT_LE(single->getValue(), 2);
        // Both results have been read by now, so the pool can be emptied and does not grow over
        // the 400 passes.
        CMC_VariableFactory::clearPool();
    }
    EXPECT_EQ(number.getValue(), 2.5);
    for (bool value : seen) EXPECT_TRUE(value);
}

TEST_F(CMC_Variable_RunnerTest, ObjectsThatAreNoValuesGetNothing) {
    // A plain object with a type that is none of the value types, which the methods have to
    // recognise before they treat it as a value.
    CMC_Object other(S("group"), CMC_ObjectTypes::GROUP);
    for (const char* method : {"SET", "ADD", "CLEAR", "INC", "ABS", "NOT", "GET", "CUT", "LENGTH", "ROUND", "UPPER"}) {
        EXPECT_EQ(call(&other, method, {"1", "2"}), nullptr) << method;
    }
    // ISUPPERLETTER and RANDOM answer even for such an object, with FALSE and 0.
    EXPECT_EQ(describe(call(&other, "ISUPPERLETTER", {"0"}), nullptr), "B:FALSE");
    EXPECT_EQ(describe(call(&other, "RANDOM"), nullptr), "I:0");
    // An argument that is no value counts as a missing one.
    CMC_Integer target(S("t"));
    target.setValue(3);
    CXVector list;
    list.add(&other);
    // ABS and SET skip an argument they cannot read as a value, just as if the list were empty.
    EXPECT_EQ(runner->run(S("ABS"), &target, nullptr, &list), nullptr);
    EXPECT_EQ(runner->run(S("SET"), &target, nullptr, &list), nullptr);
    EXPECT_EQ(target.getValue(), 3);
}

TEST_F(CMC_Variable_RunnerTest, ArgumentsOfPooledResultsCanBeChained) {
    // A pooled result handed to the next call within the frame.
    CMC_String text(S("s"), S("abcdef"));
    // The text "abcdef" has its "d" at index 3, counted from 0, and GET with 3 returns that
    // letter. The pool must not be cleared between the two calls, since the position is itself a
    // pooled value.
    CMC_Variable* position = call(&text, "FIND", {"d"});
    CXVector list;
    list.add(position);
    CMC_Variable* letter = runner->run(S("GET"), &text, nullptr, &list).value();
    EXPECT_EQ(describe(letter, nullptr), "S:d");
}

// COPYFILE in a game folder: the current folder is its data folder "Dane", the root path the game folder.
class CopyFileTest : public CMC_Variable_RunnerTest {
protected:
    // The base set-up comes first, as COPYFILE is run through the same runner. The folders and
    // files have to exist before the current folder is moved into them.
    void SetUp() override {
        CMC_Variable_RunnerTest::SetUp();
        dir.write("game/Dane/a.txt", "alpha");
        dir.write("game/Dane/b.txt", "old");
        dir.write("game/x.txt", "outside the data folder");
        dir.write("outside/secret.txt", "secret");
        dir.makeFolder("game/Dane/sub");
        {
            // The window is built while the game folder is current, and the tests then expect "$"
            // and "&" to mean that folder. The inner block ends this guard before the next one
            // moves to the data folder.
            CurrentFolderGuard inGame(dir / "game");
            window = std::make_unique<CWindow>(nullptr, S("C:\\launcher"));
        }
        // Held until TearDown, so plain file names in the tests start from the data folder.
        inData = std::make_unique<CurrentFolderGuard>(dir / "game" / "Dane");
        scene = std::make_unique<CMC_ObjectsContainer>(window.get(), nullptr, S("scene"), CMC_ObjectTypes::SCENE);
    }
    // Releases the scene before the window it was built on. The root path is static, so it is
    // cleared for tests that run afterwards.
    void TearDown() override {
        scene.reset();
        inData.reset();
        window.reset();
        CWindow::rootPath = CXString();
        CMC_Variable_RunnerTest::TearDown();
    }
    // COPYFILE's result as true or false (a missing result fails the test).
    bool copy(const char* from, const char* to) {
        CMC_String source(S("f"), S(from));
        CMC_String target(S("t"), S(to));
        CXVector list;
        list.add(&source);
        list.add(&target);
        // COPYFILE needs a target to be called on, but its type and value play no part.
        CMC_Integer unused(S("i"));
        CMC_Variable* result = runner->run(S("COPYFILE"), &unused, scene.get(), &list).value();
        EXPECT_NE(result, nullptr) << from << " -> " << to;
        EXPECT_EQ(result != nullptr ? result->getType() : 0, CMC_ObjectTypes::BOOL);
        // Checked for null again because the expectations above do not stop the function.
        return result != nullptr && static_cast<CMC_Bool*>(result)->getValue();
    }
    std::string windowsName(const std::filesystem::path& path) {
        return platform::PathResolver::instance().toWindows(path.string());
    }

    // Declared first and so destroyed last, after the window, the guard and the scene that work
    // inside it.
    TempDir dir;
    std::unique_ptr<CWindow> window;
    std::unique_ptr<CurrentFolderGuard> inData;
    std::unique_ptr<CMC_ObjectsContainer> scene;
};

TEST_F(CopyFileTest, CopiesAndReplaces) {
    EXPECT_TRUE(copy("a.txt", "c.txt"));
    EXPECT_EQ(dir.read("game/Dane/c.txt"), "alpha");
    // The target already holds "old", so this shows that an existing file is replaced.
    EXPECT_TRUE(copy("a.txt", "b.txt"));
    EXPECT_EQ(dir.read("game/Dane/b.txt"), "alpha");
    // Names are matched ignoring case; folders below the data folder are fine, and so is a ".." that stays.
    EXPECT_TRUE(copy("A.TXT", "SUB\\copy.txt"));
    EXPECT_EQ(dir.read("game/Dane/sub/copy.txt"), "alpha");
    // The source steps into a folder and back out, which still ends inside the data folder. Both
    // kinds of slash are accepted.
    EXPECT_TRUE(copy("sub\\..\\a.txt", "sub/./d.txt"));
    EXPECT_EQ(dir.read("game/Dane/sub/d.txt"), "alpha");
    // "$" and "&" stand for the game folder (the root path), "?" joins a folder of the current one.
    EXPECT_TRUE(copy("$Dane\\a.txt", "$saved.txt"));
    EXPECT_EQ(dir.read("game/saved.txt"), "alpha");
    // x.txt lies in the game folder, above the data folder; "&" makes it reachable, while the
    // plain name "..\\x.txt" is refused in a later test.
    EXPECT_TRUE(copy("&\\x.txt", "sub?e.txt"));
    EXPECT_EQ(dir.read("game/Dane/sub/e.txt"), "outside the data folder");
}

TEST_F(CopyFileTest, FailuresGiveFalse) {
    EXPECT_FALSE(copy("missing.txt", "d.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "game/Dane/d.txt"));
    EXPECT_FALSE(copy("a.txt", "sub"));                 // the target is a folder
    EXPECT_FALSE(copy("sub", "f.txt"));                 // the source is a folder
    EXPECT_FALSE(copy("a.txt", "nofolder\\f.txt"));     // the target's folder does not exist
    EXPECT_FALSE(copy("a.txt", "a.txt"));               // a file onto itself
    // Names are matched without regard to case, so this is the same file as a.txt, and copying it
    // onto itself is refused.
    EXPECT_FALSE(copy("a.txt", "A.TXT"));
    // The refused copies onto itself must not have emptied or altered the file.
    EXPECT_EQ(dir.read("game/Dane/a.txt"), "alpha");
    EXPECT_FALSE(copy("", "f.txt"));
    EXPECT_FALSE(copy("a.txt", ""));
}

TEST_F(CopyFileTest, NamesOutsideTheGameAreRefused) {
    const std::string data = windowsName(dir / "game" / "Dane");
    // Tries each side in turn: climbing out with either slash, climbing after "$", "&" or "?",
    // names that start at a root or with a drive letter, a colon after the file name, and "$"
    // combined with "?". In "sub\\..\\..\\x.txt" the first ".." only cancels sub, and the second
    // one leaves the data folder.
    const char* refused[][2] = {
        {"..\\x.txt", "f.txt"},
        {"a.txt", "..\\x.txt"},
        {"sub\\..\\..\\x.txt", "f.txt"},
        {"a.txt", "../../outside/f.txt"},
        {"$..\\outside\\secret.txt", "f.txt"},
        {"a.txt", "&..\\outside\\f.txt"},
        {"..?x.txt", "f.txt"},
        {"a.txt", "\\f.txt"},
        {"/etc/hostname", "f.txt"},
        {"C:\\etc\\hostname", "f.txt"},
        {"C:a.txt", "f.txt"},
        {"a.txt", "a.txt:stream"},
        {"$sub?a.txt", "f.txt"},
    };
    for (const auto& names : refused) EXPECT_FALSE(copy(names[0], names[1])) << names[0] << " -> " << names[1];
    // An absolute name is refused even when it names a file inside the game.
    EXPECT_FALSE(copy((data + "\\a.txt").c_str(), "f.txt"));
    // The target side is held to the same rule as the source side, although both names lie in the
    // data folder.
    EXPECT_FALSE(copy("a.txt", (data + "\\f.txt").c_str()));
    // A false result alone would not show that nothing was written, so the possible targets are
    // checked on disk as well.
    EXPECT_FALSE(std::filesystem::exists(dir / "game/Dane/f.txt"));
    EXPECT_EQ(dir.read("game/x.txt"), "outside the data folder");
    EXPECT_FALSE(std::filesystem::exists(dir / "outside/f.txt"));
}

TEST_F(CopyFileTest, SymbolicLinksOutOfTheGameAreRefused) {
    // One link is a folder and one a file, both pointing outside the game, so the names look local
    // and only following the link reveals where they lead.
    std::filesystem::create_directory_symlink(dir / "outside", dir / "game/Dane/link");
    std::filesystem::create_symlink(dir / "outside/secret.txt", dir / "game/Dane/secret.txt");
    // Here the link is in the target's path; the two refusals that follow have it in the source,
    // once as a folder and once as the file itself.
    EXPECT_FALSE(copy("a.txt", "link\\f.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "outside/f.txt"));
    EXPECT_FALSE(copy("link\\secret.txt", "f.txt"));
    EXPECT_FALSE(copy("secret.txt", "f.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "game/Dane/f.txt"));
    // A link that stays inside is followed.
    std::filesystem::create_directory_symlink(dir / "game/Dane/sub", dir / "game/Dane/inner");
    EXPECT_TRUE(copy("a.txt", "inner\\g.txt"));
    // Read through the real folder, which shows that the copy went to the place the link points
    // to.
    EXPECT_EQ(dir.read("game/Dane/sub/g.txt"), "alpha");
}

TEST_F(CopyFileTest, TheTargetObjectDoesNotMatter) {
    CMC_String source(S("f"), S("a.txt"));
    CMC_String target(S("t"), S("h.txt"));
    CXVector list;
    list.add(&source);
    list.add(&target);
    CMC_Bool flag(S("b"));
    CMC_Variable* result = runner->run(S("COPYFILE"), &flag, scene.get(), &list).value();
    // The result is a BOOL of its own; had it been the target, describe would have given "THIS".
    EXPECT_EQ(describe(result, &flag), "B:TRUE");
    // The copy succeeded, yet the target keeps its initial FALSE, so the outcome is reported only
    // through the result.
    EXPECT_FALSE(flag.getValue());
    EXPECT_EQ(dir.read("game/Dane/h.txt"), "alpha");
}

} // namespace
