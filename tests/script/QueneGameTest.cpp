// FIFO and LIFO objects in a running game: the order of POP, ONEMPTY fired
// once per POP on an empty queue with the STRING "NULL" as the answer,
// copies taken at PUSH, entries of other kinds, values that wait hundreds of
// frames while the pools go round, and the scene binary form, which keeps
// the queue's kind but none of its entries.
#include "tests/script/TestGame.h"

#include "core/CXArchive.h"
#include "script/CMC_Quene.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"
#include "tests/script/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel::test {
namespace {

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=LEVEL1\n"
    "OBJECT=LEVEL1\nLEVEL1:TYPE=SCENE\nLEVEL1:PATH=LEVEL1\n";

const char kScene[] =
    "OBJECT=LOG\nLOG:TYPE=STRING\n"
    "OBJECT=F\nF:TYPE=FIFO\nF:ONEMPTY={LOG^ADD(\"EMPTY|\");F^PUSH(99);}\n"
    "OBJECT=L\nL:TYPE=LIFO\n"
    "OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=5\n"
    "OBJECT=W\nW:TYPE=STRING\n";

class QueneGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "LEVEL1", "LEVEL1", kScene);
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
    }
    CMC_Quene* quene(const char* name) {
        return dynamic_cast<CMC_Quene*>(game.scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    std::string result(const std::string& line) {
        CMC_Variable* value = game.run(line).value();
        if (value == nullptr) return "-";
        const char* letters = "?ISBD";
        const int type = value->getType();
        return std::string(1, type >= 1 && type <= 4 ? letters[type] : '?') + ":" + value->toString().str();
    }

    TestGame game;
};

TEST_F(QueneGameTest, OrderAndEmptyQueues) {
    const struct {
        const char* line;
        const char* result;
    } cases[] = {
        {"L^GETSIZE()", "I:0"},
        {"L^ISEMPTY()", "B:TRUE"},
        {"L^PUSH()", "-"},
        {"L^GETSIZE()", "I:0"},
        {"L^PUSH(1,2)", "-"},
        {"L^PUSH(3)", "-"},
        {"L^ISEMPTY()", "B:FALSE"},
        {"L^POP()", "I:3"},
        {"L^POP()", "I:2"},
        {"L^POP()", "I:1"},
        {"L^POP()", "S:NULL"},
        {"F^PUSH(1,2)", "-"},
        {"F^PUSH(3)", "-"},
        {"F^GETSIZE()", "I:3"},
        {"F^POP()", "I:1"},
        {"F^POP()", "I:2"},
        {"F^POP()", "I:3"},
        {"F^POP()", "S:NULL"},
        {"F^POP()", "I:99"},
        {"F^PUSH(\"a\",TRUE,2.5,L)", "-"},
        {"F^GETSIZE()", "I:4"},
        {"F^POP()", "S:a"},
        {"F^POP()", "B:TRUE"},
        {"F^POP()", "D:2.50000"},
        {"F^POP()", "S:L"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result(c.line), c.result);
    }
    // ONEMPTY fired once per empty POP; what it pushed waits for the next POP.
    EXPECT_EQ(game.text("LOG"), "EMPTY|");
    EXPECT_EQ(result("F^GETSIZE()"), "I:0");
    // An entry of another kind than the four counts but gives no value.
    quene("L")->push(nullptr);
    EXPECT_EQ(result("L^GETSIZE()"), "I:1");
    EXPECT_EQ(result("L^POP()"), "-");
    EXPECT_EQ(result("L^ISEMPTY()"), "B:TRUE");
    // CLONE makes no copy of a queue.
    game.run("L^CLONE()");
    EXPECT_EQ(game.scene()->CMC_ObjectsContainer::getObject(CXString("L_1")), nullptr);
}

TEST_F(QueneGameTest, EntriesAreCopiesThatOutliveThePools) {
    game.run("F^PUSH(V)");
    game.run("W^SET(\"kept text\")");
    game.run("L^PUSH(W,V)");
    game.run("V^SET(6)");
    game.run("W^SET(\"changed\")");
    // Hundreds of frames in which every pool goes round many times.
    for (int frame = 0; frame < 600; ++frame) {
        for (int i = 0; i < 3; ++i) {
            game.run("V^ADD(1)");
            for (int k = 0; k < 300; ++k) CMC_VariableFactory::allocInteger()->setValue(-1);
            for (int k = 0; k < 300; ++k) CMC_VariableFactory::allocString()->setValue(CXString("junk"));
        }
        game.frame();
    }
    EXPECT_EQ(result("F^POP()"), "I:5");
    EXPECT_EQ(result("L^POP()"), "I:5");
    EXPECT_EQ(result("L^POP()"), "S:kept text");
}

TEST_F(QueneGameTest, TheBinaryFormKeepsTheKindButNoEntries) {
    game.run("L^PUSH(1,2,3)");
    const std::string stored = archived([this](CXArchive& archive) { quene("L")->serialize(&archive); });
    CMC_Lifo lifo(game.scene());
    EXPECT_FALSE(fromArchive(stored, [&lifo](CXArchive& archive) { lifo.serialize(&archive); }));
    EXPECT_EQ(lifo.getName().str(), "L");
    EXPECT_EQ(lifo.getType(), 2019);
    EXPECT_EQ(lifo.getSize(), 0);
    lifo.push(CMC_Variable::resolve(CXString("1")));
    lifo.push(CMC_Variable::resolve(CXString("2")));
    EXPECT_EQ(lifo.pop()->toString().str(), "2");
    CMC_Fifo fifo(game.scene());
    EXPECT_EQ(fifo.getType(), 2018);
    fifo.push(CMC_Variable::resolve(CXString("1")));
    fifo.push(CMC_Variable::resolve(CXString("2")));
    EXPECT_EQ(fifo.pop()->toString().str(), "1");
}

} // namespace
} // namespace tandrel::test
