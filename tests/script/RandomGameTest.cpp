// The built-in RANDOM object in a running game: GET's forms and ranges
// (never negative), GETPLENTY appending to an ARRAY (distinct values as far
// as the span holds them, counts up to the core's limit of 10000, nothing
// for other counts or targets), values kept when a change event draws
// again, and the common methods.
#include "tests/script/TestGame.h"

#include "script/CMC_Variable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tandrel::test {
namespace {

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=LEVEL1\n"
    "OBJECT=LEVEL1\nLEVEL1:TYPE=SCENE\nLEVEL1:PATH=LEVEL1\n";

const char kScene[] =
    "OBJECT=ARR\nARR:TYPE=ARRAY\n"
    "OBJECT=D\nD:TYPE=ARRAY\n"
    "OBJECT=OTHER\nOTHER:TYPE=ARRAY\n"
    "OBJECT=WATCHED\nWATCHED:TYPE=ARRAY\nWATCHED:SENDONCHANGE=TRUE\n"
    "WATCHED:ONCHANGED={RANDOM^GETPLENTY(\"OTHER\",3,100,1,FALSE);}\n"
    "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=4\n";

class RandomGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "LEVEL1", "LEVEL1", kScene);
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
    }
    // The integer a line gives; -999999 when it gives no INTEGER.
    int integer(const std::string& line) {
        CMC_Variable* value = game.run(line).value();
        return value != nullptr && value->getType() == 1 ? std::stoi(value->toString().str()) : -999999;
    }
    int size(const std::string& array) { return integer(array + "^GETSIZE()"); }
    std::multiset<int> elements(const std::string& array, int from = 0) {
        std::multiset<int> values;
        const int count = size(array);
        for (int i = from; i < count; ++i) values.insert(integer(array + "^GET(" + std::to_string(i) + ")"));
        return values;
    }

    TestGame game;
};

TEST_F(RandomGameTest, GetGivesNumbersInItsRange) {
    const struct {
        const char* line;
        int low;
        int high;
    } cases[] = {
        {"RANDOM^GET()", 0, 0},     {"RANDOM^GET(0)", 0, 0},       {"RANDOM^GET(1)", 0, 0},
        {"RANDOM^GET(6)", 0, 5},    {"RANDOM^GET(-6)", 0, 5},      {"RANDOM^GET(1,6)", 1, 6},
        {"RANDOM^GET(10,5)", 10, 14}, {"RANDOM^GET(5,0)", 5, 5},   {"RANDOM^GET(N,2,99)", 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            const int value = integer(c.line);
            EXPECT_GE(value, c.low);
            EXPECT_LE(value, c.high);
            seen.insert(value);
            if (i % 7 == 0) game.frame(1);
        }
        // Every value of the range comes up.
        EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1);
    }
}

TEST_F(RandomGameTest, GetPlentyAppendsToTheArray) {
    game.run("ARR^ADD(7,8,9)");
    game.run("RANDOM^GETPLENTY(\"ARR\",4,1,6,FALSE)");
    ASSERT_EQ(size("ARR"), 7);
    EXPECT_EQ(integer("ARR^GET(0)"), 7);
    for (int value : elements("ARR", 3)) {
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 6);
    }
    // Distinct: a permutation of 1 to 10.
    game.run("RANDOM^GETPLENTY(\"D\",10,1,10,TRUE)");
    std::multiset<int> expected;
    for (int i = 1; i <= 10; ++i) expected.insert(i);
    EXPECT_EQ(elements("D"), expected);
    // More distinct numbers asked for than the span holds: the first three are 1 to 3, the rest repeat.
    game.run("D^REMOVEALL()");
    game.run("RANDOM^GETPLENTY(\"D\",5,1,3,TRUE)");
    ASSERT_EQ(size("D"), 5);
    EXPECT_EQ((std::set<int>{integer("D^GET(0)"), integer("D^GET(1)"), integer("D^GET(2)")}), (std::set<int>{1, 2, 3}));
}

TEST_F(RandomGameTest, GetPlentyCountsAndTargets) {
    const struct {
        const char* line;
        int appended;
    } cases[] = {
        {"RANDOM^GETPLENTY(\"D\",0,1,6,FALSE)", 0},
        {"RANDOM^GETPLENTY(\"D\",-3,1,6,FALSE)", 0},
        {"RANDOM^GETPLENTY(\"D\",1001,1,6,FALSE)", 1001},
        {"RANDOM^GETPLENTY(\"D\",10000,1,6,FALSE)", 10000},
        {"RANDOM^GETPLENTY(\"D\",10001,1,6,FALSE)", 0},
        {"RANDOM^GETPLENTY(\"NOSUCH\",3,1,6,FALSE)", 0},
        {"RANDOM^GETPLENTY(\"N\",3,1,6,FALSE)", 0},
        {"RANDOM^GETPLENTY()", 0},
        {"RANDOM^GETPLENTY(\"D\",3)", 3},  // first and span 0: zeros (the last case, looked at below)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        game.run("D^REMOVEALL()");
        testing::internal::CaptureStderr();
        game.run(c.line);
        const std::string debugText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(size("D"), c.appended);
        // Only a count above the core's limit is reported, on the debugger output.
        EXPECT_EQ(debugText.find("Arguments error: Random::getPlenty( )") != std::string::npos,
                  std::string(c.line).find("10001") != std::string::npos);
    }
    EXPECT_EQ(game.text("N"), "4");
    EXPECT_EQ(elements("D"), (std::multiset<int>{0, 0, 0}));
}

TEST_F(RandomGameTest, ValuesAreKeptWhenAChangeEventDrawsAgain) {
    game.run("RANDOM^GETPLENTY(\"WATCHED\",3,50,1,FALSE)");
    EXPECT_EQ(elements("WATCHED"), (std::multiset<int>{50, 50, 50}));
    EXPECT_EQ(size("OTHER"), 9);
}

TEST_F(RandomGameTest, CommonMethodsAnswer) {
    CMC_Variable* name = game.run("RANDOM^GETNAME()").value();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->toString().str(), "RANDOM");
}

} // namespace
} // namespace tandrel::test
