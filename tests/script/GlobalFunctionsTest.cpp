/*
 * Drives the scripts' global functions (IF, WHILE, LOOP, FOR, RETURN, CREATE, timers and others)
 * and checks them by the lines that reach a shared log. A test either calls the runner of number 0
 * directly with ready parameters, or lets a behaviour parse and run script text that uses the same
 * functions. Script text reports back through the object REC, whose HIT method writes its
 * parameters into ScriptLog. The log, the creators and the runners are shared by the whole
 * process, so the fixture sets them up before each test and resets them after it. Tests clear the
 * log between cases, since each expectation compares the whole of it.
 */
#include "script/CMC_Dummy_Runner.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "platform/Clock.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"
#include "tests/script/ConditionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::ConditionSceneTest;
using tandrel::test::ScriptLog;
using tandrel::test::TestObject;
using tandrel::test::TestScene;
using Lines = std::vector<std::string>;

// The runner of the recording object REC: HIT logs its parameters' texts, INC increments the variable it
// is given.
class RecordRunner : public CMC_Runner {
public:
    // The base class prepares its table first, then the two names are added. The numbers must stay
    // the ones that run() compares with: 1 for HIT, 2 for INC.
    void prepareMthHashSet() override {
        CMC_Runner::prepareMthHashSet();
        registerMethod("HIT", 1);
        registerMethod("INC", 2);
    }
    using CMC_Runner::run;
    // Both methods give an empty result, so a call to REC never ends the calling code. Other
    // numbers go to the base class. The using-declaration above keeps the base's run() by name
    // visible, which this override would otherwise hide.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override {
        if (method == 1) {
            std::string line = "hit";
            for (int i = 0; i < parameterCount(parameters); ++i) {
                CMC_String* text = getParameterString(parameters, i);
                line += (i == 0 ? " " : ",") + (text != nullptr ? text->getValue().str() : std::string("<none>"));
            }
            ScriptLog::add(line);
            return nullptr;
        }
        // The variable that was passed is changed itself, not a copy; the WHILE test depends on
        // this to reach its end. A missing parameter is ignored.
        if (method == 2) {
            if (CMC_Variable* value = getParameter(parameters, 0)) value->inc();
            return nullptr;
        }
        return CMC_Runner::run(method, target, container, parameters);
    }
};

// Creator for TYPE=BEHAVIOUR, so that load() can build behaviours from definition text.
CMC_Object* makeBehaviour(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Behaviour(owner, element); }

// Logs the name and the owner at the moment of making, so a test can check the order of making and
// finishing as well as the result.
CMC_Object* makeAnimo(CMC_ObjectsContainer* owner, CMElement* element) {
    ScriptLog::add("make " + element->getName().str() + " for " + owner->getName().str());
    return new TestObject(owner, element, 2000);
}

const char kValues[] =
    "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n"
    "OBJECT=B\nB:TYPE=INTEGER\nB:VALUE=2\n"
    "OBJECT=I\nI:TYPE=INTEGER\nI:VALUE=-1\n";

