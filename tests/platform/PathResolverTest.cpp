/*
 * Checks how Windows-style names are turned into real paths on a case-sensitive disk, and back
 * again. The fixture builds a small tree for every test, and names are resolved either through the
 * shared resolver or through one given its own drive table. Relative names start at the current
 * folder, so tests that use them set it first. The later tests change the tree behind the
 * resolver's back, through the platform's own file calls and from several threads, to show that
 * cached listings never give an outdated answer there.
 */
#include "platform/PathResolver.h"

#include "platform/FileSystem.h"
#include "platform/StdioFile.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using platform::PathResolver;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

// "Zdjęcia/Łódź.txt" as the disk stores it (UTF-8) and as the engine names it (Windows-1250).
const char* const kPolishOnDisk = "Zdj\xC4\x99" "cia/\xC5\x81\xC3\xB3" "d\xC5\xBA.txt";
// The literal is cut after \xCA and \xD3 because a hex escape takes in every hex digit that
// follows: "\xCACIA" would swallow the C, and "\xD3D" the D.
const char* const kPolishUpperCp1250 = "ZDJ\xCA" "CIA\\\xA3\xD3" "D\x8F.TXT";

// A tree whose names differ from the engine's by case, with two folders
// that differ only by case.
class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.write("dane/Scenes/A.cnv", "scene");
        tmp.write("dane/same.txt", "lower");
        tmp.write("DANE/WAVS/x.WAV", "wave");
        tmp.write("DANE/same.txt", "upper");
        tmp.write(kPolishOnDisk, "polish");
    }

    std::string under(const std::string& relative) const { return (tmp.path() / relative).string(); }
    std::string windowsRoot() const { return resolver().toWindows(tmp.path().string()); }
    // One resolver serves the whole process, so its cache outlives a single test. Tests that count
    // reads or need other drives build their own.
    static PathResolver& resolver() { return PathResolver::instance(); }

    TempDir tmp;
};

} // namespace

TEST_F(PathResolverTest, MatchesEveryComponentIgnoringCase) {
    CurrentFolderGuard inTree(tmp.path());
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"Dane\\Scenes\\A.CNV", "dane/Scenes/A.cnv"},
        {"dane/scenes/a.cnv", "dane/Scenes/A.cnv"},
        {".\\Dane\\.\\Scenes\\\\A.cnv", "dane/Scenes/A.cnv"},
        // Only DANE holds WAVS: the folder that leads to the file wins.
        {"Dane\\Wavs\\X.wav", "DANE/WAVS/x.WAV"},
        {"Dane\\Scenes\\..\\WAVS\\x.wav", "DANE/WAVS/x.WAV"},
        // Both hold same.txt: the exact spelling wins.
        {"DANE\\same.txt", "DANE/same.txt"},
        {"dane\\SAME.TXT", "dane/same.txt"},
        {kPolishUpperCp1250, kPolishOnDisk},
        // Not there yet: the existing part is matched, the rest kept as given.
        {"Dane\\Scenes\\New File.TXT", "dane/Scenes/New File.TXT"},
        {"DANE\\wavs\\Sub\\New.wav", "DANE/WAVS/Sub/New.wav"},
        {"Zdj\xEA" "cia\\Nowy\\\xA3\xF3" "d\x9F.txt", "Zdj\xC4\x99" "cia/Nowy/\xC5\x81\xC3\xB3" "d\xC5\xBA.txt"},
    };
    // The resolver returns absolute paths even for relative names, hence under() around each
    // expected value.
    for (const auto& c : cases) EXPECT_EQ(resolver().resolve(c.name), under(c.expected)) << c.name;
}

TEST_F(PathResolverTest, DrivesAndRootsLeadToTheSamePlaces) {
    // The current folder is the parent of the tree, so the last check can start with the tree's
    // own folder name.
    CurrentFolderGuard inTree(tmp.path().parent_path());
    const std::string root = windowsRoot(); // "C:\tmp\tandrel-test-..."
    ASSERT_EQ(root.substr(0, 3), "C:\\");
    EXPECT_EQ(resolver().resolve(root + "\\dane\\SCENES\\a.cnv"), under("dane/Scenes/A.cnv"));
    // substr(2) cuts off "C:" and leaves a name that starts with a backslash. It has no drive
    // letter but must still count from the root, not from the current folder.
    EXPECT_EQ(resolver().resolve(root.substr(2) + "\\dane\\SCENES\\a.cnv"), under("dane/Scenes/A.cnv"));
    EXPECT_EQ(resolver().resolve("c:/"), "/");
    // Going up from the root stays at the root, so both ".." steps vanish and C:\tmp remains.
    EXPECT_EQ(resolver().resolve("C:\\..\\..\\tmp"), resolver().resolve("C:\\tmp"));
    EXPECT_EQ(resolver().resolve(tmp.path().filename().string() + "\\DANE\\wavs\\X.WAV"), under("DANE/WAVS/x.WAV"));
}

