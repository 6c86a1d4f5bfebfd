// The real program in batch mode on fixture discs.
#include "BatchRun.h"
#include "InstallerFixtures.h"
#include "platform/IniDocument.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace installer_test;
using tandrel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// The fixture disc's "install.ini"; the option lines and the std list can be replaced.
std::string installIni(const std::string& options, const std::string& stdList) {
    // The text spells names differently from the disc on purpose: DATA.bin stands for data.bin and
    // tools\TWO.sh for Tools/two.sh, so the installer has to match names without regard to case.
    // The options land inside [Option] and stdList directly under [std], so both must be whole
    // lines ending in \r\n, or they would run into the next section header.
    return "[Language]\r\n0409=English\r\n0415=Polski\r\nNr=3\r\n0=English\r\n1=Polski\r\n2=ENGLISH\r\n"
           "[Option]\r\nPROGRAM_NAME=Demo\r\nDEINSTALLEXE_NAME=Uninst.exe\r\n" + options +
           "[min]\r\nfiles=1\r\n0=DATA.bin\r\n"
           "[std]\r\n" + stdList +
           "[max]\r\nfiles=2\r\n0=DATA.bin\r\n1=Extra\\big.dat\r\n"
           "[English]\r\nBitmap=Pic.bmp\r\nShortcuts=3\r\n"
           "Description0=Play Demo.lnk\r\nFile0=Demo.exe\r\nWork0=.\r\n"
           "Description1=Read me.lnk\r\nFile1=readme.txt\r\n"
           "Description2=Uninstall.lnk\r\nFile2=UNINST.EXE\r\n"
           "IDS_COMPANY_NAME=Orvenstead\r\nIDS_PROGRAM_NAME=Demo Game\r\nIDS_DOMYSLNY_KATALOG=C:\\Games\\Demo\r\n"
           "IDS_NAZWA_GRY=Demo\r\nIDS_NAZWA_GRY2=Demo Game\r\nIDS_KONIEC_INST=Installed.\r\n"
           "IDS_E_WRITEOFILE=Cannot write\r\nIDS_E_COPYING_FILES=Copying failed\r\nIDS_E_CREATING_SHORTCUT=No shortcuts\r\n"
           "IDS_LICENCE_FILE_NAME=licence.txt\r\n"
           "OTHERFILES=2\r\nMessage0=Run one?\r\nExe0=Tools\\one.sh\r\nMessage1=Run two?\r\nExe1=tools\\TWO.sh\r\n"
           "[Polski]\r\nShortcuts=1\r\nDescription0=Graj.lnk\r\nFile0=Demo.exe\r\n"
           "IDS_COMPANY_NAME=Orvenstead\r\nIDS_PROGRAM_NAME=Demo PL\r\nIDS_DOMYSLNY_KATALOG=C:\\Gry\\Demo\r\n";
}

// Each entry tries another form: a name in other case, a folder with a trailing backslash, a
// package whose name ends in .txt, a package in a subfolder, and plain files. The count in files=
// must match the numbered lines, here 0 to 6.
const char* const STD_LIST =
    "files=7\r\n0=Data.BIN\r\n1=Sounds\\\r\n2=a.snd.txt\r\n3=Voice\\talk.snd\r\n4=install.ini\r\n5=DEMO.EXE\r\n6=readme.txt\r\n";

// Everything a test touches lies below dir: the disc, the encoder's work folder and a home folder
// that takes all the installer writes. Removing home therefore brings back the state before any
// installation, while makeDisc renews the disc alone. The path helpers must agree with env and
// with the names in installIni.
class BatchInstallTest : public ::testing::Test {
protected:
    // The packages on the disc hold real Vorbis and Speex data made by these tools, so without
    // them no disc can be built. A skip in SetUp also keeps the test body from running.
    void SetUp() override {
        if (!haveTool("oggenc") || !haveTool("speexenc")) GTEST_SKIP() << "vorbis-tools and speex are needed";
        makeDisc("show_licence=false\r\nshow_install_mode=true\r\n", STD_LIST);
    }

