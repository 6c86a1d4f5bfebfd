#include "shell/CUnit6.h"

#include "shell/CUnitScene.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// A scene as the unit sees it: a music name and the music-start flag.
class MusicScene : public CUnitScene {
public:
    bool shouldMusicBeStarted() override { return start; }
    CXString getMusicFilename() override { return music; }

    bool start = true;
    CXString music;
};

class CUnit6Test : public ::testing::Test {
protected:
    CUnit6Test()
        : guard(dir.path()), window(std::make_unique<CWindow>(nullptr, CXString(dir.path().string().c_str()))),
          unit(window.get(), CXString("Default")) {}

    TempDir dir;
    CurrentFolderGuard guard;
    std::unique_ptr<CWindow> window;
    CUnit6 unit;
};

TEST_F(CUnit6Test, FirstUpdateStartsTheScenesMusicWhenTheSceneWantsIt) {
    MusicScene scene;
    scene.music = "a.wav";
    unit.initialize(&scene, &unit);
    EXPECT_FALSE(window->isMusicPlaying());
    unit.onInitialUpdate();
    EXPECT_TRUE(unit.isInitiallyUpdated());
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_EQ(window->getMusicFileName().str(), "a.wav");
    EXPECT_EQ(unit.getMusicName().str(), "a.wav");

    // The next scene does not want its music started.
    unit.done(&scene, &unit);
    EXPECT_FALSE(unit.isInitiallyUpdated());
    MusicScene quiet;
    quiet.music = "b.wav";
    quiet.start = false;
    unit.initialize(&quiet, &unit);
    unit.onInitialUpdate();
    EXPECT_EQ(window->getMusicFileName().str(), "a.wav");
    EXPECT_EQ(unit.getMusicName().str(), "a.wav");  // kept across the switch
}

TEST_F(CUnit6Test, DoneForAnotherSceneLeavesTheUnitAttached) {
    MusicScene shown;
    MusicScene other;
    unit.setBackgroundFileName(CXString("bg.img"));
    unit.initialize(&shown, &unit);
    unit.done(&other, nullptr);
    EXPECT_EQ(unit.getScene(), &shown);
    EXPECT_EQ(unit.getBackgroundFileName().str(), "bg.img");
    unit.done(&shown, nullptr);
    EXPECT_EQ(unit.getScene(), nullptr);
    EXPECT_EQ(unit.getBackgroundFileName().str(), "");
}

TEST_F(CUnit6Test, TheSameMusicIsNotRestartedWhilePlaying) {
    MusicScene scene;
    scene.music = "Theme.WAV";
    unit.initialize(&scene, &unit);
    unit.onInitialUpdate();
    CXString lower("theme.wav");
    unit.startMusic(&lower, true);
    EXPECT_EQ(window->getMusicStarts(), 1);
    unit.stopMusic();
    unit.startMusic(&lower, true);  // no longer playing: started again
    EXPECT_EQ(window->getMusicStarts(), 2);
    CXString empty;
    unit.startMusic(&empty, true);  // an empty name starts nothing
    EXPECT_EQ(window->getMusicStarts(), 2);
}

TEST_F(CUnit6Test, WithoutForceOnlyAWillingSceneStartsMusic) {
    CXString name("x.wav");
    unit.startMusic(&name, false);  // no scene attached
    EXPECT_FALSE(window->isMusicPlaying());
    unit.startMusic(&name, true);
    EXPECT_TRUE(window->isMusicPlaying());
}

TEST_F(CUnit6Test, MusicSwitchOffLeavesAPlayingMusicAlone) {
    CXString first("a.wav");
    unit.startMusic(&first, true);
    window->MusicOn(false);
    CXString second("b.wav");
    unit.startMusic(&second, true);
    EXPECT_TRUE(window->isMusicPlaying());
    EXPECT_EQ(window->getMusicFileName().str(), "a.wav");
}

TEST(CUnit6HeadlessTest, WorksWithoutWindowOrScene) {
    CUnit6 unit(nullptr, CXString("Default"));
    unit.initialize(nullptr, nullptr);
    unit.onInitialUpdate();
    CXString name("a.wav");
    unit.startMusic(&name, true);
    unit.stopMusic();
    unit.done(nullptr, nullptr);
    unit.setUnitName(CXString("S"));
    EXPECT_EQ(unit.getUnitName().str(), "S");
    EXPECT_EQ(unit.resolveObjects(nullptr, nullptr), nullptr);
}

TEST(CWindowWaitCursorTest, CallsNestAndExtraEndsAreIgnored) {
    TempDir dir;
    CurrentFolderGuard guard(dir.path());
    CWindow window(nullptr, CXString(dir.path().string().c_str()));
    window.BeginWaitCursor();
    window.BeginWaitCursor();
    window.EndWaitCursor();
    EXPECT_EQ(window.getWaitCursorDepth(), 1);
    window.EndWaitCursor();
    window.EndWaitCursor();
    EXPECT_EQ(window.getWaitCursorDepth(), 0);
}

} // namespace
