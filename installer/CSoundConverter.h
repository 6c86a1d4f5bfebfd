#pragma once

#include <cstdint>
#include <string>

class CByteStream;
class CWavWriter;

// Turns the compressed members of sound packages into 16-bit PCM WAV files:
// Ogg Vorbis (OggToWav) and Speex in Ogg (SpeexToWav). Each runs its
// conversion job to the end in one call; the copy page runs the jobs a step
// at a time instead.
class CSoundConverter {
public:
    virtual ~CSoundConverter() = default;
    /// Converts an Ogg Vorbis stream into the writer (header, samples, final sizes) and finishes it; false
    /// (why in error) when the input is no Vorbis stream or the output fails.
    bool OggToWav(CByteStream& input, CWavWriter& output, std::string* error = nullptr);
    /// Converts a Speex stream into the writer, with a WAV header only when withHeader, and finishes it;
    /// false (why in error) when the first packet is no usable Speex header, the stream holds none, or the
    /// output fails.
    bool SpeexToWav(CByteStream& input, CWavWriter& output, bool withHeader, std::string* error = nullptr);
    /// The files' form: converts the Ogg Vorbis file at a Linux path into a WAV file at another.
    bool OggToWav(const std::string& input, const std::string& output, std::string* error = nullptr);
    /// The files' form: converts the Speex file at a Linux path; a header only when the output name ends in
    /// ".wav" or ".WAV".
    bool SpeexToWav(const std::string& input, const std::string& output, std::string* error = nullptr);
};
