#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

// A movie file read by FFmpeg: its primary video stream decoded frame by
// frame and converted into 16-bit pixels, its primary audio stream (when
// there is one) decoded and resampled to 44100 Hz stereo 16-bit samples
// kept in a queue the sound's refill takes from.
//
// Only local files open (FFmpeg's "file" protocol, nothing else), and only
// in the containers the engine plays: AVI, MPEG program and transport
// streams, ASF and QuickTime/MP4. A movie without video, or whose picture
// is 0 or more than MAX_SIDE pixels a side, does not open. Times are in
// units of 100 ns counted from the start of the movie.
//
// Threads: one thread at a time opens, decodes, converts and seeks; the
// audio queue (readAudio, audioQueued, clearAudio) has a lock of its own,
// so a sound refill may take samples while another thread decodes.
class MovieDecoder {
public:
    /// The largest width or height of a movie that opens.
    static constexpr int MAX_SIDE = 4096;
    /// The sample rate of the decoded audio (stereo, 16-bit).
    static constexpr int AUDIO_RATE = 44100;
    /// The most decoded frames kept waiting; older ones are dropped beyond it.
    static constexpr size_t MAX_QUEUED_FRAMES = 32;
    /// The most audio frames kept waiting (10 s); newer samples are dropped beyond it.
    static constexpr size_t MAX_QUEUED_AUDIO = 10u * AUDIO_RATE;
    /// Time units per second.
    static constexpr int64_t UNITS_PER_SECOND = 10000000;

    /// The 16-bit pixel layouts a frame converts into.
    enum class PixelFormat { Rgb565, Rgb555 };

    /// A decoder with nothing open.
    MovieDecoder();
    /// Closes what is open.
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    /// Opens a Windows-style file name (counted from the current folder); false, with nothing open, when it
    /// cannot be read or is no movie the engine plays.
    bool open(std::string_view windowsName);
    /// Opens a movie held in memory (the bytes are not copied and must outlive the decoder); false as open.
    bool openMemory(const uint8_t* data, size_t size);
    /// Closes the movie and empties the queues.
    void close();
    /// Whether a movie is open.
    bool isOpen() const;

    /// The picture's width and height (0 with nothing open).
    int width() const;
    int height() const;
    /// Whether the movie has a sound that decodes.
    bool hasAudio() const;
    /// The movie's length, 0 when unknown.
    int64_t duration() const;

    /// Reads and decodes one packet of the file; false once the end of the file (or an error that ends
    /// reading) has been reached and every decoder has given out what it held.
    bool pump();
    /// Pumps until a frame waits or the file ends; whether a frame waits.
    bool decodeFrame();
    /// Whether the file has been read to its end.
    bool atEnd() const;
    /// How many decoded frames wait.
    size_t framesQueued() const;
    /// The time of the waiting frame at that place in the queue (0 when none waits there).
    int64_t frameTime(size_t index = 0) const;
    /// Converts the first waiting frame into width() × height() pixels of the layout at out, pitch bytes a
    /// row apart; false (nothing written) when none waits or it cannot be converted.
    bool convertFrame(uint8_t* out, int pitch, PixelFormat format);
    /// Drops the first waiting frame.
    void dropFrame();

    /// Moves to the time: the waiting frames and samples go, frames and samples before the time are passed
    /// over. False when the file cannot seek there (reading then goes on from where it was).
    bool seek(int64_t time);

    /// Takes up to frames stereo frames of decoded audio into out (interleaved); how many were taken.
    size_t readAudio(int16_t* out, size_t frames);
    /// How many stereo frames of audio wait.
    size_t audioQueued() const;
    /// Empties the audio queue.
    void clearAudio();
    /// Whether the sound is decoded (on when a movie opens; a movie played without a mixer turns it off).
    void decodeAudio(bool on);

    /// Silences FFmpeg's own messages for the rest of the process (tools and fuzzing); decoders keep its errors only.
    static void quietLibraryMessages();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
