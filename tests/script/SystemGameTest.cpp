// The built-in SYSTEM object in a running game on a fake clock: the date
// and time in UTC whatever the local zone (2005-12-31 23:30 UTC on a machine
// east of UTC), DELAY moving the clock on, the command line's switches,
// COPYFILE kept inside the game, the web install and uninstall through the
// registered installer from the launcher's folder, and the common methods.
#include "tests/script/TestGame.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMC_System.h"
#include "script/CMC_Variable.h"
#include "script/CMC_WebInstaller.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// One application holds one episode with one scene, and STARTWITH names that episode. LEVEL1 is
// the scene the tests expect to be current once the game has started, so their script lines run
// there.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=LEVEL1\n"
    "OBJECT=LEVEL1\nLEVEL1:TYPE=SCENE\nLEVEL1:PATH=LEVEL1\n";

// Saturday, 31 December 2005, 23:30:00 UTC.
constexpr int64_t kNewYearsEve = 1136071800;

// Gives the type along with the text, so that an INTEGER 31 ("I:31") can't pass for a STRING "31"
// ("S:31"). A line that yields no value gives "-".
std::string describe(CMC_Result result) {
    CMC_Variable* value = result.value();
    if (value == nullptr) return "-";
    const char* letters = "?ISBD";
    const int type = value->getType();
    // The range check comes before the array is indexed, so a type outside 1 to 4 shows as "?" and
    // nothing is read past the letters.
    return std::string(1, type >= 1 && type <= 4 ? letters[type] : '?') + ":" + value->toString().str();
}

// Reads the bytes as they stand, without newline conversion. A file that can't be opened reads as
// an empty string, so a test for absence has to ask the file system instead.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SystemGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's members are built before SetUp runs, so TZ is already set. localtime_r
        // isn't bound to look at TZ by itself, so the C library is told to read it here.
        tzset();
        // Only the files are written here. Each test calls start itself, because the switches
        // differ from test to test.
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "LEVEL1", "LEVEL1", "OBJECT=W\nW:TYPE=STRING\nW:VALUE=window\n");
    }
    void TearDown() override { tzset(); }
    std::string result(const std::string& line) { return describe(game.run(line)); }

    // A zone two hours east of UTC, for the life of the test.
    EnvironmentGuard zone{{"TZ", "EET-2"}};
    // Declared after zone, so the game is built later and destroyed earlier: its whole life falls
    // within the changed time zone.
    TestGame game;
};

TEST_F(SystemGameTest, DateAndTimeAreTheUtcOnes) {
    ASSERT_TRUE(game.start("G"));
    game.clock().setCalendarTime(kNewYearsEve);
    // The local clock shows the next year already.
    const std::time_t now = static_cast<std::time_t>(kNewYearsEve);
    std::tm local{};
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    // 23:30 UTC plus two hours is 01:30 on 1 January. This shows the zone is really in force;
    // without it, a method that used local time could still give the expected answers below.
    EXPECT_EQ(local.tm_hour, 1);
    const struct {
        const char* line;
        const char* result;
    } eve[] = {
        {"SYSTEM^GETDAY()", "I:31"},
        {"SYSTEM^GETMONTH()", "I:12"},
        {"SYSTEM^GETYEAR()", "I:2005"},
        {"SYSTEM^GETDATE()", "I:51231"},
        {"SYSTEM^GETDATESTRING()", "S:31/Grudzien/2005"},
        {"SYSTEM^GETDAYOFWEEK()", "I:7"},
        {"SYSTEM^GETDAYOFWEEKSTRING()", "S:Sobota"},
        {"SYSTEM^GETMONTHSTRING()", "S:Grudzien"},
        {"SYSTEM^GETTIMESTRING()", "S:23:30"},
        {"SYSTEM^GETHOUR()", "I:23"},
        {"SYSTEM^GETMINUTES()", "I:30"},
        {"SYSTEM^GETSECONDS()", "I:0"},
    };
    // The expected numbers follow two patterns. GETDATE packs the date as 5 * 10000 + 12 * 100 +
    // 31 = 51231, with the year counted from 2000, and GETDAYOFWEEK counts from Sunday as 1, which
    // makes Saturday 7.
    for (const auto& c : eve) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result(c.line), c.result);
    }
    // DELAY moves the clock on by its milliseconds; none for 0 or less.
    const std::string ticks = result("SYSTEM^GETSYSTEMTIME()");
    // The tick count is unsigned, while the script shows an INTEGER, so the expected number goes
    // through the same narrowing to int.
    EXPECT_EQ(ticks, "I:" + std::to_string(static_cast<int>(game.clock().tickCount())));
    EXPECT_EQ(result("SYSTEM^DELAY(0)"), "-");
    EXPECT_EQ(result("SYSTEM^DELAY(-5)"), "-");
    EXPECT_EQ(result("SYSTEM^DELAY()"), "-");
    // The same text as before the three calls proves that a zero, a negative and a missing
    // argument all leave the clock where it was.
    EXPECT_EQ(result("SYSTEM^GETSYSTEMTIME()"), ticks);
    const uint32_t before = game.clock().tickCount();
    // 1805000 ms is 30 minutes and 5 seconds. From 23:30:00 that leads to 00:00:05, so day, month
    // and year all roll over in one step.
    EXPECT_EQ(result("SYSTEM^DELAY(1805000)"), "-");
    EXPECT_EQ(game.clock().tickCount() - before, 1805000u);
    // Sunday, 1 January 2006, 00:00:05 UTC.
    const struct {
        const char* line;
        const char* result;
    } newYear[] = {
        {"SYSTEM^GETDAYOFWEEK()", "I:1"},
        {"SYSTEM^GETDAYOFWEEKSTRING()", "S:Niedziela"},
        {"SYSTEM^GETMONTHSTRING()", "S:Styczen"},
        {"SYSTEM^GETDATE()", "I:60101"},
        {"SYSTEM^GETDATESTRING()", "S:1/Styczen/2006"},
        {"SYSTEM^GETTIMESTRING()", "S:0:0"},
        {"SYSTEM^GETSECONDS()", "I:5"},
        {"SYSTEM^GETYEAR()", "I:2006"},
    };
    for (const auto& c : newYear) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result(c.line), c.result);
    }
    // The time of day at 09:05 has no leading zeros.
    game.clock().setCalendarTime(kNewYearsEve + 9 * 3600 + 35 * 60);
    // 9 hours 35 minutes after 23:30 is 09:05 the next day. The time is set afresh from
    // kNewYearsEve, so the earlier DELAY plays no part in it.
    EXPECT_EQ(result("SYSTEM^GETTIMESTRING()"), "S:9:5");
}

