// The speaking animation: a talk over an animation file and a WAV file the
// test writes with the engine's writers, on a fake clock, with the animation
// manager, the sound manager and a silent mixer stepped frame by frame.
#include "media/CSpeakingAnimation.h"

#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "media/CAnimo.h"
#include "media/CMultimediaSequenceCreator.h"
#include "media/CSequenceObjectsIfc.h"
#include "media/CSequencedPlayable.h"
#include "media/CSound4.h"
#include "media/CSoundCodec.h"
#include "media/CSoundManager.h"
#include "platform/CrtRandom.h"
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"
#include "shell/CResourcesManager.h"
#include "tests/media/AnimationFixture.h"
#include "tests/media/WavBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tandrel::test;

namespace {

// Sets the graphics set-up as the windows' screen factory for the life of the guard.
struct ScreenFactoryGuard {
    // The destructor sets null, not the factory that was there before, so two guards must not
    // overlap: the first to end would take the factory away from the other.
    ScreenFactoryGuard() { CWindow::setScreenFactory(&CScreenSetup::instance()); }
    ~ScreenFactoryGuard() { CWindow::setScreenFactory(nullptr); }
};

// One log of a talk: "A:<event>" when the animation starts an event, "S:S"/"S:F" when the sound starts or
// finishes, "T:S"/"T:F" when the speaking animation does.
struct TalkLog : CPlayableObserver {
    // These are borrowed and serve to recognise who is telling. A playable left null never
    // matches, so its entries simply do not appear.
    CAnimo* animation = nullptr;
    CPlayable* sound = nullptr;
    CPlayable* talk = nullptr;
    std::vector<std::string> heard;

    // The animation and the sound may be null, for talks without a sound or with parts the test
    // does not want to watch; the talk itself is required.
    void watch(CAnimo* a, CPlayable* s, CPlayable* t) {
        animation = a, sound = s, talk = t;
        if (a != nullptr) a->addNotifier(this);
        if (s != nullptr) s->addNotifier(this);
        t->addNotifier(this);
    }
    // The event name is read at the moment of the start, so each new mouth event leaves an entry
    // of its own, in the order played.
    bool onPlayableStarted(CPlayable* p) override {
        if (p == animation) heard.push_back("A:" + std::string(animation->getCurrentEventName().c_str()));
        else if (p == sound) heard.push_back("S:S");
        else if (p == talk) heard.push_back("T:S");
        return false;
    }
    // The end of an animation event is deliberately not logged. Between "S:S" and "S:F" a talk
    // therefore leaves nothing but "A:" entries, which the tests rely on when they cut the log
    // into parts.
    bool onPlayableFinished(CPlayable* p) override {
        if (p == sound) heard.push_back("S:F");
        else if (p == talk) heard.push_back("T:F");
        return false;
    }
    int count(const std::string& what) const { return static_cast<int>(std::count(heard.begin(), heard.end(), what)); }
    int indexOf(const std::string& what) const {
        auto found = std::find(heard.begin(), heard.end(), what);
        return found == heard.end() ? -1 : static_cast<int>(found - heard.begin());
    }
    std::string text() const {
        std::string all;
        for (const std::string& h : heard) all += (all.empty() ? "" : " ") + h;
        return all;
    }
};


// The scene's ANIMO and SOUND objects as the lookup shows them: an object lends its animation or sound
// through itself, and can be destroyed (its parts deleted with it) without telling anyone.
struct FakeSceneObject {
    bool alive = true;
    CAnimo* animation = nullptr;  // owned
    CSound4* sound = nullptr;     // owned
    ~FakeSceneObject() { destroy(); }
    // How many hold the animation now (the object lends it to nobody else).
    int borrowers() const { return animation != nullptr ? animation->getLoanCount() : 0; }
    // The object's end: its parts go, nobody is told.
    void destroy() {
        // The flag falls first, so a watch asked while the parts are being deleted lends nothing.
        // The pointers are nulled because the destructor calls this again after an explicit
        // destroy.
        alive = false;
        delete animation;
        animation = nullptr;
        delete sound;
        sound = nullptr;
    }
};

// Stands in for the scene's look-up. Its constructor registers it and its destructor sets null, so
// one may exist at a time. The speaking animation asks by name, receives a watch on the object,
// and later borrows the part through that watch. The tests declare the scene before the talk, or
// in an outer scope, so that it outlives the talk.
class FakeSceneObjects : public CSequenceObjectsIfc {
public:
    struct FakeWatch : Watch {
        // Shared ownership keeps the record itself in memory after the object was destroyed, so
        // alive() can still be asked and answers false.
        std::shared_ptr<FakeSceneObject> object;
        explicit FakeWatch(std::shared_ptr<FakeSceneObject> o) : object(std::move(o)) {}
        bool alive() const override { return object->alive; }
        // The object is handed over beside the animation as the lender. The same pointer is passed
        // to endLoans when a test lets the object call its animation back. A destroyed object
        // gives a handle on null.
        CLentHandle<CAnimo> lendAnimation() const override {
            return CLentHandle<CAnimo>(object->alive ? object->animation : nullptr, object.get());
        }
        CLentHandle<CSound4> lendSound() const override {
            return CLentHandle<CSound4>(object->alive ? object->sound : nullptr, object.get());
        }
    };
    FakeSceneObjects() { CSequenceObjectsIfc::set(this); }
    ~FakeSceneObjects() override { CSequenceObjectsIfc::set(nullptr); }

    // Finds living objects that have an animation; an object with just a sound gives null, as an
    // unknown name does. The window is noted even when nothing is found.
    std::unique_ptr<Watch> watchAnimo(CWindow* window, const CXString& name) override {
        asked = window;
        auto found = objects.find(name.str());
        if (found == objects.end() || !found->second->alive || found->second->animation == nullptr) return nullptr;
        return std::make_unique<FakeWatch>(found->second);
    }
    // The counterpart for sounds: the object must be alive and hold a sound, otherwise the caller
    // gets null and can fall back to a file name.
    std::unique_ptr<Watch> watchSound(CWindow* window, const CXString& name) override {
        asked = window;
        auto found = objects.find(name.str());
        if (found == objects.end() || !found->second->alive || found->second->sound == nullptr) return nullptr;
        return std::make_unique<FakeWatch>(found->second);
    }
    // Creates an empty object at the first use of a name, so the result can be filled in directly.
    // The look-ups above use find instead, because asking for a name must not create an object.
    std::shared_ptr<FakeSceneObject>& operator[](const std::string& name) {
        auto& object = objects[name];
        if (object == nullptr) object = std::make_shared<FakeSceneObject>();
        return object;
    }

