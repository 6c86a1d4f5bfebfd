/*
 * Checks a sound that holds a semicolon-separated list of WAV names and passes each play on to one
 * entry picked at random. Each test writes its WAV files through the fixture before it builds the
 * sound, then looks at the entries by index and at the current pick. The pick is null until the
 * first play.
 */
#include "media/CRandomSound.h"
#include "platform/CrtRandom.h"
#include "platform/SoundBuffer.h"
#include "tests/media/SoundFixture.h"

#include <gtest/gtest.h>

using namespace tandrel::test;

using CRandomSoundTest = SoundFixture;

TEST_F(CRandomSoundTest, PlainNamesComeFromTheEffectsFolderAndDriveNamesStandAsTheyAre) {
    writeWav("a.wav", 100);
    writeWav("b.wav", 100);
    const CXString elsewhere = writeWav("c.wav", 100);
    // The ";" after b.wav keeps it apart from the appended name; without it the two would run
    // together.
    CRandomSound sound(&m_window, CXString("a.wav;b.wav;") + elsewhere, false, true);
    ASSERT_EQ(sound.getCount(), 3);
    const std::string wavs = windowsName(m_dir / "Game" / "Wavs");
    EXPECT_EQ(std::string(sound.getSound(0)->getFileName().c_str()), wavs + "\\a.wav");
    EXPECT_EQ(std::string(sound.getSound(1)->getFileName().c_str()), wavs + "\\b.wav");
    EXPECT_EQ(sound.getSound(2)->getFileName(), elsewhere);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sound.getSound(i)->hasBuffer()) << i;
    EXPECT_FALSE(sound.hasBuffer());
    // The listed sounds report through the manager; the random sound itself is not listed.
    EXPECT_EQ(m_manager->getCount(), 3);
}

TEST_F(CRandomSoundTest, EveryPlayPicksAnewWithTheRuntimesRand) {
    writeWav("a.wav", 100);
    writeWav("b.wav", 100);
    writeWav("c.wav", 100);
    CRandomSound sound(&m_window, "a.wav;b.wav;c.wav", false, false);
    EXPECT_FALSE(sound.IsPlaying());
    sound.Stop();  // before any play: nothing
    EXPECT_EQ(sound.getCurrent(), nullptr);
    // Seeding twice with 7 replays the same numbers, so the forecast holds only if each play()
    // draws exactly once. A draw of 8, say, gives 8 % 3 = 2, which is c.wav.
    platform::CrtRandom::srand(7);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(platform::CrtRandom::rand() % 3);
    platform::CrtRandom::srand(7);
    for (int i = 0; i < 20; ++i) {
        sound.play();
        ASSERT_EQ(sound.getCurrent(), sound.getSound(expected[static_cast<size_t>(i)])) << i;
        EXPECT_TRUE(sound.IsPlaying());
        // Stopping here means the next turn's IsPlaying() can be true only through its own play().
        sound.Stop();
        EXPECT_FALSE(sound.IsPlaying());
    }
}

TEST_F(CRandomSoundTest, SettingsReachEveryListedSoundAlsoThoseNotPickedYet) {
    writeWav("a.wav", 100);
    writeWav("b.wav", 100);
    CRandomSound sound(&m_window, "a.wav;b.wav", false, true);
    // Nothing has been played yet, so there is no current pick to carry these settings.
    sound.setVolume(-1200);
    sound.setPanning(-300);
    sound.setFrequency(8000);
    for (int i = 0; i < 2; ++i) {
        platform::SoundBuffer* buffer = sound.getSound(i)->getBuffer();
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->getVolume(), -1200);
        EXPECT_EQ(buffer->getPan(), -300);
        EXPECT_EQ(buffer->getFrequency(), 8000);
    }
}

TEST_F(CRandomSoundTest, OneNameBehavesLikeThatSoundAndNoNamePlaysNothing) {
    writeWav("a.wav", 100);
    CRandomSound one(&m_window, "a.wav", false, false);
    CountingObserver observer;
    // The observer sits on the listed entry, so its count shows that Play reached that entry.
    one.getSound(0)->addNotifier(&observer);
    one.Play(true);
    EXPECT_EQ(one.getCurrent(), one.getSound(0));
    EXPECT_EQ(observer.started, 1);
    one.pause();  // through the picked sound; the random sound has no buffer of its own
    EXPECT_FALSE(one.IsPlaying());
    CRandomSound none(&m_window, "", false, false);
    none.play();
    EXPECT_EQ(none.getCurrent(), nullptr);
    // With no pick, IsPlaying() must answer without a current sound to ask.
    EXPECT_FALSE(none.IsPlaying());
}
