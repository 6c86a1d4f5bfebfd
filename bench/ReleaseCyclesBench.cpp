// Loading and releasing a definition file over and over, as a game that
// brings a part of a scene in and out does: 5,000 cycles of CNVLOADER LOAD
// and RELEASE of a file of 20 objects (values, expressions, behaviours with
// ONINIT and ONDONE bindings), a frame step after each. Counters: the mean
// time of a cycle over the first and the last thousand, and how much the
// process's resident memory grew over all of them (flat is the goal).
// Beside it, the peer: the same 20 names entered in and taken out of a
// std::unordered_map of heap objects, 5,000 times.
#include "bench/ScratchGame.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Episode.h"
#include "script/CMC_Scene.h"
#include "script/CMC_StructureParser.h"
#include "shell/CWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCycles = 5000;
constexpr int kObjects = 20;

// The resident memory of the process in bytes (0 where it cannot be read).
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * 4096.0;
}

// Twenty objects: five each of INTEGER (with ONINIT and ONDONE), STRING, EXPRESSION and BEHAVIOUR.
std::string partObjects() {
    std::string text;
    for (int i = 0; i < kObjects / 4; ++i) {
        const std::string n = std::to_string(i);
        text += "OBJECT=PB" + n + "\nPB" + n + ":TYPE=BEHAVIOUR\nPB" + n + ":CODE={PI" + n + "^INC();PT" + n +
                "^ADD(\"x\");}\n";
        text += "OBJECT=PI" + n + "\nPI" + n + ":TYPE=INTEGER\nPI" + n + ":VALUE=" + n + "\nPI" + n +
                ":ONINIT={COUNT^INC();}\nPI" + n + ":ONDONE=PB" + n + "\n";
        text += "OBJECT=PT" + n + "\nPT" + n + ":TYPE=STRING\nPT" + n + ":VALUE=text" + n + "\n";
        text += "OBJECT=PX" + n + "\nPX" + n + ":TYPE=EXPRESSION\nPX" + n + ":OPERAND1=PI" + n +
                "\nPX" + n + ":OPERATOR=ADD\nPX" + n + ":OPERAND2=1\n";
    }
    return text;
}

void BM_LoadReleaseCycles(benchmark::State& state) {
    ScratchGame game("ReleaseCyclesBench");
    if (!game.ok()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    game.write("Dane/application.def",
               "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:EPISODES=E\n"
               "OBJECT=E\nE:TYPE=EPISODE\nE:SCENES=A\nOBJECT=A\nA:TYPE=SCENE\nA:PATH=A\n");
    game.write("Dane/A/A.cnv", "OBJECT=A\nOBJECT=COUNT\nCOUNT:TYPE=INTEGER\nCOUNT:VALUE=0\n");
    game.write("Dane/A/part.cnv", partObjects());
    game.enter();
    {
        CWindow window(nullptr, CXString(game.root().string().c_str()));
        CWindow::setCDPath(CWindow::rootPath);
        game.enter("Dane");
        auto* parser = new CMC_StructureParser(&window, CXString("application.def"));
        CMC_Application* application = parser->getMCApplication();
        application->initialize(nullptr);
        auto* episode = static_cast<CMC_Episode*>(application->getCurrentScene());
        CMC_Scene* scene = episode != nullptr ? episode->getCurrentScene() : nullptr;
        if (scene == nullptr) state.SkipWithError("the scene was not entered");
        const CXString load("CNVLOADER^LOAD(\"part.cnv\")"), release("CNVLOADER^RELEASE(\"part.cnv\")");
        for (auto _ : state) {
            if (scene == nullptr) break;
            std::vector<double> seconds;
            seconds.reserve(kCycles);
            const double residentBefore = residentBytes();
            for (int i = 0; i < kCycles; ++i) {
                const auto start = std::chrono::steady_clock::now();
                CMC_Behaviour::runLine(scene, scene, load, nullptr);
                CMC_Behaviour::runLine(scene, scene, release, nullptr);
                application->domodal();
                seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            double first = 0, last = 0;
            for (int i = 0; i < 1000; ++i) {
                first += seconds[static_cast<std::size_t>(i)];
                last += seconds[static_cast<std::size_t>(kCycles - 1000 + i)];
            }
            state.counters["first_1000_us"] = first / 1000 * 1e6;
            state.counters["last_1000_us"] = last / 1000 * 1e6;
            state.counters["rss_growth_MB"] = (residentBytes() - residentBefore) / 1e6;
        }
        if (scene != nullptr && scene->getObject(CXString("PI0")) != nullptr) state.SkipWithError("a release left PI0");
        delete application;
        delete parser;
        CWindow::setCDPath(CXString());
    }
}
BENCHMARK(BM_LoadReleaseCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer: twenty named heap objects entered in a hash map and taken out again, 5,000 times.
void BM_PeerMapCycles(benchmark::State& state) {
    struct Object {
        std::string name, value;
        int number = 0;
    };
    std::vector<std::string> names;
    for (int i = 0; i < kObjects; ++i) names.push_back("P" + std::to_string(i));
    for (auto _ : state) {
        std::unordered_map<std::string, std::unique_ptr<Object>> objects;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            for (const std::string& name : names) objects.emplace(name, std::make_unique<Object>(Object{name, "text", cycle}));
            benchmark::DoNotOptimize(objects.size());
            for (const std::string& name : names) objects.erase(name);
        }
    }
}
BENCHMARK(BM_PeerMapCycles)->Unit(benchmark::kMillisecond);

} // namespace