TEST_F(PathResolverTest, RefusesWhatNamesNoFile) {
    EXPECT_EQ(resolver().resolve(""), "");
    // The length 3 is needed: without it the string would end at the zero byte and become the
    // valid name "a".
    EXPECT_EQ(resolver().resolve(std::string("a\0b", 3)), "");
    PathResolver own(platform::Drives({{'C', "/", platform::DriveType::Fixed}}));
    // Only C is in this table, so a name on Q has no folder to lead to and gives an empty result.
    EXPECT_EQ(own.resolve("Q:\\x"), "");
}

TEST_F(PathResolverTest, InjectedDrivesMapLettersToTheirFolders) {
    tmp.write("disc/SETUP/Game.ini", "");
    tmp.makeFolder("local");
    PathResolver own(platform::Drives({{'C', under("local"), platform::DriveType::Fixed},
                                       {'D', under("disc"), platform::DriveType::CdRom}}));
    EXPECT_EQ(own.resolve("D:\\setup\\GAME.INI"), under("disc/SETUP/Game.ini"));
    // The ".." steps stop at the drive's own folder, disc, and do not climb into the tree around
    // it.
    EXPECT_EQ(own.resolve("d:\\..\\..\\Setup"), under("disc/SETUP"));
    EXPECT_EQ(own.resolve("C:\\x"), under("local/x"));
    EXPECT_EQ(own.toWindows(under("disc/SETUP/Game.ini")), "D:\\SETUP\\Game.ini");
    EXPECT_EQ(own.toWindows(under("disc")), "D:\\");
    // A path outside both drive folders has no Windows name, which is reported as an empty string.
    EXPECT_EQ(own.toWindows("/elsewhere"), "");
    // With no letter in the name, the drive is the one that holds the current folder. Standing in
    // disc/SETUP makes that D, so \setup\game.ini is looked up in disc and not in local.
    CurrentFolderGuard onDisc(under("disc/SETUP"));
    EXPECT_EQ(own.resolve("\\setup\\game.ini"), under("disc/SETUP/Game.ini"));
}

TEST_F(PathResolverTest, FilesMadeByOtherProgramsAppear) {
    CurrentFolderGuard inTree(tmp.path());
    // Nothing matches yet, so the name comes back as given. This also lets the resolver read the
    // folder before the file exists.
    EXPECT_EQ(resolver().resolve("Dane\\Scenes\\LATE.txt"), under("dane/Scenes/LATE.txt"));
    tmp.write("dane/Scenes/late.TXT", "late");
    EXPECT_EQ(resolver().resolve("Dane\\Scenes\\LATE.txt"), under("dane/Scenes/late.TXT"));
}

TEST_F(PathResolverTest, AStaleCachedNameIsLookedUpAgainOnOpen) {
    CurrentFolderGuard inTree(tmp.path());
    // This first look puts the old spelling in the cache; without it the open below would have
    // nothing stale to get past.
    EXPECT_EQ(resolver().resolve("dane\\scenes\\a.cnv"), under("dane/Scenes/A.cnv"));
    std::filesystem::rename(under("dane/Scenes/A.cnv"), under("dane/Scenes/a.CNV")); // another program
    platform::StdioFile file;
    ASSERT_TRUE(file.open("dane\\scenes\\a.cnv", "rb"));
    EXPECT_EQ(file.linuxPath(), under("dane/Scenes/a.CNV"));
    EXPECT_TRUE(platform::FileSystem::exists("DANE\\SCENES\\A.CNV"));
}

// Sets the time of change of every folder of the tree a minute back: a listing read now is then trusted
// until the folder changes again.
void backdateFolders(const std::filesystem::path& root) {
    const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
    // The recursive walk below yields only what lies under the root, so the root needs its own
    // call.
    std::filesystem::last_write_time(root, then);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_directory()) std::filesystem::last_write_time(entry.path(), then);
}

