#include "core/CXRandom.h"
#include "media/CRandomPlayable.h"
#include "media/CRandomPlayableEntry.h"
#include "platform/CrtRandom.h"
#include "shell/CRandomPlayableNotifier.h"
#include "shell/CUnit6.h"
#include "shell/CXTimer.h"
#include "tests/media/AnimationFixture.h"

#include <climits>
#include <memory>

using namespace tandrel::test;

namespace {

// Answers the start question as told and counts what it hears.
struct Notifier : CRandomPlayableNotifier {
    bool allow = true;
    bool restart = false;
    int started = 0, finished = 0;
    bool onRandomPlayableStarted(CPlayable*, int) override { return ++started, allow; }
    bool onRandomPlayableFinished(CPlayable*, int) override { return ++finished, restart; }
};

class RandomPlayableTest : public AnimationFixture {
protected:
    RandomPlayableTest() : m_animo(frames(2)), m_player(&m_window, nullptr) {
        addEvent(*m_animo, "a", {0, 1});
        m_player.addNotifier(&m_notifier);
    }
    // Timer ticks until the animation plays (limit: none started).
    int ticksToStart(int limit) {
        for (int i = 1; i <= limit; ++i) {
            m_player.onTimer(0);
            if (m_animo->IsPlaying()) return i;
        }
        return -1;
    }

    std::unique_ptr<CAnimo> m_animo;
    CRandomPlayable m_player;
    Notifier m_notifier;
};

} // namespace

TEST_F(RandomPlayableTest, TheFirstStartComesWithinSixtyOverTheFrequencyTicks) {
    int seen[11] = {};
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        platform::CrtRandom::srand(seed);
        m_clock.advance(seed * 13);
        m_animo->Stop();
        m_player.add(m_animo.get(), 6.0, 1, CXString());
        const int ticks = ticksToStart(20);
        ASSERT_GE(ticks, 1);
        ASSERT_LE(ticks, 10);
        ++seen[ticks];
        m_player.remove(m_animo.get());
    }
    int different = 0;
    for (int count : seen) different += count > 0 ? 1 : 0;
    EXPECT_GT(different, 3);
    // Above 60 a minute the wait is exactly one tick.
    m_animo->Stop();
    m_player.add(m_animo.get(), 200.0, 1, CXString());
    EXPECT_EQ(ticksToStart(5), 1);
}

TEST_F(RandomPlayableTest, AFrequencyOfZeroOrBelowNeverStarts) {
    for (double frequency : {0.0, -3.0}) {
        m_player.add(m_animo.get(), frequency, 1, CXString());
        EXPECT_EQ(ticksToStart(200), -1);
        m_player.remove(m_animo.get());
    }
    EXPECT_EQ(m_notifier.started, 0);
}

TEST_F(RandomPlayableTest, BurstsFollowTheLimit) {
    for (int limit : {1, 2, 3, 4}) {
        for (uint32_t seed = 1; seed < 30; ++seed) {
            platform::CrtRandom::srand(seed);
            CRandomPlayableEntry entry(&m_player, m_animo.get(), 60.0, limit, CXString());
            EXPECT_LT(entry.getBurstSize(), limit <= 3 ? 2 : 3) << limit;
            if (limit <= 2) EXPECT_EQ(entry.getBurstSize(), 0);
        }
    }
    // A burst of two: after the first finish the next start comes at the next tick, after the second a new
    // wait is drawn.
    uint32_t seed = 1;
    for (;; ++seed) {
        platform::CrtRandom::srand(seed);
        CRandomPlayableEntry probe(&m_player, m_animo.get(), 60.0, 4, CXString());
        if (probe.getBurstSize() == 2) break;
    }
    platform::CrtRandom::srand(seed);
    m_player.add(m_animo.get(), 60.0, 4, CXString());
    CRandomPlayableEntry* entry = m_player.getEntry(0);
    ASSERT_EQ(entry->getBurstSize(), 2);
    ASSERT_EQ(ticksToStart(2), 1);
    m_animo->stop(true);
    EXPECT_EQ(entry->getCountdown(), 1);
    EXPECT_EQ(entry->getSeqTime(), 1);
    ASSERT_EQ(ticksToStart(1), 1);
    m_animo->stop(true);
    EXPECT_EQ(entry->getSeqTime(), 0);  // a new wait
    EXPECT_EQ(m_notifier.finished, 2);
}

