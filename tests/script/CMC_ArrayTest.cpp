// ARRAY objects through their runner, called by name as statements call
// them: the element, marker, arithmetic, order and search operations with
// the change events they fire, the results of every method, the ini form,
// the scene binary form, ADDTOARRAY, and the sort against the insertion it
// stands for.
#include "core/CConfig.h"
#include "core/CSortedVector.h"
#include "core/CXVector.h"
#include "platform/CrtRandom.h"
#include "script/CMC_Array.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ArraySort.h"
#include "script/CMC_Array_Runner.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Variable_Runner.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"
#include "tests/script/ValueTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// Builds the text through c_str(), so a std::string with a zero byte inside would be cut off
// there.
CXString S(const std::string& text) { return CXString(text.c_str()); }

// An ARRAY that records the event keys it is asked to fire, shortened: "^3" for 'ONCHANGED^3', "G" for the
// generic "ONCHANGED".
class RecordingArray : public CMC_Array {
public:
    RecordingArray(CMC_ObjectsContainer* container, const CXString& name) : CMC_Array(container, name) {}
    using CMC_Array::onSignal;
    // Records the key before the base class looks for a binding, so fired lists what the array
    // asked for and not what was bound: an array with just 'ONCHANGED^1' bound still records "^0
    // G" for index 0. The base class's answer is passed back unchanged, because the array goes by
    // it when it chooses whether to try the generic form.
    bool onSignal(const CXString& key) override {
        std::string text = key.str();
        // "ONCHANGED" has nine characters, so 'ONCHANGED^12' leaves "^12" and the bare key, with
        // nothing after it, becomes "G". A key that does not begin this way is recorded whole.
        if (text.rfind("ONCHANGED", 0) == 0) text = text.size() > 9 ? text.substr(9) : "G";
        if (!fired.empty()) fired += ' ';
        fired += text;
        return CMC_Array::onSignal(key);
    }
    // Keys in firing order, one blank between them. They pile up over several calls until the test
    // clears the string, as listen does.
    std::string fired;
};

// An element as its type letter and text: I integer, S string, B bool, D double.
std::string describe(CMC_Variable* value) {
    // A call that gives no result reads "-", which keeps it apart from a result whose text is
    // NULL, written "S:NULL".
    if (value == nullptr) return "-";
    // The type number is the index into this text, and the leading '?' fills the place of number
    // 0. A number outside 1 to 4 gives '?' without reading the text, so a new type shows up as a
    // failed comparison.
    const char* letters = "?ISBD";
    const int type = value->getType();
    return std::string(1, type >= 1 && type <= 4 ? letters[type] : '?') + ":" + value->toString().str();
}

// The elements in list order with commas between them and "" for an empty array. A comma inside a
// string element is not marked, so such an element can look like two.
std::string describe(CMC_Array* array) {
    std::string text;
    for (int i = 0; i < array->getSize(); ++i) text += (i > 0 ? "," : "") + describe(array->get(i));
    return text;
}

// The ARRAY runner as the factory makes it, over fresh pools, with a scene named LEVEL1 whose game ini
// file lives in a temporary folder that is also the current folder.
class ArrayTest : public ::testing::Test {
protected:
    // The pools come up before the runners, and the ini file before the scene. The assertions end
    // the set-up early when there is no runner, and the test body is then skipped.
    void SetUp() override {
        CMC_VariableFactory::initialize();
        ASSERT_TRUE(CMC_Array_Runner::registerWithFactory());
        CMC_RunnerFactory::initialize();
        runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::ARRAY);
        ASSERT_NE(runner, nullptr);
        // The guard is held by pointer so that TearDown can give the old current folder back while
        // the temporary one still exists.
        folder = std::make_unique<CurrentFolderGuard>(dir.path());
        ini = std::make_unique<CConfig>(S(dir.path().string() + "/game.ini"));
        // The variables get a plain pointer and the fixture stays the owner, so the pointer has to
        // be cleared before the object goes.
        CMC_Variable::setGameIni(ini.get());
        scene = std::make_unique<CMC_ObjectsContainer>(nullptr, nullptr, S("LEVEL1"), CMC_ObjectTypes::SCENE);
    }
    // Takes things down in the reverse of SetUp: the scene with its arrays goes while the ini
    // file, the runners and the pools are still there, and the two factories are closed last.
    void TearDown() override {
        CMC_Behaviour::flushTrash();  // the copies PREV and NEXT gave
        scene->unload();
        scene.reset();
        // Must come before the reset on the next line, or the variables would keep a pointer to a
        // destroyed ini file.
        CMC_Variable::setGameIni(nullptr);
        ini.reset();
        folder.reset();
        CMC_RunnerFactory::done();
        CMC_VariableFactory::done();
    }

    // A new array of the scene holding the literal elements (added without events).
    RecordingArray* makeArray(const std::string& name, std::initializer_list<const char*> elements = {}) {
        // The scene takes the new array and the tests use the plain pointer without deleting it,
        // so it must not be used after TearDown. Several arrays of one name may be made in a test;
        // the calls reach theirs by pointer, not by name.
        auto* array = new RecordingArray(scene.get(), S(name));
        scene->addObject(array);
        // The literal decides the type: 5 is an INTEGER, "5" with its quotes inside the text a
        // STRING, TRUE a BOOL and 2.5 a DOUBLE.
        for (const char* element : elements) array->add(CMC_Variable::resolve(S(element)));
        return array;
    }
    // The array's events switched on with the generic ONCHANGED and 'ONCHANGED^2' bound (to no behaviour,
    // which counts as bound and runs nothing).
    static void listen(RecordingArray* array) {
        // The event flags, as a definition's array gets them when its events are bound.
        array->initializeBehaviours(array->getScene(), nullptr);
        // The flag and a binding are both needed before anything is fired. Binding index 2 alone
        // gives the tables both outcomes: a change at index 0 reads "^0 G", one at index 2 just
        // "^2".
        array->setSendOnChange(true);
        array->addBehaviour(S("ONCHANGED"), nullptr, nullptr, nullptr);
        array->addBehaviour(S("ONCHANGED^2"), nullptr, nullptr, nullptr);
        // Drops whatever the preparation recorded, so that a test sees the events of its own
        // calls.
        array->fired.clear();
    }
    // Literal arguments as the interpreter makes them (pooled temporaries).
    CXVector* arguments(const std::vector<std::string>& texts) {
        // The fixture keeps the list until the test object is destroyed. The pointer returned
        // stays good when lists grows, since growing moves the unique_ptr and not the vector it
        // owns.
        auto& list = lists.emplace_back(std::make_unique<CXVector>());
        for (const std::string& text : texts) list->add(CMC_Variable::resolve(S(text)));
        return list.get();
    }
    // A call by name; no list at all when there are no arguments.
    CMC_Variable* call(CMC_Object* target, const std::string& method, const std::vector<std::string>& args = {}) {
        // This goes through the ARRAY runner whatever the target is, so a test of another type's
        // methods has to fetch that type's runner itself. A call without a result gives a null
        // pointer.
        return runner->run(S(method), target, scene.get(), args.empty() ? nullptr : arguments(args)).value();
    }

    // Declared first and so destroyed last, after the members that work inside this folder.
    TempDir dir;
    std::unique_ptr<CurrentFolderGuard> folder;
    std::unique_ptr<CConfig> ini;
    std::unique_ptr<CMC_ObjectsContainer> scene;
    // Borrowed from the factory; not valid after CMC_RunnerFactory::done().
    CMC_Runner* runner = nullptr;
    std::vector<std::unique_ptr<CXVector>> lists;
};

