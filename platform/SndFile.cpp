#include "platform/SndFile.h"

#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

namespace {

uint32_t littleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t littleEndian16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void putLittleEndian32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// The largest "fmt " chunk: the format record (18 bytes) and the most extra bytes its 16-bit count can name.
constexpr uint32_t kMaxFormatBytes = 18 + 0xFFFF;

// What libsndfile is shown of a WAV file: a canonical file made of a header of our own ("RIFF", "WAVE", the
// "fmt " chunk copied from the file, the "data" chunk's header) followed by the bytes of the file's "data"
// chunk, read from the source where they lie. Nothing else of the file reaches the library, so no other chunk
// can steer its parser. As on disk, a seek past the end succeeds and reads there find nothing.
struct CanonicalView {
    SoundSource& source;
    std::string header;
    int64_t dataStart = 0;   // where the data lies in the source
    int64_t dataLength = 0;  // its bytes in the view (those the source holds)
    int64_t position = 0;

    int64_t length() const { return static_cast<int64_t>(header.size()) + dataLength; }
};

// Walks the source's chunks ("RIFF", "WAVE", then each chunk's header, its data skipped with the pad byte
// after an odd size) to the first "fmt " chunk and the first "data" chunk after it, and builds the view's
// header from them. The format record must lie whole in the file, hold 16 to kMaxFormatBytes bytes and
// describe 1 or 2 channels at 100 to 200000 samples a second with a non-zero block; a "data" chunk may be cut
// short by the file's end (a file not written to its end) and the view then holds what is there. False when
// the file is no such WAV file; the source is back at its start either way.
bool buildView(CanonicalView& view) {
    SoundSource& source = view.source;
    const int64_t length = source.length();
    unsigned char riff[12];
    bool found = source.seek(0) && source.read(riff, 12) == 12 && std::memcmp(riff, "RIFF", 4) == 0 &&
                 std::memcmp(riff + 8, "WAVE", 4) == 0;
    std::string format;
    int64_t at = 12;
    bool haveFormat = false;
    bool haveData = false;
    unsigned char chunk[8];
    while (found && !haveData && at <= length - 8 && source.seek(at) && source.read(chunk, 8) == 8) {
        const int64_t size = littleEndian32(chunk + 4);
        const int64_t left = length - at - 8;
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > left || size > kMaxFormatBytes) {
                found = false;
                break;
            }
            format.resize(static_cast<size_t>(size));
            if (source.read(format.data(), size) != size) {
                found = false;
                break;
            }
            haveFormat = true;
        } else if (haveFormat && std::memcmp(chunk, "data", 4) == 0) {
            view.dataStart = at + 8;
            view.dataLength = size < left ? size : left;
            haveData = true;
            break;
        }
        at += 8 + size + (size & 1);
    }
    source.seek(0);
    if (!found || !haveFormat || !haveData) return false;
    const auto* record = reinterpret_cast<const unsigned char*>(format.data());
    const int channels = littleEndian16(record + 2);
    const uint32_t rate = littleEndian32(record + 4);
    const int blockAlign = littleEndian16(record + 12);
    if (channels < 1 || channels > 2 || rate < 100 || rate > 200000 || blockAlign == 0) return false;

    const bool padded = (format.size() & 1) != 0;
    const int64_t riffSize = 4 + 8 + static_cast<int64_t>(format.size()) + (padded ? 1 : 0) + 8 + view.dataLength;
    if (riffSize > UINT32_MAX) return false;
    std::string& out = view.header;
    out = "RIFF";
    putLittleEndian32(out, static_cast<uint32_t>(riffSize));
    out += "WAVEfmt ";
    putLittleEndian32(out, static_cast<uint32_t>(format.size()));
    out += format;
    if (padded) out.push_back('\0');
    out += "data";
    putLittleEndian32(out, static_cast<uint32_t>(view.dataLength));
    return true;
}

CanonicalView& viewOf(void* data) { return *static_cast<CanonicalView*>(data); }

sf_count_t lengthOf(void* data) { return viewOf(data).length(); }

sf_count_t seekTo(sf_count_t offset, int whence, void* data) {
    CanonicalView& view = viewOf(data);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = view.position;
    else if (whence == SEEK_END) base = view.length();
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
    view.position = base + offset;
    return view.position;
}

sf_count_t readInto(void* destination, sf_count_t count, void* data) {
    CanonicalView& view = viewOf(data);
    auto* out = static_cast<unsigned char*>(destination);
    sf_count_t done = 0;
    const auto headerSize = static_cast<int64_t>(view.header.size());
    // The header from memory, then the data from the source.
    if (count > 0 && view.position < headerSize) {
        const int64_t n = count < headerSize - view.position ? count : headerSize - view.position;
        std::memcpy(out, view.header.data() + view.position, static_cast<size_t>(n));
        view.position += n;
        done += n;
    }
    const int64_t end = view.length();
    if (done < count && view.position >= headerSize && view.position < end) {
        const int64_t wanted = count - done < end - view.position ? count - done : end - view.position;
        if (view.source.seek(view.dataStart + (view.position - headerSize))) {
            const int64_t read = view.source.read(out + done, wanted);
            if (read > 0) {
                view.position += read;
                done += read;
            }
        }
    }
    return done;
}

sf_count_t writeNothing(const void*, sf_count_t, void*) { return 0; }

sf_count_t tellOf(void* data) { return viewOf(data).position; }

} // namespace

bool SndFile::decode(SoundSource& source, uint64_t maxBytes, DecodedSound* sound) {
    if (sound == nullptr) return false;
    *sound = DecodedSound();
    CanonicalView view{source, {}};
    if (!buildView(view)) return false;
    SF_VIRTUAL_IO io{lengthOf, seekTo, readInto, writeNothing, tellOf};
    SF_INFO info{};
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
