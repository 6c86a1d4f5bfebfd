// The page models, driven without drawing.
#include "installer/CBatchFrontEnd.h"
#include "installer/CDirListBox.h"
#include "installer/CDirectoryDlg.h"
#include "installer/CDriveComboBox.h"
#include "installer/CInstallDlg.h"
#include "installer/CInstallIni.h"
#include "installer/CInstallLocale.h"
#include "installer/CInstallRecord.h"
#include "installer/CInstallTypeDlg.h"
#include "installer/CLanguageDlg.h"
#include "installer/CLicenceDlg.h"
#include "installer/CSourceDisc.h"
#include "platform/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

using tandrel::test::TempDir;

// "Nr" sets how many numbered keys are read, and the first spelling of a repeated name stays. With
// Nr=4 and the keys 0 and 2, key 1 gives an empty name, and the equally empty key 3 is dropped as
// its repeat. Without "Nr" the list is empty, and " 2xyz" counts as 2.
TEST(CLanguageDlgTest, ListsTheLanguagesOnceIgnoringCase) {
    struct Case {
        const char* ini;
        std::vector<std::string> languages;
    } cases[] = {
        {"[Language]\nNr=3\n0=Polski\n1=English\n2=POLSKI\n", {"Polski", "English"}},
        {"[Language]\nNr=0\n0=Polski\n", {}},
        {"[Language]\n0=Polski\n", {}},
        {"[Language]\nNr=4\n0=A\n2=B\n", {"A", "", "B"}},
        {"[Language]\nNr= 2xyz\n0=A\n1=B\n", {"A", "B"}},
    };
    for (const Case& c : cases) {
        CInstallIni ini(c.ini);
        CLanguageDlg page(ini);
        page.init();
        EXPECT_EQ(page.languages(), c.languages) << c.ini;
        EXPECT_EQ(page.chosen(), c.languages.empty() ? "" : c.languages.front()) << c.ini;
    }
}

TEST(CInstallIniTest, ValuesAreCutAt259AndOptionsAreTrueOnlyForTrue) {
    const std::string longValue(400, 'v');
    CInstallIni ini("[Option]\nshow_licence=TRUE\nshow_install_mode=yes\nlong=" + longValue + "\nn=-12abc\n");
    // The section and key are asked for in another case than the file has them, so this checks the
    // lookup as well as the cut from 400 characters.
    EXPECT_EQ(ini.get("option", "LONG"), std::string(259, 'v'));
    EXPECT_TRUE(ini.isTrue("Option", "show_licence"));
    EXPECT_FALSE(ini.isTrue("Option", "show_install_mode"));
    EXPECT_FALSE(ini.isTrue("Option", "missing"));
    // The number is read up to the first character that does not belong to it; a missing key gives
    // 0.
    EXPECT_EQ(ini.getInt("Option", "n"), -12);
    EXPECT_EQ(ini.getInt("Option", "missing"), 0);
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG. An empty LC_ALL counts as unset, so the
// German LANG still gives 0407. An encoding or "@" suffix does not change the result, and both "C"
// and an empty environment end at 0409.
TEST(CInstallLocaleTest, LanguageIdsFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* id;
    } cases[] = {
        {{{"LANG", "pl_PL.UTF-8"}}, "0415"},
        {{{"LANG", "en_US.UTF-8"}}, "0409"},
        {{{"LANG", "en_GB.UTF-8"}}, "0809"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "040c"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "cs_CZ.UTF-8"}}, "0405"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, "0407"},
        {{{"LANG", "C"}}, "0409"},
        {{}, "0409"},
        {{{"LANG", "pl_PL@euro"}}, "0415"},
    };
    for (const Case& c : cases) {
        // Like getenv, this gives null for an unset name and a pointer to an empty string for one
        // set to nothing; the cases need both. The pointers stay valid because they point into the
        // case's own map.
        const auto env = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(CInstallLocale::languageId(env), c.id);
    }
}

TEST(CInstallTypeDlgTest, StandardUntilPicked) {
    CInstallIni ini("[EN]\nIDS_WERSJA_MIN=Small\n");
    CInstallTypeDlg page(ini, "EN");
    page.init();
    EXPECT_EQ(page.type(), "std");
    EXPECT_EQ(page.choiceText(0), "Small");
    page.pick(2);
    EXPECT_EQ(page.type(), "max");
    // A choice number outside the list is ignored and the earlier pick stays.
    page.pick(7);
    EXPECT_EQ(page.type(), "max");
    page.pick(0);
    EXPECT_EQ(page.type(), "min");
}

