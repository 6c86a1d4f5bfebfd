// The SCENE methods in a running game on a fake clock: the music's volume,
// pan and frequency through a recording music player, pausing and resuming
// the animations, sounds and software timers (through a recording media
// maker), RUN and RUNCLONES, REMOVE and REMOVECLONES (also of a running
// behaviour's object, of an object of the episode and of the scene itself),
// CREATEOBJECT through a test kind, the hot-spot priorities, the queries,
// and TOTIME.
#include "tests/script/TestGame.h"

#include "platform/Clock.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Scene_Runner.h"
#include "script/CMC_Variable.h"
#include "shell/CApplication.h"
#include "shell/CHotSpot.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CMusicPlayerIfc.h"
#include "shell/CTimerNotificator.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tandrel::test {
namespace {

// A music player that only remembers what it was told.
class RecordingMusicPlayer : public CMusicPlayerIfc {
public:
    void play(const CXString& path, bool) override {
        m_path = path;
        m_playing = true;
    }
    void stop() override { m_playing = false; }
    bool isPlaying() const override { return m_playing; }
    void setVolume(int volume) override { s_volume = volume; }
    void setPan(int pan) override { s_pan = pan; }
    void setFreq(int frequency) override { s_frequency = frequency; }
    int getVolume() const override { return s_volume; }
    CXString getFileName() override { return m_path; }

    static int s_volume;
    static int s_pan;
    static int s_frequency;

private:
    CXString m_path;
    bool m_playing = false;
};
int RecordingMusicPlayer::s_volume = 0;
int RecordingMusicPlayer::s_pan = 0;
int RecordingMusicPlayer::s_frequency = 0;

// No managers; the pauses and resumes asked of them are logged ("PA" "PS" "RA" "RA:<group>" "RS").
class RecordingMediaMaker : public CMediaManagersMaker {
public:
    CAnimationManager* makeAnimationManager(CWindow*) override { return nullptr; }
    CSoundManager* makeSoundManager(CWindow*) override { return nullptr; }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return new RecordingMusicPlayer(); }
    void destroy(CAnimationManager*) override {}
    void destroy(CSoundManager*) override {}
    void initCodecs() override {}
    void doneCodecs() override {}
    void step(CAnimationManager*) override {}
    void step(CSoundManager*) override {}
    void pause(CAnimationManager*) override { log += "PA "; }
    void resume(CAnimationManager*, CMC_Groupped* group) override {
        log += group == nullptr ? std::string("RA ") : "RA:" + static_cast<CMC_Object*>(group)->getName().str() + " ";
    }
    void pause(CSoundManager*) override { log += "PS "; }
    void resume(CSoundManager*) override { log += "RS "; }
    std::string log;
};

// Counts the firings of a software timer.
struct Ticks : CTimerNotificator {
    int count = 0;
    void onTimer(int) override { ++count; }
};

// A kind made at run time: an INTEGER holding 7 under the given name.
CMC_Object* makeSeven(CMC_Scene* scene, const CXString& name) {
    auto* made = new CMC_Integer(name);
    made->setValue(7);
    made->setScene(scene);
    return made;
}

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\nS1:MUSIC=a.wav\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n";

const char kScene[] =
    "OBJECT=S1\n"
    "OBJECT=LOG\nLOG:TYPE=STRING\n"
    "OBJECT=FLAG\nFLAG:TYPE=INTEGER\nFLAG:VALUE=0\n"
    "OBJECT=COND\nCOND:TYPE=CONDITION\nCOND:OPERAND1=FLAG\nCOND:OPERATOR=EQUAL\nCOND:OPERAND2=1\n"
    "OBJECT=B\nB:TYPE=BEHAVIOUR\nB:CODE={LOG^ADD(\"b$1$2|\");}\nB:CONDITION=COND\n"
    "OBJECT=EACH\nEACH:TYPE=BEHAVIOUR\nEACH:CODE={LOG^ADD(\"$1$2|\");}\n"
    "OBJECT=DONE\nDONE:TYPE=BEHAVIOUR\nDONE:CODE={LOG^ADD(\"done|\");}\n"
    "OBJECT=SELF\nSELF:TYPE=BEHAVIOUR\nSELF:CODE={S1^REMOVE(\"SELF\");LOG^ADD(\"after|\");}\n"
    "OBJECT=X\nX:TYPE=INTEGER\nX:VALUE=3\n"
    "OBJECT=Y\nY:TYPE=INTEGER\n"
    "OBJECT=G\nG:TYPE=GROUP\n"
    "OBJECT=A\nA:TYPE=ARRAY\n";

class SceneMethodsGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_makerBefore = CApplication::getMediaManagersMaker();
        CApplication::setMediaManagersMaker(&m_maker);
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\nOBJECT=EP\nEP:TYPE=INTEGER\nEP:VALUE=9\n");
        game.writeCnv("GAME", "S1", "S1", kScene);
        game.writeCnv("GAME", "S2", "S2", "OBJECT=S2\n");
        ASSERT_TRUE(game.start("GAME"));
        game.frame();
        ASSERT_NE(game.scene(), nullptr);
        ASSERT_TRUE(game.scene()->getName().equals(CXString("S1")));
        m_maker.log.clear();
    }
    void TearDown() override {
        // The switches PAUSE turns are process-wide.
        CWindow::resume();
        CXTimer::enable(true);
        CHotSpot::setMinPriority(0);
        CHotSpot::setMaxPriority(10000000);
        CMC_Scene::registerObjectMaker(CXString("SEVEN"), nullptr);
        CApplication::setMediaManagersMaker(m_makerBefore);
    }
    // The text of a line's result ("-" without one).
    std::string value(const std::string& line) {
        CMC_Result result = game.run(line);
        return result.value() != nullptr ? result.value()->toString().str() : std::string("-");
    }
    // The log, emptied.
    std::string log() { return game.takeText("LOG"); }
    bool exists(const char* name) { return game.scene()->getObject(CXString(name)) != nullptr; }

    // The maker outlives the game, which hands its managers back to it.
    RecordingMediaMaker m_maker;
    CMediaManagersMaker* m_makerBefore = nullptr;
    TestGame game;
};

TEST_F(SceneMethodsGameTest, TheRunnerServesScenesWithItsTable) {
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(1002);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->getMethodNames().size(), 14u + 27u);
    // The numbers without a name, and the common methods, on the scene.
    for (int number = 10; number <= 15; ++number)
        EXPECT_TRUE(runner->run(number, game.scene(), game.scene(), nullptr).isNothing()) << number;
    EXPECT_EQ(value("S1^GETNAME()"), "S1");
    EXPECT_EQ(runner->resolveMethod(CXString("RESUMESEQONLY")), 33);
}

TEST_F(SceneMethodsGameTest, VolumeAndPanMapToHundredthsOfADecibel) {
    struct Case {
        int script;
        int level;
    };
    for (const Case& c : {Case{800, 0}, Case{25, -10000}, Case{26, -3096}, Case{0, -10000}, Case{900, 400},
                          Case{INT_MIN, -10000}, Case{INT_MAX, INT_MAX}}) {
        EXPECT_EQ(CMC_Scene_Runner::musicLevel(c.script), c.level) << c.script;
    }
    for (const Case& c : {Case{400, 0}, Case{0, -800}, Case{800, 800}, Case{-1200, -10000}, Case{1950, 10000},
                          Case{1949, 3098}, Case{-1149, -3098}, Case{INT_MIN, -10000}, Case{INT_MAX, 10000}}) {
        EXPECT_EQ(CMC_Scene_Runner::musicPan(c.script), c.level) << c.script;
    }
    // Through the window's music.
    game.run("S1^SETMUSICVOLUME(26)");
    EXPECT_EQ(RecordingMusicPlayer::s_volume, -3096);
    EXPECT_EQ(value("S1^GETMUSICVOLUME()"), "26");
    game.run("S1^SETMUSICVOLUME(25)");
    EXPECT_EQ(RecordingMusicPlayer::s_volume, -10000);
    EXPECT_EQ(value("S1^GETMUSICVOLUME()"), "0");
    game.run("S1^SETMUSICVOLUME(800)");
    EXPECT_EQ(value("S1^GETMUSICVOLUME()"), "800");
    game.run("S1^SETMUSICVOLUME(2147483647)");
    EXPECT_GT(RecordingMusicPlayer::s_volume, 0);
    game.run("S1^SETMUSICPAN(-1200)");
    EXPECT_EQ(RecordingMusicPlayer::s_pan, -10000);
    game.run("S1^SETMUSICPAN(1950)");
    EXPECT_EQ(RecordingMusicPlayer::s_pan, 10000);
    game.run("S1^SETMUSICFREQ(22050)");
    EXPECT_EQ(RecordingMusicPlayer::s_frequency, 22050);
    // A call without its argument changes nothing.
    game.run("S1^SETMUSICPAN()");
    EXPECT_EQ(RecordingMusicPlayer::s_pan, 10000);
}

