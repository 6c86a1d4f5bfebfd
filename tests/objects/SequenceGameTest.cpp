// SEQUENCE objects in a running headless game over sequence files, ANN and
// WAV files the test writes with the engine's writers: the order of the
// whole-sequence and element events, parameters filled from an ARRAY, the
// queries, pause and volume, a file that cannot be loaded, the scene's
// GETPLAYINGSEQ and RESUMESEQONLY, scene objects released under a playing
// tree, finishing a playing SEQUENCE, and the stored form. The mixer is
// silent and the test mixes its output itself.
#include "core/CFile_Stream.h"
#include "core/CLog.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "graphics/CScreenSetup.h"
#include "media/CAnimationManager.h"
#include "media/CAnimo.h"
#include "media/CProxyPlayable.h"
#include "media/CRandomPlayable.h"
#include "media/CSequencedPlayable.h"
#include "media/CSound4.h"
#include "media/CSoundCodec.h"
#include "media/CSoundManager.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Sequence.h"
#include "objects/interactive/CMC_Sequence_Runner.h"
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"
#include "script/CMC_Array.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"
#include "script/CMC_SceneBinary.h"
#include "script/CMC_Variable.h"
#include "shell/CApplication.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "tests/media/WavBuilder.h"
#include "tests/objects/AnimoFile.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// Makes and steps the animation manager and the sound manager; no music.
class SequenceMediaMaker : public CMediaManagersMaker {
public:
    CAnimationManager* makeAnimationManager(CWindow*) override { return new CAnimationManager(); }
    CSoundManager* makeSoundManager(CWindow* window) override { return new CSoundManager(window); }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return nullptr; }
    void destroy(CAnimationManager* manager) override { delete manager; }
    void destroy(CSoundManager* manager) override { delete manager; }
    void initCodecs() override { CSoundCodec::init_codecs(); }
    void doneCodecs() override { CSoundCodec::done_codecs(); }
    void step(CAnimationManager* manager) override { manager->domodal(); }
    void step(CSoundManager* manager) override { manager->domodal(); }
    using CMediaManagersMaker::pause;
    using CMediaManagersMaker::resume;
    void pause(CAnimationManager* manager) override { manager->pause(); }
    void resume(CAnimationManager* manager, CMC_Groupped* group) override { manager->resume(group); }
    CRandomPlayerIfc* makeRandomPlayer(CWindow* window, CUnit6* unit) override {
        return new CRandomPlayable(window, unit);
    }
};

// A sequence file: "NAME" lines and "entry:KEY=value" lines. File extensions are compared exactly: "ANN",
// "WAV".
struct SeqFile {
    std::string text;
    SeqFile& entry(const std::string& name, const std::string& type) {
        text += "NAME " + name + "\n" + name + ":TYPE=" + type + "\n";
        return *this;
    }
    SeqFile& set(const std::string& name, const std::string& key, const std::string& value) {
        text += name + ":" + key + "=" + value + "\n";
        return *this;
    }
    // An element playing a file (an animation's event, or a sound) added to the parent; the file and the
    // event come before the type, which makes the playable.
    SeqFile& simple(const std::string& name, const std::string& file, const std::string& event,
                    const std::string& parent) {
        text += "NAME " + name + "\n";
        set(name, "FILENAME", file);
        if (!event.empty()) set(name, "EVENT", event);
        return set(name, "TYPE", "SIMPLE").set(name, "ADD", parent);
    }
};

class SequenceGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        m_makerBefore = CApplication::getMediaManagersMaker();
        CApplication::setMediaManagersMaker(&m_maker);
        CSound4::CreateDirectSoundInterface(nullptr, false);
        CMC_InteractiveTypes::registerAll();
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
        // 2205 frames at 22050 Hz take 4410 output frames; the long one ten times as many.
        m_game->writeFile("GAME/Wavs/beep.wav", pcmWav(1, 16, 22050, sineData(1, 16, 22050, 2205)));
        m_game->writeFile("GAME/Wavs/long.wav", pcmWav(1, 16, 22050, sineData(1, 16, 22050, 22050)));
    }
    void TearDown() override {
        m_game.reset();
        CMC_Behaviour::flushTrash();
        CSound4::DestroySoundBuffer();
        CApplication::setMediaManagersMaker(m_makerBefore);
        CWindow::setScreenFactory(nullptr);
    }

    void writeSeq(const std::string& name, const SeqFile& file) {
        m_game->writeFile("GAME/Dane/S1/" + name, file.text);
    }
    // Starts the game with the display made, then enters S1 of that text; false when anything failed.
    bool enter(const std::string& sceneText) {
        return m_game->enterScene("OBJECT=LOG\nLOG:TYPE=STRING\n" + sceneText);
    }
    std::string value(const std::string& line) { return m_game->value(line); }
    std::string log() { return m_game->takeText("LOG"); }
    CMC_Sequence* sequence(const char* name) {
        return dynamic_cast<CMC_Sequence*>(m_game->scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    CSequencedPlayable* tree(const char* name) {
        CMC_Sequence* object = sequence(name);
        return object != nullptr ? dynamic_cast<CSequencedPlayable*>(object->getLoaded()) : nullptr;
    }
    // Frames until the log shows something (at most that many frames), mixing sound between them.
    void runUntilLogged(int frames = 100) {
        for (int i = 0; i < frames && m_game->text("LOG").empty(); ++i) {
            mix(1000);
            m_game->frame(100);
        }
    }
    static void mix(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        CSound4::m_pDirectSound->mix(out.data(), frames);
    }
    TestGame& game() { return *m_game; }

private:
    SequenceMediaMaker m_maker;
    CMediaManagersMaker* m_makerBefore = nullptr;
    std::unique_ptr<TestGame> m_game;
};

// Every event of a SEQUENCE named Q written to the log.
const char kLogEvents[] =
    "Q:ONSTARTED={LOG^ADD(\"started|\");}\nQ:ONFINISHED={LOG^ADD(\"finished|\");}\n"
    "Q:ONSTARTED^A={LOG^ADD(\"started-a|\");}\nQ:ONFINISHED^A={LOG^ADD(\"finished-a|\");}\n"
    "Q:ONSTARTED^B={LOG^ADD(\"started-b|\");}\nQ:ONFINISHED^B={LOG^ADD(\"finished-b|\");}\n";

// An animation A, then a sound B, in the sequence mode.
SeqFile animationThenSound() {
    SeqFile file;
    file.entry("talk", "SEQUENCE").set("talk", "MODE", "SEQUENCE");
    file.simple("a", "WALK.ANN", "WALK", "talk").simple("b", "BEEP.WAV", "", "talk");
    return file;
}

TEST_F(SequenceGameTest, WholeSequenceAndElementEventsComeInTheirOrder) {
    writeSeq("talk.seq", animationThenSound());
    ASSERT_TRUE(enter(std::string("OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=talk.seq\n") + kLogEvents));
    ASSERT_NE(tree("Q"), nullptr);
    ASSERT_EQ(tree("Q")->getCount(), 2);
    EXPECT_EQ(tree("Q")->getChild(0)->getType(), CPlayable::PROXY);
    EXPECT_EQ(tree("Q")->getChild(1)->getType(), CPlayable::SOUND);
    EXPECT_EQ(value("Q^ISPLAYING()"), "FALSE");
    EXPECT_EQ(value("Q^GETPLAYING()"), "");
    log();
    game().run("Q^PLAY(\"HELLO\")");
    EXPECT_EQ(log(), "started|started-a|");
    EXPECT_EQ(value("Q^ISPLAYING()"), "TRUE");
    EXPECT_EQ(value("Q^GETEVENTNAME()"), "HELLO");
    EXPECT_EQ(value("Q^GETPLAYING()"), "a");
    EXPECT_EQ(value("Q^GETEVENTNAME(\"talk\")"), "a");
    EXPECT_EQ(value("Q^GETEVENTNAME(\"\")"), "a");
    // The animation ends in a frame: its parent starts the sound before the SEQUENCE hears A finish.
    runUntilLogged();
    EXPECT_EQ(log(), "started-b|finished-a|");
    EXPECT_EQ(value("Q^GETPLAYING()"), "b");
    // The sound ends in a frame: the whole sequence's finish comes before B's.
    runUntilLogged();
    EXPECT_EQ(log(), "finished|finished-b|");
    EXPECT_EQ(value("Q^ISPLAYING()"), "FALSE");
    EXPECT_EQ(value("Q^GETPLAYING()"), "");
    EXPECT_EQ(value("Q^GETEVENTNAME(\"talk\")"), "");
    EXPECT_EQ(value("Q^GETEVENTNAME()"), "HELLO");
}

TEST_F(SequenceGameTest, PauseKeepsItPlayingStopEndsItAndStopFalseIsSilent) {
    writeSeq("talk.seq", animationThenSound());
    ASSERT_TRUE(enter(std::string("OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=talk.seq\n") + kLogEvents));
    game().run("Q^PLAY(\"HELLO\")");
    game().run("Q^PAUSE()");
    EXPECT_EQ(value("Q^ISPLAYING()"), "TRUE");
    EXPECT_TRUE(tree("Q")->isPaused());
    log();
    game().frames(20, 100);
    EXPECT_EQ(log(), "");  // the paused animation does not end
    game().run("Q^RESUME()");
    EXPECT_FALSE(tree("Q")->isPaused());
    // STOP: the animation reports its end at once, then the sequence no longer playing reports its own.
    game().run("Q^STOP()");
    EXPECT_EQ(log(), "finished|finished-a|");
    EXPECT_EQ(value("Q^ISPLAYING()"), "FALSE");
    game().run("Q^PLAY(\"HELLO\")");
    log();
    game().run("Q^STOP(FALSE)");
    game().frames(3, 100);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(value("Q^ISPLAYING()"), "FALSE");
    // HIDE and SHOW reach the elements' animations, SHOW after HIDE too.
    auto* proxy = dynamic_cast<CProxyPlayable*>(tree("Q")->getChild(0));
    ASSERT_NE(proxy, nullptr);
    ASSERT_NE(proxy->getAnimation(), nullptr);
    game().run("Q^HIDE()");
    EXPECT_FALSE(proxy->getAnimation()->isVisible());
    game().run("Q^SHOW()");
    EXPECT_TRUE(proxy->getAnimation()->isVisible());
    game().run("Q^HIDE()");
    EXPECT_FALSE(proxy->getAnimation()->isVisible());
}

// A parameter sequence whose "1" is a nested parameter sequence of five animations N1..N5 and whose "2" is
// the animation T; PICK's stored parameter is "1x".
SeqFile picker() {
    SeqFile file;
    file.entry("pick", "SEQUENCE").set("pick", "MODE", "PARAMETER").set("pick", "SEQEVENT", "PICK 1x");
    file.entry("n", "SEQUENCE").set("n", "MODE", "PARAMETER").set("n", "ADD", "pick");
    file.simple("t", "WALK.ANN", "RUN", "pick");
    for (int i = 1; i <= 5; ++i) file.simple("n" + std::to_string(i), "WALK.ANN", "RUN", "n");
    return file;
}

TEST_F(SequenceGameTest, AnArrayFillsTheEventsParameterWhichIsKept) {
    writeSeq("pick.seq", picker());
    ASSERT_TRUE(enter("OBJECT=P\nP:TYPE=SEQUENCE\nP:FILENAME=pick.seq\n"
                      "P:ONSTARTED={LOG^ADD(\"+\");}\n"
                      "OBJECT=P_STARTED\nP_STARTED:TYPE=BEHAVIOUR\nP_STARTED:CODE={LOG^ADD($1);}\n"
                      "OBJECT=V\nV:TYPE=ARRAY\n"));
    ASSERT_NE(tree("P"), nullptr);
    EXPECT_EQ(tree("P")->getParameter(CXString("PICK")).str(), std::string("1x"));
    game().run("V^ADD(4)");
    game().run("V^ADD(7)");
    game().run("P^PLAY(\"PICK\", \"V\")");
    // "1x" with [4, 7]: one placeholder, element 0 only: "15"; the nested sequence plays its fifth element.
    EXPECT_EQ(tree("P")->getParameter(CXString("PICK")).str(), std::string("15"));
    EXPECT_EQ(value("P^GETPLAYING()"), "n5");
    EXPECT_EQ(value("P^GETEVENTNAME(\"n\")"), "n5");
    // Kept: a later PLAY with another array finds no placeholder left.
    game().run("P^STOP(FALSE)");
    game().run("V^CHANGEAT(0, 1)");
    game().run("P^PLAY(\"PICK\", \"V\")");
    EXPECT_EQ(value("P^GETPLAYING()"), "n5");
    // A second argument that names no ARRAY: its text is the parameter.
    game().run("P^STOP(FALSE)");
    game().run("P^PLAY(\"PICK\", \"2\")");
    EXPECT_EQ(value("P^GETPLAYING()"), "t");
    game().run("P^STOP(FALSE)");
    game().run("P^PLAY(\"PICK\", \"LOG\")");  // a STRING: its name
    EXPECT_EQ(value("P^GETPLAYING()"), "");
    // Without arguments PLAY does nothing; CLONE makes nothing.
    game().run("P^STOP(FALSE)");
    game().run("P^PLAY()");
    EXPECT_EQ(value("P^ISPLAYING()"), "FALSE");
    game().run("P^CLONE(2)");
    EXPECT_EQ(game().scene()->CMC_ObjectsContainer::getObject(CXString("P_1")), nullptr);
}

TEST_F(SequenceGameTest, PatternTable) {
    ASSERT_TRUE(enter("OBJECT=V\nV:TYPE=ARRAY\n"));
    struct Case {
        const char* pattern;
        std::vector<int> values;
        const char* expected;
    };
    const Case cases[] = {
        {"1x", {4}, "15"},       {"1x", {4, 7, 8}, "15"}, {"xX", {0, 34}, "1Z"}, {"xx", {35}, "ax"},
        {"x", {}, "x"},          {"ab", {3}, "ab"},       {"x", {-1}, "0"},      {"x", {193}, "\xff"},
        {"x", {194}, "x"},       {"x", {-48}, "\x01"},    {"x", {-49}, "x"},     {"x", {2147483647}, "x"},
        {"x", {-2147483647 - 1}, "x"},
    };
    auto* array = dynamic_cast<CMC_Array*>(game().scene()->CMC_ObjectsContainer::getObject(CXString("V")));
    ASSERT_NE(array, nullptr);
    for (const Case& c : cases) {
        game().run("V^REMOVEALL()");
        for (int v : c.values) game().run("V^ADD(" + std::to_string(v) + ")");
        EXPECT_EQ(CMC_Sequence_Runner::fillPattern(CXString(c.pattern), array).str(), std::string(c.expected))
            << c.pattern;
    }
    // Elements of other types are read as INTEGERs.
    game().run("V^REMOVEALL()");
    game().run("V^ADD(\"3\")");
    game().run("V^ADD(2.0)");
    EXPECT_EQ(CMC_Sequence_Runner::fillPattern(CXString("xx"), array).str(), std::string("43"));
}

TEST_F(SequenceGameTest, VolumeIsHeardFromTheNextElement) {
    SeqFile file;
    file.entry("two", "SEQUENCE").set("two", "MODE", "SEQUENCE");
    file.simple("a", "LONG.WAV", "", "two").simple("b", "BEEP.WAV", "", "two");
    writeSeq("two.seq", file);
    ASSERT_TRUE(enter("OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=two.seq\n"
                      "Q:ONSTARTED^B={LOG^ADD(\"b|\");}\n"));
    game().run("Q^PLAY(\"GO\")");
    auto* first = dynamic_cast<CSound4*>(tree("Q")->getChild(0));
    auto* second = dynamic_cast<CSound4*>(tree("Q")->getChild(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->getBuffer(), nullptr);
    game().run("Q^SETVOLUME(700)");
    game().run("Q^SETPAN(0)");
    EXPECT_EQ(first->getBuffer()->getVolume(), 0);
    EXPECT_EQ(first->getBuffer()->getPan(), 0);
    log();
    runUntilLogged(200);
    ASSERT_EQ(log(), "b|");
    ASSERT_NE(second->getBuffer(), nullptr);
    EXPECT_EQ(second->getBuffer()->getVolume(), -400);
    EXPECT_EQ(second->getBuffer()->getPan(), -800);
}

// A file that cannot be loaded is tried again by every call, each firing ONINIT once, also when ONINIT
// itself calls the object.
TEST_F(SequenceGameTest, AMissingFileFiresOnInitOncePerCall) {
    ASSERT_TRUE(enter("OBJECT=M\nM:TYPE=SEQUENCE\nM:FILENAME=missing.seq\n"
                      "M:ONINIT={LOG^ADD(\"init|\");LOG^ADD(M^ISPLAYING());M^PLAY(\"X\");}\n"
                      "OBJECT=E\nE:TYPE=SEQUENCE\nE:ONINIT={LOG^ADD(\"e|\");}\n"));
    EXPECT_EQ(log(), "init|FALSEe|");
    EXPECT_EQ(value("M^ISPLAYING()"), "FALSE");
    EXPECT_EQ(log(), "init|FALSE");
    EXPECT_EQ(value("M^GETPLAYING()"), "");
    EXPECT_EQ(value("M^GETEVENTNAME()"), "");
    game().run("M^PLAY(\"X\")");
    EXPECT_EQ(log(), "init|FALSEinit|FALSEinit|FALSE");
    // No file name: nothing is ever loaded, ONINIT only at the scene's start.
    EXPECT_EQ(value("E^ISPLAYING()"), "FALSE");
    EXPECT_EQ(log(), "");
    // The file appears: the next call loads it.
    writeSeq("missing.seq", animationThenSound());
    EXPECT_EQ(value("M^ISPLAYING()"), "FALSE");
    EXPECT_EQ(log(), "init|FALSE");  // no entry is named like the file: still nothing
    SeqFile named = animationThenSound();
    named.entry("missing", "SEQUENCE").set("talk", "ADD", "missing");
    writeSeq("missing.seq", named);
    // Loaded before ONINIT runs: its PLAY plays.
    EXPECT_EQ(value("M^ISPLAYING()"), "TRUE");
    EXPECT_EQ(log(), "init|FALSE");
    EXPECT_NE(sequence("M")->getLoaded(), nullptr);
    EXPECT_EQ(value("M^GETPLAYING()"), "a");
    EXPECT_EQ(log(), "");
}

// Fault of old: a file without an entry named like it was tried again, and logged again, at every call. It
// is still tried at every call (a file put right later loads), but logged once per object.
TEST_F(SequenceGameTest, AFileThatGivesNothingIsLoggedOncePerObject) {
    struct Recorder : CLogSink {
        Recorder() : previous(CLog::setSink(this)) {}
        ~Recorder() override { CLog::setSink(previous); }
        void toLog(const CXString& text, bool) override {
            if (text.str().find("Sequence file") != std::string::npos) texts.push_back(text.str());
        }
        std::vector<std::string> texts;
        CLogSink* previous;
    } recorder;
    writeSeq("wrong.seq", animationThenSound());
    ASSERT_TRUE(enter("OBJECT=M\nM:TYPE=SEQUENCE\nM:FILENAME=wrong.seq\n"
                      "OBJECT=N\nN:TYPE=SEQUENCE\nN:FILENAME=wrong.seq\n"));
    for (int i = 0; i < 3; ++i) {
        game().run("M^PLAY(\"X\")");
        EXPECT_EQ(value("N^ISPLAYING()"), "FALSE");
    }
    ASSERT_EQ(recorder.texts.size(), 2u);  // one for M, one for N
    EXPECT_NE(recorder.texts[0].find("wrong.seq"), std::string::npos);
    // Put right, the file loads at the next call.
    SeqFile named = animationThenSound();
    named.entry("wrong", "SEQUENCE").set("talk", "ADD", "wrong");
    writeSeq("wrong.seq", named);
    EXPECT_EQ(value("M^ISPLAYING()"), "FALSE");
    EXPECT_NE(sequence("M")->getLoaded(), nullptr);
    EXPECT_EQ(recorder.texts.size(), 2u);
}

TEST_F(SequenceGameTest, TheSceneListsPlayingSequencesAndResumesTheNamedOnes) {
    writeSeq("talk.seq", animationThenSound());
    ASSERT_TRUE(enter("OBJECT=P\nP:TYPE=SEQUENCE\nP:FILENAME=talk.seq\n"
                      "OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=talk.seq\n"
                      "OBJECT=R\nR:TYPE=SEQUENCE\nR:FILENAME=talk.seq\n"
                      "OBJECT=M\nM:TYPE=SEQUENCE\nM:FILENAME=missing.seq\nM:ONINIT={LOG^ADD(\"m|\");}\n"
                      "OBJECT=L\nL:TYPE=ARRAY\nOBJECT=N\nN:TYPE=ARRAY\n"));
    log();
    game().run("P^PLAY(\"GO\")");
    game().run("R^PLAY(\"GO\")");
    game().run("L^ADD(\"kept\")");
    game().run("S1^GETPLAYINGSEQ(\"L\")");
    // Not emptied first; the missing one was asked (and loaded again, firing ONINIT).
    EXPECT_EQ(value("L^GETSIZE()"), "3");
    EXPECT_EQ(value("L^GET(0)"), "kept");
    EXPECT_EQ(value("L^GET(1)"), "P");
    EXPECT_EQ(value("L^GET(2)"), "R");
    EXPECT_EQ(log(), "m|");
    game().run("P^PAUSE()");
    game().run("R^PAUSE()");
    game().run("N^ADD(\"p\")");
    game().run("N^ADD(\"q\")");
    game().run("S1^RESUMESEQONLY(\"N\")");
    EXPECT_FALSE(tree("P")->isPaused());
    EXPECT_TRUE(tree("R")->isPaused());
    EXPECT_FALSE(tree("Q")->isPaused());
    EXPECT_EQ(value("P^ISPLAYING()"), "TRUE");
    // An empty array resumes nothing.
    game().run("N^REMOVEALL()");
    game().run("S1^RESUMESEQONLY(\"N\")");
    EXPECT_TRUE(tree("R")->isPaused());
}

// The first element plays the scene's ANIMO object HERO, which is released while the element plays: the
// proxy lets go of it and the tree goes on without touching it.
TEST_F(SequenceGameTest, AnAnimoReleasedUnderAPlayingElement) {
    ASSERT_TRUE(enter(std::string("OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=hero.seq\n") + kLogEvents));
    game().writeCnv("GAME", "S1", "part",
                    "OBJECT=HERO\nHERO:TYPE=ANIMO\nHERO:FILENAME=other.ann\nHERO:TOCANVAS=TRUE\nHERO:FPS=10\n");
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    // The file appears after the scene's start: the first PLAY reads it, and finds HERO.
    SeqFile file;
    file.entry("hero", "SEQUENCE").set("hero", "MODE", "SEQUENCE");
    file.simple("a", "HERO", "WALK", "hero").simple("b", "WALK.ANN", "RUN", "hero");
    writeSeq("hero.seq", file);
    log();
    game().run("Q^PLAY(\"GO\")");
    EXPECT_EQ(log(), "started|started-a|");
    ASSERT_NE(tree("Q"), nullptr);
    ASSERT_EQ(tree("Q")->getChild(0)->getType(), CPlayable::PROXY);
    EXPECT_EQ(value("Q^GETPLAYING()"), "a");
    CMC_ObjectHandle hero(game().scene()->CMC_ObjectsContainer::getObject(CXString("HERO")));
    ASSERT_TRUE(hero);
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_FALSE(hero);
    game().frames(3, 100);
    CMC_Behaviour::flushTrash();
    // The element without its object plays nothing and answers not playing.
    EXPECT_EQ(value("Q^GETPLAYING()"), "");
    game().run("Q^STOP()");
    EXPECT_EQ(value("Q^ISPLAYING()"), "FALSE");
    log();
    game().run("Q^PLAY(\"GO\")");
    game().run("Q^PAUSE()");
    game().run("Q^RESUME()");
    game().run("Q^HIDE()");
    game().frames(3, 100);
    game().run("Q^STOP()");
}

// A SEQUENCE finished while its sound plays hears nothing more from the sound, which the cache keeps.
TEST_F(SequenceGameTest, AFinishedSequenceLeavesItsTreeAndTheSharedSound) {
    SeqFile file;
    file.text = "NAME beep\nbeep:FILENAME=long.WAV\nbeep:TYPE=SIMPLE\n";
    writeSeq("beep.seq", file);
    file.text = "NAME ring\nring:FILENAME=BEEP.WAV\nring:TYPE=SIMPLE\n";
    writeSeq("ring.seq", file);
    game().writeCnv("GAME", "S1", "part",
                    "OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=beep.seq\n"
                    "Q:ONSTARTED={LOG^ADD(\"q-started|\");}\nQ:ONFINISHED={LOG^ADD(\"q-finished|\");}\n"
                    "Q:ONDONE=QDONE\n");
    // The behaviour that hears ONDONE belongs to the scene, which outlives the SEQUENCE.
    ASSERT_TRUE(enter("OBJECT=QDONE\nQDONE:TYPE=BEHAVIOUR\nQDONE:CODE={LOG^ADD(\"q-done|\");LOG^ADD(THIS^ISPLAYING());}\n"
                      "OBJECT=R\nR:TYPE=SEQUENCE\nR:FILENAME=ring.seq\nR:ONINIT={LOG^ADD(\"r-init|\");}\n"
                      "R:ONSTARTED={LOG^ADD(\"r-started|\");}\nR:ONFINISHED={LOG^ADD(\"r-finished|\");}\n"
                      "OBJECT=T\nT:TYPE=SOUND\nT:FILENAME=beep.wav\n"
                      "OBJECT=S\nS:TYPE=SOUND\nS:FILENAME=long.wav\n"
                      "S:ONFINISHED={LOG^ADD(\"s-finished|\");}\n"));
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    log();
    // A SEQUENCE finished while it stays in the scene's table: it hears nothing more and never loads again.
    game().run("R^PLAY(\"GO\")");
    EXPECT_EQ(log(), "r-started|");
    sequence("R")->done(true);
    EXPECT_EQ(sequence("R")->getLoaded(), nullptr);
    EXPECT_EQ(value("R^ISPLAYING()"), "FALSE");
    game().run("T^PLAY()");
    game().run("T^STOP()");
    game().frame();
    EXPECT_EQ(log(), "");
    // The root is the sound itself, shared with the SOUND object.
    game().run("Q^PLAY(\"GO\")");
    EXPECT_EQ(log(), "q-started|");
    EXPECT_EQ(value("Q^GETPLAYING()"), "");
    EXPECT_EQ(value("Q^GETEVENTNAME(\"beep\")"), "");
    EXPECT_EQ(value("Q^GETEVENTNAME()"), "GO");
    CMC_ObjectHandle q(sequence("Q"));
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_FALSE(q);
    // Finished: the sound was stopped quietly, and the object does not load again from its ONDONE.
    EXPECT_EQ(log(), "q-done|FALSE");
    game().run("S^PLAY()");
    game().run("S^STOP()");
    game().frame();
    EXPECT_EQ(log(), "s-finished|");
    CMC_Behaviour::flushTrash();
    game().frame();
}

// Two SEQUENCEs whose files name one WAV file (the cache shares the sound): each hears the sound's start and
// finish under its own element name when its own tree plays it, and nothing when the other's does, whichever
// was loaded last.
const char kTwoSequencesOnOneSound[] =
    "OBJECT=P\nP:TYPE=SEQUENCE\nP:FILENAME=one.seq\n"
    "P:ONSTARTED={LOG^ADD(\"p-started|\");}\nP:ONFINISHED={LOG^ADD(\"p-finished|\");}\n"
    "P:ONSTARTED^A={LOG^ADD(\"p-started-a|\");}\nP:ONFINISHED^A={LOG^ADD(\"p-finished-a|\");}\n"
    "P:ONSTARTED^B={LOG^ADD(\"p-started-b|\");}\nP:ONFINISHED^B={LOG^ADD(\"p-finished-b|\");}\n";
const char kSecondOnTheSound[] =
    "OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=two.seq\n"
    "Q:ONSTARTED={LOG^ADD(\"q-started|\");}\nQ:ONFINISHED={LOG^ADD(\"q-finished|\");}\n"
    "Q:ONSTARTED^A={LOG^ADD(\"q-started-a|\");}\nQ:ONFINISHED^A={LOG^ADD(\"q-finished-a|\");}\n"
    "Q:ONSTARTED^B={LOG^ADD(\"q-started-b|\");}\nQ:ONFINISHED^B={LOG^ADD(\"q-finished-b|\");}\n";

// one.seq plays the sound as its element a, two.seq as its element b.
void writeTwoSequencesOnOneSound(TestGame& game) {
    SeqFile one;
    one.entry("one", "SEQUENCE").set("one", "MODE", "SEQUENCE").simple("a", "BEEP.WAV", "", "one");
    game.writeFile("GAME/Dane/S1/one.seq", one.text);
    SeqFile two;
    two.entry("two", "SEQUENCE").set("two", "MODE", "SEQUENCE").simple("b", "BEEP.WAV", "", "two");
    game.writeFile("GAME/Dane/S1/two.seq", two.text);
}

TEST_F(SequenceGameTest, TwoSequencesOnOneSoundEachHearTheirOwnEvents) {
    writeTwoSequencesOnOneSound(game());
    ASSERT_TRUE(enter(std::string(kTwoSequencesOnOneSound) + kSecondOnTheSound));
    ASSERT_NE(tree("P"), nullptr);
    ASSERT_NE(tree("Q"), nullptr);
    ASSERT_EQ(tree("P")->getChild(0), tree("Q")->getChild(0));  // one sound, shared
    log();
    // P was loaded first.
    game().run("P^PLAY(\"GO\")");
    EXPECT_EQ(log(), "p-started|p-started-a|");
    EXPECT_EQ(value("P^GETPLAYING()"), "a");
    runUntilLogged();
    EXPECT_EQ(log(), "p-finished|p-finished-a|");
    // Q, loaded last, the same way and under its own element name.
    game().run("Q^PLAY(\"GO\")");
    EXPECT_EQ(log(), "q-started|q-started-b|");
    EXPECT_EQ(value("Q^GETPLAYING()"), "b");
    runUntilLogged();
    EXPECT_EQ(log(), "q-finished|q-finished-b|");
    // And P again after Q.
    game().run("P^PLAY(\"GO\")");
    EXPECT_EQ(log(), "p-started|p-started-a|");
    runUntilLogged();
    EXPECT_EQ(log(), "p-finished|p-finished-a|");
}

// The SEQUENCE that shares the sound is released, before and while the other plays it: the one left keeps
// its events, and the released one hears nothing more (it left the sound's list).
TEST_F(SequenceGameTest, ASequenceReleasedBesideAnotherOnTheSameSound) {
    writeTwoSequencesOnOneSound(game());
    game().writeCnv("GAME", "S1", "part", kSecondOnTheSound);
    ASSERT_TRUE(enter(kTwoSequencesOnOneSound));
    for (int round = 0; round < 2; ++round) {
        const bool whilePlaying = round == 1;
        game().run("CNVLOADER^LOAD(\"part.cnv\")");
        CMC_ObjectHandle q(sequence("Q"));
        ASSERT_TRUE(q);
        ASSERT_NE(tree("Q"), nullptr);
        ASSERT_EQ(tree("P")->getChild(0), tree("Q")->getChild(0));
        log();
        if (!whilePlaying) game().run("CNVLOADER^RELEASE(\"part.cnv\")");
        game().run("P^PLAY(\"GO\")");
        EXPECT_EQ(log(), "p-started|p-started-a|") << round;
        if (whilePlaying) {
            game().run("CNVLOADER^RELEASE(\"part.cnv\")");
            game().frame(100);
        }
        EXPECT_FALSE(q);
        CMC_Behaviour::flushTrash();
        runUntilLogged();
        EXPECT_EQ(log(), "p-finished|p-finished-a|") << round;
        EXPECT_EQ(value("P^ISPLAYING()"), "FALSE");
    }
    // Released while its own tree plays the sound: nobody hears the rest of that play.
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    log();
    game().run("Q^PLAY(\"GO\")");
    EXPECT_EQ(log(), "q-started|q-started-b|");
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    CMC_Behaviour::flushTrash();
    game().frames(20, 100);
    mix(1000);
    game().frames(20, 100);
    EXPECT_EQ(log(), "");
    game().run("P^PLAY(\"GO\")");
    EXPECT_EQ(log(), "p-started|p-started-a|");
    runUntilLogged();
    EXPECT_EQ(log(), "p-finished|p-finished-a|");
}

// The stored form alone, then inside a scene's object file: the file name and the bindings come back, and the
// description loads at the initialisation.
TEST_F(SequenceGameTest, TheStoredFormGivesBackTheFileNameAndLoadsAtInit) {
    writeSeq("talk.seq", animationThenSound());
    ASSERT_TRUE(enter(std::string("OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=talk.seq\n") + kLogEvents));
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        sequence("Q")->serialize(&archive);
    }
    const std::string bytes = memory.data();
    // An object file of one SEQUENCE: the three folder texts, the count, the type number, the object.
    std::string objectFile;
    auto putInt = [&objectFile](int32_t v) {
        for (int i = 0; i < 4; ++i) objectFile += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    for (int i = 0; i < 3; ++i) putInt(0);
    putInt(1);
    putInt(CMC_Sequence::TYPE);
    objectFile += bytes;
    {
        CFile_Stream file(objectFile.data(), static_cast<int>(objectFile.size()));
        CXArchive archive(&file, false);
        auto scene = std::make_unique<CMC_Scene>(game().window(), CMC_ObjectTypes::SCENE);
        scene->setName(CXString("S"));
        scene->setParent(game().scene());
        ASSERT_EQ(CMC_SceneBinary::readObjects(scene.get(), &archive), 1);
        auto* copy = dynamic_cast<CMC_Sequence*>(scene->CMC_ObjectsContainer::getObject(CXString("Q")));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, sequence("Q"));
        EXPECT_EQ(copy->getFileName().str(), std::string("talk.seq"));
        EXPECT_EQ(copy->getLoaded(), nullptr);
        copy->init();
        ASSERT_NE(copy->getLoaded(), nullptr);
        EXPECT_NE(copy->getLoaded(), sequence("Q")->getLoaded());
        log();
        copy->getLoaded()->play(CXString("GO"));
        EXPECT_EQ(log(), "started|started-a|");
        scene->unload();
        CMC_Behaviour::flushTrash();
    }
    // Cut forms read nothing harmful.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        auto part = std::make_unique<CMC_Sequence>(game().scene());
        part->setScene(game().scene());
        std::string head = bytes.substr(0, cut);
        CFile_Stream in(head.data(), static_cast<int>(head.size()));
        CXArchive reader(&in, false);
        part->serialize(&reader);
        part->init();
        part->done(true);
        CMC_Behaviour::addToTrash(part.release());
    }
    game().frame();
    CMC_Behaviour::flushTrash();
}

