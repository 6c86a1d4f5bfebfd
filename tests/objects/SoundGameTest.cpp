// SOUND objects in a running headless game: engine sounds shared by file name
// in any letter case, the playback events on every SOUND of a sound, the
// methods, volume and pan, and the stored form. The mixer is silent and the
// test mixes its output itself; the window's sound manager runs each frame.
#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "graphics/CPlayableObserver.h"
#include "graphics/CScreenSetup.h"
#include "media/CAnimationManager.h"
#include "media/CSound4.h"
#include "media/CSoundCodec.h"
#include "media/CSoundManager.h"
#include "objects/graphic/CMC_GraphicTypes.h"
#include "objects/graphic/CMC_Sound.h"
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "shell/CApplication.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "tests/media/WavBuilder.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// Makes the window's sound manager and steps it each frame; no animations or music.
class SoundMediaMaker : public CMediaManagersMaker {
public:
    CAnimationManager* makeAnimationManager(CWindow*) override { return nullptr; }
    CSoundManager* makeSoundManager(CWindow* window) override { return new CSoundManager(window); }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return nullptr; }
    void destroy(CAnimationManager*) override {}
    void destroy(CSoundManager* manager) override { delete manager; }
    void initCodecs() override { CSoundCodec::init_codecs(); }
    void doneCodecs() override { CSoundCodec::done_codecs(); }
    void step(CAnimationManager*) override {}
    void step(CSoundManager* manager) override { manager->domodal(); }
    CRandomPlayerIfc* makeRandomPlayer(CWindow*, CUnit6*) override { return nullptr; }
};

class SoundGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        m_makerBefore = CApplication::getMediaManagersMaker();
        CApplication::setMediaManagersMaker(&m_maker);
        CSound4::CreateDirectSoundInterface(nullptr, false);
        CMC_GraphicTypes::registerAll();
        m_game = std::make_unique<TestGame>();
        m_game->writeDefinition("GAME",
                                "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                                "GAME:STARTWITH=E1\n"
                                "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S0,S1\n"
                                "OBJECT=S0\nS0:TYPE=SCENE\nS0:PATH=S0\n"
                                "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n");
        m_game->writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        m_game->writeCnv("GAME", "S0", "S0", "OBJECT=S0\n");
        m_game->writeFile("GAME/Wavs/beep.wav", pcmWav(1, 16, 22050, sineData(1, 16, 22050, 2205)));
        m_game->writeFile("GAME/Wavs/long.wav", pcmWav(1, 16, 22050, sineData(1, 16, 22050, 22050)));
    }
    void TearDown() override {
        m_game.reset();
        CSound4::DestroySoundBuffer();
        CApplication::setMediaManagersMaker(m_makerBefore);
        CWindow::setScreenFactory(nullptr);
    }
    // Starts the game (application objects from appText), then enters S1 of that text.
    bool enter(const std::string& sceneText, const std::string& appText = "") {
        m_game->writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\nOBJECT=LOG\nLOG:TYPE=STRING\n" + appText);
        m_game->writeCnv("GAME", "S1", "S1", "OBJECT=S1\n" + sceneText);
        if (!m_game->start("GAME")) return false;
        m_game->run("E1^GOTO(\"S1\")");
        m_game->frame();
        return m_game->scene() != nullptr && m_game->scene()->getName().equals(CXString("S1"));
    }
    std::string value(const std::string& line) { return m_game->value(line); }
    std::string log() { return m_game->takeText("LOG"); }
    CMC_Sound* sound(const char* name) {
        return dynamic_cast<CMC_Sound*>(m_game->scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    CResourcesManager* manager() { return CMC_Scene::getDefUnit()->getResourcesManager(); }
    // Mixes that many output frames (the mixer thread's work).
    static void mix(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        CSound4::m_pDirectSound->mix(out.data(), frames);
    }
    TestGame& game() { return *m_game; }

private:
    SoundMediaMaker m_maker;
    CMediaManagersMaker* m_makerBefore = nullptr;
    std::unique_ptr<TestGame> m_game;
};

const char kTwoBeeps[] =
    "OBJECT=A\nA:TYPE=SOUND\nA:FILENAME=beep.wav\n"
    "A:ONSTARTED={LOG^ADD(\"a-started|\");}\nA:ONFINISHED={LOG^ADD(\"a-finished|\");}\n"
    "A:ONRESUMED={LOG^ADD(\"a-resumed|\");}\n"
    "OBJECT=B\nB:TYPE=SOUND\nB:FILENAME=BEEP.WAV\n"
    "B:ONSTARTED={LOG^ADD(\"b-started|\");}\nB:ONFINISHED={LOG^ADD(\"b-finished|\");}\n";

TEST_F(SoundGameTest, NamesThatDifferInCaseShareOneSoundAndBothHearIt) {
    ASSERT_TRUE(enter(kTwoBeeps));
    ASSERT_NE(sound("A"), nullptr);
    ASSERT_NE(sound("A")->getSound(), nullptr);
    EXPECT_EQ(sound("A")->getSound(), sound("B")->getSound());
    EXPECT_EQ(manager()->getUseCount(sound("A")->getSound()), 2);
    log();
    game().run("B^PLAY()");
    EXPECT_EQ(log(), "a-started|b-started|");
    EXPECT_EQ(value("A^ISPLAYING()"), "TRUE");
    // STOP: ONFINISHED in the next frame, on both.
    game().run("A^STOP()");
    EXPECT_EQ(log(), "");
    game().frame();
    EXPECT_EQ(log(), "a-finished|b-finished|");
    game().frame();
    EXPECT_EQ(log(), "");
    // STOP(FALSE): nothing.
    game().run("A^PLAY()");
    game().run("A^STOP(FALSE)");
    game().frame();
    EXPECT_EQ(log(), "a-started|b-started|");
    // One done: it hears nothing more, the other plays on.
    CSound4* shared = sound("A")->getSound();
    sound("A")->done(true);
    EXPECT_EQ(sound("A")->getSound(), nullptr);
    EXPECT_EQ(manager()->getUseCount(shared), 1);
    EXPECT_EQ(shared->getNotifiers()->getSize(), 1);
    game().run("B^PLAY()");
    EXPECT_EQ(log(), "b-started|");
    // Methods on a SOUND without its engine sound do nothing.
    EXPECT_EQ(value("A^ISPLAYING()"), "FALSE");
    EXPECT_EQ(value("A^LOAD(\"long.wav\")"), "FALSE");
    game().run("A^PLAY()");
    EXPECT_EQ(log(), "");
}

TEST_F(SoundGameTest, PlaybackToTheEndPauseResumeAndPlayOnAPausedSound) {
    ASSERT_TRUE(enter(kTwoBeeps));
    log();
    game().run("A^PLAY()");
    game().run("A^PLAY()");
    EXPECT_EQ(log(), "a-started|b-started|a-started|b-started|");
    mix(4000);
    game().frame();
    EXPECT_EQ(log(), "");
    mix(500);  // 2205 frames at 22050 Hz take 4410 output frames
    game().frame();
    EXPECT_EQ(log(), "a-finished|b-finished|");
    game().run("A^PLAY()");
    mix(1000);
    game().run("A^PAUSE()");
    game().frame();
    EXPECT_EQ(value("A^ISPLAYING()"), "FALSE");
    log();
    game().run("A^RESUME()");
    EXPECT_EQ(log(), "a-resumed|");
    game().run("A^PAUSE()");
    game().run("A^PLAY()");  // a paused sound: from the start, resumed
    EXPECT_EQ(log(), "a-resumed|");
    EXPECT_EQ(sound("A")->getSound()->getBuffer()->getCurrentPosition(), 0u);
}

TEST_F(SoundGameTest, VolumeAndPanTables) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=SOUND\nA:FILENAME=long.wav\n"));
    CSound4* engine = sound("A")->getSound();
    ASSERT_NE(engine, nullptr);
    // Set before the first PLAY: the buffer the PLAY loads does not take them (full volume, centred).
    game().run("A^SETVOLUME(700)");
    game().run("A^SETPAN(0)");
    game().run("A^PLAY()");
    ASSERT_NE(engine->getBuffer(), nullptr);
    EXPECT_EQ(engine->getBuffer()->getVolume(), 0);
    EXPECT_EQ(engine->getBuffer()->getPan(), 0);
    struct Case {
        int value, volume;
    };
    for (const Case& c : {Case{800, 0}, Case{700, -400}, Case{26, -3096}, Case{25, -10000}}) {
        game().run("A^SETVOLUME(" + std::to_string(c.value) + ")");
        EXPECT_EQ(engine->getBuffer()->getVolume(), c.volume) << c.value;
    }
    for (const Case& c : {Case{400, 0}, Case{0, -800}, Case{800, 800}, Case{2000, 10000}, Case{-1150, -10000}}) {
        game().run("A^SETPAN(" + std::to_string(c.value) + ")");
        EXPECT_EQ(engine->getBuffer()->getPan(), c.volume) << c.value;
    }
}

TEST_F(SoundGameTest, LoadFlushAndMissingFiles) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=SOUND\nA:FILENAME=beep.wav\nA:FLUSHAFTERPLAYED=TRUE\n"
                      "A:ONFINISHED={LOG^ADD(\"finished|\");}\n"
                      "OBJECT=M\nM:TYPE=SOUND\nM:FILENAME=missing.wav\nM:PRELOAD=TRUE\n"
                      "M:ONSTARTED={LOG^ADD(\"m|\");}\n"));
    game().run("A^PLAY()");
    mix(5000);
    game().frame();
    EXPECT_EQ(log(), "finished|");
    EXPECT_FALSE(sound("A")->getSound()->hasBuffer());
    EXPECT_EQ(value("A^ISPLAYING()"), "FALSE");
    game().run("A^PLAY()");
    EXPECT_EQ(value("A^ISPLAYING()"), "TRUE");
    // LOAD takes the name as given (not in the sound-effects folder).
    EXPECT_EQ(value("A^LOAD(\"beep.wav\")"), "FALSE");
    // The current folder is the scene's; the name climbs to the sound-effects folder.
    EXPECT_EQ(value("A^LOAD(\"..\\\\..\\\\Wavs\\\\long.wav\")"), "TRUE");
    // Outside the game's folder: refused.
    EXPECT_EQ(value("A^LOAD(\"..\\\\..\\\\..\\\\..\\\\etc\\\\passwd\")"), "FALSE");
    // A missing file: silent, no event.
    game().run("M^PLAY()");
    EXPECT_EQ(value("M^ISPLAYING()"), "FALSE");
    game().frame();
    EXPECT_EQ(log(), "finished|");  // the LOAD stopped A's playing sound
}