    std::map<std::string, std::shared_ptr<FakeSceneObject>> objects;
    CWindow* asked = nullptr;  // the window of the last look-up
};

// Builds a small game around a window: data and sound folders, an application with its animation
// manager, codecs, a sound manager and a resources manager. No thread or real clock moves
// anything. A test writes its files, sets up a talk, and calls frame() to let 20 ms pass; the
// parts then report to the talk and to the test's TalkLog.
class SpeakingAnimationTest : public ::testing::Test {
protected:
    SpeakingAnimationTest()
        : m_clock(100000), m_data(m_dir.makeFolder("Game/Dane")), m_current(m_data),
          m_window(nullptr, CXString("Talk")) {
        m_dir.makeFolder("Game/Wavs");
        // The CD path is static and would leak into other tests, so the old value is kept here and
        // put back by the destructor.
        m_cdPathBefore = CWindow::getCDPath();
        CWindow::setCDPath(CXString((windowsName(m_dir / "Game") + "\\").c_str()));
        m_window.CreateSurface(nullptr);
        m_window.SetSoundFXPath(CXString((windowsName(m_dir / "Game") + "\\Wavs").c_str()));
        // The maker is installed before the application is constructed, and the previous one is
        // remembered because this too is static state.
        m_makerBefore = CApplication::getMediaManagersMaker();
        CApplication::setMediaManagersMaker(&m_maker);
        m_application = new CApplication(&m_window, nullptr);
        CSound4::CreateDirectSoundInterface(&m_window, false);
        CSoundCodec::init_codecs();
        m_sounds = std::make_unique<CSoundManager>(&m_window);
        m_resources = std::make_unique<CResourcesManager>(&m_window);
        // A fixed seed makes the random choices the same in each run.
        platform::CrtRandom::srand(11);
    }
    ~SpeakingAnimationTest() override {
        // Taken down in the reverse order of the constructor: the two managers first, then the
        // codecs, the sound interface and the application, and last the static settings. The
        // managers must go while what their sounds stand on still exists.
        m_resources.reset();
        m_sounds.reset();
        CSoundCodec::done_codecs();
        CSound4::DestroySoundBuffer();
        delete m_application;
        CApplication::setMediaManagersMaker(m_makerBefore);
        CWindow::setCDPath(m_cdPathBefore);
    }

    static std::string windowsName(const std::filesystem::path& path) {
        return platform::PathResolver::instance().toWindows(path.string());
    }

    // Writes an animation into the data folder: one 2 x 2 frame per event, each event two positions long.
    void writeAnimation(const std::string& name, const std::vector<std::string>& events) {
        // This animation is only a source for the writer and needs no window. The frames are added
        // first because the events name them by index: event i shows frame i twice, which makes
        // its two positions.
        CAnimo animo(nullptr);
        for (size_t i = 0; i < events.size(); ++i) AnimationFixture::addFrame(animo, 2, 2, static_cast<uint16_t>(100 * i));
        for (size_t i = 0; i < events.size(); ++i)
            AnimationFixture::addEvent(animo, events[i].c_str(), {static_cast<uint16_t>(i), static_cast<uint16_t>(i)});
        // The writer collects the bytes in memory, so its name does not matter. The real file is
        // created below from data().
        CWholeFileWriter file(CXString("unused.ann"));
        // A failure here leaves this function alone, and the test would go on without the file.
        ASSERT_EQ(animo.Save3(&file, COMPRESSION_NONE), 0);
        m_dir.write("Game/Dane/" + name, file.data());
    }
    // Writes a 16-bit mono 22050 Hz sound of that many frames into Wavs; its full Windows name.
    CXString writeWav(const std::string& name, int frames) {
        // The length is given in samples: 22050 last one second, which is 50 calls of frame(), and
        // 4410 last 200 ms, or 10 calls.
        m_dir.write("Game/Wavs/" + name, pcmWav(1, 16, 22050, sineData(1, 16, 22050, frames)));
        return CXString((windowsName(m_dir / "Game" / "Wavs") + "\\" + name).c_str());
    }
    // One frame of 20 ms: the animations step, the mixer plays 20 ms, the sound manager reports ends.
    void frame() {
        // The order matters. The clock moves first so that the animations have time to step. The
        // sound manager comes last so that a sound whose final samples were just mixed is reported
        // finished in this same frame.
        m_clock.advance(20);
        m_application->getAnimoManagerIfc()->domodal();
        // 20 ms at 22050 samples a second are 441 samples, for two channels each.
        std::vector<int16_t> out(441 * 2);
        CSound4::m_pDirectSound->mix(out.data(), 441);
        m_sounds->domodal();
    }
    // Frames until the log holds finished from the talk (at most `limit`); whether it came.
    bool runUntilFinished(const TalkLog& log, int limit = 500) {
        // The limit of 500 frames is ten seconds of fake time and keeps a talk that never ends
        // from hanging the test. A log that already holds "T:F" returns at once without a step, so
        // it must be cleared before a second talk is followed.
        for (int i = 0; i < limit && log.count("T:F") == 0; ++i) frame();
        return log.count("T:F") > 0;
    }
    CRefreshScreen* screen() { return dynamic_cast<CRefreshScreen*>(m_window.GetRefreshScreenInterface()); }