class GlobalFunctionsTest : public ConditionSceneTest {
protected:
    GlobalFunctionsTest() {
        // Both creators are remembered before anything is replaced. ANIMO is left alone here, but
        // some tests register their own, and the destructor puts back whatever was there before.
        m_savedBehaviour = CMC_ObjectsContainer::getCreator(CXString("BEHAVIOUR"));
        m_savedAnimo = CMC_ObjectsContainer::getCreator(CXString("ANIMO"));
        CMC_ObjectsContainer::registerCreator(CXString("BEHAVIOUR"), makeBehaviour);
        // The global functions' runner has to be registered before getRunner(0) asks for it two
        // lines below.
        EXPECT_TRUE(CMC_Dummy_Runner::registerWithFactory());
        CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pAnimoRunner, CMC_RunnerFactory::make<RecordRunner>);
        runner = CMC_RunnerFactory::getRunner(0);
        auto* rec = new TestObject("REC");
        rec->setScene(&scene);
        scene.addObject(rec);
        load(kValues);
        // Cleared last, so that nothing logged during the set-up counts in a test.
        ScriptLog::clear();
    }
    ~GlobalFunctionsTest() override {
        // The order matters: the scene's objects and the trashed behaviours go first, while their
        // runners are still registered. Only then are the runners unset and the creators put back.
        m_texts.clear();
        scene.unload();
        CMC_Behaviour::doneTrash();
        CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDummyRunner, nullptr);
        CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pAnimoRunner, nullptr);
        CMC_ObjectsContainer::registerCreator(CXString("BEHAVIOUR"), m_savedBehaviour);
        CMC_ObjectsContainer::registerCreator(CXString("ANIMO"), m_savedAnimo);
    }

    // A parameter holding the text (owned by the test).
    CMC_Variable* s(const std::string& text) {
        // The strings live on the heap, so the pointers handed out stay valid when the vector
        // grows. They last until the fixture is destroyed, which lets a test use them across
        // several calls.
        m_texts.push_back(std::make_unique<CMC_String>(CXString("p"), CXString(text.c_str())));
        return m_texts.back().get();
    }
    // Calls the function by name with those parameters in the container (the scene by default).
    CMC_Result call(const char* function, std::vector<CMC_Variable*> parameters, CMC_Object* subject = nullptr,
                    CMC_ObjectsContainer* container = nullptr) {
        // The vector only borrows its entries: texts belong to m_texts and named variables to
        // their scene. It is therefore emptied before it goes out of scope.
        CXVector vector;
        for (CMC_Variable* parameter : parameters) vector.add(parameter);
        CMC_Result result =
            runner->run(CXString(function), subject, container != nullptr ? container : &scene, &vector);
        vector.removeAll();
        return result;
    }
    // Calls with text parameters only.
    CMC_Result callTexts(const char* function, const std::vector<std::string>& texts, CMC_Object* subject = nullptr) {
        // Each parameter arrives as text, so "A" is the name of a variable and not the variable
        // itself. Where a function needs the variable, as FOR does for its counter, a test uses
        // call() with the object.
        std::vector<CMC_Variable*> parameters;
        for (const std::string& text : texts) parameters.push_back(s(text));
        return call(function, parameters, subject);
    }
    // A behaviour of that name and code registered in the scene and prepared.
    CMC_Behaviour* behaviour(const char* name, const char* code) {
        // The scene holds the behaviour from here on, so the caller must not delete it without
        // taking it out first. init() comes after the registration and before any run.
        auto* made = new CMC_Behaviour(&scene, CXString(name), CXString(code));
        scene.addObject(made);
        made->init();
        return made;
    }
    // A missing object, or one that is no integer, gives INT32_MIN, so the comparison fails with a
    // clear number instead of reading through a null pointer.
    int integerValue(const char* name) {
        auto* value = dynamic_cast<CMC_Integer*>(object(name));
        return value != nullptr ? value->getValue() : INT32_MIN;
    }
    static int codeOf(CMC_Result result) { return static_cast<int>(result.code()); }
    using ConditionSceneTest::text;
    // The text of a result's value ("<none>" without one).
    static std::string text(CMC_Result result) { return ConditionSceneTest::text(result.value()); }

    // Belongs to the factory; the tests only borrow it.
    CMC_Runner* runner = nullptr;

private:
    // Owns the texts made by s(); emptied first in the destructor.
    std::vector<std::unique_ptr<CMC_String>> m_texts;
    CMC_ObjectsContainer::Creator m_savedBehaviour = nullptr;
    CMC_ObjectsContainer::Creator m_savedAnimo = nullptr;
};

// Names are matched by exact case, so "if" is not found although "IF" is. A failed lookup gives
// -1, and running an unknown name or number gives an empty result.
TEST_F(GlobalFunctionsTest, TheTableHoldsTheFunctionsOnly) {
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->resolveMethod(CXString("IF")), 1);
    EXPECT_EQ(runner->resolveMethod(CXString("FOR")), 19);
    EXPECT_EQ(runner->resolveMethod(CXString("SEND")), -1);
    EXPECT_EQ(runner->resolveMethod(CXString("if")), -1);
    EXPECT_EQ(callTexts("NOSUCH", {"1"}), nullptr);
    EXPECT_EQ(runner->run(96, nullptr, &scene, nullptr), nullptr);
}

