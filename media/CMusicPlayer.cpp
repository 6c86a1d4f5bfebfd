/*
 * Plays background music by building a new stream for each play and handing the other calls to the
 * stream held, if there is one.
 */
#include "media/CMusicPlayer.h"

#include "media/CSndStream.h"

CMusicPlayer::CMusicPlayer(CWindow* window) : m_window(window) {}

CMusicPlayer::~CMusicPlayer() = default;

void CMusicPlayer::play(const CXString& path, bool loop) {
    m_stream.reset();
    m_stream = std::make_unique<CSndStream>(m_window, path);
    // After a failed open the name of the music started before stays, so getFileName still answers
    // that one.
    if (m_stream->LastError() == 0) {
        m_fileName = path;
        m_stream->Play(loop);
    }
}

void CMusicPlayer::stop() { m_stream.reset(); }

bool CMusicPlayer::isPlaying() const { return m_stream && m_stream->IsPlaying(); }

void CMusicPlayer::setVolume(int volume) {
    if (m_stream) m_stream->setVolume(volume);
}

void CMusicPlayer::setPan(int pan) {
    if (m_stream) m_stream->setPan(pan);
}

void CMusicPlayer::setFreq(int frequency) {
    if (m_stream) m_stream->setFreq(frequency);
}

int CMusicPlayer::getVolume() const { return m_stream ? m_stream->getVolume() : 0; }
