/*
 * Checks the software mixer by its exact output. Most tests fill a buffer through lock(), start it
 * with play(), pull stereo frames out with mix() on the same thread and compare samples, loudness,
 * position or end count, so time passes only as frames are asked for. The device tests near the
 * end are the exception: there SDL drives the mixing, and the results depend on the environment
 * variables that choose the driver. Mixer and buffers are separate objects, and a buffer may live
 * longer than its mixer.
 */
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using platform::Mixer;
using platform::SoundBuffer;
using platform::SoundFormat;

namespace {

// A buffer filled with a 16-bit sine (mono: one value; stereo: left and right alike).
std::unique_ptr<SoundBuffer> sineBuffer(Mixer& mixer, int channels, int frames, int rate = Mixer::RATE) {
    // The size is in bytes: frames times channels times 2 for 16-bit samples. 100 stereo frames
    // take 400 bytes.
    auto buffer = mixer.createBuffer(SoundFormat{channels, rate, 16}, static_cast<uint32_t>(frames * channels * 2));
    uint8_t *part1, *part2;
    uint32_t size1, size2;
    EXPECT_TRUE(buffer->lock(0, buffer->size(), &part1, &size1, &part2, &size2));
    // A lock of the whole buffer from offset 0 never wraps, so the first part alone covers all the
    // samples written below.
    EXPECT_EQ(size2, 0u);
    auto* samples = reinterpret_cast<int16_t*>(part1);
    // At 44100 Hz a 441 Hz tone repeats every 100 frames. It starts at zero and peaks at 16000,
    // which leaves room for two buffers to sound together within 16 bits.
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 441.0 * i / rate)));
    }
    buffer->unlock();
    return buffer;
}

std::vector<int16_t> render(Mixer& mixer, int frames) {
    // Output is interleaved stereo, left then right, so n frames are 2n samples. The tests below
    // index samples, not frames.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    mixer.mix(out.data(), frames);
    return out;
}

double rms(const std::vector<int16_t>& stereo, int channel) {
    double sum = 0;
    size_t n = 0;
    // Starts at 0 for left or 1 for right and steps by 2, so only one side is summed. No samples
    // give 0 and not a division by zero.
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
    return n == 0 ? 0 : std::sqrt(sum / static_cast<double>(n));
}

} // namespace

TEST(MixerTest, SixHundredthsOfADecibelTimesTenHalveTheRms) {
    Mixer mixer;
    auto buffer = sineBuffer(mixer, 1, 4410);
    // Looped, because each render below takes 4410 frames, the whole length of the buffer. A
    // one-shot would be over before the second measurement.
    buffer->play(true);
    const double full = rms(render(mixer, 4410), 0);
    // A sine with a peak of 16000 has an RMS of about 11314. This guards the ratio below against a
    // reference that is itself near silence.
    ASSERT_GT(full, 10000.0);
    // Volume is in hundredths of a decibel: -600 is -6 dB, a factor of 10^(-6/20), or about 0.501.
    ASSERT_TRUE(buffer->setVolume(-600));
    const double lowered = rms(render(mixer, 4410), 0);
    EXPECT_NEAR(lowered / full, 0.5, 0.01);
    ASSERT_TRUE(buffer->setVolume(-10000));
    // The lowest volume has to give exact zeros, not just very small samples.
    EXPECT_EQ(rms(render(mixer, 4410), 0), 0.0);
}

TEST(MixerTest, PanTurnsTheOppositeSideDown) {
    Mixer mixer;
    auto buffer = sineBuffer(mixer, 1, 4410);
    buffer->play(true);
    // Full right silences the left side and leaves the right as loud as it was, so pan only ever
    // turns down.
    ASSERT_TRUE(buffer->setPan(10000));
    auto out = render(mixer, 4410);
    EXPECT_EQ(rms(out, 0), 0.0);
    EXPECT_GT(rms(out, 1), 10000.0);
    // A negative pan turns the right side down on the same scale as the volume, so -600 halves it
    // against the left.
    ASSERT_TRUE(buffer->setPan(-600));
    out = render(mixer, 4410);
    EXPECT_NEAR(rms(out, 1) / rms(out, 0), 0.5, 0.01);
    ASSERT_TRUE(buffer->setPan(-10000));
    out = render(mixer, 4410);
    EXPECT_EQ(rms(out, 1), 0.0);
}

