#include "platform/SndFile.h"

#include <sndfile.h>

#include <cstring>

namespace platform {

namespace {

SoundSource& sourceOf(void* data) { return *static_cast<SoundSource*>(data); }

sf_count_t lengthOf(void* data) { return sourceOf(data).length(); }

sf_count_t seekTo(sf_count_t offset, int whence, void* data) {
    SoundSource& source = sourceOf(data);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = source.tell();
    else if (whence == SEEK_END) base = source.length();
    const int64_t target = base + offset;
    if (target < 0 || !source.seek(target)) return -1;
    return target;
}

sf_count_t readInto(void* destination, sf_count_t count, void* data) {
    return count <= 0 ? 0 : sourceOf(data).read(destination, count);
}

sf_count_t writeNothing(const void*, sf_count_t, void*) { return 0; }

sf_count_t tellOf(void* data) { return sourceOf(data).tell(); }

uint32_t littleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Whether every chunk of a RIFF file fits in the bytes that follow it ("data" may be cut short, as a file
// that was not written to its end). libsndfile spins without end on a chunk whose size runs past the end
// of the file (a "LIST" chunk seen by the fuzzer), so such files never reach it. Other files pass as they
// are; the source is back at its start either way.
bool chunksFit(SoundSource& source) {
    const int64_t length = source.length();
    unsigned char header[12];
    bool fits = true;
    if (source.seek(0) && source.read(header, 12) == 12 && std::memcmp(header, "RIFF", 4) == 0) {
        int64_t at = 12;
        unsigned char chunk[8];
        while (at + 8 <= length && source.seek(at) && source.read(chunk, 8) == 8) {
            const int64_t size = littleEndian32(chunk + 4);
            if (size > length - at - 8 && std::memcmp(chunk, "data", 4) != 0) {
                fits = false;
                break;
            }
            at += 8 + size + (size & 1);
        }
    }
    source.seek(0);
    return fits;
}

} // namespace

bool SndFile::decode(SoundSource& source, uint64_t maxBytes, DecodedSound* sound) {
    if (sound == nullptr) return false;
    *sound = DecodedSound();
    if (!chunksFit(source)) return false;
    SF_VIRTUAL_IO io{lengthOf, seekTo, readInto, writeNothing, tellOf};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (file == nullptr) return false;
    bool usable = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && (info.channels == 1 || info.channels == 2) &&
                  info.samplerate >= 100 && info.samplerate <= 200000;
    if (usable) {
        // In pieces, so that a header that promises more frames than the file holds allocates nothing for them.
        const size_t channels = static_cast<size_t>(info.channels);
        const uint64_t maxFrames = maxBytes / (2u * channels);
        constexpr sf_count_t kPiece = 4096;
        sound->channels = info.channels;
        sound->samplesPerSec = info.samplerate;
        for (;;) {
            const size_t have = sound->samples.size() / channels;
            sound->samples.resize((have + kPiece) * channels);
            const sf_count_t read = sf_readf_short(file, sound->samples.data() + have * channels, kPiece);
            sound->samples.resize((have + static_cast<size_t>(read > 0 ? read : 0)) * channels);
            if (sound->samples.size() / channels > maxFrames) usable = false;
            if (read < kPiece || !usable) break;
        }
    }
    sf_close(file);
    if (!usable) *sound = DecodedSound();
    return usable;
}

} // namespace platform