TEST_F(SceneMethodsGameTest, StartMusicIsForcedAndANewNameBecomesTheScenesMusic) {
    game.run("S1^STOPMUSIC()");
    EXPECT_FALSE(game.window()->isMusicPlaying());
    game.run("S1^STARTMUSIC()");
    game.frame();
    EXPECT_TRUE(game.window()->isMusicPlaying());
    EXPECT_TRUE(game.window()->getMusicFileName().equalsIgnoreCase(CXString("a.wav")));
    game.run("S1^STARTMUSIC(\"b.wav\")");
    game.frame();
    EXPECT_TRUE(game.window()->getMusicFileName().equalsIgnoreCase(CXString("b.wav")));
    EXPECT_TRUE(game.scene()->getMusicFilename().equals(CXString("b.wav")));
}

TEST_F(SceneMethodsGameTest, PauseAndResumeAreNotNestedAndSteerTheTimers) {
    Ticks ticks;
    const int id = CXTimer::newId();
    game.window()->GetTimerInterface()->add(id, 100, &ticks);
    game.frames(3, 100);
    const int running = ticks.count;
    EXPECT_GT(running, 0);

    EXPECT_EQ(value("S1^ISPAUSED()"), "FALSE");
    game.run("S1^PAUSE()");
    EXPECT_EQ(value("S1^ISPAUSED()"), "TRUE");
    EXPECT_TRUE(CWindow::isPaused());
    EXPECT_FALSE(CXTimer::isEnabled());
    EXPECT_EQ(m_maker.log, "PA PS ");
    // A second PAUSE changes nothing.
    game.run("S1^PAUSE(TRUE)");
    EXPECT_EQ(m_maker.log, "PA PS ");
    EXPECT_FALSE(CXTimer::isEnabled());
    game.frames(3, 100);
    EXPECT_EQ(ticks.count, running);

    // RESUME with false: everything else resumes, the timers stay stopped.
    game.run("S1^RESUME(FALSE)");
    EXPECT_EQ(value("S1^ISPAUSED()"), "FALSE");
    EXPECT_FALSE(CWindow::isPaused());
    EXPECT_EQ(m_maker.log, "PA PS RA RS ");
    game.frames(3, 100);
    EXPECT_EQ(ticks.count, running);
    // A RESUME while not paused does nothing.
    game.run("S1^RESUME()");
    EXPECT_FALSE(CXTimer::isEnabled());

    // PAUSE with true keeps the timers firing while the rest is paused; RESUME lets them go on.
    m_maker.log.clear();
    game.run("S1^PAUSE(TRUE)");
    EXPECT_EQ(m_maker.log, "PA PS ");
    game.frames(3, 100);
    EXPECT_GT(ticks.count, running);
    game.run("S1^RESUME()");
    EXPECT_TRUE(CXTimer::isEnabled());
    game.window()->GetTimerInterface()->remove(id);
}

