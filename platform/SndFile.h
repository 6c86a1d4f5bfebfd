#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// The bytes of a sound file as the decoder reads them (a file of the engine,
// an archive member, bytes in memory).
class SoundSource {
public:
    virtual ~SoundSource() = default;
    /// The length in bytes.
    virtual int64_t length() = 0;
    /// The position in bytes.
    virtual int64_t tell() = 0;
    /// Moves to the position; false when it cannot.
    virtual bool seek(int64_t position) = 0;
    /// Reads up to count bytes; how many were read.
    virtual int64_t read(void* destination, int64_t count) = 0;
};

// A decoded sound: interleaved signed 16-bit samples.
struct DecodedSound {
    int channels = 0;
    int samplesPerSec = 0;
    std::vector<int16_t> samples;
};

// Decoding of WAV files whose samples are compressed (Microsoft ADPCM),
// through libsndfile reading from a SoundSource.
class SndFile {
public:
    /// Decodes the whole source into 16-bit samples. libsndfile is shown only a canonical WAV file made
    /// from the source's first "fmt " chunk and the first "data" chunk after it (found by our own walk over
    /// the chunks; data cut short by the end of the source is taken as far as it goes), never the rest of
    /// the source. False (the sound emptied) when the source has no such chunks, its format record is
    /// shorter than 16 bytes, does not lie whole in the source or names no channel or more than two, a rate
    /// outside 100 to 200000 or a zero block; when libsndfile does not open the canonical file as a WAV
    /// file; or when the decoded samples take more than maxBytes.
    static bool decode(SoundSource& source, uint64_t maxBytes, DecodedSound* sound);
};

} // namespace platform
