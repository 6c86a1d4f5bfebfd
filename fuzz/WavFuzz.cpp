// Bytes as a WAV file through the sound codecs (the codec its format tag
// selects: PCM or Microsoft ADPCM through libsndfile), then into a mixer
// buffer that plays a few frames; and the same bytes through the music
// stream's reader, read to the end in pieces.
#include "core/CDataBuffer.h"
#include "fuzz/MemoryFile.h"
#include "media/CSound4.h"
#include "media/CSoundCodec.h"
#include "media/CStreamedWAV.h"
#include "media/CWaveChunks.h"
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool codecs = (CSoundCodec::init_codecs(), true);
    static platform::Mixer mixer;
    static platform::Mixer* streams = CSound4::CreateDirectSoundInterface(nullptr, false);
    (void)codecs;
    (void)streams;
    {
        fuzz::MemoryFile file(data, size);
        std::unique_ptr<platform::SoundBuffer> buffer;
        WAVEFORMATEX format;
        CStreamedWAV reader(nullptr, CXString(), &buffer, &format);
        if (reader.Open(&file)) {
            reader.StartRead();
            uint8_t piece[4096];
            while (reader.Read(static_cast<int>(sizeof piece), piece) > 0) {
            }
        }
    }
    fuzz::MemoryFile file(data, size);
    CSoundCodec* codec = CSoundCodec::getCodec(CWaveChunks::formatTag(&file));
    if (codec == nullptr) return 0;
    codec->decode(&file);
    if (CDataBuffer* decoded = codec->getBufferIfc()) {
        const WAVEFORMATEX* f = codec->getDesc();
        auto buffer = mixer.createBuffer(platform::SoundFormat{f->nChannels, static_cast<int>(f->nSamplesPerSec), f->wBitsPerSample},
                                         static_cast<uint32_t>(decoded->getMemoryUsage()));
        uint8_t *part1, *part2;
        uint32_t size1, size2;
        if (buffer && buffer->lock(0, buffer->size(), &part1, &size1, &part2, &size2)) {
            std::memcpy(part1, decoded->getBuffer(), size1);
            buffer->unlock();
            buffer->setFrequency(static_cast<int>(f->nSamplesPerSec) * 3 / 2);
            buffer->play(true);
            int16_t out[2 * 64];
            mixer.mix(out, 64);
        }
    }
    codec->flush();
    return 0;
}
