/*
 * Decodes an Ogg Vorbis stream to PCM a step at a time, with libvorbisfile reading through
 * callbacks that forward to a CByteStream. The first step opens the decoder and begins the output;
 * later ones append samples until the stream ends. Finishing the writer is left to the caller.
 */
#include "installer/COggToWavJob.h"

#include "installer/CByteSource.h"
#include "installer/CWavWriter.h"

#include <cstdint>

namespace {

size_t readCallback(void* data, size_t size, size_t count, void* source) {
    if (size == 0 || count == 0) return 0;
    // A product too large for size_t is rounded down to a whole number of items, and the division
    // below reports items rather than bytes, as fread does.
    const size_t bytes = count > SIZE_MAX / size ? SIZE_MAX / size * size : size * count;
    return static_cast<CByteStream*>(source)->read(data, bytes) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    return static_cast<CByteStream*>(source)->seek(offset, whence) ? 0 : -1;
}

// The job only borrows the stream, so ov_clear must find nothing to close.
int closeCallback(void*) { return 0; }

long tellCallback(void* source) { return static_cast<long>(static_cast<CByteStream*>(source)->tell()); }

constexpr int READ_SIZE = 4096;
constexpr int READS_PER_STEP = 16;

} // namespace

COggToWavJob::COggToWavJob(CByteStream& input, CWavWriter& output) : m_input(input), m_output(output) {}

COggToWavJob::~COggToWavJob() {
    if (m_open) ov_clear(&m_file);
}

CConversionJob::State COggToWavJob::step() {
    if (!m_open) {
        const ov_callbacks callbacks{readCallback, seekCallback, closeCallback, tellCallback};
        if (ov_open_callbacks(&m_input, &m_file, nullptr, 0, callbacks) < 0)
            return fail("Input does not appear to be an Ogg bitstream.");
        m_open = true;
        const vorbis_info* info = ov_info(&m_file, -1);
        if (info == nullptr) return fail("no stream information");
        // Every header field must hold its value: channels and block size in 16 bits, rate and bytes per
        // second in 32.
        const int64_t channels = info->channels, rate = info->rate;
        // A sample takes two bytes, so stereo at 44100 Hz gives a block of 4 and 176400 bytes per
        // second. The sums are made in 64 bits so that they cannot wrap before the comparison.
        if (channels < 1 || channels * 2 > 0xFFFF || rate < 1 || rate * channels * 2 > 0xFFFFFFFFLL)
            return fail("stream format does not fit a WAV header");
        if (!m_output.begin(true, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate)))
            return fail(m_output.error());
        return State::Running;
    }
    char buffer[READ_SIZE];
    for (int i = 0; i < READS_PER_STEP; ++i) {
        // The arguments ask for little-endian (0), two-byte, signed (1) samples. A call may return
        // less than the buffer holds, so got decides what is appended.
        const long got = ov_read(&m_file, buffer, READ_SIZE, 0, 2, 1, &m_section);
        if (got == 0) return State::Done;
        if (got == OV_HOLE) continue;
        if (got < 0) return fail("damaged Vorbis stream");
        if (!m_output.append(buffer, static_cast<std::size_t>(got))) return fail(m_output.error());
    }
    return State::Running;
}
