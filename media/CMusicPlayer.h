#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "shell/CMusicPlayerIfc.h"

#include <memory>

class CSndStream;
class CWindow;

// The background music: at most one stream, replaced by each play.
// Main thread only.
class CMusicPlayer : public CXObject, public CMusicPlayerIfc {
public:
    /// No stream, no file name.
    explicit CMusicPlayer(CWindow* window);
    /// Deletes the stream.
    ~CMusicPlayer() override;
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    /// A new stream of the file (full name) in place of the old one; when it opened, the file name becomes
    /// the path and it plays, looped or not. A stream that failed to open is held but does not play.
    void play(const CXString& path, bool loop) override;
    /// Deletes the stream (stopping it).
    void stop() override;
    /// Whether a stream plays.
    bool isPlaying() const override;
    /// The stream's volume (nothing without a stream).
    void setVolume(int volume) override;
    /// The stream's pan (nothing without a stream).
    void setPan(int pan) override;
    /// The stream's frequency (nothing without a stream).
    void setFreq(int frequency) override;
    /// The stream's volume; 0 (full) without a stream or buffer.
    int getVolume() const override;
    /// The file name of the music last started.
    CXString getFileName() override { return m_fileName; }
    /// The stream held, or null (tests and tools).
    CSndStream* getStream() const { return m_stream.get(); }

private:
    CWindow* m_window;
    std::unique_ptr<CSndStream> m_stream;
    CXString m_fileName;
};
