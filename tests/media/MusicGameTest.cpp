// The music's loop news in a whole game: the engine application's sound
// manager comes from the media layer, the music plays on the audio device
// (SDL's dummy driver) with the refill timer running, and each wrap reaches
// the current scene as "ONMUSICLOOPED" in a frame on the main thread.
#include "media/CMediaSetup.h"
#include "media/CSndStream.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"
#include "tests/media/WavBuilder.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tandrel::test {

TEST(MusicGameTest, EveryWrapOfLoopedMusicFiresTheScenesOnMusicLoopedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CMediaSetup::install();
    {
        TestGame game;
        game.writeDefinition("G", "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:EPISODES=E\n"
                                  "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=S\nOBJECT=S\nS:TYPE=SCENE\nS:PATH=S\n");
        game.writeCnv("G", "", "GAME", "OBJECT=LOG\nLOG:TYPE=STRING\n");
        game.writeCnv("G", "S", "S", "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=0\n"
                                     "OBJECT=__ONMUSICLOOPED__\n__ONMUSICLOOPED__:TYPE=BEHAVIOUR\n"
                                     "__ONMUSICLOOPED__:CODE={N^INC();}\n");
        game.writeFile("G/Wavs/loop.wav", pcmWav(1, 16, 22050, sineData(1, 16, 22050, 2205)));  // 0.1 s
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
        ASSERT_NE(game.engine()->getSoundManagerIfc(), nullptr);
        CSndStream music(game.window(), CWindow::getCDPath() + "Wavs\\loop.wav");
        ASSERT_NE(music.getBuffer(), nullptr) << music.LastError();
        music.Play(true);
        // A second and a half of frames, and more until the scene has heard four wraps however late a loaded
        // machine runs the refill timer (half a minute at most).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < 30 || (std::atoi(game.text("N").c_str()) < 4 && std::chrono::steady_clock::now() < deadline);
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            game.frame();
        }
        music.Stop();
        game.frame();
        // The first fill left the reader at the end of the audio (1.2 s is twelve times 0.1 s).
        const int wraps = (4410 + music.GetProgress() - 1) / 4410;
        EXPECT_GT(wraps, 3);
        EXPECT_EQ(game.text("N"), std::to_string(wraps));
    }
    CApplication::setMediaManagersMaker(nullptr);
}

} // namespace tandrel::test
