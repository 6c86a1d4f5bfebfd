/*
 * Runs a whole engine inside a folder of its own on a fake clock, so that tests can play a game
 * from files they write themselves. A test writes the definition and scripts first, then calls
 * start, and after that steps frames, runs script lines and reads objects back. Script lines and
 * name lookups go to the innermost container there is: the scene, else the episode, else the
 * application. Before a start there is none, and the helpers answer with null or empty results.
 */
#include "tests/script/TestGame.h"

#include "core/CConfig.h"
#include "core/CXVector.h"
#include "platform/Clock.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Scene.h"
#include "script/CMC_ScriptTypes.h"
#include "script/CMC_Variable.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CWindow.h"

#include <filesystem>

namespace tandrel::test {

TestGame::TestGame()
    : m_environment(std::make_unique<EnvironmentGuard>(
          std::initializer_list<EnvironmentGuard::Setting>{{"XDG_CONFIG_HOME", (m_root.path() / "config").c_str()}})),
      m_folder(std::make_unique<CurrentFolderGuard>(m_root.path())),
      m_clock(std::make_unique<platform::FakeClock>(5000)),
      m_language(std::make_unique<CLanguageOSVer>()) {}

// The engine was given pointers to the window and the command line, and the window one to the
// language, so each goes before what it points to. The CD path is static and is cleared for the
// next game in the process. The folder guard goes while m_root still exists.
TestGame::~TestGame() {
    m_engine.reset();
    m_window.reset();
    m_commandLine.reset();
    m_language.reset();
    CWindow::setCDPath(CXString());
    m_folder.reset();
}

std::string TestGame::registryFolder() const { return (m_root.path() / "config" / "tandrel").string(); }

void TestGame::writeDefinition(const std::string& game, std::string_view text) {
    m_root.write(game + "/Dane/application.def", text);
}

// An empty folder puts the file directly under Dane. For example, "G", "LEVEL1", "LEVEL1" gives
// G/Dane/LEVEL1/LEVEL1.cnv.
void TestGame::writeCnv(const std::string& game, const std::string& folder, const std::string& name,
                        std::string_view text) {
    m_root.write(game + "/Dane/" + (folder.empty() ? std::string() : folder + "/") + name + ".cnv", text);
}

void TestGame::writeFile(const std::string& relative, std::string_view text) { m_root.write(relative, text); }

bool TestGame::start(const std::string& game, const std::string& switches) {
    // May be called again on the same object. The old engine goes before the window and command
    // line it points to are replaced.
    m_engine.reset();
    m_window.reset();
    // A new start begins in the games' root, wherever the last game left the current folder.
    std::filesystem::current_path(m_root.path());
    const std::string line = "-path " + game + (switches.empty() ? std::string() : " " + switches);
    m_commandLine = std::make_unique<CCommandLine6>(line.c_str());
    m_window = std::make_unique<CWindow>(m_language.get(), CXString(m_root.path().string().c_str()));
    CMC_ScriptTypes::registerAll();
    m_engine = std::make_unique<CApplication>(m_window.get(), CXString("game.ini"), CXString(), m_commandLine.get());
    return m_engine->preinitializeApplication(true);
}

bool TestGame::frame(uint32_t ms) {
    // The clock moves first, so the frame already sees the new time.
    m_clock->advance(ms);
    return m_window->domodal();
}

void TestGame::frames(int count, uint32_t ms) {
    for (int i = 0; i < count; ++i) frame(ms);
}

CMC_Application* TestGame::application() const {
    return m_engine != nullptr ? m_engine->getMCApplicationIfc() : nullptr;
}

CMC_Scene* TestGame::episode() const {
    return application() != nullptr ? application()->getCurrentScene() : nullptr;
}

CMC_Scene* TestGame::scene() const { return episode() != nullptr ? episode()->getCurrentScene() : nullptr; }

CMC_Result TestGame::run(const std::string& line) {
    // Script lines run as if written in this container, which also serves as their caller.
    CMC_Scene* where = scene() != nullptr ? scene() : episode() != nullptr ? episode() : application();
    if (where == nullptr) return nullptr;
    return CMC_Behaviour::runLine(where, where, CXString(line.c_str()), nullptr);
}

std::string TestGame::text(const std::string& name) {
    CMC_Scene* where = scene() != nullptr ? scene() : episode() != nullptr ? episode() : application();
    // An unknown object and one whose text is empty both read as an empty string here.
    if (where == nullptr) return std::string();
    CMC_Object* object = where->CMC_ObjectsContainer::getObject(CXString(name.c_str()));
    return object != nullptr ? object->toString().str() : std::string();
}

std::string TestGame::value(const std::string& line) {
    CMC_Result result = run(line);
    return result.value() != nullptr ? result.value()->toString().str() : std::string();
}

std::string TestGame::takeText(const std::string& name) {
    // Read before it is cleared, so the next call sees only what was added in between.
    std::string taken = text(name);
    run(name + "^SET(\"\")");
    return taken;
}

// The caller must already have written a definition for GAME with an episode E1 and a scene S1;
// only the scripts are written here.
bool TestGame::enterScene(const std::string& sceneText, const std::string& appText, bool display) {
    if (!appText.empty()) writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n" + appText);
    writeCnv("GAME", "S1", "S1", "OBJECT=S1\n" + sceneText);
    if (!start("GAME")) return false;
    if (display && window()->CreateSurface(nullptr) != 0) return false;
    run("E1^GOTO(\"S1\")");
    // The scene change is given a frame to take effect before the current scene is checked.
    frame();
    return scene() != nullptr && scene()->getName().equals(CXString("S1"));
}

std::vector<std::string> TestGame::history(CMC_Scene* container) {
    std::vector<std::string> names;
    if (container == nullptr) return names;
    CXVector* list = container->getHistory();
    for (int i = 0; i < list->getSize(); ++i) names.push_back(static_cast<CMC_Scene*>(list->at(i))->getName().str());
    return names;
}

int TestGame::iniInt(const std::string& section, const std::string& key) const {
    // The file is opened anew on each call, so changes written since the last one are seen.
    CConfig ini(CWindow::rootPath + "game.ini");
    return ini.GetInt(CXString(section.c_str()), CXString(key.c_str()));
}

std::string TestGame::iniString(const std::string& section, const std::string& key) const {
    CConfig ini(CWindow::rootPath + "game.ini");
    return ini.GetString(CXString(section.c_str()), CXString(key.c_str())).str();
}

} // namespace tandrel::test
