/*
 * Checks how often and how long a game was played, as kept in the registry store under the game's
 * own key. A session is a pair of calls: the begin returns the start tick, the caller keeps it,
 * and the end takes it back to add the whole seconds passed. A fake clock sets the time between
 * them, so no test waits. Both numbers are stored as text, and the cases cover odd old texts as
 * well as game paths that give no key.
 */
#include "launcher/CPlayStatistics.h"

#include "platform/Clock.h"
#include "platform/RegistryStore.h"
#include "shell/CCommandLine6.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tandrel::test::TempDir;

const char kKey[] = "Software\\Orvenstead\\TandrelWeb\\GAME";

// One game's statistics over a run of sessions: what the store held before, how long each session lasted
// (a start tick each), and the texts left behind.
struct StatsCase {
    const char* name;
    // nullopt means the value is not in the store at all, which is a different case from an empty
    // text.
    std::optional<std::string> timesBefore;
    std::optional<std::string> totalBefore;
    uint32_t startTick;
    std::vector<uint32_t> sessionsMs;
    std::string timesAfter;
    std::string totalAfter;
};

TEST(CPlayStatisticsTest, CountsStartsAndWholeSecondsPlayed) {
    // Each session is rounded down by itself: 1999 ms and 2001 ms give 1 + 2 = 3, not 4. At the
    // wrap, 0xFFFFFC18 is 1000 ticks before zero, so 3000 ms later the tick is 2000 and the
    // unsigned difference is still 3000.
    const StatsCase cases[] = {
        {"first start", std::nullopt, std::nullopt, 0, {1000}, "1", "1"},
        {"90 s and 30 s", std::nullopt, std::nullopt, 5000, {90000, 30000}, "2", "120"},
        {"999 ms adds nothing", std::nullopt, std::string("7"), 0, {999}, "1", "7"},
        {"seconds round down", std::nullopt, std::nullopt, 0, {1999, 2001}, "2", "3"},
        {"across the tick's wrap", std::nullopt, std::nullopt, 0xFFFFFC18u, {3000}, "1", "3"},
        {"old values add up", std::string("41"), std::string("100"), 0, {10000}, "42", "110"},
        {"read like atoi", std::string("  12abc"), std::string("x5"), 0, {4000}, "13", "4"},
        {"non-numeric counts as 0", std::string("many"), std::string(""), 0, {2000}, "1", "2"},
        {"negative text", std::string("-3"), std::string("-10"), 0, {5000}, "-2", "-5"},
        {"huge text saturates", std::string("99999999999"), std::string("2147483647"), 0, {60000}, "2147483647",
         "2147483647"},
    };
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        platform::RegistryStore store(folder.path().string());
        if (c.timesBefore) ASSERT_TRUE(store.setString(kKey, "TimesPlayed", *c.timesBefore));
        if (c.totalBefore) ASSERT_TRUE(store.setString(kKey, "TotalTime", *c.totalBefore));
        // Never passed to the statistics, yet the begin returns this clock's tick, so it must be
        // alive before the first session.
        platform::FakeClock clock(c.startTick);
        CCommandLine6 line("-path GAME");
        CPlayStatistics stats(store);
        for (uint32_t ms : c.sessionsMs) {
            const uint32_t start = stats.statsBeginSession(line);
            EXPECT_EQ(start, clock.tickCount());
            clock.advance(ms);
            stats.statsEndSession(line, start);
        }
        EXPECT_EQ(store.getString(kKey, "TimesPlayed"), c.timesAfter);
        EXPECT_EQ(store.getString(kKey, "TotalTime"), c.totalAfter);
    }
}

// The game path is one component of the key: a path or an empty name writes nothing anywhere.
TEST(CPlayStatisticsTest, AGamePathThatIsNotOneNameWritesNothing) {
    for (const char* text : {"-code", "-path ..", "-path a\\b", "-path C:\\GAME", "-path ../x"}) {
        SCOPED_TRACE(text);
        TempDir folder;
        platform::RegistryStore store(folder.path().string());
        platform::FakeClock clock(100);
        CCommandLine6 line(text);
        CPlayStatistics stats(store);
        // A refused path still gets its start tick, so the caller needs no special case.
        EXPECT_EQ(stats.statsBeginSession(line), 100u);
        clock.advance(5000);
        stats.statsEndSession(line, 100);
        // Listed from the store's root, so a key written under an unexpected name would show too.
        EXPECT_TRUE(store.subKeys("").empty());
    }
    EXPECT_EQ(CPlayStatistics::gameKey(CXString("GAME")), kKey);
    EXPECT_EQ(CPlayStatistics::gameKey(CXString("a\\b")), "");
}

} // namespace
