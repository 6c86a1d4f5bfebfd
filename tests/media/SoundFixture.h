#pragma once
// A game folder with "Dane" (the current folder) and "Wavs", a headless
// window, the codecs, a silent mixer the test drives and the window's sound
// manager: what a sound needs to load, play and be reported.
#include "media/CSound4.h"
#include "media/CSoundCodec.h"
#include "media/CSoundManager.h"
#include "platform/Mixer.h"
#include "platform/PathResolver.h"
#include "shell/CWindow.h"
#include "tests/media/WavBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {

class SoundFixture : public ::testing::Test {
protected:
    SoundFixture()
        : m_data(m_dir.makeFolder("Game/Dane")), m_current(m_data),
          m_window(nullptr, CXString(windowsName(m_dir.path()).c_str())) {
        m_dir.makeFolder("Game/Wavs");
        m_cdPathBefore = CWindow::getCDPath();
        CWindow::setCDPath(CXString((windowsName(m_dir / "Game") + "\\").c_str()));
        m_window.SetSoundFXPath(CXString((windowsName(m_dir / "Game") + "\\Wavs").c_str()));
        CSound4::CreateDirectSoundInterface(&m_window, false);
        CSoundCodec::init_codecs();
        m_manager = std::make_unique<CSoundManager>(&m_window);
    }
    ~SoundFixture() override {
        m_manager.reset();
        CSoundCodec::done_codecs();
        CSound4::DestroySoundBuffer();
        CWindow::setCDPath(m_cdPathBefore);
    }

    static std::string windowsName(const std::filesystem::path& path) {
        return platform::PathResolver::instance().toWindows(path.string());
    }
    // Writes a 16-bit mono 22050 Hz sound of that many frames into Wavs; its full Windows name.
    CXString writeWav(const std::string& name, int frames, const std::string& bytes = "") {
        m_dir.write("Game/Wavs/" + name, bytes.empty() ? pcmWav(1, 16, 22050, sineData(1, 16, 22050, frames)) : bytes);
        return CXString((windowsName(m_dir / "Game" / "Wavs") + "\\" + name).c_str());
    }
    // Mixes that many output frames (the mixer's thread's work).
    void mix(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        CSound4::m_pDirectSound->mix(out.data(), frames);
    }

    TempDir m_dir;
    std::filesystem::path m_data;
    CurrentFolderGuard m_current;
    CWindow m_window;
    CXString m_cdPathBefore;
    std::unique_ptr<CSoundManager> m_manager;
};

// Counts what a playable tells.
struct CountingObserver : CPlayableObserver {
    int started = 0, finished = 0, resumed = 0;
    bool onPlayableStarted(CPlayable*) override { return ++started, true; }
    bool onPlayableFinished(CPlayable*) override { return ++finished, true; }
    bool onPlayableResumed(CPlayable*) override { return ++resumed, true; }
};

} // namespace tandrel::test
