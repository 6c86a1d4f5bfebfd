// The window's background music: the calls scenes and scripts make, played
// through the music player when the window has one.
#include "shell/CMusicPlayerIfc.h"
#include "shell/CWindow.h"

void CWindow::StartMusic(const CXString& fileName, bool loop) {
    if (!m_soundOn || !m_musicOn) return;
    if (m_musicPlayer != nullptr) {
        const CXString path = rootPath + fileName;
        // The same path, whatever its letter case, plays on undisturbed: this returns before stop,
        // so the track does not restart and m_musicStarts does not rise.
        if (m_musicPlayer->isPlaying() && m_musicPlayer->getFileName().equalsIgnoreCase(path)) return;
        m_musicPlayer->stop();
        m_musicPlayer->play(path, loop);
    } else {
        // Without a player the flag and name stand in for playback; the bare file name is compared
        // because m_musicName is stored without rootPath.
        if (m_musicPlaying && m_musicName.equalsIgnoreCase(fileName)) return;
        m_musicPlaying = true;
    }
    m_musicName = fileName;
    ++m_musicStarts;
}

void CWindow::StopMusic() {
    if (m_musicPlayer != nullptr) m_musicPlayer->stop();
    // m_musicName stays, but the cleared flag lets StartMusic accept the same name again.
    m_musicPlaying = false;
}

bool CWindow::isMusicPlaying() const { return m_musicPlayer != nullptr ? m_musicPlayer->isPlaying() : m_musicPlaying; }

int CWindow::getMusicVolume() const { return m_musicPlayer != nullptr ? m_musicPlayer->getVolume() : 0; }

void CWindow::setMusicVolume(int volume) {
    // Without a player the volume is dropped, and getMusicVolume goes on giving 0.
    if (m_musicPlayer != nullptr) m_musicPlayer->setVolume(volume);
}

void CWindow::setMusicPan(int pan) {
    if (m_musicPlayer != nullptr) m_musicPlayer->setPan(pan);
}

void CWindow::setMusicFreq(int frequency) {
    if (m_musicPlayer != nullptr) m_musicPlayer->setFreq(frequency);
}