TEST(MixerTest, DoubleFrequencyHalvesTheLength) {
    for (int frequency : {0, 88200, 22050}) {
        Mixer mixer;
        auto buffer = sineBuffer(mixer, 1, 4410);
        ASSERT_TRUE(buffer->setFrequency(frequency));
        // The length in output frames is 4410 * 44100 / frequency: 2205 at 88200 and 8820 at
        // 22050. A frequency of 0 means the buffer's own rate and leaves it at 4410.
        const int expected = frequency == 0 ? 4410 : frequency == 88200 ? 2205 : 8820;
        buffer->play(false);
        // Stopping one frame short pins the end exactly: the buffer still plays here, and the
        // single frame after it finishes it.
        render(mixer, expected - 1);
        EXPECT_TRUE(buffer->isPlaying()) << frequency;
        render(mixer, 1);
        EXPECT_FALSE(buffer->isPlaying()) << frequency;
    }
}

TEST(MixerTest, ALoopedBufferWrapsAndKeepsPlaying) {
    Mixer mixer;
    auto buffer = sineBuffer(mixer, 2, 100);
    buffer->play(true);
    const auto first = render(mixer, 100);
    const auto second = render(mixer, 150);
    EXPECT_TRUE(buffer->isPlaying());
    // 100 + 150 = 250 frames of a 100-frame buffer leave it 50 frames into the third pass, at 4
    // bytes a stereo frame. Wrapping is not counted as an end.
    EXPECT_EQ(buffer->getCurrentPosition(), 50u * 4u);
    EXPECT_EQ(buffer->endCount(), 0u);
    // The second pass repeats the first, sample for sample.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(second[i], first[i]) << i;
}

TEST(MixerTest, AOneShotEndsAndIsReportedOnce) {
    Mixer mixer;
    auto buffer = sineBuffer(mixer, 1, 1000);
    buffer->play(false);
    // The 1000 frames fill the first 2000 samples. The rest of the period must be silent, and the
    // end is counted although it falls inside the period.
    const auto out = render(mixer, 3000);
    EXPECT_FALSE(buffer->isPlaying());
    EXPECT_EQ(buffer->endCount(), 1u);
    // Silence after the end.
    for (size_t i = 2000; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    // A buffer that has already ended must not count a second end when mixing goes on.
    render(mixer, 3000);
    EXPECT_EQ(buffer->endCount(), 1u);
}

TEST(MixerTest, WithNothingPlayingThePeriodIsSilenceWhateverTheOutputHeld) {
    Mixer mixer;
    // The output starts out full of old samples, so the mixer has to overwrite it. Adding to it,
    // or returning early with nothing to play, would leave 0x1234 behind.
    std::vector<int16_t> out(2048, 0x1234);
    mixer.mix(out.data(), 1024);  // no buffer at all
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; }));
    auto stopped = sineBuffer(mixer, 1, 4410);
    auto ended = sineBuffer(mixer, 1, 10);
    ended->play(false);
    render(mixer, 20);
    ASSERT_FALSE(ended->isPlaying());
    // Filled again because the first mix left zeros, which would let the second check pass without
    // any work being done.
    std::fill(out.begin(), out.end(), int16_t{0x1234});
    mixer.mix(out.data(), 1024);  // buffers attached, none playing
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; }));
}

