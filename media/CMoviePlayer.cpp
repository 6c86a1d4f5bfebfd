/*
 * Plays a movie file on a surface, with its sound as the clock when there is any and the system
 * ticks otherwise. A thread decodes and converts the newest due frame into m_back, the window's
 * timer copies it to the surface and sends the events, and a refill timer feeds the looping sound
 * buffer. m_streamMutex guards the stream and its clock, m_soundMutex the sound buffer and
 * m_backMutex the picture; where they nest, the stream's is taken first. The thread must be ended
 * before the stream is closed or replaced.
 */
#include "media/CMoviePlayer.h"

#include "core/CFile.h"
#include "media/CSound4.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Mixer.h"
#include "platform/MovieDecoder.h"
#include "platform/SoundBuffer.h"
#include "shell/CPath.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr uint32_t kSoundFrameBytes = 4;  // stereo, 16-bit
// Dividing before multiplying by the frame size keeps the buffer a whole number of sound frames.
constexpr uint32_t kSoundBytes =
    platform::MovieDecoder::AUDIO_RATE * CMoviePlayer::SOUND_BUFFER_MILLISECONDS / 1000 * kSoundFrameBytes;
// Packets one update pass may read: enough to catch up, never a long stall on a strange file.
constexpr int kPassPackets = 64;
// Packets read ahead when the stream starts or moves, to fill the sound buffer.
constexpr int kStartPackets = 512;
// Frames decoded ahead at most.
constexpr size_t kFramesAhead = 16;

} // namespace

CMoviePlayer::CMoviePlayer(CWindow* window)
    : CDirectDrawSurface(window), CPlayable(window), m_decoder(std::make_unique<platform::MovieDecoder>()),
      m_timerId(CXTimer::newId()) {}

CMoviePlayer::CMoviePlayer(CWindow* window, const CXString& name) : CMoviePlayer(window) { load(name); }

CMoviePlayer::~CMoviePlayer() {
    endAllLoans();
    // Ends the thread before release closes the decoder; destroying a std::thread that is still
    // joinable would end the program. No event is sent from a destructor.
    CMoviePlayer::stop(false);
    release();
}

bool CMoviePlayer::hasMovie() const { return m_decoder->isOpen(); }

// Expects the thread to have ended: both callers run stop first.
void CMoviePlayer::release() {
    stopSound();
    {
        std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
        m_decoder->close();
        m_running = false;
        m_clockBase = 0;
    }
    m_sound.reset();
    {
        std::lock_guard<std::mutex> lock(m_backMutex);
        m_back.clear();
    }
    m_width = m_height = 0;
    create_surface(false);
}

bool CMoviePlayer::load(const CXString& name) {
    Invalidate();
    // A movie that plays ends first: its thread and timers never see the stream change under them.
    stop(false);
    // The old movie is gone before the new name is checked, so a refused name leaves the player
    // empty.
    release();
    CXString path;
    if (!resolveName(name, &path)) return false;
    std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
    if (!m_decoder->open(path.view())) return false;
    CWindow* window = getWindow();
    const int screenBpp = window != nullptr ? window->GetBpp() : 16;
    // Only a 15-bit screen gets 5-5-5 pixels; any other depth, or no window, gets 5-6-5. Both take
    // 2 bytes.
    m_rgb555 = screenBpp == 15;
    SetBpp(m_rgb555 ? 15 : 16);
    m_width = m_decoder->width();
    m_height = m_decoder->height();
    create_surface(true);
    {
        std::lock_guard<std::mutex> back(m_backMutex);
        m_back.assign(static_cast<size_t>(m_width) * m_height, 0);
    }
    // Without audio or a mixer m_sound stays null, and clockNow counts ticks instead.
    platform::Mixer* mixer = m_decoder->hasAudio() ? CSound4::CreatePrimarySoundBuffer(window) : nullptr;
    if (mixer != nullptr) {
        platform::SoundFormat format;
        format.channels = 2;
        format.samplesPerSec = platform::MovieDecoder::AUDIO_RATE;
        format.bitsPerSample = 16;
        m_sound = mixer->createBuffer(format, kSoundBytes);
    }
    // Without a buffer to play it in, the sound is not decoded at all.
    m_decoder->decodeAudio(m_sound != nullptr);
    return true;
}

