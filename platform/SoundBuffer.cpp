/*
 * Holds one block of 8-bit or 16-bit samples with its playing state, and mixes it into a stereo
 * float output at the mixer's rate. Callers fill the block through lock and unlock and steer it
 * with the setters, which take the mixer's mutex through hold. render takes no mutex although it
 * reads and changes the same fields, so its caller must already hold it. The playing position is a
 * frame number in 32.32 fixed point, shared by the position methods and renderAs.
 */
#include "platform/SoundBuffer.h"

#include "platform/Mixer.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// The gain of an attenuation in hundredths of a decibel; -10000 and below is silence.
float gainOf(int hundredthsOfDecibel) {
    if (hundredthsOfDecibel <= SoundBuffer::VOLUME_MIN) return 0.0f;
    if (hundredthsOfDecibel >= 0) return 1.0f;
    // Twenty decibels are a factor of ten in amplitude, hence 2000 hundredths: -2000 gives 0.1 and
    // -600 about 0.5.
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

// The index counts single samples, not bytes or frames. Results run from -1 to just below 1.
template <int Bits>
float sampleAt(const uint8_t* data, uint32_t index) {
    if constexpr (Bits == 8) {
        // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 about 0.99.
        return (static_cast<int>(data[index]) - 128) * (1.0f / 128.0f);
    } else {
        int16_t value;
        std::memcpy(&value, data + 2 * static_cast<size_t>(index), sizeof value);
        return value * (1.0f / 32768.0f);
    }
}

} // namespace

// m_frames rounds down, so bytes at the end that do not fill a frame are not played.
SoundBuffer::SoundBuffer(Mixer* mixer, const SoundFormat& format, uint32_t size)
    : m_mixer(mixer), m_format(format), m_size(size), m_frames(size / static_cast<uint32_t>(format.blockAlign())),
      m_data(new uint8_t[size]), m_frequency(format.samplesPerSec) {
    // Starts as silence, which is the midpoint 0x80 for unsigned 8-bit samples and 0 for 16-bit
    // ones.
    std::memset(m_data.get(), format.bitsPerSample == 8 ? 0x80 : 0, size);
}

SoundBuffer::~SoundBuffer() {
    // Members are destroyed after this body, so the samples still exist while the mixer lets go of
    // the buffer.
    if (m_mixer != nullptr) m_mixer->detach(this);
}

bool SoundBuffer::lock(uint32_t offset, uint32_t count, uint8_t** part1, uint32_t* size1, uint8_t** part2,
                       uint32_t* size2) {
    if (part1 == nullptr || size1 == nullptr || offset >= m_size || count == 0 || count > m_size) return false;
    // A range that runs past the end goes on at the start: with 1000 bytes, offset 900 and count
    // 300 give 100 bytes at 900 and 200 at 0.
    const uint32_t first = std::min(count, m_size - offset);
    *part1 = m_data.get() + offset;
    *size1 = first;
    if (part2 != nullptr) *part2 = first < count ? m_data.get() : nullptr;
    if (size2 != nullptr) *size2 = count - first;
    return true;
}

void SoundBuffer::unlock() {
    auto held = hold();  // taking the lock publishes the written bytes to the mixer's thread
}

void SoundBuffer::play(bool loop) {
    auto held = hold();
    // The position is not touched, so playing resumes where stop left it.
    m_playing = true;
    m_looping = loop;
}

void SoundBuffer::stop() {
    auto held = hold();
    m_playing = false;
}

bool SoundBuffer::isPlaying() const {
    auto held = hold();
    return m_playing;
}

bool SoundBuffer::isLooping() const {
    auto held = hold();
    return m_looping;
}

uint32_t SoundBuffer::getCurrentPosition() const {
    auto held = hold();
    return static_cast<uint32_t>(m_position >> 32) * static_cast<uint32_t>(m_format.blockAlign());
}

bool SoundBuffer::setCurrentPosition(uint32_t byte) {
    if (byte >= m_size) return false;
    auto held = hold();
    // Rounds down to a whole frame: with 4-byte frames, byte 10 becomes frame 2 and reads back as
    // 8.
    m_position = static_cast<uint64_t>(byte / static_cast<uint32_t>(m_format.blockAlign())) << 32;
    return true;
}

uint32_t SoundBuffer::endCount() const {
    auto held = hold();
    // Counts the times a sound ran out by itself; stop and the wrap of a loop do not add to it.
    return m_ends;
}

bool SoundBuffer::setVolume(int volume) {
    if (volume < VOLUME_MIN || volume > VOLUME_MAX) return false;
    auto held = hold();
    m_volume = volume;
    // Rendering uses only the stored gains, so each change of volume or pan must recompute them.
    updateGains();
    return true;
}