// One call: the elements before, the method and its literal arguments, the elements after, the result and
// the events fired (with ONCHANGED and 'ONCHANGED^2' bound and the flag on).
struct Row {
    // Literals put in before the events are switched on, so they leave no trace in the expected
    // events.
    std::vector<const char*> before;
    const char* method;
    std::vector<std::string> args;
    // The expected elements, result and events are in the notation of describe and of
    // RecordingArray: "" is an empty array or no event, "-" no result.
    const char* after;
    const char* result;
    const char* fired;
};

// Runs each row on an array of its own, so neither marker, flag nor recorded events carry over
// from one row to the next. A new method or edge case needs just a new row.
TEST_F(ArrayTest, MethodsByName) {
    // Some results follow from where a search or sum starts. MIN begins at 1000000, so a lone
    // 2000000 still gives 1000000; MAX begins at 0, so -3 and -7 give 0. GETSUMVALUE wraps:
    // 2147483647 + 1 is -2147483648. Division by zero leaves the elements but still notifies.
    // SHIFTRIGHT of 1, TRUE, 2.5 fills the front with D:0, an empty value of the type that fell
    // off the end. Searches ignore letter case, while SORT puts "B" before "a".
    const Row rows[] = {
        // Appending and the events: the specific form alone where it is bound, else the generic one.
        {{}, "ADD", {"5", "\"a\"", "TRUE", "2.5"}, "I:5,S:a,B:TRUE,D:2.50000", "-", "^0 G ^1 G ^2 ^3 G"},
        {{}, "ADD", {}, "", "-", ""},
        {{"1"}, "GETSIZE", {}, "I:1", "I:1", ""},
        {{}, "GETMARKERPOS", {}, "", "I:-1", ""},
        // INSERTAT only before an existing element; REMOVEAT and CHANGEAT inside the list.
        {{"1", "2"}, "INSERTAT", {"0", "9"}, "I:9,I:1,I:2", "-", "^0 G"},
        {{"1", "2"}, "INSERTAT", {"2", "9"}, "I:1,I:2", "-", ""},
        {{}, "INSERTAT", {"0", "9"}, "", "-", ""},
        {{"1", "2"}, "INSERTAT", {"-1", "9"}, "I:1,I:2", "-", ""},
        {{"1", "2", "3"}, "REMOVEAT", {"1"}, "I:1,I:3", "-", ""},
        {{"1", "2", "3"}, "REMOVEAT", {"3"}, "I:1,I:2,I:3", "-", ""},
        {{"1", "2", "3"}, "CHANGEAT", {"2", "\"x\""}, "I:1,I:2,S:x", "-", "^2"},
        {{"1", "2", "3"}, "CHANGEAT", {"3", "\"x\""}, "I:1,I:2,I:3", "-", ""},
        {{"1", "2"}, "REMOVEALL", {}, "", "-", ""},
        // GET: a copy in range, "NULL" outside whatever the elements are.
        {{"1", "\"b\""}, "GET", {"1"}, "I:1,S:b", "S:b", ""},
        {{"1", "2"}, "GET", {"-1"}, "I:1,I:2", "S:NULL", ""},
        {{"1", "2"}, "GET", {"2"}, "I:1,I:2", "S:NULL", ""},
        {{}, "GET", {"0"}, "", "S:NULL", ""},
        {{"1"}, "GET", {}, "I:1", "-", ""},
        // Searches ask each element's equals: 5 equals "5", strings ignore case.
        {{"5", "\"5\"", "7"}, "FIND", {"\"5\""}, "I:5,S:5,I:7", "I:0", ""},
        {{"5", "\"5\"", "7"}, "REVERSEFIND", {"5"}, "I:5,S:5,I:7", "I:1", ""},
        {{"\"Ab\""}, "FIND", {"\"aB\""}, "S:Ab", "I:0", ""},
        {{}, "FIND", {"1"}, "", "I:-1", ""},
        {{}, "REVERSEFIND", {"1"}, "", "I:-1", ""},
        {{}, "CONTAINS", {"1"}, "", "B:FALSE", ""},
        {{"1", "2"}, "CONTAINS", {"2.0"}, "I:1,I:2", "B:TRUE", ""},
        {{"1", "2", "1"}, "REMOVE", {"1"}, "I:2,I:1", "-", ""},
        {{"1", "2"}, "REMOVE", {"3"}, "I:1,I:2", "-", ""},
        // Figures of one element kind.
        {{"5", "\"a\"", "2.5"}, "MIN", {}, "I:5,S:a,D:2.50000", "I:5", ""},
        {{"2000000"}, "MIN", {}, "I:2000000", "I:1000000", ""},
        {{"-3", "-7"}, "MAX", {}, "I:-3,I:-7", "I:0", ""},
        {{"3", "4"}, "MIND", {}, "I:3,I:4", "D:1000000.00000", ""},
        {{"2", "3.5"}, "MAXD", {}, "I:2,D:3.50000", "D:3.50000", ""},
        {{"2147483647", "1"}, "GETSUMVALUE", {}, "I:2147483647,I:1", "I:-2147483648", ""},
        {{}, "MIN", {}, "", "I:1000000", ""},
        {{}, "MAX", {}, "", "I:0", ""},
        {{}, "MIND", {}, "", "D:1000000.00000", ""},
        {{}, "MAXD", {}, "", "D:0", ""},
        {{}, "GETSUMVALUE", {}, "", "I:0", ""},
        // Arithmetic keeps each element's type; one notification per element, in order.
        {{"1", "2", "3"}, "SUM", {"1.5"}, "I:3,I:4,I:5", "-", "^0 G ^1 G ^2"},
        {{"1.5", "\"a\""}, "SUM", {"1"}, "D:2.50000,S:a1", "-", "^0 G ^1 G"},
        {{"10", "20"}, "SUB", {"3"}, "I:7,I:17", "-", "^0 G ^1 G"},
        {{"10", "20"}, "MUL", {"3"}, "I:30,I:60", "-", "^0 G ^1 G"},
        {{"10", "20"}, "DIV", {"0"}, "I:10,I:20", "-", "^0 G ^1 G"},
        {{"1", "2", "3"}, "ADDAT", {"1", "5"}, "I:1,I:7,I:3", "-", "^1 G"},
        {{"1", "2", "3"}, "SUBAT", {"2", "5"}, "I:1,I:2,I:-2", "-", "^2"},
        {{"1", "2", "3"}, "MULAT", {"0", "5"}, "I:5,I:2,I:3", "-", "^0 G"},
        {{"1", "2", "30"}, "DIVAT", {"2", "4"}, "I:1,I:2,I:7", "-", "^2"},
        {{"1", "2", "7"}, "MODAT", {"2", "4"}, "I:1,I:2,I:3", "-", "^2"},
        {{"1", "2"}, "ADDAT", {"2", "5"}, "I:1,I:2", "-", ""},
        // Range arithmetic: each element of the range with itself; -1 keeps a default.
        {{"1", "2", "3"}, "SUMA", {"X"}, "I:2,I:4,I:6", "-", "^0 G ^1 G ^2"},
        {{"1", "2", "3"}, "SUMA", {"X", "1", "1"}, "I:1,I:4,I:3", "-", "^1 G"},
        {{"1", "2", "3"}, "SUBA", {"X", "-1"}, "I:0,I:0,I:0", "-", "^0 G ^1 G ^2"},
        {{"1", "2", "3"}, "MULA", {"X", "-1", "1"}, "I:1,I:4,I:3", "-", "^0 G ^1 G"},
        {{"1", "2", "3"}, "DIVA", {"X"}, "I:1,I:1,I:1", "-", "^0 G ^1 G ^2"},
        {{"1", "2", "3"}, "SUMA", {"X", "2", "2147483647"}, "I:1,I:2,I:6", "-", "^2"},
        {{"1", "2", "3"}, "SUMA", {"X", "2", "1"}, "I:1,I:2,I:3", "-", ""},
        {{"1", "2", "3"}, "SUMA", {}, "I:1,I:2,I:3", "-", ""},
        {{}, "SUMA", {"X"}, "", "-", ""},
        // CLAMPAT changes an INTEGER or DOUBLE in place and fires nothing.
        {{"1", "20", "\"s\""}, "CLAMPAT", {"1", "5", "10"}, "I:1,I:10,S:s", "-", ""},
        {{"1", "20"}, "CLAMPAT", {"0", "5", "10"}, "I:5,I:20", "-", ""},
        {{"1", "20"}, "CLAMPAT", {"0", "5", "3"}, "I:5,I:20", "-", ""},
        {{"2.5"}, "CLAMPAT", {"0", "0.5", "1.5"}, "D:1.50000", "-", ""},
        {{"1", "20", "\"s\""}, "CLAMPAT", {"2", "5", "10"}, "I:1,I:20,S:s", "-", ""},
        {{"1", "20"}, "CLAMPAT", {"2", "5", "10"}, "I:1,I:20", "-", ""},
        // Order, shifts and swaps.
        {{"3", "1", "2", "1"}, "SORT", {"TRUE"}, "I:1,I:1,I:2,I:3", "-", ""},
        {{"3", "1", "2", "1"}, "SORT", {"FALSE"}, "I:3,I:2,I:1,I:1", "-", ""},
        {{"\"b\"", "\"B\"", "\"a\""}, "SORT", {"TRUE"}, "S:B,S:a,S:b", "-", ""},
        {{"\"a\"", "\"b\"", "\"c\""}, "SHIFTLEFT", {}, "S:b,S:c,S:NULL", "-", "^0 G ^1 G ^2"},
        {{"\"a\"", "\"b\"", "\"c\""}, "ROTATELEFT", {}, "S:b,S:c,S:a", "-", "^0 G ^1 G ^2"},
        {{"1", "TRUE", "2.5"}, "SHIFTRIGHT", {}, "D:0,I:1,B:TRUE", "-", "^0 G ^1 G ^2"},
        {{"1", "2", "3"}, "ROTATERIGHT", {}, "I:3,I:1,I:2", "-", "^0 G ^1 G ^2"},
        {{}, "SHIFTLEFT", {}, "", "-", ""},
        {{"1", "2", "3"}, "SWAP", {"0", "2"}, "I:3,I:2,I:1", "-", "^0 G ^2"},
        {{"1", "2", "3"}, "SWAP", {"2", "2"}, "I:1,I:2,I:3", "-", "^2 ^2"},
        {{"1", "2", "3"}, "SWAP", {"0", "3"}, "I:1,I:2,I:3", "-", ""},
        // Fills.
        {{"1"}, "FILL", {"3", "\"z\""}, "S:z,S:z,S:z", "-", "^0 G ^1 G ^2"},
        {{"1"}, "FILL", {"0", "\"z\""}, "", "-", ""},
        {{"1"}, "FILL", {"3"}, "I:1", "-", ""},
        {{"1"}, "RANDOMFILL", {"0", "1", "10", "TRUE"}, "", "-", ""},
        {{"1"}, "RANDOMFILL", {"10001", "1", "10", "FALSE"}, "", "-", ""},
        {{"1"}, "RANDOMFILL", {"-5", "1", "10", "FALSE"}, "", "-", ""},
        {{"1"}, "RANDOMFILL", {"3", "4", "0", "FALSE"}, "I:4,I:4,I:4", "-", "^0 G ^1 G ^2"},
        {{"1"}, "RANDOMFILL", {"3", "4", "0"}, "I:1", "-", ""},
        // The flag, the methods that do nothing and the unused numbers.
        {{"1"}, "SORTMANY", {"1", "2"}, "I:1", "-", ""},
        {{"1"}, "ADDCLONES", {"NOBODY", "1", "3"}, "I:1", "-", ""},
    };
    for (const Row& row : rows) {
        std::string label = std::string(row.method) + "(";
        for (const std::string& arg : row.args) label += arg + ",";
        // The rows share the same assertion lines, so the trace is what tells which call failed.
        SCOPED_TRACE(label + ") on " + std::to_string(row.before.size()) + " elements");
        RecordingArray* array = makeArray("A", {});
        for (const char* element : row.before) array->add(CMC_Variable::resolve(S(element)));
        // Comes after the elements are added and right before the call, because it also clears the
        // record.
        listen(array);
        CMC_Variable* result = call(array, row.method, row.args);
        EXPECT_EQ(describe(array), row.after);
        EXPECT_EQ(describe(result), row.result);
        EXPECT_EQ(array->fired, row.fired);
        // Waits until the result has been described: results and literal arguments can be pooled
        // temporaries, which clearing the pool takes back.
        CMC_VariableFactory::clearPool();
    }
}

