// Robustness of every value and BEHAVIOUR method against arguments it does
// not expect (and of the ARRAY, STRUCTURE, DATABASE, MULTIARRAY, GROUP and
// queue methods): for each name in the tables of the value runner and of the
// BEHAVIOUR runner (read from the runners the factory made, so that the list
// follows the tables), a call by name on a target of every value type and on
// behaviours, with no argument list, an empty one, one argument of each kind,
// and long lists of the wrong types with null elements, objects that are no
// values and numbers at the ends of their range. Nothing may crash or trip
// the sanitizers, and no call may create a file (COPYFILE among them is
// given missing, empty, absolute and climbing names). Where the methods'
// rules leave no choice, the call gives the failure result and leaves its
// target as it was: a method without the arguments it reads, a value method
// on a behaviour, a BEHAVIOUR method on a value, COPYFILE with names it must
// refuse; the common methods give nothing but a name and clone counts.
//
// No argument list asks for a legitimately huge amount of work: a CLONE
// count or a RUNLOOPED range of billions is a script's own business, not an
// argument error, so the int extremes stand where they cut such work short
// (negative counts, ranges that end below their start, steps that point
// away).
#include "core/CXVector.h"
#include "platform/Clock.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_CNVLoader.h"
#include "script/CMC_CNVLoader_Runner.h"
#include "script/CMC_Class.h"
#include "script/CMC_Class_Runner.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_Expression.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CPublicTrash.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable_Runner.h"
#include "script/CMC_Array.h"
#include "script/CMC_Array_Runner.h"
#include "script/CMC_Database.h"
#include "script/CMC_Database_Runner.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Groupped_Runner.h"
#include "script/CMC_MultiArray.h"
#include "script/CMC_MultiArray_Runner.h"
#include "script/CMC_Quene.h"
#include "script/CMC_Quene_Runner.h"
#include "script/CMC_Structure.h"
#include "script/CMC_Structure_Runner.h"
#include "script/CMC_Rand_Runner.h"
#include "script/CMC_System.h"
#include "script/CMC_System_Runner.h"
#include "script/CMC_Vector.h"
#include "script/CMC_Vector_Runner.h"
#include "script/CMElement.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Scene_Runner.h"
#include "shell/CHotSpot.h"
#include "shell/CXTimer.h"
#include "platform/FileSystem.h"
#include "tests/script/ScriptTestObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;
namespace fs = std::filesystem;

CXString S(const std::string& text) { return CXString(text.c_str()); }

// One argument: a value of a kind, a null element, the behaviour B itself (an object that is no value), or
// an expression.
struct Arg {
    enum Kind { NUL, INT, STR, DBL, BOOL, OBJ, EXPR } kind;
    int i = 0;
    std::string s;
    double d = 0;
};
Arg nul() { return {Arg::NUL, 0, {}, 0}; }
Arg integer(int v) { return {Arg::INT, v, {}, 0}; }
Arg text(std::string v) { return {Arg::STR, 0, std::move(v), 0}; }
Arg real(double v) { return {Arg::DBL, 0, {}, v}; }
Arg flag(bool v) { return {Arg::BOOL, v ? 1 : 0, {}, 0}; }
Arg object() { return {Arg::OBJ, 0, {}, 0}; }
Arg expression(std::string v) { return {Arg::EXPR, 0, std::move(v), 0}; }

struct ArgSet {
    std::string label;
    bool noList = false;  // no vector at all, as the interpreter passes a call without parameters
    std::vector<Arg> args;
};

// The lists in which the first argument every method reads is missing.
bool missesArguments(const ArgSet& set) {
    return set.noList || set.args.empty() || (set.args.size() == 1 && set.args[0].kind == Arg::NUL);
}

// The targets: a value of each type, an expression, and two behaviours whose code reads the arguments, one
// of which ends every run with a break.
enum class Target { INTEGER, STRING, BOOL, DOUBLE, EXPRESSION, BEHAVIOUR, BREAKING_BEHAVIOUR };
const Target kTargets[] = {Target::INTEGER,    Target::STRING,    Target::BOOL,
                           Target::DOUBLE,     Target::EXPRESSION, Target::BEHAVIOUR,
                           Target::BREAKING_BEHAVIOUR};
const char* targetName(Target target) {
    switch (target) {
        case Target::INTEGER: return "INTEGER";
        case Target::STRING: return "STRING";
        case Target::BOOL: return "BOOL";
        case Target::DOUBLE: return "DOUBLE";
        case Target::EXPRESSION: return "EXPRESSION";
        case Target::BEHAVIOUR: return "BEHAVIOUR";
        case Target::BREAKING_BEHAVIOUR: return "BEHAVIOUR with @BREAK";
    }
    return "?";
}

bool isValueTarget(Target target) {
    return target == Target::INTEGER || target == Target::STRING || target == Target::BOOL || target == Target::DOUBLE;
}

bool isBehaviourTarget(Target target) {
    return target == Target::BEHAVIOUR || target == Target::BREAKING_BEHAVIOUR;
}

// What a call must give where the methods' rules leave no choice (Any where the arguments may make it work).
enum class Outcome { Any, Nothing, False, TargetName, Integer };

// The BEHAVIOUR runner's own methods; the rest of its table are the methods every runner has.
const std::set<std::string> kBehaviourMethods = {"RUN", "RUNC", "RUNLOOPED", "BREAK", "ENABLE", "DISABLE"};

// The value methods that read at least one argument on any target (LENGTH reads two on a number).
const std::set<std::string> kValueMethodsWithArguments = {
    "SET",      "SWITCH",  "ADD",       "MUL",      "SUB",      "DIV",     "MOD",           "SETDEFAULT",
    "ABS",      "AND",     "OR",        "XOR",      "POWER",    "LOG",     "CLAMP",         "ARCTAN",
    "MINA",     "MAXA",    "ARCTANEX",  "SINUS",    "COSINUS",  "FIND",    "CUT",           "REPLACEAT",
    "INSERTAT", "REPLACE", "ISUPPERLETTER", "COPYFILE"};

bool isValueMethod(const std::string& name) {
    for (const CMC_Variable_Runner::MethodName& method : CMC_Variable_Runner::methodNames())
        if (name == method.name) return true;
    return false;
}

Outcome expectedOutcome(const std::string& method, Target target, const ArgSet& set) {
    // No list names an existing source and a free target inside the game: every copy fails or is refused.
    if (method == "COPYFILE") return Outcome::False;
    if (method == "ISUPPERLETTER" && (target != Target::STRING || missesArguments(set))) return Outcome::False;
    if (isValueMethod(method)) {
        // A behaviour is no value: only RANDOM, which does not use its target, gives a result.
        if (isBehaviourTarget(target)) return method == "RANDOM" ? Outcome::Any : Outcome::Nothing;
        const bool reads = kValueMethodsWithArguments.count(method) > 0 ||
                           (method == "LENGTH" && (target == Target::INTEGER || target == Target::DOUBLE));
        return reads && missesArguments(set) ? Outcome::Nothing : Outcome::Any;
    }
    if (kBehaviourMethods.count(method) > 0) {
        if (!isBehaviourTarget(target)) return Outcome::Nothing;
        return method == "BREAK" || method == "ENABLE" || method == "DISABLE" ? Outcome::Nothing : Outcome::Any;
    }
    if (method == "GETNAME") return Outcome::TargetName;
    if (method == "GETCLONEINDEX" || method == "GETCLONESNO") return Outcome::Integer;
    return Outcome::Nothing;
}

