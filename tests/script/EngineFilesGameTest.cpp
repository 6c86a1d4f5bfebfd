// Script writes in the web edition's layout, where the program, its
// library, its ini, "modules" and the games share one folder: no file a
// script writes (COPYFILE of STRING and SYSTEM, the saves of ARRAY,
// DATABASE and MULTIARRAY, STOREBINARY) reaches the modules folder or the
// files beside the program, and the game's own writes still work.
#include "script/CMC_Application.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "tests/script/TestGame.h"
#include "tests/support/EngineLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tandrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kModules = TANDREL_TEST_MODULES;

std::string describe(CMC_Result result) {
    CMC_Variable* value = result.value();
    return value != nullptr ? value->toString().str() : std::string("-");
}

// A line with "%" standing for the target name.
std::string with(std::string line, const std::string& target) {
    return line.replace(line.find('%'), 1, target);
}

TEST(EngineFilesGameTest, ACopiedModuleNeverReachesTheModulesFolderNorLoads) {
    // The game "GAME" lies in the program's folder; its scene names the module EVIL, which is not there.
    TestGame game;
    EngineLayout layout(game.root().path());
    game.writeDefinition("GAME", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                                 "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\n"
                                 "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\nS1:DLLS=EVIL\n");
    game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
    game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
    game.writeCnv("GAME", "S1", "S1", "OBJECT=S\nS:TYPE=STRING\nOBJECT=X\nX:TYPE=AOBJ\n");
    // The game's data carries a working module under another name.
    fs::copy_file(kModules + "/moda.so", game.root().path() / "GAME" / "Dane" / "S1" / "payload.bin");
    ASSERT_TRUE(game.start("GAME"));
    ASSERT_NE(game.scene(), nullptr);
    EXPECT_EQ(game.scene()->getObject(CXString("X")), nullptr);
    const auto engine = layout.files();

    EXPECT_EQ(describe(game.run("S^COPYFILE(\"$GAME\\Dane\\S1\\payload.bin\", \"$modules\\evil.so\")")), "FALSE");
    EXPECT_EQ(describe(game.run("S^COPYFILE(\"$GAME\\Dane\\S1\\payload.bin\", \"$MODULES\\Evil.so\")")), "FALSE");
    EXPECT_EQ(layout.files(), engine);
    // The scene comes again and still finds no module to make its object.
    ASSERT_TRUE(game.start("GAME"));
    ASSERT_NE(game.scene(), nullptr);
    EXPECT_EQ(game.scene()->getObject(CXString("X")), nullptr);

    // Copies among the game's files go on as before.
    EXPECT_EQ(describe(game.run("S^COPYFILE(\"$GAME\\Dane\\S1\\payload.bin\", \"$GAME\\Dane\\S1\\copy.bin\")")),
              "TRUE");
    EXPECT_TRUE(fs::exists(game.root().path() / "GAME" / "Dane" / "S1" / "copy.bin"));
}

// The game's own folder is the program's: "$" names reach the program's folder whichever root they count
// from (the CD path or the root path).
class EngineFilesLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition(".", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                                  "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
                                  "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
                                  "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n");
        game.writeCnv(".", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv(".", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv(".", "S1", "S1",
                      "OBJECT=S\nS:TYPE=STRING\nOBJECT=A\nA:TYPE=ARRAY\n"
                      "OBJECT=M\nM:TYPE=STRUCT\nM:FIELDS=NAME<STRING>\n"
                      "OBJECT=DB\nDB:TYPE=DATABASE\nDB:MODEL=M\n"
                      "OBJECT=MA\nMA:TYPE=MULTIARRAY\nMA:DIMENSIONS=2\n");
        game.writeFile("Dane/S1/payload.bin", "native code");
    }

    fs::path root() const { return game.root().path(); }

    TestGame game;
    EngineLayout layout{game.root().path()};
};

