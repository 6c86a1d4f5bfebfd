// The movie player on clips the test writes: which names open, decoded
// pixels, the events and their thread, the end, loop ranges, pause,
// an inactive window, loading while playing, and the sound's clock. Time is
// the fake clock's (without sound) or the test's own mixing (with sound);
// the test waits for the update thread's passes and runs the window's
// timers itself.
#include "media/CMoviePlayer.h"
#include "platform/Clock.h"
#include "platform/SoundBuffer.h"
#include "shell/CXTimer.h"
#include "tests/media/MovieClips.h"
#include "tests/media/SoundFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace tandrel::test {
namespace {

using Kind = platform::MovieEncoder::Kind;

// Counts what the player tells, and on which thread it hears frames.
struct MovieObserver : CPlayableObserver {
    int started = 0, ticks = 0, finished = 0;
    bool ticksOffMain = false;
    std::thread::id main = std::this_thread::get_id();
    bool onPlayableStarted(CPlayable*) override { return ++started, false; }
    bool onPlayableTick(CPlayable*) override {
        ticksOffMain = ticksOffMain || std::this_thread::get_id() != main;
        return ++ticks, false;
    }
    bool onPlayableFinished(CPlayable*) override { return ++finished, false; }
};

class CMoviePlayerTest : public SoundFixture {
protected:
    CMoviePlayerTest() {
        MovieClips::write(m_data / "Movies" / "clip.avi", MovieClips::clip(Kind::Lossless, false));
        MovieClips::write(m_data / "Movies" / "tone.avi", MovieClips::clip(Kind::Lossless, true));
        MovieClips::write(m_data / "Movies" / "clip.mpg", MovieClips::clip(Kind::Mpeg1, true));
    }