// @VALUE gives the object of a name, but never a code block a statement made for itself: the block goes with
// its statement (or with the call, when it came through an argument), and the value would outlive it (it was
// read after it was freed). Named objects and behaviours of the game are still given.
TEST_F(GlobalFunctionsTest, ValueGivesNoCodeBlockAStatementMadeForItself) {
    behaviour("NAMED", "REC^HIT(named);");
    EXPECT_EQ(callTexts("VALUE", {"A"}).object(), object("A"));
    EXPECT_EQ(callTexts("VALUE", {"NAMED"}).object(), object("NAMED"));
    // $1 and $2 in the codes below stand for these two strings, each of which opens a brace and
    // never closes it.
    auto* arguments = new CXArray(4, 0.75f);
    arguments->add(new CXString("{^$"));
    arguments->add(new CXString("{^"));
    struct Case {
        const char* code;
    };
    // The loop compares nothing: a case passes when both runs come to their end. The second run
    // matters because it would meet whatever the first one left behind.
    for (const Case& c : {Case{"(@VALUE($1));"}, Case{"@VALUE($2);"}, Case{"REC^HIT(@VALUE($1));"},
                          Case{"REC^HIT(@VALUE($2));"}, Case{"@VALUE({REC^HIT(x);});"}}) {
        SCOPED_TRACE(c.code);
        CMC_Behaviour* made = behaviour("RUNS", c.code);
        made->run(nullptr, arguments, false);
        made->run(nullptr, arguments, false);
        // Taken out of the scene before it is deleted, so the scene keeps no pointer to it and the
        // name RUNS is free for the next case.
        scene.removeObject(made);
        delete made;
    }
    // Given back only after the last run, since every run above reads the same array.
    CXString::releaseToVector(arguments);
}

// All three functions stop the code before "hit b", but run() returns true only for BREAK. That is
// how a caller learns that it has to stop as well, while ONEBREAK and CONTINUE end with the
// behaviour that holds them.
TEST_F(GlobalFunctionsTest, ControlFunctionsGiveTheirCodesAndEndTheRun) {
    EXPECT_EQ(codeOf(callTexts("BREAK", {})), -1);
    EXPECT_EQ(codeOf(callTexts("ONEBREAK", {})), -2);
    EXPECT_EQ(codeOf(callTexts("CONTINUE", {})), -3);
    struct Case {
        const char* code;
        bool broken;
    };
    for (const Case& c : {Case{"REC^HIT(a);@BREAK();REC^HIT(b);", true}, Case{"REC^HIT(a);@ONEBREAK();REC^HIT(b);", false},
                          Case{"REC^HIT(a);@CONTINUE();REC^HIT(b);", false}}) {
        ScriptLog::clear();
        CMC_Behaviour* b = behaviour("BRK", c.code);
        EXPECT_EQ(b->run(nullptr, nullptr, false), c.broken) << c.code;
        EXPECT_EQ(ScriptLog::lines(), Lines{"hit a"}) << c.code;
    }
}

TEST_F(GlobalFunctionsTest, ShortIfSplitsAtAndOrAndStopsEarly) {
    struct Case {
        const char* condition;
        Lines log;
    };
    // A is 1 and B is 2, and the apostrophe compares for equality. Pieces are taken from left to
    // right until the answer is certain: in A'1||REC^HIT(second)'1 the first piece is already
    // true, so "hit second" is missing from the log.
    const std::vector<Case> cases = {
        {"A'1", {"hit then"}},
        {"A'2", {"hit else"}},
        {"A'1&&B'2", {"hit then"}},
        {"A'1&&B'3", {"hit else"}},
        {"A'2&&REC^HIT(second)'1", {"hit else"}},  // the second piece is never evaluated
        {"A'1||REC^HIT(second)'1", {"hit then"}},
        {"A'2||B'2", {"hit then"}},
        {"A'2||B'3", {"hit else"}},
    };
    for (const Case& c : cases) {
        ScriptLog::clear();
        EXPECT_EQ(callTexts("IF", {c.condition, "REC^HIT(then);", "REC^HIT(else);"}), nullptr);
        EXPECT_EQ(ScriptLog::lines(), c.log) << c.condition;
    }
}

