#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "media/WAVEFORMATEX.h"
#include "platform/PeriodicTimer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CStreamedWAV;
class CWindow;

namespace platform {
class SoundBuffer;
}

// A long sound played from a looping buffer of 1.2 seconds that a periodic
// timer refills every 50 ms with the part just played. A looped stream
// wraps to the start of its audio by itself; each wrap is counted and the
// main thread fires the current scene's "ONMUSICLOOPED" once per wrap
// (deliverLoops, from the frame). A stream that does not loop plays silence
// after its audio and is done once the rest has been heard.
//
// Threads: the refill (TimeFunc) runs on the timer's thread; everything else
// on the main thread. The busy flag keeps a refill and Close apart, and a
// process-wide flag keeps two refills from overlapping. Stopping the timer
// waits for a refill under way, and Close always waits for the busy flag, so
// the reader and the buffer are never freed under a refill.
class CSndStream : public CXObject {
public:
    /// The refill period in milliseconds.
    static constexpr uint32_t REFILL_MILLISECONDS = 50;

    /// An empty stream; sets up the mixer's output.
    explicit CSndStream(CWindow* window);
    /// The same, then Open; the reader's error code (2000: found nowhere) becomes the stream's.
    CSndStream(CWindow* window, const CXString& fileName);
    /// Stops and closes the stream (waiting for a refill under way).
    ~CSndStream() override;
    CSndStream(const CSndStream&) = delete;
    CSndStream& operator=(const CSndStream&) = delete;

    /// Opens the file and fills the buffer; whether it is opened.
    bool Open(const CXString& fileName);
    /// Starts the refill timer and plays the buffer from its start, looping the audio or not (nothing without
    /// a buffer). A stream that does not loop and whose audio is shorter than the buffer plays it once.
    void Play(bool loop);
    /// Done playing; the timer ends (after a refill under way) and the buffer stops.
    void Stop();
    /// The same as Stop.
    void Pause() { Stop(); }
    /// Restarts a stopped stream two buffers back from the reader's position, without looping.
    void Resume();
    /// Done playing; the timer ends; waits for the busy flag; the buffer stops; the reader and buffer go.
    void Close();
    /// Playing and not done playing.
    bool IsPlaying() const;

    /// The buffer's volume (nothing without a buffer).
    void setVolume(int volume);
    /// The buffer's pan (nothing without a buffer).
    void setPan(int pan);
    /// The buffer's frequency (nothing without a buffer).
    void setFreq(int frequency);
    /// The buffer's volume; 0 without a buffer.
    int getVolume() const;

    /// One refill: writes the part of the buffer played since the last one (timer thread).
    void TimeFunc();
    /// The music wrapped to its start: fires the current scene's "ONMUSICLOOPED" (main thread).
    virtual void loopStarted();
    /// Fires loopStarted once for each wrap recorded since the last call (main thread); how many.
    int deliverLoops();
    /// deliverLoops of every stream alive (the frame's step).
    static void deliverAllLoops();

    /// Where the next refill starts.
    int GetNextWriteOffset() const { return m_nextWriteOffset; }
    /// Bytes still to be heard after the end was found.
    int GetBytesRemaining() const { return m_bytesRemaining; }
    /// Bytes of the buffer.
    int GetBufferSize() const { return m_bufferSize; }
    /// Bits per sample of the audio.
    int GetBitsPerSample() const { return m_format.wBitsPerSample; }
    /// Whether all audio has been heard (or the stream stopped).
    bool DonePlaying() const { return m_donePlaying; }
    /// The loop flag of the last Play.
    bool IsLooped() const { return m_looped; }
    /// Whether the audio has ended (stream not looped).
    bool FoundEnd() const { return m_foundEnd; }
    /// Bytes played since the last full fill.
    int GetProgress() const { return m_progress; }
    /// The stream's buffer, or null (tests and tools).
    platform::SoundBuffer* getBuffer() const { return m_buffer.get(); }
    /// The file's format.
    const WAVEFORMATEX& getFormat() const { return m_format; }

private:
    // Makes the reader and fills the buffer.
    bool StreamBufferSetup(const CXString& fileName);
    // Fills the whole buffer from the start of the audio: looped, repeating it; not looped, silence after it.
    void FillDataBuffer(bool loop);
    // Reads audio into the part; at the end of the audio, starts it again (looped, counting the wrap) or
    // pads with silence and marks the end. The bytes of audio written.
    int fillPart(uint8_t* part, int size, bool loop);
    // Fills the bytes with the format's silence.
    void silence(uint8_t* part, uint32_t size) const;
    // Ends the refill timer (after a refill under way).
    void stopTimer();

    CWindow* m_window;
    bool m_opened = false;
    std::atomic<bool> m_playing{false};
    bool m_timerRunning = false;
    std::atomic<int> m_busy{0};
    platform::PeriodicTimer m_timer;
    std::unique_ptr<platform::SoundBuffer> m_buffer;
    std::unique_ptr<CStreamedWAV> m_reader;
    std::atomic<bool> m_foundEnd{false};
    std::atomic<bool> m_donePlaying{false};
    bool m_looped = false;
    std::atomic<int> m_progress{0};
    int m_bufferSize = 0;
    std::atomic<int> m_bytesRemaining{0};
    std::atomic<int> m_nextWriteOffset{0};
    WAVEFORMATEX m_format;
    std::atomic<int> m_loops{0};   // wraps recorded by the refill, not yet delivered

    static std::atomic<bool> s_refilling;
    static std::vector<CSndStream*> s_streams;  // every stream alive (main thread)
};
