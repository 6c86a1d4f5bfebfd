#include "platform/Mixer.h"

#include "platform/DebugOutput.h"
#include "platform/SharedLibrary.h"
#include "platform/SoundBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// ALSA's diagnostics go nowhere.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Gives ALSA, which SDL loads by its soname when it looks for a device, a handler that drops its
// diagnostics; without the library (or its call) nothing changes. The library stays loaded for the
// process, so that the handler stays set for SDL's use of it.
void silenceAlsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        static SharedLibrary alsa;
        using Handler = void(const char*, int, const char*, int, const char*, ...);
        int (*setHandler)(Handler*) = nullptr;
        if (alsa.openSystem("libasound.so.2") && alsa.bind(setHandler, "snd_lib_error_set_handler"))
            setHandler(&quietAlsa);
    });
}

} // namespace

Mixer::Mixer() = default;

Mixer::~Mixer() {
    // Closing waits for a callback under way, so the device is gone before the list is touched.
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_device = 0;
    }
    std::lock_guard<std::mutex> held(m_lock);
    for (SoundBuffer* buffer : m_buffers) buffer->m_mixer = nullptr;
    m_buffers.clear();
}

bool Mixer::openDevice() {
    if (m_device != 0) return true;
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        tellNoDevice(SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = CHANNELS;
    wanted.samples = DEVICE_FRAMES;
    wanted.callback = [](void* mixer, Uint8* stream, int length) { deviceCallback(mixer, stream, length); };
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        tellNoDevice(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

std::once_flag Mixer::s_toldNoDevice;

std::string Mixer::noDeviceMessage(const std::string& reason) {
    return "tandrel: no sound device (" + (reason.empty() ? std::string("none found") : reason) +
           "); the game plays without sound";
}

void Mixer::tellNoDevice(const std::string& reason) {
    std::call_once(s_toldNoDevice, [&] { DebugOutput::write(noDeviceMessage(reason) + "\n"); });
}

void Mixer::deviceCallback(void* mixer, uint8_t* stream, int length) {
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<int16_t*>(stream), length / (CHANNELS * 2));
}

std::unique_ptr<SoundBuffer> Mixer::createBuffer(const SoundFormat& format, uint32_t size) {
    if (!format.valid() || size > MAX_BUFFER_BYTES) return nullptr;
    const uint32_t frameBytes = static_cast<uint32_t>(format.blockAlign());
    const uint32_t whole = size / frameBytes * frameBytes;
    if (whole == 0) return nullptr;
    std::unique_ptr<SoundBuffer> buffer(new SoundBuffer(this, format, whole));
    std::lock_guard<std::mutex> held(m_lock);
    m_buffers.push_back(buffer.get());
    return buffer;
}

void Mixer::detach(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> held(m_lock);
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

int Mixer::bufferCount() const {
    std::lock_guard<std::mutex> held(m_lock);
    return static_cast<int>(m_buffers.size());
}

void Mixer::mix(int16_t* out, int frames) {
    if (out == nullptr || frames <= 0) return;
    std::lock_guard<std::mutex> held(m_lock);
    const size_t samples = static_cast<size_t>(frames) * CHANNELS;
    if (m_accumulator.size() < samples) m_accumulator.resize(samples);
    float* sum = m_accumulator.data();
    // Only the frames some voice reached are summed and converted; after the last one ends (or when none
    // plays) the period is silence, written as such.
    int reached = 0;
    for (SoundBuffer* buffer : m_buffers) {
        if (!buffer->m_playing) continue;
        if (reached == 0) std::fill(sum, sum + samples, 0.0f);
        reached = std::max(reached, buffer->render(sum, frames, RATE));
    }
    const size_t sounding = static_cast<size_t>(reached) * CHANNELS;
    for (size_t i = 0; i < sounding; ++i) {
        const float scaled = std::clamp(sum[i] * 32768.0f, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrintf(scaled));
    }
    std::fill(out + sounding, out + samples, int16_t{0});
}

} // namespace platform
