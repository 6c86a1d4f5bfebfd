#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "media/WAVEFORMATEX.h"

#include <cstdint>
#include <memory>

class CFile;
class CWindow;

namespace platform {
class SoundBuffer;
}

// Reads a PCM WAV file piece by piece for a sound stream, from a file on
// disk or from a member of the big-file archive; in the archive it reads
// through a member reader of its own, so the archive's shared file (and its
// position) is never touched from the refill thread. Opening also makes the
// stream's looping buffer of 1.2 seconds.
//
// Threads: made and opened on the main thread; read by the stream's refill
// (one thread at a time, as the stream's busy flag guarantees).
class CStreamedWAV : public CXObject {
public:
    /// Seconds of audio the stream's buffer holds, in thousandths.
    static constexpr uint32_t BUFFER_MILLISECONDS = 1200;

    /// Opens the file; a buffer it made is handed over through buffer (null when none), its format written to
    /// format. The error code is 2000 when the file is found neither on disk nor in the archive.
    CStreamedWAV(CWindow* window, const CXString& fileName, std::unique_ptr<platform::SoundBuffer>* buffer,
                 WAVEFORMATEX* format);
    /// Closes the file.
    ~CStreamedWAV() override;
    CStreamedWAV(const CStreamedWAV&) = delete;
    CStreamedWAV& operator=(const CStreamedWAV&) = delete;

    /// Opens the file by name: on disk when it lies inside the game's folder, else the archive's member of that
    /// name; error code 2000 when neither exists. Always false: success shows as a buffer made.
    bool Open(const CXString& fileName);
    /// Parses an open file (not owned; reads come from it until Close): RIFF/WAVE, a "fmt " record of PCM the
    /// mixer plays, a "data" chunk inside the file; makes the buffer. True when the buffer was made.
    bool Open(CFile* file);
    /// Puts the reader at the first audio byte.
    void StartRead();
    /// Reads up to count bytes of audio (never past its end) into destination; the bytes read.
    int Read(int count, uint8_t* destination);
    /// Puts the reader at that many bytes into the audio (at most its length).
    void seekAudio(uint32_t offset);
    /// Bytes of audio read since the last StartRead or seekAudio.
    uint32_t getReadCount() const { return m_readCount; }
    /// Puts the reader p bytes into the file.
    void setPosition(long p);
    /// The file's position (0 without a file).
    long getPosition();
    /// Bytes of the buffer (1.2 seconds of the file's audio, whole frames).
    int GetBufferSize() const { return m_bufferSize; }
    /// Bytes of audio.
    uint32_t getAudioLength() const { return m_audioLength; }
    /// Closes the file.
    void Close();

private:
    std::unique_ptr<CFile> m_own;  // the file opened by name (on disk, or the archive's member)
    CFile* m_file = nullptr;       // the file read
    CXString m_fileName;
    CWindow* m_window;
    std::unique_ptr<platform::SoundBuffer> m_buffer;  // handed to the stream after opening
    WAVEFORMATEX* m_format;
    uint32_t m_audioLength = 0;
    int m_bufferSize = 0;
    int m_dataStart = 0;
    uint32_t m_readCount = 0;
};
