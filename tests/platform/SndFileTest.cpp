// Compressed WAV files through libsndfile: damaged headers end in a refusal,
// never in a decoder that does not come back.
#include "platform/SndFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class MemorySource : public platform::SoundSource {
public:
    explicit MemorySource(std::string bytes) : m_bytes(std::move(bytes)) {}
    int64_t length() override { return static_cast<int64_t>(m_bytes.size()); }
    int64_t tell() override { return m_at; }
    bool seek(int64_t position) override {
        if (position < 0 || position > length()) return false;
        m_at = position;
        return true;
    }
    int64_t read(void* destination, int64_t count) override {
        const int64_t n = std::min(count, length() - m_at);
        if (n <= 0) return 0;
        std::memcpy(destination, m_bytes.data() + m_at, static_cast<size_t>(n));
        m_at += n;
        return n;
    }

private:
    std::string m_bytes;
    int64_t m_at = 0;
};

void put32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void put16(std::string& bytes, uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

// A Microsoft ADPCM header (mono, 8000 Hz, blocks of 256 bytes) followed by a chunk of the given name and
// declared size that holds only a few bytes (or the payload given).
std::string adpcmWithChunk(const char* name, uint32_t declaredSize, const std::string& payload = std::string(40, '\xff')) {
    std::string fmt;
    put16(fmt, 2);       // Microsoft ADPCM
    put16(fmt, 1);       // mono
    put32(fmt, 8000);    // samples per second
    put32(fmt, 4096);    // bytes per second
    put16(fmt, 256);     // block
    put16(fmt, 4);       // bits per sample
    put16(fmt, 32);      // extra bytes
    put16(fmt, 500);     // samples per block
    put16(fmt, 7);       // coefficient pairs
    static const int16_t coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& pair : coefficients) {
        put16(fmt, static_cast<uint16_t>(pair[0]));
        put16(fmt, static_cast<uint16_t>(pair[1]));
    }
    std::string body = "WAVEfmt ";
    put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    body += name;
    put32(body, declaredSize);
    body += payload;
    std::string file = "RIFF";
    put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// An input the fuzzer found: Microsoft ADPCM with 4,590 coefficient pairs, then a "LIST" chunk declaring
// 4 GB in a file of 126 bytes; the decoder's header parser never returned from it.
const char kListPastTheEnd[] =
    "\x52\x49\x46\x46\x52\x02\x00\x00\x57\x41\x56\x45\x66\x6d\x74\x20"
    "\x34\x00\x00\x00\x02\x00\x01\x00\x40\x1f\x00\x00\x00\x10\x00\x00"
    "\x00\x01\x04\x00\x20\x00\xf4\x00\xee\x11\x22\x02\xbe\xbe\xfd\x0f"
    "\x13\x32\x24\x1b\x2f\xce\x62\x0d\xe0\x31\xdd\x00\x00\x40\x74\x61"
    "\x50\x00\x00\x00\x00\x00\xef\x67\x4c\x49\x53\x54\x74\x20\x66\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xf7\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\x6d\x74\x20\xc6\x35\xdd\x3c\xff\xfd\xbc\x3f\xcd\xdd";

TEST(SndFileTest, AChunkRunningPastTheEndIsRefusedBeforeTheDecoderSeesIt) {
    MemorySource source(std::string(kListPastTheEnd, sizeof kListPastTheEnd - 1));
    platform::DecodedSound sound;
    sound.channels = 9;
    EXPECT_FALSE(platform::SndFile::decode(source, 1u << 20, &sound));
    EXPECT_EQ(sound.channels, 0);
    EXPECT_TRUE(sound.samples.empty());
}

// Another input the fuzzer found: Microsoft ADPCM whose "data" chunk runs past the end of the file and
// holds bytes that read as a "LIST" chunk of 4.6 MB. A file on disk lets the decoder seek past its end, so
// it skips the data; a source that refused that seek made it read the data as chunks, without end.
const char kDataHoldingAList[] =
    "\x52\x49\x46\x46\x52\x02\x00\x00\x57\x41\x56\x45\x66\x6d\x74\x20"
    "\x32\x00\x00\x00\x02\x00\x02\x00\x40\x1f\x00\x00\x00\x20\x00\x00"
    "\x00\x02\x04\x00\x20\x00\xf4\x01\x07\x00\xf7\x01\x00\x00\x00\x02"
    "\x00\xff\x00\x00\x00\x00\xc0\x00\x40\x00\xf0\x00\x00\x00\x90\x66"
    "\x6d\x74\x20\x01\x00\x00\x64\x61\x74\x61\xff\x00\x00\x11\x4c\x49"
    "\x53\x54\x52\x49\x46\x00\x45\x44\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xbf\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\x43\x01\x00\x01\x00\x34\xff";

TEST(SndFileTest, ASeekPastTheEndSucceedsAsOnDisk) {
    MemorySource source(std::string(kDataHoldingAList, sizeof kDataHoldingAList - 1));
    platform::DecodedSound sound;
    // As from a file on disk: the header ends with the data, which decodes as the stereo sound it says.
    EXPECT_TRUE(platform::SndFile::decode(source, 1u << 20, &sound));
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.samplesPerSec, 8000);
}