// Takes the two conditions apart: Q has a binding but no flag, U the flag but no binding, and P
// the flag with a binding for index 1 alone.
TEST_F(ArrayTest, EventsNeedTheFlagAndABinding) {
    RecordingArray* quiet = makeArray("Q");
    quiet->initializeBehaviours(scene.get(), nullptr);
    quiet->addBehaviour(S("ONCHANGED"), nullptr, nullptr, nullptr);
    call(quiet, "ADD", {"1"});
    EXPECT_EQ(quiet->fired, "") << "flag off";
    RecordingArray* unbound = makeArray("U");
    unbound->initializeBehaviours(scene.get(), nullptr);
    unbound->setSendOnChange(true);
    call(unbound, "ADD", {"1"});
    EXPECT_EQ(unbound->fired, "") << "no binding of any form: not even the specific form";
    RecordingArray* specific = makeArray("P");
    specific->initializeBehaviours(scene.get(), nullptr);
    specific->setSendOnChange(true);
    specific->addBehaviour(S("ONCHANGED^1"), nullptr, nullptr, nullptr);
    call(specific, "ADD", {"1", "2"});
    // Index 0 has no binding of its own, so the generic form is tried after it. Index 1 has one,
    // so the generic form is not asked for, although P has other indexes without a binding.
    EXPECT_EQ(specific->fired, "^0 G ^1");
    // SENDONCHANGE: on without arguments, off with FALSE.
    call(quiet, "SENDONCHANGE");
    EXPECT_TRUE(quiet->getSendOnChange());
    call(quiet, "SENDONCHANGE", {"FALSE"});
    EXPECT_FALSE(quiet->getSendOnChange());
}