TEST_F(GlobalFunctionsTest, LongIfComparesAndOnlyABreakGoesOutward) {
    // The long form takes left side, operator, right side, then-code and optional else-code; "_"
    // means equal. The second call is false and has no else-code, so it runs nothing, and three
    // calls leave two lines.
    EXPECT_EQ(callTexts("IF", {"A", "_", "1", "REC^HIT(then);", "REC^HIT(else);"}), nullptr);
    EXPECT_EQ(callTexts("IF", {"A", "_", "2", "REC^HIT(then);"}), nullptr);
    EXPECT_EQ(callTexts("IF", {"A", "<", "B", "REC^HIT(less);", "REC^HIT(else);"}), nullptr);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit then", "hit less"}));

    // The branch's BREAK becomes the result of IF, so that an enclosing loop can see it. A
    // ONEBREAK is used up by the branch and IF gives an empty result.
    EXPECT_EQ(codeOf(callTexts("IF", {"A'1", "@BREAK();", ""})), -1);
    EXPECT_EQ(callTexts("IF", {"A'1", "@ONEBREAK();", ""}), nullptr);
    EXPECT_EQ(callTexts("IF", {"A'2", "@BREAK();", ""}), nullptr);  // an empty branch runs nothing
    // A named behaviour is run where it is and kept.
    behaviour("THEN", "REC^HIT(named);");
    ScriptLog::clear();
    EXPECT_EQ(callTexts("IF", {"A'1", "THEN", ""}), nullptr);
    EXPECT_EQ(ScriptLog::lines(), Lines{"hit named"});
    // Code given as text is made for the call, but a behaviour found by name belongs to the scene
    // and must still be there afterwards.
    EXPECT_NE(object("THEN"), nullptr);
}

TEST_F(GlobalFunctionsTest, WhileRunsUntilTheComparisonFailsAndKeepsABreakToItself) {
    // A is compared before each pass and raised inside it: the passes start at 1, 2 and 3 and log
    // 2, 3 and 4, then 4 < 4 fails. The blanks around the code do no harm.
    EXPECT_EQ(callTexts("WHILE", {"A", "<", "4", " REC^INC(A);REC^HIT(A); "}), nullptr);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 2", "hit 3", "hit 4"}));
    ScriptLog::clear();
    // A is 4 by now and stays so, which means only the BREAK can end this loop. The result is
    // empty: unlike LOOP and FOR, WHILE does not hand the break on.
    EXPECT_EQ(callTexts("WHILE", {"A", "_", "4", "REC^HIT(once);@BREAK();"}), nullptr);
    EXPECT_EQ(ScriptLog::lines(), Lines{"hit once"});
}

// The second number is a length, not an end. Start 10 with length -5 ends at 5, which is not run
// itself, so step -1 gives 10 down to 6. With start 0, length 5 and step 2 the index would go from
// 4 to 6, past the end, and the loop stops. 2147483646 + 5 would overflow, so the end is held at
// 2147483647 and one pass remains.
TEST_F(GlobalFunctionsTest, LoopSetsTheIndexAndRunsNoIterationThatCannotEnd) {
    struct Case {
        const char* start;
        const char* length;
        const char* step;
        Lines log;
    };
    const std::vector<Case> cases = {
        {"0", "3", "1", {"hit 0", "hit 1", "hit 2"}},
        {"10", "-5", "-1", {"hit 10", "hit 9", "hit 8", "hit 7", "hit 6"}},
        {"0", "5", "2", {"hit 0", "hit 2", "hit 4"}},
        {"0", "0", "1", {}},
        {"0", "3", "0", {}},   // a step of 0 never reaches the end
        {"0", "3", "-1", {}},  // nor does one pointing away from it
        {"5", "-3", "1", {}},
        {"2147483646", "5", "1", {"hit 2147483646"}},  // the end stops at the largest number
    };
    for (const Case& c : cases) {
        ScriptLog::clear();
        EXPECT_EQ(callTexts("LOOP", {"REC^HIT(_I_);", c.start, c.length, c.step}), nullptr);
        EXPECT_EQ(ScriptLog::lines(), c.log) << c.start << " " << c.length << " " << c.step;
        // The index exists only while the loop runs, also when there was no pass at all.
        EXPECT_EQ(object("_I_"), nullptr);
    }
}

TEST_F(GlobalFunctionsTest, NestedLoopsEachSeeTheirOwnIndex) {
    // The inner loop starts at 5 with length 2 and logs 5 and 6. The outer index is logged before
    // and after it, so 0, 5, 6, 0 shows that the inner loop gave the name _I_ back.
    EXPECT_EQ(callTexts("LOOP", {"REC^HIT(_I_);@LOOP(\"REC^HIT(_I_);\",5,2,1);REC^HIT(_I_);", "0", "2", "1"}), nullptr);
    EXPECT_EQ(ScriptLog::lines(),
              (Lines{"hit 0", "hit 5", "hit 6", "hit 0", "hit 1", "hit 5", "hit 6", "hit 1"}));
    // An index that exists before the loop comes back unchanged.
    auto* outer = new CMC_Integer(CXString("_I_"));
    outer->setValue(42);
    outer->setScene(&scene);
    scene.addObject(outer);
    EXPECT_EQ(callTexts("LOOP", {"REC^HIT(_I_);", "0", "1", "1"}), nullptr);
    // Compares the address as well as the value: the loop has to set the existing object aside and
    // return that same one, because others may hold a pointer to it.
    EXPECT_EQ(object("_I_"), outer);
    EXPECT_EQ(outer->getValue(), 42);
}