TEST_F(SceneMethodsGameTest, ResumeOnlyResumesTheGroupsAnimationsOrAllWithoutOne) {
    struct Case {
        const char* line;
        const char* log;
        bool timers;
    };
    const Case cases[] = {
        {"S1^RESUMEONLY(\"G\")", "RA:G RS ", true},
        {"S1^RESUMEONLY(\"NOSUCH\", FALSE)", "RA RS ", false},
        // An object that is no group has no animations to resume.
        {"S1^RESUMEONLY(\"X\", TRUE)", "RS ", true},
        {"S1^RESUMEONLY()", "RA RS ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        game.run("S1^PAUSE()");
        m_maker.log.clear();
        game.run(c.line);
        EXPECT_EQ(m_maker.log, c.log);
        EXPECT_EQ(value("S1^ISPAUSED()"), "FALSE");
        EXPECT_FALSE(CWindow::isPaused());
        EXPECT_EQ(CXTimer::isEnabled(), c.timers);
        CXTimer::enable(true);
    }
    // Not paused: nothing at all.
    m_maker.log.clear();
    game.run("S1^RESUMEONLY(\"G\")");
    EXPECT_EQ(m_maker.log, "");
    // RESUMESEQONLY leaves the flag alone.
    game.run("S1^PAUSE()");
    game.run("S1^RESUMESEQONLY(\"A\")");
    EXPECT_EQ(value("S1^ISPAUSED()"), "TRUE");
    game.run("S1^RESUME()");
}

TEST_F(SceneMethodsGameTest, RunCallsBehavioursWithTextsAndOtherMethodsWithTheirArguments) {
    // RUNC checks the condition, RUN does not; the arguments arrive as texts.
    game.run("S1^RUN(\"B\", \"RUNC\", 1, \"x\")");
    EXPECT_EQ(log(), "");
    game.run("S1^RUN(\"B\", \"RUN\", 1, \"x\")");
    EXPECT_EQ(log(), "b1x|");
    game.run("FLAG^SET(1)");
    game.run("S1^RUN(\"B\", \"RUNC\", 2, \"y\")");
    EXPECT_EQ(log(), "b2y|");
    // The method name is exact.
    EXPECT_EQ(value("S1^RUN(\"B\", \"runc\", 2)"), "-");
    EXPECT_EQ(log(), "");
    // Other names go to the runner by name with the arguments as they are.
    game.run("S1^RUN(\"B\", \"DISABLE\")");
    game.run("S1^RUN(\"B\", \"RUN\", 3)");
    EXPECT_EQ(log(), "");
    game.run("S1^RUN(\"B\", \"ENABLE\")");
    game.run("S1^RUN(\"B\", \"RUN\", 3, \"z\")");
    EXPECT_EQ(log(), "b3z|");
    EXPECT_EQ(value("S1^RUN(\"X\", \"ADD\", 4)"), "7");
    EXPECT_EQ(value("X^GET()"), "7");
    // An object of the episode is found too; no object, no method: nothing.
    EXPECT_EQ(value("S1^RUN(\"EP\", \"GET\")"), "9");
    EXPECT_EQ(value("S1^RUN(\"NOSUCH\", \"GET\")"), "-");
    EXPECT_EQ(value("S1^RUN(\"X\", \"NOSUCH\")"), "-");
    EXPECT_EQ(value("S1^RUN()"), "-");
}

TEST_F(SceneMethodsGameTest, RunClonesRunsOncePerCloneInOrder) {
    game.run("X^CLONE(3)");
    game.run("S1^RUNCLONES(\"X\", 0, 0, \"EACH\", \"p\")");
    EXPECT_EQ(log(), "X_1p|X_2p|X_3p|");
    game.run("S1^RUNCLONES(\"X\", 2, 0, \"EACH\", \"q\")");
    EXPECT_EQ(log(), "X_2q|X_3q|");
    game.run("S1^RUNCLONES(\"X\", 3, 2, \"EACH\")");
    EXPECT_EQ(log(), "");
    // Beyond the clones the names are still formed.
    game.run("S1^RUNCLONES(\"X\", 4, 5, \"EACH\", \"r\")");
    EXPECT_EQ(log(), "X_4r|X_5r|");
    // Code instead of a name runs once per clone with the clone's name as $1 (here read as the clone's value).
    game.run("X_2^SET(5)");
    game.run("S1^RUNCLONES(\"X\", 1, 2, \"{LOG^ADD($1);}\")");
    EXPECT_EQ(log(), "35");
    // A name of something that is no behaviour, or of no object: nothing.
    game.run("S1^RUNCLONES(\"X\", 1, 2, \"FLAG\")");
    game.run("S1^RUNCLONES(\"NOSUCH\", 1, 2, \"EACH\")");
    game.run("S1^RUNCLONES(\"X\", 1, 2)");
    EXPECT_EQ(log(), "");
}

TEST_F(SceneMethodsGameTest, RemoveTakesOnlyTheScenesOwnObjectsWithoutOnDone) {
    game.run("X^ADDBEHAVIOUR(\"ONDONE\", \"DONE\")");
    CMC_ObjectHandle x(game.scene()->getObject(CXString("X")));
    ASSERT_TRUE(x);
    game.run("S1^REMOVE(\"X\")");
    EXPECT_FALSE(exists("X"));
    EXPECT_EQ(log(), "");
    // The object lives to the end of the frame, then the scene destroys it.
    EXPECT_TRUE(x);
    game.frame();
    EXPECT_FALSE(x);
    // A behaviour removing its own object while it runs goes on to the end of its run.
    game.run("S1^RUN(\"SELF\", \"RUN\")");
    EXPECT_FALSE(exists("SELF"));
    EXPECT_EQ(log(), "after|");
    game.frame();
    // The episode's object, the scene and the containers above stay.
    for (const char* name : {"EP", "S1", "E1", "GAME", "NOSUCH", ""}) {
        game.run(std::string("S1^REMOVE(\"") + name + "\")");
    }
    EXPECT_TRUE(exists("EP"));
    EXPECT_TRUE(exists("S1"));
    EXPECT_TRUE(exists("E1"));
    EXPECT_TRUE(exists("GAME"));
    game.frames(2);
    EXPECT_EQ(value("EP^GET()"), "9");
    // The game goes on and the scene can be left.
    game.run("E1^GOTO(\"S2\")");
    game.frame();
    EXPECT_TRUE(game.scene()->getName().equals(CXString("S2")));
}

TEST_F(SceneMethodsGameTest, RemoveClonesFinishesEachCloneInTheRange) {
    game.run("X^CLONE(4)");
    game.run("X_2^ADDBEHAVIOUR(\"ONDONE\", \"DONE\")");
    // First 1 and last 0 removes nothing.
    game.run("S1^REMOVECLONES(\"X\", 1, 0)");
    EXPECT_TRUE(exists("X_1"));
    game.run("S1^REMOVECLONES(\"X\", 2, 3)");
    EXPECT_EQ(log(), "done|");
    EXPECT_FALSE(exists("X_2"));
    EXPECT_FALSE(exists("X_3"));
    EXPECT_TRUE(exists("X_1"));
    EXPECT_TRUE(exists("X_4"));
    // -1 and -1: every clone; missing ones are skipped.
    game.run("S1^REMOVECLONES(\"X\", -1, -1)");
    EXPECT_FALSE(exists("X_1"));
    EXPECT_FALSE(exists("X_4"));
    EXPECT_TRUE(exists("X"));
    // First 0 takes the object itself ("X_0" names it when no object has that name), one by one or in a huge
    // range, which costs no more than the scene holds.
    game.run("S1^REMOVECLONES(\"Y\", 0, 0)");
    EXPECT_FALSE(exists("Y"));
    game.run("S1^REMOVECLONES(\"X\", -2147483648, 2147483647)");
    EXPECT_FALSE(exists("X"));
    game.frame();
}

TEST_F(SceneMethodsGameTest, CreateObjectMakesRegisteredKindsOnly) {
    game.run("S1^CREATEOBJECT(\"SEVEN\", \"Q\")");
    EXPECT_FALSE(exists("Q"));
    CMC_Scene::registerObjectMaker(CXString("SEVEN"), makeSeven);
    EXPECT_EQ(CMC_Scene::getObjectMaker(CXString("seven")), nullptr);
    game.run("S1^CREATEOBJECT(\"seven\", \"Q\")");
    EXPECT_FALSE(exists("Q"));
    game.run("S1^CREATEOBJECT(\"SEVEN\", \"Q\")");
    EXPECT_EQ(value("Q^GET()"), "7");
    const int count = std::stoi(value("S1^GETELEMENTSNO()"));
    // The same name again: the new object replaces the first.
    game.run("Q^SET(1)");
    game.run("S1^CREATEOBJECT(\"SEVEN\", \"Q\")");
    EXPECT_EQ(value("Q^GET()"), "7");
    EXPECT_EQ(std::stoi(value("S1^GETELEMENTSNO()")), count);
    game.run("S1^CREATEOBJECT(\"SEVEN\")");
    game.frame();
}

TEST_F(SceneMethodsGameTest, QueriesCountTheScenesOwnObjects) {
    const int own = game.scene()->getElementsNo();
    EXPECT_EQ(value("S1^GETELEMENTSNO()"), std::to_string(own));
    // The episode's object is not counted; a new object of the scene is.
    game.run("X^CLONE(1)");
    EXPECT_EQ(value("S1^GETELEMENTSNO()"), std::to_string(own + 1));
    game.run("S1^GETOBJECTS(\"BEHAVIOUR\", \"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "4");
    game.run("S1^GETOBJECTS(\"NOSUCHTYPE\", \"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "0");
    game.run("S1^GETOBJECTS(\"INTEGER\", \"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "4");
    // No ANIMO plays here, and no TIMER runs: the group is emptied.
    game.run("S1^GETPLAYINGANIMO(\"G\")");
    EXPECT_EQ(value("G^GETSIZE()"), "0");
    // A name of no group, or of nothing, changes nothing.
    game.run("S1^GETOBJECTS(\"INTEGER\", \"G\")");
    game.run("S1^GETPLAYINGANIMO(\"A\")");
    game.run("S1^GETOBJECTS(\"INTEGER\", \"A\")");
    game.run("S1^GETPLAYINGANIMO(\"NOSUCH\")");
    EXPECT_EQ(value("G^GETSIZE()"), "4");
    EXPECT_EQ(value("A^GETSIZE()"), "0");
    EXPECT_EQ(value("S1^GETDRAGGEDNAME()"), "");
    game.scene()->setDraggedName(CXString("CARD"));
    EXPECT_EQ(value("S1^GETDRAGGEDNAME()"), "CARD");
}

TEST_F(SceneMethodsGameTest, HotSpotPrioritiesAndTimeTexts) {
    EXPECT_EQ(value("S1^GETMINHSPRIORITY()"), "0");
    EXPECT_EQ(value("S1^GETMAXHSPRIORITY()"), "10000000");
    game.run("S1^SETMINHSPRIORITY(5)");
    game.run("S1^SETMAXHSPRIORITY(50)");
    EXPECT_EQ(value("S1^GETMINHSPRIORITY()"), "5");
    EXPECT_EQ(value("S1^GETMAXHSPRIORITY()"), "50");
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case& c : {Case{125, "0205"}, Case{59, "0059"}, Case{3600, "6000"}, Case{6000, "10000"}, Case{-5, "000-5"},
                          Case{0, "0000"}, Case{-3599, "-5-9-5-9"}}) {
        EXPECT_EQ(value("S1^TOTIME(" + std::to_string(c.seconds) + ")"), c.text) << c.seconds;
    }
    EXPECT_EQ(value("S1^TOTIME()"), "-");
    EXPECT_EQ(value("S1^TOTIME(-2147483648)"), CMC_Scene_Runner::toTime(INT_MIN).str());
}

} // namespace
} // namespace tandrel::test
