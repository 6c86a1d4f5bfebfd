#pragma once
#include "script/CMC_Scene.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CApplication;
class CMC_Episode;
class CMC_StructureParser;
class CWindow;
namespace platform {
class FakeClock;
}

namespace tandrel::test {

// A game folder in a temporary directory with a window, an engine
// application whose ini file is "game.ini" there, and a fake clock at 5 s.
// Scenes and episodes come from "Dane\application.def" through the
// structure parser (no APPLICATION element: the parser keeps and
// deletes the tree); their
// ".cnv" files are written under "Dane". In those files BEHAVIOUR objects
// are recording behaviours ("run <name> on <object>") and ANIMO objects are
// test objects ("done <name>", "destroy <name>").
class SceneTreeTest : public ::testing::Test {
protected:
    SceneTreeTest();
    ~SceneTreeTest() override;

    /// Writes "Dane\<folder>\<name>.cnv" (no folder: "Dane\<name>.cnv").
    void writeCnv(const std::string& folder, const std::string& name, std::string_view text);
    /// Writes "Dane\application.def" and builds its scenes and episodes; the test owns them all.
    void parse(std::string_view definition);
    /// The built scene or episode of that name (null when none).
    CMC_Scene* scene(const char* name);
    /// The built episode of that name (null when none).
    CMC_Episode* episode(const char* name);
    /// The "run ..." lines of the log since the last call (other lines when all is set), then clears it.
    std::vector<std::string> take(bool all = false);
    /// The names of the container's history.
    static std::vector<std::string> history(CMC_Scene* scene);
    /// An integer of the game's ini file.
    int ini(const char* section, const char* key);
    /// Moves the fake clock on.
    void advance(uint32_t ms);

    TempDir dir;
    std::unique_ptr<platform::FakeClock> clock;
    std::unique_ptr<CurrentFolderGuard> folder;
    std::unique_ptr<CWindow> window;
    std::unique_ptr<CApplication> engine;
    std::unique_ptr<CMC_StructureParser> parser;

private:
    std::map<std::string, CMC_ObjectsContainer::Creator> m_saved;
};

} // namespace tandrel::test