// Uses a named variable instead of a literal, so that the copy's name and clone mark can be
// checked along with its value.
TEST_F(ArrayTest, ElementsAreCopies) {
    RecordingArray* array = makeArray("A");
    CMC_Integer variable(S("V"));
    variable.setValue(4);
    CXVector list;
    list.add(&variable);
    runner->run(S("ADD"), array, scene.get(), &list);
    // The list merely lends the variable on the stack to the call, so the pointer is taken out
    // again before the list goes.
    list.removeAll();
    variable.setValue(9);
    // The element still holds the 4 it was given, so the later 9 did not reach it.
    EXPECT_EQ(describe(array), "I:4");
    EXPECT_EQ(array->get(0)->getName().str(), "V");
    EXPECT_TRUE(array->get(0)->isClone());
    // GET gives a copy: changing it leaves the element.
    auto* copy = dynamic_cast<CMC_Integer*>(call(array, "GET", {"0"}));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, array->get(0));
    copy->setValue(77);
    EXPECT_EQ(describe(array), "I:4");
}

// PREV and NEXT give the element's own copy: its name and clone mark kept, from no pool, left to the frame
// trash, which destroys it at the next frame step.
TEST_F(ArrayTest, PrevAndNextGiveTheElementsOwnCopiesThatTheFrameTrashTakes) {
    // The elements come from named variables because the test compares the names of the copies
    // with those of the elements.
    RecordingArray* array = makeArray("A");
    CMC_Integer v(S("V"));
    v.setValue(4);
    CMC_String w(S("W"));
    w.setValue(S("x"));
    CXVector list;
    list.add(&v);
    list.add(&w);
    runner->run(S("ADD"), array, scene.get(), &list);
    list.removeAll();
    struct Case {
        const char* method;
        std::vector<std::string> args;
        int element;
        const char* value;
    };
    // The cases build on one another through the marker, which starts at -1 in a list of two. NEXT
    // goes to 0 and then to 1; NEXT 3 makes 4, which wraps to 0; PREV makes -1, which wraps to 1;
    // PREV 2 comes back to 1; NEXT -1 goes down to 0. A changed order needs other expected
    // elements.
    const Case cases[] = {
        {"NEXT", {}, 0, "I:4"},  {"NEXT", {}, 1, "S:x"},    {"NEXT", {"3"}, 0, "I:4"},
        {"PREV", {}, 1, "S:x"},  {"PREV", {"2"}, 1, "S:x"}, {"NEXT", {"-1"}, 0, "I:4"},
    };
    // Empties what earlier work may have left, so that the count below can start from zero.
    CMC_Behaviour::flushTrash();
    int waiting = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + std::string(c.args.empty() ? "" : " " + c.args[0]));
        CMC_Variable* result = call(array, c.method, c.args);
        ASSERT_NE(result, nullptr);
        CMC_Variable* element = array->get(c.element);
        EXPECT_NE(result, element);
        EXPECT_EQ(describe(result), c.value);
        EXPECT_EQ(result->getName().str(), element->getName().str());
        EXPECT_TRUE(result->isClone());
        EXPECT_EQ(result->getId(), -1) << "from no pool";
        EXPECT_TRUE(result->isDiscarded());
        // Each call adds exactly one object to the trash, and none leaves it before the flush.
        // That is why the results can still be read here.
        EXPECT_EQ(CMC_Behaviour::getTrashSize(), ++waiting);
    }
    // The copies end here; a result pointer from the loop must not be used any more.
    CMC_Behaviour::flushTrash();
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
    // An empty array gives nothing and leaves nothing in the trash.
    call(array, "REMOVEALL");
    EXPECT_EQ(call(array, "NEXT"), nullptr);
    EXPECT_EQ(call(array, "PREV"), nullptr);
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
}

