// Extension modules through a game: the scene loads the modules its "DLLS"
// names from the engine's modules folder, asks them in that order for the
// types the engine does not know, and releases them after its objects.
// The modules are the test libraries A (keyword AOBJ), B (claims AOBJ too)
// and C (no release entry, so no module).
#include "tests/script/TestGame.h"

#include "core/CEdition.h"
#include "platform/Process.h"
#include "platform/SharedLibrary.h"
#include "script/CMC_DLLExModuleInterface.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tandrel::test {
namespace {

// The same folder is given to the engine as its modules folder and opened directly by the log
// helpers, so both reach the same library files.
const std::string kModules = TANDREL_TEST_MODULES;

// S1 names each kind of entry once: three module names written in other cases than their files
// (MODA for moda.so), one with no file, two refused for their path or leading dot, and GAMEMOD,
// which exists only inside the game. S2 has no DLLS.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\nS1:DLLS=MODA,modb.DLL,ModC,MISSING,..\\moda,.moda.so,GAMEMOD\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n";

// AOBJ is claimed by both A and B, so X shows which module is asked first. COBJ belongs to C,
// which does not count as a module, so Y must stay unmade.
const char kScene[] = "OBJECT=X\nX:TYPE=AOBJ\nX:VALUE=5\n"
                      "OBJECT=Y\nY:TYPE=COBJ\n";

// The log a test module keeps, read through its exported functions ("" for a module never called).
std::string moduleLog(const std::string& path) {
    platform::SharedLibrary library;
    if (!library.open(path)) return "<no library>";
    // A missing library and a missing export give their own texts, so neither can pass for the
    // empty log that means "never called".
    auto* read = reinterpret_cast<const char* (*)()>(library.symbol("moduleLog"));
    return read != nullptr ? std::string(read()) : std::string("<no log>");
}

// A library or export that is not there is passed over silently; the log comparisons in the tests
// are what would show it.
void clearModuleLog(const std::string& path) {
    platform::SharedLibrary library;
    if (!library.open(path)) return;
    if (auto* clear = reinterpret_cast<void (*)()>(library.symbol("clearModuleLog"))) clear();
}

// The logs live in the modules and not in the fixture, so they carry over from one test to the
// next unless SetUp clears them.
class ModuleGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is a static setting shared by the whole test program. It must be set before a
        // game starts, because the scene loads its modules on entry.
        CMC_DLLExModuleInterface::setModulesFolder(kModules);
        for (const char* module : {"moda.so", "modb.so", "modc.so"}) clearModuleLog(kModules + "/" + module);
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "GAME", "GAME", "OBJECT=L\nL:TYPE=STRING\n");
        game.writeCnv("G", "E1", "E1", "OBJECT=EV\nEV:TYPE=INTEGER\n");
        game.writeCnv("G", "S1", "S1", kScene);
        game.writeCnv("G", "S2", "S2", "OBJECT=Z\nZ:TYPE=INTEGER\n");
        // A game's own copy of a module is never loaded, wherever it lies.
        game.writeFile("G/Dane/S1/placeholder", "");
        // The copies are working builds of A, one in the game's folder and one in the scene's, so
        // only the place they lie in can keep GAMEMOD from loading. copy_file throws if the target
        // exists or its folder is missing, hence the placeholder written first.
        for (const char* folder : {"G", "G/Dane/S1"}) {
            const auto target = std::filesystem::path(game.root().path()) / folder / "GAMEMOD.so";
            std::filesystem::copy_file(kModules + "/moda.so", target);
            gameCopies.push_back(target.string());
        }
    }
    // The empty string brings back the default folder, so later tests do not inherit this one.
    void TearDown() override { CMC_DLLExModuleInterface::setModulesFolder(std::string()); }

    std::string logA() { return moduleLog(kModules + "/moda.so"); }
    std::string logB() { return moduleLog(kModules + "/modb.so"); }
    std::string logC() { return moduleLog(kModules + "/modc.so"); }
    std::string value(const std::string& line) {
        CMC_Result result = game.run(line);
        CMC_Variable* variable = result.value();
        return variable != nullptr ? std::string(variable->toString().c_str()) : std::string("<null>");
    }

    TestGame game;
    std::vector<std::string> gameCopies;
};

