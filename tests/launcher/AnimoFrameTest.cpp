// The test game with an animation in its room, run headless through the
// launcher: the frame the engine draws shows the animation's current frame
// over the background picture, pixel for pixel.
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CSurface.h"
#include "launcher/CLauncher.h"
#include "platform/RegistryStore.h"
#include "shell/CWindow.h"
#include "tests/launcher/TestGamePicture.h"
#include "tests/objects/AnimoFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace tandrel::test {
namespace {

// The room's animation: its 20 x 20 frame 2 (pixel i of it is 0x3000 + i) shown with its top-left at (100, 50)
// above the background; the walker's other frames carry alpha or are smaller.
const char kAnimation[] =
    "OBJECT=WALKER\nWALKER:TYPE=ANIMO\nWALKER:FILENAME=walk.ann\nWALKER:TOCANVAS=TRUE\nWALKER:VISIBLE=TRUE\n"
    "WALKER:PRIORITY=10\n"
    "WALKER:ONINIT={WALKER^SETFRAME(\"ONCLICK\", 0);WALKER^SETPOSITION(100, 50);}\n";

constexpr int kLeft = 100, kTop = 50, kSide = 20;

uint16_t expectedPixel(int x, int y) {
    if (x >= kLeft && x < kLeft + kSide && y >= kTop && y < kTop + kSide)
        return static_cast<uint16_t>(0x3000 + (y - kTop) * kSide + (x - kLeft));
    return tandrel::test::testGamePixel(x, y);
}

TEST(AnimoFrameTest, TheLaunchedGameDrawsTheAnimationOverItsBackground) {
    TempDir folder;
    CurrentFolderGuard here(folder.path());
    ASSERT_TRUE(tandrel::test::makeTestGame(TANDREL_TESTGAME_SOURCE, folder.path()));
    const auto room = folder.path() / "testgame" / "Dane" / "ROOM";
    {
        std::ofstream cnv(room / "ROOM.cnv", std::ios::binary | std::ios::app);
        cnv << kAnimation;
        std::ofstream ann(room / "walk.ann", std::ios::binary);
        ann << tandrel::test::testAnimationBytes();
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