bool SoundBuffer::setPan(int pan) {
    if (pan < PAN_LEFT || pan > PAN_RIGHT) return false;
    auto held = hold();
    m_pan = pan;
    updateGains();
    return true;
}

bool SoundBuffer::setFrequency(int frequency) {
    if (frequency != FREQUENCY_ORIGINAL && (frequency < FREQUENCY_MIN || frequency > FREQUENCY_MAX)) return false;
    auto held = hold();
    // The constant is turned into the real rate here, so getFrequency and renderAs get samples per
    // second.
    m_frequency = frequency == FREQUENCY_ORIGINAL ? m_format.samplesPerSec : frequency;
    return true;
}

int SoundBuffer::getVolume() const {
    auto held = hold();
    return m_volume;
}

int SoundBuffer::getPan() const {
    auto held = hold();
    return m_pan;
}

int SoundBuffer::getFrequency() const {
    auto held = hold();
    return m_frequency;
}

std::unique_lock<std::mutex> SoundBuffer::hold() const {
    // Without a mixer the returned lock owns nothing. Callers must keep the result in a variable,
    // or the mutex is released at once.
    return m_mixer != nullptr ? std::unique_lock<std::mutex>(m_mixer->m_lock) : std::unique_lock<std::mutex>();
}

void SoundBuffer::updateGains() {
    // The pan turns the opposite side down by its own amount, on top of the volume.
    m_gainLeft = gainOf(m_volume - std::max(m_pan, 0));
    // With volume -600 and pan 1000, the left side gets -1600 (about 0.16) and the right stays at
    // -600 (about 0.5).
    m_gainRight = gainOf(m_volume + std::min(m_pan, 0));
}

int SoundBuffer::render(float* out, int frames, int outputRate) {
    // The format is chosen once per call, so the loop over the frames has no format tests.
    if (m_format.channels == 1) {
        if (m_format.bitsPerSample == 8) return renderAs<1, 8>(out, frames, outputRate);
        return renderAs<1, 16>(out, frames, outputRate);
    }
    if (m_format.bitsPerSample == 8) return renderAs<2, 8>(out, frames, outputRate);
    return renderAs<2, 16>(out, frames, outputRate);
}

template <int Channels, int Bits>
int SoundBuffer::renderAs(float* out, int frames, int outputRate) {
    // Source frames per output frame in 32.32 fixed point: 22050 into 44100 gives 0.5, so each
    // source frame spans two output frames. outputRate must not be 0.
    const uint64_t step = (static_cast<uint64_t>(m_frequency) << 32) / static_cast<uint64_t>(outputRate);
    const uint64_t end = static_cast<uint64_t>(m_frames) << 32;
    const uint8_t* data = m_data.get();
    const float gainLeft = m_gainLeft;
    const float gainRight = m_gainRight;
    const uint32_t last = m_frames - 1;
    for (int i = 0; i < frames; ++i) {
        const uint32_t index = static_cast<uint32_t>(m_position >> 32);
        // Linear interpolation towards the next frame (the first again in a loop).
        const uint32_t next = index < last ? index + 1 : (m_looping ? 0 : index);
        const float fraction = static_cast<float>(m_position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        float left0, left1, right0, right1;
        if constexpr (Channels == 1) {
            left0 = right0 = sampleAt<Bits>(data, index);
            left1 = right1 = sampleAt<Bits>(data, next);
        } else {
            left0 = sampleAt<Bits>(data, 2 * index);
            right0 = sampleAt<Bits>(data, 2 * index + 1);
            left1 = sampleAt<Bits>(data, 2 * next);
            right1 = sampleAt<Bits>(data, 2 * next + 1);
        }
        // Adds to what is there, so several buffers can share one output; clearing it is left to
        // the caller.
        out[2 * i] += (left0 + (left1 - left0) * fraction) * gainLeft;
        out[2 * i + 1] += (right0 + (right1 - right0) * fraction) * gainRight;
        m_position += step;
        if (m_position >= end) {
            if (m_looping) {
                // The remainder keeps the overshoot, so a loop stays in time: in 100 frames, 99.5
                // plus a step of 1.5 goes on at 1. It also copes with a step longer than the
                // sound.
                m_position %= end;
            } else {
                m_playing = false;
                // Rewound so that the next play starts from the beginning. The frame just mixed
                // counts, hence i + 1.
                m_position = 0;
                ++m_ends;
                return i + 1;
            }
        }
    }
    return frames;
}

} // namespace platform
