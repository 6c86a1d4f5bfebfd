// ARRAY objects in a running game: definitions with their change events,
// the ini form under the scene's section, binary files written and read in
// the game's folder, folder listings, a behaviour that empties the array
// while an operation walks it, damaged and hostile files, and script names
// that try to leave the game's folder.
#include "tests/script/TestGame.h"

#include "core/CFile.h"
#include "core/CXArchive.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "script/CMC_Array.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "shell/CWindow.h"
#include "tests/script/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

namespace fs = std::filesystem;

// One application, one episode and one scene, so the game comes up in LEVEL1 without any
// navigation. SetUp asserts that name, and the ini test uses it as the section.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=LEVEL1\n"
    "OBJECT=LEVEL1\nLEVEL1:TYPE=SCENE\nLEVEL1:PATH=LEVEL1\n";

// A scene with a log, an array whose events log (the specific form for index 2, the generic one for the
// rest), an array that empties itself when element 1 changes, and two plain arrays.
const char kScene[] =
    "OBJECT=LOG\nLOG:TYPE=STRING\n"
    "OBJECT=A\nA:TYPE=ARRAY\nA:SENDONCHANGE=TRUE\n"
    "A:ONCHANGED^2={LOG^ADD(\"S2|\");}\nA:ONCHANGED={LOG^ADD(\"G|\");}\n"
    "OBJECT=B\nB:TYPE=ARRAY\nB:SENDONCHANGE=TRUE\nB:ONCHANGED^1={B^REMOVEALL();LOG^ADD(\"EMPTIED|\");}\n"
    "OBJECT=SCORES\nSCORES:TYPE=ARRAY\n"
    "OBJECT=C\nC:TYPE=ARRAY\n";

// gtest builds a new fixture for each test, so every test has its own game, and neither arrays nor
// saved files carry over from one test to the next.
class ArrayGameTest : public ::testing::Test {
protected:
    // The definition, the scene and the two listed files have to be on disk before start() reads
    // the game. A failed ASSERT here keeps the test body from running, so the tests can use the
    // scene without checking it again.
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "LEVEL1", "LEVEL1", kScene);
        game.writeFile("G/Dane/LEVEL1/list/one.txt", "1");
        game.writeFile("G/Dane/LEVEL1/list/two.txt", "2");
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
        ASSERT_EQ(game.scene()->getName().str(), "LEVEL1");
        gameFolder = game.root().path() / "G";
    }

    // Reads the log and clears it, so the next call shows just the events since this one. Calling
    // it without using the result throws away the events of a test's preparation.
    std::string take() {
        std::string text = game.text("LOG");
        game.run("LOG^SET(\"\")");
        return text;
    }
    // The qualified call picks the container's own getObject, whatever the scene class declares
    // under that name. The result is null for a missing object and for one that is not an array.
    CMC_Array* array(const std::string& name) {
        return dynamic_cast<CMC_Array*>(game.scene()->CMC_ObjectsContainer::getObject(CXString(name.c_str())));
    }
    // The elements as type letters and texts.
    std::string elements(const std::string& name) {
        // A missing array gives "?", which differs from the empty text of an array without
        // elements.
        CMC_Array* found = array(name);
        if (found == nullptr) return "?";
        std::string text;
        // Indexed by the type number: 1 integer, 2 string, 3 boolean, 4 double, the same numbers
        // the saved file carries. A number outside 1 to 4 gives "?" instead of reading past the
        // letters.
        const char* letters = "?ISBD";
        for (int i = 0; i < found->getSize(); ++i) {
            CMC_Variable* element = found->get(i);
            const int type = element->getType();
            text += (i > 0 ? "," : "") + std::string(1, type >= 1 && type <= 4 ? letters[type] : '?') + ":" +
                    element->toString().str();
        }
        return text;
    }
    // Every file below a folder, relative to it.
    static std::set<std::string> filesUnder(const fs::path& root) {
        // Folders are listed as well as files, and a link to a folder is listed but not followed.
        // The set is sorted, so two listings compare equal whatever order the file system returns.
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root)) names.insert(fs::relative(entry.path(), root).string());
        return names;
    }
    // The folder that is current while scripts run.
    static fs::path current() { return fs::current_path(); }

    TestGame game;
    fs::path gameFolder;
};

// The new elements get the indices 0, 1 and 2. The first two have no form of their own and log
// "G|"; index 2 has one, which runs instead of the generic form and not in addition to it.
TEST_F(ArrayGameTest, ChangeEventsFireTheSpecificFormFirst) {
    game.run("A^ADD(1,2,3)");
    EXPECT_EQ(take(), "G|G|S2|");
    game.run("A^SUM(1)");
    EXPECT_EQ(take(), "G|G|S2|");
    EXPECT_EQ(game.text("A"), "2,3,4");
    game.run("A^SENDONCHANGE(FALSE)");
    game.run("A^ADD(4)");
    EXPECT_EQ(take(), "");
    game.run("A^SENDONCHANGE()");
    // Swapping an element with itself still reports both ends, hence two events for index 2. They
    // also show that SENDONCHANGE without an argument switched the events back on.
    game.run("A^SWAP(2,2)");
    EXPECT_EQ(take(), "S2|S2|");
}