// A result in short: "-" for none, "control", "B:TRUE", "S:text", "I:3", "D:1.5", "value" or "object".
std::string describeResult(CMC_Result result) {
    if (result.isNothing()) return "-";
    if (result.isControl()) return "control";
    CMC_Variable* value = result.value();
    if (value == nullptr) return "object";
    switch (value->getType()) {
        case CMC_ObjectTypes::BOOL: return "B:" + value->toString().str();
        case CMC_ObjectTypes::STRING: return "S:" + value->toString().str();
        case CMC_ObjectTypes::INTEGER: return "I:" + value->toString().str();
        case CMC_ObjectTypes::DOUBLE: return "D:" + value->toString().str();
        default: return "value";
    }
}

// The file names of a folder tree, relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) names.insert(fs::relative(entry.path(), root).string());
    return names;
}

// The value runner, the BEHAVIOUR runner and the real global functions (which the behaviours' code calls),
// made by the factory over fresh pools, in a game folder whose data folder "Dane" is current and holds the
// one file src.txt.
class MethodArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMC_VariableFactory::initialize();
        ASSERT_TRUE(CMC_Variable_Runner::registerWithFactory());
        ASSERT_TRUE(CMC_Behaviour_Runner::registerWithFactory());
        ASSERT_TRUE(CMC_Dummy_Runner::registerWithFactory());
        CMC_RunnerFactory::initialize();
        CMC_Behaviour::initTrash();
        dir.write("game/Dane/src.txt", "source");
        clock = std::make_unique<platform::FakeClock>(5000);
        {
            CurrentFolderGuard inGame(dir / "game");
            window = std::make_unique<CWindow>(nullptr, S("C:\\launcher"));
        }
        inData = std::make_unique<CurrentFolderGuard>(dir / "game" / "Dane");
        before = filesUnder(dir.path());
        // Names that would land next to the test's folder if a name could climb out of the game.
        outside = {dir.path().parent_path() / (dir.path().filename().string() + "-up.txt"),
                   dir.path().parent_path() / (dir.path().filename().string() + "-abs.txt")};
    }
    void TearDown() override {
        inData.reset();
        window.reset();
        clock.reset();
        CWindow::rootPath = CXString();
        CMC_Behaviour::doneTrash();
        CMC_RunnerFactory::done();
        CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pBehaviourRunner, nullptr);
        CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDummyRunner, nullptr);
        CMC_VariableFactory::done();
        for (const fs::path& path : outside) fs::remove(path);
    }

    // The argument lists every method is called with.
    std::vector<ArgSet> argumentSets() const {
        const std::string up = "..\\..\\..\\" + outside[0].filename().string();
        const std::string upUnix = "../../../" + outside[0].filename().string();
        const std::string absolute = outside[1].string();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        return {
            {"no list", true, {}},
            {"empty list", false, {}},
            {"one text", false, {text("abc")}},
            {"one null", false, {nul()}},
            {"one file name", false, {text("src.txt")}},
            {"one object", false, {object()}},
            {"one expression", false, {expression("1@0")}},
            {"one INT_MIN", false, {integer(INT_MIN)}},
            {"one NaN", false, {real(nan)}},
            {"many of the wrong types", false,
             {text("xyz"), nul(), text(""), real(-1.5), flag(true), text(up), integer(-1), text("1e999"), object(),
              text("\"q\""), expression("[1+2]")}},
            {"numbers as texts", false, {text("3"), text("-2"), text("abc"), nul(), text("src.txt"), text(absolute)}},
            {"extremes low", false, {integer(INT_MIN), integer(-1), integer(INT_MAX)}},
            {"extremes mixed", false, {integer(-1), integer(INT_MAX), integer(INT_MIN)}},
            {"extremes high", false, {integer(0), integer(INT_MAX), integer(INT_MAX)}},
            {"sum past the top", false, {integer(2), integer(INT_MAX), integer(-1)}},
            {"all INT_MIN", false, {integer(INT_MIN), integer(INT_MIN), integer(INT_MIN), integer(INT_MIN)}},
            {"doubles out of range", false, {real(nan), real(1e300), real(-inf), real(-1e300), real(2.5)}},
            {"bools", false, {flag(true), flag(false), flag(true)}},
            {"copy climbing out", false, {text("src.txt"), text(up), text("x")}},
            {"copy climbing out, slashes", false, {text("src.txt"), text(upUnix)}},
            {"copy to an absolute name", false, {text("src.txt"), text(absolute)}},
            {"copy from the root sign", false, {text("$\\..\\..\\src.txt"), text("$\\..\\..\\" + outside[0].filename().string())}},
            {"copy to nothing", false, {text("src.txt"), text("")}},
            {"copy to null", false, {text("src.txt"), nul()}},
            {"copy to the folder", false, {text("src.txt"), text("$")}},
        };
    }

    // Every argument list in turn on one target of the kind, in a fresh scene that lives through the calls
    // (what one call leaves, clones or a behaviour taken out by BREAK, meets the next); after each call every
    // file is as before.
    void callWithEverySet(CMC_Runner* runner, const CXString& method, Target kind, const std::vector<ArgSet>& sets) {
        auto scene = std::make_unique<CMC_ObjectsContainer>(window.get(), nullptr, S("SCENE"), CMC_ObjectTypes::SCENE);
        scene->setScene(scene.get());
        auto add = [&scene](CMC_Object* made) {
            made->setScene(scene.get());
            scene->addObject(made);
            return made;
        };
        auto* v = new CMC_Integer(S("V"));
        v->setValue(5);
        add(v);
        add(new CMC_String(S("W"), S("abc")));
        auto* plain = new CMC_Behaviour(scene.get(), S("B"), S("@RETURN($1);V^ADD($2);W^INSERTAT(1,$3);"));
        add(plain);
        plain->init();
        auto* breaking = new CMC_Behaviour(scene.get(), S("BB"), S("@RETURN($2);V^ADD($1);@BREAK();"));
        add(breaking);
        breaking->init();

        CMC_Object* target = nullptr;
        switch (kind) {
            case Target::INTEGER: {
                auto* made = new CMC_Integer(S("T"));
                made->setValue(42);
                target = add(made);
                break;
            }
            case Target::STRING: target = add(new CMC_String(S("T"), S("Hello, world"))); break;
            case Target::BOOL: {
                auto* made = new CMC_Bool(S("T"));
                made->setValue(true);
                target = add(made);
                break;
            }
            case Target::DOUBLE: {
                auto* made = new CMC_Double(S("T"));
                made->setValue(-2.5);
                target = add(made);
                break;
            }
            case Target::EXPRESSION: {
                auto* made = new CMC_Expression(scene.get(), S("V+1"));
                made->setName(S("T"));
                target = add(made);
                break;
            }
            case Target::BEHAVIOUR: target = plain; break;
            case Target::BREAKING_BEHAVIOUR: target = breaking; break;
        }

        for (const ArgSet& set : sets) {
            SCOPED_TRACE(method.str() + " on " + targetName(kind) + " with " + set.label);
            std::vector<std::unique_ptr<CMC_Object>> owned;
            std::unique_ptr<CXVector> parameters;
            if (!set.noList) {
                parameters = std::make_unique<CXVector>();
                for (const Arg& arg : set.args) {
                    CMC_Object* value = nullptr;
                    switch (arg.kind) {
                        case Arg::NUL: break;
                        case Arg::INT: {
                            auto* made = new CMC_Integer(S("p"));
                            made->setValue(arg.i);
                            value = made;
                            break;
                        }
                        case Arg::STR: value = new CMC_String(S("p"), S(arg.s)); break;
                        case Arg::DBL: {
                            auto* made = new CMC_Double(S("p"));
                            made->setValue(arg.d);
                            value = made;
                            break;
                        }
                        case Arg::BOOL: {
                            auto* made = new CMC_Bool(S("p"));
                            made->setValue(arg.i != 0);
                            value = made;
                            break;
                        }
                        case Arg::OBJ: parameters->add(plain); continue;
                        case Arg::EXPR: value = new CMC_Expression(scene.get(), S(arg.s)); break;
                    }
                    if (value != nullptr) owned.emplace_back(value);
                    parameters->add(value);
                }
            }

            auto* targetValue = isValueTarget(kind) ? dynamic_cast<CMC_Variable*>(target) : nullptr;
            const std::string valueBefore = targetValue != nullptr ? targetValue->toString().str() : std::string();
            CMC_Result result = runner->run(method, target, scene.get(), parameters.get());
            const std::string outcome = describeResult(result);
            const Outcome expected = expectedOutcome(method.str(), kind, set);
            switch (expected) {
                case Outcome::Any: break;
                case Outcome::Nothing: EXPECT_EQ(outcome, "-"); break;
                case Outcome::False: EXPECT_EQ(outcome, "B:FALSE"); break;
                case Outcome::TargetName: EXPECT_EQ(outcome, "S:" + target->getName().str()); break;
                case Outcome::Integer: EXPECT_EQ(outcome.substr(0, 2), "I:") << outcome; break;
            }
            if (expected != Outcome::Any) ++definite;
            if (targetValue != nullptr && missesArguments(set) && expected != Outcome::Any)
                EXPECT_EQ(targetValue->toString().str(), valueBefore) << "a call that failed changed its target";
            if (method == CXString("COPYFILE")) ++copyFileCalls;
            // A result is null, a control code, or a live object that can be read (the sanitizers watch the reads).
            if (CMC_Object* object = result.object()) {
                EXPECT_FALSE(object->getName().str().empty() && object->getType() == 0);
                if (auto* value = dynamic_cast<CMC_Variable*>(object)) (void)value->toString();
            }

            if (parameters != nullptr) parameters->removeAll();
            owned.clear();
            // The end of a frame: the pools and the trash are emptied.
            CMC_VariableFactory::clearPool();
            CMC_Behaviour::flushTrash();

            EXPECT_EQ(filesUnder(dir.path()), before) << "a file was made or removed";
            for (const fs::path& path : outside) EXPECT_FALSE(fs::exists(path)) << path;
            ++calls;
        }
        scene->unload();
        scene.reset();
        CMC_Behaviour::flushTrash();
        window->getPublicTrashInterface()->onTimer(0);
    }

    // Every method of the runner's table on every target with every argument list.
    void callEveryMethod(CMC_Runner* runner) {
        ASSERT_NE(runner, nullptr);
        std::vector<CXString> names = runner->getMethodNames();
        ASSERT_FALSE(names.empty());
        const std::vector<ArgSet> sets = argumentSets();
        for (const CXString& name : names) {
            for (Target kind : kTargets) callWithEverySet(runner, name, kind, sets);
        }
    }

    TempDir dir;
    std::unique_ptr<platform::FakeClock> clock;
    std::unique_ptr<CWindow> window;
    std::unique_ptr<CurrentFolderGuard> inData;
    std::set<std::string> before;
    std::vector<fs::path> outside;
    int calls = 0;
    int definite = 0;       // calls whose result the rules fix
    int copyFileCalls = 0;  // COPYFILE among them
};

