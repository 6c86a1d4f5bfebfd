/*
 * Lets a list of sound files act as one sound. The constructor builds a sound for each name, and
 * each play picks one and remembers it in m_current. Stop and IsPlaying go to that remembered
 * sound, while volume, pan and frequency go to the whole list, so whichever is picked next already
 * has them.
 */
#include "media/CRandomSound.h"

#include "core/CStringTokenizer.h"
#include "platform/CrtRandom.h"

CRandomSound::CRandomSound(CWindow* window, const CXString& names, bool flushAfterPlayed, bool preload)
    : CSound4(window) {
    CStringTokenizer list(names, ";");
    while (list.hasMoreTokens()) {
        const CXString name = list.nextToken();
        const CXString path = name.Find(':') < 0 ? soundFXFullPath(window, name) : name;
        m_sounds.push_back(new CSound4(window, path, flushAfterPlayed, preload));
    }
}

CRandomSound::~CRandomSound() {
    for (CSound4* sound : m_sounds) delete sound;
}

CSound4* CRandomSound::getSound(int index) const {
    return index >= 0 && index < getCount() ? m_sounds[static_cast<size_t>(index)] : nullptr;
}

CSound4* CRandomSound::pick() {
    if (m_sounds.empty()) return nullptr;
    // The cast to size_t keeps the remainder unsigned: a draw of 7 with three sounds picks index
    // 1. An empty list must be turned away first, as the remainder by zero is undefined.
    m_current = m_sounds[static_cast<size_t>(platform::CrtRandom::rand()) % m_sounds.size()];
    return m_current;
}

void CRandomSound::setVolume(int volume) {
    for (CSound4* sound : m_sounds) sound->setVolume(volume);
}

void CRandomSound::setPanning(int panning) {
    for (CSound4* sound : m_sounds) sound->setPanning(panning);
}

void CRandomSound::setFrequency(int frequency) {
    for (CSound4* sound : m_sounds) sound->setFrequency(frequency);
}

void CRandomSound::Play(bool loop) {
    if (CSound4* sound = pick()) sound->Play(loop);
}

void CRandomSound::Play() {
    if (CSound4* sound = pick()) sound->Play();
}

void CRandomSound::Stop() {
    if (m_current != nullptr) m_current->Stop();
}

bool CRandomSound::IsPlaying() { return m_current != nullptr && m_current->IsPlaying(); }
