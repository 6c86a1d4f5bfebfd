#pragma once
// ANIMO objects in a running headless game: animation files written by the
// engine's own writer, a window with a display, a refresh screen and a
// collision inspector, the animation manager stepped by the frames.
#include "core/CWholeFileWriter.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CScreenSetup.h"
#include "media/CAnimationManager.h"
#include "media/CAnimo.h"
#include "media/CRandomPlayable.h"
#include "media/_anmFrameInfo3.h"
#include "media/_annEventInfo3.h"
#include "objects/graphic/CMC_GraphicTypes.h"
#include "script/CMC_Application.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "shell/CApplication.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"
#include "tests/objects/AnimoFile.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {

// Makes the animation manager and the random player; no sound or music.
class AnimoMediaMaker : public CMediaManagersMaker {
public:
    CAnimationManager* makeAnimationManager(CWindow*) override { return new CAnimationManager(); }
    CSoundManager* makeSoundManager(CWindow*) override { return nullptr; }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return nullptr; }
    void destroy(CAnimationManager* manager) override { delete manager; }
    void destroy(CSoundManager*) override {}
    void initCodecs() override {}
    void doneCodecs() override {}
    void step(CAnimationManager* manager) override { manager->domodal(); }
    void step(CSoundManager*) override {}
    using CMediaManagersMaker::pause;
    using CMediaManagersMaker::resume;
    void pause(CAnimationManager* manager) override { manager->pause(); }
    void resume(CAnimationManager* manager, CMC_Groupped* group) override { manager->resume(group); }
    CRandomPlayerIfc* makeRandomPlayer(CWindow* window, CUnit6* unit) override {
        return new CRandomPlayable(window, unit);
    }
};

class AnimoGameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        m_makerBefore = CApplication::getMediaManagersMaker();
        CApplication::setMediaManagersMaker(&m_maker);
        CMC_GraphicTypes::registerAll();
        m_game = std::make_unique<TestGame>();
        m_game->writeDefinition("GAME",
                                "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                                "GAME:STARTWITH=E1\nGAME:TANDREL_VERSION=TW.1.0.0\n"
                                "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S0,S1\n"
                                "OBJECT=S0\nS0:TYPE=SCENE\nS0:PATH=S0\n"
                                "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n");
        m_game->writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        m_game->writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        m_game->writeCnv("GAME", "S0", "S0", "OBJECT=S0\n");
        m_game->writeFile("GAME/Dane/S1/walk.ann", testAnimationBytes());
        m_game->writeFile("GAME/Dane/S1/other.ann", testAnimationBytes(0x4000));
        m_game->writeFile("GAME/Dane/S1/third.ann", testAnimationBytes(0x5000));
    }
    void TearDown() override {
        m_game.reset();
        CApplication::setMediaManagersMaker(m_makerBefore);
        CWindow::setScreenFactory(nullptr);
    }

    // Starts the game with the display made, then enters S1 of that text; false when anything failed.
    bool enter(const std::string& sceneText) {
        return m_game->enterScene("OBJECT=LOG\nLOG:TYPE=STRING\n" + sceneText);
    }
    // Enters the scene of that text, from its definition or, after a first entry has stored the game with
    // STOREBINARY, from its binary form; true when the scene came from the form asked for.
    bool enterAs(const std::string& text, bool binary) {
        if (binary) {
            if (!enter(text)) return false;
            game().run("GAME^STOREBINARY()");
            if (!std::filesystem::exists(game().root().path() / "GAME" / "Dane" / "S1" / "S1.bin")) return false;
        }
        return enter(text) && game().application()->isBinary() == binary;
    }
    // The text of a script line's result ("" without one).
    std::string value(const std::string& line) { return m_game->value(line); }
    // The log, emptied.
    std::string log() { return m_game->takeText("LOG"); }
    TestGame& game() { return *m_game; }

private:
    AnimoMediaMaker m_maker;
    CMediaManagersMaker* m_makerBefore = nullptr;
    std::unique_ptr<TestGame> m_game;
};

// The 16-bit pixel the window's screen shows at (x, y) after the last frame, or -1 without a screen.
inline int screenPixel(CWindow* window, int x, int y) {
    auto* screen = dynamic_cast<CGraphicsObject*>(window->GetSurface()->getScreenObject());
    const char* data = screen != nullptr ? screen->GetDataPtr() : nullptr;
    if (data == nullptr || screen->GetBpp() != 16 || x >= screen->Width() || y >= screen->Height()) return -1;
    const auto* pixels = reinterpret_cast<const uint16_t*>(data);
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(screen->GetPitch()) + static_cast<size_t>(x)];
}

} // namespace tandrel::test