TEST_F(GlobalFunctionsTest, ABreakEndsLoopAndForAndGoesOutward) {
    // The BREAK passes through two functions: at index 1 the IF hands it to LOOP, which ends after
    // "hit 0" and "hit 1" and gives -1 itself.
    EXPECT_EQ(codeOf(callTexts("LOOP", {"REC^HIT(_I_);@IF(_I_'1,\"@BREAK();\",\"\");", "0", "5", "1"})), -1);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 0", "hit 1"}));
    ScriptLog::clear();
    // CONTINUE ends only the current pass. The loop goes on to the next index and its result stays
    // empty.
    EXPECT_EQ(callTexts("LOOP", {"REC^HIT(_I_);@CONTINUE();REC^HIT(never);", "0", "2", "1"}), nullptr);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 0", "hit 1"}));
    ScriptLog::clear();
    EXPECT_EQ(codeOf(call("FOR", {dynamic_cast<CMC_Variable*>(object("I")), s("REC^HIT(I);@BREAK();"), s("0"), s("5"),
                                  s("1")})),
              -1);
    EXPECT_EQ(ScriptLog::lines(), Lines{"hit 0"});
}

TEST_F(GlobalFunctionsTest, ForSetsItsCounterAndMakesNoIndex) {
    // FOR makes no _I_, so that name is read as its own text and logged as "_I_". The counter
    // takes 0, 2 and 4.
    EXPECT_EQ(call("FOR", {dynamic_cast<CMC_Variable*>(object("I")), s("REC^HIT(I,_I_);"), s("0"), s("5"), s("2")}),
              nullptr);
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 0,_I_", "hit 2,_I_", "hit 4,_I_"}));
    // The counter keeps the value of the last pass, 4, and not the 6 that would have ended the
    // loop.
    EXPECT_EQ(integerValue("I"), 4);
    ScriptLog::clear();
    EXPECT_EQ(call("FOR", {dynamic_cast<CMC_Variable*>(object("I")), s("REC^HIT(I);"), s("0"), s("5"), s("-2")}), nullptr);
    EXPECT_TRUE(ScriptLog::lines().empty());
    EXPECT_EQ(integerValue("I"), 4);
}