TEST_F(MethodArgumentsTest, TheTablesComeFromTheRunners) {
    CMC_Runner* values = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::INTEGER);
    CMC_Runner* behaviours = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::BEHAVIOUR);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(behaviours, nullptr);
    // Every name the table lists resolves to its method, and the common methods are in both.
    for (CMC_Runner* runner : {values, behaviours}) {
        for (const CXString& name : runner->getMethodNames()) EXPECT_GT(runner->resolveMethod(name), 0) << name.str();
        EXPECT_EQ(runner->resolveMethod(S("SEND")), CMC_Runner::SEND);
    }
    EXPECT_GE(values->getMethodNames().size(), 14u);
    EXPECT_EQ(behaviours->getMethodNames().size(), 14u + 6u);
}

TEST_F(MethodArgumentsTest, EveryValueMethodSurvivesWrongArguments) {
    callEveryMethod(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::INTEGER));
    EXPECT_GT(calls, 0);
    EXPECT_GT(definite, calls / 4);
    // The file guard above covers COPYFILE only while it is in the table: every list on every target.
    EXPECT_EQ(copyFileCalls, static_cast<int>(std::size(kTargets) * argumentSets().size()));
}

TEST_F(MethodArgumentsTest, EveryBehaviourMethodSurvivesWrongArguments) {
    callEveryMethod(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::BEHAVIOUR));
    EXPECT_GT(calls, 0);
    EXPECT_GT(definite, calls / 2);
}

// The ARRAY methods that read at least one argument (SENDONCHANGE, PREV and NEXT have defaults).
const std::set<std::string> kArrayMethodsWithArguments = {
    "INSERTAT", "REMOVEAT", "CHANGEAT", "GET",    "REMOVE", "FIND",      "CONTAINS", "ADDCLONES", "SETMARKERPOS",
    "SUM",      "SUMA",     "SUB",      "SUBA",   "MUL",    "MULA",      "DIV",      "DIVA",      "SORT",
    "LOAD",     "SAVE",     "REVERSEFIND", "MULAT", "DIVAT", "ADDAT",    "SUBAT",    "MODAT",     "CLAMPAT",
    "DIR",      "COMPARE",  "SWAP",     "FINDALL", "COPYTO", "FILL",     "RANDOMFILL"};

