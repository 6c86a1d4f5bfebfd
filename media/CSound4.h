#pragma once
#include "core/CXString.h"
#include "graphics/CPlayable.h"

#include <memory>

class CMElement;
class CWindow;

namespace platform {
class Mixer;
class SoundBuffer;
}

// One sound made from a WAV file: the whole file is decoded by the codec of
// its format tag into one mixer buffer, which plays once or in a loop, is
// paused, resumed and stopped as a playable. Sounds made from a file name
// register with the sound manager of their window, which reports their end
// once per frame.
//
// The engine's mixer is a static member: made once per process
// (CreateDirectSoundInterface), its output set up by the first sound
// (CreatePrimarySoundBuffer) and released by DestroySoundBuffer. When the
// system's audio device does not open there is no mixer, sounds stay
// silent, and every sound made then sets its window's error code to -997
// (the sound card's failure), so the game can tell.
//
// Names: a sound's file must lie inside the game's folder (the CD path, or
// the current folder while none is set) once drive letters and ".." are
// resolved; any other name does not load.
//
// Volume, pan and frequency are kept by the playable base and applied to
// every buffer a load makes, also when they were set before the sound had
// one. Main thread only.
class CSound4 : public CPlayable {
public:
    /// The engine's mixer, or null before CreateDirectSoundInterface (or when it failed).
    static platform::Mixer* m_pDirectSound;
    /// Whether the mixer's output was set up (CreatePrimarySoundBuffer).
    static bool m_bSoundBufferCreated;
    /// Whether the last try to make the mixer found no audio device that opens.
    static bool m_bDeviceFailed;
    /// The window's error code when the sound output cannot be set up.
    static constexpr int SOUND_ERROR = -997;

    /// A sound without a file (kind 0), not registered with the sound manager.
    explicit CSound4(CWindow* window);
    /// A sound of the file (kind 1): registers with the window's sound manager (not owned), sets up the mixer's
    /// output, keeps the name and loads at once when preload is true.
    CSound4(CWindow* window, const CXString& fileName, bool flushAfterPlayed, bool preload);
    /// A sound from a definition element (kind 0): "FILENAME" in the sound-effects folder, loaded at once with
    /// "PRELOAD" true, "FLUSHAFTERPLAYED" as the flag; not registered with the sound manager.
    CSound4(CWindow* window, CMElement* element);
    /// Leaves the sound manager, stops and frees the buffer.
    ~CSound4() override;

    /// Loads the file named by the playable's file name into a new buffer; false (no buffer) on any failure.
    virtual bool load();
    /// Frees the buffer, keeps the name and loads it.
    bool Load(const CXString& fileName);
    /// Keeps the name only (the next play loads it).
    void SetFileName(const CXString& fileName);
    /// Frees the buffer (the next play loads the file again).
    void Flush();
    /// Moves the buffer's play cursor to the byte (nothing without a buffer).
    void SetPosition(int bytes);
    /// Whether a buffer is loaded.
    bool hasBuffer() const { return m_buffer != nullptr; }
    /// The loaded buffer, or null (for tests and tools).
    platform::SoundBuffer* getBuffer() const { return m_buffer.get(); }

    // --- Playable
    /// From the start: the pause position becomes 0, then Play().
    void play() override;
    /// Stops; notify tells whether the manager's next finish report reaches the observers.
    void stop(bool notify) override;
    /// When the buffer plays: keeps its play cursor, stops, becomes paused.
    void pause() override;
    /// When paused: Play() (from the kept position, notifying resumed).
    void resume() override;
    /// Whether the buffer plays.
    bool isPlaying() override { return IsPlaying(); }
    /// Moves the play cursor to the byte.
    void seek(int position) override { SetPosition(position); }
    /// Stores the volume and applies it to the buffer when there is one (a buffer loaded later does not take it).
    void setVolume(int volume) override;
    /// Stores the pan and applies it to the buffer when there is one (a buffer loaded later does not take it).
    void setPanning(int panning) override;
    /// Stores the frequency and applies it to the buffer when there is one (a buffer loaded later does not take it).
    void setFrequency(int frequency) override;

    // --- Own operations
    /// Loads when needed, then plays once or looped from the start and notifies started; not reported by the
    /// sound manager and no change of status.
    virtual void Play(bool loop);
    /// Loads when needed, then plays once from the pause position, is marked started with the manager,
    /// becomes playing and notifies resumed (when it was paused) or started.
    virtual void Play();
    /// Stops the buffer; the sound becomes idle.
    virtual void Stop();
    /// Nothing.
    virtual void Mute() {}
    /// Whether the buffer plays (false without one).
    virtual bool IsPlaying();
    /// The sound manager saw the end: notifies finished unless stopped quietly, then the next finish is told
    /// again; with flush after played the buffer is freed.
    virtual void OnWAVFinished();

    /// The window's sound-effects folder, "\" and the name; the name alone without a window or folder.
    static CXString soundFXFullPath(CWindow* window, const CXString& name);
    /// Whether the name, as the file search takes it (from the current folder unless it has a drive), lies
    /// inside the game's folder (the CD path, or the current folder when none is set), links followed.
    static bool isInsideGame(const CXString& name);

    /// Makes the engine's mixer once per process; with device, on the system's audio device (null and no
    /// mixer when none opens), without, silent (tests and tools drive its mix themselves). The mixer.
    static platform::Mixer* CreateDirectSoundInterface(CWindow* window, bool device = true);
    /// Sets up the mixer's output once when the mixer exists; the mixer, or null without one. When the mixer
    /// could not be made because no audio device opens, the window's error code becomes SOUND_ERROR.
    static platform::Mixer* CreatePrimarySoundBuffer(CWindow* window);
    /// Releases the mixer (buffers still alive stay silent); the next CreateDirectSoundInterface tries the
    /// device again.
    static void DestroySoundBuffer();

protected:
    std::unique_ptr<platform::SoundBuffer> m_buffer;
    bool m_flushAfterPlayed = false;
    bool m_notifyOnFinish = true;
    int m_pausePosition = 0;

private:
};