// Steps are taken from the marker and wrapped into the list in both directions, with -1 as the
// reset position in front of the first element.
TEST_F(ArrayTest, Marker) {
    RecordingArray* five = makeArray("F", {"10", "11", "12", "13", "14"});
    // From -1 one step back is -2, and -2 + 5 is 3.
    EXPECT_EQ(describe(call(five, "PREV")), "I:13") << "from reset, one back on five elements is element 3";
    EXPECT_EQ(describe(call(five, "GETMARKERPOS")), "I:3");
    call(five, "RESETMARKER");
    EXPECT_EQ(describe(call(five, "NEXT")), "I:10");
    EXPECT_EQ(describe(call(five, "NEXT", {"5"})), "I:10") << "a step of the count comes back";
    // From 0 the step leads to -2147483648, whose remainder by 5 is -3, and -3 + 5 is 2. The PREV
    // on the next line has to turn the sign of a number that has no positive int: 2 + 2147483648
    // is 2147483650, a multiple of 5, hence element 0.
    EXPECT_EQ(describe(call(five, "NEXT", {"-2147483648"})), "I:12");
    EXPECT_EQ(describe(call(five, "PREV", {"-2147483648"})), "I:10");
    EXPECT_EQ(describe(call(five, "NEXT", {"2147483647"})), "I:12");
    // The marker stays where it is when the list shrinks, and walks land inside again.
    call(five, "SETMARKERPOS", {"4"});
    call(five, "REMOVEALL");
    EXPECT_EQ(describe(call(five, "GETMARKERPOS")), "I:4");
    EXPECT_EQ(call(five, "NEXT"), nullptr);
    EXPECT_EQ(describe(call(five, "GETMARKERPOS")), "I:4");
    call(five, "ADD", {"1", "2"});
    // The marker was still 4, so the step makes 5, and 5 in a list of two is index 1.
    EXPECT_EQ(describe(call(five, "NEXT")), "I:2");
    RecordingArray* one = makeArray("O", {"7"});
    EXPECT_EQ(describe(call(one, "PREV")), "I:7");
    RecordingArray* three = makeArray("T", {"1", "2", "3"});
    // Positions are clamped and not wrapped: 99 becomes the last index, 2, and -5 becomes -1, the
    // reset position.
    call(three, "SETMARKERPOS", {"99"});
    EXPECT_EQ(three->getMarkerPos(), 2);
    call(three, "SETMARKERPOS", {"-5"});
    EXPECT_EQ(three->getMarkerPos(), -1);
    EXPECT_EQ(CMC_Array::stepMarker(-1, -1, 5), 3);
    // The sum, 4294967294, does not fit an int and leaves 2 when divided by 7. The step must be
    // worked out in a wider type to get there.
    EXPECT_EQ(CMC_Array::stepMarker(INT_MAX, INT_MAX, 7), static_cast<int>((2LL * INT_MAX) % 7));
}