TEST_F(MethodArgumentsTest, EveryArrayMethodSurvivesWrongArguments) {
    ASSERT_TRUE(CMC_Array_Runner::registerWithFactory());
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::ARRAY);
    ASSERT_NE(runner, nullptr);
    const std::vector<ArgSet> sets = argumentSets();
    const fs::path data = dir.path() / "game" / "Dane";
    const fs::path current = fs::current_path();
    int arrayCalls = 0;
    for (const CXString& name : runner->getMethodNames()) {
        for (int filled = 0; filled < 2; ++filled) {
            // A scene with an array (empty, or holding every kind with its events bound to a behaviour that
            // changes other objects), a second array, and the objects the behaviour's code names.
            auto scene = std::make_unique<CMC_ObjectsContainer>(window.get(), nullptr, S("SCENE"), CMC_ObjectTypes::SCENE);
            scene->setScene(scene.get());
            auto add = [&scene](CMC_Object* made) {
                made->setScene(scene.get());
                scene->addObject(made);
                return made;
            };
            add(new CMC_Integer(S("V")));
            add(new CMC_String(S("W"), S("abc")));
            auto* plain = new CMC_Behaviour(scene.get(), S("B"), S("@RETURN($1);V^ADD($2);W^INSERTAT(1,$3);"));
            add(plain);
            plain->init();
            auto* array = new CMC_Array(scene.get(), S("T"));
            add(array);
            add(new CMC_Array(scene.get(), S("OTHER")));
            if (filled == 1) {
                for (const char* text : {"1", "\"a\"", "TRUE", "2.5", "-7"}) array->add(CMC_Variable::resolve(S(text)));
                array->initializeBehaviours(scene.get(), nullptr);
                array->setSendOnChange(true);
                array->addBehaviour(S("ONCHANGED"), plain, nullptr, scene.get());
            }
            for (const ArgSet& set : sets) {
                SCOPED_TRACE(name.str() + (filled ? " on a filled array" : " on an empty array") + " with " + set.label);
                std::vector<std::unique_ptr<CMC_Object>> owned;
                std::unique_ptr<CXVector> parameters;
                if (!set.noList) {
                    parameters = std::make_unique<CXVector>();
                    for (const Arg& arg : set.args) {
                        CMC_Object* value = nullptr;
                        switch (arg.kind) {
                            case Arg::NUL: break;
                            case Arg::INT: {
                                auto* made = new CMC_Integer(S("p"));
                                made->setValue(arg.i);
                                value = made;
                                break;
                            }
                            case Arg::STR: value = new CMC_String(S("p"), S(arg.s)); break;
                            case Arg::DBL: {
                                auto* made = new CMC_Double(S("p"));
                                made->setValue(arg.d);
                                value = made;
                                break;
                            }
                            case Arg::BOOL: {
                                auto* made = new CMC_Bool(S("p"));
                                made->setValue(arg.i != 0);
                                value = made;
                                break;
                            }
                            case Arg::OBJ: parameters->add(plain); continue;
                            case Arg::EXPR: value = new CMC_Expression(scene.get(), S(arg.s)); break;
                        }
                        if (value != nullptr) owned.emplace_back(value);
                        parameters->add(value);
                    }
                }
                const std::string before = array->toString().str();
                CMC_Result result = runner->run(name, array, scene.get(), parameters.get());
                const std::string outcome = describeResult(result);
                if (kArrayMethodsWithArguments.count(name.str()) > 0 && missesArguments(set)) {
                    EXPECT_EQ(outcome, "-");
                    EXPECT_EQ(array->toString().str(), before) << "a call without its arguments changed the array";
                }
                if (CMC_Object* object = result.object()) {
                    if (auto* value = dynamic_cast<CMC_Variable*>(object)) (void)value->toString();
                }
                if (parameters != nullptr) parameters->removeAll();
                owned.clear();
                CMC_VariableFactory::clearPool();
                CMC_Behaviour::flushTrash();

                // Files may only appear inside the data folder (SAVE of a plain name); they go again.
                for (const std::string& file : filesUnder(dir.path())) {
                    if (this->before.count(file) > 0) continue;
                    const fs::path made = dir.path() / file;
                    EXPECT_EQ(made.parent_path(), data) << file;
                    fs::remove_all(made);
                }
                dir.write("game/Dane/src.txt", "source");
                for (const fs::path& path : outside) EXPECT_FALSE(fs::exists(path)) << path;
                EXPECT_EQ(fs::current_path(), current) << "the current folder moved";
                ++arrayCalls;
            }
            scene->unload();
            scene.reset();
            CMC_Behaviour::flushTrash();
            window->getPublicTrashInterface()->onTimer(0);
        }
    }
    EXPECT_EQ(arrayCalls, static_cast<int>(runner->getMethodNames().size() * 2 * sets.size()));
}

