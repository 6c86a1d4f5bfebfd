/*
 * Polls the started sounds of a window and tells each one when its playback has ended. A sound has
 * to be added before play can mark it; domodal then watches it until it is neither playing nor
 * paused. Removal only blanks an entry and domodal erases it after its loop, so indexes stay valid
 * while observers run. A static list shared by the managers serves the lookup by window.
 */
#include "media/CSoundManager.h"

#include "media/CSound4.h"

#include <algorithm>

std::vector<CSoundManager*> CSoundManager::s_managers;

CSoundManager::CSoundManager(CWindow* window) : m_window(window) {
    s_managers.push_back(this);
}

CSoundManager::~CSoundManager() {
    Flush();
    s_managers.erase(std::remove(s_managers.begin(), s_managers.end(), this), s_managers.end());
}

CSoundManager* CSoundManager::forWindow(CWindow* window) {
    for (auto it = s_managers.rbegin(); it != s_managers.rend(); ++it) {
        if ((*it)->m_window == window) return *it;
    }
    return nullptr;
}

void CSoundManager::add(CSound4* sound, bool owned) {
    m_entries.push_back(Entry{sound, false, owned, false});
    ++m_count;
}

void CSoundManager::play(CSound4* sound) {
    for (Entry& entry : m_entries) {
        if (entry.sound == sound && !entry.removed) {
            entry.started = true;
            return;
        }
    }
}

void CSoundManager::remove(CSound4* sound) {
    if (sound == nullptr) return;
    for (Entry& entry : m_entries) {
        if (entry.sound == sound && !entry.removed) {
            // The count drops at once while the blanked entry stays until domodal erases it. An
            // owned sound removed here is no longer deleted by Flush.
            --m_count;
            entry.sound = nullptr;
            entry.removed = true;
            return;
        }
    }
}

void CSoundManager::domodal() {
    // By index: a finished sound's observers may add or remove sounds meanwhile.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.sound == nullptr || entry.removed || !entry.started) continue;
        CSound4* sound = entry.sound;
        if (!sound->isPaused() && !sound->IsPlaying()) {
            // Cleared before the call: observers may add a sound, which can move the vector and
            // leave entry dangling, and a play made from the callback must stay marked.
            entry.started = false;
            sound->OnWAVFinished();
        }
    }
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; }),
                    m_entries.end());
}

void CSoundManager::pause() {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        CSound4* sound = m_entries[i].sound;
        if (sound != nullptr && !m_entries[i].removed && sound->isPlaying()) sound->pause();
    }
}

void CSoundManager::resume() {
    // By index: a resumed sound's observers may add or remove sounds meanwhile.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        CSound4* sound = m_entries[i].sound;
        if (sound != nullptr && !m_entries[i].removed && sound->isPaused()) sound->resume();
    }
}

void CSoundManager::Flush() {
    domodal();
    std::vector<CSound4*> owned;
    for (const Entry& entry : m_entries) {
        if (entry.owned && entry.sound != nullptr && !entry.removed) owned.push_back(entry.sound);
    }
    // The list is emptied before the deletes, so a remove made while a sound is destroyed finds no
    // entry.
    m_entries.clear();
    m_count = 0;
    for (CSound4* sound : owned) delete sound;
}
