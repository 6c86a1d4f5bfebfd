/*
 * Runs CSound4 against a window's sound manager in hand-made time. play() starts a sound and tells
 * its observers at once, mix() renders output frames so that the sound moves on, and domodal() is
 * the frame in which an end is noticed and told, so nothing counts as finished until both have run
 * in that order. The later tests cover which names may load, who deletes a sound, and how the
 * manager is made, found by window and stepped. The last test stands outside the fixture because
 * it must choose the audio driver before a mixer exists.
 */
#include "media/CAnimationManager.h"
#include "media/CMediaSetup.h"
#include "media/CSound4.h"
#include "platform/SoundBuffer.h"
#include "script/CMElement.h"
#include "shell/CApplication.h"
#include "tests/media/SoundFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace tandrel::test;

using CSound4Test = SoundFixture;

TEST_F(CSound4Test, APlayedSoundIsReportedFinishedOnceAtTheFirstFrameAfterItsEnd) {
    CSound4 sound(&m_window, writeWav("a.wav", 2205), false, false);
    EXPECT_EQ(sound.getType(), CPlayable::SOUND);
    CountingObserver observer;
    sound.addNotifier(&observer);
    sound.play();
    EXPECT_TRUE(sound.hasBuffer());
    EXPECT_EQ(observer.started, 1);
    EXPECT_EQ(sound.getStatus(), CPlayable::PLAYING);
    // A frame before anything is mixed must not take a sound that has just started for one that
    // has ended.
    m_manager->domodal();
    EXPECT_EQ(observer.finished, 0);
    mix(4000);  // 2205 frames at 22050 Hz take 4410 output frames
    m_manager->domodal();
    EXPECT_EQ(observer.finished, 0);
    // 4000 + 410 = 4410 output frames, exactly the sound's length. The buffer has stopped by now,
    // but the observer hears of it only in the next frame.
    mix(410);
    EXPECT_FALSE(sound.isPlaying());
    m_manager->domodal();
    EXPECT_EQ(observer.finished, 1);
    // The finish is told once: a further frame with the sound still at its end adds nothing.
    m_manager->domodal();
    EXPECT_EQ(observer.finished, 1);
}

TEST_F(CSound4Test, AQuietStopIsNotReportedAndTheNextEndIs) {
    CSound4 sound(&m_window, writeWav("a.wav", 1000), false, true);
    CountingObserver observer;
    sound.addNotifier(&observer);
    sound.play();
    // stop(false) ends the play without leaving an end behind for the manager to find, so the
    // frame below reports nothing.
    sound.stop(false);
    EXPECT_EQ(sound.getStatus(), 0);
    m_manager->domodal();
    EXPECT_EQ(observer.finished, 0);
    sound.play();
    // 1000 frames at 22050 Hz last 2000 output frames, so 3000 run past the end. The count of 1
    // afterwards shows that the quiet stop was not merely reported late.
    mix(3000);
    m_manager->domodal();
    EXPECT_EQ(observer.finished, 1);
    // A stop with notification is reported at the next frame.
    sound.play();
    sound.stop(true);
    m_manager->domodal();
    EXPECT_EQ(observer.finished, 2);
}

TEST_F(CSound4Test, PauseKeepsThePlaceAndResumeGoesOnFromItNotifyingResumed) {
    CSound4 sound(&m_window, writeWav("a.wav", 22050), false, true);
    CountingObserver observer;
    sound.addNotifier(&observer);
    sound.resume();  // not paused: nothing
    EXPECT_EQ(observer.resumed + observer.started, 0);
    sound.play();
    mix(2000);  // 1000 frames of the sound
    sound.pause();
    EXPECT_TRUE(sound.isPaused());
    EXPECT_FALSE(sound.IsPlaying());
    // A paused buffer is silent just as an ended one is. The manager has to tell them apart, or
    // each pause would be reported as a finish.
    m_manager->domodal();  // paused: not finished
    EXPECT_EQ(observer.finished, 0);
    sound.resume();
    EXPECT_EQ(observer.resumed, 1);
    EXPECT_EQ(observer.started, 1);
    EXPECT_EQ(sound.getStatus(), CPlayable::PLAYING);
    // The position is a byte offset: 1000 frames of 2 bytes each give 2000. Resuming from the
    // start would give 0 here, since nothing is mixed after resume().
    EXPECT_EQ(sound.getBuffer()->getCurrentPosition(), 2000u);
    EXPECT_TRUE(sound.IsPlaying());
}