// The runners of STRUCTURE, DATABASE, MULTIARRAY, GROUP and the queues, each on its own kind of target (filled
// and empty) and on an INTEGER: every name of each table with every argument list. Methods that read an
// argument give their failure result without it and leave the target as it was.
TEST_F(MethodArgumentsTest, EveryRecordAndCollectionMethodSurvivesWrongArguments) {
    ASSERT_TRUE(CMC_Structure_Runner::registerWithFactory());
    ASSERT_TRUE(CMC_Database_Runner::registerWithFactory());
    ASSERT_TRUE(CMC_MultiArray_Runner::registerWithFactory());
    ASSERT_TRUE(CMC_Groupped_Runner::registerWithFactory());
    ASSERT_TRUE(CMC_Quene_Runner::registerWithFactory());
    struct Kind {
        int type;
        const char* definition;  // the target T
        std::set<std::string> needArguments;
        const char* emptyResult;  // what a method that reads an argument gives without it ("-" none)
    };
    const Kind kinds[] = {
        {CMC_ObjectTypes::STRUCTURE, "OBJECT=T\nT:TYPE=STRUCT\nT:FIELDS=X<INTEGER>,NAME<STRING>,OK<BOOL>,D<DOUBLE>\n",
         {"SET", "SETFIELD", "GETFIELD"}, "-"},
        {3003, "OBJECT=T\nT:TYPE=DATABASE\nT:MODEL=M\n", {"ADD", "REMOVE", "LOAD", "SAVE", "SELECT", "REMOVEAT", "INSERTAT"}, "-"},
        {3006, "OBJECT=T\nT:TYPE=MULTIARRAY\nT:DIMENSIONS=3\n", {"SET", "LOAD", "SAVE"}, "-"},
        {CMC_ObjectTypes::GROUP, "OBJECT=T\nT:TYPE=GROUP\n", {"ADD", "REMOVE", "SETMARKERPOS", "ADDCLONES", "CONTAINS"}, "-"},
        {2018, "OBJECT=T\nT:TYPE=FIFO\n", {"PUSH"}, "-"},
        {2019, "OBJECT=T\nT:TYPE=LIFO\n", {"PUSH"}, "-"},
    };
    CMC_ObjectsContainer::registerCreator(S("STRUCT"), [](CMC_ObjectsContainer* o, CMElement* e) -> CMC_Object* { return new CMC_Structure(o, e); });
    CMC_ObjectsContainer::registerCreator(S("DATABASE"), [](CMC_ObjectsContainer* o, CMElement* e) -> CMC_Object* { return new CMC_Database(o, e); });
    CMC_ObjectsContainer::registerCreator(S("MULTIARRAY"), [](CMC_ObjectsContainer* o, CMElement* e) -> CMC_Object* { return new CMC_MultiArray(o, e); });
    CMC_ObjectsContainer::registerCreator(S("GROUP"), [](CMC_ObjectsContainer* o, CMElement* e) -> CMC_Object* { return new CMC_Groupped(o, e); });
    CMC_ObjectsContainer::registerCreator(S("FIFO"), [](CMC_ObjectsContainer* o, CMElement* e) -> CMC_Object* { return new CMC_Fifo(o, e); });
    CMC_ObjectsContainer::registerCreator(S("LIFO"), [](CMC_ObjectsContainer* o, CMElement* e) -> CMC_Object* { return new CMC_Lifo(o, e); });
    const std::vector<ArgSet> sets = argumentSets();
    const fs::path data = dir.path() / "game" / "Dane";
    int kindCalls = 0;
    for (const Kind& kind : kinds) {
        CMC_Runner* runner = CMC_RunnerFactory::getRunner(kind.type);
        ASSERT_NE(runner, nullptr) << kind.type;
        for (const CXString& name : runner->getMethodNames()) {
            for (int variant = 0; variant < 3; ++variant) {
                // A scene with the target (empty, filled, or an INTEGER in its place), a model structure M, a
                // behaviour B whose code changes other objects, and a few members for groups.
                auto scene = std::make_unique<CMC_ObjectsContainer>(window.get(), nullptr, S("SCENE"), CMC_ObjectTypes::SCENE);
                scene->setScene(scene.get());
                auto add = [&scene](CMC_Object* made) {
                    made->setScene(scene.get());
                    scene->addObject(made);
                    return made;
                };
                add(new CMC_Integer(S("V")));
                add(new CMC_String(S("W"), S("abc")));
                auto* plain = new CMC_Behaviour(scene.get(), S("B"), S("@RETURN($1);V^ADD($2);W^INSERTAT(1,$3);"));
                add(plain);
                plain->init();
                std::string definitions = std::string("OBJECT=M\nM:TYPE=STRUCT\nM:FIELDS=X<INTEGER>,NAME<STRING>\n") +
                                          (variant < 2 ? kind.definition : "OBJECT=T\nT:TYPE=INTEGER\n");
                if (variant == 2) add(new CMC_Integer(S("T")));
                std::unique_ptr<CMElements> elements(tandrel::test::parseDefinitions(definitions));
                std::unique_ptr<CMElements> left(scene->resolveObjects(elements.get()));
                CMC_Object* target = scene->getObject(S("T"));
                ASSERT_NE(target, nullptr);
                for (int i = 0; i < scene->getObjects()->getSize(); ++i) static_cast<CMC_Object*>(scene->getObjects()->at(i))->init();
                if (variant == 1) {
                    for (const char* line : {"T^SET(1,\"a\",TRUE,2.5)", "T^ADD(M)", "T^ADD(M)", "T^SELECT(0)", "T^SET(3,2,7)",
                                             "T^SET(1,1,\"s\")", "T^ADD(V,W,B,M)", "T^PUSH(1,\"x\",TRUE,2.5)"}) {
                        CMC_Runner* own = CMC_RunnerFactory::getRunner(kind.type);
                        std::unique_ptr<CXVector> none;
                        CMC_Behaviour::runLine(scene.get(), nullptr, S(line), nullptr);
                        (void)own;
                    }
                }
                for (const ArgSet& set : sets) {
                    SCOPED_TRACE(name.str() + " on target kind " + std::to_string(kind.type) + " variant " +
                                 std::to_string(variant) + " with " + set.label);
                    std::vector<std::unique_ptr<CMC_Object>> owned;
                    std::unique_ptr<CXVector> parameters;
                    if (!set.noList) {
                        parameters = std::make_unique<CXVector>();
                        for (const Arg& arg : set.args) {
                            CMC_Object* value = nullptr;
                            switch (arg.kind) {
                                case Arg::NUL: break;
                                case Arg::INT: value = new CMC_Integer(arg.i); break;
                                case Arg::STR: value = new CMC_String(S("p"), S(arg.s)); break;
                                case Arg::DBL: value = new CMC_Double(arg.d); break;
                                case Arg::BOOL: value = new CMC_Bool(arg.i != 0); break;
                                case Arg::OBJ: parameters->add(plain); continue;
                                case Arg::EXPR: value = new CMC_Expression(scene.get(), S(arg.s)); break;
                            }
                            if (value != nullptr) owned.emplace_back(value);
                            parameters->add(value);
                        }
                    }
                    const std::string before = target->toString().str();
                    CMC_Result result = runner->run(name, target, scene.get(), parameters.get());
                    const std::string outcome = describeResult(result);
                    if (variant < 2 && kind.needArguments.count(name.str()) > 0 && missesArguments(set)) {
                        EXPECT_EQ(outcome, kind.emptyResult);
                        EXPECT_EQ(target->toString().str(), before) << "a call without its arguments changed the target";
                    }
                    if (CMC_Variable* value = result.value()) (void)value->toString();
                    if (parameters != nullptr) parameters->removeAll();
                    owned.clear();
                    CMC_VariableFactory::clearPool();
                    CMC_Behaviour::flushTrash();
                    for (const std::string& file : filesUnder(dir.path())) {
                        if (this->before.count(file) > 0) continue;
                        const fs::path made = dir.path() / file;
                        EXPECT_EQ(made.parent_path(), data) << file;
                        fs::remove_all(made);
                    }
                    dir.write("game/Dane/src.txt", "source");
                    for (const fs::path& path : outside) EXPECT_FALSE(fs::exists(path)) << path;
                    ++kindCalls;
                }
                scene->unload();
                scene.reset();
                CMC_Behaviour::flushTrash();
                window->getPublicTrashInterface()->onTimer(0);
            }
        }
    }
    for (const char* keyword : {"STRUCT", "DATABASE", "MULTIARRAY", "GROUP", "FIFO", "LIFO"})
        CMC_ObjectsContainer::registerCreator(S(keyword), nullptr);
    EXPECT_GT(kindCalls, 0);
}

