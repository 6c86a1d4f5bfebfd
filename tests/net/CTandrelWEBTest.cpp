// The web edition's install and uninstall with a downloader stand-in, in a
// private home (registry store and desktop entries of the test's own).

#include "net/CTandrelWEB.h"
#include "net/CTandrelWEBInstaller.h"
#include "platform/PathResolver.h"
#include "platform/RegistryStore.h"
#include "tests/net/WebFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tandrel::test {
namespace {

namespace fs = std::filesystem;
using Web = CTandrelWEB;

// Holds the game's own values and is used below the current user's root, while the uninstall key
// goes below the local machine's. Both end in the game's name, so another name needs other keys.
const CXString kGameKey("Software\\Orvenstead\\TandrelWeb\\demo");
const CXString kUninstallKey("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TandrelWEB_demo");

// Gives "" for a missing value, so comparing with "" can't tell a missing value from an empty one.
CXString get(Web::HKEY root, const CXString& key, const char* name) { return Web::get_registry(root, key, CXString(name)); }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CTandrelWEBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The archive also holds two folders that don't belong to the game. "demox" begins with
        // the game's name, so a plain prefix comparison without the separator would extract it
        // too.
        ASSERT_TRUE(makeGameArchive({{"demo/Tandrel.ini", "[MAIN]\n"},
                                     {"demo/Dane/a.txt", "A"},
                                     {"other/x.txt", "foreign"},
                                     {"demox/y.txt", "foreign too"}},
                                    archives / "demo.qar"));
        downloader.archive = archives / "demo.qar";
    }

    // Gives the registry store and the desktop entries a place of their own, so nothing is written
    // to the real user's home.
    PrivateHome home;
    // The archive lies outside the current folder, so an install finds none in "temp" unless the
    // downloader or the test puts it there.
    TempDir archives;
    TempDir dir;
    // Games are installed below the current folder, and this makes it the test's own. It is
    // destroyed before the folder, which can then be removed.
    CurrentFolderGuard inside{dir.path()};
    FakeDownloader downloader;
};

TEST_F(CTandrelWEBTest, InstallExtractsTheGameAndRecordsIt) {
    ASSERT_TRUE(Web::install(&downloader, CXString("demo"), CXString("Demo Game"), CXString("http://s/")));
    // One download, of the game's name with ".qar", from the server that install() was given.
    EXPECT_EQ(downloader.calls, std::vector<std::string>{"demo.qar@http://s/"});
    EXPECT_EQ(dir.read("demo/Dane/a.txt"), "A");
    EXPECT_FALSE(fs::exists(dir / "other"));
    EXPECT_FALSE(fs::exists(dir / "demox"));
    // The archive is deleted once it has been extracted.
    EXPECT_FALSE(fs::exists(dir / "temp" / "demo.qar"));

    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, kGameKey, "TimesPlayed").str(), "0");
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, kGameKey, "TotalTime").str(), "0");
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, kGameKey, "FullName").str(), "Demo Game");
    const std::string installed = get(Web::HKEY_CURRENT_USER, kGameKey, "InstallTime").str();
    // std::stoll throws on an empty string, so the test has to stop here if the value is missing.
    ASSERT_FALSE(installed.empty());
    EXPECT_GT(std::stoll(installed), 1700000000LL);
    EXPECT_EQ(get(Web::HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName").str(), "TandrelWEB - demo");
    const std::string launcher = Web::get_full_tdweb_path().str();
    // The launcher's path is in quotes because it may contain spaces.
    EXPECT_EQ(get(Web::HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString").str(),
              "\"" + launcher + "\" -uninstall -game demo");
    // HKEY_LOCAL_MACHINE keys sit in the same store, below their own top key.
    platform::RegistryStore store;
    // Keys of the current user, in contrast, are looked up in the store without any root before
    // them.
    EXPECT_TRUE(store.keyExists("HKEY_LOCAL_MACHINE\\" + kUninstallKey.str()));

    const std::string entry = readFile(home.applications() / "tandrelweb-demo.desktop");
    EXPECT_NE(entry.find("Name=TandrelWEB - demo\n"), std::string::npos) << entry;
    // Each argument has quotes of its own. The search starts at the closing quote of the program's
    // path, as that path differs from machine to machine.
    EXPECT_NE(entry.find("\" \"-uninstall\" \"-game\" \"demo\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Path=" + (dir / "demo").string() + "\n"), std::string::npos) << entry;
}

TEST_F(CTandrelWEBTest, AnInstalledGameIsLeftAsItIs) {
    ASSERT_TRUE(Web::install(&downloader, CXString("demo"), CXString("Demo"), CXString("s")));
    // Works as a marker: a second full install would set the count back to "0".
    Web::set_registry(Web::HKEY_CURRENT_USER, kGameKey, CXString("TimesPlayed"), CXString("7"));
    ASSERT_TRUE(Web::install(&downloader, CXString("demo"), CXString("Demo"), CXString("s")));
    EXPECT_EQ(downloader.calls.size(), 1u);
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, kGameKey, "TimesPlayed").str(), "7");

    // The folder without "InstallTime": a full install again, counters from "0".
    Web::delete_registry(Web::HKEY_CURRENT_USER, kGameKey, CXString("InstallTime"));
    // The folder alone doesn't count as installed; it takes the recorded time as well. Deleting
    // that one value is therefore enough to bring on a new download.
    ASSERT_TRUE(Web::install(&downloader, CXString("demo"), CXString("Demo"), CXString("s")));
    EXPECT_EQ(downloader.calls.size(), 2u);
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, kGameKey, "TimesPlayed").str(), "0");
}

