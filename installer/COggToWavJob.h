#pragma once

#include "installer/CConversionJob.h"

#include <vorbis/vorbisfile.h>

class CByteStream;
class CWavWriter;

// Ogg Vorbis to 16-bit little-endian PCM WAV: the stream's channels and
// rate go into the header (checked to fit its fields), then decoded PCM is
// appended in 4096-byte reads; gaps in the stream are skipped.
class COggToWavJob : public CConversionJob {
public:
    /// A conversion of the input into the writer (neither owned; the writer is not finished by the job).
    COggToWavJob(CByteStream& input, CWavWriter& output);
    /// Clears the decoder.
    ~COggToWavJob() override;
    COggToWavJob(const COggToWavJob&) = delete;
    COggToWavJob& operator=(const COggToWavJob&) = delete;
    /// Opens the stream and writes the header on the first step, then decodes up to 64 KiB per step.
    State step() override;
private:
    CByteStream& m_input;
    CWavWriter& m_output;
    OggVorbis_File m_file{};
    bool m_open = false;
    int m_section = 0;
};