    // The order of the members is also their order of construction. The factory is set before the
    // window is created and cleared after it is gone, and the current-folder guard ends before the
    // temporary folder that contains the folder.
    ScreenFactoryGuard m_factory;
    platform::FakeClock m_clock;
    TempDir m_dir;
    std::filesystem::path m_data;
    CurrentFolderGuard m_current;
    CWindow m_window;
    CXString m_cdPathBefore;
    AnimationMaker m_maker;
    CMediaManagersMaker* m_makerBefore = nullptr;
    CApplication* m_application = nullptr;
    std::unique_ptr<CSoundManager> m_sounds;
    std::unique_ptr<CResourcesManager> m_resources;
};

// Deletes a loaded tree as its owner would, at the end of the scope or when released.
struct RootGuard {
    // Setting root to null after the release matters: the destructor calls release again, and
    // would otherwise hand a deleted tree to the creator. The resources manager is borrowed and
    // must outlive the guard.
    CPlayable* root;
    CResourcesManager* resources;
    ~RootGuard() { release(); }
    void release() {
        CMultimediaSequenceCreator::destroy(root, resources);
        root = nullptr;
    }
};

// starting and ending are what the talk is asked to do, opening and closing what must then be
// heard. The two can differ: the third case asks for both but has no event to close with.
struct TalkCase {
    const char* name;
    const char* prefix;
    std::vector<std::string> events;
    bool starting, ending;
    const char* opening;             // "" when none plays
    const char* closing;             // "" when none plays
    std::set<std::string> mouths;    // the events that may move the mouth
};

TEST_F(SpeakingAnimationTest, TheMouthFollowsTheSoundBetweenTheOpeningAndTheClosing) {
    // The cases fix how events are chosen. The stop event closes only where the end event is
    // missing: the first case has both and TALK_END plays. Without a prefix an event moves the
    // mouth when its name begins with a digit, so "1A" and "22" count and "X9" does not. When
    // nothing matches, any event may serve, so the talk still moves.
    const std::vector<TalkCase> cases = {
        {"prefix, opening and closing", "TALK", {"TALK_1", "IDLE", "TALK_START", "TALK_2", "TALK_END", "TALK_STOP"}, true, true,
         "TALK_START", "TALK_END", {"TALK_1", "TALK_2"}},
        {"no closing event of its own: the stop event", "TALK", {"TALK_1", "TALK_STOP", "TALK_2"}, true, true, "",
         "TALK_STOP", {"TALK_1", "TALK_2"}},
        {"neither closing event", "TALK", {"TALK_1", "TALK_START"}, true, true, "TALK_START", "", {"TALK_1"}},
        {"opening and closing not asked for", "TALK", {"TALK_1", "TALK_START", "TALK_END"}, false, false, "", "",
         {"TALK_1"}},
        {"no prefix: digit events", "", {"1A", "X9", "START", "22", "END", "TALK_1"}, true, true, "START", "END",
         {"1A", "22"}},
        {"no event matches: one plays all the same", "TALK", {"IDLE", "WAVE"}, false, false, "", "", {"IDLE", "WAVE"}},
    };
    int index = 0;
    for (const TalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file name for each case keeps it from meeting the animation of the case before
        // under the same name.
        const std::string file = "talk" + std::to_string(index++) + ".ann";
        writeAnimation(file, c.events);
        const CXString wav = writeWav("line.wav", 22050);
        CSpeakingAnimation talk(&m_window, m_resources.get());
        talk.setAnimation(CXString(file.c_str()));
        talk.apply(wav);
        talk.setPrefix(CXString(c.prefix));
        talk.setStarting(c.starting);
        talk.setEnding(c.ending);
        ASSERT_NE(talk.getAnimation(), nullptr);
        ASSERT_NE(talk.getSound(), nullptr);
        EXPECT_EQ(talk.getType(), CPlayable::SPEAKING_ANIMATION);
        TalkLog log;
        // Watching comes after both files are set, because the parts to watch do not exist
        // earlier.
        log.watch(talk.getAnimation(), talk.getSound(), &talk);
        talk.play();
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
        EXPECT_EQ(log.count("T:F"), 1) << log.text();
        EXPECT_EQ(log.count("S:S"), 1) << log.text();
        EXPECT_EQ(log.count("S:F"), 1) << log.text();
        // The two sound entries cut the log into three parts. The first case gives "T:S
        // A:TALK_START S:S", then mouth events, then "S:F A:TALK_END T:F"; each part is checked by
        // its own rule below.
        const int soundStart = log.indexOf("S:S");
        const int soundEnd = log.indexOf("S:F");
        ASSERT_LT(soundStart, soundEnd) << log.text();
        // Before the sound: at most the opening.
        std::vector<std::string> before(log.heard.begin() + 1, log.heard.begin() + soundStart);
        // The range starts one entry in, to skip the talk's own "T:S". When no opening plays, the
        // sound follows directly and the range is empty.
        EXPECT_EQ(before, std::string(c.opening).empty() ? std::vector<std::string>{} : std::vector<std::string>{std::string("A:") + c.opening})
            << log.text();
        // While it plays: mouth events only, at least one.
        int mouths = 0;
        for (int i = soundStart + 1; i < soundEnd; ++i) {
            const std::string& h = log.heard[static_cast<size_t>(i)];
            // rfind from position 0 tests whether the entry begins with "A:". It is an ASSERT
            // because the next line cuts off those two characters.
            ASSERT_EQ(h.rfind("A:", 0), 0u) << log.text();
            EXPECT_TRUE(c.mouths.count(h.substr(2)) == 1) << h << " in " << log.text();
            ++mouths;
        }
        EXPECT_GE(mouths, 1) << log.text();
        // After it: at most the closing, then finished.
        std::vector<std::string> after(log.heard.begin() + soundEnd + 1, log.heard.end());
        std::vector<std::string> expected;
        // Without a closing event the talk must finish right after the sound, with no entry
        // between.
        if (std::string(c.closing).size() > 0) expected.push_back(std::string("A:") + c.closing);
        expected.push_back("T:F");
        EXPECT_EQ(after, expected) << log.text();
        EXPECT_FALSE(talk.isPlaying());
        EXPECT_FALSE(talk.getSound()->hasBuffer());  // the talk's end frees the buffer; the next talk loads it
    }
}

TEST_F(SpeakingAnimationTest, EveryMouthEventOfThePrefixTakesItsTurn) {
    writeAnimation("talk.ann", {"TALK_1", "TALK_START", "TALK_2", "TALK_END"});
    CSpeakingAnimation talk(&m_window, m_resources.get());
    talk.setAnimation("talk.ann");
    // Four seconds, or 200 frames, are long enough for both mouth events to come round at least
    // twice.
    talk.apply(writeWav("long.wav", 22050 * 4));
    talk.setPrefix("TALK");
    TalkLog log;
    log.watch(talk.getAnimation(), talk.getSound(), &talk);
    talk.play();
    ASSERT_TRUE(runUntilFinished(log)) << log.text();
    EXPECT_GE(log.count("A:TALK_1"), 2) << log.text();
    EXPECT_GE(log.count("A:TALK_2"), 2) << log.text();
    // These two names carry the prefix as well, but neither was asked for, and they must not be
    // mistaken for mouth events.
    EXPECT_EQ(log.count("A:TALK_START") + log.count("A:TALK_END"), 0) << log.text();
}

TEST_F(SpeakingAnimationTest, ThePixelAnimationRunsTheTalkWithoutBeingDrawn) {
    ASSERT_NE(screen(), nullptr);
    writeAnimation("pixel.ann", {"1", "2"});
    writeAnimation("talk.ann", {"1", "2"});
    const std::string folder = windowsName(m_data) + "\\";
    const std::string inFolder = folder + "Pixel.ANN";
    // The special name must be recognised in any case and with a folder in front of it. The
    // talk.ann entries are the control: the same contents under another name are drawn.
    for (const std::string& name : {std::string("pixel.ann"), std::string("PIXEL.ANN"), inFolder, std::string("talk.ann"),
                                    folder + "talk.ann"}) {
        SCOPED_TRACE(name);
        const bool drawn = name.find("talk.ann") != std::string::npos;
        CSpeakingAnimation talk(&m_window, m_resources.get());
        talk.setAnimation(CXString(name.c_str()));
        talk.apply(writeWav("line.wav", 4410));
        ASSERT_NE(talk.getAnimation(), nullptr);
        // The pixel file is really loaded, with its two events, and not replaced by an empty
        // animation.
        EXPECT_EQ(talk.getAnimation()->GetNOE(), 2);
        // 1000 is the priority of a drawn animation, and -1 is the answer for one the screen does
        // not hold.
        EXPECT_EQ(screen()->GetPriority(talk.getAnimation()), drawn ? 1000 : -1);
        TalkLog log;
        log.watch(talk.getAnimation(), talk.getSound(), &talk);
        talk.play();
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
        // The events still run unseen, since it is their starts and ends that carry the talk
        // along.
        EXPECT_GE(log.count("A:1") + log.count("A:2"), 1) << log.text();
    }
}

TEST_F(SpeakingAnimationTest, AStopDuringTheOpeningReportsFinishedAndNeverStartsTheSound) {
    writeAnimation("talk.ann", {"TALK_START", "TALK_1", "TALK_END"});
    for (const bool notify : {true, false}) {
        SCOPED_TRACE(notify ? "with notify" : "quietly");
        CSpeakingAnimation talk(&m_window, m_resources.get());
        talk.setAnimation("talk.ann");
        talk.apply(writeWav("line.wav", 22050));
        talk.setPrefix("TALK");
        talk.setStarting(true);
        talk.setEnding(true);
        TalkLog log;
        log.watch(talk.getAnimation(), talk.getSound(), &talk);
        talk.play();
        // One step is too short for the opening to end, so the stop below falls into the opening.
        frame();
        ASSERT_EQ(log.text(), "T:S A:TALK_START");
        talk.stop(notify);
        EXPECT_EQ(log.count("T:F"), notify ? 1 : 0) << log.text();
        // 100 frames are two seconds, twice the length of the sound. A start that was merely
        // delayed would show up in the log by then.
        for (int i = 0; i < 100; ++i) frame();
        EXPECT_EQ(log.count("S:S"), 0) << log.text();
        // Comparing the whole log also rules out the closing event, although the ending was asked
        // for.
        EXPECT_EQ(log.text(), notify ? "T:S A:TALK_START T:F" : "T:S A:TALK_START");
        EXPECT_FALSE(talk.getSound()->IsPlaying());
        EXPECT_FALSE(talk.getAnimation()->isPlaying());
        EXPECT_FALSE(talk.isPlaying());
    }
}

TEST_F(SpeakingAnimationTest, AStopWhileTalkingReportsFinishedOnce) {
    writeAnimation("talk.ann", {"TALK_1", "TALK_END"});
    CSpeakingAnimation talk(&m_window, m_resources.get());
    talk.setAnimation("talk.ann");
    talk.apply(writeWav("line.wav", 22050));
    talk.setPrefix("TALK");
    talk.setEnding(true);
    TalkLog log;
    log.watch(talk.getAnimation(), talk.getSound(), &talk);
    talk.play();
    // 200 ms into a sound of one second, so the talk is stopped in the middle of the mouth events.
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_TRUE(talk.isPlaying());
    talk.stop(true);
    // Runs on past the point where the sound would have ended by itself, to catch a second "T:F"
    // or a late closing event.
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(log.count("T:F"), 1) << log.text();
    EXPECT_EQ(log.count("A:TALK_END"), 0) << log.text();
    EXPECT_FALSE(talk.isPlaying());
}

TEST_F(SpeakingAnimationTest, WithoutASoundTheTalkClosesAsWhenTheSoundEnded) {
    writeAnimation("talk.ann", {"TALK_START", "TALK_1", "TALK_END"});
    for (const bool starting : {true, false}) {
        SCOPED_TRACE(starting ? "with the opening" : "without the opening");
        // Counted before the talk exists, so that a sound made anywhere on the way to the end
        // would raise the number.
        const int soundsBefore = m_sounds->getCount();
        CSpeakingAnimation talk(&m_window, m_resources.get());
        talk.setAnimation("talk.ann");
        talk.setPrefix("TALK");
        talk.setStarting(starting);
        talk.setEnding(true);
        TalkLog log;
        log.watch(talk.getAnimation(), nullptr, &talk);
        talk.play();
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
        // The ending is asked for and the file has TALK_END, yet it does not play: from the
        // opening, or straight from the start, the talk goes to "T:F".
        EXPECT_EQ(log.text(), starting ? "T:S A:TALK_START T:F" : "T:S T:F");
        EXPECT_EQ(talk.getSound(), nullptr);
        EXPECT_EQ(m_sounds->getCount(), soundsBefore);  // no sound was made on the way
        EXPECT_FALSE(talk.isPlaying());
    }
}

TEST_F(SpeakingAnimationTest, WithoutAResourcesManagerTheSoundIsItsOwn) {
    writeAnimation("talk.ann", {"1", "2"});
    CAnimo animation(&m_window, "talk.ann");
    {
        CSpeakingAnimation talk(&m_window, nullptr);
        talk.setAnimation("talk.ann");  // nothing to share it through: no animation of its own
        EXPECT_EQ(talk.getAnimation(), nullptr);
        // The animation belongs to the test and is declared outside the block, so it outlives the
        // talk that borrows it.
        talk.substAnimation(&animation);
        talk.apply(writeWav("line.wav", 4410));
        ASSERT_NE(talk.getSound(), nullptr);
        EXPECT_EQ(talk.getFileName(), talk.getSound()->getFileName());
        TalkLog log;
        log.watch(&animation, talk.getSound(), &talk);
        talk.play();
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
        EXPECT_EQ(log.count("S:F"), 1) << log.text();
        // A second talk loads the sound again.
        log.heard.clear();
        talk.play();
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
        EXPECT_EQ(log.count("S:S"), 1) << log.text();
        talk.apply(writeWav("other.wav", 100));  // the first sound is deleted here (LeakSanitizer would tell)
    }
    EXPECT_EQ(m_resources->getSize(), 0);
    // After the block neither the talk nor the log may be left in the list, or the next
    // notification would reach a destroyed observer.
    EXPECT_EQ(animation.getNotifiers()->getSize(), 0);
}

TEST_F(SpeakingAnimationTest, SharedPartsAreGivenBackToTheManager) {
    writeAnimation("talk.ann", {"1", "2"});
    const CXString wav = writeWav("line.wav", 4410);
    // Raw pointers, because the test chooses when each talk goes and looks at the use counts in
    // between.
    auto* first = new CSpeakingAnimation(&m_window, m_resources.get());
    auto* second = new CSpeakingAnimation(&m_window, m_resources.get());
    for (CSpeakingAnimation* talk : {first, second}) {
        talk->setAnimation("talk.ann");
        talk->apply(wav);
    }
    // Both asked by the same file names, so the manager gave them the same objects with two uses
    // each. Deleting the first talk must take off one use of each and leave the objects to the
    // second.
    ASSERT_EQ(first->getAnimation(), second->getAnimation());
    ASSERT_EQ(first->getSound(), second->getSound());
    CSound4* sound = first->getSound();
    EXPECT_EQ(m_resources->getUseCount(sound), 2);
    EXPECT_EQ(m_resources->getUseCount(first->getAnimation()), 2);
    delete first;
    EXPECT_EQ(m_resources->getUseCount(sound), 1);
    EXPECT_EQ(m_resources->getUseCount(second->getAnimation()), 1);
    second->apply(CXString("other.wav"));  // the last use of the first sound goes: the manager deletes it
    // (The new sound may take the freed sound's address: the manager is asked by file name.)
    EXPECT_EQ(m_resources->get(wav), nullptr);
    // No file other.wav is written in this test, yet its sound is held: taking a sound by name
    // does not need a file that can be loaded.
    EXPECT_EQ(m_resources->getSize(), 2);  // the animation and the new sound
    delete second;
    EXPECT_EQ(m_resources->getSize(), 0);
}

TEST_F(SpeakingAnimationTest, ASoundHandedInIsTakenByItsFileAndOtherPlayablesAreIgnored) {
    writeAnimation("talk.ann", {"1", "2"});
    const CXString file = writeWav("line.wav", 4410);
    auto* shared = new CSound4(&m_window, file, true, false);
    m_resources->add(shared);
    CAnimo notASound(&m_window, "talk.ann");
    {
        CSpeakingAnimation talk(&m_window, m_resources.get());
        talk.apply(shared);  // the manager's: the same sound, one use more
        EXPECT_EQ(talk.getSound(), shared);
        EXPECT_EQ(m_resources->getUseCount(shared), 2);
        // An animation is a playable but not a sound, so the call changes nothing and the talk
        // keeps the sound it has.
        talk.apply(&notASound);
        EXPECT_EQ(talk.getSound(), shared);
        talk.setAnimation("talk.ann");
        TalkLog log;
        log.watch(talk.getAnimation(), shared, &talk);
        talk.play();
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
    }
    EXPECT_EQ(m_resources->getUseCount(shared), 1);
    EXPECT_EQ(shared->getNotifiers()->getSize(), 0);
    // Gives back the use the test itself got by adding the sound; the talk's use ended with the
    // block.
    m_resources->remove(shared);
    // A sound nobody shares: a sound of the same file, the speaking animation's own, whoever deletes the other.
    auto* loose = new CSound4(&m_window, file, false, false);
    CSpeakingAnimation talk(&m_window, nullptr);
    talk.apply(loose);
    // The sound handed in is deleted at once. Had the talk kept that pointer instead of making its
    // own sound from the file name, the lines below would touch freed memory.
    delete loose;
    ASSERT_NE(talk.getSound(), nullptr);
    EXPECT_EQ(talk.getSound()->getFileName(), file);
    EXPECT_TRUE(talk.getSound()->load());
}

TEST_F(SpeakingAnimationTest, AnAnimoObjectLendsItsAnimationAndHearsWhoHoldsIt) {
    writeAnimation("guy.ann", {"TALK_1", "TALK_2"});
    // Declared outside the block so that the object outlives the talk, and its borrowers can be
    // counted after the talk has gone.
    FakeSceneObjects scene;
    scene["GUY"]->animation = new CAnimo(&m_window, "guy.ann");
    CAnimo* lent = scene["GUY"]->animation;
    {
        CSpeakingAnimation talk(&m_window, m_resources.get());
        talk.setAnimation("GUY");
        EXPECT_EQ(scene.asked, &m_window);  // the scene of the talk's own window
        EXPECT_EQ(talk.getAnimation(), lent);
        EXPECT_EQ(scene["GUY"]->borrowers(), 1);
        EXPECT_EQ(m_resources->getSize(), 0);        // nothing taken from the manager
        EXPECT_EQ(screen()->GetPriority(lent), -1);  // the object decides where it is drawn
        talk.apply(writeWav("line.wav", 4410));
        talk.setPrefix("TALK");
        TalkLog log;
        log.watch(lent, talk.getSound(), &talk);
        talk.play();
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
        EXPECT_GE(log.count("A:TALK_1") + log.count("A:TALK_2"), 1) << log.text();
        // The object takes a new animation (its old one gone, and its loan with it): the talk takes the new one.
        delete scene["GUY"]->animation;
        scene["GUY"]->animation = new CAnimo(&m_window, "guy.ann");
        // The talk holds a watch on the object, not a fixed animation. When its loan is gone it
        // asks the object again, and so finds the new animation without being told.
        EXPECT_EQ(talk.getAnimation(), scene["GUY"]->animation);
        EXPECT_EQ(scene["GUY"]->borrowers(), 1);
        // The object ends its loan and keeps the animation: the talk takes what the object lends now, the same.
        scene["GUY"]->animation->endLoans(scene["GUY"].get());
        // The loan is not renewed by itself. The count stays 0 until getAnimation asks the object,
        // and is 1 after that call.
        EXPECT_EQ(scene["GUY"]->borrowers(), 0);
        EXPECT_EQ(talk.getAnimation(), scene["GUY"]->animation);
        EXPECT_EQ(scene["GUY"]->borrowers(), 1);
        // An animation handed in: the talk forgets the object; null: none.
        talk.substAnimation(nullptr);
        // The watch must be dropped along with the loan; otherwise this call would simply borrow
        // from the object again.
        EXPECT_EQ(talk.getAnimation(), nullptr);
        EXPECT_EQ(scene["GUY"]->borrowers(), 0);
        talk.setAnimation("GUY");
        EXPECT_EQ(scene["GUY"]->borrowers(), 1);
        // The object's name first, the file when no object has it.
        talk.setAnimation(CXString("NOBODY"), CXString("guy.ann"));
        EXPECT_EQ(scene["GUY"]->borrowers(), 0);
        ASSERT_NE(talk.getAnimation(), nullptr);
        // The file is the same but the animation is not: this one comes from the resources manager
        // and is counted there.
        EXPECT_NE(talk.getAnimation(), scene["GUY"]->animation);
        EXPECT_EQ(m_resources->getUseCount(talk.getAnimation()), 1);
        talk.setAnimation(CXString("GUY"), CXString("guy.ann"));
        EXPECT_EQ(talk.getAnimation(), scene["GUY"]->animation);
        EXPECT_EQ(m_resources->getSize(), 1);  // the sound alone: the file's animation went back at its last use
    }
    EXPECT_EQ(scene["GUY"]->borrowers(), 0);  // a speaking animation that goes lets go of the object
    EXPECT_EQ(scene["GUY"]->animation->getNotifiers()->getSize(), 0);
}

TEST_F(SpeakingAnimationTest, AnAnimoObjectDestroyedUnderATalkTakesItsAnimationAlong) {
    writeAnimation("guy.ann", {"TALK_1", "TALK_2", "TALK_END"});
    // The object goes before the first step, early in the talk, and late in it: the sound of one
    // second takes 50 frames.
    for (const int destroyedAfter : {0, 5, 40}) {
        SCOPED_TRACE(destroyedAfter);
        FakeSceneObjects scene;
        scene["GUY"]->animation = new CAnimo(&m_window, "guy.ann");
        CSpeakingAnimation talk(&m_window, m_resources.get());
        talk.setAnimation("GUY");
        talk.apply(writeWav("line.wav", 22050));
        talk.setPrefix("TALK");
        talk.setEnding(true);
        TalkLog log;
        // The animation is left out of the log because it is deleted under the talk; the checks
        // need the entries of the sound and the talk alone.
        log.watch(nullptr, talk.getSound(), &talk);
        talk.play();
        for (int i = 0; i < destroyedAfter; ++i) frame();
        scene["GUY"]->destroy();  // not done: nobody is told, the animation is deleted
        // The talk goes on with its sound alone and closes when it ends; the animation is never touched again.
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
        EXPECT_EQ(log.count("T:F"), 1) << log.text();
        EXPECT_EQ(log.count("S:F"), 1) << log.text();
        EXPECT_EQ(talk.getAnimation(), nullptr);
        EXPECT_FALSE(talk.isPlaying());
        // Each of these would reach the animation if there were one. Without it they must pass
        // quietly, and the talk stays invisible even after being told to show itself.
        talk.setPosition(3, 4);
        talk.setVisibility(true);
        talk.alwaysOnTop();
        EXPECT_FALSE(talk.isVisible());
        talk.play();  // without an animation a talk only tells it started
        talk.stop(false);
    }
}

TEST_F(SpeakingAnimationTest, ASoundObjectLendsItsSoundUntilItGoes) {
    writeAnimation("talk.ann", {"TALK_1", "TALK_END"});
    const CXString file = writeWav("voice.wav", 22050);
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed during the talk" : "kept");
        FakeSceneObjects scene;
        scene["VOICE"]->sound = new CSound4(&m_window, file, false, false);
        CSound4* lent = scene["VOICE"]->sound;
        CSpeakingAnimation talk(&m_window, m_resources.get());
        talk.setAnimation("talk.ann");
        // Both an object's name and a file are given, and the object wins. The short fallback
        // sound would be noticed, because the next check compares the pointers.
        talk.apply(CXString("VOICE"), writeWav("fallback.wav", 100));
        EXPECT_EQ(talk.getSound(), lent);
        // The lent sound was never put into the manager, so it has no uses there and the talk must
        // not give one back.
        EXPECT_EQ(m_resources->getUseCount(lent), 0);
        talk.setPrefix("TALK");
        talk.setEnding(true);
        TalkLog log;
        log.watch(talk.getAnimation(), lent, &talk);
        talk.play();
        for (int i = 0; i < 10; ++i) frame();
        // Makes sure that the sound is running, so that the destruction really hits it in the
        // middle.
        ASSERT_EQ(log.count("S:S"), 1) << log.text();
        if (destroyed) scene["VOICE"]->destroy();
        ASSERT_TRUE(runUntilFinished(log)) << log.text();
        EXPECT_EQ(log.count("T:F"), 1) << log.text();
        if (destroyed) {
            // The talk closes when the mouth event that was playing ends, as when a sound fails: no closing
            // event (the animation no longer plays then), no end of a sound.
            EXPECT_EQ(log.heard.back(), "T:F");
            // The object took its sound along, so no end of a sound can be reported; the talk has
            // to notice the loss by itself.
            EXPECT_EQ(log.count("A:TALK_END"), 0) << log.text();
            EXPECT_EQ(log.count("S:F"), 0) << log.text();
            EXPECT_EQ(talk.getSound(), nullptr);
        } else {
            // The end of a talk is not the end of the loan: the talk goes on naming the object's
            // sound.
            EXPECT_EQ(talk.getSound(), lent);
        }
    }
    // A name no object has: the file.
    FakeSceneObjects scene;
    CSpeakingAnimation talk(&m_window, m_resources.get());
    talk.apply(CXString("NOBODY"), file);
    ASSERT_NE(talk.getSound(), nullptr);
    EXPECT_EQ(talk.getSound()->getFileName(), file);
    // This sound was taken from the manager, which counts one use, unlike a lent one.
    EXPECT_EQ(m_resources->getUseCount(talk.getSound()), 1);
}

