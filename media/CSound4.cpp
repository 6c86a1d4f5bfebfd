/*
 * Drives a sound through a buffer made on demand: both Play forms call load when m_buffer is null,
 * load picks a codec by the file's tag, copies its output into a mixer buffer and flushes the
 * codec, and Flush drops the buffer so that the next play loads again. A buffer needs the mixer,
 * so CreateDirectSoundInterface has to come before the first load. Pausing and resuming share
 * m_pausePosition and m_status, while m_notifyOnFinish links stop and Play to the later
 * OnWAVFinished.
 */
#include "media/CSound4.h"

#include "core/CDataBuffer.h"
#include "core/CDamagedFile.h"
#include "core/CFile.h"
#include "media/CSoundCodec.h"
#include "media/CSoundManager.h"
#include "media/CWaveChunks.h"
#include "platform/FileSystem.h"
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

#include <cstring>
#include <string>

platform::Mixer* CSound4::m_pDirectSound = nullptr;
bool CSound4::m_bSoundBufferCreated = false;
bool CSound4::m_bDeviceFailed = false;

CSound4::CSound4(CWindow* window) : CPlayable(window) {}

CSound4::CSound4(CWindow* window, const CXString& fileName, bool flushAfterPlayed, bool preload)
    : CPlayable(window), m_flushAfterPlayed(flushAfterPlayed) {
    m_type = SOUND;
    if (CSoundManager* manager = CSoundManager::forWindow(window)) manager->add(this, false);
    CreatePrimarySoundBuffer(window);
    setFilename(fileName);
    if (preload) load();
}

CSound4::CSound4(CWindow* window, CMElement* element) : CPlayable(window) {
    CreatePrimarySoundBuffer(window);
    if (element == nullptr) return;
    const CXString name = element->getPropertyValue("FILENAME");
    setFilename(soundFXFullPath(window, name));
    if (name.IsString() && element->getPropertyBoolValue("PRELOAD")) load();
    m_flushAfterPlayed = element->getPropertyBoolValue("FLUSHAFTERPLAYED");
}

// The sound leaves the manager before its buffer goes, so the manager is not left with a sound
// that is half destroyed.
CSound4::~CSound4() {
    endAllLoans();
    if (CSoundManager* manager = CSoundManager::forWindow(m_window)) manager->remove(this);
    if (m_buffer) m_buffer->stop();
    m_buffer.reset();
    m_status = 0;
}

bool CSound4::load() {
    // The suffix test is case-sensitive and asks for four characters first, so the pointer cannot
    // start before the text.
    const CXString name = getFileName();
    // ".SPX" names a format no codec reads.
    if (name.GetLength() >= 4 && std::strcmp(name.c_str() + name.GetLength() - 4, ".SPX") == 0) return false;
    if (!isInsideGame(name)) return false;
    CFile file(m_window, name, CFile::MODE_READ | CFile::MODE_BINARY);
    if (file.LastError() != 0) return false;
    // The old buffer goes only once the name is accepted and the file is open, so an earlier
    // return leaves a loaded sound as it was; a failure from here on leaves none.
    if (m_buffer) m_buffer->stop();
    m_buffer.reset();
    CSoundCodec* codec = CSoundCodec::getCodec(CWaveChunks::formatTag(&file));
    if (codec == nullptr) {
        CDamagedFile::report(name, "sound");
        return false;
    }
    codec->decode(&file);
    CDataBuffer* data = codec->getBufferIfc();
    const WAVEFORMATEX* format = codec->getDesc();
    if (data == nullptr) CDamagedFile::report(name, "sound");
    if (data != nullptr && m_pDirectSound != nullptr) {
        const platform::SoundFormat layout{format->nChannels, static_cast<int>(format->nSamplesPerSec),
                                           format->wBitsPerSample};
        const uint32_t size = static_cast<uint32_t>(data->getMemoryUsage());
        m_buffer = m_pDirectSound->createBuffer(layout, size);
        uint8_t* part1 = nullptr;
        uint8_t* part2 = nullptr;
        uint32_t size1 = 0, size2 = 0;
        if (m_buffer && m_buffer->lock(0, m_buffer->size(), &part1, &size1, &part2, &size2)) {
            std::memcpy(part1, data->getBuffer(), size1);
            m_buffer->unlock();
        }
        // A new buffer starts at full volume, centred, at the file's own rate: a volume, pan or frequency set
        // while there was no buffer (before the first load, or after flush-after-played released it) stays
        // in the playable base only and reaches the sound when it is set again.
    }
    // The codec is shared through the table and owns the decoded bytes, so they are freed only
    // after the copy into the mixer buffer.
    codec->flush();
    return m_buffer != nullptr;
}

bool CSound4::Load(const CXString& fileName) {
    Flush();
    setFilename(fileName);
    return load();
}

void CSound4::SetFileName(const CXString& fileName) { setFilename(fileName); }

void CSound4::Flush() {
    if (m_buffer) m_buffer->stop();
    m_buffer.reset();
}

