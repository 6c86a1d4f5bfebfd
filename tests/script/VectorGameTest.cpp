// VECTOR objects in a running game: the definition properties, every method
// with its edge cases (other counts, arguments that are no vectors, indexes
// outside the vector, growth), the text form, copies, and the binary form:
// 1.25 and -3 stored as 1250 and -3000 and read back, and damaged counts
// refused without touching the entries before them.
#include "tests/script/TestGame.h"

#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"
#include "script/CMC_SceneBinary.h"
#include "script/CMC_Variable.h"
#include "script/CMC_Vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// PATH names the folder of each level. LEVEL1 is also the folder and file name the tests pass to
// writeCnv, so the two must stay in step. STARTWITH names E1 and E1 lists only LEVEL1, which is
// how start() arrives at the scene under test.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=LEVEL1\n"
    "OBJECT=LEVEL1\nLEVEL1:TYPE=SCENE\nLEVEL1:PATH=LEVEL1\n";

// The method table treats these objects in different ways. A, B and OUT are scratch vectors that
// rows assign before use, while ONES, P, T2 and N are operands no row writes to. X belongs to the
// EXPAND rows alone. SZ starts at -1, so a count written by GETSIZE is visible even when it is 0,
// and it also serves as an argument that is no vector. E has no SIZE and stays empty.
const char kScene[] =
    "OBJECT=D1\nD1:TYPE=VECTOR\nD1:SIZE=3\nD1:VALUE=1,2,3\n"
    "OBJECT=D2\nD2:TYPE=VECTOR\nD2:SIZE=2\nD2:VALUE=1,2,3\n"
    "OBJECT=D3\nD3:TYPE=VECTOR\nD3:SIZE=3\n"
    "OBJECT=DSHORT\nDSHORT:TYPE=VECTOR\nDSHORT:SIZE=3\nDSHORT:VALUE=7\n"
    "OBJECT=DTEXT\nDTEXT:TYPE=VECTOR\nDTEXT:SIZE=2\nDTEXT:VALUE=a,2.5\n"
    "OBJECT=DNEG\nDNEG:TYPE=VECTOR\nDNEG:SIZE=-4\nDNEG:VALUE=1,2\n"
    "OBJECT=DHUGE\nDHUGE:TYPE=VECTOR\nDHUGE:SIZE=2000000\n"
    "OBJECT=A\nA:TYPE=VECTOR\nA:SIZE=3\n"
    "OBJECT=B\nB:TYPE=VECTOR\nB:SIZE=2\n"
    "OBJECT=X\nX:TYPE=VECTOR\nX:SIZE=3\nX:VALUE=1,2,3\n"
    "OBJECT=E\nE:TYPE=VECTOR\n"
    "OBJECT=ONES\nONES:TYPE=VECTOR\nONES:SIZE=3\nONES:VALUE=1,1,1\n"
    "OBJECT=P\nP:TYPE=VECTOR\nP:SIZE=3\nP:VALUE=4,5,6\n"
    "OBJECT=T2\nT2:TYPE=VECTOR\nT2:SIZE=2\nT2:VALUE=1,1\n"
    "OBJECT=N\nN:TYPE=VECTOR\nN:SIZE=2\nN:VALUE=0,1\n"
    "OBJECT=OUT\nOUT:TYPE=VECTOR\nOUT:SIZE=2\n"
    "OBJECT=SZ\nSZ:TYPE=INTEGER\nSZ:VALUE=-1\n"
    "OBJECT=K\nK:TYPE=DOUBLE\nK:VALUE=2\n";

// A result in short: "-" for none, else the value's type letter and text.
std::string describe(CMC_Result result) {
    // The null check must come first, since a method without a result gives no value to ask for
    // its type.
    CMC_Variable* value = result.value();
    if (value == nullptr) return "-";
    const char* letters = "?ISBD";
    const int type = value->getType();
    // The type indexes the letters directly, with "?" filling slot 0: type 1 gives "I", type 4
    // gives "D". The range check guards that index, so a type outside 1 to 4 prints "?" instead of
    // reading past the string.
    return std::string(1, type >= 1 && type <= 4 ? letters[type] : '?') + ":" + value->toString().str();
}

// Each test gets a fixture, and so a game, of its own; changes made by one test never reach
// another. A failed ASSERT in SetUp keeps the test body from running, so the bodies can use the
// scene without checking it.
class VectorGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "LEVEL1", "LEVEL1", kScene);
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
    }
    CMC_Vector* vector(const char* name) {
        // The qualified call picks the container's own lookup, whatever the scene class declares
        // under that name. The cast gives null for an object of another type, so callers assert
        // the pointer before using it.
        return dynamic_cast<CMC_Vector*>(game.scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }

    TestGame game;
};