bool CMoviePlayer::resolveName(const CXString& name, CXString* path) {
    if (!name.IsString()) return false;
    const std::string_view text = name.view();
    // A drive, a stream or a protocol ("http:", "concat:") names no file of the game; neither does a root.
    if (text.find(':') != std::string_view::npos || text.front() == '\\' || text.front() == '/') return false;
    // The test is made on the full path, against the CD path or, when none is set, the current
    // directory.
    const CXString full = CPath::getFullPath(CFile::getCurrentDirectory(), name);
    CXString game = CWindow::getCDPath();
    if (!game.IsString()) game = CFile::getCurrentDirectory();
    if (!platform::FileSystem::isInside(game.view(), full.view())) return false;
    *path = full;
    return true;
}

void CMoviePlayer::endThread() {
    // play and stop both call this, so having no thread is normal.
    if (!m_thread.joinable()) return;
    {
        // Setting the flag under the mutex keeps the thread from missing it between its test and
        // its sleep.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_stopRequest = true;
    }
    m_wake.notify_all();
    // The caller must not hold m_streamMutex here: the thread may be waiting for it in pass, and
    // the join would never return.
    m_thread.join();
    // Cleared for the next thread, which would otherwise leave its loop at once.
    m_stopRequest = false;
}

void CMoviePlayer::stopSound() {
    // The refill timer stops before the lock is taken, because its callback takes the same mutex.
    m_refill.stop();
    std::lock_guard<std::mutex> lock(m_soundMutex);
    if (m_sound) m_sound->stop();
}

void CMoviePlayer::play(CXString) { play(); }

void CMoviePlayer::play() {
    if (!hasMovie()) {
        // With nothing to play, listeners still get FINISHED.
        stop(true);
        return;
    }
    // Assigning to a std::thread that is still joinable would end the program, so an earlier run
    // is joined first.
    endThread();
    stopSound();
    {
        std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
        m_finished = false;
        m_frameUpdated = false;
        // Set before the seek, because seekLocked starts the sound only while running.
        m_running = true;
        seekLocked(0);
    }
    if (CXTimer* timers = getWindow() != nullptr ? getWindow()->GetTimerInterface() : nullptr) {
        timers->remove(m_timerId);
        timers->add(m_timerId, TIMER_MILLISECONDS, static_cast<CTimerNotificator*>(this));
        m_timerOn = true;
    }
    if (m_sound) m_refill.start(REFILL_MILLISECONDS, [this] { refillSound(); });
    m_thread = std::thread([this] { run(); });
    // A listener of STARTED may delete the player; the handle tells whether its members can still
    // be used.
    CLentHandle<CPlayable> alive(this);
    notify(STARTED);
    if (!alive) return;
    Invalidate();
}

void CMoviePlayer::stop(bool notifyFinish) {
    m_finished = false;
    endThread();
    if (m_timerOn) {
        if (CXTimer* timers = getWindow() != nullptr ? getWindow()->GetTimerInterface() : nullptr) timers->remove(m_timerId);
        m_timerOn = false;
    }
    stopSound();
    {
        std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
        // A silent movie's clock is frozen while m_running still holds, since clockNow returns the
        // bare base afterwards.
        if (m_running && !m_sound) m_clockBase = clockNow();
        m_running = false;
    }
    // The event comes last, so nothing here touches the player after a listener may have deleted
    // it.
    if (notifyFinish) notify(FINISHED);
}

void CMoviePlayer::pause() {
    std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
    if (!hasMovie() || !m_running) return;
    if (m_sound) {
        std::lock_guard<std::mutex> sound(m_soundMutex);
        // Counts what was played up to now before the buffer stops. The thread and the timer stay,
        // which is how resume tells a pause from a stop.
        advanceSound();
        m_sound->stop();
    } else {
        m_clockBase = clockNow();
    }
    m_running = false;
}

void CMoviePlayer::resume() {
    std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
    // Only a paused movie resumes: a stopped one has no thread and no timer to run with (PLAY starts it).
    if (!hasMovie() || m_running || !m_thread.joinable()) return;
    // Counting starts again from now, so the time spent paused is not added to a silent movie's
    // clock.
    m_clockTick = platform::Clock::ticks();
    m_running = true;
    if (m_sound) {
        std::lock_guard<std::mutex> sound(m_soundMutex);
        m_sound->play(true);
    }
}

bool CMoviePlayer::isPlaying() { return hasMovie() && m_running.load(); }

void CMoviePlayer::seek(int position) { seekTime(position); }

void CMoviePlayer::seekTime(int64_t time) {
    std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
    if (!hasMovie()) return;
    seekLocked(time);
}