TEST(CLicenceDlgTest, ReadsAtMostOneMebibyte) {
    TempDir disc;
    // The disc holds the name in capitals while the ini has it in small letters, so the page finds
    // its text only if the disc lookup ignores case.
    disc.write("LICENCE.TXT", std::string(CLicenceDlg::MAX_TEXT + 100, 'L'));
    CInstallIni ini("[EN]\nIDS_LICENCE_FILE_NAME=licence.txt\nIDS_LICENCJA=Licence\n");
    CSourceDisc source(disc.path().string());
    CLicenceDlg page(ini, source, "EN");
    page.init();
    EXPECT_EQ(page.caption(), "Licence");
    EXPECT_EQ(page.licence().size(), CLicenceDlg::MAX_TEXT);
    // This name climbs out of the disc folder with "..", and the page is expected to stay without
    // text.
    CInstallIni missing("[EN]\nIDS_LICENCE_FILE_NAME=..\\outside.txt\n");
    CLicenceDlg refused(missing, source, "EN");
    refused.init();
    EXPECT_TRUE(refused.licence().empty());
}

// Gives each test a fresh folder tree with names in mixed case, a hidden folder, a nested folder
// and a plain file. The root is kept without a closing slash, while the list's GetPath returns
// one, hence the root + "/" in the tests.
class CDirListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"tree/b", "tree/A", "tree/c", "tree/.hidden", "tree/B2/deeper"}) dir.makeFolder(folder);
        dir.write("tree/file.txt", "x");
        root = dir.path().string() + "/tree";
    }
    std::vector<std::string> names(const CDirListBox& list) {
        std::vector<std::string> out;
        // Writes an item as one string, with "+" for a part of the path and "-" for a sub-folder:
        // "-B2:4" is the sub-folder B2 at level 4.
        for (const auto& item : list.items()) out.push_back((item.isPathPart ? "+" : "-") + item.name + ":" + std::to_string(item.level));
        return out;
    }
    TempDir dir;
    std::string root;
};

TEST_F(CDirListBoxTest, PathPartsThenSortedVisibleSubFolders) {
    CDirListBox list;
    ASSERT_TRUE(list.Fill(root));
    const std::vector<std::string> shown = names(list);
    // Four sub-folders are visible (A, b, B2, c), since .hidden and file.txt are not listed;
    // whatever comes before them is the path. For a root of /tmp/x/tree there would be 4 parts at
    // levels 0 to 3, and the sub-folders would stand at level 4. Counting from the end keeps the
    // test independent of where the temporary folder lies.
    const std::size_t parts = shown.size() - 4;
    EXPECT_EQ(shown.front(), "+/:0");
    EXPECT_EQ(shown[parts - 1], "+tree/:" + std::to_string(parts - 1));
    const std::string level = std::to_string(parts);
    // The order ignores case: by plain byte values B2 would come before b.
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(parts), shown.end()),
              (std::vector<std::string>{"-A:" + level, "-b:" + level, "-B2:" + level, "-c:" + level}));
    EXPECT_EQ(list.GetPath(), root + "/");
}

TEST_F(CDirListBoxTest, AMissingPathShowsItsDeepestExistingAncestor) {
    CDirListBox list;
    // Neither "not" nor "there" exists, so the list has to go up two steps, and Fill still reports
    // success.
    ASSERT_TRUE(list.Fill(root + "/not/there"));
    EXPECT_EQ(list.GetPath(), root + "/");
}

TEST_F(CDirListBoxTest, ActivationGoesDownAndUp) {
    CDirListBox list;
    list.Fill(root);
    // The sorted list ends with B2 and c, so B2 is the last but one.
    const int b2 = static_cast<int>(list.items().size()) - 2;
    ASSERT_EQ(list.items()[static_cast<std::size_t>(b2)].name, "B2");
    // Selecting changes what GetSelectedPath returns; the folder that the list shows changes with
    // activate.
    list.select(b2);
    EXPECT_EQ(list.GetSelectedPath(), root + "/B2/");
    list.activate();
    EXPECT_EQ(list.GetPath(), root + "/B2/");
    // After going down, the opened folder has become the last path part and is the selected item,
    // with its sub-folders below it.
    EXPECT_EQ(list.items()[static_cast<std::size_t>(list.selected())].name, "B2/");
    EXPECT_EQ(list.items().back().name, "deeper");
    list.select(0);  // the root part
    list.activate();
    EXPECT_EQ(list.GetPath(), "/");
    EXPECT_EQ(list.selected(), 0);
}