// The burst size is drawn below |limit - 1|, that difference taken in 32 bits as the C runtime's integers
// wrap: the smallest limit draws below the largest integer.
struct LimitCase {
    int limit;
    int drawnBelow;  // the argument of the draw
};

TEST_F(RandomPlayableTest, ExtremeLimitsDrawTheirBurstWithoutOverflow) {
    const LimitCase cases[] = {
        {INT_MIN, INT_MAX}, {INT_MIN + 1, INT_MIN}, {-5, -6}, {-1, -2}, {0, -1},
        {1, 0},             {2, 1},                 {4, 3},   {1000, 999}, {INT_MAX, INT_MAX - 1},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.limit);
        for (uint32_t seed : {1u, 77u, 4242u}) {
            platform::CrtRandom::srand(seed);
            CRandomPlayableEntry entry(&m_player, m_animo.get(), 60.0, c.limit, CXString());
            // The same draws again: the wait's, then the burst's.
            platform::CrtRandom::srand(seed);
            CXRandom::random(1);
            EXPECT_EQ(entry.getBurstSize(), CXRandom::random(c.drawnBelow));
            EXPECT_GE(entry.getBurstSize(), 0);
        }
    }
}

TEST_F(RandomPlayableTest, ARefusedStartAndAPlayingPlayable) {
    m_notifier.allow = false;
    m_player.add(m_animo.get(), 60.0, 1, CXString());
    EXPECT_EQ(ticksToStart(5), -1);
    EXPECT_EQ(m_notifier.started, 1);  // asked once; the countdown then falls below 0
    EXPECT_LT(m_player.getEntry(0)->getCountdown(), 0);
    // A playable that plays (started elsewhere) does not count down.
    m_notifier.allow = true;
    m_player.remove(m_animo.get());
    m_player.add(m_animo.get(), 60.0, 1, CXString());
    m_animo->Play(0, 0, 0);
    const int before = m_player.getEntry(0)->getCountdown();
    m_player.onTimer(0);
    EXPECT_EQ(m_player.getEntry(0)->getCountdown(), before);
}

TEST_F(RandomPlayableTest, AParameterIsPlayedByNameAndRemoveTakesTheFirstEntryOnly) {
    m_player.add(m_animo.get(), 60.0, 1, CXString("a"));
    m_player.add(m_animo.get(), 60.0, 1, CXString("second"));
    ASSERT_EQ(ticksToStart(1), 1);
    EXPECT_EQ(std::string(m_animo->getLastPlayedEvent().c_str()), "a");
    m_player.remove(m_animo.get());
    ASSERT_EQ(m_player.getCount(), 1);
    EXPECT_EQ(m_player.getEntry(0)->getPlayable(), m_animo.get());
}

TEST_F(RandomPlayableTest, TheWindowsTimerTicksEverySecondAndTheUnitHoldsAPlayerWhileAttached) {
    CUnit6 unit(&m_window, CXString("Default"));
    EXPECT_EQ(unit.getRandomPlayer(), nullptr);
    unit.initialize(nullptr, nullptr);
    ASSERT_NE(unit.getRandomPlayer(), nullptr);
    unit.addRandomPlayable(m_animo.get(), 100.0, 1, CXString());
    m_clock.advance(999);
    m_window.GetTimerInterface()->domodal();
    EXPECT_FALSE(m_animo->IsPlaying());
    m_clock.advance(1);
    m_window.GetTimerInterface()->domodal();
    EXPECT_TRUE(m_animo->IsPlaying());  // the unit lets every start happen
    unit.removeRandomPlayable(m_animo.get());
    unit.done(nullptr, nullptr);
    EXPECT_EQ(unit.getRandomPlayer(), nullptr);
    EXPECT_EQ(unit.domodal(), false);
    unit.exit();
    EXPECT_TRUE(unit.domodal());
}
