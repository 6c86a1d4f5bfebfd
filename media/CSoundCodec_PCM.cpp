/*
 * Walks the WAV chunks in order, "fmt " before "data", and copies the samples unchanged.
 */
#include "media/CSoundCodec_PCM.h"

#include "core/CDataBuffer.h"
#include "core/CFile.h"
#include "media/CWaveChunks.h"

void CSoundCodec_PCM::decode(CFile* file) {
    flush();
    m_format = WAVEFORMATEX();
    uint32_t size = 0;
    if (file == nullptr || file->Seek(0, 0) != 0 || !CWaveChunks::readHeader(file)) return;
    if (!CWaveChunks::find(file, "fmt ", &size) || !CWaveChunks::readFormat(file, size, &m_format)) return;
    if (!CWaveChunks::isPlayablePcm(m_format) || !CWaveChunks::find(file, "data", &size)) return;
    // Drops an incomplete last frame: 10 bytes with a block of 4 give 2 frames, so 8 bytes are
    // read.
    const uint32_t frames = size / m_format.nBlockAlign;
    const uint32_t bytes = frames * m_format.nBlockAlign;
    if (bytes == 0 || bytes > static_cast<uint32_t>(MAX_DATA_BYTES)) return;
    auto* data = new CDataBuffer(static_cast<int>(bytes), 1);
    if (file->Read(data->getBuffer(), static_cast<int>(bytes)) != static_cast<int>(bytes)) {
        delete data;
        return;
    }
    // Set only after a full read, so a short file leaves m_data null.
    m_data = data;
}