TEST_F(SoundGameTest, ApplicationSoundsOwnTheirEngineSounds) {
    ASSERT_TRUE(enter("", "OBJECT=P\nP:TYPE=SOUND\nP:FILENAME=beep.wav\nOBJECT=Q\nQ:TYPE=SOUND\nQ:FILENAME=beep.wav\n"));
    CMC_Object* p = game().scene()->CMC_ObjectsContainer::getObject(CXString("P"));
    CMC_Object* q = game().scene()->CMC_ObjectsContainer::getObject(CXString("Q"));
    auto* ps = dynamic_cast<CMC_Sound*>(p);
    auto* qs = dynamic_cast<CMC_Sound*>(q);
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(qs, nullptr);
    EXPECT_NE(ps->getSound(), qs->getSound());
    game().run("P^PLAY()");
    EXPECT_EQ(value("P^ISPLAYING()"), "TRUE");
    EXPECT_EQ(value("Q^ISPLAYING()"), "FALSE");
}

// A scene's SOUND gives its use of the shared sound back before "ONDONE"; a SOUND elsewhere (here a member of a
// class instance, which owns its sound) runs "ONDONE" while it still holds its sound, which goes only after that.
// The behaviours that listen belong to the scene, which outlives both.
TEST_F(SoundGameTest, OnlyASoundOutsideAScenePlaysIntoItsOnDone) {
    game().writeFile("GAME/COMMON/CLASSES/noise.def",
                     "OBJECT=P\nP:TYPE=SOUND\nP:FILENAME=long.wav\nP:ONDONE=PDONE\n"
                     "OBJECT=START\nSTART:TYPE=BEHAVIOUR\nSTART:CODE={P^PLAY();@RETURN(P^ISPLAYING());}\n");
    game().writeCnv("GAME", "S1", "part", "OBJECT=A\nA:TYPE=SOUND\nA:FILENAME=long.wav\nA:ONDONE=ADONE\n");
    ASSERT_TRUE(enter("OBJECT=K\nK:TYPE=CLASS\nK:DEF=noise.def\n"
                      "OBJECT=ADONE\nADONE:TYPE=BEHAVIOUR\nADONE:CODE={LOG^ADD(\"a-\");LOG^ADD(THIS^ISPLAYING());}\n"
                      "OBJECT=PDONE\nPDONE:TYPE=BEHAVIOUR\nPDONE:CODE={LOG^ADD(\"p-\");LOG^ADD(THIS^ISPLAYING());}\n"));
    game().run("K^NEW(\"I\")");
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    EXPECT_EQ(value("I^START()"), "TRUE");
    game().run("A^PLAY()");
    EXPECT_EQ(value("A^ISPLAYING()"), "TRUE");
    game().run("K^DELETE(\"I\")");
    EXPECT_EQ(log(), "p-TRUE");
    // A SOUND of the scene (loaded into it by CNVLOADER): its use of the shared sound is given back first.
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_EQ(log(), "a-FALSE");
    game().frame();
}

TEST_F(SoundGameTest, TheStoredFormGivesBackTheNameAndFlags) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=SOUND\nA:FILENAME=Beep.wav\nA:PRELOAD=TRUE\n"));
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        sound("A")->serialize(&archive);
    }
    const std::string bytes = memory.data();
    auto copy = std::make_unique<CMC_Sound>(game().scene());
    copy->setScene(game().scene());
    CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
    CXArchive archive(&file, false);
    copy->serialize(&archive);
    EXPECT_FALSE(archive.failed());
    EXPECT_EQ(copy->getFileName().str(), std::string("Beep.wav"));
    EXPECT_TRUE(copy->getPreload());
    EXPECT_FALSE(copy->getFlushAfterPlayed());
    EXPECT_EQ(copy->getSound(), sound("A")->getSound());
    EXPECT_EQ(manager()->getUseCount(sound("A")->getSound()), 2);
    copy->done(true);
    EXPECT_EQ(manager()->getUseCount(sound("A")->getSound()), 1);
    // Cut forms read nothing harmful.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CMC_Sound part(game().scene());
        part.setScene(game().scene());
        std::string head = bytes.substr(0, cut);
        CFile_Stream in(head.data(), static_cast<int>(head.size()));
        CXArchive reader(&in, false);
        part.serialize(&reader);
        part.done(true);
    }
}

} // namespace
} // namespace tandrel::test
