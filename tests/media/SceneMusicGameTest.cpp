// Scene music in a whole game: the window's music player comes from the
// media layer's maker, the scene's MUSIC plays from the folder the window
// was built in on the audio device (SDL's dummy driver), a switch to a scene
// of the same music lets it go on, a scene of another music replaces it.
#include "media/CMediaSetup.h"
#include "media/CMusicPlayer.h"
#include "media/CSndStream.h"
#include "script/CMC_Scene.h"
#include "shell/CApplication.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "tests/media/WavBuilder.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tandrel::test {

TEST(SceneMusicGameTest, TheScenesMusicPlaysAndGoesOnIntoASceneOfTheSameMusic) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CMediaSetup::install();
    {
        TestGame game;
        game.writeDefinition("G", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:EPISODES=E\n"
                                  "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=A,B,C\n"
                                  "OBJECT=A\nA:TYPE=SCENE\nA:PATH=A\nA:MUSIC=G\\Wavs\\theme.wav\n"
                                  "OBJECT=B\nB:TYPE=SCENE\nB:PATH=B\nB:MUSIC=G\\Wavs\\theme.wav\n"
                                  "OBJECT=C\nC:TYPE=SCENE\nC:PATH=C\nC:MUSIC=G\\Wavs\\other.wav\n");
        game.writeCnv("G", "", "GAME", "OBJECT=LOG\nLOG:TYPE=STRING\n");
        for (const char* scene : {"A", "B", "C"})
            game.writeCnv("G", scene, scene, "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=0\n");
        game.writeFile("G/Wavs/theme.wav", pcmWav(1, 16, 22050, sineData(1, 16, 22050, 4410)));  // 0.2 s
        game.writeFile("G/Wavs/other.wav", pcmWav(2, 8, 11025, sineData(2, 8, 11025, 2205)));
        ASSERT_TRUE(game.start("G"));
        auto* player = dynamic_cast<CMusicPlayer*>(game.window()->getMusicPlayer());
        ASSERT_NE(player, nullptr);
        // The scene's first screen update starts its music, looped.
        EXPECT_FALSE(game.window()->isMusicPlaying());
        CMC_Scene::getDefUnit()->onInitialUpdate();
        ASSERT_TRUE(game.window()->isMusicPlaying());
        EXPECT_EQ(player->getFileName().str(), CWindow::rootPath.str() + "G\\Wavs\\theme.wav");
        CSndStream* theme = player->getStream();
        ASSERT_NE(theme, nullptr);
        EXPECT_TRUE(theme->IsLooped());
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            game.frame();
        }
        EXPECT_TRUE(game.window()->isMusicPlaying());  // past the end of its audio: looped

        // Into B, whose music is the same: the stream plays on.
        game.run("E^GOTO(\"B\")");
        game.frame();
        ASSERT_EQ(game.scene()->getName().str(), "B");
        CMC_Scene::getDefUnit()->onInitialUpdate();
        EXPECT_EQ(player->getStream(), theme);
        EXPECT_TRUE(game.window()->isMusicPlaying());
        // The same file named in another case goes on too.
        game.window()->StartMusic(CXString("g\\WAVS\\Theme.WAV"), true);
        EXPECT_EQ(player->getStream(), theme);
        EXPECT_EQ(game.window()->getMusicStarts(), 1);

        // Into C, whose music is another: stopped when B is left, the other starts at the first update.
        game.run("E^GOTO(\"C\")");
        game.frame();
        ASSERT_EQ(game.scene()->getName().str(), "C");
        EXPECT_FALSE(game.window()->isMusicPlaying());
        CMC_Scene::getDefUnit()->onInitialUpdate();
        EXPECT_TRUE(game.window()->isMusicPlaying());
        EXPECT_EQ(player->getFileName().str(), CWindow::rootPath.str() + "G\\Wavs\\other.wav");
        EXPECT_EQ(game.window()->getMusicStarts(), 2);
        game.window()->setMusicVolume(-600);
        EXPECT_EQ(game.window()->getMusicVolume(), -600);
        game.frame();
    }
    CApplication::setMediaManagersMaker(nullptr);
}

} // namespace tandrel::test