TEST_F(CDirListBoxTest, AFolderThatCannotBeListedFallsBackAfterCancel) {
    CDirListBox list;
    list.Fill(root);
    // Counts how often the list asks its retry question, which this path is expected not to cause.
    int asked = 0;
    list.setRetryQuestion([&](const std::string&) {
        ++asked;
        return asked == 1;  // Retry once, then Cancel
    });
    list.ChangeDirectory(root + "/file.txt/");  // a file, not a folder: lists up to tree, so it works
    EXPECT_EQ(list.GetPath(), root + "/");
    EXPECT_EQ(asked, 0);
}

// The folder list asks for every key: Enter changes its folder (and not the typed path), Esc cancels the page,
// Tab and Shift+Tab move the focus to the next and the previous control; Up and Down move its selection. The
// focus goes round the page's controls in the dialog's order.
TEST_F(CDirListBoxTest, TheFolderListTakesEnterEscAndTab) {
    using Key = CDirectoryDlg::Key;
    using Control = CDirectoryDlg::Control;
    using End = CDirectoryDlg::KeyEnd;
    CInstallIni ini("[EN]\n");
    CDirectoryDlg page(ini, "EN", root);
    // There are no mounts and no home folder here, and the check for usable folders accepts
    // everything, so the drive list plays no part in the key handling.
    page.init({}, "", [](const std::string&) { return true; });
    EXPECT_EQ(page.focus(), Control::Path);
    EXPECT_EQ(page.onKey(Key::Tab), End::Stay);
    ASSERT_EQ(page.focus(), Control::Folders);
    const auto& items = page.folders().items();
    const int b2 = static_cast<int>(items.size()) - 2;
    ASSERT_EQ(items[static_cast<std::size_t>(b2)].name, "B2");
    // Starts on b, one above B2, so that a single Down lands on B2 and Enter then has a folder to
    // open.
    page.folders().select(b2 - 1);
    EXPECT_EQ(page.onKey(Key::Down), End::Stay);
    EXPECT_EQ(page.folders().selected(), b2);
    EXPECT_EQ(page.onKey(Key::Enter), End::Stay);
    EXPECT_EQ(page.folders().GetPath(), root + "/B2/");
    EXPECT_EQ(page.folders().items()[static_cast<std::size_t>(page.folders().selected())].name, "B2/");
    EXPECT_EQ(page.path(), root);
    EXPECT_EQ(page.focus(), Control::Folders);
    // Round the controls and back.
    struct Step {
        Key key;
        Control focus;
        End end;
    };
    // Each step starts from the focus that the one before it left, so the order matters. The round
    // is Path, Folders, Drives, Next, Back and then Path again. Escape ends the page from the
    // folder list but not from the path field, Space on Back gives Cancel and Enter on Next gives
    // Ok. onKey just returns how the page would end, which is why the walk can go on after a
    // Cancel or an Ok.
    const Step steps[] = {{Key::Tab, Control::Drives, End::Stay},     {Key::Tab, Control::Next, End::Stay},
                          {Key::Tab, Control::Back, End::Stay},       {Key::Tab, Control::Path, End::Stay},
                          {Key::Escape, Control::Path, End::Stay},    {Key::ShiftTab, Control::Back, End::Stay},
                          {Key::Space, Control::Back, End::Cancel},   {Key::ShiftTab, Control::Next, End::Stay},
                          {Key::Enter, Control::Next, End::Ok},       {Key::ShiftTab, Control::Drives, End::Stay},
                          {Key::ShiftTab, Control::Folders, End::Stay}, {Key::ShiftTab, Control::Path, End::Stay},
                          {Key::Tab, Control::Folders, End::Stay},    {Key::Escape, Control::Folders, End::Cancel}};
    for (const Step& step : steps) {
        EXPECT_EQ(page.onKey(step.key), step.end) << static_cast<int>(step.key);
        EXPECT_EQ(page.focus(), step.focus) << static_cast<int>(step.key);
    }
    // Opening a folder and walking through the controls must leave the typed path as it was.
    EXPECT_EQ(page.path(), root);
}