TEST_F(EngineFilesLayoutTest, EveryScriptWriteIsRefusedAmongTheEngineFilesAndWorksInTheGamesFolders) {
    ASSERT_TRUE(game.start("."));
    ASSERT_NE(game.scene(), nullptr);
    ASSERT_EQ(fs::current_path(), root() / "Dane" / "S1");
    game.run("A^ADD(1)");
    game.run("MA^SET(1,1,5)");
    const struct {
        const char* what;
        const char* line;    // "%": the target
        const char* answer;  // what the line gives, refused or done
        const char* done;
    } writes[] = {
        {"STRING^COPYFILE", "S^COPYFILE(\"payload.bin\", \"%\")", "FALSE", "TRUE"},
        {"SYSTEM^COPYFILE", "SYSTEM^COPYFILE(\"payload.bin\", \"%\")", "FALSE", "TRUE"},
        {"ARRAY^SAVE", "A^SAVE(\"%\")", "-", "-"},
        {"DATABASE^SAVE", "DB^SAVE(\"%\")", "-", "-"},
        {"MULTIARRAY^SAVE", "MA^SAVE(\"%\")", "-", "-"},
    };
    // The modules folder (a new module, an existing one, in another case, below it) and the program's own
    // files (the program, its library, the updater, the ini, a new library beside them).
    const char* refused[] = {"$modules\\evil.so",  "$MODULES\\moda.so", "$Modules\\sub\\x.so", "$tandrel",
                             "$libTandrelWEB.so", "$copy.exe",         "$game.ini",           "$libevil.so",
                             "..\\..\\modules\\evil.so"};
    const auto engine = layout.files();
    int n = 0;
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        for (const char* target : refused) {
            SCOPED_TRACE(target);
            EXPECT_EQ(describe(game.run(with(write.line, target))), write.answer);
            EXPECT_EQ(layout.files(), engine);
            EXPECT_FALSE(fs::exists(layout.modules() / "sub"));
        }
        // The game's data folders, by a "$" name and from the current folder.
        const std::string own = "$Dane\\own" + std::to_string(n) + ".dat";
        const std::string here = "here" + std::to_string(n++) + ".dat";
        EXPECT_EQ(describe(game.run(with(write.line, own))), write.done);
        EXPECT_EQ(describe(game.run(with(write.line, here))), write.done);
        EXPECT_TRUE(fs::exists(root() / "Dane" / ("own" + std::to_string(n - 1) + ".dat")));
        EXPECT_TRUE(fs::exists(root() / "Dane" / "S1" / here));
    }
    EXPECT_EQ(layout.files(), engine);
}

TEST_F(EngineFilesLayoutTest, StoreBinaryIsRefusedWholeWhenAFolderLeadsIntoTheModules) {
    // Objects every one of which has a binary form.
    game.writeCnv(".", "S1", "S1", "OBJECT=S\nS:TYPE=STRING\n");
    // The scene S2's folder is a link to the modules folder, where its definition lies.
    std::ofstream(layout.modules() / "S2.cnv") << "OBJECT=Z\nZ:TYPE=INTEGER\n";
    fs::create_directory_symlink(layout.modules(), root() / "Dane" / "S2");
    ASSERT_TRUE(game.start("."));
    // The engine's files but the ini, where the engine itself counts the plays of each scene.
    const auto engineFiles = [&] {
        auto files = layout.files();
        files.erase("game.ini");
        return files;
    };
    const auto engine = engineFiles();
    game.run("GAME^STOREBINARY()");
    EXPECT_EQ(engineFiles(), engine);
    EXPECT_FALSE(fs::exists(root() / "Dane" / "application.bin")) << "all or nothing";
    EXPECT_FALSE(fs::exists(root() / "Dane" / "S1" / "S1.bin"));

    // A real folder: the binary form is written.
    fs::remove(root() / "Dane" / "S2");
    game.writeCnv(".", "S2", "S2", "OBJECT=Z\nZ:TYPE=INTEGER\n");
    game.run("GAME^STOREBINARY()");
    EXPECT_TRUE(fs::exists(root() / "Dane" / "application.bin"));
    EXPECT_TRUE(fs::exists(root() / "Dane" / "S2" / "S2.bin"));
    EXPECT_EQ(engineFiles(), engine);
}

} // namespace
} // namespace tandrel::test
