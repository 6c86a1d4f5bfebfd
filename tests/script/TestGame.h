#pragma once
#include "script/CMC_Result.h"
#include "tests/shell/EnvironmentGuard.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CApplication;
class CCommandLine6;
class CLanguageOSVer;
class CMC_Application;
class CMC_Scene;
class CMC_Variable;
class CWindow;
namespace platform {
class FakeClock;
}

namespace tandrel::test {

// Games written from inline text into a temporary games' root and run
// headless, frame by frame, through the real engine start-up: a window
// built in the root, an engine application with the ini file "game.ini"
// there, pre-initialisation, and CWindow::domodal per frame. A fake clock
// (starting at 5 s) times the frames. The per-user registry store is kept
// in "<root>/config" (XDG_CONFIG_HOME) while the object lives.
//
// Layout of a game named G (the engine's own):
//   <root>\G\Dane\application.def          writeDefinition
//   <root>\G\Dane\<PATH>\<name>.cnv        writeCnv (PATH of the container)
class TestGame {
public:
    /// An empty games' root, made the current folder for the life of the object.
    TestGame();
    /// Ends the engine (script application first), then the window; the current folder comes back.
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    /// Writes "<game>\Dane\application.def".
    void writeDefinition(const std::string& game, std::string_view text);
    /// Writes "<game>\Dane\<folder>\<name>.cnv" (no folder: "<game>\Dane\<name>.cnv").
    void writeCnv(const std::string& game, const std::string& folder, const std::string& name, std::string_view text);
    /// Writes any file under the root (a '/'-separated relative name).
    void writeFile(const std::string& relative, std::string_view text);

    /// Builds the window and the engine application for the game ("-path <game>" and the extra switches)
    /// and pre-initialises it; true when a script application was built.
    bool start(const std::string& game, const std::string& switches = std::string());
    /// One frame (CWindow::domodal); the fake clock first moves on by the given milliseconds. True when
    /// the quit flag is set.
    bool frame(uint32_t ms = 20);
    /// That many frames.
    void frames(int count, uint32_t ms = 20);

    /// Runs one script line at once, as a statement of a behaviour of the innermost current scene (the
    /// application when nothing is entered) would; the result as the statement gives it.
    CMC_Result run(const std::string& line);
    /// The text of the script object of that name as the innermost current scene finds it ("" when none).
    std::string text(const std::string& name);
    /// The text of a script line's result ("" without one).
    std::string value(const std::string& line);
    /// The text of the STRING of that name, which is then emptied (a test's log of events).
    std::string takeText(const std::string& name);
    /// Writes the game "GAME" (its own objects from appText, when given) and its scene S1 from sceneText,
    /// starts it, makes the display when asked, enters S1 and runs a frame; true when S1 is entered.
    bool enterScene(const std::string& sceneText, const std::string& appText = std::string(), bool display = true);

    /// The window, the engine application and the script application (null before start).
    CWindow* window() const { return m_window.get(); }
    CApplication* engine() const { return m_engine.get(); }
    CMC_Application* application() const;
    /// The current episode (the application's current sub-scene) and its current scene, or null.
    CMC_Scene* episode() const;
    CMC_Scene* scene() const;
    /// The names of a container's history, in order.
    static std::vector<std::string> history(CMC_Scene* container);
    /// An integer and a text of the game's ini file ("game.ini" in the root).
    int iniInt(const std::string& section, const std::string& key) const;
    std::string iniString(const std::string& section, const std::string& key) const;
    /// The games' root.
    const TempDir& root() const { return m_root; }
    /// The fake clock.
    platform::FakeClock& clock() const { return *m_clock; }
    /// The folder of the per-user registry store during the run.
    std::string registryFolder() const;
    /// The window's language object.
    CLanguageOSVer* language() const { return m_language.get(); }

private:
    TempDir m_root;
    std::unique_ptr<EnvironmentGuard> m_environment;
    std::unique_ptr<CurrentFolderGuard> m_folder;
    std::unique_ptr<platform::FakeClock> m_clock;
    std::unique_ptr<CCommandLine6> m_commandLine;
    std::unique_ptr<CLanguageOSVer> m_language;
    std::unique_ptr<CWindow> m_window;
    std::unique_ptr<CApplication> m_engine;
};

} // namespace tandrel::test
