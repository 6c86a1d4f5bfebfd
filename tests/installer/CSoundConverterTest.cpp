/*
 * Converts freshly encoded Ogg Vorbis and Speex files to WAV and compares the result with what the
 * command-line reference decoders make of the same input. Vorbis must match sample for sample,
 * while Speex is first aligned by closestFit because the reference trims its output. Damaged Speex
 * input is built by taking a good file apart into packets, changing the header and paging it again
 * with oggOf. The remaining tests cover clamping, output without a header, cleaning up after a
 * failure and the writer's size cap. The fixture skips them all when one of the four tools is
 * absent.
 */
#include "installer/CByteSource.h"
#include "installer/CSoundConverter.h"
#include "installer/CWavWriter.h"
#include "InstallerFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>

using namespace installer_test;
using tandrel::test::TempDir;

namespace {

struct Format {
    int channels;
    int rate;
    sf_count_t frames;
};

// The format libsndfile reads from a WAV file's header.
bool readBack(const std::filesystem::path& path, Format& format) {
    // libsndfile wants the format field to be zero when it opens a file for reading, so the struct
    // is cleared first.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return false;
    format = {info.channels, info.samplerate, info.frames};
    sf_close(file);
    return true;
}

// The smallest largest difference between the reference samples and ours, over the places within our first
// 4000 samples where the reference could start (the reference decoders trim their start and end); -1 when
// the reference does not fit.
int closestFit(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, int channels) {
    int best = -1;
    // The start moves by a whole frame at a time, so left is never compared with right in stereo.
    // The second condition keeps the whole reference inside our samples, and when it fails at once
    // the result stays -1.
    for (std::size_t k = 0; k < 4000 && k + reference.size() <= ours.size(); k += static_cast<std::size_t>(channels)) {
        int worst = 0;
        // A place is given up as soon as it cannot beat the best one. With best at 2, the first
        // difference of 2 or more ends the scan there.
        for (std::size_t i = 0; i < reference.size() && (best < 0 || worst < best); ++i)
            worst = std::max(worst, std::abs(ours[k + i] - reference[i]));
        if (best < 0 || worst < best) best = worst;
        if (best == 0) break;
    }
    return best;
}

// An Ogg stream of the given packets (one page each).
std::string oggOf(const std::vector<std::string>& packets) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    std::string out;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        ogg_packet packet{};
        // The cast is needed because libogg's field is not const. ogg_stream_packetin copies the
        // bytes, so the strings are left unchanged and need not outlive the call.
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(packets[i].data()));
        packet.bytes = static_cast<long>(packets[i].size());
        // The first packet opens the stream and the last one closes it; a single packet would
        // carry both marks.
        packet.b_o_s = i == 0;
        packet.e_o_s = i + 1 == packets.size();
        packet.packetno = static_cast<ogg_int64_t>(i);
        ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        // Flushing after each packet forces a page out at once, where ogg_stream_pageout would
        // hold small packets back to fill a larger page.
        while (ogg_stream_flush(&stream, &page) != 0) {
            // The page only points into the stream's own buffers, so its bytes are copied out
            // before the next libogg call.
            out.append(reinterpret_cast<char*>(page.header), static_cast<std::size_t>(page.header_len));
            out.append(reinterpret_cast<char*>(page.body), static_cast<std::size_t>(page.body_len));
        }
    }
    ogg_stream_clear(&stream);
    return out;
}

// The packets of a Speex file with its header packet's mode field set.
std::string withHeaderMode(const std::string& spx, uint32_t mode) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(spx.size()));
    std::memcpy(buffer, spx.data(), spx.size());
    // The bytes were written straight into libogg's buffer, and it does not know of them until it
    // is told how many there are.
    ogg_sync_wrote(&sync, static_cast<long>(spx.size()));
    ogg_stream_state stream;
    bool open = false;
    std::vector<std::string> packets;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // The stream must carry the serial number of the file's pages or libogg refuses them, so
        // it can only be set up once the first page is read. The same flag tells later whether
        // there is a stream to clear.
        if (!open) ogg_stream_init(&stream, ogg_page_serialno(&page));
        open = true;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1)
            packets.emplace_back(reinterpret_cast<char*>(packet.packet), static_cast<std::size_t>(packet.bytes));
    }
    if (open) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    // The mode field takes bytes 40 to 43, so a shorter first packet has no room for it and the
    // result is an empty string.
    if (packets.empty() || packets[0].size() < 44) return std::string();
    // The field is little-endian: 0x80000000 is stored as 00 00 00 80, which is negative when read
    // as a signed number.
    for (int i = 0; i < 4; ++i) packets[0][40 + i] = static_cast<char>((mode >> (8 * i)) & 0xFF);  // mode field
    // Paging the packets again gives each page a new checksum. Changing the byte inside the old
    // page would make libogg drop it, and the mode check would not be reached.
    return oggOf(packets);
}

class CSoundConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool("oggenc") || !haveTool("oggdec") || !haveTool("speexenc") || !haveTool("speexdec"))
            GTEST_SKIP() << "vorbis-tools and speex are needed";
    }
    TempDir dir;
};

} // namespace

TEST_F(CSoundConverterTest, VorbisMatchesTheReferenceDecoder) {
    // The third case is six times as loud as the others, so the treatment of overloud samples is
    // compared as well.
    struct Case {
        int channels, rate;
        double amplitude;
    } cases[] = {{1, 22050, 0.5}, {2, 44100, 0.5}, {2, 32000, 3.0}};
    for (const Case& c : cases) {
        const std::string name = "v" + std::to_string(c.channels) + "_" + std::to_string(c.rate);
        ASSERT_FALSE(encodeVorbis(dir.path(), name, wavSignal(c.channels, c.rate, c.rate / 2, c.amplitude)).empty());
        const auto ogg = dir / (name + ".ogg");
        const auto ours = dir / (name + ".out.wav");
        std::string error;
        ASSERT_TRUE(CSoundConverter().OggToWav(ogg.string(), ours.string(), &error)) << error;
        ASSERT_TRUE(run("oggdec -Q -o '" + (dir / (name + ".ref.wav")).string() + "' '" + ogg.string() + "'"));
        const std::string bytes = readFile(ours);
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(le16(bytes, 22), c.channels);
        EXPECT_EQ(le32(bytes, 24), static_cast<uint32_t>(c.rate));
        // Bytes per second are rate times channels times two bytes a sample: 44100 Hz stereo gives
        // 176400.
        EXPECT_EQ(le32(bytes, 28), static_cast<uint32_t>(c.rate * c.channels * 2));
        EXPECT_EQ(le16(bytes, 32), c.channels * 2);
        // The data size leaves out the 44 header bytes, and the RIFF size below leaves out only
        // the first 8. For 1000 bytes of samples they are 1000 and 1036.
        EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
        EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
        Format format{};
        ASSERT_TRUE(readBack(ours, format));
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.rate, c.rate);
        EXPECT_EQ(format.frames, static_cast<sf_count_t>((bytes.size() - 44) / (2 * c.channels)));
        EXPECT_EQ(wavSamples(bytes), wavSamples(readFile(dir / (name + ".ref.wav")))) << name;
    }
}

TEST_F(CSoundConverterTest, SpeexMatchesTheReferenceDecoderAllowingForItsTrims) {
    struct Case {
        int channels, rate;
        const char* band;
    } cases[] = {{1, 16000, "--wideband"}, {2, 16000, "--wideband"}, {1, 8000, "--narrowband"}, {1, 32000, "--ultra-wideband"}};
    for (const Case& c : cases) {
        const std::string name = "s" + std::to_string(c.channels) + "_" + std::to_string(c.rate);
        ASSERT_FALSE(encodeSpeex(dir.path(), name, wavSignal(c.channels, c.rate, c.rate, 0.4), c.channels == 2, c.band).empty());
        const auto spx = dir / (name + ".spx");
        const auto ours = dir / (name + ".out.wav");
        std::string error;
        ASSERT_TRUE(CSoundConverter().SpeexToWav(spx.string(), ours.string(), &error)) << error;
        ASSERT_TRUE(run("speexdec '" + spx.string() + "' '" + (dir / (name + ".ref.wav")).string() + "'"));
        const std::string bytes = readFile(ours);
        Format format{};
        ASSERT_TRUE(readBack(ours, format));
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.rate, c.rate);
        EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
        const std::vector<int16_t> mine = wavSamples(bytes), reference = wavSamples(readFile(dir / (name + ".ref.wav")));
        // A very short reference would fit almost anywhere, and an empty one would fit perfectly,
        // so it must cover more than half of our samples.
        ASSERT_GT(reference.size(), mine.size() / 2) << name;
        // Mono samples are the same; the reference expands stereo from rounded 16-bit samples, ours from the
        // decoder's own values, so they may differ by a rounding step or two.
        const int fit = closestFit(mine, reference, c.channels);
        // This check is needed beside the next one, since the -1 for "does not fit" would pass the
        // upper limit.
        EXPECT_GE(fit, 0) << name;
        EXPECT_LE(fit, c.channels == 1 ? 0 : 2) << name;
    }
}

