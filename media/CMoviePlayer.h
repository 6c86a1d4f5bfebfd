#pragma once
#include "core/CXString.h"
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CPlayable.h"
#include "platform/PeriodicTimer.h"
#include "shell/CTimerNotificator.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CWindow;

namespace platform {
class MovieDecoder;
class SoundBuffer;
}

// A movie played into a surface of its own size that the refresh screen
// draws like any other picture, its sound going through the mixer.
//
// While it plays, an update thread wakes every 10 ms and, while the window
// is active and the movie is not paused, decodes ahead and converts the
// frame that the movie clock has reached into a back buffer; a 40 ms
// software timer on the main thread copies a new frame into the surface,
// invalidates it and reports it (notification 2), and stops the player with
// notification 3 once the thread has found the end. The movie clock is the
// sound's played position when the movie has sound and a mixer plays it,
// the platform clock otherwise. The sound plays from a looping buffer of
// half a second that a periodic timer refills with the part just played,
// as streamed music does.
//
// Names count from the current folder and must stay inside the game's
// folder (resolveName); only local files in the containers the engine
// plays open.
//
// Threads: the update thread touches the decoder, the clock and the back
// buffer under the player's locks and three atomic flags; it never calls
// observers. Stopping, loading again and destroying end the thread and the
// timers first. Everything else runs on the main thread.
class CMoviePlayer : public CDirectDrawSurface, public CPlayable, public CTimerNotificator {
public:
    /// The period of the main-thread timer, in milliseconds.
    static constexpr uint32_t TIMER_MILLISECONDS = 40;
    /// How long the update thread sleeps between passes, in milliseconds.
    static constexpr uint32_t UPDATE_MILLISECONDS = 10;
    /// The sound's refill period, in milliseconds.
    static constexpr uint32_t REFILL_MILLISECONDS = 50;
    /// The length of the sound's looping buffer, in milliseconds.
    static constexpr uint32_t SOUND_BUFFER_MILLISECONDS = 500;
    /// Stream time units (100 ns) in a millisecond.
    static constexpr int64_t UNITS_PER_MS = 10000;

    /// An empty player for the window: nothing loaded, no range, flags clear.
    explicit CMoviePlayer(CWindow* window);
    /// The same, then load(name).
    CMoviePlayer(CWindow* window, const CXString& name);
    /// Stops quietly (the thread and the timers end), then releases the movie and the surface.
    ~CMoviePlayer() override;

    /// Invalidates the picture, stops quietly and releases anything loaded, then opens the named movie and
    /// makes the surface of its size in the screen's format; whether it opened.
    virtual bool load(const CXString& name);
    /// Moves the stream to the time (100-ns units; paused or stopped, the movie waits there).
    virtual void seekTime(int64_t time);
    /// The loop range in milliseconds: after the stream time has passed stop it goes back to start; a stop of
    /// -1 loops the whole movie, other stops of 0 or less set no range.
    virtual void setRange(int64_t startMs, int64_t stopMs);
    /// The movie clock (100-ns units): where the stream stands; 0 with nothing loaded.
    int64_t getTime();
    /// Whether a movie is loaded.
    bool hasMovie() const;
    /// The range start and stop in stream units as stored.
    int64_t getRangeStart() const { return m_rangeStart.load(); }
    int64_t getRangeStop() const { return m_rangeStop.load(); }
    /// The id of the main-thread timer (a counter, never an address).
    int getTimerId() const { return m_timerId; }
    /// How many passes the update thread has made since the player was made (tests wait on it).
    uint64_t getUpdatePasses() const { return m_passes.load(); }
    /// Whether the update thread runs.
    bool isThreadRunning() const { return m_thread.joinable(); }
    /// The sound buffer, or null (tests).
    platform::SoundBuffer* getSoundBuffer() const { return m_sound.get(); }

    // ----- Playable
    /// Starts from the beginning: the stream runs, the thread and the 40 ms timer start, observers hear 1 and the
    /// picture is invalidated. With nothing loaded, stop(true) and nothing more.
    void play() override;
    /// Ignores the event and plays.
    void play(CXString event) override;
    /// Clears the finished flag, ends the thread and the timers, stops the stream; observers hear 3 with notify.
    void stop(bool notify) override;
    /// The stream stops where it is (the thread and the timer keep running; nothing is decoded, nothing ends).
    void pause() override;
    /// A paused stream runs again from where it was paused (a stopped one stays stopped).
    void resume() override;
    /// Whether the stream runs (false with nothing loaded, stopped or paused).
    bool isPlaying() override;
    /// seekTime of the position in stream units.
    void seek(int position) override;
    /// Main-thread timer: a new frame is copied in, invalidated and reported (2); a found end stops with 3.
    void onTimer(int id) override;

    /// setPosition of the surface.
    void setPosition(int x, int y) override;

    /// The file a movie name stands for: counted from the current folder, it must stay inside the game's folder
    /// (the current folder while none is set), links followed; a name with a ":" (a drive, a stream, a protocol)
    /// or from a root is refused. False with the path untouched when refused.
    static bool resolveName(const CXString& name, CXString* path);

private:
    // Frees the decoder's movie, the sound and the surface's pixels (the thread and timers are stopped).
    void release();
    // Ends the update thread (waits until it has returned).
    void endThread();
    // Stops the sound's refill and its buffer.
    void stopSound();
    // The thread's loop and one of its passes.
    void run();
    void pass();
    // The movie clock (stream lock held).
    int64_t clockNow();
    // Moves the stream (stream lock held) and restarts the clock and the sound there.
    void seekLocked(int64_t time);
    // Decodes ahead: a frame waits beyond now and, with sound, enough samples (stream lock held).
    void decodeAhead(int64_t now, int packetBudget);
    // The sound's played frames brought up to its play cursor (sound lock held).
    void advanceSound();
    // Fills the whole sound buffer from the decoded samples, from its start (sound lock held).
    void fillSound();
    // One refill of the part played since the last (the refill timer's thread).
    void refillSound();
    // Writes decoded samples (silence after them) into the buffer's bytes.
    void writeSound(uint8_t* bytes, uint32_t size);
    // The surface's pixels from the back buffer (main thread).
    void showBackBuffer();

    std::unique_ptr<platform::MovieDecoder> m_decoder;
    std::recursive_mutex m_streamMutex;       // the decoder, the clock, the stream state
    std::mutex m_backMutex;                   // the back buffer
    std::vector<uint16_t> m_back;             // the last converted frame, width × height
    bool m_rgb555 = false;
    std::atomic<int64_t> m_rangeStart{0};
    std::atomic<int64_t> m_rangeStop{0};
    std::atomic<bool> m_running{false};       // the stream's run state
    std::atomic<bool> m_frameUpdated{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stopRequest{false};
    std::atomic<uint64_t> m_passes{0};
    std::thread m_thread;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    int m_timerId;
    bool m_timerOn = false;

    // The movie clock (stream lock held): without sound, base plus the platform ticks since the start tick while
    // running; with sound, base plus the sound's played frames.
    int64_t m_clockBase = 0;
    uint32_t m_clockTick = 0;

    std::mutex m_soundMutex;                  // the sound buffer's cursor bookkeeping
    std::unique_ptr<platform::SoundBuffer> m_sound;
    platform::PeriodicTimer m_refill;
    uint32_t m_lastCursor = 0;                // bytes
    uint32_t m_writeOffset = 0;               // bytes
    uint64_t m_playedFrames = 0;
    std::vector<int16_t> m_soundScratch;
};