// The trace of the first ADD: 1 goes to index 0 and nothing is logged, 2 goes to index 1 and the
// event empties the array, 3 starts again at index 0, and 4 lands on index 1 and empties it once
// more.
TEST_F(ArrayGameTest, ABehaviourThatEmptiesTheArrayDuringAWalk) {
    // Appending: element 1 comes twice, each time emptying the array.
    game.run("B^ADD(1,2,3,4)");
    EXPECT_EQ(take(), "EMPTIED|EMPTIED|");
    EXPECT_EQ(game.text("B"), "");
    // Operations that walk existing elements meet index 1 once and then find the array gone, so
    // they log once. Those that put new elements in can reach index 1 again: LOAD brings four
    // elements, which land at 0, 1, 0 and 1, and log twice.
    const struct {
        const char* walk;
        const char* log;
    } walks[] = {{"B^SUM(1)", "EMPTIED|"},           {"B^MUL(2)", "EMPTIED|"},
                 {"B^SUMA(\"X\")", "EMPTIED|"},       {"B^DIVA(\"X\",0,3)", "EMPTIED|"},
                 {"B^SHIFTLEFT()", "EMPTIED|"},      {"B^ROTATERIGHT()", "EMPTIED|"},
                 {"B^FILL(5,7)", "EMPTIED|EMPTIED|"}, {"B^RANDOMFILL(5,1,10,FALSE)", "EMPTIED|EMPTIED|"},
                 {"B^LOAD(\"b.dat\")", "EMPTIED|EMPTIED|"}};
    for (const auto& [walk, log] : walks) {
        SCOPED_TRACE(walk);
        game.run("B^REMOVEALL()");
        // With events on, the ADD below would empty the array before SAVE could store it. They are
        // switched off until four elements stand in both the array and b.dat, then on again for
        // the walk alone.
        game.run("B^SENDONCHANGE(FALSE)");
        game.run("B^ADD(1,2,3,4)");
        game.run("B^SAVE(\"b.dat\")");
        game.run("B^SENDONCHANGE(TRUE)");
        take();
        game.run(walk);
        EXPECT_EQ(take(), log);
        // An upper bound, because the operations differ in what they leave behind. Four elements
        // would mean that the walk had put back what the event removed.
        EXPECT_LE(array("B")->getSize(), 3);
        game.frame();
    }
}

TEST_F(ArrayGameTest, IniFormUnderTheScenesSection) {
    game.run("SCORES^ADD(10,20,30)");
    game.run("SCORES^SAVEINI()");
    EXPECT_EQ(game.iniString("LEVEL1", "SCORES"), "10,20,30");
    game.run("SCORES^LOADINI()");
    // The ini text carries no types, so the integers come back as strings. Three elements and not
    // six show that LOADINI replaces the contents instead of appending.
    EXPECT_EQ(elements("SCORES"), "S:10,S:20,S:30");
}

TEST_F(ArrayGameTest, SaveAndLoadKeepKindsAndValues) {
    game.run("C^ADD(7,\"hi\",TRUE,2.5)");
    game.run("C^SAVE(\"saved.dat\")");
    const fs::path file = current() / "saved.dat";
    ASSERT_TRUE(fs::exists(file)) << file;
    // The count takes 4 bytes; the integer, the boolean and the double take 8 each, a type and a
    // value; the string takes 10, being type, length and two characters. 4 + 8 + 10 + 8 + 8 = 38.
    EXPECT_EQ(fs::file_size(file), 38u);
    // Numbers are stored low byte first. The double is a whole number of thousandths: 2.5 becomes
    // 2500, which is 0x09C4 and so the bytes C4 09 00 00.
    EXPECT_EQ(bytes({4, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 'h', 'i', 3, 0, 0, 0, 1, 0, 0, 0, 4, 0,
                     0, 0, 0xC4, 0x09, 0, 0}),
              game.root().read(fs::relative(file, game.root().path()).string()));
    // The 9 must be gone after LOAD, which shows that loading replaces the contents. The marker is
    // set beforehand so that its place can be compared afterwards.
    game.run("A^ADD(9)");
    game.run("A^SETMARKERPOS(0)");
    take();
    game.run("A^LOAD(\"saved.dat\")");
    EXPECT_EQ(elements("A"), "I:7,S:hi,B:TRUE,D:2.50000");
    EXPECT_EQ(take(), "G|G|S2|G|");
    EXPECT_EQ(array("A")->getMarkerPos(), 0) << "LOAD leaves the marker";
    EXPECT_EQ(array("A")->get(0)->getName().str(), "f");
    // Three decimals survive, truncated toward zero.
    game.run("C^REMOVEALL()");
    // 1.23456 becomes 1234 thousandths and reads back as 1.234, where rounding would give 1.235.
    // The negative value tells truncation from rounding down, which would give -1.235.
    game.run("C^ADD(1.23456,-1.23456)");
    game.run("C^SAVE(\"$saved2.dat\")");
    EXPECT_TRUE(fs::exists(gameFolder / "saved2.dat")) << "\"$\" names count from the game's folder";
    game.run("C^LOAD(\"$saved2.dat\")");
    EXPECT_EQ(elements("C"), "D:1.23400,D:-1.23400");
    // A missing file empties the array and fires nothing.
    game.run("A^LOAD(\"missing.dat\")");
    EXPECT_EQ(elements("A"), "");
    EXPECT_EQ(take(), "");
}

