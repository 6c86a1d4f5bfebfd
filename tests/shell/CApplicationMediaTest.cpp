// The engine application's media managers (through the media layer's maker),
// its answers to the window and its default font.
#include "shell/CApplication.h"

#include "shell/CCommandLine6.h"
#include "shell/CHotSpot.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call; the managers it hands out are tokens that nobody dereferences.
class RecordingMaker : public CMediaManagersMaker {
public:
    // The entry tells a window from null, so the log also proves that the application passes its
    // own window on.
    CAnimationManager* makeAnimationManager(CWindow* window) override {
        log.push_back(window != nullptr ? "makeAnimation(window)" : "makeAnimation(null)");
        // The token's address stands for the manager. It stays valid as long as this maker, which
        // therefore has to outlive any application built with it.
        return reinterpret_cast<CAnimationManager*>(&animationToken);
    }
    CSoundManager* makeSoundManager(CWindow*) override {
        log.push_back("makeSound");
        return reinterpret_cast<CSoundManager*>(&soundToken);
    }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return nullptr; }  // the window's music: not here
    void destroy(CAnimationManager* manager) override { log.push_back(name("destroyAnimation", manager)); }
    void destroy(CSoundManager* manager) override { log.push_back(name("destroySound", manager)); }
    void initCodecs() override { log.push_back("initCodecs"); }
    void doneCodecs() override { log.push_back("doneCodecs"); }
    void step(CAnimationManager* manager) override { log.push_back(name("stepAnimation", manager)); }
    void step(CSoundManager* manager) override { log.push_back(name("stepSound", manager)); }

    // Marks a pointer that is neither of this maker's tokens, null included. A plain "stepSound"
    // in the log thus proves both the call and that the application handed back the manager it got
    // from this maker.
    std::string name(const char* what, const void* manager) const {
        const bool mine = manager == &animationToken || manager == &soundToken;
        return std::string(what) + (mine ? "" : "(foreign)");
    }

    std::vector<std::string> log;
    int animationToken = 0;
    int soundToken = 0;
};

using Log = std::vector<std::string>;

// The maker is registered for the whole process and read when an application is built, so SetUp
// sets it before the test body makes one. TearDown clears it again, because the tests without
// media rely on finding none.
class CApplicationMediaTest : public ::testing::Test {
protected:
    void SetUp() override { CApplication::setMediaManagersMaker(&maker); }
    void TearDown() override { CApplication::setMediaManagersMaker(nullptr); }

    RecordingMaker maker;
};

TEST_F(CApplicationMediaTest, ManagersAreMadeThenCodecsAndFreedInTheDestructorsOrder) {
    CWindow window(nullptr, CXString("C:\\"));
    {
        // The inner scope ends the application while the window and the maker are still alive, so
        // the destructor's calls can be read from the log afterwards.
        CApplication application(&window, nullptr);
        EXPECT_EQ(maker.log, (Log{"makeAnimation(window)", "makeSound", "initCodecs"}));
        EXPECT_EQ(static_cast<void*>(application.getAnimoManagerIfc()), &maker.animationToken);
        EXPECT_EQ(static_cast<void*>(application.getSoundManagerIfc()), &maker.soundToken);
        EXPECT_EQ(application.getMediaMaker(), &maker);
        // Drops the calls of the construction, so the next comparison sees the destructor's alone.
        // Those do not mirror the construction: the codecs are closed between the two managers.
        maker.log.clear();
    }
    EXPECT_EQ(maker.log, (Log{"destroyAnimation", "doneCodecs", "destroySound"}));
}

// The frame steps the animation manager, then the sound manager, after the timers; an inactive window none.
TEST_F(CApplicationMediaTest, EachActiveFrameStepsTheAnimationThenTheSoundManager) {
    CWindow window(nullptr, CXString("C:\\"));
    CApplication application(&window, nullptr);
    maker.log.clear();
    // The frame is driven through the window, which reaches the application registered with it.
    // False means that the run goes on.
    EXPECT_FALSE(window.domodal());
    EXPECT_EQ(maker.log, (Log{"stepAnimation", "stepSound"}));
    maker.log.clear();
    // Once the window is told it is inactive, the same call must leave the log empty.
    window.OnActivateApp(false);
    window.domodal();
    EXPECT_TRUE(maker.log.empty());
}