    // Waits (real time) until the update thread has made two more passes, so it has seen the clock as it is.
    static void settle(CMoviePlayer& player) {
        const uint64_t target = player.getUpdatePasses() + 2;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player.getUpdatePasses() < target && player.isThreadRunning() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One step of the game: the clock moves on, the thread catches up, the window's timers run.
    void step(CMoviePlayer& player, uint32_t ms = 40) {
        m_clock.advance(ms);
        settle(player);
        m_window.GetTimerInterface()->domodal();
    }
    static uint16_t pixel(CMoviePlayer& player, int x, int y) {
        return reinterpret_cast<const uint16_t*>(player.GetDataPtr())[static_cast<size_t>(y) * player.GetPitch() + x];
    }

    platform::FakeClock m_clock{1000};
};

TEST_F(CMoviePlayerTest, WhichNamesOpen) {
    m_dir.write("Game/Dane/Movies/text.avi", "not a movie at all");
    // One copy in the game's folder above the current one, one outside the game.
    std::filesystem::copy_file(m_data / "Movies" / "clip.avi", m_dir / "Game" / "intro.avi");
    std::filesystem::copy_file(m_data / "Movies" / "clip.avi", m_dir / "outside.avi");
    const std::string absolute = windowsName(m_data / "Movies" / "clip.avi");
    struct Case {
        std::string name;
        bool opens;
    } cases[] = {
        {"Movies\\clip.avi", true},
        {"MOVIES\\CLIP.AVI", true},
        {"Movies\\clip.mpg", true},
        {"Movies\\..\\Movies\\tone.avi", true},
        {"Movies\\missing.avi", false},
        {"Movies\\text.avi", false},
        {"..\\intro.avi", true},
        {"..\\Dane\\Movies\\clip.avi", true},
        {"..\\..\\outside.avi", false},
        {"Movies\\..\\..\\..\\outside.avi", false},
        {absolute, false},
        {"\\Movies\\clip.avi", false},
        {"http://localhost/clip.avi", false},
        {"concat:Movies\\clip.avi|Movies\\clip.avi", false},
        {"file:Movies\\clip.avi", false},
        {"", false},
    };
    for (const Case& c : cases) {
        CMoviePlayer player(&m_window);
        EXPECT_EQ(player.load(CXString(c.name.c_str())), c.opens) << c.name;
        EXPECT_EQ(player.hasMovie(), c.opens) << c.name;
        EXPECT_EQ(player.Width(), c.opens ? MovieClips::WIDTH : 0) << c.name;
    }
}

// A movie of 0 or more than 4096 pixels a side does not load.
TEST_F(CMoviePlayerTest, PictureSidesOutOfRangeDoNotLoad) {
    MovieClips::write(m_data / "Movies" / "wide.avi", MovieClips::clip(Kind::Lossless, false, 4112, 16, 1));
    MovieClips::write(m_data / "Movies" / "edge.avi", MovieClips::clip(Kind::Lossless, false, 4096, 16, 1));
    // A copy of the small clip whose headers say its width is 0.
    std::ifstream in(m_data / "Movies" / "clip.avi", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* tag : {"avih", "strf"}) {
        const size_t at = bytes.find(tag);
        ASSERT_NE(at, std::string::npos);
        // avih: its width follows eight fields; strf: the picture header's width follows its size.
        const size_t width = std::string(tag) == "avih" ? at + 8 + 32 : at + 8 + 4;
        bytes.replace(width, 4, std::string(4, '\0'));
    }
    m_dir.write("Game/Dane/Movies/zero.avi", bytes);
    CMoviePlayer player(&m_window);
    EXPECT_FALSE(player.load(CXString("Movies\\wide.avi")));
    EXPECT_FALSE(player.load(CXString("Movies\\zero.avi")));
    EXPECT_TRUE(player.load(CXString("Movies\\edge.avi")));
    EXPECT_EQ(player.Width(), 4096);
}

TEST_F(CMoviePlayerTest, PlaysEveryFrameOnTheMainThreadAndFinishesWithinAPassOfTheEnd) {
    CMoviePlayer player(&m_window, CXString("Movies\\clip.avi"));
    ASSERT_TRUE(player.hasMovie());
    MovieObserver observer;
    player.addNotifier(&observer);
    player.play();
    EXPECT_EQ(observer.started, 1);  // inside play
    EXPECT_TRUE(player.isPlaying());
    // At 40 ms the timer shows frame 1 (due then): its left and right halves, exact in 565.
    step(player, 0);
    step(player);
    EXPECT_EQ(pixel(player, 0, 0), MovieClips::left(1).rgb565());
    EXPECT_EQ(pixel(player, 63, 47), MovieClips::right(1).rgb565());
    // 10 frames at 25 a second: the last is due at 360 ms; the end is reported by the pass after it.
    int elapsed = 40;
    while (observer.finished == 0 && elapsed < 2000) {
        step(player);
        elapsed += 40;
    }
    EXPECT_EQ(observer.finished, 1);
    EXPECT_LE(elapsed, 440);
    EXPECT_GE(observer.ticks, 8);
    EXPECT_FALSE(observer.ticksOffMain);
    EXPECT_EQ(pixel(player, 0, 0), MovieClips::left(9).rgb565());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isThreadRunning());
    EXPECT_EQ(m_window.GetTimerInterface()->find(player.getTimerId()), nullptr);
    // A finished movie does not resume: only PLAY starts it again.
    player.resume();
    EXPECT_FALSE(player.isPlaying());
    // Played again: from the start.
    player.play();
    step(player, 0);
    step(player);
    EXPECT_EQ(pixel(player, 0, 0), MovieClips::left(1).rgb565());
    player.stop(false);
    EXPECT_EQ(observer.finished, 1);
}

TEST_F(CMoviePlayerTest, LoopRanges) {
    struct Case {
        int64_t start, stop;
        bool finishes;
    } cases[] = {{200, 300, false}, {0, -1, false}, {0, 0, true}, {100, -5, true}};
    for (const Case& c : cases) {
        CMoviePlayer player(&m_window, CXString("Movies\\clip.avi"));
        MovieObserver observer;
        player.addNotifier(&observer);
        player.setRange(c.start, c.stop);
        EXPECT_EQ(player.getRangeStop(), c.stop == -1 ? -1 : c.stop * 10000);
        player.play();
        int64_t latest = 0;
        for (int i = 0; i < 30 && observer.finished == 0; ++i) {
            step(player);
            latest = std::max(latest, player.getTime());
        }
        EXPECT_EQ(observer.finished, c.finishes ? 1 : 0) << c.start << " " << c.stop;
        if (c.stop > 0) EXPECT_LE(latest, (c.stop + 40) * 10000);
        if (!c.finishes) EXPECT_GE(observer.ticks, 20);
    }
}

TEST_F(CMoviePlayerTest, PauseKeepsTheFrameDecodesNothingAndNeverFinishes) {
    CMoviePlayer player(&m_window, CXString("Movies\\clip.avi"));
    MovieObserver observer;
    player.addNotifier(&observer);
    player.play();
    for (int i = 0; i < 3; ++i) step(player);
    const uint16_t shown = pixel(player, 0, 0);
    const int64_t time = player.getTime();
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    const int ticks = observer.ticks;
    for (int i = 0; i < 20; ++i) step(player);
    EXPECT_EQ(observer.ticks, ticks);
    EXPECT_EQ(observer.finished, 0);
    EXPECT_EQ(pixel(player, 0, 0), shown);
    EXPECT_EQ(player.getTime(), time);
    EXPECT_TRUE(player.isThreadRunning());
    // Moved past its end while paused: still nothing decoded, nothing finished.
    player.seekTime(int64_t{10000} * 10000);
    for (int i = 0; i < 5; ++i) step(player);
    EXPECT_EQ(observer.ticks, ticks);
    EXPECT_EQ(observer.finished, 0);
    EXPECT_EQ(pixel(player, 0, 0), shown);
    player.seekTime(time);
    player.resume();
    EXPECT_TRUE(player.isPlaying());
    for (int i = 0; i < 20 && observer.finished == 0; ++i) step(player);
    EXPECT_GT(observer.ticks, ticks);
    EXPECT_EQ(observer.finished, 1);
}

TEST_F(CMoviePlayerTest, AnInactiveWindowRendersNothing) {
    CMoviePlayer player(&m_window, CXString("Movies\\clip.avi"));
    MovieObserver observer;
    player.addNotifier(&observer);
    m_window.Activate(false);
    player.play();
    for (int i = 0; i < 20; ++i) step(player);
    EXPECT_EQ(observer.ticks, 0);
    EXPECT_EQ(observer.finished, 0);
    EXPECT_EQ(pixel(player, 0, 0), 0);
    m_window.Activate(true);
    step(player);
    step(player);
    EXPECT_GE(observer.ticks, 1);
}

// Loading while a movie plays ends its thread and timer first; nothing is reported.
TEST_F(CMoviePlayerTest, LoadWhilePlayingEndsTheThreadAndTimerFirst) {
    CMoviePlayer player(&m_window, CXString("Movies\\clip.avi"));
    MovieObserver observer;
    player.addNotifier(&observer);
    player.play();
    step(player);
    ASSERT_TRUE(player.isThreadRunning());
    ASSERT_NE(m_window.GetTimerInterface()->find(player.getTimerId()), nullptr);
    EXPECT_TRUE(player.load(CXString("Movies\\tone.avi")));
    EXPECT_FALSE(player.isThreadRunning());
    EXPECT_EQ(m_window.GetTimerInterface()->find(player.getTimerId()), nullptr);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(observer.finished, 0);
    EXPECT_FALSE(player.load(CXString("Movies\\missing.avi")));
    EXPECT_FALSE(player.hasMovie());
}

TEST_F(CMoviePlayerTest, WithoutAMovie) {
    CMoviePlayer player(&m_window);
    MovieObserver observer;
    player.addNotifier(&observer);
    EXPECT_FALSE(player.isPlaying());
    player.pause();
    player.resume();
    player.seekTime(10000);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getTime(), 0);
    player.play();
    EXPECT_EQ(observer.started, 0);
    EXPECT_EQ(observer.finished, 1);
    EXPECT_FALSE(player.isThreadRunning());
}

