/*
 * Drives behaviours through parsing and running, and checks them by the calls they make rather
 * than by side effects. Each test puts code into the scene with load or addBehaviour, runs it by
 * name with an optional object and arguments, and compares the text from take with the expected
 * calls. take also empties the log, so later checks see only what came after it. In that log a
 * prefix gives the kind of value, as in i:1 or s:ab, and a bare "-" stands for no value. Parsed
 * statements are inspected between runs to tell what is fixed at parse time from what is resolved
 * anew each time.
 */
#include "script/CMC_Behaviour.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_BasicCondition.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_Expression.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "tests/script/InterpreterTestSupport.h"
#include "tests/script/ScriptTestObjects.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <string>
#include <vector>

namespace {

using tandrel::test::describe;
using tandrel::test::InterpreterTest;
using tandrel::test::RecObject;
using tandrel::test::RecRunner;
using Lines = std::vector<std::string>;

CXString S(const char* text) { return CXString(text); }

// A condition with a fixed answer that counts its evaluations.
class FixedCondition : public CMC_BasicCondition {
public:
    FixedCondition(CMC_ObjectsContainer* container, const char* name, bool answer)
        : CMC_BasicCondition(container, 10), answer(answer) {
        setName(S(name));
    }
    // Ignores fire and gives the preset answer. The counter lets a test tell a run that skipped
    // the condition from one that asked it and was let through.
    bool valid(bool fire) override {
        ++asked;
        return answer;
    }
    bool answer;
    int asked = 0;
};

class BehaviourTest : public InterpreterTest {};
// With no global runner registered, "@" statements find none when they are parsed, so the code
// that handles a null runner can be tested.
class BehaviourWithoutGlobals : public InterpreterTest {
protected:
    BehaviourWithoutGlobals() : InterpreterTest(Globals::NONE) {}
};

// --- Behaviour code and splitting ---------------------------------------------------------------

TEST_F(BehaviourTest, DefinitionCodeIsTrimmedAndUnbracedAndSplitOnce) {
    load("OBJECT=B1\nB1:TYPE=BEHAVIOUR\nB1:CODE= {A^CALL(1);} \n"
         "OBJECT=B2\nB2:TYPE=BEHAVIOUR\nB2:CODE={A^CALL()}\n"
         "OBJECT=B3\nB3:TYPE=BEHAVIOUR\nB3:CODE={A^CALL(1);B^CALL(2)}\n");
    // The outer blanks and braces are gone, but the closing ";" stays part of the code.
    EXPECT_EQ(behaviour("B1")->getCode(), "A^CALL(1);");
    EXPECT_EQ(behaviour("B1")->getLinesCount(), 1);
    // Text after the last ";" is no statement.
    EXPECT_EQ(behaviour("B2")->getLinesCount(), 0);
    // Only A^CALL(1) ends in ";", so B^CALL(2) is dropped and the run below logs a single call.
    EXPECT_EQ(behaviour("B3")->getLinesCount(), 1);
    // run returns true only when a break ended the behaviour; reaching the end gives false.
    EXPECT_FALSE(run("B3"));
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)"}));
    EXPECT_FALSE(run("B2"));
    EXPECT_EQ(take(), Lines{});
}

TEST_F(BehaviourTest, BlanksAreDroppedEverywhereAndSemicolonsInsideParenthesesKeepTheStatement) {
    // Blanks go even inside quotes, so "a b" becomes "ab". Of the four semicolons, the two within
    // the parentheses of B^CALL do not split, which leaves two statements.
    CMC_Behaviour* b = addBehaviour("BB", "A^CALL(\"a b\") ; B^CALL(\"x;y\",(1;2));");
    ASSERT_EQ(b->getLinesCount(), 2);
    EXPECT_EQ(b->getLines()[0]->getLine(), "A^CALL(\"ab\");");
    EXPECT_EQ(b->getLines()[1]->getLine(), "B^CALL(\"x;y\",(1;2));");
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(s:ab)", "B.CALL(s:x;y,s:(1;2))"}));
}

TEST_F(BehaviourTest, LongStatementsAndSubstitutionsAreNotCut) {
    // The 30000-character literal tests parsing and the 20000-character argument tests
    // substitution, where the two characters of $1 must grow to the full length.
    std::string big(30000, 'x');
    std::string code = "A^CALL(\"" + big + "\");A^CALL($1);";
    CMC_Behaviour* b = addBehaviour("BB", code.c_str());
    ASSERT_EQ(b->getLinesCount(), 2);
    std::string arg(20000, 'y');
    run("BB", nullptr, {arg.c_str()});
    EXPECT_EQ(take(), (Lines{"A.CALL(s:" + big + ")", "A.CALL(s:" + arg + ")"}));
    // setParams grows as well.
    CXArray* list = tandrel::test::args({arg.c_str()});
    b->setParams(list);
    EXPECT_EQ(b->getLines()[1]->getLine().str(), "A^CALL(" + arg + ");");
    // setParams does not take over the argument list, so the test releases it.
    tandrel::test::releaseArgs(list);
}