TEST_F(SpeakingAnimationTest, PausingHoldsTheTalkAndTheSoundTakesTheTalksSettings) {
    writeAnimation("talk.ann", {"TALK_1", "TALK_END"});
    CSpeakingAnimation talk(&m_window, m_resources.get());
    talk.setAnimation("talk.ann");
    talk.apply(writeWav("line.wav", 4410));
    talk.setPrefix("TALK");
    // The settings are made before there is a buffer. The talk has to keep them and pass them to
    // the sound when it plays.
    talk.setVolume(-1500);
    talk.setPanning(700);
    // At half the rate of the file its 4410 samples last 400 ms, or 20 frames, instead of 10.
    talk.setFrequency(11025);
    TalkLog log;
    log.watch(talk.getAnimation(), talk.getSound(), &talk);
    talk.play();
    ASSERT_NE(talk.getSound()->getBuffer(), nullptr);
    EXPECT_EQ(talk.getSound()->getBuffer()->getVolume(), -1500);
    EXPECT_EQ(talk.getSound()->getBuffer()->getPan(), 700);
    EXPECT_EQ(talk.getSound()->getBuffer()->getFrequency(), 11025);
    frame();
    talk.pause();
    EXPECT_TRUE(talk.getAnimation()->isPaused());
    EXPECT_TRUE(talk.getSound()->isPaused());
    const std::string before = log.text();
    // Ten times the 20 frames the sound needs: if either part ran on during the pause, its end
    // would be in the log.
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(log.text(), before);  // nothing moves while paused
    talk.resume();
    ASSERT_TRUE(runUntilFinished(log)) << log.text();
    EXPECT_EQ(log.count("S:F"), 1) << log.text();
}

