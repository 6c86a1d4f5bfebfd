#pragma once
#include "platform/SoundFormat.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class SoundBuffer;

// The engine's sound output: sums every playing sound buffer into one
// stereo stream of 16-bit samples at 44100 Hz. mix() is the whole of the
// work and can be called directly (tests, tools); openDevice() hands the
// same work to an SDL2 audio device, whose callback runs on SDL's thread.
// The mixer's lock keeps that thread, the main thread and the stream refill
// thread apart.
class Mixer {
public:
    static constexpr int RATE = 44100;
    static constexpr int CHANNELS = 2;
    /// Frames of one device period (about 23 ms).
    static constexpr int DEVICE_FRAMES = 1024;
    /// The largest buffer the mixer makes, in bytes.
    static constexpr uint32_t MAX_BUFFER_BYTES = 1u << 28;

    /// A mixer with no buffers and no device.
    Mixer();
    /// Closes the device and detaches every buffer still alive (they stay valid but are mixed no more).
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// Opens the system's audio device (44100 Hz, stereo, 16-bit) and starts feeding it; false when none opens,
    /// and then, the first time in the process, one line on the debugger output says the game plays silently.
    /// The sound library's own diagnostics (ALSA's lines on the error stream while it looks for a card) are
    /// kept quiet: that one line says it all.
    bool openDevice();
    /// The line openDevice writes when no device opens, for the system's reason.
    static std::string noDeviceMessage(const std::string& reason);
    /// Whether a device is open.
    bool hasDevice() const { return m_device != 0; }
    /// A new stopped buffer of size bytes (rounded down to whole frames) filled with silence; null for an
    /// invalid format or a size of no frame or above MAX_BUFFER_BYTES.
    std::unique_ptr<SoundBuffer> createBuffer(const SoundFormat& format, uint32_t size);
    /// Writes frames stereo frames of the sum of every playing buffer into out and moves their cursors on.
    void mix(int16_t* out, int frames);
    /// How many buffers are attached.
    int bufferCount() const;

private:
    friend class SoundBuffer;
    // Takes a buffer out of the list (its destruction).
    void detach(SoundBuffer* buffer);
    static void deviceCallback(void* mixer, uint8_t* stream, int length);
    // Tells once per process that no device opened.
    static void tellNoDevice(const std::string& reason);

    static std::once_flag s_toldNoDevice;

    mutable std::mutex m_lock;
    std::vector<SoundBuffer*> m_buffers;
    std::vector<float> m_accumulator;
    uint32_t m_device = 0;
};

} // namespace platform