// Compares pointers, since the two elements of value 1 look the same as text. This also shows that
// sorting moves the elements themselves and does not replace them by copies.
TEST_F(ArrayTest, SortKeepsEqualElementsInOrderAndReversesThemDescending) {
    RecordingArray* array = makeArray("A", {"3", "1", "2", "1"});
    CMC_Variable* firstOne = array->get(1);
    CMC_Variable* secondOne = array->get(3);
    call(array, "SORT", {"TRUE"});
    EXPECT_EQ(array->get(0), firstOne);
    EXPECT_EQ(array->get(1), secondOne);
    call(array, "SORT", {"FALSE"});
    EXPECT_EQ(describe(array), "I:3,I:2,I:1,I:1");
    // Ascending order was first 1, second 1, 2, 3. Descending turns the whole list round, equal
    // elements included, so the second 1 now stands before the first.
    EXPECT_EQ(array->get(2), secondOne) << "descending is the exact reverse";
    EXPECT_EQ(array->get(3), firstOne);
}

// The reference order: each element inserted before the first placed one that compares greater.
std::vector<CMC_Variable*> insertionOrder(const std::vector<CMC_Variable*>& elements) {
    // One more than the number of elements, so the size asked for is not zero even for an empty
    // list.
    CSortedVector sorted(static_cast<int>(elements.size()) + 1);
    for (CMC_Variable* element : elements) sorted.add(element);
    std::vector<CMC_Variable*> order;
    for (int i = 0; i < sorted.getSize(); ++i) order.push_back(static_cast<CMC_Variable*>(sorted.at(i)));
    return order;
}

// Checks the sort against plain insertion on 200 lists, 40 for each of the four types and 40
// mixed. It works on bare vectors, without an array or the runner.
TEST_F(ArrayTest, RandomSingleKindArraysSortAsTheInsertionDoes) {
    // A fixed seed gives the same run of random numbers each time, so a failing round can be
    // repeated.
    platform::CrtRandom::srand(29);
    // Gives 0 to n - 1.
    auto draw = [](int n) { return platform::CrtRandom::rand() % n; };
    for (int round = 0; round < 200; ++round) {
        const int kind = 1 + round % 5;  // 5: a mixed list
        // From 0 to 59 elements, so empty and one-element lists can turn up as well.
        const int count = draw(60);
        std::vector<std::unique_ptr<CMC_Variable>> owned;
        for (int i = 0; i < count; ++i) {
            const int pick = kind == 5 ? 1 + draw(4) : kind;
            std::unique_ptr<CMC_Variable> value;
            switch (pick) {
                case 1: {
                    auto made = std::make_unique<CMC_Integer>(S("e"));
                    // Nine values, -4 to 4, for up to 59 elements: the narrow range makes many
                    // equal ones, whose order is what a wrong sort would get wrong. The other
                    // types draw from small ranges for the same effect, the doubles from -2 to 2
                    // in halves.
                    made->setValue(draw(9) - 4);
                    value = std::move(made);
                    break;
                }
                // One letter from a to c, once or twice, such as "b" or "bb": six possible texts,
                // some of them the beginning of another.
                case 2: value = std::make_unique<CMC_String>(S("e"), S(std::string(1 + draw(2), static_cast<char>('a' + draw(3))))); break;
                case 3: {
                    auto made = std::make_unique<CMC_Bool>(S("e"));
                    made->setValue(draw(2) == 0);
                    value = std::move(made);
                    break;
                }
                default: {
                    auto made = std::make_unique<CMC_Double>(S("e"));
                    made->setValue((draw(9) - 4) * 0.5);
                    value = std::move(made);
                    break;
                }
            }
            owned.push_back(std::move(value));
        }
        std::vector<CMC_Variable*> elements;
        // Borrowed pointers; owned keeps the values alive through both sorts.
        for (auto& value : owned) elements.push_back(value.get());
        // Taken before the sort, which rearranges elements in place.
        const std::vector<CMC_Variable*> expected = insertionOrder(elements);
        CMC_ArraySort::sort(elements);
        // Compares pointers and not values, so two equal elements in the wrong order fail too.
        EXPECT_EQ(elements, expected) << "round " << round << " kind " << kind;
        CMC_VariableFactory::clearPool();
    }
}

