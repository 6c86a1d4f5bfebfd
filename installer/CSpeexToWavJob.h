#pragma once

#include "installer/CConversionJob.h"

#include <ogg/ogg.h>
#include <speex/speex_bits.h>
#include <speex/speex_stereo.h>

class CByteStream;
class CWavWriter;

// Speex in Ogg to 16-bit PCM: the first packet is the stream header (mode
// 0–2, 1–2 channels, 1–10 frames per packet, 1–192000 Hz, a bit-stream
// version this library decodes; anything else fails the conversion), the
// second the comments, then the extra headers the header announces; every
// later packet decodes its frames with perceptual enhancement, stereo
// frames are expanded, and samples are clamped to ±32000 and rounded.
// Decoding errors drop the rest of their packet only. The writer's header
// is written when the caller asks for one.
class CSpeexToWavJob : public CConversionJob {
public:
    /// A conversion of the input into the writer, with or without a WAV header (neither owned; the writer
    /// is not finished by the job).
    CSpeexToWavJob(CByteStream& input, CWavWriter& output, bool withHeader);
    /// Frees the decoder and the Ogg state.
    ~CSpeexToWavJob() override;
    CSpeexToWavJob(const CSpeexToWavJob&) = delete;
    CSpeexToWavJob& operator=(const CSpeexToWavJob&) = delete;
    /// Reads one 4096-byte piece of the input and decodes the packets it completes.
    State step() override;
    /// The decoder's lookahead in samples (0 before the header), which other decoders trim from the start.
    int lookahead() const { return m_lookahead; }
private:
    bool refuse(std::string why);
    bool setUp(ogg_packet& packet);
    bool decode(ogg_packet& packet);
    CByteStream& m_input;
    CWavWriter& m_output;
    bool m_withHeader;
    ogg_sync_state m_sync{};
    ogg_stream_state m_stream{};
    bool m_streamOpen = false;
    SpeexBits m_bits{};
    SpeexStereoState* m_stereo = nullptr;
    void* m_decoder = nullptr;
    int m_frameSize = 0;
    int m_framesPerPacket = 2;
    int m_channels = 1;
    int m_extraHeaders = 0;
    int m_lookahead = 0;
    long m_packetCount = 0;
    bool m_endOfStream = false;
};
