/*
 * Makes installer test input as byte strings and turns files back into bytes and samples. putLe
 * writes the little-endian fields of both the WAV headers and the package records, and le16 and
 * le32 read such fields back. The encoder helpers save a WAV string to disk, run a command-line
 * tool on it and return the bytes of the file it made, or an empty string when the tool fails, so
 * a test has to look for that before it uses the result.
 */
#pragma once
// Test material for the installer, all made here: WAV signals, Ogg Vorbis and
// Speex files made from them with the system's encoders, sound packages,
// disc folders with their "install.ini", and runs of the real program.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace installer_test {

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and
    // another program can read the file at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void putLe(std::string& out, uint32_t value, int bytes) {
    // The low byte goes first: 0x1234 with bytes = 2 appends 34 12. Bits above the requested width
    // are dropped.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline uint32_t le32(const std::string& bytes, std::size_t at) {
    // Without the unsigned char step a byte such as 0xFF could widen to -1 and set all the higher
    // bits. The caller must make sure that at + 3 is inside the string.
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

inline uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// A 16-bit PCM WAV of a chord (amplitude 0..1 of full scale; above 1 is clipped, for "loud" signals).
inline std::string wavSignal(int channels, int rate, int frames, double amplitude) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double t = static_cast<double>(i) / rate;
            // Channel 0 plays 440 Hz and channel 1 plays 550 Hz, so swapped or merged channels can
            // be told apart. The weights add up to 1, which keeps the sum within the given
            // amplitude.
            double v = amplitude * (0.6 * std::sin(2 * M_PI * (440 + 110 * c) * t) + 0.4 * std::sin(2 * M_PI * 1250 * t));
            v = std::max(-1.0, std::min(1.0, v));
            const int16_t s = static_cast<int16_t>(std::lround(v * 32767));
            putLe(data, static_cast<uint16_t>(s), 2);
        }
    }
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk header make 36.
    putLe(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(rate), 4);
    putLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
    putLe(out, static_cast<uint32_t>(channels * 2), 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

inline bool haveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Encodes a WAV into Ogg Vorbis with oggenc; "" when that fails.
inline std::string encodeVorbis(const std::filesystem::path& folder, const std::string& name, const std::string& wav) {
    writeFile(folder / (name + ".in.wav"), wav);
    const auto out = folder / (name + ".ogg");
    // The single quotes keep a path with spaces together as one shell argument.
    if (!run("oggenc -Q -q 3 -o '" + out.string() + "' '" + (folder / (name + ".in.wav")).string() + "'")) return "";
    return readFile(out);
}

// Encodes a WAV into Speex with speexenc; "" when that fails.
inline std::string encodeSpeex(const std::filesystem::path& folder, const std::string& name, const std::string& wav,
                               bool stereo, const char* band = "--wideband") {
    writeFile(folder / (name + ".in.wav"), wav);
    const auto out = folder / (name + ".spx");
    std::string command = std::string("speexenc ") + band + (stereo ? " --stereo" : "") + " '" +
                          (folder / (name + ".in.wav")).string() + "' '" + out.string() + "'";
    if (!run(command)) return "";
    return readFile(out);
}

// One sound package record.
inline std::string record(uint32_t codec, const std::string& name, const std::string& data) {
    std::string out;
    putLe(out, codec, 4);
    // The data size comes before the name size, but the name itself comes before the data.
    putLe(out, static_cast<uint32_t>(data.size()), 4);
    putLe(out, static_cast<uint32_t>(name.size()), 4);
    return out + name + data;
}

// The samples of a 16-bit PCM WAV's data chunk (the first "data" chunk).
inline std::vector<int16_t> wavSamples(const std::string& wav) {
    std::vector<int16_t> samples;
    // The first chunk starts after "RIFF", the size and "WAVE", 12 bytes in.
    std::size_t at = 12;
    while (at + 8 <= wav.size()) {
        const uint32_t size = le32(wav, at + 4);
        if (wav.compare(at, 4, "data") == 0) {
            // A data size larger than the string is cut to the bytes really there.
            const std::size_t end = std::min<std::size_t>(wav.size(), at + 8 + size);
            for (std::size_t i = at + 8; i + 1 < end; i += 2) samples.push_back(static_cast<int16_t>(le16(wav, i)));
            return samples;
        }
        // Chunks start at even offsets, so an odd size is followed by one padding byte: size 5
        // moves on by 14.
        at += 8 + size + (size & 1);
    }
    return samples;
}

// Reads headerless samples starting at byte offset from; an odd last byte is ignored.
inline std::vector<int16_t> rawSamples(const std::string& raw, std::size_t from = 0) {
    std::vector<int16_t> samples;
    for (std::size_t i = from; i + 1 < raw.size(); i += 2) samples.push_back(static_cast<int16_t>(le16(raw, i)));
    return samples;
}

} // namespace installer_test
