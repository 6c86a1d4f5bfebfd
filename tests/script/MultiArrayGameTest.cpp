// MULTIARRAY objects in a running game: a 16 by 16 grid growing by doubling
// while its cells keep their coordinates, GET reading by linear position,
// refused coordinates, other dimension counts, COUNT by each cell's own
// comparison, the binary file byte by byte, damaged files and names that
// leave the game, and CLONE, which makes nothing.
#include "tests/script/TestGame.h"

#include "script/CMC_MultiArray.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "tests/script/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tandrel::test {
namespace {

namespace fs = std::filesystem;

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=LEVEL1\n"
    "OBJECT=LEVEL1\nLEVEL1:TYPE=SCENE\nLEVEL1:PATH=LEVEL1\n";

// G is the main grid. G0 leaves DIMENSIONS out and G9 asks for more than the limit, to show the
// default and the cap. S supplies a value of a kind that the file form does not store.
const char kScene[] =
    "OBJECT=G\nG:TYPE=MULTIARRAY\nG:DIMENSIONS=2\n"
    "OBJECT=G3\nG3:TYPE=MULTIARRAY\nG3:DIMENSIONS=3\n"
    "OBJECT=G0\nG0:TYPE=MULTIARRAY\n"
    "OBJECT=G9\nG9:TYPE=MULTIARRAY\nG9:DIMENSIONS=9\n"
    "OBJECT=S\nS:TYPE=STRUCT\nS:FIELDS=X<INTEGER>\n";

class MultiArrayGameTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can use the
    // scene without checking it.
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "LEVEL1", "LEVEL1", kScene);
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
    }
    // The cast gives null for a missing object or one of another type, and the tests use the
    // pointer unchecked, so the name has to be a MULTIARRAY in kScene.
    CMC_MultiArray* grid(const char* name = "G") {
        return dynamic_cast<CMC_MultiArray*>(game.scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // The result as its type letter and text ("-" for no value).
    std::string result(const std::string& line) {
        CMC_Variable* value = game.run(line).value();
        if (value == nullptr) return "-";
        // The type number is the index: 1 gives I, 2 gives S, 3 gives B and 4 gives D. An empty
        // cell read by GET is therefore "S:NULL", a real STRING, and not the "-" of a call without
        // a value.
        const char* letters = "?ISBD";
        const int type = value->getType();
        return std::string(1, type >= 1 && type <= 4 ? letters[type] : '?') + ":" + value->toString().str();
    }
    fs::path current() const { return fs::current_path(); }
    // A plain name given to SAVE lands in the current folder, while the root's read takes paths
    // relative to the root, so the name is converted first.
    std::string file(const std::string& name) {
        return game.root().read(fs::relative(current() / name, game.root().path()).string());
    }
    void writeFile(const std::string& name, const std::string& data) {
        game.root().write(fs::relative(current() / name, game.root().path()).string(), data);
    }

    TestGame game;
};

TEST_F(MultiArrayGameTest, GrowthKeepsCoordinates) {
    // The lines run in order on one grid and build on each other. While the first size is 16, cell
    // 4,1 lies at position 4 + 1 * 16 = 20, so GET(20,0) finds it. SET(0,40) doubles the second
    // size from 16 over 32 to 64. COUNT(1) gives 2 for the cells holding 1 and TRUE.
    const struct {
        const char* line;
        const char* result;
    } cases[] = {
        {"G^GETSIZE(0)", "I:16"},
        {"G^GETSIZE(1)", "I:16"},
        {"G^GETSIZE(2)", "I:0"},
        {"G^GETSIZE(-1)", "I:0"},
        {"G^GETSIZE()", "I:0"},
        {"G^GET(0,0)", "S:NULL"},
        {"G^SAFEGET(0,0)", "I:0"},
        {"G^SET(3,2,7)", "-"},
        {"G^GET(3,2)", "I:7"},
        {"G^SET(4,1,\"four\")", "-"},
        {"G^GET(20,0)", "S:four"},
        {"G^GET(0,16)", "S:NULL"},
        {"G^SET(15,15,1)", "-"},
        {"G^GETSIZE(0)", "I:16"},
        {"G^SET(16,0,TRUE)", "-"},
        {"G^GETSIZE(0)", "I:32"},
        {"G^GET(3,2)", "I:7"},
        {"G^GET(4,1)", "S:four"},
        {"G^GET(15,15)", "I:1"},
        {"G^SET(0,40,2.5)", "-"},
        {"G^GETSIZE(1)", "I:64"},
        {"G^GET(0,40)", "D:2.50000"},
        {"G^SET(3,2,8)", "-"},
        {"G^SAFEGET(3,2)", "I:8"},
        // Refused coordinates: negative, fewer than two, unreadable, or a growth past 2^22 cells.
        {"G^SET(-1,0,5)", "-"},
        {"G^SET(5,9)", "-"},
        {"G^SET(\"x\",0,5)", "-"},
        {"G^SET(5000000,0,5)", "-"},
        {"G^SET(0,2147483647,5)", "-"},
        {"G^GETSIZE(0)", "I:32"},
        {"G^GETSIZE(1)", "I:64"},
        {"G^GET(-1,0)", "S:NULL"},
        {"G^GET(3)", "S:NULL"},
        {"G^GET()", "S:NULL"},
        {"G^SAFEGET(0,-2)", "I:0"},
        {"G^GET(2147483647,2147483647)", "S:NULL"},
        {"G^COUNT(1)", "I:2"},
        {"G^COUNT(\"four\")", "I:1"},
        {"G^COUNT()", "I:0"},
        {"G^CLONE()", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result(c.line), c.result);
    }
    // A value got from GET is a copy.
    CMC_Variable* copy = game.run("G^GET(3,2)").value();
    ASSERT_NE(copy, nullptr);
    copy->fromString(CXString("99"));
    EXPECT_EQ(result("G^GET(3,2)"), "I:8");
    // CLONE made nothing.
    EXPECT_EQ(game.scene()->CMC_ObjectsContainer::getObject(CXString("G_1")), nullptr);
}

TEST_F(MultiArrayGameTest, CountComparesByEachCell) {
    // The first four cells are one as INTEGER, STRING, BOOL and DOUBLE, and each matches 1 by its
    // own comparison; 2 and "one" do not, which leaves 4.
    game.run("G^SET(0,0,1)");
    game.run("G^SET(1,0,\"1\")");
    game.run("G^SET(2,0,TRUE)");
    game.run("G^SET(3,0,1.0)");
    game.run("G^SET(4,0,2)");
    game.run("G^SET(5,0,\"one\")");
    EXPECT_EQ(result("G^COUNT(1)"), "I:4");
}

TEST_F(MultiArrayGameTest, OtherDimensionCounts) {
    // Without DIMENSIONS a grid has 2, and 9 is cut to 5. Five dimensions of 16 make 16^5 = 2^20
    // cells, still under the limit of 2^22.
    EXPECT_EQ(grid("G0")->getDimensions(), 2);
    EXPECT_EQ(grid("G9")->getDimensions(), 5);
    EXPECT_EQ(grid("G9")->getCellCount(), 1 << 20);
    EXPECT_EQ(result("G9^GETSIZE(4)"), "I:16");
    EXPECT_EQ(result("G9^GETSIZE(5)"), "I:0");
    // A third coordinate grows its size; missing later ones count as 0.
    game.run("G3^SET(1,1,20,5)");
    // The last argument is the value, so 20 is the third coordinate and doubles that size from 16
    // to 32. The reads below expect the same cell whether or not a third coordinate is given.
    EXPECT_EQ(result("G3^GETSIZE(2)"), "I:32");
    EXPECT_EQ(grid("G3")->getCellCount(), 16 * 16 * 32);
    EXPECT_EQ(result("G3^GET(1,1)"), "I:5");
    game.run("G3^SET(2,2,6)");
    EXPECT_EQ(result("G3^GET(2,2,9)"), "I:6");
}

TEST_F(MultiArrayGameTest, FileForm) {
    game.run("G^SAVE(\"empty.dat\")");
    // Four little-endian integers: the dimension count 2, the sizes 16 and 16, and the end marker,
    // which equals the cell count (0, 1, 0, 0 is 256).
    EXPECT_EQ(file("empty.dat"), bytes({2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 0, 1, 0, 0}));
    game.run("G^SET(3,2,7)");
    game.run("G^SAVE(\"one.dat\")");
    // A stored cell is its position, its type and its value: 3 + 2 * 16 = 35, type 1 for INTEGER,
    // then 7. Empty cells take no space.
    EXPECT_EQ(file("one.dat"), bytes({2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 35, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 1, 0, 0}));
    // Cells of other kinds are left out.
    grid()->set({0, 0}, game.scene()->CMC_ObjectsContainer::getObject(CXString("S"))->asVariable());
    // The STRUCT is really in the grid, so the empty cell 0,0 after LOAD comes from SAVE leaving
    // it out.
    EXPECT_NE(grid()->get({0, 0}), nullptr);
    game.run("G^SET(40,1,\"hi\")");
    game.run("G^SET(1,1,-2.25)");
    game.run("G^SET(2,1,FALSE)");
    game.run("G^SAVE(\"$many.dat\")");
    // A leading $ puts the file in the game's own folder instead of the current one.
    EXPECT_TRUE(fs::exists(game.root().path() / "G" / "many.dat"));
    // LOAD takes the file's sizes and cells.
    game.run("G3^LOAD(\"$many.dat\")");
    CMC_MultiArray* loaded = grid("G3");
    // G3 began with three dimensions; LOAD replaces even that count with the file's.
    EXPECT_EQ(loaded->getDimensions(), 2);
    EXPECT_EQ(result("G3^GETSIZE(0)"), "I:64");
    EXPECT_EQ(result("G3^GET(3,2)"), "I:7");
    EXPECT_EQ(result("G3^GET(40,1)"), "S:hi");
    EXPECT_EQ(result("G3^GET(1,1)"), "D:-2.25000");
    EXPECT_EQ(result("G3^GET(2,1)"), "B:FALSE");
    EXPECT_EQ(result("G3^GET(0,0)"), "S:NULL");
    // A missing file leaves the grid empty at 16 per dimension.
    game.run("G3^LOAD(\"missing.dat\")");
    EXPECT_EQ(result("G3^GETSIZE(0)"), "I:16");
    EXPECT_EQ(result("G3^GET(3,2)"), "S:NULL");
    // The pointer taken before is still good, since LOAD refills the object in place. 256 cells
    // also show that two dimensions remain; three would give 4096.
    EXPECT_EQ(loaded->getCellCount(), 256);
}

TEST_F(MultiArrayGameTest, DamagedFilesReadAsMissingOnes) {
    // Each entry breaks one rule of the file form. For the sizes past the limit, 65536 * 65 =
    // 4259840 cells exceeds 4194304; the position past the end marker is 257 in a grid of 256. The
    // later entries are sound up to the broken record, so the reader has to drop what it has
    // already read.
    const struct {
        const char* label;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"D 1", bytes({1, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0})},
        {"D 6", bytes({6, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})},
        {"huge D", bytes({0xFF, 0xFF, 0xFF, 0x7F, 16, 0, 0, 0})},
        {"negative D", bytes({0xFE, 0xFF, 0xFF, 0xFF, 16, 0, 0, 0})},
        {"size 0", bytes({2, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0})},
        {"negative size", bytes({2, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 16, 0, 0, 0, 0, 1, 0, 0})},
        {"sizes past 2^22 cells", bytes({2, 0, 0, 0, 0, 0, 1, 0, 0x41, 0, 0, 0, 0, 0, 0, 0})},
        {"negative position", bytes({2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 7, 0, 0, 0})},
        {"position past the end marker", bytes({2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0})},
        {"type 7", bytes({2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 35, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 0, 1, 0, 0})},
        {"truncated value", bytes({2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 35, 0, 0, 0, 1, 0, 0, 0, 7, 0})},
        {"no end marker", bytes({2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 35, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0})},
        {"string past the end", bytes({2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 35, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 'a'})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // This first grows the grid to 64 by 16 with a value in it, so the sizes of 16 below prove
        // that the failed LOAD reset it.
        game.run("G^SET(40,3,1)");
        writeFile("bad.dat", c.data);
        game.run("G^LOAD(\"bad.dat\")");
        EXPECT_EQ(result("G^GETSIZE(0)"), "I:16");
        EXPECT_EQ(result("G^GETSIZE(1)"), "I:16");
        EXPECT_EQ(result("G^SAFEGET(40,3)"), "I:0");
        EXPECT_EQ(grid()->getCellCount(), 256);
    }
    // Names that leave the game write and read nothing there.
    const fs::path outside = game.root().path().parent_path() / (game.root().path().filename().string() + "-ma");
    fs::create_directories(outside);
    // The last damaged LOAD left the grid empty, so this file is the bare 16 bytes: 12 of header
    // and 4 of end marker.
    game.run("G^SAVE(\"good.dat\")");
    fs::copy_file(current() / "good.dat", outside / "x", fs::copy_options::overwrite_existing);
    // The forms are steps to a parent folder, a drive letter, an absolute path, a leading
    // backslash, a parent step after $, and characters that are refused within a name.
    const std::string names[] = {"..\\..\\x", "C:\\x", (outside / "x").string(), "\\x", "$..\\x", "a:b", "$x?y"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        game.run("G^SET(40,3,1)");
        game.run("G^SAVE(\"" + name + "\")");
        // The grid holds one INTEGER at this point, so a SAVE that got through would leave 28
        // bytes: 12 of header, 12 for the cell and 4 of end marker.
        EXPECT_EQ(fs::file_size(outside / "x"), 16u);
        game.run("G^LOAD(\"" + name + "\")");
        EXPECT_EQ(result("G^GETSIZE(0)"), "I:16");
    }
    // The loop uses only EXPECT, so a failed check does not skip this removal.
    fs::remove_all(outside);
}

} // namespace
} // namespace tandrel::test
