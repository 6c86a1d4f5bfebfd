// Robustness of every value and BEHAVIOUR method against arguments it does
// not expect: for each name in the tables of the value runner and of the
// BEHAVIOUR runner (read from the runners the factory made, so that the list
// follows the tables), a call by name on a target of every value type and on
// behaviours, with no argument list, an empty one, one argument of each kind,
// and long lists of the wrong types with null elements, objects that are no
// values and numbers at the ends of their range. Nothing may crash or trip
// the sanitizers, and no call may create a file (COPYFILE among them is
// given missing, empty, absolute and climbing names).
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

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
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
Arg nul() { return {Arg::NUL}; }
Arg integer(int v) { return {Arg::INT, v}; }
Arg text(std::string v) { return {Arg::STR, 0, std::move(v)}; }
Arg real(double v) { return {Arg::DBL, 0, {}, v}; }
Arg flag(bool v) { return {Arg::BOOL, v ? 1 : 0}; }
Arg object() { return {Arg::OBJ}; }
Arg expression(std::string v) { return {Arg::EXPR, 0, std::move(v)}; }

struct ArgSet {
    std::string label;
    bool noList = false;  // no vector at all, as the interpreter passes a call without parameters
    std::vector<Arg> args;
};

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

            CMC_Variable* result = runner->run(method, target, scene.get(), parameters.get());
            // A result is null, a control code, or a live object that can be read (the sanitizers watch the reads).
            if (result != nullptr && !CMC_Object::isControlCode(result)) {
                auto* object = reinterpret_cast<CMC_Object*>(result);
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
}

TEST_F(MethodArgumentsTest, EveryBehaviourMethodSurvivesWrongArguments) {
    callEveryMethod(CMC_RunnerFactory::getRunner(CMC_ObjectTypes::BEHAVIOUR));
    EXPECT_GT(calls, 0);
}

TEST_F(MethodArgumentsTest, CopyFileStillCopiesWithinTheDataFolder) {
    // The guard above is only worth something if the method can make files at all.
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::STRING);
    ASSERT_NE(runner, nullptr);
    if (runner->resolveMethod(S("COPYFILE")) < 0) GTEST_SKIP() << "no COPYFILE in the value runner's table";
    CMC_ObjectsContainer scene(window.get(), nullptr, S("SCENE"), CMC_ObjectTypes::SCENE);
    CMC_String from(S("f"), S("src.txt"));
    CMC_String to(S("t"), S("copy.txt"));
    CMC_Integer unused(S("i"));
    CXVector list;
    list.add(&from);
    list.add(&to);
    runner->run(S("COPYFILE"), &unused, &scene, &list);
    list.removeAll();
    EXPECT_EQ(dir.read("game/Dane/copy.txt"), "source");
}

} // namespace