TEST(MixerTest, OneShotsEndingWithinAPeriodLeaveTheLongestAloneThenSilence) {
    // A short and a longer one-shot together, the output holding old samples: up to the short one's end
    // both sound, then the longer one exactly as it sounds alone, then silence to the period's end.
    Mixer both;
    auto shortOne = sineBuffer(both, 1, 100);
    auto longOne = sineBuffer(both, 2, 300);
    shortOne->setVolume(-600);
    shortOne->play(false);
    longOne->play(false);
    std::vector<int16_t> out(2048, -7);
    both.mix(out.data(), 1024);
    // The long sound by itself in a second mixer, rendered over the same period, is the reference
    // for the stretch where it should be heard alone.
    Mixer alone;
    auto onlyLong = sineBuffer(alone, 2, 300);
    onlyLong->play(false);
    const auto reference = render(alone, 1024);
    EXPECT_EQ(shortOne->endCount(), 1u);
    EXPECT_EQ(longOne->endCount(), 1u);
    bool differs = false;
    // Begins at sample 2 because a sine starts at zero, so both outputs are silent in frame 0. The
    // short sound ends after 100 frames, which is sample 200.
    for (size_t i = 2; i < 200; ++i) differs = differs || out[i] != reference[i];
    EXPECT_TRUE(differs);  // the short one was heard
    // Samples 200 to 599 are frames 100 to 299, where only the long sound is left. It must match
    // the reference exactly, with no trace of the short one.
    for (size_t i = 200; i < 600; ++i) ASSERT_EQ(out[i], reference[i]) << i;
    for (size_t i = 600; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(MixerTest, OutOfRangeValuesAreRefusedKeepingTheOldOne) {
    Mixer mixer;
    auto buffer = sineBuffer(mixer, 1, 100);
    // Each case pairs a setter with its getter and sets a good value first, so that a bad value
    // that slipped through or reset the setting would show in the getter.
    struct Case {
        bool (SoundBuffer::*set)(int);
        int (SoundBuffer::*get)() const;
        int good, bad;
    };
    // These sit on or next to the limits: volume down to -10000 and not above 0, pan from -10000
    // to 10000, frequency from 100 to 200000.
    const Case cases[] = {
        {&SoundBuffer::setVolume, &SoundBuffer::getVolume, -2000, 1},
        {&SoundBuffer::setVolume, &SoundBuffer::getVolume, -10000, -10001},
        {&SoundBuffer::setPan, &SoundBuffer::getPan, 300, 10001},
        {&SoundBuffer::setPan, &SoundBuffer::getPan, -10000, -10001},
        {&SoundBuffer::setFrequency, &SoundBuffer::getFrequency, 100, 99},
        {&SoundBuffer::setFrequency, &SoundBuffer::getFrequency, 200000, 200001},
        {&SoundBuffer::setFrequency, &SoundBuffer::getFrequency, 11025, -1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE((buffer.get()->*c.set)(c.good));
        EXPECT_FALSE((buffer.get()->*c.set)(c.bad));
        EXPECT_EQ((buffer.get()->*c.get)(), c.good);
    }
    EXPECT_TRUE(buffer->setFrequency(SoundBuffer::FREQUENCY_ORIGINAL));
    // The getter gives the real rate the buffer was made with, not the marker value that was
    // passed in.
    EXPECT_EQ(buffer->getFrequency(), Mixer::RATE);
}

TEST(MixerTest, LockGivesTwoPartsWhenTheRegionWraps) {
    Mixer mixer;
    auto buffer = mixer.createBuffer(SoundFormat{1, 22050, 8}, 1000);
    ASSERT_TRUE(buffer);
    uint8_t *part1, *part2;
    uint32_t size1, size2;
    // From byte 900 only 100 bytes remain before the end, so the other 200 of the 300 come from
    // the start as the second part.
    ASSERT_TRUE(buffer->lock(900, 300, &part1, &size1, &part2, &size2));
    EXPECT_EQ(size1, 100u);
    EXPECT_EQ(size2, 200u);
    EXPECT_EQ(part1[0], 0x80);  // 8-bit silence
    ASSERT_TRUE(buffer->lock(0, 1000, &part1, &size1, &part2, &size2));
    EXPECT_EQ(size1, 1000u);
    EXPECT_EQ(size2, 0u);
    // Refused are an offset at the very end, a length greater than the buffer, and a length of
    // zero.
    EXPECT_FALSE(buffer->lock(1000, 1, &part1, &size1, &part2, &size2));
    EXPECT_FALSE(buffer->lock(0, 1001, &part1, &size1, &part2, &size2));
    EXPECT_FALSE(buffer->lock(0, 0, &part1, &size1, &part2, &size2));
}

TEST(MixerTest, EightBitSilenceMixesToZeroAndStereoKeepsItsSides) {
    Mixer mixer;
    auto silent = mixer.createBuffer(SoundFormat{2, 44100, 8}, 400);
    // 8-bit samples are unsigned with silence at 0x80. If that were not taken off before mixing,
    // this buffer would shift each sample of the other one.
    silent->play(true);
    auto stereo = mixer.createBuffer(SoundFormat{2, 44100, 16}, 400);
    uint8_t *part1, *part2;
    uint32_t size1, size2;
    ASSERT_TRUE(stereo->lock(0, 400, &part1, &size1, &part2, &size2));
    auto* s = reinterpret_cast<int16_t*>(part1);
    for (int i = 0; i < 100; ++i) {
        s[2 * i] = 1000;
        s[2 * i + 1] = -2000;
    }
    stereo->unlock();
    stereo->play(true);
    // At full volume, centred and at the output's own rate, samples pass through unchanged. The
    // different values left and right would show a swap or a blend of the sides.
    const auto out = render(mixer, 100);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(out[2 * i], 1000);
        ASSERT_EQ(out[2 * i + 1], -2000);
    }
}

TEST(MixerTest, BadFormatsAndSizesMakeNoBuffer) {
    Mixer mixer;
    EXPECT_FALSE(mixer.createBuffer(SoundFormat{0, 44100, 16}, 100));
    EXPECT_FALSE(mixer.createBuffer(SoundFormat{3, 44100, 16}, 100));
    EXPECT_FALSE(mixer.createBuffer(SoundFormat{1, 44100, 24}, 100));
    EXPECT_FALSE(mixer.createBuffer(SoundFormat{1, 99, 16}, 100));
    // 3 bytes are less than one 4-byte stereo frame, so no buffer is made.
    EXPECT_FALSE(mixer.createBuffer(SoundFormat{2, 44100, 16}, 3));
    EXPECT_FALSE(mixer.createBuffer(SoundFormat{1, 44100, 8}, Mixer::MAX_BUFFER_BYTES + 1));
    auto odd = mixer.createBuffer(SoundFormat{2, 44100, 16}, 10);
    ASSERT_TRUE(odd);
    // 10 bytes are cut down to two whole frames, 8 bytes, so a play position never lands inside a
    // frame.
    EXPECT_EQ(odd->size(), 8u);
}

TEST(MixerTest, ABufferOutlivesItsMixer) {
    auto mixer = std::make_unique<Mixer>();
    auto buffer = sineBuffer(*mixer, 1, 100);
    buffer->play(true);
    EXPECT_EQ(mixer->bufferCount(), 1);
    // The buffer is still attached and playing when its mixer goes. The calls after this must work
    // without reaching into the destroyed mixer.
    mixer.reset();
    EXPECT_TRUE(buffer->setVolume(-100));
    buffer->stop();
    EXPECT_FALSE(buffer->isPlaying());
}

TEST(MixerTest, TheAudioDevicePlaysAOneShotToItsEnd) {
    // The 0 keeps a driver already chosen in the environment. The dummy one is used only when none
    // is set.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Mixer mixer;
    ASSERT_TRUE(mixer.openDevice());
    auto buffer = sineBuffer(mixer, 1, 2205);  // 50 ms
    buffer->play(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The device pulls the frames on its own thread, so this test can only wait. The deadline
    // keeps a stalled device from hanging the run.
    while (buffer->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(buffer->isPlaying());
    EXPECT_EQ(buffer->endCount(), 1u);
}

// ALSA looking in vain for a card (ALSA_CARD names none) says nothing of its own on the error stream: the one
// line of the engine is all a player reads.
TEST(MixerTest, ALSAsOwnLinesStayQuietWhenItFindsNoCard) {
    const char* driverBefore = std::getenv("SDL_AUDIODRIVER");
    const char* cardBefore = std::getenv("ALSA_CARD");
    const std::string savedDriver = driverBefore != nullptr ? driverBefore : "";
    const std::string savedCard = cardBefore != nullptr ? cardBefore : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CARD", "99", 1);
    testing::internal::CaptureStderr();
    {
        // The inner scope destroys the mixer before the capture ends, so lines written while it
        // closes are caught too. Whether the device opened is left unchecked, as only the error
        // stream matters here.
        Mixer mixer;
        mixer.openDevice();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.find("ALSA lib"), std::string::npos) << told;
    EXPECT_LE(std::count(told.begin(), told.end(), '\n'), 1) << told;
    auto restore = [](const char* name, const char* before, const std::string& saved) {
        if (before != nullptr)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    };
    restore("SDL_AUDIODRIVER", driverBefore, savedDriver);
    restore("ALSA_CARD", cardBefore, savedCard);
}

TEST(MixerTest, ADeviceThatDoesNotOpenMakesNoMixerAndIsToldOnceAProcess) {
    EXPECT_EQ(Mixer::noDeviceMessage("Audio target 'x' not available"),
              "tandrel: no sound device (Audio target 'x' not available); the game plays without sound");
    EXPECT_EQ(Mixer::noDeviceMessage(""), "tandrel: no sound device (none found); the game plays without sound");
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    testing::internal::CaptureStderr();
    // Two mixers fail one after the other, yet together they may write no more than one line.
    Mixer first, second;
    EXPECT_FALSE(first.openDevice());
    EXPECT_FALSE(second.openDevice());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(first.hasDevice());
    // Once in the process: this test may run after another told it already.
    EXPECT_LE(std::count(told.begin(), told.end(), '\n'), 1) << told;
    // The text may be empty if an earlier test used up the one message. rfind from position 0
    // checks that any text begins with the engine's own words.
    if (!told.empty()) EXPECT_EQ(told.rfind("tandrel: no sound device (", 0), 0u) << told;
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