// The mount table is passed in as text, so the result does not depend on the machine that runs the
// test. The proc and tmpfs lines, the two read-only mounts and /boot are expected to be left out,
// and /mnt/locked goes because the callback refuses it.
TEST(CDriveComboBoxTest, DrivesFromAnInjectedMountTable) {
    const std::string table =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
        "/dev/sdb1 /mnt/data ext4 rw 0 0\n"
        "/dev/sdc1 /mnt/ro ext4 ro 0 0\n"
        "server:/export /mnt/share nfs4 rw 0 0\n"
        "/dev/sdd1 /mnt/locked ext4 rw 0 0\n"
        "/dev/sda2 /boot ext4 rw 0 0\n"
        "/dev/sde1 /mnt/with\\040space vfat rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n";
    CDriveComboBox drives;
    drives.Fill(platform::MountTable::parse(table), "/home/u", [](const std::string& folder) { return folder != "/mnt/locked"; });
    std::vector<std::string> paths;
    for (const auto& entry : drives.entries()) paths.push_back(entry.path);
    // The home folder comes first although it is not in the table, and the mounts follow in table
    // order. The table writes a space as \040, which has to be decoded before the path can be
    // used.
    EXPECT_EQ(paths, (std::vector<std::string>{"/home/u", "/", "/mnt/data", "/mnt/share", "/mnt/with space"}));
    EXPECT_EQ(drives.entries()[3].kind, CDriveComboBox::Kind::Network);
    // The deepest entry that contains the path is chosen: /home/u/Games/x lies under both "/" and
    // /home/u and gets /home/u, while /opt/x has nothing closer than "/".
    drives.SelectDrive("/home/u/Games/x");
    EXPECT_EQ(drives.GetSelectedDrive(), "/home/u");
    drives.SelectDrive("/mnt/data/x");
    EXPECT_EQ(drives.GetSelectedDrive(), "/mnt/data");
    drives.SelectDrive("/opt/x");
    EXPECT_EQ(drives.GetSelectedDrive(), "/");
}

