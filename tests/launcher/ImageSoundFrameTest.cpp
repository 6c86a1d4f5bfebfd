// The test game with a picture and a sound in its room, run headless through
// the launcher on SDL's dummy audio driver: the sound's events move and show
// the picture, and the frame the engine draws shows it there over the
// background, pixel for pixel.
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CSurface.h"
#include "launcher/CLauncher.h"
#include "platform/RegistryStore.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/media/WavBuilder.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tandrel::test {
namespace {

// The picture starts hidden at (0, 0); the sound's start shows it, the finish its STOP reports in the next
// frame moves it to (300, 200). The picture's pixel i is 0x5000 + i.
const char kRoomObjects[] =
    "OBJECT=BEEP\nBEEP:TYPE=SOUND\nBEEP:FILENAME=beep.wav\nBEEP:PRELOAD=TRUE\n"
    "BEEP:ONSTARTED={PIC^SHOW();}\n"
    "BEEP:ONFINISHED={PIC^SETPOSITION(300, 200);}\n"
    "OBJECT=PIC\nPIC:TYPE=IMAGE\nPIC:FILENAME=pic.img\nPIC:TOCANVAS=TRUE\nPIC:PRIORITY=10\n"
    "PIC:ONINIT={BEEP^PLAY();BEEP^STOP();}\n";

constexpr int kLeft = 300, kTop = 200, kWidth = 40, kHeight = 30;

uint16_t expectedPixel(int x, int y) {
    if (x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight)
        return static_cast<uint16_t>(0x5000 + (y - kTop) * kWidth + (x - kLeft));
    return tandrel::test::testGamePixel(x, y);
}

TEST(ImageSoundFrameTest, TheSoundsEventsPlaceThePictureInTheLaunchedGamesFrame) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path()));
    const auto game = folder.path() / "testgame";
    {
        std::ofstream cnv(game / "Dane" / "ROOM" / "ROOM.cnv", std::ios::binary | std::ios::app);
        cnv << kRoomObjects;
        std::ofstream img(game / "Dane" / "ROOM" / "pic.img", std::ios::binary);
        img << tandrel::test::testImageBytes(kWidth, kHeight, 0x5000);
        std::filesystem::create_directories(game / "Wavs");
        std::ofstream wav(game / "Wavs" / "beep.wav", std::ios::binary);
        wav << pcmWav(1, 16, 22050, sineData(1, 16, 22050, 22050));
    }
    folder.write("Tandrel.ini", "[MAIN]\r\nSUBDIR=testgame\r\n[ROOM]\r\nKEEPOPEN=1\r\n");
    platform::RegistryStore registry(folder.path().string() + "/config");
    CLauncher launcher(registry);
    int frames = 0;
    bool compared = false;
    launcher.setFrameHook([&](CWindow& window) {
        if (++frames != 3) return;
        window.quit();
        auto* surface = dynamic_cast<CSurface*>(window.GetSurface());
        ASSERT_NE(surface, nullptr);
        const auto* frame = reinterpret_cast<const uint16_t*>(surface->GetScreenObject()->GetDataPtr());
        ASSERT_NE(frame, nullptr);
        const int pitch = surface->GetScreenObject()->GetPitch();
        for (int y = 0; y < tandrel::test::kPictureHeight; ++y)
            for (int x = 0; x < tandrel::test::kPictureWidth; ++x)
                ASSERT_EQ(frame[y * pitch + x], expectedPixel(x, y)) << x << "," << y;
        compared = true;
    });
    EXPECT_EQ(launcher.run(""), CLauncher::EXIT_OK);
    EXPECT_TRUE(compared);
}

} // namespace
} // namespace tandrel::test