TEST_F(CSound4Test, TheManagerPausesAndResumesEverySound) {
    CSound4 a(&m_window, writeWav("a.wav", 22050), false, true);
    CSound4 b(&m_window, writeWav("b.wav", 22050), false, true);
    // This one is never played. It shows that pause() leaves a silent sound unpaused, so the later
    // resume() does not start it.
    CSound4 idle(&m_window, writeWav("c.wav", 22050), false, true);
    a.play();
    b.play();
    m_manager->pause();
    EXPECT_TRUE(a.isPaused());
    EXPECT_TRUE(b.isPaused());
    EXPECT_FALSE(idle.isPaused());
    m_manager->resume();
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_FALSE(idle.IsPlaying());
    // The sounds joined the manager when they were constructed, so the idle one counts too.
    EXPECT_EQ(m_manager->getCount(), 3);
}

TEST_F(CSound4Test, ALoopedPlayIsNeitherReportedNorAStatusChange) {
    CSound4 sound(&m_window, writeWav("a.wav", 100), false, true);
    CountingObserver observer;
    sound.addNotifier(&observer);
    // Play(true) loops and still tells the observers of the start, but unlike play() it leaves the
    // status at 0.
    sound.Play(true);
    EXPECT_EQ(observer.started, 1);
    EXPECT_EQ(sound.getStatus(), 0);
    // The sound lasts 200 output frames, so this is 50 passes. Going round is not an end.
    mix(10000);
    EXPECT_TRUE(sound.IsPlaying());
    sound.Stop();
    m_manager->domodal();
    EXPECT_EQ(observer.finished, 0);
}

// Volume, pan and frequency reach the buffer there is when they are set; one loaded later starts at full volume,
// centred, at the file's own rate.
TEST_F(CSound4Test, SettingsMadeBeforeTheLoadStayOutOfTheBuffer) {
    // The last two arguments are flush after playing and preload. With preload off there is no
    // buffer until play(), which is what this test needs.
    CSound4 sound(&m_window, writeWav("a.wav", 100), true, false);
    sound.setVolume(-600);
    sound.setPanning(2000);
    sound.setFrequency(11025);
    EXPECT_FALSE(sound.hasBuffer());
    // This loads the buffer. The three values set above are not carried over to it.
    sound.play();
    ASSERT_TRUE(sound.hasBuffer());
    EXPECT_EQ(sound.getBuffer()->getVolume(), 0);
    EXPECT_EQ(sound.getBuffer()->getPan(), 0);
    EXPECT_EQ(sound.getBuffer()->getFrequency(), 22050);
    // Set again with the buffer there, they reach it.
    sound.setVolume(-600);
    sound.setPanning(2000);
    sound.setFrequency(11025);
    EXPECT_EQ(sound.getBuffer()->getVolume(), -600);
    EXPECT_EQ(sound.getBuffer()->getPan(), 2000);
    EXPECT_EQ(sound.getBuffer()->getFrequency(), 11025);
    // An out-of-range value is kept by the playable but refused by the buffer.
    sound.setVolume(500);
    EXPECT_EQ(sound.getBuffer()->getVolume(), -600);
}

TEST_F(CSound4Test, FlushAfterPlayedFreesTheBufferAtEachFinishAndTheNextPlayReloads) {
    CSound4 sound(&m_window, writeWav("a.wav", 100), true, true);
    // With preload on, the first buffer is already there to take the volume. The finish frees that
    // buffer and its settings with it, which is why the second round reads 0.
    sound.setVolume(-300);
    CountingObserver observer;
    sound.addNotifier(&observer);
    for (int round = 1; round <= 2; ++round) {
        sound.play();
        ASSERT_TRUE(sound.hasBuffer());
        // The volume reached the first buffer; the reloaded one starts at full volume.
        EXPECT_EQ(sound.getBuffer()->getVolume(), round == 1 ? -300 : 0);
        mix(1000);
        // The same frame that reports the finish also frees the buffer, so play() in the next
        // round has to read the file again.
        m_manager->domodal();
        EXPECT_EQ(observer.finished, round);
        EXPECT_FALSE(sound.hasBuffer());
    }
}