TEST_F(GlobalFunctionsTest, ReturnLeavesOneStringInTheScope) {
    CMC_Variable* first = callTexts("RETURN", {"5"}).value();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text(first), "5");
    auto* held = dynamic_cast<CMC_String*>(object("__RETURN__"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getValue().str(), "5");
    EXPECT_NE(static_cast<CMC_Variable*>(held), first);  // a pooled copy is given

    // A variable is accepted as well as a text; its value is stored as a string, here "1" from the
    // integer A.
    EXPECT_EQ(text(call("RETURN", {object("A") != nullptr ? dynamic_cast<CMC_Variable*>(object("A")) : nullptr})), "1");
    auto* replaced = dynamic_cast<CMC_String*>(object("__RETURN__"));
    ASSERT_NE(replaced, nullptr);
    // The earlier variable is compared by address only. It must not be read any more, since the
    // second RETURN has replaced it.
    EXPECT_NE(replaced, held);
    EXPECT_EQ(replaced->getValue().str(), "1");
    // Counted by walking through the scene, because a lookup by name gives one object and would
    // not show a second one under the same name.
    int count = 0;
    for (int i = 0; i < scene.getElementsNo(); ++i) count += scene.getObject(i)->getName() == "__RETURN__" ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(GlobalFunctionsTest, DeclarationsLiveForTheRunThatMadeThem) {
    // The second @INT finds N already declared and changes nothing, so "hit 5" comes twice and 7
    // never appears.
    CMC_Behaviour* b = behaviour("DECL", "@INT(N,5);REC^HIT(N);@INT(N,7);REC^HIT(N);@STRING(T,\"x\");REC^HIT(T);");
    EXPECT_FALSE(b->run(nullptr, nullptr, false));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 5", "hit 5", "hit x"}));
    EXPECT_EQ(object("N"), nullptr);
    EXPECT_EQ(object("T"), nullptr);

    // Directly: the result is a pooled copy; a taken name (also in an enclosing scope) declares nothing.
    TestScene inner("INNER", 1002);
    // A name is looked for in the parent scene too, which is why the A of the outer scene counts
    // as taken below.
    inner.setParent(&scene);
    {
        // As the subject of the call, the behaviour owns what is declared. The braces end its
        // life, and M goes with it, while the inner scene is still there to be asked.
        CMC_Behaviour holder(&inner, CXString("HOLDER"), CXString());
        CMC_Variable* made = call("INT", {s("M"), s("3")}, &holder, &inner).value();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(text(made), "3");
        EXPECT_NE(inner.getObject(CXString("M")), nullptr);
        EXPECT_EQ(call("INT", {s("A"), s("9")}, &holder, &inner), nullptr);
        EXPECT_EQ(integerValue("A"), 1);
        // Only M is counted; the refused declaration of A left nothing behind.
        EXPECT_EQ(holder.getTempObjectsCount(), 1);
    }
    EXPECT_EQ(inner.getObject(CXString("M")), nullptr);
    inner.unload();
}

TEST_F(GlobalFunctionsTest, ConvValueAndScopeQueries) {
    CMC_Variable* converted = callTexts("CONV", {"7", "INTEGER"}).value();
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->getType(), 1);
    EXPECT_EQ(text(converted), "7");
    // FLOAT is not a type name that CONV knows, so nothing is converted.
    EXPECT_EQ(callTexts("CONV", {"7", "FLOAT"}), nullptr);
    EXPECT_EQ(callTexts("VALUE", {"REC"}).object(), object("REC"));
    EXPECT_EQ(callTexts("VALUE", {"NOBODY"}), nullptr);
    EXPECT_EQ(text(callTexts("GETCURRENTSCENE", {})), "S");

    TestScene application("APP", 1000);
    scene.setParent(&application);
    EXPECT_EQ(text(callTexts("GETAPPLICATIONNAME", {})), "APP");
    // The local application is destroyed before the fixture's scene, so the scene must let go of
    // it here and not keep a pointer to a dead parent.
    scene.setParent(nullptr);
}

TEST_F(GlobalFunctionsTest, CreateMakesTheTypesThatExistAndReplacesByName) {
    EXPECT_EQ(callTexts("CREATE", {"ANIMO", "HERO"}), nullptr);
    EXPECT_EQ(object("HERO"), nullptr);  // no creator yet: nothing is made
    CMC_ObjectsContainer::registerCreator(CXString("ANIMO"), makeAnimo);
    EXPECT_EQ(callTexts("CREATE", {"ANIMO", "HERO"}), nullptr);
    CMC_Object* first = object("HERO");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getScene(), &scene);
    EXPECT_EQ(callTexts("CREATE", {"ANIMO", "HERO"}), nullptr);
    EXPECT_NE(object("HERO"), first);
    // Type names are matched by exact case, and CREATE refuses INTEGER although a definition can
    // declare one.
    EXPECT_EQ(callTexts("CREATE", {"animo", "OTHER"}), nullptr);
    EXPECT_EQ(callTexts("CREATE", {"INTEGER", "OTHER"}), nullptr);
    EXPECT_EQ(object("OTHER"), nullptr);
    // The replaced HERO is finished at once.
    EXPECT_EQ(ScriptLog::lines(), (Lines{"make HERO for S", "make HERO for S", "done HERO"}));
}