// The CNV loader's methods with every argument list, on a loader and on an INTEGER, in a game whose data
// folder holds a small definition file: nothing crashes, nothing is written, every call gives no value,
// and whatever a call loaded is released or goes with the scene.
TEST_F(MethodArgumentsTest, EveryCNVLoaderMethodSurvivesWrongArguments) {
    ASSERT_TRUE(CMC_CNVLoader_Runner::registerWithFactory());
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(12000);
    ASSERT_NE(runner, nullptr);
    ASSERT_EQ(runner->resolveMethod(S("LOAD")), CMC_CNVLoader_Runner::LOAD);
    ASSERT_EQ(runner->resolveMethod(S("RELEASE")), CMC_CNVLoader_Runner::RELEASE);
    const CXString cdPath = CWindow::getCDPath();
    CWindow::setCDPath(CXString((platform::FileSystem::currentDirectory() + "\\").c_str()));
    const CMC_ObjectsContainer::Creator integers = CMC_ObjectsContainer::getCreator(S("INTEGER"));
    CMC_ObjectsContainer::registerCreator(S("INTEGER"), [](CMC_ObjectsContainer* o, CMElement* e) -> CMC_Object* { return new CMC_Integer(o, e); });
    dir.write("game/Dane/abc", "OBJECT=X\nX:TYPE=INTEGER\nX:VALUE=3\nX:ONINIT={V^ADD(1);}\n");
    before = filesUnder(dir.path());
    const std::vector<ArgSet> sets = argumentSets();
    int loaderCalls = 0;
    for (const CXString& name : runner->getMethodNames()) {
        for (bool onLoader : {true, false}) {
            auto scene = std::make_unique<CMC_ObjectsContainer>(window.get(), nullptr, S("SCENE"), CMC_ObjectTypes::SCENE);
            scene->setScene(scene.get());
            auto* v = new CMC_Integer(S("V"));
            v->setScene(scene.get());
            scene->addObject(v);
            auto* plain = new CMC_Behaviour(scene.get(), S("B"), S("@RETURN($1);"));
            scene->addObject(plain);
            plain->init();
            auto loader = std::make_unique<CMC_CNVLoader>(window.get(), scene.get());
            CMC_Integer other(S("T"));
            CMC_Object* target = onLoader ? static_cast<CMC_Object*>(loader.get()) : &other;
            for (const ArgSet& set : sets) {
                SCOPED_TRACE(name.str() + (onLoader ? " on the loader" : " on an INTEGER") + " with " + set.label);
                std::vector<std::unique_ptr<CMC_Object>> owned;
                std::unique_ptr<CXVector> parameters;
                if (!set.noList) {
                    parameters = std::make_unique<CXVector>();
                    for (const Arg& arg : set.args) {
                        CMC_Object* value = nullptr;
                        switch (arg.kind) {
                            case Arg::NUL: break;
                            case Arg::INT: value = new CMC_Integer(arg.i); break;
                            case Arg::STR: value = new CMC_String(S("p"), S(arg.s)); break;
                            case Arg::DBL: value = new CMC_Double(arg.d); break;
                            case Arg::BOOL: value = new CMC_Bool(arg.i != 0); break;
                            case Arg::OBJ: parameters->add(plain); continue;
                            case Arg::EXPR: value = new CMC_Expression(scene.get(), S(arg.s)); break;
                        }
                        if (value != nullptr) owned.emplace_back(value);
                        parameters->add(value);
                    }
                }
                const int objectsBefore = scene->getElementsNo();
                CMC_Result result = runner->run(name, target, scene.get(), parameters.get());
                if (name == CXString("LOAD") || name == CXString("RELEASE")) {
                    EXPECT_EQ(describeResult(result), "-");
                    if (!onLoader || missesArguments(set)) EXPECT_EQ(scene->getElementsNo(), objectsBefore);
                } else if (CMC_Variable* value = result.value()) {
                    (void)value->toString();
                }
                // Whatever a text loaded goes again.
                if (onLoader) {
                    for (const Arg& arg : set.args)
                        if (arg.kind == Arg::STR) loader->release(S(arg.s));
                    loader->release(S("abc"));
                    loader->release(S("B"));
                    loader->setScene(scene.get());
                }
                if (parameters != nullptr) parameters->removeAll();
                owned.clear();
                CMC_VariableFactory::clearPool();
                CMC_Behaviour::flushTrash();
                scene->emptyTrash();
                EXPECT_EQ(filesUnder(dir.path()), before) << "a file was made or removed";
                ++loaderCalls;
            }
            // The loader reads files: one LOAD of the file by its plain name works.
            if (onLoader && name == CXString("LOAD")) {
                CXVector list;
                CMC_String file(S("f"), S("abc"));
                list.add(&file);
                runner->run(name, loader.get(), scene.get(), &list);
                list.removeAll();
                EXPECT_NE(scene->getObject(S("X")), nullptr);
                EXPECT_NE(scene->getObject(S("abc")), nullptr);
            }
            loader.reset();
            scene->unload();
            scene.reset();
            CMC_Behaviour::flushTrash();
            window->getPublicTrashInterface()->onTimer(0);
        }
    }
    CWindow::setCDPath(cdPath);
    CMC_ObjectsContainer::registerCreator(S("INTEGER"), integers);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pCNVLoaderRunner, nullptr);
    EXPECT_GT(loaderCalls, 0);
}

