/*
 * Stores small games in binary form by starting them with "-2bin" and checks that they play from
 * it as they do from text. Helpers write a definition and the object texts, and the tests then
 * start the same folder repeatedly, changing files in between. A plain start takes the binary form
 * when application.bin can be read and the text otherwise, while "-forceCNV" starts from the text
 * regardless. What a run did is read from LOG, a string of the application that outlasts scene and
 * episode changes. The order of starts matters, as each one works with the files the earlier ones
 * left.
 */
#include "TestGame.h"

#include "script/CMC_Application.h"
#include "script/CMC_Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>
#include <string>

namespace tandrel::test {
namespace {

// E1 has two scenes and E2 has one, so a run can switch both within an episode and between
// episodes. definitionWith looks for exact pieces of this text, so a change here has to be matched
// in its callers.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1,E2\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=E2\nE2:TYPE=EPISODE\nE2:PATH=E2\nE2:SCENES=S3\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\nS1:MUSIC=m.wav\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n"
    "OBJECT=S3\nS3:TYPE=SCENE\nS3:PATH=S3\n";

// LOG and SCORE belong to the application because the objects of several scenes and both episodes
// use them.
const char kApplicationObjects[] =
    "OBJECT=GAME\nGAME:ONINIT={LOG^ADD(\"GAME.ONINIT|\");}\n"
    "OBJECT=LOG\nLOG:TYPE=STRING\n"
    "OBJECT=SCORE\nSCORE:TYPE=INTEGER\nSCORE:VALUE=7\nSCORE:TOINI=TRUE\n"
    "OBJECT=HALF\nHALF:TYPE=DOUBLE\nHALF:VALUE=0.5\n"
    "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n__INIT__:CODE={LOG^ADD(\"GAME.__INIT__|\");}\n";

// The first block has no TYPE: it adds an event to the episode that the definition has already
// declared. EV is the second operand of each scene's SUM.
std::string episodeObjects(const std::string& name) {
    return "OBJECT=" + name + "\n" + name + ":ONINIT={LOG^ADD(\"" + name + ".ONINIT|\");}\n" +
           "OBJECT=EV\nEV:TYPE=INTEGER\nEV:VALUE=3\n";
}

// __INIT__ starts a chain: RUNC on GUARDED checks the condition IS, whose success runs OK, and
// then the body of GUARDED runs. The log gets "S1.OK|S1.G|". SUM then adds SCORE from the
// application and EV from the episode, 7 + 3, so references across all three levels have to
// survive the storing.
std::string sceneObjects(const std::string& name) {
    return "OBJECT=" + name + "\n" + name + ":ONINIT={LOG^ADD(\"" + name + ".ONINIT|\");}\n" +
           "OBJECT=FLAG\nFLAG:TYPE=BOOL\nFLAG:VALUE=TRUE\n"
           "OBJECT=IS\nIS:TYPE=CONDITION\nIS:OPERAND1=FLAG\nIS:OPERATOR=EQUAL\nIS:OPERAND2=TRUE\n"
           "IS:ONRUNTIMESUCCESS=OK\n"
           "OBJECT=OK\nOK:TYPE=BEHAVIOUR\nOK:CODE={LOG^ADD(\"" + name + ".OK|\");}\n"
           "OBJECT=SUM\nSUM:TYPE=EXPRESSION\nSUM:OPERAND1=SCORE\nSUM:OPERATOR=ADD\nSUM:OPERAND2=EV\n"
           "OBJECT=GUARDED\nGUARDED:TYPE=BEHAVIOUR\nGUARDED:CONDITION=IS\nGUARDED:CODE={LOG^ADD(\"" + name + ".G|\");}\n"
           "OBJECT=__INIT__\n__INIT__:TYPE=BEHAVIOUR\n__INIT__:CODE={GUARDED^RUNC();LOG^ADD([SUM]);LOG^ADD(\"|\");}\n";
}

void writeGame(TestGame& game, const std::string& name) {
    game.writeDefinition(name, kDefinition);
    game.writeCnv(name, "GAME", "GAME", kApplicationObjects);
    for (const char* episode : {"E1", "E2"}) game.writeCnv(name, episode, episode, episodeObjects(episode));
    for (const char* scene : {"S1", "S2", "S3"}) game.writeCnv(name, scene, scene, sceneObjects(scene));
}

// The log of a run: the start, S2, back to S1, then E2's S3.
std::string play(TestGame& game, const std::string& switches) {
    // The text for a failed start holds none of the events the tests look for, so two failed runs
    // cannot pass as two equal ones.
    if (!game.start("GAME1", switches)) return "no start";
    // Frames run after the start and after each GOTO, so that a switch is done before the next one
    // is asked for.
    game.frames(2);
    game.run("E1^GOTO(\"S2\");");
    game.frames(2);
    game.run("E1^GOTO(\"S1\");");
    game.frames(2);
    game.run("GAME^GOTO(\"E2\");");
    game.frames(2);
    // The values come after the log with "#" between them. SUM is read last, in S3, and so covers
    // the operands as seen from the second episode.
    return game.text("LOG") + "#" + game.text("SCORE") + "#" + game.text("HALF") + "#" + game.text("SUM");
}

std::filesystem::path dane(TestGame& game) { return std::filesystem::path(game.root().path()) / "GAME1" / "Dane"; }

TEST(BinaryFormGameTest, AGameStoredWith2binStartsFromItsBinaryFormAsFromText) {
    TestGame game;
    writeGame(game, "GAME1");
    const std::string fromText = play(game, "");
    ASSERT_TRUE(game.start("GAME1", "-2bin"));
    ASSERT_TRUE(std::filesystem::exists(dane(game) / "application.bin"));
    for (const char* folder : {"GAME", "E1", "E2", "S1", "S2", "S3"}) {
        EXPECT_TRUE(std::filesystem::exists(dane(game) / folder / (std::string(folder) + ".bin"))) << folder;
        // With the object texts gone, the next run can get its objects from the binary files
        // alone. Otherwise a silent return to text would give the same log and hide the failure.
        std::filesystem::remove(dane(game) / folder / (std::string(folder) + ".cnv"));
    }
    const std::string fromBinary = play(game, "");
    EXPECT_EQ(fromBinary, fromText);
    // Equal logs would also come from two runs in which nothing happened, so the text run is
    // checked for the condition's chain as well.
    EXPECT_NE(fromText.find("S1.OK|S1.G|"), std::string::npos) << fromText;
    // The containers' own inline ONINIT, the application's and the episode's among them.
    for (const char* event : {"GAME.ONINIT|", "E1.ONINIT|", "S1.ONINIT|"})
        EXPECT_NE(fromBinary.find(event), std::string::npos) << event;
    ASSERT_NE(game.application(), nullptr);
    EXPECT_TRUE(game.application()->isBinary());
}

TEST(BinaryFormGameTest, ADamagedApplicationBinFallsBackToText) {
    TestGame game;
    writeGame(game, "GAME1");
    ASSERT_TRUE(game.start("GAME1", "-2bin"));
    const auto file = dane(game) / "application.bin";
    const auto size = std::filesystem::file_size(file);
    // The cuts leave an empty file, less than one four-byte number, half of the file, and all but
    // its last byte.
    for (std::uintmax_t cut : {std::uintmax_t{0}, std::uintmax_t{3}, size / 2, size - 1}) {
        std::filesystem::resize_file(file, cut);
        ASSERT_TRUE(game.start("GAME1"));
        EXPECT_FALSE(game.application()->isBinary()) << cut;
        // Stores the file again in full before the next cut. Without this, going from 3 bytes to
        // half the size would lengthen the file with zero bytes instead of shortening a valid one.
        ASSERT_TRUE(game.start("GAME1", "-2bin"));
    }
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders are skipped, so the comparison is about files and their contents.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

std::string definitionWith(const std::string& from, const std::string& to) {
    std::string text = kDefinition;
    const auto at = text.find(from);
    // Replaces the first match. If the piece is not found the definition comes back unchanged, and
    // the calling case would run without its change.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BinaryFormGameTest, ARefusedStoreLeavesTheOldFilesByteIdentical) {
    struct Case {
        const char* what;
        std::function<void(TestGame&)> change;
    };
    // Each change makes the second store fail for a different reason, while the game itself can
    // still start from its text.
    const std::vector<Case> cases = {
        {"a late side file that cannot be written (a plain file where S3's folder is)",
         [](TestGame& game) {
             // S3 is the last scene of the definition, and a plain file in place of its folder
             // makes writing S3.bin impossible. S1 gets one more object, so its new file would
             // differ from the old one: had the store replaced files one by one, the comparison
             // would show it.
             std::filesystem::remove_all(dane(game) / "S3");
             game.writeFile("GAME1/Dane/S3", "x");
             game.writeCnv("GAME1", "S1", "S1", sceneObjects("S1") + "OBJECT=MORE\nMORE:TYPE=INTEGER\nMORE:VALUE=1\n");
         }},
        {"a type nothing reads back",
         [](TestGame& game) {
             game.writeCnv("GAME1", "S2", "S2", sceneObjects("S2") + "OBJECT=ST\nST:TYPE=STRUCT\nST:FIELDS=A<INTEGER>\n");
         }},
        {"a plain scene of the application",
         [](TestGame& game) {
             // S4 is listed by the application itself and belongs to no episode.
             game.writeDefinition("GAME1", definitionWith("GAME:STARTWITH=E1\n", "GAME:STARTWITH=E1\nGAME:SCENES=S4\n") +
                                               "OBJECT=S4\nS4:TYPE=SCENE\nS4:PATH=S4\n");
             game.writeCnv("GAME1", "S4", "S4", sceneObjects("S4"));
         }},
        {"a PATH leaving the data folder",
         [](TestGame& game) {
             game.writeDefinition("GAME1", definitionWith("S3:PATH=S3", "S3:PATH=..\\x"));
             // The scene's text is put where the changed PATH points, outside the data folder, to
             // go with the changed definition.
             game.writeCnv("GAME1", "../x", "S3", sceneObjects("S3"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame game;
        writeGame(game, "GAME1");
        ASSERT_TRUE(game.start("GAME1", "-2bin"));
        ASSERT_TRUE(std::filesystem::exists(dane(game) / "application.bin"));
        c.change(game);
        const auto folder = std::filesystem::path(game.root().path());
        // Taken after the change, so the differences the case itself makes do not count against
        // the store.
        auto before = snapshot(folder);
        // From the definition, so that the change is what the store meets.
        ASSERT_TRUE(game.start("GAME1", "-2bin -forceCNV"));
        // A refused store does not stop the game: it has started, and the refusal shows in its
        // last error.
        EXPECT_EQ(game.application()->LastError(), CMC_Application::BINARY_FORM_NOT_STORED);
        auto after = snapshot(folder);
        // The play statistics are written by the first game's scenes as it ends, not by either store.
        before.erase("game.ini");
        after.erase("game.ini");
        // Equal counts, together with every old name being found below, also rule out new files
        // such as leftovers of an unfinished store.
        EXPECT_EQ(after.size(), before.size());
        for (const auto& [name, bytes] : before) {
            auto it = after.find(name);
            ASSERT_NE(it, after.end()) << name;
            // Compared inside EXPECT_TRUE so that a failure prints the file's name and not its
            // binary contents.
            EXPECT_TRUE(it->second == bytes) << name;
        }
    }
}

TEST(BinaryFormGameTest, ForceCNVStartsFromTheDefinitionBesideABinaryForm) {
    TestGame game;
    writeGame(game, "GAME1");
    ASSERT_TRUE(game.start("GAME1", "-2bin"));
    // The text changes after the store: only a start from text sees it.
    game.writeCnv("GAME1", "GAME", "GAME", std::string(kApplicationObjects) + "OBJECT=NEW\nNEW:TYPE=INTEGER\nNEW:VALUE=9\n");
    ASSERT_TRUE(game.start("GAME1", "-forceCNV"));
    EXPECT_FALSE(game.application()->isBinary());
    EXPECT_EQ(game.text("NEW"), "9");
    // A plain start goes back to the stored form, which knows nothing of NEW. This also shows that
    // the forced start left the binary files in place.
    ASSERT_TRUE(game.start("GAME1"));
    EXPECT_TRUE(game.application()->isBinary());
    EXPECT_EQ(game.text("NEW"), "");
}

TEST(BinaryFormGameTest, AnEpisodeWithoutScenesRoundTrips) {
    TestGame game;
    writeGame(game, "GAME1");
    // E3 is declared without a SCENES line and made the starting episode, so the stored form has
    // to carry an empty scene list and a start without a scene.
    game.writeDefinition("GAME1", definitionWith("GAME:EPISODES=E1,E2\nGAME:STARTWITH=E1\n",
                                                 "GAME:EPISODES=E1,E2,E3\nGAME:STARTWITH=E3\n") +
                                      "OBJECT=E3\nE3:TYPE=EPISODE\nE3:PATH=E3\n");
    game.writeCnv("GAME1", "E3", "E3", episodeObjects("E3"));
    auto run = [&game](const std::string& switches) {
        if (!game.start("GAME1", switches)) return std::string("no start");
        game.frames(2);
        // A missing episode or scene is written as "-", so the text tells it from a scene of any
        // name and no null pointer is followed.
        const std::string where = game.episode() != nullptr ? game.episode()->getName().str() : "-";
        const std::string scene = game.scene() != nullptr ? game.scene()->getName().str() : "-";
        return where + "/" + scene + "#" + game.text("LOG") + "#" + game.text("EV");
    };
    const std::string fromText = run("");
    // The episode is entered and its event runs, but no scene follows. The log therefore stops
    // after E3.ONINIT, and EV has its initial 3.
    EXPECT_EQ(fromText, "E3/-#GAME.ONINIT|GAME.__INIT__|E3.ONINIT|#3");
    ASSERT_TRUE(game.start("GAME1", "-2bin"));
    ASSERT_TRUE(std::filesystem::exists(dane(game) / "E3" / "E3.bin"));
    // Removing these two texts leaves the binary files as the source of E3's and the application's
    // objects.
    std::filesystem::remove(dane(game) / "E3" / "E3.cnv");
    std::filesystem::remove(dane(game) / "GAME" / "GAME.cnv");
    EXPECT_EQ(run(""), fromText);
    EXPECT_TRUE(game.application()->isBinary());
}

} // namespace
} // namespace tandrel::test