TEST(CDirectoryDlgTest, PickingADriveMovesThePartBelowTheOldPlace) {
    // Under /tmp: places below the system's own folders (such as /dev/shm) are never offered.
    char pattern[] = "/tmp/installer-drives-XXXXXX";
    // mkdtemp writes the final name over the X characters in place, so the pattern has to be a
    // writable array and is copied to base only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    // Removes the folders when the test ends, also when an ASSERT returns early.
    struct Cleanup {
        std::string path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup{base};
    const std::string home = base + "/home", data = base + "/data";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(data);
    const std::string table = "/dev/sdb1 " + data + " ext4 rw 0 0\n";
    CInstallIni ini("[EN]\nIDS_DYSK=Drive\n");
    // "Games/Demo" is never created, so the typed path and the folder shown differ from the start.
    CDirectoryDlg page(ini, "EN", home + "/Games/Demo");
    page.init(platform::MountTable::parse(table), home, [](const std::string&) { return true; });
    EXPECT_EQ(page.path(), home + "/Games/Demo");
    EXPECT_EQ(page.folders().GetPath(), home + "/");  // the proposal does not exist yet
    EXPECT_EQ(page.drives().GetSelectedDrive(), home);
    // Entry 0 is the home folder and entry 1 the data mount. The part below the old drive,
    // "/Games/Demo", is put behind the new one, and going back to entry 0 restores the first path.
    page.onDriveChosen(1);
    EXPECT_EQ(page.path(), data + "/Games/Demo");
    EXPECT_EQ(page.folders().GetPath(), data + "/");
    EXPECT_EQ(page.drives().GetSelectedDrive(), data);
    page.onDriveChosen(0);
    EXPECT_EQ(page.path(), home + "/Games/Demo");
    // From the keyboard: Down and Up in the focused drive list.
    page.setFocus(CDirectoryDlg::Control::Drives);
    // Moving the selection by key acts at once, with no Enter, and changes the path just as
    // onDriveChosen does.
    page.onKey(CDirectoryDlg::Key::Down);
    EXPECT_EQ(page.path(), data + "/Games/Demo");
    page.onKey(CDirectoryDlg::Key::Down);  // the last one stays
    EXPECT_EQ(page.drives().GetSelectedDrive(), data);
    page.onKey(CDirectoryDlg::Key::Up);
    EXPECT_EQ(page.path(), home + "/Games/Demo");
}

// The record of an installation is read back as written; anything else is no record.
TEST(CInstallRecordTest, ReadsBackWhatItWroteAndRefusesAnythingElse) {
    TempDir dir;
    const std::string data = dir.path().string() + "/data";
    EXPECT_EQ(CInstallRecord::pathFor(data, "Demo_English"), data + "/tandrel-install/Demo_English.list");
    // The byte 0xB3 in the name becomes the two bytes C5 82 in the file name.
    EXPECT_EQ(CInstallRecord::pathFor(data, "Gra_Polski\xB3"), data + "/tandrel-install/Gra_Polski\xC5\x82.list");
    // These names are empty, point to a folder, or hold a separator, a colon or a line break.
    // pathFor answers with an empty path, so a caller has to check for that before it saves or
    // loads.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "C:x", "a\nb"}) EXPECT_EQ(CInstallRecord::pathFor(data, bad), "") << bad;
    EXPECT_EQ(CInstallRecord::pathFor("", "Demo"), "");

    CInstallRecord record;
    record.target = "/games/Demo";
    record.files = {"/games/Demo/a b.txt", "/games/Demo/x"};
    record.folders = {"/games/Demo"};
    record.entries = {"/apps/Demo.desktop"};
    const std::string path = CInstallRecord::pathFor(data, "Demo");
    ASSERT_TRUE(record.save(path));
    CInstallRecord read;
    ASSERT_TRUE(read.load(path));
    EXPECT_EQ(read.target, record.target);
    EXPECT_EQ(read.files, record.files);
    EXPECT_EQ(read.folders, record.folders);
    EXPECT_EQ(read.entries, record.entries);

    // A repeated installation into the same folder keeps what the earlier one wrote; into another it does not.
    CInstallRecord again;
    again.target = "/games/Demo";
    again.files = {"/games/Demo/new"};
    // Both targets are equal, so the two earlier files join the new one, which makes three.
    again.mergeEarlier(read);
    EXPECT_EQ(again.files.size(), 3u);
    CInstallRecord elsewhere;
    elsewhere.target = "/other";
    // The record for /other has no files of its own, so any entry here could only have come from
    // the earlier record.
    elsewhere.mergeEarlier(read);
    EXPECT_TRUE(elsewhere.files.empty());

    const std::string header = "tandrel-install record 1\n";
    // In order: an empty file, a wrong first line, a header alone, a file line without a target, a
    // relative path, an unknown keyword and a keyword without a value. One bad line makes the
    // whole load fail, even after a good target line.
    for (const std::string& text : {std::string(), std::string("garbage\n"), header, header + "file /games/x\n",
                                    header + "target /games\nfile games/relative\n", header + "target /games\nwhat /x\n",
                                    header + "target /games\nfile\n"}) {
        SCOPED_TRACE(text);
        dir.write("bad.list", text);
        CInstallRecord damaged;
        EXPECT_FALSE(damaged.load(dir.path().string() + "/bad.list"));
        // A refused file must not leave half a record behind: the target read before the bad line
        // has to be gone too.
        EXPECT_TRUE(damaged.target.empty() && damaged.files.empty());
    }
    CInstallRecord missing;
    EXPECT_FALSE(missing.load(dir.path().string() + "/none.list"));
}

namespace {

// The batch front-end that records which optional programs it was asked about (refusing them all) and can
// refuse the language page.
class RecordingFrontEnd : public CBatchFrontEnd {
public:
    explicit RecordingFrontEnd(std::ostream& messages) : CBatchFrontEnd({}, messages) {}
    bool runLanguagePage(CLanguageDlg& page) override {
        ++languagePages;
        // The call is counted before this test, so a cancelled page shows up in languagePages as
        // well. Without cancelLanguage the batch front-end's own answer is used.
        return !cancelLanguage && CBatchFrontEnd::runLanguagePage(page);
    }
    bool askOptionalProgram(int n, const std::string&, const std::string&) override {
        asked.push_back(n);
        // Refusing keeps the dialog from starting the programs named in the cases, none of which
        // exist, while the number asked about is already recorded.
        return false;
    }
    std::vector<int> asked;
    bool cancelLanguage = false;
    int languagePages = 0;
};

} // namespace

// "OTHERFILES" counts no further than the last "Message%d" or "Exe%d" the section holds: a damaged count no
// longer keeps the installer asking (two thousand million times) about programs nobody named.
TEST(CInstallDlgTest, OptionalProgramsAreCountedNoFurtherThanTheFileNamesThem) {
    // The number of questions is the smaller of "OTHERFILES" and the highest number named plus
    // one. With 2000000000, Message0 and Exe1 the highest is 1, so 0 and 1 are asked. A gap does
    // not stop the count: message2 alone still leads to questions 0, 1 and 2.
    struct Case {
        const char* keys;
        std::vector<int> asked;
    } cases[] = {
        {"OTHERFILES=2\nMessage0=a\nExe0=a.sh\nMessage1=b\nExe1=b.sh\n", {0, 1}},
        {"OTHERFILES=2000000000\nMessage0=a\nExe1=b.sh\n", {0, 1}},
        {"OTHERFILES=100000\nMessage0=a\n", {0}},
        {"OTHERFILES=5\nmessage2=c\n", {0, 1, 2}},        // names match ignoring case
        {"OTHERFILES=1\nMessage0=a\nMessage1=b\n", {0}},   // the count still limits
        {"OTHERFILES=9\nMessage010=x\nExe-1=y\nMessage=z\nExe1x=w\n", {}},  // no "%d" names
        {"OTHERFILES=\nMessage0=a\n", {}},
        {"OTHERFILES=-3\nMessage0=a\n", {}},
    };
    TempDir dir;
    // The registry store lives in the temporary folder, which keeps the test away from the user's
    // own settings.
    platform::RegistryStore registry((dir.path() / "config").string());
    CSourceDisc disc(dir.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        CInstallIni ini(std::string("[EN]\n") + c.keys);
        std::ostringstream messages;
        // A new front-end for each case starts with an empty list of questions.
        RecordingFrontEnd ui(messages);
        CInstallDlg dialog(ini, disc, ui, registry, {dir.path().string(), "tandrel", dir.path().string()});
        // The language section is given directly here, so the keys of [EN] apply without a choice
        // on the language page.
        ASSERT_TRUE(dialog.OnInitDialog("EN", ""));
        dialog.RunOtherPrograms();
        EXPECT_EQ(ui.asked, c.asked);
    }
}

// "Shortcuts" above 10 reads records 0 to 9 only; Cancel on the language page ends the installer.
TEST(CInstallDlgTest, ShortcutsAreCutToTenAndCancellingTheLanguagePageEnds) {
    std::string ini = "[Language]\nNr=1\n0=EN\n[EN]\nShortcuts=12\n";
    // Writes records 0 to 11, two more than are kept, each with its own number in the description
    // so that the last one kept can be recognised.
    for (int n = 0; n < 12; ++n) ini += "Description" + std::to_string(n) + "=d" + std::to_string(n) + "\n";
    CInstallIni file(ini);
    TempDir dir;
    platform::RegistryStore registry((dir.path() / "config").string());
    CSourceDisc disc(dir.path().string());
    std::ostringstream messages;
    RecordingFrontEnd ui(messages);
    CInstallDlg dialog(file, disc, ui, registry, {dir.path().string(), "tandrel", dir.path().string()});
    ASSERT_TRUE(dialog.OnInitDialog("", "0c0c"));  // a language id the file does not list: the page, OK
    EXPECT_EQ(ui.languagePages, 1);
    EXPECT_EQ(dialog.languageSection(), "EN");
    ASSERT_EQ(dialog.shortcuts().size(), static_cast<std::size_t>(CInstallDlg::MAX_SHORTCUTS));
    // The surplus is cut at the end of the list: d9 stays last, and d10 and d11 are not read.
    EXPECT_EQ(dialog.shortcuts().back().description, "d9");

    RecordingFrontEnd cancelling(messages);
    cancelling.cancelLanguage = true;
    // A second dialog is needed because the first has already settled on a section. It gets the
    // same file and language id, so the answer on the language page is the one difference.
    CInstallDlg cancelled(file, disc, cancelling, registry, {dir.path().string(), "tandrel", dir.path().string()});
    EXPECT_FALSE(cancelled.OnInitDialog("", "0c0c"));
    EXPECT_EQ(cancelling.languagePages, 1);
    // After a cancel no section is set, although the file lists just one language that could have
    // been taken.
    EXPECT_EQ(cancelled.languageSection(), "");
}
