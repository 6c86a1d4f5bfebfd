// The window's music calls through a music player from the registered media
// maker, and what the window does without a player.
#include "shell/CApplication.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CMusicPlayerIfc.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;
using Log = std::vector<std::string>;

// Plays nothing; records every call that changes something in the log it is given.
class RecordingPlayer : public CMusicPlayerIfc {
public:
    explicit RecordingPlayer(Log* log) : m_log(log) {}
    ~RecordingPlayer() override { m_log->push_back("deleted"); }
    void play(const CXString& path, bool loop) override {
        m_log->push_back("play " + path.str() + (loop ? " looped" : " once"));
        m_file = path;
        playing = true;
    }
    void stop() override {
        m_log->push_back("stop");
        playing = false;
    }
    bool isPlaying() const override { return playing; }
    void setVolume(int volume) override { m_log->push_back("volume " + std::to_string(volume)); }
    void setPan(int pan) override { m_log->push_back("pan " + std::to_string(pan)); }
    void setFreq(int frequency) override { m_log->push_back("freq " + std::to_string(frequency)); }
    int getVolume() const override { return -1234; }
    CXString getFileName() override { return m_file; }

    bool playing = false;

private:
    Log* m_log;
    CXString m_file;
};

// Makes recording music players and nothing else.
class PlayerMaker : public CMediaManagersMaker {
public:
    CAnimationManager* makeAnimationManager(CWindow*) override { return nullptr; }
    CSoundManager* makeSoundManager(CWindow*) override { return nullptr; }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return player = new RecordingPlayer(&log); }
    void destroy(CAnimationManager*) override {}
    void destroy(CSoundManager*) override {}
    void initCodecs() override {}
    void doneCodecs() override {}
    void step(CAnimationManager*) override {}
    void step(CSoundManager*) override {}

    Log log;
    RecordingPlayer* player = nullptr;  // the last one made (the window owns it)
};

class CWindowMusicTest : public ::testing::Test {
protected:
    CWindowMusicTest() : guard(dir.path()) {
        CApplication::setMediaManagersMaker(&maker);
        window = std::make_unique<CWindow>(nullptr, CXString("C:\\"));
        CApplication::setMediaManagersMaker(nullptr);
    }

    // rootPath (the folder current when the window was built) and the name.
    static std::string rooted(const std::string& name) { return CWindow::rootPath.str() + name; }
    // The log since the last call.
    Log take() {
        Log taken;
        taken.swap(maker.log);
        return taken;
    }

    TempDir dir;
    CurrentFolderGuard guard;
    PlayerMaker maker;
    std::unique_ptr<CWindow> window;
};

TEST_F(CWindowMusicTest, TheWindowMakesItsPlayerThroughTheMakerAndDeletesIt) {
    ASSERT_NE(maker.player, nullptr);
    EXPECT_EQ(window->getMusicPlayer(), maker.player);
    EXPECT_TRUE(CWindow::rootPath.IsString());
    EXPECT_EQ(CWindow::rootPath.str().back(), '\\');
    window.reset();
    EXPECT_EQ(take(), Log{"deleted"});
}

TEST_F(CWindowMusicTest, StartStopsThePlayerAndPlaysRootPathAndTheName) {
    window->StartMusic(CXString("Music\\a.wav"), true);
    EXPECT_EQ(take(), (Log{"stop", "play " + rooted("Music\\a.wav") + " looped"}));
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_EQ(window->getMusicFileName().str(), "Music\\a.wav");
    EXPECT_EQ(window->getMusicStarts(), 1);

    // The same file in another case goes on undisturbed.
    window->StartMusic(CXString("MUSIC\\A.WAV"), true);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(window->getMusicStarts(), 1);

    // Another file, not looped, takes its place.
    window->StartMusic(CXString("b.wav"), false);
    EXPECT_EQ(take(), (Log{"stop", "play " + rooted("b.wav") + " once"}));
    EXPECT_EQ(window->getMusicFileName().str(), "b.wav");

    // The same file once it has ended starts again.
    maker.player->playing = false;
    EXPECT_FALSE(window->isMusicPlaying());
    window->StartMusic(CXString("B.wav"), true);
    EXPECT_EQ(take(), (Log{"stop", "play " + rooted("B.wav") + " looped"}));
    EXPECT_EQ(window->getMusicStarts(), 3);

    window->StopMusic();
    EXPECT_EQ(take(), Log{"stop"});
    EXPECT_FALSE(window->isMusicPlaying());
}

TEST_F(CWindowMusicTest, WithSoundOrMusicOffStartDoesNothing) {
    struct Case {
        bool sound;
        bool music;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        window->SoundOn(c.sound);
        window->MusicOn(c.music);
        window->StartMusic(CXString("a.wav"), true);
        EXPECT_TRUE(take().empty()) << c.sound << c.music;
        EXPECT_FALSE(window->isMusicPlaying());
        EXPECT_EQ(window->getMusicStarts(), 0);
    }
    // A music that plays goes on when the switch goes off.
    window->SoundOn(true);
    window->MusicOn(true);
    window->StartMusic(CXString("a.wav"), true);
    take();
    window->MusicOn(false);
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_TRUE(take().empty());
}

TEST_F(CWindowMusicTest, VolumePanAndFrequencyGoToThePlayer) {
    window->setMusicVolume(-600);
    window->setMusicPan(2500);
    window->setMusicFreq(11025);
    EXPECT_EQ(take(), (Log{"volume -600", "pan 2500", "freq 11025"}));
    EXPECT_EQ(window->getMusicVolume(), -1234);
}

// The scene unit starts the scene's music looped.
TEST_F(CWindowMusicTest, TheSceneUnitStartsMusicLooped) {
    CUnit6 unit(window.get(), CXString("Default"));
    const CXString name("theme.wav");
    unit.startMusic(&name, true);
    EXPECT_EQ(take(), (Log{"stop", "play " + rooted("theme.wav") + " looped"}));
}

// Without a player the window records what would play, with the same switches and the same rule for the
// same music.
TEST(CWindowWithoutMusicPlayerTest, RecordsWhatWouldPlay) {
    ASSERT_EQ(CApplication::getMediaManagersMaker(), nullptr);
    CWindow window(nullptr, CXString("C:\\"));
    EXPECT_EQ(window.getMusicPlayer(), nullptr);
    window.SoundOn(false);
    window.StartMusic(CXString("a.wav"), true);
    EXPECT_FALSE(window.isMusicPlaying());
    window.SoundOn(true);
    window.StartMusic(CXString("a.wav"), true);
    window.StartMusic(CXString("A.WAV"), true);
    EXPECT_TRUE(window.isMusicPlaying());
    EXPECT_EQ(window.getMusicFileName().str(), "a.wav");
    EXPECT_EQ(window.getMusicStarts(), 1);
    window.setMusicVolume(-600);
    window.setMusicPan(100);
    window.setMusicFreq(22050);
    EXPECT_EQ(window.getMusicVolume(), 0);
    window.StopMusic();
    EXPECT_FALSE(window.isMusicPlaying());
}

} // namespace