// --- Call forms ---------------------------------------------------------------------------------

TEST_F(BehaviourTest, ObjectMethodWithTargetFixedAtParseTime) {
    CMC_Behaviour* b = addBehaviour("BB", "A^CALL(10,20);");
    // A exists when the code is parsed, so object, method number and runner are all set before the
    // first run.
    CMC_Behaviour_Entry* line = b->getLines()[0];
    EXPECT_EQ(line->getForm(), CMC_Behaviour_Entry::CALL);
    EXPECT_EQ(line->getObject(), object("A"));
    EXPECT_EQ(line->getMethod(), RecRunner::CALL);
    EXPECT_EQ(line->getStatementRunner(), &RecRunner::instance());
    ASSERT_NE(line->getParameters(), nullptr);
    EXPECT_EQ(line->getParameters()->getSize(), 2);
    run("BB");
    // The second run reuses the same parsed statement and must log the same values, so the first
    // run may not use up its parameters.
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:10,i:20)", "A.CALL(i:10,i:20)"}));
    // The run-time values went back after the call.
    EXPECT_EQ(line->getParameterValues()->at(0), nullptr);
}

TEST_F(BehaviourTest, TargetMadeLaterIsLookedUpAtEveryRun) {
    CMC_Behaviour* b = addBehaviour("BB", "LATER^CALL();");
    EXPECT_EQ(b->getLines()[0]->getObject(), nullptr);
    // A missing target is not a break: the statement logs nothing and the run still returns false.
    EXPECT_FALSE(run("BB"));
    EXPECT_EQ(take(), Lines{});
    auto* later = new RecObject("LATER");
    scene->addObject(later);
    // The same parsed statement now finds its target without a new init, because an object missing
    // at parse time is looked up on running.
    run("BB");
    EXPECT_EQ(take(), (Lines{"LATER.CALL()"}));
}

TEST_F(BehaviourTest, UnknownObjectOrMethodYieldsNullAndTheBehaviourGoesOn) {
    addBehaviour("BB", "NOPE^CALL(1);A^NOSUCH(2);A^CALL(3);");
    // Neither the missing object nor the missing method stops the run, so the third statement is
    // still reached.
    EXPECT_FALSE(run("BB"));
    EXPECT_EQ(take(), (Lines{"A.CALL(i:3)"}));
}

TEST_F(BehaviourTest, GlobalCallsGoToTheTypeZeroRunnerWithTheBehaviourAsSubject) {
    CMC_Behaviour* b = addBehaviour("BB", "@LOG(1,\"t\");");
    EXPECT_EQ(b->getLines()[0]->getForm(), CMC_Behaviour_Entry::GLOBAL);
    // A global call has no target of its own, so the behaviour stands in for it. That is why the
    // log below begins with BB before the parameters.
    EXPECT_EQ(b->getLines()[0]->getObject(), b);
    EXPECT_EQ(b->getLines()[0]->getMethod(), 1);
    run("BB");
    EXPECT_EQ(take(), (Lines{"@LOG(BB:i:1,s:t)"}));
}

TEST_F(BehaviourWithoutGlobals, GlobalCallsWithoutTheRunnerYieldNull) {
    CMC_Behaviour* b = addBehaviour("BB", "@LOG(1);A^CALL();");
    EXPECT_EQ(b->getLines()[0]->getStatementRunner(), nullptr);
    // The "@" statement comes to nothing without its runner, and A^CALL() after it still runs.
    EXPECT_FALSE(run("BB"));
    EXPECT_EQ(take(), (Lines{"A.CALL()"}));
    // Immediate evaluation as well.
    EXPECT_EQ(CMC_Behaviour::runLine(scene.get(), nullptr, S("@LOG(1)"), b), nullptr);
}

