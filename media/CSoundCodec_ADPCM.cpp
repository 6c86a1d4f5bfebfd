/*
 * Decodes through an adapter that lets libsndfile pull bytes from the open CFile, then describes
 * the samples as plain PCM. The old data and format are cleared first, so a decode that returns
 * early leaves no data behind.
 */
#include "media/CSoundCodec_ADPCM.h"

#include "core/CDataBuffer.h"
#include "core/CFile.h"
#include "media/CWaveChunks.h"
#include "platform/SndFile.h"

#include <cstring>

namespace {

// The engine's file as libsndfile reads it.
class FileSource : public platform::SoundSource {
public:
    explicit FileSource(CFile* file) : m_file(file) {}
    int64_t length() override { return m_file->Length(); }
    int64_t tell() override { return m_file->Tell(); }
    bool seek(int64_t position) override {
        // The position is checked against the file's length before it is narrowed to int.
        return position >= 0 && position <= m_file->Length() && m_file->Seek(static_cast<int>(position), 0) == 0;
    }
    int64_t read(void* destination, int64_t count) override {
        // Read takes an int, so one call asks for at most 1073741824 bytes; the caller learns the
        // real count from the result.
        const int64_t chunk = count > (1 << 30) ? (1 << 30) : count;
        return m_file->Read(destination, static_cast<int>(chunk));
    }

private:
    CFile* m_file;
};

} // namespace

void CSoundCodec_ADPCM::decode(CFile* file) {
    flush();
    m_format = WAVEFORMATEX();
    if (file == nullptr || file->Seek(0, 0) != 0) return;
    FileSource source(file);
    platform::DecodedSound sound;
    if (!platform::SndFile::decode(source, MAX_DATA_BYTES, &sound) || sound.samples.empty()) return;
    const int bytes = static_cast<int>(sound.samples.size() * sizeof(int16_t));
    m_format.wFormatTag = CWaveChunks::TAG_PCM;
    m_format.nChannels = static_cast<uint16_t>(sound.channels);
    m_format.nSamplesPerSec = static_cast<uint32_t>(sound.samplesPerSec);
    m_format.wBitsPerSample = 16;
    // Two bytes per sample: stereo at 44100 gives a block of 4 bytes and 176400 bytes per second.
    m_format.nBlockAlign = static_cast<uint16_t>(2 * sound.channels);
    m_format.nAvgBytesPerSec = m_format.nBlockAlign * m_format.nSamplesPerSec;
    m_format.cbSize = 0;
    m_data = new CDataBuffer(reinterpret_cast<const char*>(sound.samples.data()), bytes, 1);
}

void CSoundCodec_ADPCM::initialize(CWindow*) {}

void CSoundCodec_ADPCM::done() {}