TEST_F(CSound4Test, NamesAndFilesThatDoNotLoad) {
    // One valid WAV is written under several names and folders, so a refusal below comes from the
    // name or the place and not from the contents.
    const std::string wav = pcmWav(1, 16, 22050, sineData(1, 16, 22050, 100));
    m_dir.write("Outside/x.wav", wav);
    m_dir.write("Game/Wavs/x.SPX", wav);
    m_dir.write("Game/Wavs/y.spx", wav);
    m_dir.write("Game/Dane/d.wav", wav);
    FormatFields ima;
    ima.tag = 0x11;
    ima.bits = 4;
    m_dir.write("Game/Wavs/ima.wav", riff(chunk("fmt ", formatData(ima)) + chunk("data", "abcd")));
    struct Case {
        std::string name;
        bool loads;
    };
    const std::string game = windowsName(m_dir / "Game");
    // A relative name starts from the Dane folder: d.wav is found there, and ..\Wavs\y.spx goes up
    // one level and into Wavs. What counts is where a path ends: Game\Dane\..\..\Outside\x.wav
    // begins inside the game's folder, climbs out of it and is refused, while the full path of
    // Dane\d.wav loads.
    const Case cases[] = {
        {"..\\Wavs\\x.SPX", false},               // no codec reads .SPX
        {"..\\Wavs\\y.spx", true},                // a lower-case ending is a WAV file
        {"..\\Wavs\\ima.wav", false},             // IMA ADPCM: no codec
        {"..\\Wavs\\missing.wav", false},
        {"d.wav", true},
        {"..\\Wavs\\y.spx", true},
        {"..\\..\\Outside\\x.wav", false},        // leaves the game's folder
        {windowsName(m_dir / "Outside") + "\\x.wav", false},
        {game + "\\Dane\\..\\..\\Outside\\x.wav", false},
        {game + "\\Dane\\d.wav", true},
        {"d.wav:stream", false},
        {"", false},
    };
    for (const Case& c : cases) {
        CSound4 sound(&m_window, CXString(c.name.c_str()), false, false);
        EXPECT_EQ(sound.load(), c.loads) << c.name;
        EXPECT_EQ(sound.hasBuffer(), c.loads) << c.name;
        sound.play();  // a sound that does not load plays nothing and is never reported
        EXPECT_EQ(sound.getStatus(), c.loads ? CPlayable::PLAYING : 0) << c.name;
    }
}

TEST_F(CSound4Test, ALinkOutOfTheGameFolderIsRefused) {
    m_dir.write("Outside/x.wav", pcmWav(1, 16, 22050, sineData(1, 16, 22050, 100)));
    std::error_code error;
    // The name used below never leaves the game's folder as text. Only following the link shows
    // that the file lies outside it. The error argument keeps a system without links from
    // throwing, so the test can skip.
    std::filesystem::create_directory_symlink(m_dir / "Outside", m_dir / "Game" / "Wavs" / "out", error);
    if (error) GTEST_SKIP() << "no symbolic links here";
    CSound4 sound(&m_window, CXString("..\\Wavs\\out\\x.wav"), false, false);
    EXPECT_FALSE(sound.load());
}

TEST_F(CSound4Test, AnObserverThatDeletesTheSoundWhenItFinishes) {
    // Deletes the sound from inside its own finish notification, while the manager is still in the
    // middle of its frame.
    struct Deleter : CPlayableObserver {
        CSound4* sound = nullptr;
        bool onPlayableFinished(CPlayable*) override {
            delete sound;
            sound = nullptr;
            return true;
        }
    } deleter;
    // Flush after playing is on as well, so this sound has a buffer to free at its finish besides
    // the observer to tell. Neither step may touch the object once the observer has deleted it.
    deleter.sound = new CSound4(&m_window, writeWav("a.wav", 100), true, true);
    CSound4 other(&m_window, writeWav("b.wav", 100), false, true);
    CountingObserver observer;
    other.addNotifier(&observer);
    deleter.sound->addNotifier(&deleter);
    deleter.sound->play();
    other.play();
    mix(1000);
    m_manager->domodal();
    EXPECT_EQ(deleter.sound, nullptr);
    // The deletion must not cut the frame short: the other sound ended in the same stretch and is
    // still reported.
    EXPECT_EQ(observer.finished, 1);
    // The deleted sound has taken itself off the manager's list, which now holds only the other
    // one.
    EXPECT_EQ(m_manager->getCount(), 1);
}

TEST_F(CSound4Test, ADefinitionElementNamesASoundInTheEffectsFolder) {
    writeWav("e.wav", 100);
    CMElement element("SOUND");
    element.addProperty("FILENAME", "e.wav");
    element.addProperty("PRELOAD", "TRUE");
    element.addProperty("FLUSHAFTERPLAYED", "TRUE");
    // A sound made from an element reads its settings from the properties. It is a PLAIN playable
    // and does not join the window's manager, so the count below stays 0.
    CSound4 sound(&m_window, &element);
    EXPECT_TRUE(sound.hasBuffer());
    EXPECT_EQ(sound.getType(), CPlayable::PLAIN);
    EXPECT_EQ(m_manager->getCount(), 0);
    EXPECT_EQ(std::string(sound.getFileName().c_str()), windowsName(m_dir / "Game" / "Wavs") + "\\e.wav");
    // Without a window there is no folder to put in front, and the name comes back unchanged.
    EXPECT_EQ(std::string(CSound4::soundFXFullPath(nullptr, "x.wav").c_str()), "x.wav");
}