// SIZE alone fixes the number of elements and VALUE only fills them: D2 has size 2, so the third
// item of "1,2,3" is dropped. The text form writes zero as a bare "0" and other numbers with five
// decimals.
TEST_F(VectorGameTest, DefinitionsGiveTheirElements) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"D1", "1.00000,2.00000,3.00000"},
        {"D2", "1.00000,2.00000"},
        {"D3", "0,0,0"},
        {"DSHORT", "7.00000,0,0"},  // missing items are 0
        {"DTEXT", "0,2.50000"},           // a non-number reads as 0
        {"DNEG", ""},                           // a negative size: empty
        {"DHUGE", ""},                          // a size above 2^20 is refused
        {"E", ""},                              // no size at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(vector(c.name), nullptr);
        EXPECT_EQ(game.text(c.name), c.text);
    }
    // The count is checked as well as the text, to show that the refused size of 2000000 left no
    // elements behind.
    EXPECT_EQ(vector("DHUGE")->getCount(), 0);
}

// ADD and SUB skip arguments of another count, so T2 (two elements) leaves A (three) alone, while
// SET copies the elements both have. SMUL is the dot product: 1*4 + 2*5 + 3*6 = 32, or 0 if the
// counts differ. REFLECT fits 2(v.n)n - v: for (1,-1) and (0,1) the dot product is -1, giving
// (0,-2) - (1,-1) = (-1,-1). With A and N the counts differ, the product counts as 0, and OUT
// becomes (-1,-2).
TEST_F(VectorGameTest, MethodsActAsTheTableSays) {
    const struct {
        const char* setup;  // statements run first, "|" between them
        const char* line;
        const char* result;
        const char* name;  // the vector looked at afterwards
        const char* text;
    } cases[] = {
        {"A^ASSIGN(1,2,3)", "A^ADD(ONES)", "-", "A", "2.00000,3.00000,4.00000"},
        {"A^ASSIGN(1,2,3)", "A^ADD(T2)", "-", "A", "1.00000,2.00000,3.00000"},
        {"A^ASSIGN(1,2,3)", "A^ADD(ONES,ONES)", "-", "A", "3.00000,4.00000,5.00000"},
        {"A^ASSIGN(1,2,3)", "A^ADD(ONES,T2,5,SZ,ONES)", "-", "A", "3.00000,4.00000,5.00000"},
        {"A^ASSIGN(1,2,3)", "A^SUB(ONES,T2)", "-", "A", "0,1.00000,2.00000"},
        {"A^ASSIGN(1,2,3)", "A^SMUL(P)", "D:32.00000", "A", "1.00000,2.00000,3.00000"},
        {"A^ASSIGN(1,2,3)", "A^SMUL(T2)", "D:0", "A", "1.00000,2.00000,3.00000"},
        {"A^ASSIGN(1,2,3)", "A^SMUL(5)", "D:0", "A", "1.00000,2.00000,3.00000"},
        {"B^ASSIGN(3,4)", "B^LEN()", "D:5.00000", "B", "3.00000,4.00000"},
        {"", "E^LEN()", "D:0", "E", ""},
        {"B^ASSIGN(3,4)", "B^NORMALIZE()", "-", "B", "0.60000,0.80000"},
        {"B^ASSIGN(0,0)", "B^NORMALIZE()", "-", "B", "0,0"},
        {"B^ASSIGN(1,-1)|OUT^ASSIGN(9,9)", "B^REFLECT(N,OUT)", "-", "OUT", "-1.00000,-1.00000"},
        {"B^ASSIGN(1,-1)", "B^REFLECT(N,B)", "-", "B", "-1.00000,-1.00000"},
        {"A^ASSIGN(1,2,3)|OUT^ASSIGN(9,9)", "A^REFLECT(N,OUT)", "-", "OUT", "-1.00000,-2.00000"},
        {"B^ASSIGN(1,-1)|OUT^ASSIGN(9,9)", "B^REFLECT(5,OUT)", "-", "OUT", "9.00000,9.00000"},
        {"B^ASSIGN(1,2)", "B^MUL(2)", "-", "B", "2.00000,4.00000"},
        {"B^ASSIGN(1,2)", "B^MUL(K)", "-", "B", "2.00000,4.00000"},
        {"B^ASSIGN(1,2)", "B^MUL()", "-", "B", "1.00000,2.00000"},
        {"B^ASSIGN(1,2)", "B^NEG()", "-", "B", "-1.00000,-2.00000"},
        {"A^ASSIGN(0,0,0)", "A^SET(1,7.5)", "-", "A", "0,7.50000,0"},
        {"A^ASSIGN(0,0,0)", "A^SET(1,7.5,9)", "-", "A", "0,7.50000,0"},
        {"A^ASSIGN(0,0,0)", "A^SET(3,7.5)", "-", "A", "0,0,0"},
        {"A^ASSIGN(0,0,0)", "A^SET(-1,7.5)", "-", "A", "0,0,0"},
        {"B^ASSIGN(0,0)", "B^SET(2.5)", "-", "B", "2.50000,2.50000"},
        {"B^ASSIGN(0,0)", "B^SET(P)", "-", "B", "4.00000,5.00000"},
        {"A^ASSIGN(0,0,0)", "A^SET(T2)", "-", "A", "1.00000,1.00000,0"},
        {"A^ASSIGN(1,2,3)", "A^ASSIGN(4,5)", "-", "A", "4.00000,5.00000,3.00000"},
        {"A^ASSIGN(1,2,3)", "A^ASSIGN(4,5,6,7,8)", "-", "A", "4.00000,5.00000,6.00000"},
        {"A^ASSIGN(1,2,3)", "A^GET(1)", "D:2.00000", "A", "1.00000,2.00000,3.00000"},
        {"A^ASSIGN(1,2,3)", "A^GET(3)", "-", "A", "1.00000,2.00000,3.00000"},
        {"A^ASSIGN(1,2,3)", "A^GET(-1)", "-", "A", "1.00000,2.00000,3.00000"},
        {"A^ASSIGN(1,2,3)", "A^GET()", "-", "A", "1.00000,2.00000,3.00000"},
        {"A^ASSIGN(1,2,3)", "A^VMUL(P,P)", "-", "A", "1.00000,2.00000,3.00000"},
        {"", "A^GETSIZE(SZ)", "I:3", "SZ", "3"},
        {"", "E^GETSIZE(SZ)", "I:0", "SZ", "0"},
        {"B^ASSIGN(1.5,2)", "B^GETNAME()", "S:B", "B", "1.50000,2.00000"},
        {"", "E^SET(1)", "-", "E", ""},
        {"", "X^EXPAND(2)", "-", "X", "1.00000,2.00000,3.00000"},
        {"", "X^EXPAND(3)", "-", "X", "1.00000,2.00000,3.00000"},
        {"", "X^EXPAND(5)", "-", "X", "0,0,1.00000,2.00000,3.00000"},
        {"", "X^EXPAND(2000000)", "-", "X", "0,0,1.00000,2.00000,3.00000"},
    };
    // All rows run in one game, so their order matters where a row has no setup. EXPAND(5) puts
    // two zeros before X's three elements, and the following EXPAND(2000000) row expects exactly
    // that result to be still there. A new row that changes X, E or SZ has to be placed with this
    // in mind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::stringstream setup(c.setup);
        // An empty setup yields no statement at all, and the check also skips empty pieces between
        // two bars.
        for (std::string statement; std::getline(setup, statement, '|');)
            if (!statement.empty()) game.run(statement);
        // The line runs once, and its result is described before the object's text is read, so the
        // text shows the state after the call. That is how a row can prove that a refused call
        // changed nothing.
        EXPECT_EQ(describe(game.run(c.line)), c.result);
        EXPECT_EQ(game.text(c.name), c.text);
    }
}

