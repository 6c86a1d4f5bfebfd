#pragma once
#include "platform/SoundFormat.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {

class Mixer;

// One sound buffer of the mixer: a block of PCM bytes that plays once or in
// a loop, with a play cursor, volume in hundredths of a decibel (-10000
// silent to 0 full), pan (-10000 full left to 10000 full right, the other
// side turned down) and a playback frequency (the samples are resampled to
// the output rate). A value out of range is refused and the old one kept.
//
// Threads: the mixer's thread reads the buffer while it mixes; every change
// of the play state takes the mixer's lock. Bytes written through lock()
// reach the mixer at unlock(); writers keep to the part the play cursor has
// passed (or write while the buffer is stopped).
class SoundBuffer {
public:
    static constexpr int VOLUME_MIN = -10000;
    static constexpr int VOLUME_MAX = 0;
    static constexpr int PAN_LEFT = -10000;
    static constexpr int PAN_RIGHT = 10000;
    static constexpr int FREQUENCY_MIN = 100;
    static constexpr int FREQUENCY_MAX = 200000;
    /// The frequency value that puts back the format's own rate.
    static constexpr int FREQUENCY_ORIGINAL = 0;

    /// Leaves the mixer (which stops mixing it) and frees the bytes.
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    /// The buffer's size in bytes (a whole number of frames).
    uint32_t size() const { return m_size; }
    /// The layout of the samples.
    const SoundFormat& format() const { return m_format; }

    /// Gives the bytes from offset on, count of them, in at most two parts (the second from the start of
    /// the buffer when the region wraps). False, with nothing given, for an offset past the end or a count
    /// of 0 or more than the buffer's size.
    bool lock(uint32_t offset, uint32_t count, uint8_t** part1, uint32_t* size1, uint8_t** part2, uint32_t* size2);
    /// Ends a lock: what was written is seen by the mixer from now on.
    void unlock();

    /// Starts playing from the play cursor, looping or once.
    void play(bool loop);
    /// Stops; the play cursor stays where it is.
    void stop();
    /// Whether the buffer plays.
    bool isPlaying() const;
    /// Whether the last play asked for a loop.
    bool isLooping() const;
    /// The play cursor in bytes (a multiple of the frame size).
    uint32_t getCurrentPosition() const;
    /// Moves the play cursor to the frame that holds the byte; false (nothing changed) past the end.
    bool setCurrentPosition(uint32_t byte);
    /// How many times a play that was not looped ran to the end of the buffer.
    uint32_t endCount() const;

    /// Sets the volume (hundredths of a decibel, -10000 to 0); false keeps the old one.
    bool setVolume(int volume);
    /// Sets the pan (-10000 to 10000); false keeps the old one.
    bool setPan(int pan);
    /// Sets the playback frequency in Hz (100 to 200000, or 0 for the format's own rate); false keeps the old one.
    bool setFrequency(int frequency);
    /// The volume.
    int getVolume() const;
    /// The pan.
    int getPan() const;
    /// The playback frequency in Hz.
    int getFrequency() const;

private:
    friend class Mixer;
    SoundBuffer(Mixer* mixer, const SoundFormat& format, uint32_t size);

    // Adds frames of this voice to the stereo accumulator and moves the cursor (mixer's lock held); the number
    // of frames it added (fewer than asked when a one-shot ends).
    int render(float* out, int frames, int outputRate);
    template <int Channels, int Bits>
    int renderAs(float* out, int frames, int outputRate);
    // The mixer's lock, or nothing once the mixer is gone.
    std::unique_lock<std::mutex> hold() const;
    // Gains of the two sides from the volume and the pan (mixer's lock held).
    void updateGains();

    Mixer* m_mixer;  // null once the mixer is gone
    SoundFormat m_format;
    uint32_t m_size;
    uint32_t m_frames;
    std::unique_ptr<uint8_t[]> m_data;
    bool m_playing = false;
    bool m_looping = false;
    uint64_t m_position = 0;  // 32.32 fixed point, in frames
    uint32_t m_ends = 0;
    int m_volume = 0;
    int m_pan = 0;
    int m_frequency;
    float m_gainLeft = 1.0f;
    float m_gainRight = 1.0f;
};

} // namespace platform