TEST_F(CTandrelWEBTest, NothingIsRecordedWithoutTheGamesFolder) {
    struct Case {
        const char* name;
        bool succeed;
        bool archive;
        bool manager;
        // Downloads asked for. With no manager there is nobody to ask, so install() can only look
        // for an archive in place.
        std::size_t calls;
    };
    const Case cases[] = {
        {"failed download", false, true, true, 1},
        {"no archive", true, false, true, 1},
        {"no manager, no archive", true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDownloader fake;
        fake.succeed = c.succeed;
        // The failed download gets its archive too, so the missing success is what that case is
        // about.
        if (c.archive) fake.archive = downloader.archive;
        EXPECT_FALSE(Web::install(c.manager ? &fake : nullptr, CXString("demo"), CXString("Demo"), CXString("s")));
        EXPECT_EQ(fake.calls.size(), c.calls);
        EXPECT_FALSE(fs::exists(dir / "demo"));
        platform::RegistryStore store;
        // A failed install must leave nothing that would later pass for an installed game: no
        // folder, no key below either root and no desktop entry.
        EXPECT_FALSE(store.keyExists(kGameKey.str()));
        EXPECT_FALSE(store.keyExists("HKEY_LOCAL_MACHINE\\" + kUninstallKey.str()));
        EXPECT_FALSE(fs::exists(home.applications() / "tandrelweb-demo.desktop"));
    }
    // With no manager the archive already in "temp" is used.
    fs::create_directories(dir / "temp");
    fs::copy_file(downloader.archive, dir / "temp" / "demo.qar");
    EXPECT_TRUE(Web::install(nullptr, CXString("demo"), CXString("Demo"), CXString()));
    EXPECT_EQ(dir.read("demo/Dane/a.txt"), "A");
}

TEST_F(CTandrelWEBTest, NamesThatAreNoSingleFolderAreRefused) {
    // The folder really exists, so an uninstall of "a/b" that took the name as a path would find
    // something to delete. The check at the end would notice.
    dir.makeFolder("a/b");
    for (const char* game : {"", ".", "..", "a/b", "a\\b", "c:x"}) {
        SCOPED_TRACE(game);
        EXPECT_FALSE(Web::install(&downloader, CXString(game), CXString("x"), CXString("s")));
        // 1 means refused or failed. 0 means the game is gone, also when it wasn't there to begin
        // with.
        EXPECT_EQ(Web::uninstall(CXString(game)), 1);
    }
    // The name is refused before anything is downloaded.
    EXPECT_TRUE(downloader.calls.empty());
    EXPECT_TRUE(fs::exists(dir / "a" / "b"));
}

// SYSTEM's installer: the archive already in place (no download), then the uninstall.
TEST_F(CTandrelWEBTest, TheScriptInstallerUsesTheArchiveInPlace) {
    CMC_WebInstaller& installer = CTandrelWEBInstaller::instance();
    // This installer has no downloader behind it, so without an archive in "temp" the install
    // fails and makes no folder.
    EXPECT_FALSE(installer.install(CXString("demo"), CXString("Demo")));
    EXPECT_FALSE(fs::exists(dir / "demo"));
    fs::create_directories(dir / "temp");
    fs::copy_file(downloader.archive, dir / "temp" / "demo.qar");
    EXPECT_TRUE(installer.install(CXString("demo"), CXString("Demo")));
    EXPECT_EQ(dir.read("demo/Dane/a.txt"), "A");
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, kGameKey, "FullName").str(), "Demo");
    EXPECT_EQ(installer.uninstall(CXString("demo")), 0);
    EXPECT_FALSE(fs::exists(dir / "demo"));
    // Taken as a folder, ".." would be the parent of the current one.
    EXPECT_NE(installer.uninstall(CXString("..")), 0);
}