TEST_F(SpeakingAnimationTest, AHiddenAnimationClosesWithoutItsClosingEvent) {
    writeAnimation("talk.ann", {"TALK_1", "TALK_END"});
    CSpeakingAnimation talk(&m_window, m_resources.get());
    talk.setAnimation("talk.ann");
    talk.apply(writeWav("line.wav", 4410));
    talk.setPrefix("TALK");
    talk.setEnding(true);
    TalkLog log;
    log.watch(talk.getAnimation(), talk.getSound(), &talk);
    talk.play();
    EXPECT_TRUE(talk.isVisible());
    // Every mouth event shows the animation again: it is hidden anew before the sound's end is seen.
    for (int i = 0; i < 500 && log.count("T:F") == 0; ++i) {
        // This is frame() written out, because the hiding has to fall between the animation's
        // step, which may start a mouth event, and the sound manager's report, on which the talk
        // decides how to close.
        m_clock.advance(20);
        m_application->getAnimoManagerIfc()->domodal();
        talk.setVisibility(false);
        EXPECT_FALSE(talk.isVisible());
        std::vector<int16_t> out(441 * 2);
        CSound4::m_pDirectSound->mix(out.data(), 441);
        m_sounds->domodal();
    }
    ASSERT_EQ(log.count("T:F"), 1) << log.text();
    // The closing event is asked for and exists, so its absence comes from the animation being
    // hidden at the sound's end.
    EXPECT_EQ(log.count("A:TALK_END"), 0) << log.text();
    EXPECT_EQ(log.heard.back(), "T:F");
}

