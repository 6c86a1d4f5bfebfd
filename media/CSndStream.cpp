/*
 * Streams a WAV through a sound buffer used as a ring. Opening creates the reader and buffer and
 * primes them; playing refills the buffer from the start and runs a timer whose callback
 * overwrites the stretch the play cursor has passed with new audio or silence. The callback and
 * the controlling calls share atomic flags and offsets, so the timer is stopped before the stream
 * is repositioned or released. Restarts of looped audio are merely counted in the callback;
 * deliverLoops later turns the count into script signals.
 */
#include "media/CSndStream.h"

#include "media/CSound4.h"
#include "media/CStreamedWAV.h"
#include "platform/DebugOutput.h"
#include "platform/SoundBuffer.h"
#include "script/CMC_Application.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

std::atomic<bool> CSndStream::s_refilling{false};
std::vector<CSndStream*> CSndStream::s_streams;

CSndStream::CSndStream(CWindow* window) : m_window(window) {
    CSound4::CreatePrimarySoundBuffer(window);
    // The list doubles as the record of live streams: deliverLoops looks itself up here to learn
    // whether a script deleted it.
    s_streams.push_back(this);
}

CSndStream::CSndStream(CWindow* window, const CXString& fileName) : CSndStream(window) {
    Open(fileName);
}

CSndStream::~CSndStream() {
    s_streams.erase(std::remove(s_streams.begin(), s_streams.end(), this), s_streams.end());
    Stop();
    Close();
}

bool CSndStream::Open(const CXString& fileName) {
    if (StreamBufferSetup(fileName)) {
        m_opened = true;
        m_buffer->setCurrentPosition(0);
    }
    return m_opened;
}

bool CSndStream::StreamBufferSetup(const CXString& fileName) {
    // The reader gets the addresses of the buffer and format members and fills them in, so success
    // needs both a zero error and a buffer.
    m_reader = std::make_unique<CStreamedWAV>(m_window, fileName, &m_buffer, &m_format);
    if (m_reader->LastError() == 0 && m_buffer) {
        m_bufferSize = m_reader->GetBufferSize();
        m_foundEnd = false;
        m_donePlaying = false;
        m_bytesRemaining = 0;
        FillDataBuffer(true);
        return true;
    }
    // The error is copied before the reader holding it is released.
    setErrorCode(m_reader->LastError());
    m_reader.reset();
    m_buffer.reset();
    return false;
}

void CSndStream::silence(uint8_t* part, uint32_t size) const {
    // Unsigned 8-bit samples rest at 0x80, wider signed ones at 0.
    if (part != nullptr && size > 0) std::memset(part, m_format.wBitsPerSample == 8 ? 0x80 : 0, size);
}

void CSndStream::FillDataBuffer(bool loop) {
    uint8_t *part1, *part2;
    uint32_t size1, size2;
    if (!m_buffer || !m_reader || !m_buffer->lock(0, m_buffer->size(), &part1, &size1, &part2, &size2)) return;
    // Silence goes in first, so a short read leaves quiet after the audio instead of old samples.
    silence(part1, size1);
    m_reader->StartRead();
    int filled = m_reader->Read(static_cast<int>(size1), part1);
    if (loop) {
        // Audio shorter than the buffer repeats until the buffer is full.
        while (filled < static_cast<int>(size1)) {
            m_reader->StartRead();
            const int read = m_reader->Read(static_cast<int>(size1) - filled, part1 + filled);
            // Without this exit, audio that yields no bytes would loop forever.
            if (read <= 0) break;
            filled += read;
        }
    } else if (filled < static_cast<int>(size1)) {
        m_foundEnd = true;
        m_bytesRemaining = filled;
    }
    m_buffer->unlock();
    // Write offset and play cursor both begin at 0, which TimeFunc reads as nothing played yet.
    m_nextWriteOffset = 0;
    m_progress = 0;
}

void CSndStream::stopTimer() {
    if (!m_timerRunning) return;
    m_timer.stop();  // returns after a refill under way
    m_timerRunning = false;
}

