#pragma once
// The demo game's sounds, synthesised: notes with soft attack and release
// mixed into 16-bit mono PCM, written as WAV files.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tandrel::demo {

/// Samples per second of every demo sound.
constexpr int kSampleRate = 22050;

class Tune {
public:
    /// An empty tune of the given length in seconds.
    explicit Tune(double seconds) : m_samples(static_cast<size_t>(seconds * kSampleRate), 0.0) {}

    /// Adds a note of the frequency from `start` for `length` seconds; `decay` > 0 makes it ring like a bell,
    /// `square` mixes in odd harmonics.
    void note(double hz, double start, double length, double volume, double decay = 0.0, double square = 0.0) {
        const size_t first = static_cast<size_t>(start * kSampleRate);
        const size_t count = static_cast<size_t>(length * kSampleRate);
        for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double envelope = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.02);
            if (decay > 0) envelope *= std::exp(-t * decay);
            const double phase = 2.0 * M_PI * hz * t;
            const double wave = std::sin(phase) + square * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
            m_samples[first + i] += volume * envelope * wave;
        }
    }
    /// Adds a tone gliding from hz0 to hz1 over the span.
    void glide(double hz0, double hz1, double start, double length, double volume) {
        const size_t first = static_cast<size_t>(start * kSampleRate);
        const size_t count = static_cast<size_t>(length * kSampleRate);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            phase += 2.0 * M_PI * (hz0 + (hz1 - hz0) * t / length) / kSampleRate;
            const double envelope = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.03);
            m_samples[first + i] += volume * envelope * std::sin(phase);
        }
    }
    /// The tune as 16-bit samples.
    std::vector<int16_t> samples() const {
        std::vector<int16_t> out;
        out.reserve(m_samples.size());
        for (double s : m_samples)
            out.push_back(static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, s)) * 32000)));
        return out;
    }
    /// Writes the tune as a 16-bit mono PCM WAV file; true when written.
    bool write(const std::string& path) const {
        std::string data;
        for (int16_t v : samples()) {
            data += static_cast<char>(v & 0xFF);
            data += static_cast<char>((v >> 8) & 0xFF);
        }
        std::string out = "RIFF";
        le32(out, static_cast<uint32_t>(36 + data.size()));
        out += "WAVEfmt ";
        le32(out, 16);
        le16(out, 1);  // PCM
        le16(out, 1);  // mono
        le32(out, kSampleRate);
        le32(out, kSampleRate * 2);
        le16(out, 2);
        le16(out, 16);
        out += "data";
        le32(out, static_cast<uint32_t>(data.size()));
        out += data;
        std::ofstream file(path, std::ios::binary);
        file << out;
        return static_cast<bool>(file);
    }

private:
    static void le16(std::string& out, uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    static void le32(std::string& out, uint32_t v) {
        le16(out, v & 0xFFFF);
        le16(out, v >> 16);
    }

    std::vector<double> m_samples;
};

} // namespace tandrel::demo
