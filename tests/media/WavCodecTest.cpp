/*
 * Builds WAV files as byte strings, decodes them with the codec their format tag selects, and
 * compares the decoded bytes and format description with the source. Input goes from the builder's
 * chunks into an in-memory file, then through the tag lookup into the codec's buffer, and comes
 * back as a string in which empty means nothing was decoded. The lookup works on a shared
 * registration of codecs, made before each test and dropped after it. The ADPCM test gets its
 * input from the external sox program and compares by error energy.
 */
#include "core/CDataBuffer.h"
#include "fuzz/MemoryFile.h"
#include "media/CSoundCodec.h"
#include "media/CSoundCodec_ADPCM.h"
#include "media/CWaveChunks.h"
#include "tests/media/WavBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace tandrel::test;

namespace {

class WavCodecTest : public ::testing::Test {
protected:
    void SetUp() override { CSoundCodec::init_codecs(); }
    void TearDown() override { CSoundCodec::done_codecs(); }

    // Decodes the bytes with the codec their format tag selects; the decoded bytes, or "" when nothing was decoded
    // (or no codec takes the tag).
    static std::string decode(const std::string& bytes, WAVEFORMATEX* format = nullptr) {
        fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // The same file object goes on to the codec, so decoding has to work from whatever
        // position the tag lookup leaves behind.
        CSoundCodec* codec = CSoundCodec::getCodec(CWaveChunks::formatTag(&file));
        if (codec == nullptr) return "";
        codec->decode(&file);
        std::string out;
        // The copy has to come before flush(), after which the codec has no buffer any more.
        if (CDataBuffer* data = codec->getBufferIfc()) out.assign(data->getBuffer(), static_cast<size_t>(data->getMemoryUsage()));
        // Filled even when nothing was decoded, but left untouched when no codec takes the tag, so
        // callers read it only after a successful decode.
        if (format != nullptr) *format = *codec->getDesc();
        codec->flush();
        // Makes each decode in these tests also check that flush() lets the buffer go.
        EXPECT_EQ(codec->getBufferIfc(), nullptr);
        return out;
    }
};

} // namespace

TEST_F(WavCodecTest, PcmOfEveryLayoutIsCopiedAsItStands) {
    for (int channels : {1, 2}) {
        for (int bits : {8, 16}) {
            // With 501 frames the 8-bit mono data is 501 bytes, an odd chunk size, while 16-bit
            // stereo gives 2004 bytes.
            const std::string samples = sineData(channels, bits, 22050, 501);
            WAVEFORMATEX format;
            EXPECT_EQ(decode(pcmWav(channels, bits, 22050, samples), &format), samples) << channels << "/" << bits;
            EXPECT_EQ(format.wFormatTag, 1);
            EXPECT_EQ(format.nChannels, channels);
            EXPECT_EQ(format.wBitsPerSample, bits);
            EXPECT_EQ(format.nSamplesPerSec, 22050u);
            EXPECT_EQ(format.nBlockAlign, channels * bits / 8);
        }
    }
}

TEST_F(WavCodecTest, OddChunksArePaddedAndLongFormatRecordsSkipped) {
    const std::string samples = sineData(1, 16, 11025, 100);
    // A LIST chunk of odd size (its pad byte follows) before "fmt ", an 18-byte format record with two bytes of
    // extra data, an odd "junk" chunk between "fmt " and "data".
    std::string format = formatData({});
    // The record states how many extra bytes follow it, here two. A reader that assumed a fixed
    // record length would look for the next chunk header in the wrong place.
    putLe16(format, 2);
    format += "xy";
    const std::string file = riff(chunk("LIST", "abc") + chunk("fmt ", format) + chunk("junk", "z") + chunk("data", samples));
    EXPECT_EQ(decode(file), samples);
    // Data of an odd byte count is cut to whole frames.
    EXPECT_EQ(decode(pcmWav(1, 16, 11025, samples + "q")), samples);
}