    // Builds a whole new disc and leaves home as it is, so a test that loops over discs clears
    // home itself. A failed ASSERT leaves only this method; when SetUp is the caller, it also
    // stops the test body from starting.
    void makeDisc(const std::string& options, const std::string& stdList) {
        const fs::path tools = dir / "encode";
        fs::create_directories(tools);
        disc = dir / "disc";
        // Starting from nothing keeps files of an earlier disc out of the new one. It also lets
        // the rename at the end succeed on a second call, since a non-empty Tools folder in the
        // way would make it fail.
        fs::remove_all(disc);
        writeFile(disc / "install.ini", installIni(options, stdList));
        writeFile(disc / "data.bin", "data bytes");
        writeFile(disc / "Sounds" / "a.wav", "a");
        writeFile(disc / "Sounds" / "B.TXT", "b");
        // The [std] entry for Sounds takes the files directly in that folder; this one, a level
        // deeper, has to stay behind.
        writeFile(disc / "Sounds" / "sub" / "c.txt", "not copied");
        // At 300000 bytes this is well above the 100000 byte limit of the full-disk test, whose
        // other copied files stay far below it.
        writeFile(disc / "Extra" / "big.dat", std::string(300000, 'x'));
        writeFile(disc / "demo.exe", "MZ");
        writeFile(disc / "readme.txt", "read me");
        writeFile(disc / "licence.txt", "terms");
        const std::string hello = encodeVorbis(tools, "hello", wavSignal(1, 22050, 11025, 0.5));
        const std::string bye = encodeSpeex(tools, "bye", wavSignal(1, 16000, 8000, 0.4), false);
        ASSERT_FALSE(hello.empty());
        ASSERT_FALSE(bye.empty());
        // The three members cover the three kinds of record: 0 for Vorbis, 1 for Speex and 2 for
        // anything else. The first two come out as voice/hello.wav and voice/bye.wav, in lower
        // case; other.bin is expected to leave no file.
        writeFile(disc / "voice" / "talk.snd", record(0, "Hello.OGG", hello) + record(1, "bye.spx", bye) + record(2, "other.bin", "raw"));
        // The contents make this a package, not its name: despite the .txt ending it must be
        // unpacked to note.wav, and no a.snd.txt may appear in the target.
        writeFile(disc / "a.snd.txt", record(0, "Note.ogg", hello));
        for (const char* script : {"tools/one.sh", "tools/two.sh"}) {
            // The script appends its first argument to the file named by MARKER, so the marker
            // shows which programs ran, in what order and with what argument.
            writeFile(disc / script, "#!/bin/sh\necho \"$1\" >> \"$MARKER\"\n");
            fs::permissions(disc / script, fs::perms::owner_all);
        }
        // After this the folder is Tools and the scripts are one.sh and two.sh. Exe0 matches that
        // exactly, while Exe1, tools\TWO.sh, differs in both the folder and the file name.
        fs::rename(disc / "tools", disc / "Tools");
    }

    // runInstaller passes on only a few variables of the test's own environment, so these decide
    // where the program writes. Leaving out HOME or an XDG folder would take away the redirection
    // into the temporary folder.
    std::map<std::string, std::string> env(const std::string& lang = "en_US.UTF-8") const {
        return {{"HOME", (dir / "home").string()},
                {"XDG_DATA_HOME", (dir / "home" / "data").string()},
                {"XDG_CONFIG_HOME", (dir / "home" / "config").string()},
                {"LANG", lang},
                {"MARKER", (dir / "marker.txt").string()}};
    }

    // The target is given outright, so the default folder named in install.ini does not matter
    // here. The additional switches come last.
    std::vector<std::string> args(std::vector<std::string> more = {}) const {
        std::vector<std::string> all{"--batch", "--source", disc.string(), "--target", target().string()};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    // Lying below home, the target disappears together with the registry, the menu entries and the
    // record when a test removes home.
    fs::path target() const { return dir / "home" / "Games" / "Demo"; }
    fs::path registry() const { return dir / "home" / "config" / "tandrel" / "registry.ini"; }
    // The two folder names are IDS_COMPANY_NAME and IDS_PROGRAM_NAME of the [English] section; a
    // Polish installation gets another group.
    fs::path group() const { return dir / "home" / "data" / "applications" / "Orvenstead" / "Demo Game"; }
    // Demo_English is PROGRAM_NAME, an underscore and the language used. The same name identifies
    // the record, the registry keys and the argument of --uninstall, so an installation in another
    // language is separate.
    fs::path uninstallEntry() const { return dir / "home" / "data" / "applications" / "tandrel-install-Demo_English.desktop"; }
    fs::path installRecord() const { return dir / "home" / "data" / "tandrel-install" / "Demo_English.list"; }
    // The Exec line of the removal's menu entries.
    static std::string uninstallExec() { return "Exec=\"" + std::string(TANDREL_INSTALL_PROGRAM) + "\" --uninstall \"Demo_English\""; }
    // Without --batch the program wants to ask before it removes anything, which a run without a
    // display cannot do.
    std::vector<std::string> uninstall(bool batch = true) const {
        std::vector<std::string> all{"--uninstall", "Demo_English"};
        if (batch) all.push_back("--batch");
        return all;
    }

    // Gives the text between the quotes, or nullopt when the key or the name is absent. For
    // sz:"English", 12 characters long, substr(4, 7) drops the four characters sz:" and the
    // closing quote. A raw value of fewer than four characters would make substr throw.
    std::optional<std::string> registryValue(const std::string& key, const std::string& name) const {
        const auto raw = platform::IniDocument(readFile(registry())).get(key, name);
        if (!raw) return std::nullopt;
        return raw->substr(4, raw->size() - 5);  // sz:"..."
    }

    TempDir dir;
    fs::path disc;
};

} // namespace