TEST(ModuleNameTest, NamesMapToFilesInTheModulesFolderOnly) {
    // An empty file name means the name is refused. A name without an extension gets .so, .dll in
    // either case is replaced by .so, and another extension is kept. A leading dot, two dots in a
    // row, separators, a colon, a blank or a line break refuse the whole name.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"GAMEOBJ", "GAMEOBJ.so"}, {"GAMEOBJ.EXT", "GAMEOBJ.EXT"}, {"x.DLL", "x.so"}, {"x.dll", "x.so"},
        {"a-b_c.1", "a-b_c.1"},    {"", ""},                       {".hidden", ""},  {"a..b", ""},
        {"../x", ""},              {"a/b", ""},                    {"a\\b", ""},     {"C:x", ""},
        {"a b", ""},               {"x.so\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CMC_DLLExModuleInterface::fileNameOf(CXString(c.name)), c.file) << c.name;
    // The limit of 64 characters is counted before .so is added: 64 letters give a file name of 67
    // characters, and 65 letters are refused.
    EXPECT_EQ(CMC_DLLExModuleInterface::fileNameOf(CXString(std::string(64, 'm').c_str())), std::string(64, 'm') + ".so");
    EXPECT_EQ(CMC_DLLExModuleInterface::fileNameOf(CXString(std::string(65, 'm').c_str())), "");
    // Loading and releasing a module leaves the current folder as it was.
    CMC_DLLExModuleInterface::setModulesFolder(kModules);
    const auto folder = std::filesystem::current_path();
    {
        // The inner block destroys both interfaces before the folder is compared below, so the
        // check covers release as well as loading.
        CMC_DLLExModuleInterface module(CXString("MODA"), nullptr);
        EXPECT_TRUE(module.isLoaded());
        EXPECT_NE(module.getModuleInterface(), nullptr);
        EXPECT_EQ(module.getName(), CXString("MODA"));
        // A refused name still makes an object; callers have to ask isLoaded, since the interface
        // pointer is null.
        CMC_DLLExModuleInterface refused(CXString("moda.so/"), nullptr);
        EXPECT_FALSE(refused.isLoaded());
        EXPECT_EQ(refused.getModuleInterface(), nullptr);
    }
    EXPECT_EQ(std::filesystem::current_path(), folder);
    // By default, "modules" beside the engine (here linked into the test program).
    CMC_DLLExModuleInterface::setModulesFolder(std::string());
    EXPECT_EQ(std::filesystem::path(CMC_DLLExModuleInterface::modulesFolder()),
              std::filesystem::path(platform::Process::executableFolder()) / "modules");
}

TEST_F(ModuleGameTest, TheFirstModuleMakesItsTypeAndItsObjectAnswersItsRunner) {
    ASSERT_TRUE(game.start("G"));
    ASSERT_NE(game.scene(), nullptr);
    // Y's type leaves no entry in either log, so the single A.resolve belongs to X. The text after
    // A.create is the name of the scene that loaded the module.
    EXPECT_EQ(logA(), "A.create:S1|A.resolve|");
    EXPECT_EQ(logB(), "B.create|") << "B is loaded, but never asked for A's type";
    EXPECT_EQ(logC(), "") << "a library without all entry points is never called";
    for (const std::string& copy : gameCopies) EXPECT_EQ(moduleLog(copy), "") << copy;
    CMC_Object* x = game.scene()->getObject(CXString("X"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->getType(), 20001);
    EXPECT_EQ(game.scene()->getObject(CXString("Y")), nullptr) << "a type no module claims makes nothing";
    EXPECT_EQ(value("X^GETVALUE()"), "5");
    // Changing the value and reading it back shows that script calls reach the module's own
    // object, not just the value read from the definition.
    game.run("X^SETVALUE(7)");
    EXPECT_EQ(value("X^GETVALUE()"), "7");
    EXPECT_EQ(value("X^GETNAME()"), "X");
}

TEST_F(ModuleGameTest, ModulesAreReleasedOnceAfterTheObjectsAndLoadAgainOnReentry) {
    ASSERT_TRUE(game.start("G"));
    game.frames(2);
    // Starting the game again ends the scene (its objects, then its modules) and enters it anew.
    ASSERT_TRUE(game.start("G"));
    game.frames(2);
    // Read in order: the first entry creates A and resolves X, the restart destroys X and only
    // then releases A, and the second entry does both steps again. Releasing A before ~X would
    // leave X without the code of its own destructor.
    EXPECT_EQ(logA(), "A.create:S1|A.resolve|~X|A.release|A.create:S1|A.resolve|");
    EXPECT_EQ(logB(), "B.create|B.release|B.create|");
    EXPECT_EQ(logC(), "");
    EXPECT_EQ(value("X^GETVALUE()"), "5");
}

TEST_F(ModuleGameTest, AModuleObjectRoundTripsThroughStoreBinary) {
    ASSERT_TRUE(game.start("G"));
    // The running value 7 now differs from the 5 in the scene's text, which lets the checks below
    // tell the live object from the stored one.
    game.run("X^SETVALUE(7)");
    clearModuleLog(kModules + "/moda.so");
    game.run("GAME^STOREBINARY()");
    // The writer makes the scene's objects afresh, with the scene's modules, beside the running scene.
    EXPECT_EQ(logA(), "A.create:S1|A.resolve|~X|A.release|");
    EXPECT_EQ(value("X^GETVALUE()"), "7") << "the running scene is left alone";
    const auto dane = std::filesystem::path(game.root().path()) / "G" / "Dane";
    ASSERT_TRUE(std::filesystem::exists(dane / "S1" / "S1.bin"));
    // With the text form gone, the scene can only come from S1.bin.
    std::filesystem::remove(dane / "S1" / "S1.cnv");
    ASSERT_TRUE(game.start("G"));
    // The logs are cleared while the binary scene is running, so the next start records one full
    // cycle: that scene's end, then a fresh load from the binary file.
    clearModuleLog(kModules + "/moda.so");
    clearModuleLog(kModules + "/modb.so");
    ASSERT_TRUE(game.start("G"));
    ASSERT_NE(game.scene(), nullptr);
    ASSERT_TRUE(game.scene()->isBinary());
    // A.read stands where A.resolve stood for the text form: the object is now read from the
    // archive by the module.
    EXPECT_EQ(logA(), "~X|A.release|A.create:S1|A.read|");
    EXPECT_EQ(logB(), "B.release|B.create|") << "B is asked only for what A does not read";
    CMC_Object* x = game.scene()->getObject(CXString("X"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->getType(), 20001);
    // The file holds 5 and not 7, because the writer built its objects from the scene's text.
    EXPECT_EQ(value("X^GETVALUE()"), "5");
    EXPECT_EQ(value("X^GETNAME()"), "X");
}

TEST_F(ModuleGameTest, AnEpisodeLoadsItsOwnModulesForItsLife) {
    // The fixture's own game is never started here; the fixture serves for the modules folder and
    // the cleared logs. This local game is destroyed before TearDown resets the folder.
    TestGame other;
    other.writeDefinition("G", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                               "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\nE1:DLLS=MODB\n"
                               "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n");
    other.writeCnv("G", "GAME", "GAME", "OBJECT=L\nL:TYPE=STRING\n");
    other.writeCnv("G", "E1", "E1", "OBJECT=EV\nEV:TYPE=INTEGER\n");
    other.writeCnv("G", "S1", "S1", "OBJECT=Z\nZ:TYPE=INTEGER\n");
    ASSERT_TRUE(other.start("G"));
    other.frames(2);
    EXPECT_EQ(logB(), "B.create|");
    ASSERT_TRUE(other.start("G"));
    // Starting again ends the episode, so B is released once and created once more. A stays silent
    // because nothing in this game names it.
    EXPECT_EQ(logB(), "B.create|B.release|B.create|");
    EXPECT_EQ(logA(), "");
}

TEST_F(ModuleGameTest, InTheDevelopmentEditionAnEpisodeLoadsNoModulesOfItsOwn) {
    // The destructor switches the edition back even when an ASSERT leaves the test early. Being
    // declared before the game, it runs after the game is destroyed, so the whole game lives in
    // the development edition.
    struct DevelopmentEdition {
        DevelopmentEdition() { CEdition::setDevelopment(true); }
        ~DevelopmentEdition() { CEdition::setDevelopment(false); }
    } edition;
    TestGame other;
    // The episode names B and the scene names A, so the two logs tell apart which level loaded its
    // modules.
    other.writeDefinition("G", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                               "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\nE1:DLLS=MODB\n"
                               "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\nS1:DLLS=MODA\n");
    other.writeCnv("G", "GAME", "GAME", "OBJECT=L\nL:TYPE=STRING\n");
    other.writeCnv("G", "E1", "E1", "OBJECT=EV\nEV:TYPE=INTEGER\n");
    other.writeCnv("G", "S1", "S1", "OBJECT=Z\nZ:TYPE=INTEGER\n");
    ASSERT_TRUE(other.start("G"));
    other.frames(2);
    EXPECT_EQ(logB(), "");
    // The scene's own modules still load.
    EXPECT_NE(logA(), "");
}

} // namespace
} // namespace tandrel::test
