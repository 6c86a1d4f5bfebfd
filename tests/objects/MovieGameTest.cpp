// MOVIE objects in a running headless game, on clips the test writes (in
// "Dane\Movies", named from the scene's folder, the current one): the
// events of a play to its end (frames reported in the frame, never by the
// player's thread), the methods and the names LOAD refuses, the screen's
// priority, a MOVIE released while it plays, and STOREBINARY's refusal. The
// update thread runs in real time; the test waits for its passes between
// frames of the fake clock.
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "media/CMoviePlayer.h"
#include "media/CSound4.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Movie.h"
#include "platform/PathResolver.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"
#include "tests/media/MovieClips.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace tandrel::test {
namespace {

using Kind = platform::MovieEncoder::Kind;

class MovieGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        CSound4::CreateDirectSoundInterface(nullptr, false);
        CMC_InteractiveTypes::registerAll();
        m_game = std::make_unique<TestGame>();
        m_game->writeDefinition("GAME",
                                "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                                "GAME:STARTWITH=E1\n"
                                "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S0,S1\n"
                                "OBJECT=S0\nS0:TYPE=SCENE\nS0:PATH=S0\n"
                                "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n");
        m_game->writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        m_game->writeCnv("GAME", "S0", "S0", "OBJECT=S0\n");
        const std::filesystem::path movies = std::filesystem::path(m_game->root().path()) / "GAME" / "Dane" / "Movies";
        MovieClips::write(movies / "clip.avi", MovieClips::clip(Kind::Lossless, false));
        MovieClips::write(movies / "clip.mpg", MovieClips::clip(Kind::Mpeg1, true));
    }
    void TearDown() override {
        m_game.reset();
        CSound4::DestroySoundBuffer();
        CWindow::setScreenFactory(nullptr);
    }
    bool enter(const std::string& sceneText) {
        return m_game->enterScene(sceneText, "OBJECT=LOG\nLOG:TYPE=STRING\n");
    }
    std::string value(const std::string& line) { return m_game->value(line); }
    std::string log() { return m_game->takeText("LOG"); }
    CMC_Movie* movie(const char* name) {
        return dynamic_cast<CMC_Movie*>(m_game->scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // Waits (real time) for two more passes of the player's thread.
    static void settle(CMoviePlayer* player) {
        const uint64_t target = player->getUpdatePasses() + 2;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player->getUpdatePasses() < target && player->isThreadRunning() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TestGame& game() { return *m_game; }

private:
    std::unique_ptr<TestGame> m_game;
};

const char kMovie[] =
    "OBJECT=M\nM:TYPE=MOVIE\nM:FILENAME=..\\Movies\\clip.avi\nM:PRIORITY=5\nM:POSITION=10,20\n"
    "M:ONSTARTED={LOG^ADD(\"started|\");}\nM:ONFINISHED={LOG^ADD(\"finished|\");}\n"
    "M:ONFRAMEUPDATED={LOG^ADD(\"f\");}\n";

TEST_F(MovieGameTest, APlayToItsEndReportsFramesInTheFrameAndFinishesOnce) {
    ASSERT_TRUE(enter(kMovie));
    ASSERT_NE(movie("M"), nullptr);
    CMoviePlayer* player = movie("M")->getPlayer();
    ASSERT_TRUE(player->hasMovie());
    EXPECT_EQ(player->GetPosition(), CXPoint(10, 20));
    CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(game().window());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetPriority(player), 5);
    log();
    game().run("M^PLAY()");
    EXPECT_EQ(log(), "started|");  // inside PLAY
    EXPECT_EQ(value("M^ISPLAYING()"), "TRUE");
    std::string events;
    int frames = 0;
    while (events.find("finished|") == std::string::npos && frames < 50) {
        settle(player);
        // The thread's passes report nothing themselves.
        EXPECT_EQ(game().text("LOG"), "");
        game().frame(40);
        ++frames;
        events += log();
    }
    EXPECT_LE(frames, 12);
    EXPECT_GE(events.find("finished|"), 8u) << events;  // "f" once per pass with a new frame before it
    EXPECT_EQ(events.substr(events.find("finished|")), "finished|");
    EXPECT_EQ(value("M^ISPLAYING()"), "FALSE");
    game().frames(3, 40);
    EXPECT_EQ(log(), "");
}

TEST_F(MovieGameTest, Methods) {
    ASSERT_TRUE(enter(kMovie + std::string("OBJECT=EMPTY\nEMPTY:TYPE=MOVIE\nEMPTY:PRIORITY=-1\n"
                                           "EMPTY:ONSTARTED={LOG^ADD(\"e-started|\");}\n"
                                           "EMPTY:ONFINISHED={LOG^ADD(\"e-finished|\");}\n")));
    CMoviePlayer* player = movie("M")->getPlayer();
    CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(game().window());
    EXPECT_EQ(screen->GetPriority(movie("EMPTY")->getPlayer()), -1);
    log();
    // Without a movie: not playing; PLAY finishes at once without starting.
    EXPECT_EQ(value("EMPTY^ISPLAYING()"), "FALSE");
    game().run("EMPTY^PLAY()");
    EXPECT_EQ(log(), "e-finished|");
    // STOP fires ONFINISHED also when nothing plays; STOP(FALSE) fires nothing.
    game().run("M^STOP()");
    EXPECT_EQ(log(), "finished|");
    game().run("M^STOP(FALSE)");
    EXPECT_EQ(log(), "");
    // SETLOOP: both ends in milliseconds; without them the whole movie loops.
    game().run("M^SETLOOP(200, 500)");
    EXPECT_EQ(player->getRangeStart(), 2000000);
    EXPECT_EQ(player->getRangeStop(), 5000000);
    game().run("M^SETLOOP()");
    EXPECT_EQ(player->getRangeStart(), 0);
    EXPECT_EQ(player->getRangeStop(), -1);
    // SEEK to five minutes: 3·10⁹ units, no 32-bit wrap.
    game().run("M^SEEK(300000)");
    EXPECT_EQ(player->getTime(), 3000000000);
    game().run("M^SETPOSITION(100, 50)");
    EXPECT_EQ(player->GetPosition(), CXPoint(100, 50));
    // PAUSE and RESUME fire nothing; a paused movie is not playing.
    game().run("M^PLAY()");
    EXPECT_EQ(log(), "started|");
    game().run("M^PAUSE()");
    EXPECT_EQ(value("M^ISPLAYING()"), "FALSE");
    game().run("M^RESUME()");
    EXPECT_EQ(value("M^ISPLAYING()"), "TRUE");
    EXPECT_EQ(log(), "");
    // CLONE makes nothing: MOVIE has no copy.
    game().run("M^CLONE(2)");
    EXPECT_EQ(movie("M_1"), nullptr);
    // LOAD while it plays: the new movie waits for PLAY.
    EXPECT_EQ(value("M^LOAD(\"..\\Movies\\clip.mpg\")"), "TRUE");
    EXPECT_FALSE(player->isThreadRunning());
    EXPECT_EQ(value("M^ISPLAYING()"), "FALSE");
    EXPECT_EQ(log(), "");
}

TEST_F(MovieGameTest, LoadRefusesNamesOutsideTheGameAndOtherProtocols) {
    ASSERT_TRUE(enter(kMovie));
    const std::string absolute = platform::PathResolver::instance().toWindows(
        (std::filesystem::path(game().root().path()) / "GAME" / "Dane" / "Movies" / "clip.avi").string());
    const std::filesystem::path root(game().root().path());
    std::filesystem::copy_file(root / "GAME" / "Dane" / "Movies" / "clip.avi", root / "outside.avi");
    struct Case {
        std::string name;
        const char* result;
    } cases[] = {
        {"..\\Movies\\clip.avi", "TRUE"},
        {"..\\..\\Dane\\Movies\\clip.mpg", "TRUE"},
        {"..\\Movies\\none.avi", "FALSE"},
        {"..\\..\\..\\outside.avi", "FALSE"},
        {"..\\Movies\\..\\..\\..\\outside.avi", "FALSE"},
        {absolute, "FALSE"},
        {"http://127.0.0.1/clip.avi", "FALSE"},
        {"concat:..\\Movies\\clip.avi|..\\Movies\\clip.avi", "FALSE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value("M^LOAD(\"" + c.name + "\")"), c.result) << c.name;
        EXPECT_EQ(movie("M")->getPlayer()->hasMovie(), std::string(c.result) == "TRUE") << c.name;
    }
}

// A MOVIE released while it plays stops with it: its thread and timer end and nothing more is reported.
TEST_F(MovieGameTest, AMovieReleasedWhileItPlays) {
    ASSERT_TRUE(enter(""));
    game().writeCnv("GAME", "S1", "part", kMovie);
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    ASSERT_NE(movie("M"), nullptr);
    CMoviePlayer* player = movie("M")->getPlayer();
    const int timer = player->getTimerId();
    game().run("M^PLAY()");
    settle(player);
    game().frame(40);
    log();
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_EQ(game().window()->GetTimerInterface()->find(timer), nullptr);
    game().frames(5, 40);
    CMC_Behaviour::flushTrash();
    EXPECT_EQ(log(), "");
}

// MOVIE has no binary form: a scene holding one is not stored.
TEST_F(MovieGameTest, StoreBinaryRefusesASceneWithAMovie) {
    ASSERT_TRUE(enter(kMovie));
    game().run("GAME^STOREBINARY()");
    EXPECT_EQ(game().application()->LastError(), CMC_Application::BINARY_FORM_NOT_STORED);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game().root().path()) / "GAME" / "Dane" / "application.bin"));
}

} // namespace
} // namespace tandrel::test