// No --type is given, so the [std] list is installed. The checks follow the result outwards:
// files, registry, menu entries, then the closing message.
TEST_F(BatchInstallTest, TheStandardInstallation) {
    const auto discBefore = snapshot(disc);
    const RunResult result = runInstaller(args(), env());
    ASSERT_EQ(result.status, 0) << result.errors;
    const auto copied = snapshot(target());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : copied) names.push_back(name);
    // The map sorts by byte value, so capitals come before small letters: DEMO.EXE precedes
    // Data.BIN because E is less than a. Folders end in a slash. Comparing the whole list also
    // proves that Sounds/sub/c.txt and the package member other.bin were left out.
    EXPECT_EQ(names, (std::vector<std::string>{"DEMO.EXE", "Data.BIN", "Sounds/", "Sounds/B.TXT", "Sounds/a.wav", "install.ini", "note.wav", "readme.txt", "voice/", "voice/bye.wav",
                                               "voice/hello.wav"}));
    EXPECT_EQ(copied.at("Data.BIN"), "data bytes");
    // RIFF is the start of a WAV file, so the member was decoded and not merely renamed.
    EXPECT_EQ(copied.at("voice/hello.wav").substr(0, 4), "RIFF");
    EXPECT_EQ(copied.at("voice/bye.wav").substr(0, 4), "RIFF");
    // The copy of install.ini names the language; the disc is unchanged.
    EXPECT_EQ(platform::IniDocument(copied.at("install.ini")).get("Option", "Language"), "English");
    EXPECT_EQ(snapshot(disc), discBefore);
    // Copies are writable by their owner.
    struct stat info{};
    ASSERT_EQ(stat((target() / "Data.BIN").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IWUSR);
    // Registry values, in Windows form.
    EXPECT_EQ(registryValue("Software\\Orvenstead\\Demo_English", "Lang"), "English");
    const auto path = registryValue("Software\\Orvenstead\\Demo_English", "ProgramPath");
    // The value is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(path);
    EXPECT_EQ(path->substr(0, 3), "C:\\");
    EXPECT_NE(path->find("\\Games\\Demo"), std::string::npos);
    const std::string uninstall = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo_English";
    EXPECT_EQ(registryValue(uninstall, "DisplayName"), "Demo Game");
    // The uninstall entry runs this installer's removal of the installation (not the disc's Windows program).
    const auto command = registryValue(uninstall, "UninstallString");
    ASSERT_TRUE(command);
    // The opening quote matters: the program's path may contain spaces, and the quotes keep it one
    // word, apart from the switches after it.
    EXPECT_EQ(command->substr(0, 4), "\"C:\\");
    EXPECT_NE(command->find("\\tandrel-install\" --uninstall \"Demo_English\""), std::string::npos) << *command;
    // The menu entries, the uninstaller's record running the same removal; every entry is valid.
    const auto entries = snapshot(group());
    // One entry for each of the three shortcuts in [English], with .lnk turned into .desktop. The
    // snapshot lists folders and links too, so the count also rules out strays.
    EXPECT_EQ(entries.size(), 3u);
    ASSERT_TRUE(entries.count("Play Demo.desktop"));
    // Work0 is a dot, which stands for the target folder and becomes the working directory of the
    // entry.
    EXPECT_NE(entries.at("Play Demo.desktop").find("Path=" + target().string() + "\n"), std::string::npos);
    // A text file cannot be started itself, so its entry hands it to the desktop's opener.
    EXPECT_NE(entries.at("Read me.desktop").find("Exec=xdg-open"), std::string::npos);
    ASSERT_TRUE(entries.count("Uninstall.desktop"));
    // File2 is UNINST.EXE and DEINSTALLEXE_NAME is Uninst.exe, equal but for case, which marks
    // this shortcut as the uninstaller. The disc has no such file, and the entry is still made.
    // The newline in the search shows that nothing follows the command on its line.
    EXPECT_NE(entries.at("Uninstall.desktop").find(uninstallExec() + "\n"), std::string::npos);
    // As the web edition's, a hidden menu entry stands for the uninstall entry.
    const std::string hidden = readFile(uninstallEntry());
    EXPECT_NE(hidden.find("NoDisplay=true\n"), std::string::npos);
    EXPECT_NE(hidden.find("Name=Demo Game\n"), std::string::npos);
    EXPECT_NE(hidden.find(uninstallExec() + "\n"), std::string::npos);
    // The validator is a separate tool, so its checks are left out where it is not installed,
    // without skipping the test.
    if (haveTool("desktop-file-validate")) {
        for (const auto& [name, bytes] : entries)
            EXPECT_TRUE(run("desktop-file-validate '" + (group() / name).string() + "'")) << name;
        EXPECT_TRUE(run("desktop-file-validate '" + uninstallEntry().string() + "'"));
    }
    // This is IDS_KONIEC_INST from the disc. In batch mode the closing message goes to the error
    // stream even on success, so text there does not mean a failure.
    EXPECT_NE(result.errors.find("Installed."), std::string::npos);
}