TEST_F(BehaviourTest, IndirectCallsFollowTheVariable) {
    load("OBJECT=V\nV:TYPE=STRING\nV:VALUE=A\nOBJECT=P\nP:TYPE=STRING\nP:VALUE=B\n");
    // "*V" takes the target's name from the value of V and "*[...]" from the result of an
    // expression. NOVAR does not exist, so the third statement calls nothing.
    CMC_Behaviour* b = addBehaviour("BB", "*V^CALL(1);*[P+\"\"]^CALL(2);*NOVAR^CALL(3);");
    EXPECT_TRUE(b->getLines()[0]->isReference());
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "B.CALL(i:2)"}));
    // Only the variables change here, not the code, so the second run shows that the name is read
    // at run time and not kept from parsing.
    static_cast<CMC_String*>(object("V"))->setValue(S("C"));
    static_cast<CMC_String*>(object("P"))->setValue(S("A"));
    run("BB");
    EXPECT_EQ(take(), (Lines{"C.CALL(i:1)", "A.CALL(i:2)"}));
    // After a run, getObject gives the target of that latest run, here C instead of A.
    EXPECT_EQ(b->getLines()[0]->getObject(), object("C"));
}

TEST_F(BehaviourTest, DollarNamesAreResolvedAtEachRun) {
    CMC_Behaviour* b = addBehaviour("BB", "$1^CALL($2);$1^$3();A^CA$3();");
    EXPECT_EQ(b->getLines()[0]->getForm(), CMC_Behaviour_Entry::DYNAMIC);
    // $1 is A, $2 is 7 and $3 is GET, so the first two statements become A^CALL(7) and A^GET().
    run("BB", nullptr, {"A", "7", "GET"});
    // "$" in the method name is replaced only when the object name has one too.
    EXPECT_EQ(take(), (Lines{"A.CALL(i:7)", "A.GET()"}));
    run("BB", nullptr, {"C", "\"x\"", "CALL"});
    EXPECT_EQ(take(), (Lines{"C.CALL(s:x)", "C.CALL()"}));
    // No object is called NONE, so both "$1^" statements do nothing.
    run("BB", nullptr, {"NONE", "1", "CALL"});
    EXPECT_EQ(take(), Lines{});
}

TEST_F(BehaviourTest, ADollarCallRemembersTheTargetOfItsLatestRun) {
    CMC_Behaviour* b = addBehaviour("BB", "$1^CALL();");
    run("BB", nullptr, {"A"});
    EXPECT_EQ(b->getLines()[0]->getObject(), object("A"));
    run("BB", nullptr, {"C"});
    EXPECT_EQ(b->getLines()[0]->getObject(), object("C"));
    // A run that finds no target clears the remembered object instead of leaving C from the run
    // before.
    run("BB", nullptr, {"NONE"});
    EXPECT_EQ(b->getLines()[0]->getObject(), nullptr);
    EXPECT_EQ(take(), (Lines{"A.CALL()", "C.CALL()"}));
}

TEST_F(BehaviourTest, ThisCallsUseTheRunsObject) {
    addBehaviour("BB", "THIS^CALL(1);THISBALL^CALL(2);");
    // The second argument of run is the object that THIS stands for during that run.
    run("BB", object("C"));
    // THISBALL^... is a THIS call of the method "ALL^CALL", which no runner knows.
    EXPECT_EQ(take(), (Lines{"C.CALL(i:1)"}));
    // Without an object THIS has nothing to refer to, and the statements are passed over quietly.
    run("BB", nullptr);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(BehaviourTest, ValueStatementsAndParameterForms) {
    load("OBJECT=X\nX:TYPE=INTEGER\nX:VALUE=5\n");
    // X is a variable, so it is logged by its value 5 with or without "&". Y names nothing and
    // falls back to the text "Y". B and BB name objects that are not variables and are passed as
    // the objects themselves.
    addBehaviour("BB", "A^CALL(X,&X,&Y,Y,12,-3,2.5,TRUE,\"q\",B,BB);");
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:5,i:5,s:Y,s:Y,i:12,i:-3,d:2.50000,b:TRUE,s:q,o:B,o:BB)"}));
    CMC_Behaviour* b = behaviour("BB");
    // &X is the variable itself, fixed at parse time.
    EXPECT_EQ(b->getLines()[0]->getParameterValues()->at(1), object("X"));
}

TEST_F(BehaviourTest, ParameterSplittingKeepsTheRulesScriptsRelyOn) {
    // Empty parts vanish, so (1,,2) gives 1 and 2. What follows the last comma is lost with its
    // bracket, so (1,2,) gives only 1. Quotes do not protect a comma: "x,y" falls into two
    // strings, the second keeping its closing quote. A nested call runs while parameters are
    // gathered, so B.GET is logged before the outer A.CALL.
    addBehaviour("BB", "A^CALL(1,,2);A^CALL(1,2,);A^CALL(\"x,y\");A^CALL(B^GET(),2);");
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1,i:2)", "A.CALL(i:1)", "A.CALL(s:x,s:y\")", "B.GET()", "A.CALL(i:1,i:2)"}));
}

