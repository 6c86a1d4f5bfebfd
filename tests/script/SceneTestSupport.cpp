/*
 * Builds a tree of scenes and episodes from definition text written into a temporary game folder,
 * and takes it apart again after the test. The constructor prepares clock, folder, window, script
 * types and engine; parse() then runs the structure parser and swaps two type creators for logging
 * ones. What those objects do ends up in the shared ScriptLog, which take() reads and empties.
 * Until parse() has run, scene() and episode() return null.
 */
#include "tests/script/SceneTestSupport.h"

#include "core/CConfig.h"
#include "core/CXVector.h"
#include "platform/Clock.h"
#include "script/CMC_Episode.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ScriptTypes.h"
#include "script/CMC_StructureParser.h"
#include "script/CMElement.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"
#include "tests/script/ScriptTestObjects.h"

#include <algorithm>

namespace tandrel::test {

namespace {

CMC_Object* makeRecordingBehaviour(CMC_ObjectsContainer* owner, CMElement* element) {
    return new RecordingBehaviour(owner, element->getName().c_str());
}

CMC_Object* makeTestObject(CMC_ObjectsContainer* owner, CMElement* element) {
    return new TestObject(owner, element);
}

} // namespace

SceneTreeTest::SceneTreeTest() {
    clock = std::make_unique<platform::FakeClock>(5000);
    dir.makeFolder("Dane");
    folder = std::make_unique<CurrentFolderGuard>(dir.path());
    window = std::make_unique<CWindow>(nullptr, CXString(dir.path().string().c_str()));
    CWindow::setCDPath(CWindow::rootPath);
    CMC_ScriptTypes::registerAll();
    // The engine receives the bare window pointer, so the window is created first and the
    // destructor resets it after the engine.
    engine = std::make_unique<CApplication>(window.get(), CXString("game.ini"), CXString(), nullptr);
    ScriptLog::clear();
}

SceneTreeTest::~SceneTreeTest() {
    // The parser deletes the tree it built (an episode deletes its scenes).
    parser.reset();
    // Creators are registered statically, outside this fixture, so the saved ones go back for
    // later tests. Without a parse() the map is empty and nothing changes.
    for (const auto& [keyword, creator] : m_saved) CMC_ObjectsContainer::registerCreator(CXString(keyword.c_str()), creator);
    CMC_Scene::doneDefUnit();
    engine.reset();
    window.reset();
    CWindow::setCDPath(CXString());
    folder.reset();
    clock.reset();
    ScriptLog::clear();
}

void SceneTreeTest::writeCnv(const std::string& folderName, const std::string& name, std::string_view text) {
    // Folder "E1" and name "S1" give "Dane/E1/S1.cnv"; an empty folder gives "Dane/S1.cnv",
    // without a doubled slash.
    std::string relative = "Dane/" + (folderName.empty() ? std::string() : folderName + "/") + name + ".cnv";
    dir.write(relative, text);
}

void SceneTreeTest::parse(std::string_view definition) {
    dir.write("Dane/application.def", definition);
    // Assigning alone would build the new parser while the old one still lived; the reset deletes
    // the old tree first.
    parser.reset();
    parser = std::make_unique<CMC_StructureParser>(window.get(), CXString("Dane\\application.def"));
    // The parser registers the engine's types; the tests' own stand in for two of them.
    for (const char* keyword : {"BEHAVIOUR", "ANIMO"}) {
        // Only the first parse() saves a creator, so a later one cannot overwrite the saved entry.
        if (m_saved.count(keyword) == 0) m_saved[keyword] = CMC_ObjectsContainer::getCreator(CXString(keyword));
    }
    CMC_ObjectsContainer::registerCreator(CXString("BEHAVIOUR"), makeRecordingBehaviour);
    CMC_ObjectsContainer::registerCreator(CXString("ANIMO"), makeTestObject);
}

CMC_Scene* SceneTreeTest::scene(const char* name) {
    return parser != nullptr ? dynamic_cast<CMC_Scene*>(parser->get(CXString(name))) : nullptr;
}

CMC_Episode* SceneTreeTest::episode(const char* name) { return dynamic_cast<CMC_Episode*>(scene(name)); }

std::vector<std::string> SceneTreeTest::take(bool all) {
    std::vector<std::string> lines;
    for (const std::string& line : ScriptLog::lines()) {
        // Matches only at the start of the line: "run B on X" is kept, "done X" is not. Skipped
        // lines are lost too, since the log is cleared below.
        if (all || line.rfind("run ", 0) == 0) lines.push_back(line);
    }
    ScriptLog::clear();
    return lines;
}

std::vector<std::string> SceneTreeTest::history(CMC_Scene* scene) {
    std::vector<std::string> names;
    CXVector* list = scene->getHistory();
    // The cast is unchecked and relies on the history holding nothing but scenes.
    for (int i = 0; i < list->getSize(); ++i) names.push_back(static_cast<CMC_Scene*>(list->at(i))->getName().str());
    return names;
}

int SceneTreeTest::ini(const char* section, const char* key) {
    return engine->GetConfigInterface()->GetInt(CXString(section), CXString(key));
}

void SceneTreeTest::advance(uint32_t ms) { clock->advance(ms); }

} // namespace tandrel::test
