/*
 * Decodes Speex in Ogg to 16-bit PCM. Each step feeds up to 4096 bytes to the Ogg layer and
 * handles the pages, and the packets in them, that this completes. The first packet goes to setUp,
 * which checks the header, builds the decoder and begins the output; the comment and extra header
 * packets are passed over, and later ones go to decode. The packet count that decides this lasts
 * from step to step. The caller repeats step while it returns Running and finishes the writer
 * itself.
 */
#include "installer/CSpeexToWavJob.h"

#include "installer/CByteSource.h"
#include "installer/CWavWriter.h"

#include <cmath>
#include <cstdint>
#include <speex/speex.h>
#include <speex/speex_callbacks.h>
#include <speex/speex_header.h>

namespace {

constexpr int READ_SIZE = 4096;
constexpr int MAX_FRAME = 2000;  // floats: the largest frame (640) of two channels fits

} // namespace

CSpeexToWavJob::CSpeexToWavJob(CByteStream& input, CWavWriter& output, bool withHeader)
    : m_input(input), m_output(output), m_withHeader(withHeader) {
    ogg_sync_init(&m_sync);
    speex_bits_init(&m_bits);
    m_stereo = speex_stereo_state_init();
}

// The decoder and the Ogg stream are made only once packets and pages arrive, so a job ended early
// may have neither; the sync and bit states exist from the constructor on.
CSpeexToWavJob::~CSpeexToWavJob() {
    if (m_decoder != nullptr) speex_decoder_destroy(m_decoder);
    speex_bits_destroy(&m_bits);
    if (m_stereo != nullptr) speex_stereo_state_destroy(m_stereo);
    if (m_streamOpen) ogg_stream_clear(&m_stream);
    ogg_sync_clear(&m_sync);
}

bool CSpeexToWavJob::refuse(std::string why) {
    fail(std::move(why));
    return false;
}

bool CSpeexToWavJob::setUp(ogg_packet& packet) {
    if (packet.bytes < 0) return false;
    SpeexHeader* header = speex_packet_to_header(reinterpret_cast<char*>(packet.packet), static_cast<int>(packet.bytes));
    if (header == nullptr) return refuse("Cannot read header");
    const int mode = header->mode, channels = header->nb_channels, rate = header->rate;
    const int frames = header->frames_per_packet == 0 ? 1 : header->frames_per_packet;
    const int version = header->speex_version_id, bitstream = header->mode_bitstream_version;
    const int extra = header->extra_headers;
    // The needed fields are copied out above, so the header can be freed before the checks and no
    // refusal has to release it.
    speex_header_free(header);
    if (mode < 0 || mode >= SPEEX_NB_MODES) return refuse("Mode number " + std::to_string(mode) + " does not exist");
    if (channels < 1 || channels > 2) return refuse("unsupported channel count");
    if (frames < 1 || frames > 10) return refuse("unsupported frames per packet");
    if (rate < 1 || rate > 192000) return refuse("unsupported sampling rate");
    if (version > 1) return refuse("unknown Speex bit-stream version " + std::to_string(version));
    const SpeexMode* speexMode = speex_lib_get_mode(mode);
    if (speexMode == nullptr) return refuse("unknown mode");
    // The bit-stream version must match the library's mode exactly; the two tests differ only in
    // the reason they give.
    if (speexMode->bitstream_version < bitstream) return refuse("encoded with a newer version of Speex");
    if (speexMode->bitstream_version > bitstream) return refuse("encoded with an older version of Speex");
    m_decoder = speex_decoder_init(speexMode);
    if (m_decoder == nullptr) return refuse("Decoder initialization failed.");
    int enhance = 1;
    speex_decoder_ctl(m_decoder, SPEEX_SET_ENH, &enhance);
    speex_decoder_ctl(m_decoder, SPEEX_GET_FRAME_SIZE, &m_frameSize);
    // The buffers in decode rely on this limit. It is tested for two channels even when the stream
    // is mono: 640 samples need 1280 floats, and a frame above 1000 is refused.
    if (m_frameSize < 1 || m_frameSize * 2 > MAX_FRAME) return refuse("unsupported frame size");
    // Stereo data travels inside the packets; this handler stores it in m_stereo as frames are
    // decoded, and speex_decode_stereo reads it from there.
    SpeexCallback callback{};
    callback.callback_id = SPEEX_INBAND_STEREO;
    callback.func = speex_std_stereo_request_handler;
    callback.data = m_stereo;
    speex_decoder_ctl(m_decoder, SPEEX_SET_HANDLER, &callback);
    int sampleRate = rate;
    speex_decoder_ctl(m_decoder, SPEEX_SET_SAMPLING_RATE, &sampleRate);
    speex_decoder_ctl(m_decoder, SPEEX_GET_LOOKAHEAD, &m_lookahead);
    m_framesPerPacket = frames;
    m_channels = channels;
    m_extraHeaders = extra < 0 ? 0 : extra;
    if (!m_output.begin(m_withHeader, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate)))
        return refuse(m_output.error());
    return true;
}