TEST_F(GlobalFunctionsTest, TooFewParametersDoNothing) {
    struct Case {
        const char* function;
        std::vector<std::string> parameters;
    };
    const std::vector<Case> cases = {
        {"IF", {"A'1"}},
        {"IF", {}},
        {"WHILE", {"A", "<", "4"}},
        {"RETURN", {}},
        {"CONV", {"1"}},
        {"INT", {}},
        {"STRING", {}},
        {"BOOL", {}},
        {"DOUBLE", {}},
        {"LOOP", {"REC^HIT(_I_);", "0", "3"}},
        {"VALUE", {}},
        {"RUNONTIMER", {"100", "3"}},
        {"CREATE", {"ANIMO"}},
        {"FOR", {"I", "REC^HIT(I);", "0", "3"}},
    };
    // With a creator in place, CREATE can fail only for its missing name and not because the type
    // is unknown.
    CMC_ObjectsContainer::registerCreator(CXString("ANIMO"), makeAnimo);
    // An unchanged count shows that no refused call left a half-made object in the scene.
    const int before = scene.getElementsNo();
    for (const Case& c : cases) {
        EXPECT_EQ(callTexts(c.function, c.parameters), nullptr) << c.function;
    }
    EXPECT_EQ(scene.getElementsNo(), before);
    EXPECT_TRUE(ScriptLog::lines().empty());
    EXPECT_EQ(integerValue("A"), 1);
    // Declarations need only the name: the value is the type's zero.
    CMC_Behaviour holder(&scene, CXString("HOLDER"), CXString());
    EXPECT_EQ(text(call("INT", {s("Z")}, &holder)), "0");
}

// A scene with a window, so that behaviours reach the window's timers.
class TimerScene : public CMC_ObjectsContainer {
public:
    // There is no parent to ask, so the scene gets the window directly and is its own scene.
    explicit TimerScene(CWindow* window) : CMC_ObjectsContainer(window, nullptr, CXString("TS"), 1002) { setScene(this); }
};

TEST_F(GlobalFunctionsTest, RunOnTimerRunsTheCodeEachPeriodThenTheEnd) {
    // Time moves only through advance(), which makes the number of periods exact. Being declared
    // first, the clock outlives the window and its timers.
    platform::FakeClock clock(1000);
    CWindow window(nullptr, CXString("."));
    {
        // The inner block destroys the scene before the window, which still holds the finished
        // timer behaviours at that point.
        TimerScene timed(&window);
        auto* rec = new TestObject("REC");
        rec->setScene(&timed);
        timed.addObject(rec);
        // Parameters are the period, the number of runs, the code, the code for the end and any
        // further arguments. In the code &1 is the number of the run and &2 the first further
        // argument, so the first run logs "hit 1,x".
        CMC_Variable* name = call("RUNONTIMER", {s("100"), s("3"), s("REC^HIT(&1,&2);"), s("REC^HIT(end);"), s("x")},
                                  nullptr, &timed).value();
        ASSERT_NE(name, nullptr);
        const std::string timerName = text(name);
        EXPECT_EQ(timerName.rfind("timer_", 0), 0u);
        EXPECT_NE(timed.getObject(CXString(timerName.c_str())), nullptr);
        // A second timer never takes the first one's name.
        CMC_Variable* second =
            call("RUNONTIMER", {s("100"), s("1"), s("REC^HIT(second);"), s("")}, nullptr, &timed).value();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(text(second), timerName);
        EXPECT_NE(timed.getObject(CXString(timerName.c_str())), nullptr);

        // Each pass is one period of 100. Both timers run in the first one, in the order they were
        // made; the second is then used up, and its empty end code logs nothing. The fourth pass
        // shows that no further run follows the third.
        for (int i = 0; i < 4; ++i) {
            clock.advance(100);
            window.GetTimerInterface()->tick();
        }
        EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 1,x", "hit second", "hit 2,x", "hit 3,x", "hit end"}));
        EXPECT_EQ(timed.getObject(CXString(timerName.c_str())), nullptr);
        timed.unload();
    }
    // The window's trash deletes the finished timer behaviours.
    clock.advance(20000);
    // The scene is gone by now, so deleting the behaviours has to work without it.
    window.GetTimerInterface()->tick();
    window.GetTimerInterface()->tick();
}

} // namespace