TEST_F(SystemGameTest, ProcessorClockIsMeasured) {
    ASSERT_TRUE(game.start("G"));
    const std::string mhz = result("SYSTEM^GETMHZ()");
    // This has to be an ASSERT: for a line without a value the text is just "-", and substr(2)
    // below would throw on it.
    ASSERT_EQ(mhz.substr(0, 2), "I:");
#if defined(__x86_64__)
    // The number depends on the machine that runs the test, so only its sign can be checked.
    EXPECT_GT(std::stoi(mhz.substr(2)), 0);
#else
    EXPECT_EQ(mhz, "I:0");
#endif
}

TEST_F(SystemGameTest, CommandLineSwitches) {
    // Both "-" and "/" introduce a switch. "fast" is the value of "mode" and not a switch of its
    // own, and names must match in case, as the table below shows.
    ASSERT_TRUE(game.start("G", "-mode fast /Extra"));
    const struct {
        const char* line;
        const char* result;
    } cases[] = {
        {"SYSTEM^ISCMDLINEPARAMETER(\"mode\")", "B:TRUE"},
        {"SYSTEM^ISCMDLINEPARAMETER(\"MODE\")", "B:FALSE"},
        {"SYSTEM^ISCMDLINEPARAMETER(\"Extra\")", "B:TRUE"},
        {"SYSTEM^ISCMDLINEPARAMETER(\"extra\")", "B:FALSE"},
        {"SYSTEM^ISCMDLINEPARAMETER(\"fast\")", "B:FALSE"},
        {"SYSTEM^ISCMDLINEPARAMETER()", "B:FALSE"},
        {"SYSTEM^GETCMDLINEPARAMETER(\"mode\")", "S:fast"},
        {"SYSTEM^GETCMDLINEPARAMETER(\"none\")", "S:"},
        {"SYSTEM^GETCMDLINEPARAMETER()", "S:"},
        {"SYSTEM^GETNAME()", "S:SYSTEM"},
        {"SYSTEM^MINIMIZE()", "-"},
        {"SYSTEM^NOSUCHMETHOD()", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result(c.line), c.result);
    }
    // SYSTEM has no copy.
    game.run("SYSTEM^CLONE(1)");
    // A copy numbered 1 would be looked up as SYSTEM_1, so finding nothing under that name shows
    // that CLONE made none.
    EXPECT_EQ(game.scene()->getObject(CXString("SYSTEM_1")), nullptr);
}