bool CSpeexToWavJob::decode(ogg_packet& packet) {
    // Set before decoding, so the last packet still gives its samples, while step takes no packet
    // after it.
    if (packet.e_o_s) m_endOfStream = true;
    if (packet.bytes < 0 || packet.bytes > INT32_MAX) return true;
    speex_bits_read_from(&m_bits, reinterpret_cast<char*>(packet.packet), static_cast<int>(packet.bytes));
    float frame[MAX_FRAME];
    int16_t samples[MAX_FRAME];
    for (int j = 0; j < m_framesPerPacket; ++j) {
        const int result = speex_decode(m_decoder, &m_bits, frame);
        // Speex returns -1 at the end of the data and -2 for a corrupt stream. Either drops only
        // the rest of this packet, and the conversion goes on.
        if (result == -1 || result == -2) break;
        // A negative remainder means the frame was read past the packet's end, so its samples are
        // not written.
        if (speex_bits_remaining(&m_bits) < 0) break;
        // Works in place: m_frameSize mono samples become as many left and right pairs, doubling
        // the floats used in frame.
        if (m_channels == 2) speex_decode_stereo(frame, m_frameSize, m_stereo);
        const int count = m_frameSize * m_channels;
        for (int i = 0; i < count; ++i) {
            float value = frame[i];
            if (!(value > -32000.0f)) value = -32000.0f;  // NaN clamps too
            if (value > 32000.0f) value = 32000.0f;
            // Rounds to the nearest integer with halves going up: 2.5 becomes 3 and -2.5 becomes
            // -2. The clamp above keeps the result within int16_t.
            samples[i] = static_cast<int16_t>(std::floor(0.5 + value));
        }
        unsigned char bytes[MAX_FRAME * 2];
        for (int i = 0; i < count; ++i) {
            // Splitting by shifts gives little-endian bytes on any machine: -2 is 0xFFFE and is
            // stored as FE, FF.
            const uint16_t s = static_cast<uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<unsigned char>(s & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(s >> 8);
        }
        if (!m_output.append(bytes, static_cast<std::size_t>(count) * 2)) return refuse(m_output.error());
    }
    return true;
}

CConversionJob::State CSpeexToWavJob::step() {
    char* buffer = ogg_sync_buffer(&m_sync, READ_SIZE);
    if (buffer == nullptr) return fail("out of memory");
    const std::size_t got = m_input.read(buffer, READ_SIZE);
    // Bytes placed in the sync buffer count only once they are reported here, so this must come
    // before pages are taken out.
    ogg_sync_wrote(&m_sync, static_cast<long>(got));
    ogg_page page;
    while (ogg_sync_pageout(&m_sync, &page) == 1) {
        if (!m_streamOpen) {
            // The first page's serial number selects the logical stream; ogg_stream_pagein rejects
            // pages that carry another one.
            ogg_stream_init(&m_stream, ogg_page_serialno(&page));
            m_streamOpen = true;
        }
        ogg_stream_pagein(&m_stream, &page);
        ogg_packet packet;
        while (!m_endOfStream && ogg_stream_packetout(&m_stream, &packet) == 1) {
            // Packet 0 is the Speex header and packet 1 the comments. With two extra headers,
            // packets 2 and 3 are skipped too and audio starts at packet 4.
            if (m_packetCount == 0) {
                if (!setUp(packet)) return State::Failed;
            } else if (m_packetCount > 1 + static_cast<long>(m_extraHeaders)) {
                if (!decode(packet)) return State::Failed;
            }
            ++m_packetCount;
        }
    }
    // The end is a read of zero bytes, tested after the page loop. Without a decoder by then, no
    // first packet ever came out of the input.
    if (got == 0) {
        if (m_decoder == nullptr) return fail("This doesn't look like a Speex file");
        return State::Done;
    }
    return State::Running;
}