// The copy is found under the original's name with "_1" added. Equal text alone would also fit two
// names for one set of elements, so the copy is doubled and the original must keep 1, 2, 3.
TEST_F(VectorGameTest, ACloneIsAnEqualVectorOfItsOwn) {
    game.run("D1^CLONE(1)");
    CMC_Vector* copy = vector("D1_1");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toString().str(), "1.00000,2.00000,3.00000");
    game.run("D1_1^MUL(2)");
    EXPECT_EQ(game.text("D1"), "1.00000,2.00000,3.00000");
    EXPECT_EQ(game.text("D1_1"), "2.00000,4.00000,6.00000");
}

// Little-endian bytes of a 32-bit number.
void putInt(std::string& bytes, int32_t value) {
    // The cast to unsigned makes the shifts work on the plain bit pattern of a negative number.
    // For example 1250 gives E2 04 00 00 and -3000 gives 48 F4 FF FF.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// The game is started twice over the same folder: the first run writes the binary form, the second
// has to load from it. W holds values below one thousandth: 0.0004 * 1000 is 0.4, which is stored
// as 0, so both elements come back as "0" without a sign.
TEST(VectorBinaryTest, StoredAsThousandthsAndReadBack) {
    TestGame game;
    game.writeDefinition("G", kDefinition);
    game.writeCnv("G", "LEVEL1", "LEVEL1",
                  "OBJECT=V\nV:TYPE=VECTOR\nV:SIZE=2\nV:VALUE=1.25,-3\n"
                  "OBJECT=W\nW:TYPE=VECTOR\nW:SIZE=2\nW:VALUE=0.0004,-0.0004\n"
                  "OBJECT=E\nE:TYPE=VECTOR\n");
    // Every container has its folder for the binary form.
    game.writeCnv("G", "GAME", "GAME", "OBJECT=GV\nGV:TYPE=VECTOR\nGV:SIZE=1\n");
    game.writeCnv("G", "E1", "E1", "OBJECT=EV\nEV:TYPE=INTEGER\n");
    ASSERT_TRUE(game.start("G", "-2bin"));
    const std::filesystem::path folder = std::filesystem::path(game.root().path()) / "G" / "Dane" / "LEVEL1";
    std::ifstream in(folder / "LEVEL1.bin", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The type number, the head of V (its name, no bindings), then the count and the thousandths.
    std::string expected;
    putInt(expected, CMC_Vector::TYPE);
    putInt(expected, 1);
    expected += 'V';
    putInt(expected, 0);
    putInt(expected, 2);
    putInt(expected, 1250);
    putInt(expected, -3000);
    // The bytes are searched for anywhere in the file, so the test fixes the form of one entry and
    // not what stands before or after it.
    EXPECT_NE(stored.find(expected), std::string::npos);

    // With the text form gone, the second start can take the scene's objects only from the binary
    // file.
    std::filesystem::remove(folder / "LEVEL1.cnv");
    ASSERT_TRUE(game.start("G"));
    ASSERT_NE(game.scene(), nullptr);
    EXPECT_EQ(game.text("V"), "1.25000,-3.00000");
    EXPECT_EQ(game.text("W"), "0,0");
    // An empty vector must survive the round trip too: its entry is present with count 0, not left
    // out.
    auto* empty = dynamic_cast<CMC_Vector*>(game.scene()->CMC_ObjectsContainer::getObject(CXString("E")));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getCount(), 0);
}

// An object file holding a good VECTOR and then one whose count lies: the reading stops at the liar.
TEST(VectorBinaryTest, ALyingCountEndsTheReadingAtThatEntry) {
    // The running game supplies the window on which the hand-made scenes below are built; its own
    // LEVEL1 has no objects.
    TestGame game;
    game.writeDefinition("G", kDefinition);
    game.writeCnv("G", "LEVEL1", "LEVEL1", "");
    ASSERT_TRUE(game.start("G"));
    // One element more than the data holds, a negative count, the first count above the limit, and
    // 2^30, whose size at four bytes an element is 2^32 and would wrap to 0 in 32 bits.
    const int32_t lies[] = {3, -1, CMC_Vector::MAX_COUNT + 1, 1 << 30};
    for (int32_t lie : lies) {
        SCOPED_TRACE(lie);
        std::string bytes;
        for (int i = 0; i < 3; ++i) putInt(bytes, 0);  // DLLS, BACKGROUND, MUSIC
        // The number of entries that follow. It stays truthful at 2, so only the count inside BAD
        // can stop the reading.
        putInt(bytes, 2);
        for (const char* name : {"GOOD", "BAD"}) {
            putInt(bytes, CMC_Vector::TYPE);
            putInt(bytes, static_cast<int32_t>(std::string(name).size()));
            bytes += name;
            putInt(bytes, 0);
            putInt(bytes, std::string(name) == "GOOD" ? 2 : lie);
            putInt(bytes, 1500);  // two elements follow either way
            putInt(bytes, -250);
        }
        // The stream, the archive and the scene are destroyed in reverse order, so the archive
        // never outlives the stream it points to.
        CFile_Stream file(bytes.data(), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        auto scene = std::make_unique<CMC_Scene>(game.window(), CMC_ObjectTypes::SCENE);
        scene->setName(CXString("S"));
        // The result is the number of entries read in full: GOOD counts, BAD does not.
        EXPECT_EQ(CMC_SceneBinary::readObjects(scene.get(), &archive), 1);
        auto* good = dynamic_cast<CMC_Vector*>(scene->CMC_ObjectsContainer::getObject(CXString("GOOD")));
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(good->toString().str(), "1.50000,-0.25000");
        // The refused entry must not remain in the scene as a half-read object.
        EXPECT_EQ(scene->CMC_ObjectsContainer::getObject(CXString("BAD")), nullptr);
        scene->unload();
    }
}

} // namespace
} // namespace tandrel::test