TEST_F(BehaviourTest, InlineExpressionsAreBuiltOnceOrPerRunWithDollar) {
    load("OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=1\n");
    // [N+1] has no "$" and is built while parsing, so its slot is already filled. [N+$1] has to
    // wait for the arguments.
    CMC_Behaviour* b = addBehaviour("BB", "A^CALL([N+1],[N+$1]);");
    CXObject* fixed = b->getLines()[0]->getParameterValues()->at(0);
    ASSERT_NE(fixed, nullptr);
    run("BB", nullptr, {"10"});
    static_cast<CMC_Integer*>(object("N"))->setValue(5);
    // With N at 5 the fixed expression gives 6 and the other 5+20=25; the first run gave 2 and
    // 1+10=11.
    run("BB", nullptr, {"20"});
    // The method reads values: each expression was calculated before the call.
    EXPECT_EQ(take(), (Lines{"A.CALL(i:2,i:11)", "A.CALL(i:6,i:25)"}));
    // The same pointer proves the expression was reused, while the "$" slot is empty again once
    // the run is over.
    EXPECT_EQ(b->getLines()[0]->getParameterValues()->at(0), fixed);
    EXPECT_EQ(b->getLines()[0]->getParameterValues()->at(1), nullptr);
}

TEST_F(BehaviourTest, AStandAloneExpressionStatementYieldsItsExpressionOrItsValue) {
    load("OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=4\n");
    CMC_Behaviour* b = addBehaviour("BB", "[N*2];[N+$1];");
    // Without "$" the statement yields the expression object itself, which works out 4*2 when read
    // as text.
    CMC_Variable* first = b->getLines()[0]->run(nullptr, nullptr).value();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), CMC_ObjectTypes::EXPRESSION);
    EXPECT_EQ(first->toString(), "8");
    CXArray* list = tandrel::test::args({"3"});
    // With "$" the result is a plain value, 4+3=7, and no longer an expression.
    CMC_Variable* second = b->getLines()[1]->run(nullptr, list).value();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(describe(second), "i:7");
    // The caller owns this value and must hand it back through releaseResult.
    CMC_Behaviour_Entry::releaseResult(second);
    tandrel::test::releaseArgs(list);
}

// --- $1 ... $9 ----------------------------------------------------------------------------------

TEST_F(BehaviourTest, SetParamsSubstitutesOneDigitArguments) {
    CMC_Behaviour* b = addBehaviour("BB", "A^CALL($1);B^CALL($2);C^CALL($3);A^CALL($10,$0,$x);");
    // Two arguments for four statements: $3 has no argument and stays as written.
    CXArray* list = tandrel::test::args({"7", "X"});
    b->setParams(list);
    ASSERT_EQ(b->getLinesCount(), 4);
    EXPECT_EQ(b->getLines()[0]->getLine(), "A^CALL(7);");
    EXPECT_EQ(b->getLines()[1]->getLine(), "B^CALL(X);");
    EXPECT_EQ(b->getLines()[2]->getLine(), "C^CALL($3);");
    // Only one digit belongs to the placeholder, so $10 is $1 followed by 0 and gives 70. $0 and
    // $x are not placeholders and stay.
    EXPECT_EQ(b->getLines()[3]->getLine(), "A^CALL(70,$0,$x);");
    // Only the lines are rewritten; the code keeps its placeholders.
    EXPECT_EQ(b->getCode(), "A^CALL($1);B^CALL($2);C^CALL($3);A^CALL($10,$0,$x);");
    tandrel::test::releaseArgs(list);
}

TEST_F(BehaviourTest, DollarParametersAreResolvedAtRunTime) {
    load("OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=42\n");
    addBehaviour("BB", "A^CALL($1,$2,$3,$4);");
    // Each argument is resolved as if it stood in the code: a number, the variable V with 42, a
    // quoted text, and a call that runs before A.CALL.
    run("BB", nullptr, {"5", "V", "\"text\"", "B^GET()"});
    EXPECT_EQ(take(), (Lines{"B.GET()", "A.CALL(i:5,i:42,s:text,i:1)"}));
    // With no arguments the placeholders remain and arrive as plain text.
    run("BB");
    EXPECT_EQ(take(), (Lines{"A.CALL(s:$1,s:$2,s:$3,s:$4)"}));
}