// A SPEAKING element talks with the ANIMO GUY and the SOUND SND of a file the scene loads; a behaviour the talk
// sets off releases that file (both objects finished and discarded, the sound deleted with its last use). The
// talk drops what they lent and never touches it again: the element closes, the whole sequence finishes, and
// later plays and frames run without them.
TEST_F(SequenceGameTest, ASpeakingElementLetsGoOfWhatReleasedObjectsLent) {
    struct Case {
        const char* name;
        const char* starting;  // STARTING of the element
        const char* binding;   // the part file's binding that releases the part file
    } cases[] = {
        {"the opening's start", "TRUE", "GUY:ONSTARTED={CNVLOADER^RELEASE(\"part.cnv\");}\n"},
        {"the sound's start", "FALSE", "SND:ONSTARTED={CNVLOADER^RELEASE(\"part.cnv\");}\n"},
        {"a mouth event's end", "FALSE", "GUY:ONFINISHED={CNVLOADER^RELEASE(\"part.cnv\");}\n"},
        {"the opening's end", "TRUE", "GUY:ONFINISHED={CNVLOADER^RELEASE(\"part.cnv\");}\n"},
    };
    game().writeFile("GAME/Dane/S1/talk.ann", talkingAnimationBytes(3));
    // One SEQUENCE per row, each reading its file at its first PLAY.
    std::string scene;
    for (int row = 0; row < 4; ++row) {
        const std::string q = "Q" + std::to_string(row);
        scene += "OBJECT=" + q + "\n" + q + ":TYPE=SEQUENCE\n" + q + ":FILENAME=say" + std::to_string(row) + ".seq\n" +
                 q + ":ONFINISHED={LOG^ADD(\"finished|\");}\n";
    }
    ASSERT_TRUE(enter(scene));
    for (int row = 0; row < 4; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        const std::string q = "Q" + std::to_string(row);
        game().writeCnv("GAME", "S1", "part",
                        std::string("OBJECT=GUY\nGUY:TYPE=ANIMO\nGUY:FILENAME=talk.ann\nGUY:TOCANVAS=TRUE\nGUY:FPS=10\n"
                                    "OBJECT=SND\nSND:TYPE=SOUND\nSND:FILENAME=long.wav\n") +
                            c.binding);
        game().run("CNVLOADER^LOAD(\"part.cnv\")");
        CMC_ObjectHandle guy(game().scene()->CMC_ObjectsContainer::getObject(CXString("GUY")));
        ASSERT_TRUE(guy);
        SeqFile file;
        file.entry("say" + std::to_string(row), "SEQUENCE").set("say" + std::to_string(row), "MODE", "SEQUENCE");
        file.text += "NAME line\nline:TYPE=SPEAKING\nline:ANIMOFN=GUY\nline:WAVFN=SND\nline:PREFIX=TALK\n";
        file.set("line", "STARTING", c.starting).set("line", "ADD", "say" + std::to_string(row));
        writeSeq("say" + std::to_string(row) + ".seq", file);
        log();
        game().run(q + "^PLAY(\"GO\")");
        for (int i = 0; i < 200 && guy; ++i) {
            mix(1000);
            game().frame(100);
        }
        EXPECT_FALSE(guy);
        CMC_Behaviour::flushTrash();
        runUntilLogged();
        EXPECT_EQ(log(), "finished|");
        EXPECT_EQ(value(q + "^ISPLAYING()"), "FALSE");
        // Played again without the objects: the element has nothing to talk with.
        game().run(q + "^PLAY(\"GO\")");
        game().run(q + "^PAUSE()");
        game().run(q + "^RESUME()");
        game().run(q + "^HIDE()");
        game().frames(3, 100);
        game().run(q + "^STOP()");
        runUntilLogged();
        log();
    }
}