TEST_F(SpeakingAnimationTest, ATalkDeletedMidwayLeavesItsPartsSafe) {
    writeAnimation("talk.ann", {"TALK_1", "TALK_END"});
    auto* talk = new CSpeakingAnimation(&m_window, m_resources.get());
    talk->setAnimation("talk.ann");
    talk->apply(writeWav("line.wav", 4410));
    talk->setPrefix("TALK");
    // Another holder of both parts.
    auto* animation = dynamic_cast<CAnimo*>(m_resources->get("talk.ann"));
    // Each get adds a use for the test, which keeps both parts alive when the talk is deleted.
    // After that one use of each is left, and the test gives it back at the end.
    auto* sound = dynamic_cast<CSound4*>(m_resources->get(talk->getSound()->getFileName()));
    ASSERT_EQ(animation, talk->getAnimation());
    ASSERT_EQ(sound, talk->getSound());
    talk->play();
    // Five frames are 100 ms, half of the sound, so both parts are active when the talk goes.
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_TRUE(sound->IsPlaying());
    delete talk;
    // The talk must take itself out of both lists before it is gone, since the parts play on and
    // will still tell their ends.
    EXPECT_EQ(animation->getNotifiers()->getSize(), 0);
    EXPECT_EQ(sound->getNotifiers()->getSize(), 0);
    EXPECT_EQ(m_resources->getUseCount(animation), 1);
    EXPECT_EQ(m_resources->getUseCount(sound), 1);
    for (int i = 0; i < 100; ++i) frame();  // the parts play out by themselves
    EXPECT_FALSE(sound->IsPlaying());
    m_resources->remove(animation);
    m_resources->remove(sound);
    EXPECT_EQ(m_resources->getSize(), 0);
}