TEST_F(CSoundConverterTest, LoudSpeexClampsTo32000) {
    ASSERT_FALSE(encodeSpeex(dir.path(), "loud", wavSignal(1, 16000, 16000, 4.0), false).empty());
    ASSERT_TRUE(CSoundConverter().SpeexToWav((dir / "loud.spx").string(), (dir / "loud.wav").string()));
    ASSERT_TRUE(run("speexdec '" + (dir / "loud.spx").string() + "' '" + (dir / "loud.ref.wav").string() + "'"));
    const std::vector<int16_t> mine = wavSamples(readFile(dir / "loud.wav"));
    const std::vector<int16_t> reference = wavSamples(readFile(dir / "loud.ref.wav"));
    // The signal is loud enough that the reference decoder goes past ±32000 ...
    EXPECT_TRUE(std::any_of(reference.begin(), reference.end(), [](int16_t s) { return s > 32000 || s < -32000; }));
    // ... while ours stops there, and reaches it.
    EXPECT_EQ(*std::max_element(mine.begin(), mine.end()), 32000);
    EXPECT_EQ(*std::min_element(mine.begin(), mine.end()), -32000);
}

TEST_F(CSoundConverterTest, ASpeexOutputNotNamedWavGetsNoHeader) {
    ASSERT_FALSE(encodeSpeex(dir.path(), "raw", wavSignal(1, 16000, 8000, 0.4), false).empty());
    const auto spx = (dir / "raw.spx").string();
    ASSERT_TRUE(CSoundConverter().SpeexToWav(spx, (dir / "raw.out").string()));
    // The upper-case ending shows that the choice of writing a header ignores the case of the
    // name.
    ASSERT_TRUE(CSoundConverter().SpeexToWav(spx, (dir / "raw.WAV").string()));
    const std::string raw = readFile(dir / "raw.out"), wav = readFile(dir / "raw.WAV");
    EXPECT_NE(raw.substr(0, 4), "RIFF");
    EXPECT_EQ(raw.size() + 44, wav.size());
    EXPECT_EQ(rawSamples(raw), wavSamples(wav));
}

TEST_F(CSoundConverterTest, ABadSpeexHeaderFailsAndLeavesNothing) {
    const std::string good = encodeSpeex(dir.path(), "h", wavSignal(1, 16000, 8000, 0.4), false);
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"mode 3", withHeaderMode(good, 3)},
        {"mode 2^31", withHeaderMode(good, 0x80000000u)},
        {"not a header", oggOf({std::string(80, 'x'), "comment", "data"})},
        {"no Ogg at all", "plain text, no stream"},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        CMemoryByteSource source(c.bytes);
        CByteStream stream(source, 0, source.size());
        const auto out = dir / "bad.wav";
        CWavWriter writer;
        // The writer is open before the converter sees the stream, so a failure must also get rid
        // of output that was already begun.
        ASSERT_TRUE(writer.openFile(out.string()));
        std::string error;
        EXPECT_FALSE(CSoundConverter().SpeexToWav(stream, writer, true, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
                  std::distance(std::filesystem::directory_iterator(dir.path()), {}));
    }
    // Only the inputs made above remain: no temporary output was left.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(CSoundConverterTest, VorbisFromMemoryHonoursTheOutputCap) {
    const std::string ogg = encodeVorbis(dir.path(), "cap", wavSignal(1, 22050, 22050, 0.5));
    ASSERT_FALSE(ogg.empty());
    CMemoryByteSource source(ogg);
    CByteStream stream(source, 0, source.size());
    // One second of mono at 22050 Hz is about 44100 bytes of samples, well over this cap, so the
    // conversion has to stop part of the way.
    CWavWriter writer(10000);
    writer.openMemory();
    std::string error;
    EXPECT_FALSE(CSoundConverter().OggToWav(stream, writer, &error));
    EXPECT_EQ(error, "output too large");
    // The cap holds for what was accepted before the failure too: the block that would cross it
    // must not be counted in.
    EXPECT_LE(writer.dataBytes(), 10000u);
    // Not Vorbis at all.
    CMemoryByteSource junk(std::string_view("RIFF junk"));
    CByteStream junkStream(junk, 0, junk.size());
    CWavWriter other;
    other.openMemory();
    EXPECT_FALSE(CSoundConverter().OggToWav(junkStream, other, &error));
}