TEST_F(CTandrelWEBTest, UninstallRemovesFolderKeysAndEntries) {
    ASSERT_TRUE(Web::install(&downloader, CXString("demo"), CXString("Demo"), CXString("s")));
    // A key below the game's key, to show that the uninstall removes the whole branch and not just
    // the values install() wrote.
    Web::set_registry(Web::HKEY_CURRENT_USER, kGameKey + "\\Saves", CXString("Slot"), CXString("1"));
    EXPECT_EQ(Web::uninstall(CXString("demo")), 0);
    EXPECT_FALSE(fs::exists(dir / "demo"));
    platform::RegistryStore store;
    EXPECT_FALSE(store.keyExists(kGameKey.str()));
    EXPECT_FALSE(store.keyExists("HKEY_LOCAL_MACHINE\\" + kUninstallKey.str()));
    EXPECT_FALSE(fs::exists(home.applications() / "tandrelweb-demo.desktop"));
    // Nothing left to remove is still gone.
    EXPECT_EQ(Web::uninstall(CXString("demo")), 0);
}

TEST_F(CTandrelWEBTest, UninstallRemovesBelowPathAndNeverThroughALink) {
    // Lies outside the current folder, so a removal in here can only come from the Path value set
    // below.
    TempDir games;
    games.write("demo/x.txt", "x");
    games.write("kept/y.txt", "y");
    fs::create_directory_symlink(games / "kept", dir / "linked");
    // A recursive delete that followed this link would empty "kept". Only the link itself may go
    // with the game.
    fs::create_directory_symlink(games / "kept", games / "demo" / "inner");
    // The value is kept in Windows form, hence the conversion of the real folder.
    Web::set_registry(Web::HKEY_CURRENT_USER, CXString(Web::WEB_KEY), CXString("Path"),
                      CXString(platform::PathResolver::instance().toWindows(games.path().string()).c_str()));
    EXPECT_EQ(Web::uninstall(CXString("demo")), 0);
    EXPECT_FALSE(fs::exists(games / "demo"));
    EXPECT_EQ(games.read("kept/y.txt"), "y");

    // A Path that is no absolute folder: the current folder; a link there is not removed.
    Web::set_registry(Web::HKEY_CURRENT_USER, CXString(Web::WEB_KEY), CXString("Path"), CXString("relative"));
    // The current folder does hold this name, but as a link, so the uninstall reports failure and
    // leaves both the link and the folder behind it alone.
    EXPECT_EQ(Web::uninstall(CXString("linked")), 1);
    EXPECT_TRUE(fs::is_symlink(dir / "linked"));
    EXPECT_EQ(games.read("kept/y.txt"), "y");
}

TEST_F(CTandrelWEBTest, RegistryHelpers) {
    const CXString key("Software\\T");
    EXPECT_TRUE(Web::set_registry(Web::HKEY_CURRENT_USER, key, CXString("v199"), CXString(std::string(199, 'a'))));
    // Setting 200 characters reports success, yet the value reads back as "". The longest that can
    // be read is 199, and a longer one looks the same as a missing one.
    EXPECT_TRUE(Web::set_registry(Web::HKEY_CURRENT_USER, key, CXString("v200"), CXString(std::string(200, 'a'))));
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, key, "v199").GetLength(), 199);
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, key, "v200").str(), "");
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, key, "missing").str(), "");
    // The same key name below the other root is a separate key.
    EXPECT_EQ(get(Web::HKEY_LOCAL_MACHINE, key, "v199").str(), "");
    EXPECT_TRUE(Web::update_registry(Web::HKEY_CURRENT_USER, key, CXString("v199"), CXString("b")));
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, key, "v199").str(), "b");

    // The keys in between are made on the way, and the delete that follows takes the whole branch
    // below the given key.
    EXPECT_TRUE(Web::set_registry(Web::HKEY_CURRENT_USER, key + "\\A\\B", CXString("x"), CXString("1")));
    EXPECT_TRUE(Web::delete_registry_key(Web::HKEY_CURRENT_USER, key));
    EXPECT_EQ(get(Web::HKEY_CURRENT_USER, key + "\\A\\B", "x").str(), "");
    // Deleting a missing key is a failure here, unlike the uninstall of a game that is already
    // gone.
    EXPECT_FALSE(Web::delete_registry_key(Web::HKEY_CURRENT_USER, key));

    // The launcher's path: Path and File joined by one "\"; the running program while unset.
    EXPECT_TRUE(Web::get_full_tdweb_path().IsString());
    const CXString web(Web::WEB_KEY);
    Web::set_registry(Web::HKEY_CURRENT_USER, web, CXString("Path"), CXString("C:\\Games\\"));
    Web::set_registry(Web::HKEY_CURRENT_USER, web, CXString("File"), CXString("tandrel"));
    EXPECT_EQ(Web::get_full_tdweb_path().str(), "C:\\Games\\tandrel");
    // The same folder without the closing "\": the separator is added when missing and not doubled
    // when present.
    Web::set_registry(Web::HKEY_CURRENT_USER, web, CXString("Path"), CXString("C:\\Games"));
    EXPECT_EQ(Web::get_full_tdweb_path().str(), "C:\\Games\\tandrel");
}

} // namespace
} // namespace tandrel::test
