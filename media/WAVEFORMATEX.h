#pragma once
#include <cstdint>

// The description of a WAV file's samples, as its "fmt " chunk gives it
// (read field by field, little-endian).
struct WAVEFORMATEX {
    uint16_t wFormatTag = 0;       // 1 PCM, 2 Microsoft ADPCM, ...
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;      // bytes of one frame
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;           // bytes of extra format data after the record
};