// The class runner's methods (its table, a class method and a name nothing defines) with every argument
// list, on a CLASS object, on an instance and on an INTEGER, in a scene with a class file that has a
// CONSTRUCTOR, a DESTRUCTOR and a method that deletes its own instance: nothing crashes, nothing is
// written, the common methods and every call on a value give nothing, and whatever NEW made goes with
// DELETE, the trash or the scene.
TEST_F(MethodArgumentsTest, EveryClassMethodSurvivesWrongArguments) {
    ASSERT_TRUE(CMC_Class_Runner::registerWithFactory());
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::CLASS);
    ASSERT_NE(runner, nullptr);
    const CXString cdPath = CWindow::getCDPath();
    CWindow::setCDPath(CXString((platform::FileSystem::currentDirectory() + "\\").c_str()));
    dir.write("game/Dane/COMMON/CLASSES/k.def",
              "OBJECT=CONSTRUCTOR\nCONSTRUCTOR:TYPE=BEHAVIOUR\nCONSTRUCTOR:CODE={@RETURN($2);}\n"
              "OBJECT=DESTRUCTOR\nDESTRUCTOR:TYPE=BEHAVIOUR\nDESTRUCTOR:CODE={@RETURN($1);}\n"
              "OBJECT=M\nM:TYPE=BEHAVIOUR\nM:CODE={THIS^DELETE(\"I\");@RETURN($1);}\n");
    before = filesUnder(dir.path());
    const std::vector<ArgSet> sets = argumentSets();
    std::vector<CXString> names = runner->getMethodNames();
    names.push_back(S("M"));
    names.push_back(S("NOSUCH"));
    int classCalls = 0;
    for (const CXString& name : names) {
        for (int on = 0; on < 3; ++on) {
            auto scene = std::make_unique<CMC_ObjectsContainer>(window.get(), nullptr, S("SCENE"), CMC_ObjectTypes::SCENE);
            scene->setScene(scene.get());
            CMElement element(S("K"));
            element.addProperty(S("TYPE"), S("CLASS"));
            element.addProperty(S("DEF"), S("k.def"));
            auto* cls = new CMC_Class(scene.get(), &element);
            scene->addObject(cls);
            CMC_ObjectHandle classHeld(cls);
            CMC_Integer other(S("T"));
            for (const ArgSet& set : sets) {
                SCOPED_TRACE(name.str() + " on target " + std::to_string(on) + " with " + set.label);
                // The behaviour B (the object argument) and the instance I, made again when a call took them.
                CMC_Object* plain = scene->getObject(S("B"));
                if (plain == nullptr || plain->getType() != CMC_ObjectTypes::BEHAVIOUR) {
                    auto* made = new CMC_Behaviour(scene.get(), S("B"), S("@RETURN($1);"));
                    scene->addObject(made);
                    made->init();
                    plain = made;
                }
                auto* instance = dynamic_cast<CMC_Class*>(scene->getObject(S("I")));
                if (instance == nullptr || !instance->isInstance() || instance->isFinished()) {
                    instance = cls->newInstance(S("I"));
                    scene->addObject(instance);
                }
                ASSERT_TRUE(classHeld);
                CMC_Object* target = on == 0 ? static_cast<CMC_Object*>(cls) : on == 1 ? static_cast<CMC_Object*>(instance) : &other;
                std::vector<std::unique_ptr<CMC_Object>> owned;
                std::unique_ptr<CXVector> parameters;
                if (!set.noList) {
                    parameters = std::make_unique<CXVector>();
                    for (const Arg& arg : set.args) {
                        CMC_Object* value = nullptr;
                        switch (arg.kind) {
                            case Arg::NUL: break;
                            case Arg::INT: value = new CMC_Integer(arg.i); break;
                            case Arg::STR: value = new CMC_String(S("p"), S(arg.s)); break;
                            case Arg::DBL: value = new CMC_Double(arg.d); break;
                            case Arg::BOOL: value = new CMC_Bool(arg.i != 0); break;
                            case Arg::OBJ: parameters->add(plain); continue;
                            case Arg::EXPR: value = new CMC_Expression(scene.get(), S(arg.s)); break;
                        }
                        if (value != nullptr) owned.emplace_back(value);
                        parameters->add(value);
                    }
                }
                CMC_Result result = runner->run(name, target, scene.get(), parameters.get());
                const int id = runner->resolveMethod(name);
                if (on == 2 || (id != -1 && id != CMC_Class_Runner::NEW && id != CMC_Class_Runner::DELETE))
                    EXPECT_EQ(describeResult(result), "-");
                if (CMC_Variable* value = result.value()) (void)value->toString();
                if (parameters != nullptr) parameters->removeAll();
                owned.clear();
                CMC_VariableFactory::clearPool();
                CMC_Behaviour::flushTrash();
                scene->emptyTrash();
                EXPECT_EQ(filesUnder(dir.path()), before) << "a file was made or removed";
                ++classCalls;
            }
            scene->unload();
            scene.reset();
            CMC_Behaviour::flushTrash();
            window->getPublicTrashInterface()->onTimer(0);
        }
    }
    CWindow::setCDPath(cdPath);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pClassRunner, nullptr);
    EXPECT_GT(classCalls, 0);
}

// The SCENE methods that give a value whatever their arguments; every other one gives nothing when the
// first argument it reads is missing.
const std::set<std::string> kSceneQueries = {"GETDRAGGEDNAME", "GETMUSICVOLUME", "GETELEMENTSNO", "ISPAUSED",
                                             "GETMINHSPRIORITY", "GETMAXHSPRIORITY", "GETNAME", "GETCLONEINDEX",
                                             "GETCLONESNO"};

// The SCENE runner's methods with every argument list, each call on a fresh scene holding values, clones, a
// group, an array and a behaviour (a call may remove or replace any of them): nothing crashes, no file is
// made anywhere, methods missing their arguments give nothing, and the process-wide switches PAUSE turns
// are put back after each call.
TEST_F(MethodArgumentsTest, EverySceneMethodSurvivesWrongArguments) {
    ASSERT_TRUE(CMC_Scene_Runner::registerWithFactory());
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::SCENE);
    ASSERT_NE(runner, nullptr);
    ASSERT_EQ(runner->getMethodNames().size(), 14u + 27u);
    const std::vector<ArgSet> sets = argumentSets();
    int sceneCalls = 0;
    for (const CXString& name : runner->getMethodNames()) {
        for (const ArgSet& set : sets) {
            SCOPED_TRACE(name.str() + " with " + set.label);
            CMElement definition(S("SCENE"));
            auto scene = std::make_unique<CMC_Scene>(window.get(), nullptr, &definition, CMC_ObjectTypes::SCENE);
            auto add = [&scene](CMC_Object* made) {
                made->setScene(scene.get());
                scene->addObject(made);
                return made;
            };
            add(new CMC_Integer(S("V")));
            add(new CMC_String(S("W"), S("abc")));
            add(new CMC_Integer(S("X_1")));
            add(new CMC_Integer(S("X_2")));
            add(new CMC_Groupped(S("G"), scene.get()));
            add(new CMC_Array(scene.get(), S("A")));
            auto* plain = new CMC_Behaviour(scene.get(), S("B"), S("@RETURN($1);V^ADD($2);W^INSERTAT(1,$3);"));
            add(plain);
            plain->init();
            std::vector<std::unique_ptr<CMC_Object>> owned;
            std::unique_ptr<CXVector> parameters;
            if (!set.noList) {
                parameters = std::make_unique<CXVector>();
                for (const Arg& arg : set.args) {
                    CMC_Object* value = nullptr;
                    switch (arg.kind) {
                        case Arg::NUL: break;
                        case Arg::INT: value = new CMC_Integer(arg.i); break;
                        case Arg::STR: value = new CMC_String(S("p"), S(arg.s)); break;
                        case Arg::DBL: value = new CMC_Double(arg.d); break;
                        case Arg::BOOL: value = new CMC_Bool(arg.i != 0); break;
                        case Arg::OBJ: parameters->add(plain); continue;
                        case Arg::EXPR: value = new CMC_Expression(scene.get(), S(arg.s)); break;
                    }
                    if (value != nullptr) owned.emplace_back(value);
                    parameters->add(value);
                }
            }
            CMC_Result result = runner->run(name, scene.get(), scene.get(), parameters.get());
            const std::string outcome = describeResult(result);
            if (missesArguments(set) && kSceneQueries.count(name.str()) == 0) EXPECT_EQ(outcome, "-");
            if (kSceneQueries.count(name.str()) > 0) EXPECT_NE(outcome, "-");
            if (CMC_Variable* value = result.value()) (void)value->toString();
            if (parameters != nullptr) parameters->removeAll();
            owned.clear();
            CMC_VariableFactory::clearPool();
            CMC_Behaviour::flushTrash();
            scene->unload();
            scene.reset();
            CMC_Behaviour::flushTrash();
            window->getPublicTrashInterface()->onTimer(0);
            CWindow::resume();
            CXTimer::enable(true);
            CHotSpot::setMinPriority(0);
            CHotSpot::setMaxPriority(10000000);

            EXPECT_EQ(filesUnder(dir.path()), before) << "a file was made or removed";
            for (const fs::path& path : outside) EXPECT_FALSE(fs::exists(path)) << path;
            ++sceneCalls;
        }
    }
    EXPECT_EQ(sceneCalls, static_cast<int>(runner->getMethodNames().size() * sets.size()));
    CMC_Scene::doneDefUnit();
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pSceneRunner, nullptr);
}