void CSndStream::Play(bool loop) {
    if (!m_buffer) return;
    stopTimer();
    m_buffer->stop();
    // From the start of the audio, filled for this loop mode.
    m_looped = loop;
    m_foundEnd = false;
    m_donePlaying = false;
    m_bytesRemaining = 0;
    FillDataBuffer(loop);
    m_buffer->setCurrentPosition(0);
    m_timerRunning = m_timer.start(REFILL_MILLISECONDS, [this] { TimeFunc(); });
    m_buffer->play(true);
    m_playing = true;
}

// Keeps the reader and buffer, so Resume can continue from the reader's position. Marking the
// stream done first makes a refill still under way write silence for its remaining parts.
void CSndStream::Stop() {
    if (!m_buffer) return;
    m_donePlaying = true;
    stopTimer();
    if (m_playing) {
        m_playing = false;
        m_buffer->stop();
    }
}

void CSndStream::Resume() {
    if (!m_buffer || !m_reader) return;
    stopTimer();
    m_foundEnd = false;
    m_donePlaying = false;
    m_bytesRemaining = 0;
    const uint32_t back = 2u * static_cast<uint32_t>(m_bufferSize);
    const uint32_t read = m_reader->getReadCount();
    uint8_t *part1, *part2;
    uint32_t size1, size2;
    if (m_buffer->lock(0, m_buffer->size(), &part1, &size1, &part2, &size2)) {
        silence(part1, size1);
        // The reader runs ahead of what has been heard, so reading restarts two buffer lengths
        // back. With a buffer of 1000 bytes and 5000 read it seeks to 3000; with 1500 read it
        // seeks to 0, where the unsigned subtraction would wrap.
        m_reader->seekAudio(read > back ? read - back : 0);
        m_reader->Read(static_cast<int>(size1), part1);
        m_buffer->unlock();
    }
    m_nextWriteOffset = 0;
    m_progress = 0;
    m_buffer->setCurrentPosition(0);
    m_buffer->play(false);
    m_playing = true;
}

void CSndStream::Close() {
    m_donePlaying = true;
    stopTimer();
    // A refill started some other way (or still finishing) holds the busy flag: wait for it.
    while (m_busy.exchange(1) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_playing) {
        m_playing = false;
        if (m_buffer) m_buffer->stop();
    }
    // Released while the busy flag is held, so a callback arriving now leaves before touching
    // either object.
    m_reader.reset();
    m_buffer.reset();
    m_opened = false;
    m_busy = 0;
}

// The refill callback sets the done flag when the audio runs out but leaves the playing flag to
// Stop or Close, so both are tested.
bool CSndStream::IsPlaying() const { return m_playing && !m_donePlaying; }

void CSndStream::setVolume(int volume) {
    if (m_buffer) m_buffer->setVolume(volume);
}

void CSndStream::setPan(int pan) {
    if (m_buffer) m_buffer->setPan(pan);
}

void CSndStream::setFreq(int frequency) {
    if (m_buffer) m_buffer->setFrequency(frequency);
}

int CSndStream::getVolume() const { return m_buffer ? m_buffer->getVolume() : 0; }

// Fills the whole part and returns how many bytes are audio, the rest being silence.
int CSndStream::fillPart(uint8_t* part, int size, bool loop) {
    int got = m_reader->Read(size, part);
    if (got >= size) return got;
    if (loop) {
        // The audio ended: on from its start, after the bytes already read.
        while (got < size) {
            m_reader->StartRead();
            const int read = m_reader->Read(size - got, part + got);
            if (read <= 0) break;
            // Counted once a restart has yielded bytes. For a 1000-byte part, 300-byte audio and a
            // first read of 200, the restarts give 300, 300 and 200: three loops.
            m_loops.fetch_add(1);
            got += read;
        }
        silence(part + got, static_cast<uint32_t>(size - got));
    } else {
        silence(part + got, static_cast<uint32_t>(size - got));
        m_foundEnd = true;
    }
    return got;
}