TEST_F(SpeakingAnimationTest, ASequenceFileMakesATalkThatPlaysInItsSequence) {
    writeAnimation("guy.ann", {"TALK_START", "TALK_1", "TALK_2", "TALK_END", "WAVE"});
    writeWav("line.wav", 22050);
    m_dir.write("Game/Dane/greet.seq",
                "NAME=GREET\nGREET:TYPE=SEQUENCE\n"
                "NAME=TALK\nTALK:TYPE=SPEAKING\nTALK:ANIMOFN=guy.ann\nTALK:WAVFN=line.wav\nTALK:PREFIX=TALK\n"
                "TALK:STARTING=TRUE\nTALK:ENDING=TRUE\nTALK:ADD=GREET\n"
                "NAME=WAVE\nWAVE:FILENAME=GUY.ANN\nWAVE:EVENT=WAVE\nWAVE:TYPE=SIMPLE\nWAVE:ADD=GREET\n");
    // The name is asked for in capitals though the file was written in small letters, as a
    // case-blind file system would allow. The same holds for GUY.ANN inside the file, which must
    // give the talk's own animation and not a second one.
    CPlayable* root = CMultimediaSequenceCreator::load(&m_window, "GREET.SEQ", m_resources.get(), nullptr);
    // The tree is destroyed through the creator, with the manager its parts came from, also when
    // an ASSERT leaves the test early.
    RootGuard guard{root, m_resources.get()};
    auto* sequence = dynamic_cast<CSequencedPlayable*>(root);
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->getCount(), 2);
    auto* talk = dynamic_cast<CSpeakingAnimation*>(sequence->getChild(0));
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(std::string(talk->getName().c_str()), "TALK");
    EXPECT_EQ(std::string(talk->getPrefix().c_str()), "TALK");
    ASSERT_NE(talk->getAnimation(), nullptr);
    ASSERT_NE(talk->getSound(), nullptr);
    EXPECT_EQ(screen()->GetPriority(talk->getAnimation()), 1000);
    EXPECT_EQ(m_resources->getUseCount(talk->getAnimation()), 2);  // the talk's and the wave's
    TalkLog log;
    log.watch(talk->getAnimation(), talk->getSound(), talk);
    TalkLog whole;
    // The root takes the place of the talk in this second log, so its "T:F" means the end of the
    // whole sequence.
    whole.watch(nullptr, nullptr, root);
    root->play();
    ASSERT_TRUE(runUntilFinished(whole)) << log.text();
    // (The sequence joins the talk's observers: the log hears the talk's own start and end too.)
    ASSERT_GE(log.heard.size(), 7u) << log.text();
    EXPECT_EQ(log.heard[0], "T:S") << log.text();
    EXPECT_EQ(log.heard[1], "A:TALK_START") << log.text();
    EXPECT_EQ(log.heard[2], "S:S") << log.text();
    EXPECT_EQ(log.count("S:F"), 1) << log.text();
    EXPECT_EQ(log.count("T:F"), 1) << log.text();
    // Counted from the back, because the number of mouth events between "S:S" and "S:F" is not
    // fixed. The seven entries demanded above are the three at the front and the four checked
    // here.
    EXPECT_EQ(log.heard[log.heard.size() - 4], "S:F") << log.text();
    EXPECT_EQ(log.heard[log.heard.size() - 3], "A:TALK_END") << log.text();
    EXPECT_EQ(log.heard[log.heard.size() - 2], "T:F") << log.text();
    EXPECT_EQ(log.heard.back(), "A:WAVE");  // then the sequence's next entry
    // One more second of steps shows that nothing starts again after the sequence has ended.
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_EQ(log.count("A:WAVE"), 1) << log.text();
    EXPECT_EQ(whole.count("T:F"), 1) << whole.text();
    // Released by hand and not at the end of the scope, so that the manager can be looked at
    // afterwards.
    guard.release();
    EXPECT_EQ(m_resources->getSize(), 1);  // the talk gave back its uses: the sound went, the wave's animation stays
}