TEST_F(ArrayTest, FindAllCopyToAndCompare) {
    RecordingArray* array = makeArray("A", {"5", "7", "5"});
    RecordingArray* target = makeArray("T", {"9"});
    // The result is the number of hits, and their indexes are appended grouped by the value looked
    // for: 0 and 2 for the 5, then 1 for the 7. The 9 already in the target stays.
    EXPECT_EQ(describe(call(array, "FINDALL", {"T", "5", "7"})), "I:3");
    EXPECT_EQ(describe(target), "I:9,I:0,I:2,I:1");
    EXPECT_EQ(target->get(1)->getName().str(), "temp");
    // Without a target array the result is 0, although the value does occur twice.
    EXPECT_EQ(describe(call(array, "FINDALL", {"NOBODY", "5"})), "I:0");
    // With no arguments there is no result at all, not even a 0.
    EXPECT_EQ(call(array, "FINDALL"), nullptr);
    // Onto itself: the indexes are taken before anything is appended.
    EXPECT_EQ(describe(call(array, "FINDALL", {"A", "5"})), "I:2");
    EXPECT_EQ(describe(array), "I:5,I:7,I:5,I:0,I:2");
    RecordingArray* empty = makeArray("E");
    EXPECT_EQ(describe(call(empty, "FINDALL", {"T", "5"})), "I:0");
    EXPECT_EQ(target->getSize(), 4);

    // Copying appends and does not replace, so an empty source leaves the target's four elements
    // alone.
    call(empty, "COPYTO", {"T"});
    EXPECT_EQ(target->getSize(), 4);
    RecordingArray* copy = makeArray("C", {"1", "\"x\""});
    call(copy, "COPYTO", {"C"});
    EXPECT_EQ(describe(copy), "I:1,S:x,I:1,S:x") << "only the elements present at the call";
    call(copy, "COPYTO", {"NOBODY"});
    EXPECT_EQ(copy->getSize(), 4);

    RecordingArray* other = makeArray("O", {"1", "\"X\"", "1", "\"x\""});
    // Elements are compared pairwise by their equals, so "X" matches "x". An unknown name gives
    // FALSE, and an empty array equals itself.
    EXPECT_EQ(describe(call(copy, "COMPARE", {"O"})), "B:TRUE");
    EXPECT_EQ(describe(call(copy, "COMPARE", {"A"})), "B:FALSE");
    EXPECT_EQ(describe(call(copy, "COMPARE", {"NOBODY"})), "B:FALSE");
    EXPECT_EQ(describe(call(empty, "COMPARE", {"E"})), "B:TRUE");
    (void)other;
}

TEST_F(ArrayTest, AddClonesNamesTheClonesOfAnObject) {
    auto* animo = new CMC_Integer(S("ANIMO"));
    scene->addObject(animo);
    animo->setScene(scene.get());
    // Gives the object two clones, the number that serves below as the default for the last index.
    animo->clone(2);
    RecordingArray* array = makeArray("A");
    call(array, "ADDCLONES", {"ANIMO", "1", "3"});
    // The third name is added although there are just two clones: a given range is written out as
    // names without asking whether those clones exist.
    EXPECT_EQ(describe(array), "S:ANIMO_1,S:ANIMO_2,S:ANIMO_3");
    EXPECT_EQ(array->get(0)->getName().str(), "temp");
    call(array, "ADDCLONES", {"ANIMO", "3", "1"});
    // A range that runs backwards adds nothing.
    EXPECT_EQ(array->getSize(), 3);
    call(array, "REMOVEALL");
    call(array, "ADDCLONES", {"ANIMO"});
    EXPECT_EQ(describe(array), "S:ANIMO_1,S:ANIMO_2") << "first 1, last the number of clones";
    call(array, "REMOVEALL");
    // The last index is the largest int. A loop that counts one past it before comparing would
    // overflow and not stop after these two names.
    call(array, "ADDCLONES", {"ANIMO", "2147483646", "2147483647"});
    EXPECT_EQ(describe(array), "S:ANIMO_2147483646,S:ANIMO_2147483647");
}

TEST_F(ArrayTest, UnusedNumbersGoToTheCommonMethods) {
    RecordingArray* array = makeArray("A", {"1"});
    for (int id = 26; id <= 31; ++id) {
        // Called by number because the point is the numbers themselves; the arguments are there to
        // show that they are not used.
        EXPECT_TRUE(runner->run(id, array, scene.get(), arguments({"1", "2"})).isNothing()) << id;
    }
    EXPECT_EQ(describe(array), "I:1");
    EXPECT_EQ(describe(call(array, "GETNAME")), "S:A");
    EXPECT_EQ(runner->resolveMethod(S("SORTMANY")), CMC_Array_Runner::SORTMANY);
    // A method name added or taken away changes this sum, so it has to be kept in step with the
    // method table.
    EXPECT_EQ(runner->getMethodNames().size(), 14u + 54u);
    // An ARRAY method on an object of another type does nothing.
    CMC_Integer number(S("N"));
    EXPECT_EQ(call(&number, "GETSIZE"), nullptr);
}

TEST_F(ArrayTest, RandomFillDistinctIsAPermutation) {
    RecordingArray* array = makeArray("A");
    // Ten different numbers from 1 to 10, both ends included, leave no choice but their order. The
    // size and the set are checked together, since the set alone would hide a repeated value.
    call(array, "RANDOMFILL", {"10", "1", "10", "TRUE"});
    std::set<std::string> values;
    for (int i = 0; i < array->getSize(); ++i) values.insert(array->get(i)->toString().str());
    EXPECT_EQ(array->getSize(), 10);
    EXPECT_EQ(values, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(array->get(0)->getName().str(), "temp");
    // With repeats allowed the count may be far larger than the range. 10000 is still accepted,
    // while 10001 in the table above leaves the array empty. The size is 10000 and not 10010
    // because the old elements are dropped.
    call(array, "RANDOMFILL", {"10000", "0", "5", "FALSE"});
    EXPECT_EQ(array->getSize(), 10000);
}

TEST_F(ArrayTest, CloneToStringAndTheSceneBinaryForm) {
    RecordingArray* array = makeArray("A", {"1", "\"x\"", "TRUE"});
    listen(array);
    EXPECT_EQ(array->toString().str(), "1,x,TRUE");
    EXPECT_EQ(makeArray("E")->toString().str(), "");
    // The scene does not know this clone, so the test owns and deletes it.
    std::unique_ptr<CXObject> made(array->clone());
    auto* copy = dynamic_cast<CMC_Array*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName().str(), "cloned");
    // The source has its events switched on, but the clone starts with the flag off, a reset
    // marker and a name of its own.
    EXPECT_FALSE(copy->getSendOnChange());
    EXPECT_EQ(copy->getMarkerPos(), -1);
    EXPECT_TRUE(copy->compareArr(array));
    // Equal in value but a different object: the elements are copied too and not shared.
    EXPECT_NE(copy->get(0), array->get(0));

    const std::string form = tandrel::test::archived([&](CXArchive& archive) { array->serialize(&archive); });
    // Made under another name, so that the "A" found after reading can only come from the stored
    // form.
    CMC_Array back(scene.get(), S("temp"));
    EXPECT_FALSE(tandrel::test::fromArchive(form, [&](CXArchive& archive) { back.serialize(&archive); }));
    EXPECT_EQ(back.getName().str(), "A");
    EXPECT_TRUE(back.getSendOnChange());
    EXPECT_EQ(back.getSize(), 0) << "elements are not part of the form";
    // Both bindings come back, even though they were made to no behaviour.
    EXPECT_NE(back.getBehaviour(S("ONCHANGED^2")), nullptr);
    EXPECT_NE(back.getBehaviour(S("ONCHANGED")), nullptr);
}