TEST_F(BehaviourTest, ArgumentsThatReferToArgumentsNestABoundedNumberOfTimes) {
    // $1 stands for a call whose parameter is $1 again: each level substitutes anew (scripts rely on
    // that), but the nesting ends (the innermost parameter gets no value) instead of recursing for ever.
    addBehaviour("BB", "A^CALL($1);");
    // The argument holds $1 twice, so the calls double with each level of nesting. Nine full
    // levels would make 511 calls, so the limit of 300 lines below holds only if nesting stops
    // early.
    run("BB", nullptr, {"A^GET($1,$1)"});
    Lines lines = take();
    ASSERT_FALSE(lines.empty());
    // Parameters run before the call that needs them, so the outermost A.CALL is logged last.
    EXPECT_EQ(lines.back().rfind("A.CALL(i:", 0), 0u) << lines.back();
    EXPECT_LE(lines.size(), 300u);
    // An argument naming another argument is still substituted at the next level.
    run("BB", nullptr, {"A^GET($2)", "7"});
    lines = take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "A.GET(i:7)");
    EXPECT_EQ(lines[1].rfind("A.CALL(i:", 0), 0u);
}

// --- Code blocks --------------------------------------------------------------------------------

TEST_F(BehaviourTest, CodeBlocksBecomeTempBehavioursPassedByName) {
    // A block may be written bare or inside quotes; both forms become a behaviour of their own.
    CMC_Behaviour* b = addBehaviour("BB", "@RUNBLOCK({A^CALL(1);B^CALL(2);});@RUNBLOCK(\"{C^CALL(3);}\");");
    ASSERT_EQ(b->getLinesCount(), 2);
    std::vector<std::string> temps = namesWith("temp_");
    ASSERT_EQ(temps.size(), 2u);
    // The parameter slot holds a string with the name of the generated behaviour, not the
    // behaviour itself, so the called method finds the block through the scene.
    auto* value = dynamic_cast<CMC_String*>(b->getLines()[0]->getParameterValues()->at(0));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getName(), "temp");
    EXPECT_EQ(value->getValue().str(), temps[0]);
    auto* block = behaviour(temps[0].c_str());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getCode(), "A^CALL(1);B^CALL(2);");
    EXPECT_EQ(block->getLinesCount(), 2);
    EXPECT_EQ(behaviour(temps[1].c_str())->getCode(), "C^CALL(3);");
    run("BB", object("C"));
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "B.CALL(i:2)", "C.CALL(i:3)"}));
    // Re-parsing the behaviour releases its code blocks and makes new ones.
    b->init();
    std::vector<std::string> again = namesWith("temp_");
    ASSERT_EQ(again.size(), 2u);
    // The new block gets a new name, so the old name finds nothing rather than a different block.
    EXPECT_NE(again[0], temps[0]);
    EXPECT_EQ(behaviour(temps[0].c_str()), nullptr);
}

TEST_F(BehaviourTest, CodeBlocksWithDollarSeeTheStatementsArguments) {
    // The block is passed by name, yet its $1 takes the arguments of the enclosing run: 1 in the
    // first and 2 in the second.
    addBehaviour("BB", "@RUNBLOCK({A^CALL($1);});");
    run("BB", nullptr, {"1"});
    run("BB", nullptr, {"2"});
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "A.CALL(i:2)"}));
}

TEST_F(BehaviourTest, CodeBlocksArrivingThroughArgumentsAreXtempForOneCall) {
    addBehaviour("BB", "@RUNBLOCK($1);");
    run("BB", nullptr, {"{A^CALL(5);}"});
    EXPECT_EQ(take(), (Lines{"A.CALL(i:5)"}));
    // The block existed for that one call, so no generated name is left in the scene.
    EXPECT_EQ(namesWith("xtemp_"), std::vector<std::string>{});
}

TEST_F(BehaviourTest, WithoutAContainerCodeBlocksMakeNoBehaviourAndLeakNothing) {
    // Nothing could find a block by name or release it: none is made, from the code or from an argument.
    CMC_Behaviour lone(nullptr, S("LONE"), S("A^CALL({B^CALL();},$1);"));
    // A behaviour built directly has no lines until init splits its code.
    lone.init();
    ASSERT_EQ(lone.getLinesCount(), 1);
    CXArray* list = tandrel::test::args({"{C^CALL();}"});
    EXPECT_FALSE(lone.run(nullptr, list, false));
    tandrel::test::releaseArgs(list);
    EXPECT_EQ(namesWith("temp_"), std::vector<std::string>{});
    EXPECT_EQ(take(), Lines{});
}

// --- Control codes and temporaries --------------------------------------------------------------

TEST_F(BehaviourTest, BreakCodesEndTheRunAndOnlyBreakIsReported) {
    // BREAK, ONEBREAK and CONTINUE all skip the statement after them, but only BREAK makes run
    // return true.
    addBehaviour("B1", "A^CALL(1);@BREAK();A^CALL(2);");
    addBehaviour("B2", "A^CALL(1);@ONEBREAK();A^CALL(2);");
    addBehaviour("B3", "A^CALL(1);@CONTINUE();A^CALL(2);");
    // A code returned by an object's method counts too: CODE(-1) ends the run just as @BREAK does.
    addBehaviour("B4", "A^CODE(-1);A^CALL(2);");
    EXPECT_TRUE(run("B1"));
    EXPECT_FALSE(run("B2"));
    EXPECT_FALSE(run("B3"));
    EXPECT_TRUE(run("B4"));
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "A.CALL(i:1)", "A.CALL(i:1)", "A.CODE(i:-1)"}));
}