TEST_F(PathResolverTest, AFreshLookReadsAgainOnlyTheFoldersThatCanHoldTheChange) {
    PathResolver own(platform::Drives({{'C', tmp.path().string(), platform::DriveType::Fixed}}));
    backdateFolders(tmp.path());
    // The first look reads the listings, so the count taken further down starts from a filled
    // cache.
    EXPECT_EQ(own.resolveFresh("C:\\dane\\scenes\\missing.wav"), under("dane/Scenes/missing.wav"));

    // Other programs make files in the folders on the way: a missing file reads them no more.
    tmp.write("busy.txt", "");
    // These two files change the times of the root and of dane, but not of dane/Scenes, where the
    // missing file would have to be.
    tmp.write("dane/busy.txt", "");
    const std::size_t reads = own.folderReads();
    EXPECT_EQ(own.resolveFresh("C:\\dane\\scenes\\missing.wav"), under("dane/Scenes/missing.wav"));
    EXPECT_EQ(own.folderReads(), reads);

    // What changed where the names lead is still found: a file in the last folder, a folder renamed on the
    // way, a folder made on the way.
    tmp.write("dane/Scenes/LATE.wav", "");
    EXPECT_EQ(own.resolveFresh("C:\\dane\\scenes\\late.WAV"), under("dane/Scenes/LATE.wav"));
    // The two renames leave the same folder under a spelling that differs only by case. The change
    // shows in the listing of dane, not in that of the folder itself, so the resolver must look
    // one level up.
    std::filesystem::rename(under("dane/Scenes"), under("dane/SCENES2"));
    std::filesystem::rename(under("dane/SCENES2"), under("dane/sCeNeS"));
    EXPECT_EQ(own.resolveFresh("C:\\dane\\scenes\\A.cnv"), under("dane/sCeNeS/A.cnv"));
    tmp.write("dane/Music/x.ogg", "");
    EXPECT_EQ(own.resolveFresh("C:\\dane\\music\\X.OGG"), under("dane/Music/x.ogg"));
}

TEST_F(PathResolverTest, OwnWritesKeepTheCacheCurrent) {
    CurrentFolderGuard inTree(tmp.path());
    using platform::FileSystem;
    EXPECT_EQ(resolver().resolve("dane\\scenes\\a.cnv"), under("dane/Scenes/A.cnv"));
    ASSERT_TRUE(FileSystem::rename("dane\\scenes\\a.cnv", "Dane\\Scenes\\B.cnv"));
    EXPECT_EQ(resolver().resolve("dane\\scenes\\b.CNV"), under("dane/Scenes/B.cnv"));
    EXPECT_FALSE(FileSystem::exists("dane\\scenes\\a.cnv"));

    ASSERT_TRUE(FileSystem::makeDirectory("Dane\\Scenes\\Saves"));
    EXPECT_EQ(resolver().resolve("DANE\\SCENES\\SAVES\\1.sav"), under("dane/Scenes/Saves/1.sav"));
    ASSERT_TRUE(FileSystem::removeDirectory("dane\\scenes\\saves"));
    // With the folder gone, SAVES keeps the caller's spelling. A result with "Saves" would mean
    // that the removed entry was still cached.
    EXPECT_EQ(resolver().resolve("DANE\\SCENES\\SAVES\\1.sav"), under("dane/Scenes/SAVES/1.sav"));
}

TEST_F(PathResolverTest, ThreadsMayResolveWhileFilesComeAndGo) {
    // The root is worked out before the threads start, and full names are used throughout because
    // this test does not set the current folder.
    const std::string root = windowsRoot();
    std::vector<std::thread> readers;
    // Each reader adds only to its own element, so the counters need no lock. They are compared
    // after the joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i)
                if (resolver().resolve(root + "\\DANE\\SCENES\\a.CNV") != under("dane/Scenes/A.cnv")) ++wrong[t];
        });
    for (int i = 0; i < 100; ++i) {
        // The remainder gives ten names, each made and removed ten times, so the listing of the
        // folder being read keeps changing.
        const std::string name = root + "\\dane\\Scenes\\tmp" + std::to_string(i % 10) + ".txt";
        platform::StdioFile file;
        ASSERT_TRUE(file.open(name, "wb"));
        file.close();
        ASSERT_TRUE(platform::FileSystem::remove(name));
    }
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
