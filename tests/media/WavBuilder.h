#pragma once
// Small builders of WAV files for the media tests: RIFF/WAVE around any
// chunks, PCM format records and sample data.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tandrel::test {

inline void putLe16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void putLe32(std::string& out, uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

// One chunk: id, the size field (by default the data's size) and the data, padded to an even length.
inline std::string chunk(const std::string& id, const std::string& data, int64_t sizeField = -1) {
    std::string out = id;
    putLe32(out, static_cast<uint32_t>(sizeField < 0 ? data.size() : static_cast<uint64_t>(sizeField)));
    out += data;
    if (data.size() % 2 == 1) out += '\0';
    return out;
}

// "RIFF", the size of what follows, "WAVE", then the chunks.
inline std::string riff(const std::string& chunks) {
    std::string out = "RIFF";
    putLe32(out, static_cast<uint32_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

struct FormatFields {
    uint32_t tag = 1, channels = 1, rate = 22050, avgBytes = 0, blockAlign = 0, bits = 16;
};

// A 16-byte format record; a zero avgBytes/blockAlign is filled in from the others.
inline std::string formatData(FormatFields f) {
    if (f.blockAlign == 0) f.blockAlign = f.channels * f.bits / 8;
    if (f.avgBytes == 0) f.avgBytes = f.rate * f.blockAlign;
    std::string out;
    putLe16(out, f.tag);
    putLe16(out, f.channels);
    putLe32(out, f.rate);
    putLe32(out, f.avgBytes);
    putLe16(out, f.blockAlign);
    putLe16(out, f.bits);
    return out;
}

// Interleaved samples of a sine of the given frequency (16-bit signed or 8-bit unsigned).
inline std::string sineData(int channels, int bits, int rate, int frames, double hz = 441.0, double amplitude = 0.5) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c) {
            const double s = c == 0 ? v : -v;
            if (bits == 8) out += static_cast<char>(static_cast<uint8_t>(std::lround(128 + s * 127)));
            else putLe16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
        }
    }
    return out;
}

// A whole PCM WAV file.
inline std::string pcmWav(int channels, int bits, int rate, const std::string& samples) {
    FormatFields f;
    f.channels = static_cast<uint32_t>(channels);
    f.bits = static_cast<uint32_t>(bits);
    f.rate = static_cast<uint32_t>(rate);
    return riff(chunk("fmt ", formatData(f)) + chunk("data", samples));
}

} // namespace tandrel::test
