#pragma once
#include "media/WAVEFORMATEX.h"

#include <cstdint>

class CFile;

// The RIFF/WAVE container as sounds and music read it: the header, the walk
// over chunks and the format record. Every chunk found lies inside the file,
// so no size read from the file makes a reader allocate or skip past its end.
class CWaveChunks {
public:
    /// The WAV format tag of PCM samples.
    static constexpr int TAG_PCM = 1;
    /// The WAV format tag of Microsoft ADPCM samples.
    static constexpr int TAG_ADPCM = 2;
    /// The bytes of a format record as a chunk holds it (the extra-size field included).
    static constexpr uint32_t FORMAT_BYTES = 18;

    /// Reads the 12-byte header at the current position: true when it is "RIFF", a size and "WAVE".
    static bool readHeader(CFile* file);
    /// Walks chunk headers from the current position (skipping each other chunk and its pad byte after an
    /// odd size) to the first chunk of that four-character id, leaving the file at its data. False when the
    /// file ends first, a skip would pass the file's end, or the chunk found does not fit in what remains.
    static bool find(CFile* file, const char* id, uint32_t* size);
    /// Reads a "fmt " chunk's data of that size at the current position into the record (at most the record's
    /// bytes; the extra-size field only when the chunk holds it) and skips the rest of the chunk and its pad
    /// byte. False for a chunk shorter than 16 bytes or one that does not fit in the file.
    static bool readFormat(CFile* file, uint32_t size, WAVEFORMATEX* format);
    /// The format tag of the file (from its start, which the file is rewound to afterwards); -1 when it is no
    /// RIFF/WAVE file or has no "fmt " chunk.
    static int formatTag(CFile* file);
    /// Whether the record describes samples the mixer plays: PCM, 1 or 2 channels, 8 or 16 bits, 100 to
    /// 200000 samples a second, a block align of channels × bytes per sample and bytes per second of rate ×
    /// block align (so no size computed from it is 0).
    static bool isPlayablePcm(const WAVEFORMATEX& format);

private:
    // Skips count bytes; false when that passes the end of the file.
    static bool skip(CFile* file, uint32_t count);
    // Bytes from the position to the end of the file (0 when unknown).
    static int64_t remaining(CFile* file);
};