// setRange(1000, 3000) jumps back to 1000 ms once the clock passes 3000. A stop of -1 repeats the
// whole movie, and 0 plays to the end and finishes.
void CMoviePlayer::setRange(int64_t startMs, int64_t stopMs) {
    m_rangeStart = startMs * UNITS_PER_MS;
    m_rangeStop = stopMs == -1 ? -1 : stopMs * UNITS_PER_MS;
}

int64_t CMoviePlayer::getTime() {
    std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
    return hasMovie() ? clockNow() : 0;
}

void CMoviePlayer::setPosition(int x, int y) { CDirectDrawSurface::setPosition(x, y); }

// The caller holds m_streamMutex. With sound, the time is the base plus the frames played since
// the last seek; half of AUDIO_RATE frames adds half of UNITS_PER_SECOND.
int64_t CMoviePlayer::clockNow() {
    if (m_sound) {
        std::lock_guard<std::mutex> sound(m_soundMutex);
        advanceSound();
        return m_clockBase +
               static_cast<int64_t>(m_playedFrames) * platform::MovieDecoder::UNITS_PER_SECOND /
                   platform::MovieDecoder::AUDIO_RATE;
    }
    if (!m_running) return m_clockBase;
    // Unsigned subtraction survives the tick counter's wrap: from 4294967290 to 10 is 16 ticks.
    const uint32_t elapsed = platform::Clock::ticks() - m_clockTick;
    return m_clockBase + static_cast<int64_t>(elapsed) * UNITS_PER_MS;
}

// The caller holds m_streamMutex. Packets are decoded before fillSound, which would otherwise find
// no audio and write silence.
void CMoviePlayer::seekLocked(int64_t time) {
    m_decoder->seek(time);
    decodeAhead(time, kStartPackets);
    m_clockBase = time;
    m_clockTick = platform::Clock::ticks();
    if (m_sound) {
        std::lock_guard<std::mutex> sound(m_soundMutex);
        m_sound->stop();
        fillSound();
        if (m_running) m_sound->play(true);
    }
}

void CMoviePlayer::decodeAhead(int64_t now, int packetBudget) {
    const size_t soundFrames = m_sound ? m_sound->size() / kSoundFrameBytes : 0;
    for (int i = 0; i < packetBudget; ++i) {
        const size_t frames = m_decoder->framesQueued();
        // The frame after the one due is known, so a late pass can skip to the newest due frame.
        const bool wantFrames = frames < 2 || m_decoder->frameTime(frames - 1) <= now;
        // Aims for a full sound buffer of decoded audio in reserve.
        const bool wantSound = soundFrames > 0 && m_decoder->audioQueued() < soundFrames;
        // The frame cap wins over the need for sound, so a file with its audio far behind the
        // pictures cannot fill memory.
        if ((!wantFrames && !wantSound) || frames >= kFramesAhead) break;
        if (!m_decoder->pump()) break;
    }
}

void CMoviePlayer::run() {
    std::unique_lock<std::mutex> wake(m_wakeMutex);
    while (!m_stopRequest) {
        m_wake.wait_for(wake, std::chrono::milliseconds(UPDATE_MILLISECONDS), [this] { return m_stopRequest.load(); });
        if (m_stopRequest) break;
        // The mutex is let go during the pass, so endThread can set its request without waiting
        // for the decoding.
        wake.unlock();
        pass();
        ++m_passes;
        wake.lock();
    }
}

void CMoviePlayer::pass() {
    CWindow* window = getWindow();
    // While the window is inactive nothing is rendered; a paused or finished movie decodes nothing.
    if ((window != nullptr && !window->isActive()) || !m_running || m_finished) return;
    std::lock_guard<std::recursive_mutex> lock(m_streamMutex);
    // Asked again because a pause or stop may have come in while this thread waited for the lock.
    if (!m_running) return;
    int64_t now = clockNow();
    // One copy serves the whole pass, even if setRange changes the range meanwhile.
    const int64_t rangeStop = m_rangeStop;
    if (rangeStop > 0 && now > rangeStop) {
        seekLocked(m_rangeStart);
        now = clockNow();
    }
    decodeAhead(now, kPassPackets);
    while (m_decoder->framesQueued() >= 2 && m_decoder->frameTime(1) <= now) m_decoder->dropFrame();
    // The front frame is now the newest one due. With frames at 0, 40 and 80 and the clock at 90,
    // the first two were dropped and the one at 80 is shown.
    if (m_decoder->framesQueued() >= 1 && m_decoder->frameTime() <= now) {
        bool converted;
        {
            std::lock_guard<std::mutex> back(m_backMutex);
            converted = m_decoder->convertFrame(reinterpret_cast<uint8_t*>(m_back.data()), m_width * 2,
                                                m_rgb555 ? platform::MovieDecoder::PixelFormat::Rgb555
                                                         : platform::MovieDecoder::PixelFormat::Rgb565);
        }
        // Dropped even if the conversion failed, so one bad frame cannot hold up the queue.
        m_decoder->dropFrame();
        if (converted) m_frameUpdated = true;
    }
    // The file may end while frames still wait for their time, so both conditions are needed.
    if (m_decoder->atEnd() && m_decoder->framesQueued() == 0) {
        if (rangeStop == -1) {
            seekLocked(0);
            // A movie that cannot go back to its start ends after all.
            if (m_decoder->atEnd() && m_decoder->framesQueued() == 0) m_finished = true;
        } else {
            m_finished = true;
        }
    }
}

