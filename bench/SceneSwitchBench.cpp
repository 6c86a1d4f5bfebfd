// Entering and leaving a scene: one switch between two scenes of an episode,
// each holding 500 script objects from its definition file (values,
// conditions, expressions and behaviours with ONINIT bindings). A switch
// destroys the left scene's objects and parses and builds the entered one's.
// The grouped switch does the same with every one of the 500 objects in a
// GROUP of the scene, which its ONINIT fills (the members leave the group as
// they are destroyed). The binary switch enters the same scenes from the
// ".bin" files of the game stored in its binary form. The heap keeps freed
// memory as the player's does (platform::HeapPolicy).
//
// Beside them, the peer: the same definition text of one scene read into
// standard containers (each object's "KEY=value" lines in a hash map of
// strings, by object name) and dropped again, as a plain C++ program would
// hold it, with no script objects made.
#include "bench/ScratchGame.h"
#include "platform/HeapPolicy.h"
#include "script/CMC_Application.h"
#include "script/CMC_Episode.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Scene.h"
#include "script/CMC_StructureParser.h"
#include "shell/CWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The player keeps freed memory for reuse (the launcher asks for it at start-up); so does this program.
[[maybe_unused]] const bool kHeapKept = platform::HeapPolicy::keepFreedMemory();

// 500 objects: 100 each of INTEGER, STRING, BOOL, EXPRESSION and BEHAVIOUR; grouped, also a GROUP that the
// scene's ONINIT fills with all 500.
std::string sceneObjects(const std::string& scene, bool grouped) {
    std::string text = "OBJECT=" + scene + "\n" + scene + ":ONINIT={I0^SET(1);";
    if (grouped) {
        for (int i = 0; i < 100; ++i) {
            const std::string n = std::to_string(i);
            text += "ALL^ADD(\"I" + n + "\",\"T" + n + "\",\"F" + n + "\",\"X" + n + "\",\"B" + n + "\");";
        }
    }
    text += "}\n";
    if (grouped) text += "OBJECT=ALL\nALL:TYPE=GROUP\n";
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        text += "OBJECT=I" + n + "\nI" + n + ":TYPE=INTEGER\nI" + n + ":VALUE=" + n + "\n";
        text += "OBJECT=T" + n + "\nT" + n + ":TYPE=STRING\nT" + n + ":VALUE=text" + n + "\n";
        text += "OBJECT=F" + n + "\nF" + n + ":TYPE=BOOL\nF" + n + ":VALUE=TRUE\n";
        text += "OBJECT=X" + n + "\nX" + n + ":TYPE=EXPRESSION\nX" + n + ":OPERAND1=I" + n +
                "\nX" + n + ":OPERATOR=ADD\nX" + n + ":OPERAND2=1\n";
        text += "OBJECT=B" + n + "\nB" + n + ":TYPE=BEHAVIOUR\nB" + n + ":CODE={I" + n + "^INC();T" + n +
                "^ADD(\"x\");}\n";
    }
    return text;
}

void switchScenes(benchmark::State& state, bool grouped, bool binary) {
    ScratchGame game("SceneSwitchBench");
    if (!game.ok()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    game.write("Dane/application.def",
               "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:EPISODES=E\n"
               "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=A,B\n"
               "OBJECT=A\nA:TYPE=SCENE\nA:PATH=A\nOBJECT=B\nB:TYPE=SCENE\nB:PATH=B\n");
    game.write("Dane/A/A.cnv", sceneObjects("A", grouped));
    game.write("Dane/B/B.cnv", sceneObjects("B", grouped));
    game.enter();
    {
        CWindow window(nullptr, CXString(game.root().string().c_str()));
        CWindow::setCDPath(CWindow::rootPath);
        game.enter("Dane");
        auto* parser = new CMC_StructureParser(&window, CXString("application.def"));
        CMC_Application* application = parser->getMCApplication();
        if (binary) {
            // The game stored in its binary form, then started from "application.bin" and the ".bin" files.
            application->storeBinary();
            const bool stored = application->LastError() == 0;
            delete application;
            delete parser;
            parser = nullptr;
            CMC_StructureParser::initializeMachinery();
            application = new CMC_Application(&window);
            if (!stored || application->LastError() != 0) state.SkipWithError("the binary form was not stored or read");
        }
        application->initialize(nullptr);
        auto* episode = static_cast<CMC_Episode*>(application->getCurrentScene());
        bool toB = true;
        for (auto _ : state) {
            episode->_goto(CXString(toB ? "B" : "A"));
            application->domodal();
            toB = !toB;
        }
        state.SetItemsProcessed(state.iterations());
        {
            // Every switch must have built the whole scene.
            auto* scene = episode->getCurrentScene();
            if (scene == nullptr || scene->getElementsNo() < 500 || scene->getObject(CXString("B99")) == nullptr)
                state.SkipWithError("the scene entered does not hold its 500 objects");
        }
        if (grouped) {
            // The switch measured must be the one with every object in the group.
            auto* scene = episode->getCurrentScene();
            auto* all = scene != nullptr ? dynamic_cast<CMC_Groupped*>(scene->getObject(CXString("ALL"))) : nullptr;
            if (all == nullptr || all->getSize() != 500) state.SkipWithError("the group does not hold the 500 objects");
        }
        delete application;
        if (parser != nullptr) {
            delete parser;
        } else {
            CMC_StructureParser::doneMachinery();
        }
        CWindow::setCDPath(CXString());
    }
}
void SceneSwitch(benchmark::State& state) { switchScenes(state, false, false); }

// The peer: scene B's text cut into lines, each "NAME:KEY=value" line kept as strings in a hash map by
// object name, and everything dropped again.
void PeerSceneTextIntoMaps(benchmark::State& state) {
    const std::string text = sceneObjects("B", false);
    for (auto _ : state) {
        std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> objects;
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const std::size_t colon = line.find(':');
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos) continue;
            if (colon == std::string_view::npos || colon > equals) {
                objects[std::string(line.substr(equals + 1))];  // "OBJECT=NAME"
                continue;
            }
            objects[std::string(line.substr(0, colon))].emplace_back(line.substr(colon + 1, equals - colon - 1),
                                                                     line.substr(equals + 1));
        }
        benchmark::DoNotOptimize(objects.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PeerSceneTextIntoMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneSwitch)->Unit(benchmark::kMillisecond);

void SceneSwitchGrouped(benchmark::State& state) { switchScenes(state, true, false); }
BENCHMARK(SceneSwitchGrouped)->Unit(benchmark::kMillisecond);

// The same switch with the scenes entered from their ".bin" files (beside SceneSwitch, from ".cnv").
void SceneSwitchBinary(benchmark::State& state) { switchScenes(state, false, true); }
BENCHMARK(SceneSwitchBinary)->Unit(benchmark::kMillisecond);

} // namespace