// A SOUND object and a SEQUENCE's element on one WAV file (the cache shares the sound): the SOUND hears the
// sound whoever plays it, before and after the sequence's tree started it, in every mode of the tree.
TEST_F(SequenceGameTest, ASoundObjectHearsTheSoundItSharesWithASequence) {
    bool first = true;
    for (const char* mode : {"SEQUENCE", "RANDOM", "PARAMETER"}) {
        SCOPED_TRACE(mode);
        if (!first) {
            // A fresh game for each mode.
            TearDown();
            SetUp();
        }
        first = false;
        SeqFile one;
        one.entry("one", "SEQUENCE").set("one", "MODE", mode).set("one", "SEQEVENT", "GO 1");
        one.simple("a", "BEEP.WAV", "", "one");
        writeSeq("one.seq", one);
        ASSERT_TRUE(enter(std::string(kTwoSequencesOnOneSound) +
                          "OBJECT=S\nS:TYPE=SOUND\nS:FILENAME=beep.wav\n"
                          "S:ONSTARTED={LOG^ADD(\"s-started|\");}\nS:ONFINISHED={LOG^ADD(\"s-finished|\");}\n"));
        log();
        game().run("P^PLAY(\"GO\")");
        EXPECT_EQ(log(), "p-started|s-started|p-started-a|");
        runUntilLogged();
        // (In the random mode the tree's step stops the ended sound quietly: no finish is told to anyone.)
        if (std::string(mode) != "RANDOM") EXPECT_NE(log().find("p-finished|"), std::string::npos);
        game().frames(3, 100);
        log();
        // The SOUND plays it alone afterwards and hears it.
        game().run("S^PLAY()");
        EXPECT_EQ(log().substr(0, 10), "s-started|");
        runUntilLogged();
        EXPECT_NE(log().find("s-finished|"), std::string::npos);
        EXPECT_EQ(value("P^ISPLAYING()"), "FALSE");
    }
}