// The caller holds m_soundMutex. In a buffer of 1000 bytes, moving from 900 to 100 counts 200
// bytes, or 50 frames. A full round would count as 0, so this must run more often than once a
// round.
void CMoviePlayer::advanceSound() {
    const uint32_t size = m_sound->size();
    const uint32_t cursor = m_sound->getCurrentPosition();
    m_playedFrames += ((cursor + size - m_lastCursor) % size) / kSoundFrameBytes;
    m_lastCursor = cursor;
}

void CMoviePlayer::writeSound(uint8_t* bytes, uint32_t size) {
    if (bytes == nullptr || size == 0) return;
    const size_t frames = size / kSoundFrameBytes;
    const size_t got = m_decoder->readAudio(reinterpret_cast<int16_t*>(bytes), frames);
    // Where the decoder has too little, silence follows: of 400 bytes with 60 frames ready, 240
    // are sound and 160 zeros.
    std::memset(bytes + got * kSoundFrameBytes, 0, size - got * kSoundFrameBytes);
}

void CMoviePlayer::fillSound() {
    uint8_t *part1, *part2;
    uint32_t size1, size2;
    if (m_sound->lock(0, m_sound->size(), &part1, &size1, &part2, &size2)) {
        writeSound(part1, size1);
        writeSound(part2, size2);
        m_sound->unlock();
    }
    // Position and counters restart together, since m_playedFrames counts from the time seekLocked
    // puts in m_clockBase.
    m_sound->setCurrentPosition(0);
    m_lastCursor = 0;
    m_writeOffset = 0;
    m_playedFrames = 0;
}

void CMoviePlayer::refillSound() {
    std::lock_guard<std::mutex> sound(m_soundMutex);
    if (!m_sound) return;
    advanceSound();
    const uint32_t size = m_sound->size();
    // The part already played since the last write is free. With 1000 bytes, a write offset of 800
    // and the cursor at 200, that is 400 bytes, which wrap round the end and so come as two parts.
    const uint32_t count = (m_lastCursor + size - m_writeOffset) % size;
    if (count == 0) return;
    uint8_t *part1, *part2;
    uint32_t size1, size2;
    // On failure the write offset stays, and the next refill covers this stretch too.
    if (!m_sound->lock(m_writeOffset, count, &part1, &size1, &part2, &size2)) return;
    writeSound(part1, size1);
    writeSound(part2, size2);
    m_sound->unlock();
    m_writeOffset = m_lastCursor;
}

void CMoviePlayer::showBackBuffer() {
    char* pixels = GetDataPtr();
    std::lock_guard<std::mutex> back(m_backMutex);
    if (pixels == nullptr || m_back.size() != static_cast<size_t>(m_width) * m_height) return;
    // Copied row by row because the surface's pitch, counted in pixels, may be larger than the
    // width, while m_back has no gaps.
    for (int row = 0; row < m_height; ++row)
        std::memcpy(pixels + static_cast<size_t>(row) * GetPitch() * 2, m_back.data() + static_cast<size_t>(row) * m_width,
                    static_cast<size_t>(m_width) * 2);
}

void CMoviePlayer::onTimer(int) {
    CLentHandle<CPlayable> alive(this);
    // The flag is cleared before the copy, so a frame finished meanwhile sets it again and is
    // shown on the next tick.
    if (m_frameUpdated.exchange(false)) {
        showBackBuffer();
        Invalidate();
        notify(TICK);
        if (!alive) return;
    }
    // The thread only marks the end; stop is called here because it joins the thread, which cannot
    // join itself.
    if (m_finished) stop(true);
}