TEST(SndFileTest, DataCutShortStillReachesTheDecoder) {
    // A "data" chunk that promises more than the file holds is a file not written to its end: it is read.
    MemorySource source(adpcmWithChunk("data", 100000));
    platform::DecodedSound sound;
    EXPECT_TRUE(platform::SndFile::decode(source, 1u << 20, &sound));
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.samplesPerSec, 8000);
}

// A third input the fuzzer found (89 bytes): an odd "LIST" chunk, then a Microsoft ADPCM "fmt " chunk of 49
// bytes that ends with the file, and no "data" chunk; libsndfile's header parser never returned from it.
std::string listThenFormatWithoutData() {
    static const char base64[] =
        "UklGRm4AAABXQVZFTElTVAsAAAAA9v//+P///6hBVkVmbXQgMQAAAAIAAgBAHwAuACAAAAACV7+/v7+/v7+/v7+/v7+/v7+/v79SSUZG"
        "aQAAAFdBv7+/v78=";
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char* c = base64; *c != '\0' && *c != '='; ++c) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        bits = bits << 6 | static_cast<uint32_t>(std::strchr(digits, *c) - digits);
        if ((count += 6) >= 8) bytes.push_back(static_cast<char>(bits >> (count -= 8) & 0xFF));
    }
    return bytes;
}

TEST(SndFileTest, AFileWithoutDataIsRefusedBeforeTheDecoderSeesIt) {
    const std::string bytes = listThenFormatWithoutData();
    ASSERT_EQ(bytes.size(), 89u);
    MemorySource source(bytes);
    platform::DecodedSound sound;
    EXPECT_FALSE(platform::SndFile::decode(source, 1u << 20, &sound));
    EXPECT_TRUE(sound.samples.empty());
}

// The decoder sees only the format record and the data: chunks before, between and after them, however
// damaged, change nothing of what it decodes.
TEST(SndFileTest, OnlyTheFormatAndTheDataReachTheDecoder) {
    // One whole block of 256 bytes: predictor 0, delta 16, two zero samples, then 249 bytes of nibbles.
    std::string block = {'\0', '\x10', '\0', '\0', '\0', '\0', '\0'};
    for (int i = 0; block.size() < 256; ++i) block.push_back(static_cast<char>(i * 37 + 11));
    const std::string plain = adpcmWithChunk("data", 256, block);
    MemorySource plainSource(plain);
    platform::DecodedSound expected;
    ASSERT_TRUE(platform::SndFile::decode(plainSource, 1u << 20, &expected));
    ASSERT_FALSE(expected.samples.empty());

    const std::string body = plain.substr(12);  // "fmt " and "data"
    const size_t dataAt = body.find("data");
    auto riff = [](const std::string& chunks) {
        std::string file = "RIFF";
        put32(file, static_cast<uint32_t>(4 + chunks.size()));
        return file + "WAVE" + chunks;
    };
    std::string listPastTheEnd = "LIST";
    put32(listPastTheEnd, 0xFFFFFFF0);
    listPastTheEnd += "RIFF";
    std::string oddJunk = "junk";
    put32(oddJunk, 3);
    oddJunk += "abc";
    oddJunk.push_back('\0');
    std::string fact = "fact";
    put32(fact, 4);
    put32(fact, 0x7FFFFFFF);  // a sample count the data does not hold
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"an odd chunk before the format", riff(oddJunk + body)},
        {"a lying sample count between format and data", riff(body.substr(0, dataAt) + fact + body.substr(dataAt))},
        {"a chunk past the end after the data", riff(body + listPastTheEnd)},
        {"a second format and data after the data", riff(body + body.substr(0, dataAt) + listPastTheEnd)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySource source(c.file);
        platform::DecodedSound sound;
        ASSERT_TRUE(platform::SndFile::decode(source, 1u << 20, &sound));
        EXPECT_EQ(sound.channels, expected.channels);
        EXPECT_EQ(sound.samplesPerSec, expected.samplesPerSec);
        EXPECT_EQ(sound.samples, expected.samples);
    }
}

} // namespace