// An empty result covers both ways of refusing: no codec for the tag, or a codec that ends up
// without a buffer. The test doesn't tell them apart.
TEST_F(WavCodecTest, DamagedAndHostileFilesDecodeNothing) {
    const std::string samples = sineData(1, 16, 22050, 64);
    const std::string fmt = chunk("fmt ", formatData({}));
    // Only the fields a case names differ from the builder's defaults, and the sample data stays
    // the same, so a refusal comes from those fields.
    auto withFormat = [&](FormatFields f) { return riff(chunk("fmt ", formatData(f)) + chunk("data", samples)); };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The third argument of chunk() is the size written in the header, whatever the real length.
    // The huge ones catch 32-bit sums that wrap: 0xFFFFFFFF is odd, and adding its pad byte gives
    // 0. Cutting at 20 bytes leaves the 12-byte RIFF header and one 8-byte chunk header with no
    // record behind it.
    const Case cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + pcmWav(1, 16, 22050, samples).substr(4)},
        {"not WAVE", pcmWav(1, 16, 22050, samples).replace(8, 4, "AVI ")},
        {"no fmt", riff(chunk("data", samples))},
        {"no data", riff(fmt)},
        {"empty data", riff(fmt + chunk("data", ""))},
        {"data larger than the file", riff(fmt + chunk("data", samples, 0x7FFFFFF0))},
        {"data size 0xFFFFFFFF", riff(fmt + chunk("data", samples, 0xFFFFFFFF))},
        {"fmt larger than the file", riff(chunk("fmt ", formatData({}), 0xFFFFFFF0) + chunk("data", samples))},
        {"fmt too short", riff(chunk("fmt ", formatData({}).substr(0, 14)) + chunk("data", samples))},
        {"skipped chunk past the end", riff(chunk("LIST", "abcd", 0xFFFFFFFF) + fmt + chunk("data", samples))},
        {"truncated header", pcmWav(1, 16, 22050, samples).substr(0, 20)},
        {"no channel", withFormat({.channels = 0})},
        {"three channels", withFormat({.channels = 3})},
        {"12 bits", withFormat({.bits = 12})},
        {"32 bits", withFormat({.bits = 32})},
        {"rate 0", withFormat({.rate = 0})},
        {"rate too high", withFormat({.rate = 400000})},
        {"block align wrong", withFormat({.blockAlign = 3})},
        {"bytes per second overflowing", withFormat({.avgBytes = 0xFFFFFFFF})},
        {"bytes per second wrong", withFormat({.avgBytes = 1})},
        {"IMA ADPCM", withFormat({.tag = 0x11, .bits = 4})},
        {"MPEG", withFormat({.tag = 0x55})},
        {"extensible", withFormat({.tag = 0xFFFE})},
        {"tag 0", withFormat({.tag = 0})},
        {"ADPCM tag over PCM bytes", withFormat({.tag = 2})},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), "") << c.what;
    // The zero bytes-per-second record, built by hand (the builder fills 0 in).
    std::string zero = formatData({});
    // Bytes per second sit at offset 8, after the tag (2), the channels (2) and the rate (4).
    zero.replace(8, 4, std::string(4, '\0'));
    EXPECT_EQ(decode(riff(chunk("fmt ", zero) + chunk("data", samples))), "");
}

TEST_F(WavCodecTest, OnlyPcmAndMicrosoftAdpcmHaveCodecs) {
    EXPECT_NE(CSoundCodec::getCodec(1), nullptr);
    EXPECT_NE(CSoundCodec::getCodec(2), nullptr);
    for (int tag : {0, 3, 0x11, 0x55, 0xFFFE, -1}) EXPECT_EQ(CSoundCodec::getCodec(tag), nullptr) << tag;
    // TearDown calls this once more, so a second call without a new init_codecs() has to be
    // harmless.
    CSoundCodec::done_codecs();
    EXPECT_EQ(CSoundCodec::getCodec(1), nullptr);
}

TEST_F(WavCodecTest, MicrosoftAdpcmMadeBySoxDecodesCloseToItsSource) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    for (int channels : {1, 2}) {
        const int frames = 11025;
        const std::string samples = sineData(channels, 16, 22050, frames, 441.0, 0.5);
        dir.write("in.wav", pcmWav(channels, 16, 22050, samples));
        const std::string command = "sox '" + (dir / "in.wav").string() + "' -e ms-adpcm '" + (dir / "out.wav").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string adpcm = dir.read("out.wav");
        {
            // Makes sure sox really wrote tag 2; otherwise the comparison below could pass without
            // the ADPCM codec having run.
            fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(adpcm.data()), adpcm.size());
            ASSERT_EQ(CWaveChunks::formatTag(&file), 2);
        }
        WAVEFORMATEX format;
        const std::string decoded = decode(adpcm, &format);
        // The description is of the decoded data, so it says PCM although the file's own tag is 2.
        EXPECT_EQ(format.wFormatTag, 1);
        EXPECT_EQ(format.nChannels, channels);
        EXPECT_EQ(format.nSamplesPerSec, 22050u);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.nBlockAlign, 2 * channels);
        EXPECT_EQ(format.nAvgBytesPerSec, 22050u * 2 * channels);
        // ADPCM comes in blocks of a fixed number of samples, so a filled-up last block may add
        // frames past the source's end. Fewer would make the loop below read outside the decoded
        // string, hence the ASSERT.
        ASSERT_GE(decoded.size(), samples.size());
        // ADPCM is lossy: compare by the error's energy against the signal's.
        const auto* a = reinterpret_cast<const int16_t*>(samples.data());
        const auto* b = reinterpret_cast<const int16_t*>(decoded.data());
        double signal = 0, error = 0;
        // Counts 16-bit values over all channels: 11025 stereo frames are 44100 bytes, so 22050
        // values.
        for (size_t i = 0; i < samples.size() / 2; ++i) {
            signal += double(a[i]) * a[i];
            error += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
        }
        // An energy ratio of 0.01 is an error of a tenth of the signal's amplitude on average
        // (root mean square).
        EXPECT_LT(error / signal, 0.01) << channels;
    }
}
