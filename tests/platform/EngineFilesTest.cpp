// The engine's own files: where the engine finds its folders, and which
// names a write must never reach, in the web edition's layout (program,
// library, updater, ini, "modules" and the games in one folder).
#include "platform/EngineFiles.h"

#include "platform/PathResolver.h"
#include "platform/Process.h"
#include "tests/support/EngineLayout.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using platform::EngineFiles;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::EngineLayout;
using tandrel::test::TempDir;

namespace fs = std::filesystem;

TEST(EngineFilesTest, FoldersAreTheProgramsAndModulesBesideTheLibraryUnlessSet) {
    // Here the engine is linked into the test program.
    EXPECT_EQ(fs::path(EngineFiles::programFolder()), fs::path(platform::Process::executableFolder()));
    EXPECT_EQ(fs::path(EngineFiles::libraryFolder()), fs::path(platform::Process::executableFolder()));
    EXPECT_EQ(fs::path(EngineFiles::modulesFolder()), fs::path(EngineFiles::libraryFolder()) / "modules");
    // The running program's own folder is protected as it is.
    const std::string self = platform::PathResolver::instance().toWindows(platform::Process::executablePath());
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(EngineFiles::isProtected(self));
    EXPECT_TRUE(EngineFiles::isProtected(self + ".new"));

    EngineFiles::setModulesFolder("/somewhere/else");
    EXPECT_EQ(EngineFiles::modulesFolder(), "/somewhere/else");
    EngineFiles::setModulesFolder(std::string());
    EngineFiles::setEngineFolderForTesting("/opt/game");
    EXPECT_EQ(EngineFiles::programFolder(), "/opt/game");
    EXPECT_EQ(EngineFiles::libraryFolder(), "/opt/game");
    EXPECT_EQ(EngineFiles::modulesFolder(), "/opt/game/modules");
    EngineFiles::setEngineFolderForTesting(std::string());
    EXPECT_EQ(fs::path(EngineFiles::programFolder()), fs::path(platform::Process::executableFolder()));
}

TEST(EngineFilesTest, WritesStayOffTheModulesFolderAndTheProgramsOwnFiles) {
    TempDir root;
    EngineLayout layout(root.path());
    root.write("Tandrel.ini", "[MAIN]\n");
    root.write("G/Dane/S1/a.cnv", "a");
    root.write("Dane/S1/b.cnv", "b");
    root.makeFolder("G/modules");
    root.makeFolder("outside");
    fs::create_directory_symlink(root / "modules", root / "G" / "plug");
    fs::create_directory_symlink(root.path(), root / "G" / "up");
    fs::create_directory_symlink(root / "G" / "Dane", root / "G" / "data");
    fs::create_symlink(root / "modules" / "moda.so", root / "G" / "Dane" / "mod.so");
    CurrentFolderGuard inRoot(root.path());

    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        // The modules folder, below it at any depth, in any case, through ".." and through links.
        {"modules\\evil.so", true},
        {"modules\\moda.so", true},
        {"MODULES\\EVIL.SO", true},
        {"Modules\\sub\\deeper\\x.so", true},
        {"modules", true},
        {"modules\\", true},
        {"G\\..\\modules\\evil.so", true},
        {"G\\plug\\evil.so", true},
        {"G\\PLUG", true},
        {"G\\Dane\\mod.so", true},
        // The files beside the program: the program, its library, the updater, the ini, new ones.
        {"tandrel", true},
        {"libTandrelWEB.so", true},
        {"LIBTANDRELWEB.SO", true},
        {"copy.exe", true},
        {"Tandrel.ini", true},
        {"libnew.so", true},
        {"G\\up\\tandrel", true},
        {"G\\Dane\\..\\..\\new.so", true},
        // Nowhere on the disk.
        {"", true},
        {"Q:\\nodrive\\x", true},
        // The games' folders, the data folders of a game whose folder is the program's, a game's own
        // "modules" and a link that stays among the games.
        {"G\\Dane\\S1\\a.cnv", false},
        {"G\\Dane\\S1\\new.dat", false},
        {"Dane\\S1\\b.cnv", false},
        {"Dane\\save.dat", false},
        {"G\\modules\\x.so", false},
        {"G\\data\\x.dat", false},
        {"modules2\\x.so", false},
        {"G\\up\\G\\x.dat", false},
        {"outside\\sub\\x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineFiles::isProtected(c.name), c.refused);
    }
    // The same place by its full name.
    const std::string full = platform::PathResolver::instance().toWindows((root / "modules" / "evil.so").string());
    EXPECT_TRUE(EngineFiles::isProtected(full));

    // The modules folder is wherever it is set, and only the set one is protected as such.
    EngineFiles::setModulesFolder((root / "outside").string());
    EXPECT_TRUE(EngineFiles::isProtected("outside\\sub\\x"));
    EXPECT_FALSE(EngineFiles::isProtected("modules\\evil.so"));
    EXPECT_TRUE(EngineFiles::isProtected("tandrel"));
}
