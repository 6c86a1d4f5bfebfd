#include "core/CBigFile.h"
#include "core/CDamagedFile.h"
#include "core/CFile.h"
#include "media/CMediaSetup.h"
#include "media/CMusicPlayer.h"
#include "media/CSndStream.h"
#include "platform/SoundBuffer.h"
#include "tests/media/SoundFixture.h"
#include "tests/support/DamagedFileOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tandrel::test;

namespace {

// A stream that counts its loop news and the thread they arrive on.
class CountingStream : public CSndStream {
public:
    using CSndStream::CSndStream;
    void loopStarted() override {
        ++loops;
        if (std::this_thread::get_id() != main) ++offThread;
    }
    int loops = 0;
    int offThread = 0;
    std::thread::id main = std::this_thread::get_id();
};

class CSndStreamTest : public SoundFixture {
protected:
    // One 50 ms tick: the mixer plays 50 ms, then a refill. The stream's own timer may be refilling just then
    // (the tick's refill then does nothing, and a loaded machine may keep the timer's refill waiting for
    // long): the tick refills until what was played is refilled, or the stream has ended.
    void tick(CSndStream& stream) {
        mix(2205);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            stream.TimeFunc();
            platform::SoundBuffer* buffer = stream.getBuffer();
            if (!stream.IsPlaying() || buffer == nullptr ||
                static_cast<int>(buffer->getCurrentPosition()) == stream.GetNextWriteOffset() ||
                std::chrono::steady_clock::now() > deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The bytes of the stream's buffer.
    static std::string bufferBytes(CSndStream& stream) {
        uint8_t *part1, *part2;
        uint32_t size1, size2;
        platform::SoundBuffer* buffer = stream.getBuffer();
        if (buffer == nullptr || !buffer->lock(0, buffer->size(), &part1, &size1, &part2, &size2)) return "";
        std::string bytes(reinterpret_cast<char*>(part1), size1);
        buffer->unlock();
        return bytes;
    }
};

} // namespace

TEST_F(CSndStreamTest, ALoopedHalfSecondFiresOneLoopPerWrapOnTheMainThread) {
    const std::string audio = sineData(1, 16, 22050, 11025);  // 0.5 s, 22050 bytes
    const CXString name = writeWav("m.wav", 0, pcmWav(1, 16, 22050, audio));
    CountingStream stream(&m_window, name);
    ASSERT_EQ(stream.LastError(), 0);
    ASSERT_EQ(stream.GetBufferSize(), 52920);  // 1.2 s
    stream.Play(true);
    // The first fill repeats the audio until the buffer is full, and fires nothing.
    const std::string filled = bufferBytes(stream);
    EXPECT_EQ(filled.substr(0, 22050), audio);
    EXPECT_EQ(filled.substr(22050, 22050), audio);
    EXPECT_EQ(filled.substr(44100), audio.substr(0, 8820));
    EXPECT_EQ(stream.deliverLoops(), 0);
    int delivered = 0;
    for (int i = 0; i < 100; ++i) {
        tick(stream);
        if (i % 10 == 9) delivered += stream.deliverLoops();  // the frame's delivery
    }
    stream.Stop();  // the timer ends: no refill after this
    delivered += stream.deliverLoops();
    // The reader went 8820 bytes into the audio with the first fill and on by every byte refilled since; each
    // time it went past the end, one wrap.
    const int wraps = (8820 + stream.GetProgress() - 1) / 22050;
    EXPECT_GE(stream.GetProgress(), 100 * 2205 - 4);
    EXPECT_EQ(delivered, wraps);
    EXPECT_EQ(stream.loops, wraps);
    EXPECT_EQ(stream.offThread, 0);
    EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(CSndStreamTest, MusicThatDoesNotLoopPlaysOnceThenEnds) {
    const std::string audio = sineData(1, 16, 22050, 6615, 441.0, 0.9);  // 0.3 s
    CountingStream stream(&m_window, writeWav("m.wav", 0, pcmWav(1, 16, 22050, audio)));
    stream.Play(false);
    EXPECT_TRUE(stream.IsPlaying());
    const std::string filled = bufferBytes(stream);
    EXPECT_EQ(filled.substr(0, audio.size()), audio);
    EXPECT_EQ(filled.substr(audio.size()), std::string(filled.size() - audio.size(), '\0'));  // silence, not a repeat
    int ticks = 0;
    while (stream.IsPlaying() && ticks < 100) {
        tick(stream);
        ++ticks;
    }
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_GE(ticks, 6);   // 0.3 s of audio is heard first
    EXPECT_LE(ticks, 9);
    EXPECT_EQ(stream.deliverLoops(), 0);
}

TEST_F(CSndStreamTest, LongMusicThatDoesNotLoopEndsAfterItsLastByteIsHeard) {
    const std::string audio = sineData(1, 16, 22050, 44100);  // 2 s
    CountingStream stream(&m_window, writeWav("m.wav", 0, pcmWav(1, 16, 22050, audio)));
    stream.Play(false);
    int ticks = 0;
    while (stream.IsPlaying() && ticks < 200) {
        tick(stream);
        ++ticks;
    }
    EXPECT_GE(ticks, 40);
    EXPECT_LE(ticks, 42);
    EXPECT_TRUE(stream.FoundEnd());
}

TEST_F(CSndStreamTest, EightBitMusicIsPaddedWith0x80AndChunksAfterTheDataAreNotPlayed) {
    const std::string audio = sineData(1, 8, 22050, 2205);
    FormatFields f;
    f.bits = 8;
    const std::string file = riff(chunk("fmt ", formatData(f)) + chunk("data", audio) + chunk("LIST", std::string(5000, '\x7F')));
    CSndStream stream(&m_window, writeWav("m.wav", 0, file));
    stream.Play(false);
    const std::string filled = bufferBytes(stream);
    EXPECT_EQ(filled.substr(0, audio.size()), audio);
    EXPECT_EQ(filled.substr(audio.size()), std::string(filled.size() - audio.size(), '\x80'));
    EXPECT_EQ(stream.GetBitsPerSample(), 8);
}

TEST_F(CSndStreamTest, FilesThatDoNotOpen) {
    CSndStream missing(&m_window, "..\\Wavs\\none.wav");
    EXPECT_EQ(missing.LastError(), CFile::OPEN_FAILED);
    const CXString bad = writeWav("bad.wav", 0, "RIFX-not-a-wave-file");
    FormatFields zero;
    zero.avgBytes = 0xFFFFFFFF;
    const CXString hostile = writeWav("z.wav", 0, riff(chunk("fmt ", formatData(zero)) + chunk("data", "abcd")));
    const CXString adpcm = writeWav("a.wav", 0, riff(chunk("fmt ", formatData({.tag = 2, .bits = 4})) + chunk("data", "abcd")));
    for (const CXString& name : {bad, hostile, adpcm}) {
        CSndStream stream(&m_window, name);
        EXPECT_EQ(stream.LastError(), 0);
        EXPECT_EQ(stream.getBuffer(), nullptr);
        stream.Play(true);
        EXPECT_FALSE(stream.IsPlaying());
        stream.setVolume(-100);
        EXPECT_EQ(stream.getVolume(), 0);
    }
    m_dir.write("Outside/x.wav", pcmWav(1, 16, 22050, sineData(1, 16, 22050, 100)));
    CSndStream outside(&m_window, "..\\..\\Outside\\x.wav");
    EXPECT_EQ(outside.LastError(), CFile::OPEN_FAILED);
}

// Music that opens but is no WAV the stream plays is named once for the player; a missing file is not named.
TEST_F(CSndStreamTest, DamagedMusicIsNamedOnce) {
    CDamagedFile::reset();
    const CXString bad = writeWav("bad.wav", 0, "RIFX-not-a-wave-file");
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) CSndStream stream(&m_window, bad);
    CSndStream missing(&m_window, "..\\Wavs\\none.wav");
    const std::string told = testing::internal::GetCapturedStderr();
    tandrel::test::expectOneDamagedFileReport(told, "sound", "bad.wav");
    CDamagedFile::reset();
}

TEST_F(CSndStreamTest, ClosingWaitsForARefillUnderWayAlsoAfterTheTimerStopped) {
    const std::string audio = sineData(2, 16, 44100, 4410);
    auto* stream = new CSndStream(&m_window, writeWav("m.wav", 0, pcmWav(2, 16, 44100, audio)));
    stream->Play(true);
    std::atomic<bool> stop{false};
    std::atomic<int> refills{0};
    std::thread refiller([&] {
        while (!stop) {
            mix(64);
            stream->TimeFunc();
            ++refills;
        }
    });
    while (refills < 50) std::this_thread::yield();
    stream->Stop();
    stream->Close();  // must not free the reader or the buffer under the refill
    EXPECT_EQ(stream->getBuffer(), nullptr);
    stop = true;
    refiller.join();
    delete stream;
}

TEST_F(CSndStreamTest, MusicInTheArchivePlaysWhileOtherFilesAreReadFromIt) {
    const std::string audio = sineData(1, 16, 22050, 11025);
    m_dir.write("src/Wavs/m.wav", pcmWav(1, 16, 22050, audio));
    m_dir.write("src/Dane/other.txt", std::string(5000, 'o'));
    {
        CurrentFolderGuard here(m_dir.path());
        CBigFile writer;
        testing::internal::CaptureStdout();
        const bool created = writer.Create("src", "Game", "data.bf");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(created);
        CFile::openBigFile("data.bf");
    }
    ASSERT_NE(CFile::getBigFileIfc(), nullptr);
    CountingStream stream(&m_window, "Wavs\\m.wav");
    ASSERT_EQ(stream.LastError(), 0);
    ASSERT_NE(stream.getBuffer(), nullptr);
    stream.Play(true);
    for (int i = 0; i < 40; ++i) {
        tick(stream);
        // The main thread moves the archive's shared file meanwhile.
        CBigFile* archive = CFile::getBigFileIfc();
        ASSERT_GT(archive->Seek("Dane\\other.txt"), 0);
        char bytes[100];
        ASSERT_EQ(CFile::getBigFileHandle()->Read(bytes, 100), 100);
        ASSERT_EQ(bytes[0], 'o');
    }
    stream.Stop();
    EXPECT_EQ(stream.deliverLoops(), (8820 + stream.GetProgress() - 1) / 22050);
    // What was refilled is the music, byte for byte, from where the reader stood.
    const std::string filled = bufferBytes(stream);
    const std::string twice = audio + audio;
    EXPECT_NE(twice.find(filled.substr(0, 4000)), std::string::npos);
    CFile::closeBigFile();
}

TEST_F(CSndStreamTest, TheMusicPlayerHoldsOneStreamAtATime) {
    CMusicPlayer player(&m_window);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getVolume(), 0);
    player.setVolume(-500);  // nothing without a stream
    const CXString first = writeWav("a.wav", 22050);
    player.play(first, true);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.getFileName(), first);
    player.setVolume(-500);
    EXPECT_EQ(player.getVolume(), -500);
    player.play("..\\Wavs\\none.wav", false);  // fails: held, silent, the name stays
    EXPECT_NE(player.getStream(), nullptr);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getFileName(), first);
    player.play(first, false);
    EXPECT_TRUE(player.isPlaying());
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getStream(), nullptr);
}

TEST_F(CSndStreamTest, RealTimeRefillsKeepALoopGoingAndTheFrameDeliversTheWraps) {
    const std::string audio = sineData(1, 16, 22050, 2205);  // 0.1 s
    CountingStream stream(&m_window, writeWav("m.wav", 0, pcmWav(1, 16, 22050, audio)));
    stream.Play(true);
    // The timer refills on its own thread while the mixer plays: twenty turns, and more until the frame has
    // delivered a wrap however late a loaded machine runs the timer (half a minute at most).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < 20 || (stream.loops == 0 && std::chrono::steady_clock::now() < deadline); ++i) {
        mix(2205);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        CMediaSetup::maker()->step(m_manager.get());
    }
    stream.Stop();
    CMediaSetup::maker()->step(m_manager.get());
    EXPECT_GT(stream.loops, 0);
    // The first fill left the reader at the audio's end (1.2 s is twelve times 0.1 s).
    EXPECT_EQ(stream.loops, (4410 + stream.GetProgress() - 1) / 4410);
    EXPECT_EQ(stream.offThread, 0);
}