TEST_F(ArrayTest, IniForm) {
    RecordingArray* scores = makeArray("SCORES", {"10", "20", "30"});
    listen(scores);
    call(scores, "SAVEINI");
    // The section is the name of the scene and the key the name of the array, so arrays of one
    // name in the same scene share one entry.
    EXPECT_EQ(ini->GetString(S("LEVEL1"), S("SCORES")).str(), "10,20,30");
    call(scores, "SETMARKERPOS", {"1"});
    call(scores, "LOADINI");
    // The types are lost on the way: what was stored as 10 comes back as a STRING.
    EXPECT_EQ(describe(scores), "S:10,S:20,S:30");
    EXPECT_EQ(scores->fired, "") << "LOADINI fires nothing";
    // Loading replaces the elements but leaves the marker where it was set.
    EXPECT_EQ(scores->getMarkerPos(), 1);
    EXPECT_EQ(scores->get(0)->getName().str(), "temp");

    // Storing and loading do not give back every list. A comma inside an element splits it in two
    // and an empty element vanishes, so "a,b", "" and "c" come back as a, b and c.
    const struct {
        std::vector<const char*> elements;
        const char* stored;
        const char* loaded;
    } rows[] = {
        {{}, "", ""},
        {{"\"a,b\"", "\"\"", "\"c\""}, "a,b,,c", "S:a,S:b,S:c"},
        {{"TRUE", "FALSE", "2.5"}, "TRUE,FALSE,2.50000", "S:TRUE,S:FALSE,S:2.50000"},
    };
    for (const auto& row : rows) {
        // A new array for each row under the same name, so every SAVEINI overwrites the entry of
        // the row before.
        RecordingArray* array = makeArray("R", {});
        for (const char* element : row.elements) array->add(CMC_Variable::resolve(S(element)));
        call(array, "SAVEINI");
        EXPECT_EQ(ini->GetString(S("LEVEL1"), S("R")).str(), row.stored);
        call(array, "LOADINI");
        EXPECT_EQ(describe(array), row.loaded);
    }
    // Written by hand: blanks stay, runs of commas count as one.
    ini->PutString(S("LEVEL1"), S("R"), S(",1, 2,,x,"));
    // Starts with an element of its own, to show that loading replaces the list and does not add
    // to it.
    RecordingArray* array = makeArray("R", {"9"});
    call(array, "LOADINI");
    EXPECT_EQ(describe(array), "S:1,S: 2,S:x");
    // A missing key empties the array.
    RecordingArray* missing = makeArray("MISSING", {"1"});
    call(missing, "LOADINI");
    EXPECT_EQ(missing->getSize(), 0);
    // A text the ini layer refuses (a line break) writes nothing: the old value stays.
    RecordingArray* broken = makeArray("R", {"\"a\nb\""});
    call(broken, "SAVEINI");
    // The array is again named R, so what is read here is the entry written by hand above.
    EXPECT_EQ(ini->GetString(S("LEVEL1"), S("R")).str(), ",1, 2,,x,");
}

TEST_F(ArrayTest, AddToArrayAppendsACopyOfAValue) {
    // The fixture registers just the ARRAY runner, so the one for plain values has to be
    // registered before it can be fetched.
    ASSERT_TRUE(CMC_Variable_Runner::registerWithFactory());
    CMC_Runner* values = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::INTEGER);
    ASSERT_NE(values, nullptr);
    RecordingArray* array = makeArray("A");
    listen(array);
    auto* number = new CMC_Integer(S("N"));
    number->setValue(3);
    // As with the arrays, the scene holds the number from here on.
    scene->addObject(number);
    values->run(S("ADDTOARRAY"), number, scene.get(), arguments({"A"}));
    // Three calls that must change nothing: a name that is not in the scene, the name of an object
    // that is no array, and no argument list at all.
    values->run(S("ADDTOARRAY"), number, scene.get(), arguments({"NOBODY"}));
    values->run(S("ADDTOARRAY"), number, scene.get(), arguments({"N"}));
    values->run(S("ADDTOARRAY"), number, scene.get(), nullptr);
    EXPECT_EQ(describe(array), "I:3");
    // One event for the one call that added something; the calls without effect fire nothing.
    EXPECT_EQ(array->fired, "^0 G");
    number->setValue(4);
    EXPECT_EQ(describe(array), "I:3");
    // An array is no value: adding it to another array adds nothing.
    makeArray("B");
    runner->run(S("ADDTOARRAY"), array, scene.get(), arguments({"B"}));
    // Looks the array up by name, as the method itself has to.
    EXPECT_EQ(dynamic_cast<CMC_Array*>(scene->getObject(S("B")))->getSize(), 0);
}

} // namespace
