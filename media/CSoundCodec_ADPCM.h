#pragma once
#include "media/CSoundCodec.h"

class CWindow;

// The codec of Microsoft ADPCM WAV files (format tag 2): libsndfile decodes
// the samples into 16-bit PCM, reading them through the engine's file object
// the caller opened (not by a path of its own).
class CSoundCodec_ADPCM : public CSoundCodec {
public:
    /// Decodes the file into 16-bit PCM; nothing is decoded when libsndfile does not take the file, it has
    /// no samples, or they would be larger than MAX_DATA_BYTES.
    void decode(CFile* file) override;
    /// The format of the decoded data: PCM, 16 bits.
    WAVEFORMATEX* getDesc() override { return &m_format; }

    /// Makes the decoder ready (libsndfile is linked with the engine, so there is nothing to load).
    static void initialize(CWindow* window);
    /// Lets the decoder go.
    static void done();

private:
    WAVEFORMATEX m_format;
};