TEST_F(BehaviourTest, ABreakInACalledBehaviourPassesThroughTheStatement) {
    addBehaviour("INNER", "@BREAK();");
    // RUNB runs the behaviour it is given, and the break from INNER becomes the result of that
    // statement. It therefore ends OUTER before A^CALL(9).
    addBehaviour("OUTER", "A^RUNB(\"INNER\");A^CALL(9);");
    EXPECT_TRUE(run("OUTER"));
    EXPECT_EQ(take(), (Lines{"A.RUNB(s:INNER)"}));
}

TEST_F(BehaviourTest, ACodeAsParameterGivesNoValue) {
    // A code in a parameter is not a break for the statement around it: the slot gets no value,
    // logged as "-", and the call is still made.
    addBehaviour("BB", "A^CALL(@BREAK(),1);");
    EXPECT_FALSE(run("BB"));
    EXPECT_EQ(take(), (Lines{"A.CALL(-,i:1)"}));
}

TEST_F(BehaviourTest, TemporaryObjectsAreReleasedAtTheEndOfTheirRun) {
    CMC_Behaviour* d = addBehaviour("D", "A^CALL(T0);@BREAK();A^CALL(2);");
    auto* t = new CMC_Integer(S("T0"));
    t->setValue(8);
    t->setAsTemporary();
    scene->addObject(t);
    // The scene makes T0 findable by name and the behaviour's list marks it for release, so it has
    // to be entered in both. The release then takes it out of both, and the test must not touch t
    // after the run.
    d->addTempObject(t);
    EXPECT_EQ(d->getTempObjectsCount(), 1);
    // Also after a break.
    EXPECT_TRUE(run("D"));
    EXPECT_EQ(object("T0"), nullptr);
    EXPECT_EQ(d->getTempObjectsCount(), 0);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:8)"}));
}

TEST_F(BehaviourTest, DeclaredVariablesLiveForTheDeclaringRunOnly) {
    // The recording runner's DECLARE hands the variable to its target when that is a behaviour, as the
    // "@" declarations do with the behaviour that runs them.
    addBehaviour("D", "A^CALL(LOCAL);@BREAK();");
    auto* list = new CXVector();
    // The list and the name in it stay with the test, which deletes both at the end.
    auto* name = new CMC_String(S("n"), S("LOCAL"));
    list->add(name);
    RecRunner::instance().run(RecRunner::DECLARE, behaviour("D"), scene.get(), list);
    // Empties the log of what the DECLARE call left there, so the last check sees only the run of
    // D.
    take();
    EXPECT_NE(object("LOCAL"), nullptr);
    EXPECT_EQ(behaviour("D")->getTempObjectsCount(), 1);
    EXPECT_TRUE(run("D"));
    EXPECT_EQ(object("LOCAL"), nullptr);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:0)"}));
    delete name;
    delete list;
}

TEST_F(BehaviourTest, NestedRunsReleaseOnlyTheirOwnTemporaries) {
    CMC_Behaviour* r = addBehaviour("R", "A^CALL(OUTERVAR);");
    auto* outer = new CMC_Integer(S("OUTERVAR"));
    outer->setValue(3);
    outer->setAsTemporary();
    scene->addObject(outer);
    // The outer run declares OUTERVAR, then a nested run of the same behaviour ends.
    RecRunner::onCall = [](CMC_Object*, CMC_ObjectsContainer* container, CXVector*) {
        // The nested run makes the same call and so enters this hook again. The counter turns that
        // second entry away; without it R would call itself for ever.
        static int depth = 0;
        if (depth > 0) return;
        ++depth;
        static_cast<CMC_Behaviour*>(container->getObject(CXString("R")))->run(nullptr, nullptr, false);
        --depth;
    };
    // OUTERVAR is on the list before the outer run starts, so it belongs to that run and not to
    // the nested one.
    r->addTempObject(outer);
    r->run(nullptr, nullptr, false);
    // The outer run (which had OUTERVAR from before it started) releases it at its end.
    EXPECT_EQ(object("OUTERVAR"), nullptr);
    // Both calls log 3, the nested run finding the variable by name as the outer one did.
    EXPECT_EQ(take(), (Lines{"A.CALL(i:3)", "A.CALL(i:3)"}));
}

