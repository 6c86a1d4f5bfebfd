/*
 * Locates the audio bytes of a PCM WAV file and hands them out in pieces, with a playback buffer
 * sized to its format. Opening by name picks a source, keeps it in m_own and passes it to the
 * parsing Open, which sets the start and length of the data. StartRead, Read and seekAudio then
 * share m_readCount as the position within the audio, moved together with the file's own position.
 */
#include "media/CStreamedWAV.h"

#include "core/CBigFile.h"
#include "core/CBigFileMember.h"
#include "core/CDamagedFile.h"
#include "core/CFile.h"
#include "media/CSound4.h"
#include "media/CWaveChunks.h"
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"

CStreamedWAV::CStreamedWAV(CWindow* window, const CXString& fileName, std::unique_ptr<platform::SoundBuffer>* buffer,
                           WAVEFORMATEX* format)
    : m_window(window), m_format(format) {
    Open(fileName);
    if (buffer != nullptr) *buffer = std::move(m_buffer);
}

CStreamedWAV::~CStreamedWAV() { Close(); }

bool CStreamedWAV::Open(const CXString& fileName) {
    Close();
    m_buffer.reset();
    m_fileName = fileName;
    if (CSound4::isInsideGame(fileName)) {
        auto file = std::make_unique<CFile>(m_window, fileName, CFile::MODE_READ | CFile::MODE_BINARY);
        if (file->LastError() == 0) {
            // Ownership is stored first because the parsing Open keeps only a raw pointer to the
            // file.
            m_own = std::move(file);
            Open(m_own.get());
            return false;
        }
    }
    CFile::BigFileUse archive;
    CBigFileMember* member = archive.archive() != nullptr ? archive.archive()->OpenMember(fileName) : nullptr;
    if (member != nullptr && member->LastError() == 0) {
        m_own.reset(member);
        Open(m_own.get());
        return false;
    }
    // A member that opened with an error never reached m_own, so it is freed here; deleting null
    // does nothing.
    delete member;
    setErrorCode(CFile::OPEN_FAILED);
    return false;
}

bool CStreamedWAV::Open(CFile* file) {
    m_file = file;
    m_audioLength = 0;
    m_readCount = 0;
    if (file == nullptr || m_format == nullptr) return false;
    // A file that opened but holds no music the stream can play is named once for the player.
    const auto damaged = [&] {
        CDamagedFile::report(m_fileName.IsString() ? m_fileName : file->getFileName(), "sound");
        return false;
    };
    if (file->Seek(0, 0) != 0 || !CWaveChunks::readHeader(file)) return damaged();
    uint32_t size = 0;
    WAVEFORMATEX format;
    if (!CWaveChunks::find(file, "fmt ", &size) || !CWaveChunks::readFormat(file, size, &format)) return damaged();
    // Streamed music is PCM; the check also keeps the buffer's size above 0.
    if (!CWaveChunks::isPlayablePcm(format) || !CWaveChunks::find(file, "data", &size)) return damaged();
    *m_format = format;
    // Rounds down to whole frames: 1003 bytes with 4-byte frames give 1000.
    m_audioLength = size / format.nBlockAlign * format.nBlockAlign;
    m_dataStart = file->Tell();
    m_readCount = 0;
    // For 176400 bytes per second this is 211680 bytes, or 52920 frames of 4 bytes. The 64-bit
    // product cannot overflow at high byte rates.
    const uint64_t bytes = static_cast<uint64_t>(format.nAvgBytesPerSec) * BUFFER_MILLISECONDS / 1000;
    m_bufferSize = static_cast<int>(bytes / format.nBlockAlign * format.nBlockAlign);
    if (CSound4::m_pDirectSound == nullptr) return false;
    const platform::SoundFormat layout{format.nChannels, static_cast<int>(format.nSamplesPerSec), format.wBitsPerSample};
    m_buffer = CSound4::m_pDirectSound->createBuffer(layout, static_cast<uint32_t>(m_bufferSize));
    return m_buffer != nullptr;
}

void CStreamedWAV::StartRead() {
    m_readCount = 0;
    if (m_file != nullptr) m_file->Seek(m_dataStart, 0);
}

int CStreamedWAV::Read(int count, uint8_t* destination) {
    if (m_file == nullptr || destination == nullptr || count <= 0) return 0;
    // Cannot wrap below zero, as m_readCount never passes the length. With 1000 bytes of audio and
    // 900 read, a request for 300 gets at most 100, and the next one 0.
    const uint32_t left = m_audioLength - m_readCount;
    const int wanted = static_cast<uint32_t>(count) < left ? count : static_cast<int>(left);
    const int read = wanted > 0 ? m_file->Read(destination, wanted) : 0;
    if (read > 0) m_readCount += static_cast<uint32_t>(read);
    return read > 0 ? read : 0;
}

void CStreamedWAV::seekAudio(uint32_t offset) {
    // The count becomes the clamped offset, so Read still stops at the end of the audio and not in
    // chunks behind it.
    m_readCount = offset < m_audioLength ? offset : m_audioLength;
    if (m_file != nullptr) m_file->Seek(m_dataStart + static_cast<int>(m_readCount), 0);
}

void CStreamedWAV::setPosition(long p) {
    if (m_file && p >= 0) m_file->Seek(static_cast<int>(p), 0);
}

long CStreamedWAV::getPosition() { return m_file != nullptr ? m_file->Tell() : 0; }

void CStreamedWAV::Close() {
    // The raw pointer is cleared along with the file it may point to; Read returns 0 from then on.
    m_file = nullptr;
    m_own.reset();
}