TEST_F(CSound4Test, TheOwnedSoundsGoWithTheManager) {
    auto* owned = new CSound4(&m_window);
    // The true hands the sound over to the manager, which then deletes it. The second sound joins
    // by its constructor and stays the property of this function.
    m_manager->add(owned, true);
    CSound4 kept(&m_window, writeWav("a.wav", 100), false, false);
    EXPECT_EQ(m_manager->getCount(), 2);
    // Both entries leave the list, but the sound on the stack must not be deleted, as its
    // destructor still runs at the end of the test.
    m_manager->Flush();  // deletes the owned one (ASan sees a leak otherwise)
    EXPECT_EQ(m_manager->getCount(), 0);
}

TEST_F(CSound4Test, TheMediaMakerMakesAndStepsTheSoundManager) {
    CMediaManagersMaker* maker = CMediaSetup::maker();
    CAnimationManager* animations = maker->makeAnimationManager(&m_window);
    ASSERT_NE(animations, nullptr);
    maker->step(animations);
    maker->destroy(animations);
    // A second window shows that managers are looked up by window: making one here leaves the
    // fixture's manager in place for m_window.
    CWindow other(nullptr, CXString());
    CSoundManager* manager = maker->makeSoundManager(&other);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(CSoundManager::forWindow(&other), manager);
    EXPECT_EQ(CSoundManager::forWindow(&m_window), m_manager.get());
    maker->step(manager);
    // Stepping a null manager does nothing. The cast picks the overload, since step() takes both
    // kinds of manager.
    maker->step(static_cast<CAnimationManager*>(nullptr));
    maker->destroy(manager);
    EXPECT_EQ(CSoundManager::forWindow(&other), nullptr);
}

TEST_F(CSound4Test, TheEngineApplicationsSoundManagerReportsItsSounds) {
    // This has to come before the application is constructed, which gets its sound manager through
    // the installed maker.
    CMediaSetup::install();
    CWindow window(nullptr, CXString());
    {
        CApplication application(&window, nullptr);
        ASSERT_NE(application.getSoundManagerIfc(), nullptr);
        EXPECT_EQ(CSoundManager::forWindow(&window), application.getSoundManagerIfc());
        // Declared after the application, so it is destroyed first, while the manager it is listed
        // in still exists.
        CSound4 sound(&window, writeWav("a.wav", 100), false, true);
        EXPECT_EQ(application.getSoundManagerIfc()->getCount(), 1);
        CountingObserver observer;
        sound.addNotifier(&observer);
        sound.play();
        mix(1000);
        window.Tick();  // the frame steps the sound manager
        EXPECT_EQ(observer.finished, 1);
    }
    // The maker is static state, so it is cleared for the tests that follow in the same process.
    CApplication::setMediaManagersMaker(nullptr);
    EXPECT_EQ(CSoundManager::forWindow(&window), nullptr);
}

// Without an audio device that opens there is no mixer: the first sound made then sets its window's error
// code to the sound card's failure, and the sound stays silent while the game plays on. A device that opens
// sets nothing.
TEST(CSound4DeviceTest, ASoundMadeWithoutAnAudioDeviceSetsTheWindowsErrorCode) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate what getenv returned. After that, the old
    // pointer only tells whether the variable was set.
    const std::string saved = before != nullptr ? before : "";
    struct Case {
        const char* driver;
        int error;
    };
    for (const Case& c : {Case{"no-such-device", CSound4::SOUND_ERROR}, Case{"dummy", 0}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        // The mixer is shared and outlives a single sound. It is dropped here so that the next
        // call opens a device under the driver just chosen.
        CSound4::DestroySoundBuffer();
        CWindow window(nullptr, CXString());
        testing::internal::CaptureStderr();
        const bool made = CSound4::CreateDirectSoundInterface(&window) != nullptr;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(made, c.error == 0);
        EXPECT_EQ(window.LastError(), 0);  // only a sound tells
        {
            // The file need not exist: with preload off the constructor does not read it, so an
            // error code here can only come from the missing device.
            CSound4 sound(&window, CXString("C:\\nothing.wav"), false, false);
            EXPECT_EQ(window.LastError(), c.error);
            sound.Play();  // silent, no crash
            EXPECT_FALSE(sound.IsPlaying());
        }
        // Dropped again so that no later test inherits a mixer opened under this driver.
        CSound4::DestroySoundBuffer();
    }
    // A variable that was not set is removed again, since an empty value is not the same as none.
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