// --- Enabling and conditions --------------------------------------------------------------------

TEST_F(BehaviourTest, DisabledBehavioursAndFalseConditionsRunNothing) {
    CMC_Behaviour* b = addBehaviour("BB", "A^CALL();");
    b->enable(false);
    EXPECT_FALSE(run("BB"));
    b->enable(true);
    auto* condition = new FixedCondition(scene.get(), "COND", false);
    scene->addObject(condition);
    // The definition gives the condition by name, and COND is already in the scene at this point.
    load("OBJECT=G\nG:TYPE=BEHAVIOUR\nG:CODE={A^CALL(1);@BREAK();}\nG:CONDITION=COND\n");
    CMC_Behaviour* g = behaviour("G");
    EXPECT_EQ(g->getCondition(), condition);
    EXPECT_EQ(g->getCodition(), "COND");
    // The last argument says whether the condition is asked. It answers false here, so not even
    // the first statement runs.
    EXPECT_FALSE(g->run(nullptr, nullptr, true));
    EXPECT_EQ(condition->asked, 1);
    // With false the condition is passed over: the code runs, and its @BREAK makes the result
    // true.
    EXPECT_TRUE(g->run(nullptr, nullptr, false));
    condition->answer = true;
    EXPECT_TRUE(g->run(nullptr, nullptr, true));
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1)", "A.CALL(i:1)"}));
}

// --- Immediate evaluation -----------------------------------------------------------------------

TEST_F(BehaviourTest, ResolveParameterAndRunLine) {
    load("OBJECT=X\nX:TYPE=INTEGER\nX:VALUE=9\nOBJECT=V\nV:TYPE=STRING\nV:VALUE=B\n");
    CMC_ObjectsContainer* s = scene.get();
    // Blanks around the text are dropped before it is read as a number.
    EXPECT_EQ(describe(CMC_Behaviour::resolveParameter(s, nullptr, S(" 12 "), nullptr).object()), "i:12");
    EXPECT_EQ(CMC_Behaviour::resolveParameter(s, nullptr, S("X"), nullptr), object("X"));
    EXPECT_EQ(describe(CMC_Behaviour::resolveParameter(s, nullptr, S("Y"), nullptr).object()), "s:Y");
    EXPECT_EQ(CMC_Behaviour::resolveParameter(s, nullptr, S("S|F"), nullptr), nullptr);
    int before = CMC_Behaviour::getTrashSize();
    CMC_Variable* expression = CMC_Behaviour::resolveParameter(s, nullptr, S("[X+1]"), nullptr).value();
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->toString(), "10");
    // An expression made on the spot belongs to no statement, so it goes to the trash. The pointer
    // must not be used after the flush below.
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), before + 1);
    CMC_Behaviour::flushTrash();
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);

    // No closing ";" is needed here. The inner parentheses protect their comma, so (2,3) arrives
    // as one text, while X is read as 9.
    EXPECT_EQ(CMC_Behaviour::runLine(s, nullptr, S("A^CALL(1, X ,(2,3))"), nullptr), nullptr);
    CMC_Behaviour::runLine(s, object("C"), S("THIS^CALL()"), nullptr);
    CMC_Behaviour::runLine(s, nullptr, S("*V^CALL()"), nullptr);
    CMC_Variable* got = CMC_Behaviour::resolveParameter(s, nullptr, S("A^GET()"), nullptr).value();
    EXPECT_EQ(describe(got), "i:2");
    EXPECT_EQ(take(), (Lines{"A.CALL(i:1,i:9,s:(2,3))", "C.CALL()", "B.CALL()", "A.GET()"}));
}

TEST_F(BehaviourTest, RunLineFallsBackToTheGlobalFunctionsAndFailsQuietly) {
    load("OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=3\n");
    CMC_ObjectsContainer* s = scene.get();
    CMC_Behaviour* b = addBehaviour("BB", "");
    // "@" runs with the behaviour as subject; a name that no object bears is a global function without one.
    CMC_Behaviour::runLine(s, nullptr, S("@LOG(1)"), b);
    CMC_Behaviour::runLine(s, nullptr, S("LOG(2)"), b);
    // A leading CONV is a global call as well (this runner has no CONV: nothing, null).
    EXPECT_EQ(CMC_Behaviour::resolveParameter(s, nullptr, S("CONV(N,\"STRING\")"), b), nullptr);
    // Each of these names nothing and gives null without a call.
    for (const char* line : {"THIS^CALL()", "*N^CALL()", "*NOPE^CALL()", "NOPE^CALL()", "*^CALL()"}) {
        // N holds 3, which names no object, and "*^CALL()" has no name after the star at all.
        EXPECT_EQ(CMC_Behaviour::runLine(s, nullptr, S(line), b), nullptr) << line;
    }
    EXPECT_EQ(take(), (Lines{"@LOG(BB:i:1)", "@LOG(-:i:2)"}));
}