// A SEQUENCE of the episode or of the application outlives the scene it was first played in, whose end deletes
// the scene unit's resources: its tree's animations and sounds are its own, so it plays again in the next
// scene, and the game's end (the episode's and the application's) lets go of them once.
TEST_F(SequenceGameTest, ASequenceOutsideTheScenesKeepsItsAnimationsAndSoundsAcrossScenes) {
    struct Case {
        const char* owner;   // "E1" or "GAME"
        const char* file;    // the sequence file
        const char* playing; // GETPLAYING right after PLAY
    } cases[] = {
        {"E1", "talk.seq", "a"},
        {"E1", "ring.seq", ""},
        {"GAME", "talk.seq", "a"},
        {"GAME", "ring.seq", ""},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " " + c.file);
        if (!first) {
            TearDown();  // the game's end: the episode's and the application's objects go
            SetUp();
        }
        first = false;
        SeqFile ring;
        ring.text = "NAME ring\nring:FILENAME=BEEP.WAV\nring:TYPE=SIMPLE\n";
        for (const char* folder : {"S0", "S1", "E1", "GAME"}) {
            game().writeFile(std::string("GAME/Dane/") + folder + "/talk.seq", animationThenSound().text);
            game().writeFile(std::string("GAME/Dane/") + folder + "/ring.seq", ring.text);
            game().writeFile(std::string("GAME/Dane/") + folder + "/walk.ann", testAnimationBytes());
        }
        const std::string q = std::string("OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=") + c.file + "\n";
        if (std::string(c.owner) == "E1") {
            game().writeCnv("GAME", "E1", "E1", "OBJECT=E1\n" + q);
            ASSERT_TRUE(enter(""));
        } else {
            ASSERT_TRUE(game().enterScene("OBJECT=LOG\nLOG:TYPE=STRING\n", q));
        }
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            game().run("Q^PLAY(\"GO\")");
            EXPECT_EQ(value("Q^ISPLAYING()"), "TRUE");
            EXPECT_EQ(value("Q^GETPLAYING()"), c.playing);
            for (int i = 0; i < 5; ++i) {
                mix(1000);
                game().frame(100);
            }
            // The scene ends (and with it the scene unit's resources); the next one starts.
            game().run(round % 2 == 0 ? "E1^GOTO(\"S0\")" : "E1^GOTO(\"S1\")");
            game().frames(2, 100);
        }
        game().run("Q^PLAY(\"GO\")");
        game().frames(2, 100);
    }
}

