#pragma once
#include "media/CSoundCodec.h"

// The codec of PCM WAV files (format tag 1): the "data" chunk copied as it
// stands, after the format has been checked to be one the mixer plays.
class CSoundCodec_PCM : public CSoundCodec {
public:
    /// Reads the "fmt " record and the "data" chunk (rounded down to whole frames); nothing is decoded when
    /// the file is no RIFF/WAVE, a chunk does not fit in the file, the format is not playable PCM or the data
    /// is empty or larger than MAX_DATA_BYTES.
    void decode(CFile* file) override;
    /// The format of the data.
    WAVEFORMATEX* getDesc() override { return &m_format; }

private:
    WAVEFORMATEX m_format;
};