void CSound4::SetPosition(int bytes) {
    // In the cast -1 would become 4294967295, so negative positions are dropped.
    if (m_buffer && bytes >= 0) m_buffer->setCurrentPosition(static_cast<uint32_t>(bytes));
}

void CSound4::play() {
    m_pausePosition = 0;
    Play();
}

void CSound4::stop(bool notify) {
    // Stop here notifies nobody; OnWAVFinished reads the flag later, and the next play sets it to
    // true again.
    m_notifyOnFinish = notify;
    Stop();
}

void CSound4::pause() {
    if (!IsPlaying()) return;
    // A sound that plays through others (the random sound) has no buffer of its own.
    m_pausePosition = m_buffer ? static_cast<int>(m_buffer->getCurrentPosition()) : 0;
    // Stop sets the status to 0, so the cursor is read before it and PAUSED is set after it;
    // resume tests that bit.
    Stop();
    m_status = PAUSED;
}

void CSound4::resume() {
    if ((m_status & PAUSED) != 0) Play();
}

void CSound4::setVolume(int volume) {
    if (m_buffer) m_buffer->setVolume(volume);
    CPlayable::setVolume(volume);
}

void CSound4::setPanning(int panning) {
    if (m_buffer) m_buffer->setPan(panning);
    CPlayable::setPanning(panning);
}

void CSound4::setFrequency(int frequency) {
    if (m_buffer) m_buffer->setFrequency(frequency);
    CPlayable::setFrequency(frequency);
}

void CSound4::Play(bool loop) {
    if (!m_buffer) load();
    if (!m_buffer) return;
    m_buffer->setCurrentPosition(0);
    m_buffer->play(loop);
    m_notifyOnFinish = true;
    notify(STARTED);
}

void CSound4::Play() {
    if (!m_buffer) load();
    if (!m_buffer) return;
    m_buffer->setCurrentPosition(static_cast<uint32_t>(m_pausePosition));
    if (CSoundManager* manager = CSoundManager::forWindow(m_window)) manager->play(this);
    m_buffer->play(false);
    m_pausePosition = 0;
    m_notifyOnFinish = true;
    // Read before the status is overwritten, as it alone decides between RESUMED and STARTED.
    const bool wasPaused = (m_status & PAUSED) != 0;
    m_status = PLAYING;
    notify(wasPaused ? RESUMED : STARTED);
}

// Keeps m_pausePosition: a sound paused at byte 4000 and then stopped starts at 4000 with Play(),
// but at 0 with play(), which clears it first.
void CSound4::Stop() {
    if (m_buffer) m_buffer->stop();
    m_status = 0;
}

bool CSound4::IsPlaying() { return m_buffer && m_buffer->isPlaying(); }

void CSound4::OnWAVFinished() {
    if (m_notifyOnFinish) {
        // An observer may delete this sound while it hears of the end.
        CLentHandle<CPlayable> self(this);
        notify(FINISHED);
        if (!self) return;
    }
    // A quiet stop silences one report only, so the flag goes back to true.
    m_notifyOnFinish = true;
    if (m_flushAfterPlayed) Flush();
}

CXString CSound4::soundFXFullPath(CWindow* window, const CXString& name) {
    return window != nullptr ? window->GetSoundFXFullPath(name) : name;
}

bool CSound4::isInsideGame(const CXString& name) {
    if (!name.IsString()) return false;
    const std::string current = platform::FileSystem::currentDirectory();
    // With the current folder C:\Game, "a.wav" becomes "C:\Game\a.wav", while "D:\a.wav" has its
    // ':' at index 1 and is kept as it stands.
    const std::string full = name.GetAt(1) == ':' ? name.str() : current + "\\" + name.str();
    // A ":" past the drive names a stream or a second drive.
    if (full.find(':', 2) != std::string::npos) return false;
    const CXString game = CWindow::getCDPath();
    return platform::FileSystem::isInside(game.IsString() ? game.view() : std::string_view(current), full);
}

platform::Mixer* CSound4::CreateDirectSoundInterface(CWindow* window, bool device) {
    // An existing mixer is returned whatever device says; a failed try leaves the pointer null, so
    // a later call tries again.
    if (m_pDirectSound != nullptr) return m_pDirectSound;
    auto* mixer = new platform::Mixer();
    if (device && !mixer->openDevice()) {
        delete mixer;
        m_bDeviceFailed = true;
        return nullptr;
    }
    m_bDeviceFailed = false;
    m_pDirectSound = mixer;
    return mixer;
}

// Before the first try to make the mixer m_bDeviceFailed is false, so the result is null without
// an error code.
platform::Mixer* CSound4::CreatePrimarySoundBuffer(CWindow* window) {
    if (m_pDirectSound != nullptr)
        m_bSoundBufferCreated = true;
    else if (m_bDeviceFailed && window != nullptr)
        window->setErrorCode(SOUND_ERROR);  // the game plays on without sound, and can tell
    return m_pDirectSound;
}

void CSound4::DestroySoundBuffer() {
    delete m_pDirectSound;
    m_pDirectSound = nullptr;
    m_bSoundBufferCreated = false;
    m_bDeviceFailed = false;
}