TEST_F(MethodArgumentsTest, CopyFileStillCopiesWithinTheDataFolder) {
    // The guard above is only worth something if the method can make files at all.
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::STRING);
    ASSERT_NE(runner, nullptr);
    ASSERT_EQ(runner->resolveMethod(S("COPYFILE")), CMC_Variable_Runner::COPYFILE) << "COPYFILE left the table";
    CMC_ObjectsContainer scene(window.get(), nullptr, S("SCENE"), CMC_ObjectTypes::SCENE);
    CMC_String from(S("f"), S("src.txt"));
    CMC_String to(S("t"), S("copy.txt"));
    CMC_Integer unused(S("i"));
    CXVector list;
    list.add(&from);
    list.add(&to);
    EXPECT_EQ(describeResult(runner->run(S("COPYFILE"), &unused, &scene, &list)), "B:TRUE");
    list.removeAll();
    EXPECT_EQ(dir.read("game/Dane/copy.txt"), "source");
}

// The runners of VECTOR, RANDOM and SYSTEM, each on its own kind of target and on an INTEGER: every name of
// each table with every argument list. Nothing crashes, no file appears anywhere (COPYFILE is given the
// same names as the value method), the current folder stays, and the vector methods that need an argument
// give nothing without it and leave the vector as it was. DELAY waits on the fake clock.
TEST_F(MethodArgumentsTest, EveryVectorRandomAndSystemMethodSurvivesWrongArguments) {
    ASSERT_TRUE(CMC_Vector_Runner::registerWithFactory());
    ASSERT_TRUE(CMC_Rand_Runner::registerWithFactory());
    ASSERT_TRUE(CMC_System_Runner::registerWithFactory());
    ASSERT_TRUE(CMC_Array_Runner::registerWithFactory());
    const std::set<std::string> vectorNeeds = {"ADD", "SUB", "GET", "GETSIZE", "VMUL", "MUL",
                                               "REFLECT", "EXPAND", "SET", "ASSIGN"};
    const std::vector<ArgSet> sets = argumentSets();
    const fs::path current = fs::current_path();
    int runnerCalls = 0;
    for (int type : {CMC_Vector::TYPE, 102, CMC_System::TYPE}) {
        CMC_Runner* runner = CMC_RunnerFactory::getRunner(type);
        ASSERT_NE(runner, nullptr) << type;
        for (const CXString& name : runner->getMethodNames()) {
            for (bool own : {true, false}) {
                // A scene with the target (or an INTEGER in its place), a behaviour B whose code changes other
                // objects, and arrays whose names some lists give.
                auto scene = std::make_unique<CMC_ObjectsContainer>(window.get(), nullptr, S("SCENE"), CMC_ObjectTypes::SCENE);
                scene->setScene(scene.get());
                auto add = [&scene](CMC_Object* made) {
                    made->setScene(scene.get());
                    scene->addObject(made);
                    return made;
                };
                add(new CMC_Integer(S("V")));
                add(new CMC_String(S("W"), S("abc")));
                auto* plain = new CMC_Behaviour(scene.get(), S("B"), S("@RETURN($1);V^ADD($2);W^INSERTAT(1,$3);"));
                add(plain);
                plain->init();
                for (const char* array : {"abc", "xyz", "3", "2", "0"}) add(new CMC_Array(scene.get(), S(array)));
                CMC_Object* target = nullptr;
                if (!own) {
                    target = add(new CMC_Integer(S("T")));
                } else if (type == CMC_Vector::TYPE) {
                    std::unique_ptr<CMElements> elements(
                        tandrel::test::parseDefinitions("OBJECT=T\nT:TYPE=VECTOR\nT:SIZE=3\nT:VALUE=1,2,3\n"));
                    CMElement* element = static_cast<CMElement*>(elements->at(0));
                    target = add(new CMC_Vector(scene.get(), element));
                } else if (type == 102) {
                    target = add(new CMC_Object(S("T"), 102));
                } else {
                    target = add(new CMC_System(scene.get()));
                }
                for (const ArgSet& set : sets) {
                    SCOPED_TRACE(name.str() + " of type " + std::to_string(type) + (own ? " on its own" : " on an INTEGER") +
                                 " with " + set.label);
                    std::vector<std::unique_ptr<CMC_Object>> owned;
                    std::unique_ptr<CXVector> parameters;
                    if (!set.noList) {
                        parameters = std::make_unique<CXVector>();
                        for (const Arg& arg : set.args) {
                            CMC_Object* value = nullptr;
                            switch (arg.kind) {
                                case Arg::NUL: break;
                                case Arg::INT: value = new CMC_Integer(arg.i); break;
                                case Arg::STR: value = new CMC_String(S("p"), S(arg.s)); break;
                                case Arg::DBL: value = new CMC_Double(arg.d); break;
                                case Arg::BOOL: value = new CMC_Bool(arg.i != 0); break;
                                case Arg::OBJ: parameters->add(plain); continue;
                                case Arg::EXPR: value = new CMC_Expression(scene.get(), S(arg.s)); break;
                            }
                            if (value != nullptr) owned.emplace_back(value);
                            parameters->add(value);
                        }
                    }
                    const std::string before = target->toString().str();
                    CMC_Result result = runner->run(name, target, scene.get(), parameters.get());
                    const std::string outcome = describeResult(result);
                    if (own && type == CMC_Vector::TYPE && vectorNeeds.count(name.str()) > 0 && missesArguments(set)) {
                        EXPECT_EQ(outcome, "-");
                        EXPECT_EQ(target->toString().str(), before) << "a call without its arguments changed the vector";
                    }
                    if (name == S("COPYFILE") && own) EXPECT_EQ(outcome, "B:FALSE");
                    if (CMC_Variable* value = result.value()) (void)value->toString();
                    if (parameters != nullptr) parameters->removeAll();
                    owned.clear();
                    CMC_VariableFactory::clearPool();
                    CMC_Behaviour::flushTrash();
                    EXPECT_EQ(filesUnder(dir.path()), this->before) << "a file was made or removed";
                    for (const fs::path& path : outside) EXPECT_FALSE(fs::exists(path)) << path;
                    EXPECT_EQ(fs::current_path(), current) << "the current folder moved";
                    ++runnerCalls;
                }
                scene->unload();
                scene.reset();
                CMC_Behaviour::flushTrash();
                window->getPublicTrashInterface()->onTimer(0);
            }
        }
    }
    EXPECT_EQ(runnerCalls, static_cast<int>((14 + 14 + 14 + 2 + 14 + 21) * 2 * sets.size()));
}

} // namespace