TEST_F(BehaviourTest, ObjectIndexIsBoundsChecked) {
    CMC_ObjectsContainer* s = scene.get();
    CXString method;
    // The index is the third character's code with bit 7 cleared.
    CXString second("#x");
    second += static_cast<char>(0x81);
    second += "^CALL";
    // 0x81 with bit 7 cleared is 1. Counting starts at 0, so this is the second object, B, and the
    // text after "^" is handed back as the method.
    EXPECT_EQ(CMC_Behaviour::resolveObject(s, nullptr, second, &method, nullptr), object("B"));
    EXPECT_EQ(method, "CALL");
    CXString far("#x");
    // 0x7f has no bit 7 to clear and gives 127, beyond the objects in the scene.
    far += static_cast<char>(0x7f);
    far += "^CALL";
    EXPECT_EQ(CMC_Behaviour::resolveObject(s, nullptr, far, &method, nullptr), nullptr);
    // By the same rule the third character here is "^", code 94, and in the next line "C", code
    // 67. Neither leads to an object.
    EXPECT_EQ(CMC_Behaviour::resolveObject(s, nullptr, S("#x^CALL"), &method, nullptr), nullptr);
    EXPECT_EQ(CMC_Behaviour::resolveObject(s, nullptr, S("#^CALL"), &method, nullptr), nullptr);
    EXPECT_EQ(CMC_Behaviour::runLine(s, nullptr, far + "()", nullptr), nullptr);
    // A method name "#x" calls by number: the second character's code with bit 7 cleared.
    CXString byNumber("A^#");
    // Setting bit 7 keeps the character out of plain ASCII; clearing it again gives the number of
    // CALL.
    byNumber += static_cast<char>(0x80 | RecRunner::CALL);
    byNumber += "(5)";
    CMC_Behaviour::runLine(s, nullptr, byNumber, nullptr);
    EXPECT_EQ(take(), (Lines{"A.CALL(i:5)"}));
}

TEST_F(BehaviourTest, TrashKeepsEachObjectOnceUntilTheFlush) {
    auto* a = new CMC_Integer(S("a"));
    CMC_Behaviour::addToTrash(a);
    // The second entry must be ignored, or the flush would release the same object twice.
    CMC_Behaviour::addToTrash(a);
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 1);
    CMC_Behaviour::flushTrash();
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
}

// --- Re-entrancy --------------------------------------------------------------------------------

TEST_F(BehaviourTest, ACodeBlockReparsedWhileItRunsIsKeptUntilTheRunEnds) {
    // R runs its block, which runs R again; the inner run re-parses the block (its "$" take the new
    // arguments) while the outer run of the block is still inside its statement.
    load("OBJECT=R\nR:TYPE=BEHAVIOUR\nR:CODE={A^CALL($1,[$1+0]);@RUNBLOCK({A^RUNB($2,5);});A^CALL($1);}\n");
    // R starts with $1=3 and $2=R, so its block becomes A^RUNB(R,5) and starts R again with 5 as
    // the only argument.
    addBehaviour("GO", "A^RUNB(\"R\",3,\"R\");");
    run("GO");
    // The inner run has no second argument, so its block passes the text "$2", which names no
    // behaviour, and the recursion ends there. The last line logs 3, which shows that the outer
    // run still has its own arguments after the inner one replaced the block.
    EXPECT_EQ(take(), (Lines{"A.RUNB(s:R,i:3,s:R)", "A.CALL(i:3,i:3)", "A.RUNB(o:R,i:5)", "A.CALL(i:5,i:5)",
                             "A.RUNB(s:$2,i:5)", "A.CALL(i:5)", "A.CALL(i:3)"}));
}

TEST_F(BehaviourTest, AStatementReenteredThroughItsOwnParametersKeepsItsValues) {
    // The second parameter runs R again while the first parameter of the same statement holds a value.
    load("OBJECT=R\nR:TYPE=BEHAVIOUR\nR:CODE={A^CALL($1,A^RUNB($2,9));}\n");
    // While 1 waits in the first slot, the second parameter runs R with 9 alone. That inner run
    // logs its own A.CALL with 9, and the outer call must still see 1. RUNB gives no value in
    // either run, hence the "-".
    run("R", nullptr, {"1", "R"});
    EXPECT_EQ(take(), (Lines{"A.RUNB(o:R,i:9)", "A.RUNB(s:$2,i:9)", "A.CALL(i:9,-)", "A.CALL(i:1,-)"}));
}

} // namespace