TEST_F(SystemGameTest, CopyFileStaysInsideTheGame) {
    ASSERT_TRUE(game.start("G"));
    // Taken after start, which may change the current folder; the relative names in the script
    // lines below are expected to resolve here.
    const std::filesystem::path here = std::filesystem::current_path();
    {
        // Each stream is a temporary that closes at the end of its statement, so both texts are on
        // disk before the first copy runs.
        std::ofstream(here / "src.txt") << "new text";
        std::ofstream(here / "dst.txt") << "old";
    }
    // A name beside the games' root, where a climbing name would land.
    const std::string outside = std::filesystem::path(game.root().path()).filename().string() + "-up.txt";
    const struct {
        const char* line;
        const char* result;
    } cases[] = {
        {"SYSTEM^COPYFILE(\"src.txt\",\"dst.txt\")", "B:TRUE"},
        {"SYSTEM^COPYFILE(\"missing.txt\",\"x.txt\")", "B:FALSE"},
        {"SYSTEM^COPYFILE(\"src.txt\")", "B:FALSE"},
        {"SYSTEM^COPYFILE(\"src.txt\",\"\")", "B:FALSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result(c.line), c.result);
    }
    // The target held "old" beforehand, so this proves that an existing file is overwritten, and
    // that the failing lines after it left it alone.
    EXPECT_EQ(readFile(here / "dst.txt"), "new text");
    EXPECT_FALSE(std::filesystem::exists(here / "x.txt"));
    // Names that climb out of the game or are absolute are refused.
    const std::filesystem::path up = std::filesystem::path(game.root().path()).parent_path() / outside;
    for (const std::string& target :
         {std::string("..\\..\\..\\..\\") + outside, std::string("../../../../") + outside, up.string()}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(result("SYSTEM^COPYFILE(\"src.txt\",\"" + target + "\")"), "B:FALSE");
        // The answer FALSE alone would not show that nothing was written, so the file itself is
        // looked for after each attempt.
        EXPECT_FALSE(std::filesystem::exists(up));
    }
}

// An installer that records its calls and the folder that was current during each.
class RecordingInstaller : public CMC_WebInstaller {
public:
    bool install(const CXString& game, const CXString& fullName) override {
        calls.push_back("install " + game.str() + " / " + fullName.str() + " in " + platform::FileSystem::currentDirectory());
        return true;
    }
    int uninstall(const CXString& game) override {
        calls.push_back("uninstall " + game.str() + " in " + platform::FileSystem::currentDirectory());
        return 0;
    }
    // Kept in call order and compared as a whole, so a call too many fails the test just as a
    // missing one does.
    std::vector<std::string> calls;
};

TEST_F(SystemGameTest, InstallAndUninstallGoThroughTheInstallerFromTheLauncherFolder) {
    ASSERT_TRUE(game.start("G"));
    const std::filesystem::path launcher = std::filesystem::path(game.root().path()) / "launcher";
    std::filesystem::create_directories(launcher);
    const std::string current = platform::FileSystem::currentDirectory();
    // The launcher's folder in the engine's own form.
    const std::filesystem::path saved = std::filesystem::current_path();
    // Enters the folder briefly so that the engine spells its path itself. The installer records
    // paths in that spelling, and the comparison at the end is one of plain strings.
    std::filesystem::current_path(launcher);
    const std::string launcherFolder = platform::FileSystem::currentDirectory();
    std::filesystem::current_path(saved);
    // exePath is static and outlives this test, so its old value is kept for the end.
    const CXString exePath = CWindow::exePath;
    CWindow::exePath = CXString(launcherFolder.c_str());
    // Without an installer nothing happens.
    CMC_WebInstaller* before = CMC_System::getWebInstaller();
    CMC_System::setWebInstaller(nullptr);
    EXPECT_EQ(result("SYSTEM^INSTALL(\"WEBGAME\",\"Web game\")"), "-");
    RecordingInstaller installer;
    // The installer is a local registered by pointer, so it must be unregistered before the test
    // returns. From here on only EXPECT is used, since a failing ASSERT would leave early and skip
    // that.
    CMC_System::setWebInstaller(&installer);
    const char* lines[] = {
        "SYSTEM^INSTALL(\"WEBGAME\",\"Web game\")",
        "SYSTEM^INSTALL(\"..\\\\WEBGAME\",\"Web game\")",  // no single folder name
        "SYSTEM^INSTALL(\"WEBGAME\")",
        "SYSTEM^UNINSTALL(\"WEBGAME\")",
        "SYSTEM^UNINSTALL(\"a/b\")",
        "SYSTEM^UNINSTALL()",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(result(line), "-");
        // The installer runs in the launcher's folder, so this checks after each line that the
        // game's own folder is current again.
        EXPECT_EQ(platform::FileSystem::currentDirectory(), current);
    }
    // Only two of the six lines get through: those with a missing argument or a path separator in
    // the name never reach the installer.
    EXPECT_EQ(installer.calls, (std::vector<std::string>{"install WEBGAME / Web game in " + launcherFolder,
                                                         "uninstall WEBGAME in " + launcherFolder}));
    CMC_System::setWebInstaller(before);
    CWindow::exePath = exePath;
}

} // namespace
} // namespace tandrel::test