// With sound the clock is the sound's played position: the test's mixing moves the movie on.
TEST_F(CMoviePlayerTest, TheSoundsPlayedPositionPacesThePicture) {
    for (const char* name : {"Movies\\tone.avi", "Movies\\clip.mpg"}) {
        CMoviePlayer player(&m_window, CXString(name));
        ASSERT_TRUE(player.hasMovie()) << name;
        ASSERT_NE(player.getSoundBuffer(), nullptr) << name;
        MovieObserver observer;
        player.addNotifier(&observer);
        player.play();
        EXPECT_TRUE(player.getSoundBuffer()->isPlaying());
        // The fake clock alone does not move it.
        step(player, 400);
        EXPECT_EQ(player.getTime(), 0) << name;
        // 0.1 s of mixing: the tone is heard and the clock is there.
        std::vector<int16_t> out(4410 * 2);
        CSound4::m_pDirectSound->mix(out.data(), 4410);
        EXPECT_EQ(player.getTime(), 1000000) << name;
        int loudest = 0;
        for (int16_t s : out) loudest = std::max(loudest, std::abs(int{s}));
        EXPECT_GT(loudest, 3000) << name;
        for (int i = 0; i < 40 && observer.finished == 0; ++i) {
            mix(1764);  // 40 ms
            step(player);
        }
        EXPECT_EQ(observer.finished, 1) << name;
        EXPECT_GE(observer.ticks, 5) << name;
        // MPEG-1 is not lossless: the last frame's colours come back close.
        const uint16_t last = pixel(player, 8, 8);
        const MovieClips::Rgb want = MovieClips::left(9);
        EXPECT_NEAR((last >> 11) << 3, want.r, 24) << name;
        EXPECT_NEAR(((last >> 5) & 63) << 2, want.g, 24) << name;
        EXPECT_NEAR((last & 31) << 3, want.b, 24) << name;
    }
}

TEST_F(CMoviePlayerTest, SeekingMovesTheClockInWideUnits) {
    CMoviePlayer player(&m_window, CXString("Movies\\clip.avi"));
    player.seekTime(int64_t{300000} * 10000);
    EXPECT_EQ(player.getTime(), 3000000000);
    player.seekTime(2000000);
    EXPECT_EQ(player.getTime(), 2000000);
}

} // namespace
} // namespace tandrel::test