// An application keeps the maker it was built with: a maker registered later neither steps nor frees its
// managers.
TEST_F(CApplicationMediaTest, AnApplicationKeepsTheMakerItWasBuiltWith) {
    CWindow window(nullptr, CXString("C:\\"));
    RecordingMaker later;
    {
        CApplication application(&window, nullptr);
        // The swap comes after the construction, so both the frame and the destructor have to use
        // the maker the application remembered.
        CApplication::setMediaManagersMaker(&later);
        window.domodal();
    }
    EXPECT_TRUE(later.log.empty());
    // The log is not cleared in this test, so it shows the application's whole life in one list,
    // all of it on the first maker.
    EXPECT_EQ(maker.log, (Log{"makeAnimation(window)", "makeSound", "initCodecs", "stepAnimation", "stepSound",
                              "destroyAnimation", "doneCodecs", "destroySound"}));
}

TEST(CApplicationWithoutMediaTest, HasNoManagersAndItsFramesRunWithoutThem) {
    // The tests below mean something only with no maker registered, so one left behind by another
    // test stops this one at once.
    ASSERT_EQ(CApplication::getMediaManagersMaker(), nullptr);
    CWindow window(nullptr, CXString("C:\\"));
    CApplication application(&window, nullptr);
    EXPECT_EQ(application.getAnimoManagerIfc(), nullptr);
    EXPECT_EQ(application.getSoundManagerIfc(), nullptr);
    EXPECT_EQ(application.getMediaMaker(), nullptr);
    EXPECT_FALSE(window.domodal());
}

TEST(CApplicationWithoutMediaTest, AnswersTheWindowAndKeepsTheDefaultFont) {
    CWindow window(nullptr, CXString("C:\\"));
    CApplication application(&window, nullptr);
    EXPECT_TRUE(application.OnExit());
    application.OnWindowCommand(40001);  // nothing: the run goes on
    EXPECT_FALSE(window.isQuit());
    EXPECT_EQ(application.OnKeyDown(30, 0), 0);

    EXPECT_EQ(application.getDefaultFont(), nullptr);
    int token = 0;
    // Only the address is stored and compared. The token is no real font, so the test also relies
    // on the application not freeing the font it was given.
    auto* font = reinterpret_cast<CFont5*>(&token);
    application.setDefaultFont(font);
    EXPECT_EQ(application.getDefaultFont(), font);
}

// The sound file's full name: the sound-effects folder, one "\" and the name; the name alone without a
// folder; a folder ending in "\" gives two.
TEST(CApplicationWithoutMediaTest, TheWavPathIsTheSoundEffectsFolderAndTheName) {
    CWindow window(nullptr, CXString("C:\\"));
    CApplication application(&window, nullptr);
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // The separator depends on the folder alone: with "Wavs" and an empty name the path is still
    // "Wavs\". One window serves all cases, each replacing the folder of the one before.
    for (const Case& c : {Case{"", "a.wav", "a.wav"}, Case{"C:\\GAME\\Wavs", "a.wav", "C:\\GAME\\Wavs\\a.wav"},
                          Case{"Wavs\\", "b.wav", "Wavs\\\\b.wav"}, Case{"Wavs", "", "Wavs\\"}}) {
        window.SetSoundFXPath(CXString(c.folder));
        EXPECT_EQ(application.getWAVPath(CXString(c.name)).str(), c.path) << c.folder << " " << c.name;
        // The window and the application must give the same path for the same name.
        EXPECT_EQ(window.GetSoundFXFullPath(CXString(c.name)).str(), c.path);
    }
    // Without a window there is no folder to ask for, so the name comes back unchanged.
    CApplication windowless(nullptr, nullptr);
    EXPECT_EQ(windowless.getWAVPath(CXString("c.wav")).str(), "c.wav");
}

// Deleting the application frees the hot spots' list.
TEST(CApplicationWithoutMediaTest, TheDestructorFreesTheHotSpots) {
    CWindow window(nullptr, CXString("C:\\"));
    {
        CApplication application(&window, nullptr);
        CHotSpot::initialize(&window);
        // The list must exist before the application goes; otherwise the null check after the
        // scope would pass without proving anything.
        ASSERT_NE(CHotSpot::getList(), nullptr);
    }
    EXPECT_EQ(CHotSpot::getList(), nullptr);
}

} // namespace