namespace {

// A behaviour of a definition file drives the functions end to end.
TEST_F(GlobalFunctionsTest, ADefinedBehaviourLoopsDeclaresAndReturns) {
    // N is used as the length of the loop, inside its body and in the condition, all in one run.
    // With N at 2 the indexes are 0 and 1, and N'2 is true, so RETURN runs from inside the IF.
    load("OBJECT=MAIN\nMAIN:TYPE=BEHAVIOUR\n"
         "MAIN:CODE={@INT(N,2);@LOOP(\"REC^HIT(_I_,N);\",0,N,1);@IF(\"N'2\",\"@RETURN(done);\",\"\");}\n");
    auto* main = dynamic_cast<CMC_Behaviour*>(object("MAIN"));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->run(nullptr, nullptr, false));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 0,2", "hit 1,2"}));
    EXPECT_EQ(object("N"), nullptr);
    EXPECT_EQ(object("_I_"), nullptr);
    // N and _I_ end with the run, but __RETURN__ stays in the scene, where the caller can pick it
    // up.
    auto* result = dynamic_cast<CMC_String*>(object("__RETURN__"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getValue().str(), "done");
}

TEST_F(GlobalFunctionsTest, ABodyNamedWithoutQuotesIsTheBehaviourOfThatName) {
    // The name of a behaviour that exists hands over the behaviour; read as text it is its name.
    load("OBJECT=BODY\nBODY:TYPE=BEHAVIOUR\nBODY:CODE={REC^HIT(_I_);}\n"
         "OBJECT=MAIN\nMAIN:TYPE=BEHAVIOUR\nMAIN:CODE={@LOOP(BODY,0,2,1);}\n");
    // BODY reads _I_ although its code stands outside the loop, so the index must be visible to a
    // behaviour that is only called from there.
    auto* main = dynamic_cast<CMC_Behaviour*>(object("MAIN"));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->run(nullptr, nullptr, false));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 0", "hit 1"}));
}

} // namespace

namespace {

// Integer division and remainder by zero inside the functions' parameters give a value and the run goes on.
TEST_F(GlobalFunctionsTest, DivisionByZeroInParametersDoesNotStopTheRun) {
    // "@" in brackets divides and "%" gives the remainder. The values that come out are not fixed
    // here, nor is the number of passes they give the loop; only reaching the last statement
    // counts.
    CMC_Behaviour* b = behaviour("DIV", "@INT(Q,[A@0]);@INT(R,[B%0]);@LOOP(\"REC^HIT(_I_);\",0,[B@0],1);REC^HIT(after);");
    EXPECT_FALSE(b->run(nullptr, nullptr, false));
    // Stops the test on an empty log, because back() on an empty vector is undefined.
    ASSERT_FALSE(ScriptLog::lines().empty());
    EXPECT_EQ(ScriptLog::lines().back(), "hit after");
}

} // namespace

namespace {

// A code block with "$" is parsed again at each run with arguments, while the run's locals exist; a run
// without arguments runs it as last parsed. &N there must reach the local of the current run, not the one
// that an earlier run declared and destroyed.
TEST_F(GlobalFunctionsTest, AReferenceToARunsLocalIsLookedUpAtEachRun) {
    // First run: $2 is 5, so N is 5 and the block logs "hit 5,x". The second run has no arguments
    // and uses the block as last parsed, with x still in place of $1, but &N has to find the new
    // N, giving "hit 0,x".
    CMC_Behaviour* b = behaviour("LOC", "@INT(N,$2);@IF(1,\"_\",1,\"{REC^HIT(&N,$1);}\");");
    CXArray* list = new CXArray();
    list->add(new CXString("x"));
    list->add(new CXString("5"));
    EXPECT_FALSE(b->run(nullptr, list, false));
    EXPECT_EQ(object("N"), nullptr);
    // Without arguments $2 reads as the text "$2", so this run's N is 0.
    EXPECT_FALSE(b->run(nullptr, nullptr, false));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 5,x", "hit 0,x"}));
    // The array holds plain pointers and the test made the strings, so they are deleted one by one
    // before the array.
    for (int i = 0; i < list->getSize(); ++i) delete static_cast<CXString*>(list->at(i));
    delete list;
}

// A statement parsed while "__RETURN__" exists reads the current one at each run: the next RETURN
// replaces the variable, and the old one is destroyed with the frame's trash.
TEST_F(GlobalFunctionsTest, AStatementReadsTheLatestReturnValue) {
    // Has to come before the behaviour is made, so that the statement is parsed while a __RETURN__
    // already exists.
    callTexts("RETURN", {"5"});
    CMC_Behaviour* b = behaviour("READ", "REC^HIT(__RETURN__);");
    EXPECT_FALSE(b->run(nullptr, nullptr, false));
    callTexts("RETURN", {"6"});
    // Destroys the replaced variable before the second run, so a pointer kept from parsing could
    // not pass by still reading the old 5.
    CMC_Behaviour::flushTrash();
    EXPECT_FALSE(b->run(nullptr, nullptr, false));
    EXPECT_EQ(ScriptLog::lines(), (Lines{"hit 5", "hit 6"}));
}

} // namespace
