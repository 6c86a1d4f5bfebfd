#include "platform/SndFile.h"

#include <sndfile.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The source as libsndfile expects a file to behave: a seek past the end succeeds and reads there find
// nothing, as on disk. (Refused seeks made libsndfile read the bytes of a "data" chunk that runs past the end
// of the file as further chunks, and spin on one of them.)
struct FileView {
    SoundSource& source;
    int64_t position = 0;
};

FileView& viewOf(void* data) { return *static_cast<FileView*>(data); }

sf_count_t lengthOf(void* data) { return viewOf(data).source.length(); }

sf_count_t seekTo(sf_count_t offset, int whence, void* data) {
    FileView& view = viewOf(data);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = view.position;
    else if (whence == SEEK_END) base = view.source.length();
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
    view.position = base + offset;
    return view.position;
}

sf_count_t readInto(void* destination, sf_count_t count, void* data) {
    FileView& view = viewOf(data);
    if (count <= 0 || view.position >= view.source.length() || !view.source.seek(view.position)) return 0;
    const int64_t read = view.source.read(destination, count);
    if (read > 0) view.position += read;
    return read > 0 ? read : 0;
}

sf_count_t writeNothing(const void*, sf_count_t, void*) { return 0; }

sf_count_t tellOf(void* data) { return viewOf(data).position; }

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
    FileView view{source};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &view);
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