TEST_F(SpeakingAnimationTest, SequenceFileKeysOfATalk) {
    writeAnimation("guy.ann", {"1"});
    const CXString line = writeWav("line.wav", 100);
    struct Case {
        const char* lines;
        bool animation, sound;
        const char* soundFile;  // "" when none
    };
    const std::string wavs = windowsName(m_dir / "Game" / "Wavs") + "\\";
    // The cases cover plain file names, paths that climb out of the game folder, which give no
    // part, a name defined in the same file, which lends its sound, a name that stands for an
    // animation where a sound is wanted, and a talk with neither key. An unreadable STARTING value
    // must not keep the talk from being made.
    const std::vector<Case> cases = {
        {"TALK:ANIMOFN=guy.ann\nTALK:WAVFN=line.wav\n", true, true, "line.wav"},
        {"TALK:ANIMOFN=..\\..\\..\\outside.ann\nTALK:WAVFN=..\\..\\outside.wav\n", false, false, ""},
        {"NAME=VOICE\nVOICE:FILENAME=LINE.WAV\nVOICE:TYPE=SIMPLE\nTALK:WAVFN=VOICE\n", false, true, "line.wav"},
        {"NAME=MOUTH\nMOUTH:FILENAME=GUY.ANN\nMOUTH:TYPE=SIMPLE\nTALK:WAVFN=MOUTH\n", false, false, ""},
        {"TALK:PREFIX=X\nTALK:STARTING=maybe\n", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The lines of the case are put between the talk's type and its ADD, so they may define
        // further entries before the talk joins the sequence.
        m_dir.write("Game/Dane/keys.seq", std::string("NAME=KEYS\nKEYS:TYPE=SEQUENCE\nNAME=TALK\nTALK:TYPE=SPEAKING\n") +
                                               c.lines + "TALK:ADD=KEYS\n");
        CPlayable* root = CMultimediaSequenceCreator::load(&m_window, "KEYS.SEQ", m_resources.get(), nullptr);
        RootGuard guard{root, m_resources.get()};
        auto* sequence = dynamic_cast<CSequencedPlayable*>(root);
        ASSERT_NE(sequence, nullptr);
        // Only the talk is added to KEYS. Entries such as VOICE stay outside it, so child 0 is the
        // talk in each case.
        auto* talk = dynamic_cast<CSpeakingAnimation*>(sequence->getChild(0));
        ASSERT_NE(talk, nullptr);
        EXPECT_EQ(talk->getAnimation() != nullptr, c.animation);
        EXPECT_EQ(talk->getSound() != nullptr, c.sound);
        // Compared without regard to case, because one of the cases names the file LINE.WAV. The
        // whole path is checked, which shows that a bare name was looked up in the sound folder.
        if (c.sound) EXPECT_TRUE(talk->getSound()->getFileName().equalsIgnoreCase(CXString((wavs + c.soundFile).c_str())))
            << talk->getSound()->getFileName().c_str();
    }
}

} // namespace