void CSndStream::TimeFunc() {
    // Skipping a tick loses nothing, as the next one measures from the same write offset.
    if (s_refilling.exchange(true)) return;  // another stream's refill runs
    if (m_busy.exchange(1) != 0) {           // Close works on this stream
        s_refilling = false;
        return;
    }
    const int size = m_bufferSize;
    const int cursor = m_buffer && m_reader ? static_cast<int>(m_buffer->getCurrentPosition()) : m_nextWriteOffset.load();
    const int next = m_nextWriteOffset;
    // Equal offsets count as no progress, so ticks must come more often than the buffer takes to
    // play through.
    if (size > 0 && cursor != next) {
        // The end was read and its last byte has been passed.
        if (m_foundEnd && m_bytesRemaining == 0) {
            m_donePlaying = true;
        } else {
            // Distance around the ring: with size 1000, offset 900 and cursor 100, 200 bytes were
            // played, and the lock returns them as two parts of 100.
            const int played = (cursor - next + size) % size;
            m_progress += played;
            uint8_t* parts[2];
            uint32_t sizes[2];
            if (!m_buffer->lock(static_cast<uint32_t>(next), static_cast<uint32_t>(played), &parts[0], &sizes[0], &parts[1],
                                &sizes[1])) {
                platform::DebugOutput::write("TimeFunc() could not lock DirectSoundBuffer");
            } else {
                if (m_foundEnd) {
                    m_bytesRemaining = std::max(0, m_bytesRemaining - played);
                    silence(parts[0], sizes[0]);
                    silence(parts[1], sizes[1]);
                } else {
                    int offset = 0;
                    for (int i = 0; i < 2; ++i) {
                        if (sizes[i] == 0) continue;
                        if (m_donePlaying || m_foundEnd) {
                            silence(parts[i], sizes[i]);
                        } else {
                            // With size 1000, 200 played, a full first part of 100 and 40 bytes
                            // written to the second, 800 + 100 + 40 = 940 bytes remain.
                            const int written = fillPart(parts[i], static_cast<int>(sizes[i]), m_looped);
                            // The audio ended here: what is left to hear runs from the play cursor to its last byte.
                            if (m_foundEnd) m_bytesRemaining = (size - played) + offset + written;
                        }
                        offset += static_cast<int>(sizes[i]);
                    }
                }
                m_buffer->unlock();
                // Advanced only after a successful lock, so a failed one leaves these bytes to the
                // next tick.
                m_nextWriteOffset = (next + played) % size;
            }
        }
    }
    m_busy = 0;
    s_refilling = false;
}

void CSndStream::loopStarted() {
    CApplication* application = m_window != nullptr ? m_window->GetApplicationInterface() : nullptr;
    CMC_Application* script = application != nullptr ? application->getMCApplicationIfc() : nullptr;
    CMC_Scene* episode = script != nullptr ? script->getCurrentScene() : nullptr;
    CMC_Scene* scene = episode != nullptr ? episode->getCurrentScene() : nullptr;
    // The signal goes to the scene inside the current episode; with any link missing, it is
    // dropped.
    if (scene != nullptr) scene->onSignal(CXString("ONMUSICLOOPED"));
}

int CSndStream::deliverLoops() {
    // Taking the count in one exchange leaves loops that finish during delivery for the next call.
    const int loops = m_loops.exchange(0);
    for (int i = 0; i < loops; ++i) {
        loopStarted();
        // The scene's script may have stopped the music, deleting this stream.
        if (std::find(s_streams.begin(), s_streams.end(), this) == s_streams.end()) return i + 1;
    }
    return loops;
}

void CSndStream::deliverAllLoops() {
    // Iterates over a copy, because scripts run by a delivery may add or delete streams; each
    // pointer is looked up in the live list before use.
    const std::vector<CSndStream*> streams = s_streams;
    for (CSndStream* stream : streams) {
        if (std::find(s_streams.begin(), s_streams.end(), stream) != s_streams.end()) stream->deliverLoops();
    }
}