// Each row is a fresh disc and a fresh home. Together they fix how the language is chosen, which
// spellings of show_licence count as true, and when --type is obeyed.
TEST_F(BatchInstallTest, RunsTable) {
    struct Case {
        const char* what;
        std::string options;            // "" keeps the default ones
        std::vector<std::string> extra; // switches
        std::string lang;
        // 0 is a finished installation; 2 is a run that needed the licence accepted and was not
        // told so.
        int status;
        // Names here are compared with their case. [min] writes DATA.bin and [std] writes Data.BIN
        // for the same disc file, so the spelling in the target tells which list was used.
        std::vector<std::string> present;  // below the target
        std::vector<std::string> absent;
        // The language appears in two places, the copied install.ini and the registry key's name,
        // and both are checked against this.
        std::string languageUsed;          // "" when nothing may be written
    } cases[] = {
        {"language from its key (pl)", "", {}, "pl_PL.UTF-8", 0, {"Data.BIN"}, {}, "Polski"},
        {"language from --language", "", {"--language", "Polski"}, "en_US.UTF-8", 0, {"Data.BIN"}, {}, "Polski"},
        {"unlisted system language takes the first offered", "", {}, "de_DE.UTF-8", 0, {"Data.BIN"}, {}, "English"},
        {"licence TRUE without --accept-licence", "show_licence=TRUE\r\n", {}, "en_US.UTF-8", 2, {}, {"Data.BIN"}, ""},
        {"licence TRUE accepted", "show_licence=TRUE\r\n", {"--accept-licence"}, "en_US.UTF-8", 0, {"Data.BIN"}, {}, "English"},
        {"licence \"yes\" is not shown", "show_licence=yes\r\n", {}, "en_US.UTF-8", 0, {"Data.BIN"}, {}, "English"},
        {"--type min", "show_install_mode=true\r\n", {"--type", "min"}, "en_US.UTF-8", 0, {"DATA.bin"}, {"Data.BIN", "Sounds", "DEMO.EXE"}, "English"},
        {"--type max", "show_install_mode=true\r\n", {"--type", "max"}, "en_US.UTF-8", 0, {"DATA.bin", "Extra/big.dat"}, {"Sounds"}, "English"},
        {"no type page: std", "show_install_mode=false\r\n", {"--type", "min"}, "en_US.UTF-8", 0, {"Sounds/a.wav"}, {}, "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the row before could satisfy present or break absent, and the check that
        // home does not exist would mean nothing.
        fs::remove_all(dir / "home");
        // An empty options string puts in show_licence=false alone, with no show_install_mode
        // line. The rows that rely on this pass no --type either.
        makeDisc(c.options.empty() ? "show_licence=false\r\n" : c.options, STD_LIST);
        const RunResult result = runInstaller(args(c.extra), env(c.lang));
        EXPECT_EQ(result.status, c.status) << result.errors;
        for (const std::string& p : c.present) EXPECT_TRUE(fs::exists(target() / p)) << p;
        for (const std::string& p : c.absent) EXPECT_FALSE(fs::exists(target() / p)) << p;
        if (c.languageUsed.empty()) {
            // A refused licence must stop the run before any folder is made, so even home itself
            // may not appear.
            EXPECT_FALSE(fs::exists(dir / "home")) << "something was written";
        } else {
            EXPECT_EQ(platform::IniDocument(readFile(target() / "install.ini")).get("Option", "Language"), c.languageUsed);
            EXPECT_EQ(registryValue("Software\\Orvenstead\\Demo_" + c.languageUsed, "Lang"), c.languageUsed);
        }
    }
}

TEST_F(BatchInstallTest, OptionalProgramsRunOnlyWhenNamed) {
    RunResult result = runInstaller(args(), env());
    ASSERT_EQ(result.status, 0) << result.errors;
    // Without --optional the programs are neither asked about nor run in batch mode.
    EXPECT_FALSE(fs::exists(dir / "marker.txt"));
    result = runInstaller(args({"--optional", "1"}), env());
    ASSERT_EQ(result.status, 0) << result.errors;
    // The number is the index of the Message and Exe pair, so 1 is the second program. The
    // argument it receives is the name as install.ini spells it, not as the disc does.
    EXPECT_EQ(readFile(dir / "marker.txt"), "tools\\TWO.sh\n");
    // The scripts append, so the line of the last run would otherwise stand before the two
    // expected next.
    fs::remove(dir / "marker.txt");
    result = runInstaller(args({"--optional", "0,1"}), env());
    EXPECT_EQ(readFile(dir / "marker.txt"), "Tools\\one.sh\ntools\\TWO.sh\n");
}

// Both runs use the same program name and language, so they share one registry key although the
// targets differ. The later run must win everywhere: path, uninstall command and record.
TEST_F(BatchInstallTest, AReinstallReplacesTheRegistryValues) {
    ASSERT_EQ(runInstaller(args(), env()).status, 0);
    const auto first = registryValue("Software\\Orvenstead\\Demo_English", "ProgramPath");
    std::vector<std::string> second{"--batch", "--source", disc.string(), "--target", (dir / "home" / "Other").string()};
    ASSERT_EQ(runInstaller(second, env()).status, 0);
    const auto replaced = registryValue("Software\\Orvenstead\\Demo_English", "ProgramPath");
    ASSERT_TRUE(first && replaced);
    EXPECT_NE(*first, *replaced);
    EXPECT_NE(replaced->find("\\Other"), std::string::npos);
    EXPECT_NE(registryValue("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo_English",
                            "UninstallString")->find("--uninstall \"Demo_English\""), std::string::npos);
    // The removal now takes the files of the second target.
    EXPECT_NE(readFile(installRecord()).find("\ntarget " + (dir / "home" / "Other").string() + "\n"), std::string::npos);
    // One value of each name.
    const std::string text = readFile(registry());
    // The first and the last occurrence are the same only if the name stands in the file once; a
    // second value added beside the old one would make them differ. That it occurs at all was
    // established above.
    EXPECT_EQ(text.find("ProgramPath"), text.rfind("ProgramPath"));
}

// The failure comes after the files are copied, so the run ends with status 1 but still leaves
// registry values: Program in place of ProgramPath, along with Lang and the uninstall entry's
// DisplayName.
TEST_F(BatchInstallTest, AShortcutFailureWritesProgramAndLang) {
    // A plain file with the folder's name makes it impossible to create the menu group below it.
    writeFile(dir / "home" / "data" / "applications", "a file where the menu folder should be");
    const RunResult result = runInstaller(args(), env());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("No shortcuts"), std::string::npos) << result.errors;
    EXPECT_TRUE(registryValue("Software\\Orvenstead\\Demo_English", "Program"));
    EXPECT_EQ(registryValue("Software\\Orvenstead\\Demo_English", "Lang"), "English");
    EXPECT_FALSE(registryValue("Software\\Orvenstead\\Demo_English", "ProgramPath"));
    EXPECT_TRUE(registryValue("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo_English",
                              "DisplayName"));
}

