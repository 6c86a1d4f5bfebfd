#pragma once
#include <cstdint>

namespace platform {

// The layout of the samples in a sound buffer: interleaved linear PCM,
// unsigned 8-bit or signed 16-bit little-endian, one or two channels.
struct SoundFormat {
    int channels = 0;
    int samplesPerSec = 0;
    int bitsPerSample = 0;

    /// Bytes of one frame (one sample of every channel).
    int blockAlign() const { return channels * bitsPerSample / 8; }
    /// Whether the mixer plays this layout: 1 or 2 channels, 8 or 16 bits, 100 to 200000 samples a second.
    bool valid() const {
        return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
               samplesPerSec >= 100 && samplesPerSec <= 200000;
    }
};

} // namespace platform