// A SEQUENCE released with its file gives the scene unit's cache back every use its tree took of an animation or
// a sound, whether a SOUND object of the same file played it meanwhile and whether the sound is the tree's root:
// frames later the cache holds what it held before the load, and no sound buffer is left.
TEST_F(SequenceGameTest, AReleasedSequenceGivesBackItsUsesOfTheCache) {
    writeSeq("talk.seq", animationThenSound());
    SeqFile ring;
    ring.text = "NAME ring\nring:FILENAME=BEEP.WAV\nring:TYPE=SIMPLE\n";
    writeSeq("ring.seq", ring);
    ASSERT_TRUE(enter(""));
    CResourcesManager* cache = CMC_Scene::getDefUnit()->getResourcesManager();
    const int before = cache->getSize();
    struct Case {
        const char* what;
        const char* file;
        const char* played;  // the statements (each ending in ";") that play before the release
    };
    for (const Case& c : {Case{"an animation and a sound", "talk.seq", "Q^PLAY(\"GO\");"},
                          Case{"the same, and the sound's object plays", "talk.seq", "PS^PLAY();"},
                          Case{"a sound at the root, and its object plays", "ring.seq", "Q^PLAY(\"GO\");PS^PLAY();"}}) {
        SCOPED_TRACE(c.what);
        game().writeCnv("GAME", "S1", "part",
                        std::string("OBJECT=PS\nPS:TYPE=SOUND\nPS:FILENAME=beep.wav\n"
                                    "OBJECT=Q\nQ:TYPE=SEQUENCE\nQ:FILENAME=") + c.file + "\n");
        game().run("CNVLOADER^LOAD(\"part.cnv\")");
        const std::string played = c.played;
        for (size_t at = 0, end; (end = played.find(';', at)) != std::string::npos; at = end + 1)
            game().run(played.substr(at, end - at));
        mix(100);
        game().frame(100);
        game().run("CNVLOADER^RELEASE(\"part.cnv\")");
        for (int i = 0; i < 3; ++i) {
            mix(100);
            game().frame(100);
        }
        CMC_Behaviour::flushTrash();
        EXPECT_EQ(cache->getSize(), before);
        EXPECT_EQ(CSound4::m_pDirectSound->bufferCount(), 0);
    }
}

} // namespace
} // namespace tandrel::test