// The file is needed before anything else can be decided, so the error must come before the first
// write, and home may not even be created.
TEST_F(BatchInstallTest, AMissingInstallIniIsAClearErrorAndWritesNothing) {
    fs::remove(disc / "install.ini");
    const RunResult result = runInstaller(args(), env());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("install.ini"), std::string::npos) << result.errors;
    EXPECT_FALSE(fs::exists(dir / "home"));
}

// Each row puts one bad entry after a good one. The bad one must be reported by name and end the
// run with status 1, and nothing outside home may change.
TEST_F(BatchInstallTest, HostileNamesAndDamagedPackagesStayInsideTheTarget) {
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    writeFile(outside / "x", "outside file");
    fs::create_directory_symlink(outside, disc / "link");
    struct Case {
        const char* what;
        // This is the text as it stands in install.ini. The error message has to repeat it
        // unchanged, backslashes included.
        std::string entry;
        // A record begins with three numbers of four bytes: its kind, the data length and the name
        // length; the name and the data follow. In the row with 260, the 261 letters are 260 of
        // name and 1 of data, so the lengths add up and only the long name is wrong. In the next
        // row 1000 bytes of data are announced, but the file ends after the five of a.ogg.
        std::string package;  // bytes of disc file "bad.snd" when not empty
    } cases[] = {
        {"parent folder", "..\\x", ""},
        {"drive", "C:\\x", ""},
        {"absolute", "/etc/x", ""},
        {"a symlink out of the disc", "link\\x", ""},
        {"package name of 260", "bad.snd", [] { std::string h; putLe(h, 0, 4); putLe(h, 1, 4); putLe(h, 260, 4); return h + std::string(261, 'a'); }()},
        {"package data past the end", "bad.snd", [] { std::string h; putLe(h, 0, 4); putLe(h, 1000, 4); putLe(h, 5, 4); return h + "a.ogg"; }()},
        {"package member ..\\", "bad.snd", record(0, "..\\evil.ogg", "x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "home");
        // Data.BIN comes first, so it is already copied when the bad entry is reached. The last
        // check of the loop relies on this order.
        makeDisc("show_licence=false\r\n", "files=2\r\n0=Data.BIN\r\n1=" + c.entry + "\r\n");
        if (!c.package.empty()) writeFile(disc / "bad.snd", c.package);
        // Taken after the disc is finished and home removed, so a difference later can come only
        // from the run itself.
        const auto before = snapshot(dir.path());
        const RunResult result = runInstaller(args(), env());
        EXPECT_EQ(result.status, 1) << result.errors;
        EXPECT_NE(result.errors.find("Cannot write " + c.entry), std::string::npos) << result.errors;
        if (!c.package.empty()) EXPECT_NE(result.errors.find("damaged"), std::string::npos) << result.errors;
        // Only the target changed.
        auto after = snapshot(dir.path());
        // rfind with position 0 tests whether the path starts with home/. erase returns the next
        // element, so the iterator moves on by itself only when nothing was erased.
        for (auto it = after.begin(); it != after.end();) {
            if (it->first.rfind("home/", 0) == 0 || it->first == "home/") it = after.erase(it);
            else ++it;
        }
        auto expected = before;
        for (auto it = expected.begin(); it != expected.end();) {
            if (it->first.rfind("home/", 0) == 0) it = expected.erase(it);
            else ++it;
        }
        EXPECT_EQ(after, expected);
        // Registry values are written only once the files are in place, so a failed copy leaves
        // none, although the files copied before it stay.
        EXPECT_FALSE(fs::exists(registry()));
        EXPECT_TRUE(fs::exists(target() / "Data.BIN"));
    }
}

TEST_F(BatchInstallTest, ATargetSymlinkOutIsNotFollowed) {
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    fs::create_directories(target());
    // The [std] list copies a.wav and B.TXT into Sounds. Were the link followed, both would land
    // in the outside folder, which must still be empty afterwards.
    fs::create_directory_symlink(outside, target() / "Sounds");
    const RunResult result = runInstaller(args(), env());
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(BatchInstallTest, AnUnreadableSourceIsReportedAndARerunCompletes) {
    fs::remove(disc / "data.bin");
    // The name is still found on the disc, so the failure comes from reading it and not from
    // looking it up.
    fs::create_directory(disc / "data.bin");  // a folder where a file should be
    RunResult result = runInstaller(args(), env());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("Cannot write Data.BIN (Is a directory)"), std::string::npos) << result.errors;
    // A copy that fails must not leave its temporary file behind, under whatever folder of the
    // target.
    for (const auto& [name, bytes] : snapshot(target())) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_FALSE(fs::exists(registry()));
    fs::remove(disc / "data.bin");
    writeFile(disc / "data.bin", "data bytes");
    result = runInstaller(args(), env());
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(readFile(target() / "Data.BIN"), "data bytes");
}

TEST_F(BatchInstallTest, AFullDiskLeavesNoPartialFileAndARerunCompletes) {
    // Short on purpose: a small file that fits under the limit and then the one that does not, so
    // it is clear which copy fails.
    makeDisc("show_licence=false\r\n", "files=2\r\n0=Data.BIN\r\n1=Extra\\big.dat\r\n");
    ASSERT_EQ(runInstaller(args(), env()).status, 0);  // an earlier installation's registry values
    const std::string registryBefore = readFile(registry());
    // Only the files go; the registry of the first run stays, so the test can show that the
    // failing run does not touch it.
    fs::remove_all(target());
    // The limit applies to each file, not to their sum. Since runInstaller has SIGXFSZ ignored, a
    // write past 100000 bytes fails with an error the program can report; otherwise the signal
    // would end it.
    RunResult result = runInstaller(args(), env(), 100000);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("Cannot write Extra\\big.dat (File too large)"), std::string::npos) << result.errors;
    const auto left = snapshot(target());
    // The incomplete copy may not appear under its final name, where a later look would take it
    // for a finished file.
    EXPECT_FALSE(left.count("Extra/big.dat"));
    for (const auto& [name, bytes] : left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_EQ(readFile(registry()), registryBefore);
    result = runInstaller(args(), env());
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(fs::file_size(target() / "Extra" / "big.dat"), 300000u);
}

// The uninstall entry's removal (what the menu entries run, here without its question) takes exactly what the
// installation wrote: its files, the folders it made once they are empty, its menu entries, its registry values
// and its record. A game's save in the target folder stays, and so does the folder that holds it.
TEST_F(BatchInstallTest, TheUninstallEntryRemovesWhatTheInstallationWrote) {
    // A sibling of the target below Games. It shows that the removal takes neither a neighbour's
    // files nor the parent folder they share.
    const fs::path neighbour = dir / "home" / "Games" / "Neighbour" / "keep.txt";
    struct Case {
        const char* what;
        bool save;  // the game left a save in its folder
    } cases[] = {{"without a save", false}, {"with a save", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "home");
        ASSERT_EQ(runInstaller(args(), env()).status, 0);
        writeFile(neighbour, "not the game's");
        // Written after the installation, so it is not in the record, and neither is its saves
        // folder.
        if (c.save) writeFile(target() / "saves" / "slot1.sav", "progress");
        ASSERT_TRUE(fs::exists(installRecord()));
        const std::string registryKey = "Software\\Orvenstead\\Demo_English";
        const std::string uninstallKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo_English";

        // Without a display the question cannot be asked: nothing is removed.
        RunResult result = runInstaller(uninstall(false), env());
        EXPECT_EQ(result.status, 2) << result.errors;
        EXPECT_TRUE(fs::exists(target() / "Data.BIN"));
        EXPECT_TRUE(fs::exists(uninstallEntry()));

        result = runInstaller(uninstall(), env());
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_FALSE(fs::exists(uninstallEntry()));
        // The company folder was made for this group and is empty now, so it goes. The
        // applications folder stays, although this installation had to create it in the cleared
        // home, because it is shared with other programs.
        EXPECT_FALSE(fs::exists(dir / "home" / "data" / "applications" / "Orvenstead"));
        EXPECT_TRUE(fs::is_directory(dir / "home" / "data" / "applications"));
        EXPECT_FALSE(fs::exists(installRecord()));
        EXPECT_FALSE(registryValue(registryKey, "ProgramPath"));
        EXPECT_FALSE(registryValue(registryKey, "Lang"));
        EXPECT_FALSE(registryValue(uninstallKey, "DisplayName"));
        EXPECT_FALSE(registryValue(uninstallKey, "UninstallString"));
        EXPECT_EQ(readFile(neighbour), "not the game's");
        if (c.save) {
            // Equality with the whole map shows both sides at once: the save is intact, and every
            // installed file and folder around it is gone.
            EXPECT_EQ(snapshot(target()), (std::map<std::string, std::string>{{"saves/", ""}, {"saves/slot1.sav", "progress"}}));
            // Keeping the folder is not a failure: the status is 0, and the message tells why the
            // folder is still there.
            EXPECT_NE(result.errors.find("kept " + target().string()), std::string::npos) << result.errors;
        } else {
            EXPECT_FALSE(fs::exists(target()));
        }
        // Nothing is left to remove.
        result = runInstaller(uninstall(), env());
        EXPECT_EQ(result.status, 1) << result.errors;
        EXPECT_NE(result.errors.find("no record"), std::string::npos) << result.errors;
    }
}

// A record changed behind the installer's back (or a folder replaced by a link) never leads the removal out of
// the target folder or the menu entries' folder: such entries stay, links are removed themselves, and the
// registry values and the record stay for a later attempt. Names that could lead out of the record's folder
// are refused.
TEST_F(BatchInstallTest, RemovalStaysInsideTheTargetAndTheMenuFolder) {
    ASSERT_EQ(runInstaller(args(), env()).status, 0);
    const fs::path outside = dir / "outside";
    // Each item outside is bait for one route: x for a file line, y.desktop for an entry line,
    // linked for a file replaced by a link, sounds for a folder replaced by a link, and empty for
    // a folder line.
    writeFile(outside / "x", "x");
    writeFile(outside / "y.desktop", "y");
    writeFile(outside / "linked", "linked");
    writeFile(outside / "sounds" / "a.wav", "a");
    fs::create_directories(outside / "empty");
    // A copied file replaced by a link out, and a copied folder replaced by a link to a folder outside.
    fs::remove(target() / "Data.BIN");
    fs::create_symlink(outside / "linked", target() / "Data.BIN");
    // The real folder has to go first, since a link cannot be created over an existing name.
    fs::remove_all(target() / "Sounds");
    fs::create_directory_symlink(outside / "sounds", target() / "Sounds");
    std::string record = readFile(installRecord());
    // Each line of the record is a kind, a space and an absolute path. The second path lies in the
    // target but goes out and back in through two dots.
    record += "file " + (outside / "x").string() + "\nfile " + (target() / ".." / "Demo" / "DEMO.EXE").string() + "\n";
    record += "entry " + (outside / "y.desktop").string() + "\nfolder " + (outside / "empty").string() + "\n";
    writeFile(installRecord(), record);

    const RunResult result = runInstaller(uninstall(), env());
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_NE(result.errors.find("refused " + (outside / "x").string()), std::string::npos) << result.errors;
    EXPECT_EQ(readFile(outside / "x"), "x");
    EXPECT_EQ(readFile(outside / "y.desktop"), "y");
    EXPECT_EQ(readFile(outside / "linked"), "linked");
    EXPECT_EQ(readFile(outside / "sounds" / "a.wav"), "a");
    EXPECT_TRUE(fs::is_directory(outside / "empty"));
    // exists on a path follows links; symlink_status looks at the link itself, so even a link
    // pointing nowhere would be noticed here.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target() / "Data.BIN")));
    EXPECT_TRUE(fs::exists(installRecord()));
    EXPECT_TRUE(registryValue("Software\\Orvenstead\\Demo_English", "ProgramPath"));

    // Names that are no installation's.
    for (const char* name : {"../Demo_English", "..", "a/b", ""}) {
        SCOPED_TRACE(name);
        const RunResult refused = runInstaller({"--uninstall", name, "--batch"}, env());
        EXPECT_EQ(refused.status, 1) << refused.errors;
    }
    EXPECT_TRUE(fs::exists(installRecord()));
}

// The sample disc of tests/installer/sample-disc (the one the README describes to authors), installed as an
// author would try it: each language its own installation with its own menu entries, and the removal taking
// back what each wrote. The disc itself is never written.
TEST(SampleDiscTest, InstallsInEachLanguageAndComesOffAgain) {
    TempDir dir;
    const fs::path disc = TANDREL_SAMPLE_DISC;
    // This disc is part of the source tree and not a temporary copy, so a write to it would change
    // the sources; it is compared once more at the very end.
    const auto discBefore = snapshot(disc);
    const std::map<std::string, std::string> env{{"HOME", (dir / "home").string()},
                                                 {"XDG_DATA_HOME", (dir / "home" / "data").string()},
                                                 {"XDG_CONFIG_HOME", (dir / "home" / "config").string()},
                                                 {"LANG", "en_US.UTF-8"}};
    const fs::path english = dir / "home" / "Games" / "Sample";
    // The disc shows a licence, so the switch is needed; the run without it further down ends with
    // status 2.
    RunResult result = runInstaller({"--batch", "--source", disc.string(), "--target", english.string(), "--accept-licence"}, env);
    ASSERT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : snapshot(english)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Game/", "Game/Dane/", "Game/Dane/application.def", "Tandrel.ini", "install.ini", "readme.txt"}));
    EXPECT_EQ(platform::IniDocument(readFile(english / "install.ini")).get("Option", "Language"), "English");
    const fs::path group = dir / "home" / "data" / "applications" / "Orvenstead" / "Sample Game";
    names.clear();
    for (const auto& [name, bytes] : snapshot(group)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Play Sample.desktop", "Read me.desktop", "Uninstall Sample.desktop"}));
    EXPECT_NE(result.errors.find("Sample Game is installed."), std::string::npos) << result.errors;
    // Without the licence accepted nothing is installed.
    EXPECT_EQ(runInstaller({"--batch", "--source", disc.string(), "--target", (dir / "elsewhere").string()}, env).status, 2);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));

    const fs::path polish = dir / "home" / "Gry" / "Przyklad";
    // --language overrides the English LANG, and --type min leaves out readme.txt, which the
    // English installation has.
    result = runInstaller({"--batch", "--source", disc.string(), "--target", polish.string(), "--accept-licence",
                           "--language", "Polski", "--type", "min"},
                          env);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(fs::exists(polish / "Game" / "Dane" / "application.def"));
    EXPECT_FALSE(fs::exists(polish / "readme.txt"));
    EXPECT_TRUE(fs::exists(dir / "home" / "data" / "applications" / "Orvenstead" / "Gra przykladowa" / "Graj.desktop"));

    // Both installations share the company's menu folder, yet each is removed by its own name and
    // record, so both must succeed one after the other.
    for (const char* name : {"Sample_English", "Sample_Polski"})
        EXPECT_EQ(runInstaller({"--uninstall", name, "--batch"}, env).status, 0) << name;
    EXPECT_FALSE(fs::exists(english));
    EXPECT_FALSE(fs::exists(polish));
    EXPECT_FALSE(fs::exists(group));
    EXPECT_EQ(snapshot(disc), discBefore);
}
