// DATABASE objects in a running game with the model M (NAME<STRING>,
// AGE<INTEGER>): rows added, inserted, found, removed and selected, the
// cursor structure DB_CURSOR showing the selected row, text files saved and
// loaded in the game's folder, a cursor that outlives the row it shows or
// the database, damaged files and names that leave the game.
#include "tests/script/TestGame.h"

#include "script/CMC_Behaviour.h"
#include "script/CMC_Database.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Structure.h"
#include "script/CMC_Variable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace tandrel::test {
namespace {

namespace fs = std::filesystem;

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=LEVEL1\n"
    "OBJECT=LEVEL1\nLEVEL1:TYPE=SCENE\nLEVEL1:PATH=LEVEL1\n";

const char kScene[] =
    "OBJECT=M\nM:TYPE=STRUCT\nM:FIELDS=NAME<STRING>,AGE<INTEGER>\n"
    "OBJECT=OTHER\nOTHER:TYPE=STRUCT\nOTHER:FIELDS=NAME<STRING>,AGE<INTEGER>\n"
    "OBJECT=DB\nDB:TYPE=DATABASE\nDB:MODEL=M\n"
    "OBJECT=NOMODEL\nNOMODEL:TYPE=DATABASE\nNOMODEL:MODEL=N\n"
    "OBJECT=N\nN:TYPE=INTEGER\n";

class DatabaseGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "LEVEL1", "LEVEL1", kScene);
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
    }
    CMC_Database* db(const char* name = "DB") {
        return dynamic_cast<CMC_Database*>(game.scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // The rows' texts joined by ";".
    std::string rows(const char* name = "DB") {
        CMC_Database* found = db(name);
        if (found == nullptr) return "?";
        std::string text;
        for (int i = 0; i < found->getRows(); ++i) text += (i > 0 ? ";" : "") + found->getRow(i)->toString().str();
        return text;
    }
    int integer(const std::string& line) {
        CMC_Variable* value = game.run(line).value();
        return value != nullptr ? value->toString().toNumber() : -999;
    }
    void code(const std::string& text) {
        CMC_Behaviour behaviour(game.scene(), CXString("TMP"), CXString(text.c_str()));
        behaviour.init();
        behaviour.run(nullptr, nullptr, false);
    }
    fs::path current() const { return fs::current_path(); }
    std::string file(const std::string& name) {
        return game.root().read(fs::relative(current() / name, game.root().path()).string());
    }
    void writeFile(const std::string& name, const std::string& data) {
        game.root().write(fs::relative(current() / name, game.root().path()).string(), data);
    }
    // Ann|30 and Bob|42.
    void twoRows() {
        game.run("M^SET(\"Ann\",30)");
        game.run("DB^ADD(M)");
        game.run("M^SET(\"Bob\",42)");
        game.run("DB^ADD(\"M\")");
    }

    TestGame game;
};

TEST_F(DatabaseGameTest, AddSaveAndLoad) {
    EXPECT_EQ(game.text("DB_CURSOR"), "");
    game.run("M^SET(\"Bob\",42)");
    game.run("DB^ADD(M)");
    EXPECT_EQ(rows(), "Bob|42");
    game.run("M^SET(\"Zed\",1)");
    EXPECT_EQ(rows(), "Bob|42") << "a row is a copy";
    game.run("DB^SAVE(\"db.txt\")");
    EXPECT_EQ(file("db.txt"), "Bob|42\r\n");
    writeFile("in.txt", "Ann|30\r\nBob|42\r\n\n|42\nCid\r\n");
    game.run("M^SET(\"Mo\",7)");
    game.run("DB^LOAD(\"in.txt\")");
    EXPECT_EQ(rows(), "Bob|42;Ann|30;Bob|42;Mo|7;42|7;Cid|7");
    EXPECT_EQ(integer("DB^GETCURSORPOS()"), 0);
    EXPECT_EQ(game.text("DB_CURSOR"), "Bob|42");
    EXPECT_EQ(integer("DB^GETROWSNO()"), 6);
    // A missing file adds nothing and still selects row 0.
    game.run("DB^SELECT(2)");
    game.run("DB^LOAD(\"missing.txt\")");
    EXPECT_EQ(integer("DB^GETCURSORPOS()"), 0);
    EXPECT_EQ(integer("DB^GETROWSNO()"), 6);
    // Without a STRUCTURE for a model nothing is appended.
    game.run("NOMODEL^LOAD(\"in.txt\")");
    EXPECT_EQ(rows("NOMODEL"), "");
    // An empty table saves an empty file; "$" names count from the game's folder.
    game.run("DB^REMOVEALL()");
    game.run("DB^SAVE(\"$empty.txt\")");
    EXPECT_TRUE(fs::exists(game.root().path() / "G" / "empty.txt"));
    EXPECT_EQ(fs::file_size(game.root().path() / "G" / "empty.txt"), 0u);
}

TEST_F(DatabaseGameTest, FindSelectNextAndPrev) {
    // On an empty table NEXT and PREV move the position without a row.
    game.run("DB^NEXT()");
    EXPECT_EQ(integer("DB^GETCURSORPOS()"), 1);
    game.run("DB^PREV()");
    game.run("DB^PREV()");
    EXPECT_EQ(integer("DB^GETCURSORPOS()"), -1);
    game.run("DB^SELECT(0)");
    EXPECT_EQ(integer("DB^GETCURSORPOS()"), -1);
    game.run("DB^PREV()");  // back to 0 needs a row: -1 - 1
    EXPECT_EQ(integer("DB^GETCURSORPOS()"), -2);
    twoRows();
    game.run("DB^SELECT(0)");
    const struct {
        const char* line;
        int result;  // -999: no value
        int position;
        const char* cursor;
    } cases[] = {
        {"DB^FIND(\"AGE\",42,0)", 1, 0, "Bob|42"},
        {"DB^FIND(\"AGE\",42,2)", -1, 0, "Bob|42"},
        {"DB^FIND(\"AGE\",\"30\",-5)", 0, 0, "Ann|30"},
        {"DB^FIND(\"NAME\",\"bob\",0)", 1, 0, "Bob|42"},
        {"DB^FIND(\"NOPE\",1,0)", -1, 0, "Bob|42"},
        {"DB^FIND(\"AGE\",42)", -1, 0, "Bob|42"},
        {"DB^FIND()", -1, 0, "Bob|42"},
        {"DB^SELECT(1)", -999, 1, "Bob|42"},
        {"DB^NEXT()", -999, 0, "Ann|30"},
        {"DB^PREV()", -999, 1, "Bob|42"},
        {"DB^SELECT(5)", -999, 1, "Bob|42"},
        {"DB^SELECT(-1)", -999, 1, "Bob|42"},
        {"DB^SELECT()", -999, 1, "Bob|42"},
        {"DB^GETCURSORPOS()", 1, 1, "Bob|42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(integer(c.line), c.result);
        EXPECT_EQ(integer("DB^GETCURSORPOS()"), c.position);
        EXPECT_EQ(game.text("DB_CURSOR"), c.cursor);
    }
    // The cursor shows the row itself: a change through it is a change of the row.
    game.run("DB_CURSOR^SETFIELD(\"AGE\",43)");
    code("DB_CURSOR|NAME^SET(\"Bo\");");
    game.run("DB^SAVE(\"db.txt\")");
    EXPECT_EQ(file("db.txt"), "Ann|30\r\nBo|43\r\n");
    EXPECT_EQ(game.text("M"), "Bob|42");
}

TEST_F(DatabaseGameTest, InsertAndRemove) {
    twoRows();
    game.run("DB^SELECT(1)");
    game.run("M^SET(\"Cy\",30)");
    game.run("DB^INSERTAT(0,M)");
    EXPECT_EQ(rows(), "Cy|30;Ann|30;Bob|42");
    EXPECT_EQ(game.text("DB_CURSOR"), "Bob|42");
    game.run("DB^INSERTAT(3,OTHER)");
    game.run("DB^INSERTAT(5,M)");
    game.run("DB^INSERTAT(-1,M)");
    game.run("DB^INSERTAT(0,N)");
    game.run("DB^INSERTAT(0)");
    game.run("DB^ADD(\"NOBODY\")");
    game.run("DB^ADD()");
    EXPECT_EQ(rows(), "Cy|30;Ann|30;Bob|42;|0");
    game.run("DB^REMOVE(\"AGE\",\"30\")");
    EXPECT_EQ(rows(), "Bob|42;|0");
    game.run("DB^REMOVE(\"AGE\")");
    game.run("DB^REMOVEAT(7)");
    game.run("DB^REMOVEAT(-1)");
    game.run("DB^REMOVEAT()");
    EXPECT_EQ(rows(), "Bob|42;|0");
    game.run("DB^REMOVEAT(1)");
    EXPECT_EQ(rows(), "Bob|42");
    EXPECT_EQ(game.text("DB_CURSOR"), "Bob|42");
}

TEST_F(DatabaseGameTest, TheCursorOutlivesTheRowItShows) {
    const char* removals[] = {"DB^REMOVEAT(1)", "DB^REMOVEALL()", "DB^REMOVE(\"NAME\",\"Bob\")"};
    for (const char* removal : removals) {
        SCOPED_TRACE(removal);
        game.run("DB^REMOVEALL()");
        twoRows();
        game.run("DB^SELECT(1)");
        game.run(removal);
        // The row taken out lives on for the cursor until it shows another one.
        EXPECT_EQ(game.text("DB_CURSOR"), "Bob|42");
        game.run("DB_CURSOR^SETFIELD(\"AGE\",50)");
        code("N^SET(DB_CURSOR|AGE);");
        EXPECT_EQ(game.text("N"), "50");
        game.run("DB^NEXT()");
        game.run("DB^PREV()");
        game.run("M^SET(\"Eve\",9)");
        game.run("DB^ADD(M)");
        game.run("DB^FIND(\"NAME\",\"Eve\",0)");
        EXPECT_EQ(game.text("DB_CURSOR"), "Eve|9");
        game.frame();
    }
}

TEST_F(DatabaseGameTest, DatabaseAndCursorDieInEitherOrder) {
    twoRows();
    game.run("DB^SELECT(1)");
    CMC_Scene* scene = game.scene();
    // The cursor first: the database goes on without one.
    CMC_Object* cursor = scene->CMC_ObjectsContainer::getObject(CXString("DB_CURSOR"));
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(scene->removeObject(cursor));
    delete cursor;
    game.run("DB^SELECT(0)");
    game.run("DB^REMOVEAT(0)");
    game.run("DB^FIND(\"AGE\",42,0)");
    EXPECT_EQ(rows(), "Bob|42");
    EXPECT_EQ(db()->getCursor(), nullptr);
    // The database first: the cursor is left without fields.
    CMC_Database* other = db("NOMODEL");
    game.run("NOMODEL^ADD(M)");
    game.run("NOMODEL^SELECT(0)");
    EXPECT_EQ(game.text("NOMODEL_CURSOR"), "Bob|42");
    ASSERT_TRUE(scene->removeObject(other));
    delete other;
    EXPECT_EQ(game.text("NOMODEL_CURSOR"), "");
    game.run("NOMODEL_CURSOR^GETFIELD(0)");
    // A cursor replaced under its name: the old one dies with the trash, the database shows nothing more.
    game.run("DB^SELECT(0)");
    code("DB^REMOVEALL();");
    game.frames(3);
}

TEST_F(DatabaseGameTest, DamagedFilesAndRefusedNames) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "x\n";
    std::string longLine(10239 * 2 + 5, 'a');
    const struct {
        const char* label;
        std::string data;
        const char* rows;  // after LOAD into a table holding Old|1
    } cases[] = {
        {"100,000 one-character lines", many, "Old|1"},
        {"a line of two full pieces and five characters", longLine, "Old|1;?;?;aaaaa|1"},
        {"only line ends", "\r\n\n", "Old|1;Mo|7;Mo|7"},
        {"a zero byte", std::string("ab\0cd|3\n\0zz\n", 13), "Old|1;ab|7"},
        {"empty", "", "Old|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        game.run("DB^REMOVEALL()");
        game.run("M^SET(\"Old\",1)");
        game.run("DB^ADD(M)");
        game.run("M^SET(\"Mo\",7)");
        writeFile("bad.txt", c.data);
        game.run("DB^LOAD(\"bad.txt\")");
        std::string text = rows();
        if (std::string(c.rows).find('?') != std::string::npos) {
            // Long pieces are not spelled out: the rows are counted.
            EXPECT_EQ(db()->getRows(), 4);
            EXPECT_EQ(db()->getRow(1)->toString().str(), std::string(10239, 'a') + "|7");
            EXPECT_EQ(db()->getRow(3)->toString().str(), "aaaaa|7");
        } else {
            EXPECT_EQ(text, c.rows);
        }
    }
    // A file past the size limit reads as a missing one (a sparse file, quickly made).
    writeFile("huge.txt", "");
    fs::resize_file(current() / "huge.txt", (64u << 20) + 1);
    game.run("DB^REMOVEALL()");
    game.run("DB^LOAD(\"huge.txt\")");
    EXPECT_EQ(rows(), "");

    // Names that leave the game write and read nothing there.
    const fs::path outside = game.root().path().parent_path() / (game.root().path().filename().string() + "-db");
    fs::create_directories(outside);
    game.run("M^SET(\"Out\",1)");
    game.run("DB^ADD(M)");
    const std::string names[] = {"..\\..\\x", "C:\\x", outside.string() + "/x", "\\x", "$..\\x", "a:b", "$x?y"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        game.run("DB^SAVE(\"" + name + "\")");
        EXPECT_TRUE(fs::is_empty(outside));
        game.run("DB^LOAD(\"" + name + "\")");
        EXPECT_EQ(rows(), "Out|1");
    }
    fs::remove_all(outside);
}

} // namespace
} // namespace tandrel::test