TEST_F(ArrayGameTest, DamagedFilesReadAsMissingOnes) {
    // Each case breaks one rule of the form: count, then type and value for each element. In
    // "truncated" the first element is whole and the second lacks its last byte, yet the array
    // must end up empty: a file is taken entirely or not at all.
    struct Case {
        const char* label;
        std::string data;
    } cases[] = {
        {"empty file", ""},
        {"count 2^31-1", bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 5, 0, 0, 0})},
        {"negative count", bytes({0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 5, 0, 0, 0})},
        {"truncated", bytes({2, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0})},
        {"type 7", bytes({1, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0})},
        {"string past the end", bytes({1, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 'a', 'b'})},
        {"three bytes", bytes({1, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game.run("A^REMOVEALL()");
        // One element is put in first, so that an empty array afterwards is the work of LOAD. The
        // take() below drops the event of this ADD, leaving the log to LOAD.
        game.run("A^ADD(1)");
        take();
        game.root().write(fs::relative(current() / "bad.dat", game.root().path()).string(), c.data);
        game.run("A^LOAD(\"bad.dat\")");
        EXPECT_EQ(elements("A"), "");
        EXPECT_EQ(take(), "");
    }
}

TEST_F(ArrayGameTest, NamesThatLeaveTheGameAreRefused) {
    // A file beside the games' root that a climbing name would reach, and a link out of the game.
    const fs::path outside = game.root().path().parent_path() / (game.root().path().filename().string() + "-x");
    fs::create_directories(outside);
    game.root().write("../" + outside.filename().string() + "/x", "");
    // A name through this link climbs nowhere in its text and still ends up outside, so it has to
    // be judged by where it leads.
    fs::create_symlink(outside, current() / "out");
    {
        // A valid saved file outside, which a refused LOAD must not read.
        CMC_Array* c = array("C");
        c->add(CMC_Variable::resolve(CXString("5")));
    }
    game.run("C^SAVE(\"good.dat\")");
    fs::copy_file(current() / "good.dat", outside / "x", fs::copy_options::overwrite_existing);
    const fs::path folder = current();
    // Both listings are taken after the last preparation, because the loop expects them unchanged
    // after each SAVE.
    const std::set<std::string> outsideBefore = filesUnder(outside);
    const std::set<std::string> rootBefore = filesUnder(game.root().path());
    const std::string up = "..\\..\\..\\..\\" + outside.filename().string() + "\\x";
    // "$" counts from the game's folder, so "$..\x" reaches the games' root and "$..\..\" the
    // folder above it. "out\x" names an existing file behind the link and "out\y" a new one. The
    // last two stay in place but hold characters that Windows forbids in file names.
    const std::string names[] = {"..\\..\\x", up, "C:\\x", outside.string() + "/x", "\\x", "$..\\x",
                                 "$..\\..\\" + outside.filename().string() + "\\x", "out\\x", "out\\y", "a:b",
                                 "$x?y"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string quoted = name;
        game.run("C^SAVE(\"" + quoted + "\")");
        EXPECT_EQ(filesUnder(outside), outsideBefore);
        EXPECT_EQ(filesUnder(game.root().path()), rootBefore);
        // The added element makes LOAD's emptying visible. DIR appends, so the array staying empty
        // after it means that no entry was listed.
        game.run("A^ADD(1)");
        game.run("A^LOAD(\"" + quoted + "\")");
        EXPECT_EQ(elements("A"), "");
        game.run("A^DIR(\"" + quoted + "\",\"*\")");
        EXPECT_EQ(elements("A"), "");
        EXPECT_EQ(current(), folder);
    }
    // The folder lies beside the games' root and not in it, so the test removes it itself.
    fs::remove_all(outside);
}

TEST_F(ArrayGameTest, AStoppedSaveLeavesTheOldFile) {
    game.run("C^ADD(1)");
    game.run("C^SAVE(\"keep.dat\")");
    const std::string path = fs::relative(current() / "keep.dat", game.root().path()).string();
    const std::string before = game.root().read(path);
    ASSERT_EQ(before.size(), 12u);
    game.run("C^ADD(2)");
    // The switch is static and so holds for the whole process. It has to be turned off right after
    // the one SAVE, or later saves would stop as well.
    platform::AtomicFile::stopBeforeRenameForTesting(true);
    game.run("C^SAVE(\"keep.dat\")");
    platform::AtomicFile::stopBeforeRenameForTesting(false);
    EXPECT_EQ(game.root().read(path), before);
    // Whatever the stopped save left behind must not block the next one. Two integers make 4 + 2 *
    // 8 = 20 bytes, against 12 for the single one before.
    game.run("C^SAVE(\"keep.dat\")");
    EXPECT_EQ(game.root().read(path).size(), 20u);
}

TEST_F(ArrayGameTest, DirAppendsTheEntriesOfAFolder) {
    const fs::path before = current();
    game.run("A^SENDONCHANGE(FALSE)");
    const std::string folder = fs::relative(gameFolder / "Dane" / "LEVEL1" / "list", before).string();
    std::string scriptFolder = folder;
    // Scripts write folders with backslashes. The entries come back with the folder in front just
    // as the script wrote it, so the converted text also serves for the expected result.
    for (char& c : scriptFolder) {
        if (c == '/') c = '\\';
    }
    game.run("A^DIR(\"" + scriptFolder + "\\\",\"*.txt\")");
    EXPECT_EQ(game.text("A"), scriptFolder + "\\one.txt," + scriptFolder + "\\two.txt");
    game.run("A^DIR(\"" + scriptFolder + "\\\",\"*.txt\")");
    EXPECT_EQ(array("A")->getSize(), 4) << "DIR appends";
    EXPECT_EQ(current(), before);
    // An empty folder lists the current one; a folder that cannot be entered appends nothing.
    game.run("C^DIR(\"\",\"*\")");
    EXPECT_GT(array("C")->getSize(), 0);
    // With an empty folder name nothing is put in front of the entries, so they hold no backslash,
    // unlike those of the named folder above.
    for (int i = 0; i < array("C")->getSize(); ++i) EXPECT_EQ(array("C")->get(i)->toString().str().find('\\'), std::string::npos);
    game.run("C^REMOVEALL()");
    game.run("C^DIR(\"nothere\",\"*\")");
    EXPECT_EQ(array("C")->getSize(), 0);
    EXPECT_EQ(current(), before);
}

TEST_F(ArrayGameTest, AddToArrayFromAScript) {
    game.run("LOG^SET(\"abc\")");
    game.run("LOG^ADDTOARRAY(\"C\")");
    // An unknown array name has no effect: C ends with the single element of the call before.
    game.run("LOG^ADDTOARRAY(\"NOBODY\")");
    EXPECT_EQ(elements("C"), "S:abc");
}

// The copies PREV and NEXT give pass through statements (as parameters, as a line's result, in an
// expression) and go with the next frame: elements added from them keep the element's name.
TEST_F(ArrayGameTest, PrevAndNextCopiesKeepTheElementsNameThroughStatements) {
    game.run("LOG^SET(\"abc\")");
    game.run("SCORES^ADD(LOG)");
    game.run("SCORES^ADD(7)");
    // The name an element gets from a literal is read from the array, so the test depends on its
    // being kept and not on what it is.
    const std::string literalName = array("SCORES")->get(1)->getName().str();
    // Five lines add four elements, because the result of the bare PREV goes nowhere. The last
    // line takes the 7 into an expression and adds 8.
    for (const char* line : {"C^ADD(SCORES^NEXT())", "C^ADD(SCORES^NEXT())", "SCORES^PREV()", "C^ADD(SCORES^PREV(2))",
                             "C^ADD([SCORES^NEXT()+1])"}) {
        game.run(line);
    }
    EXPECT_EQ(elements("C"), "S:abc,I:7,S:abc,I:8");
    ASSERT_EQ(array("C")->getSize(), 4);
    EXPECT_EQ(array("C")->get(0)->getName().str(), "LOG");
    EXPECT_EQ(array("C")->get(1)->getName().str(), literalName);
    EXPECT_EQ(array("C")->get(2)->getName().str(), "LOG");
    game.frame();
    // The copies are gone after one frame. LOG must still hold its text, which shows that the
    // copies bearing its name were freed and not the object itself.
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
    EXPECT_EQ(game.text("LOG"), "abc");
}

} // namespace
} // namespace tandrel::test
