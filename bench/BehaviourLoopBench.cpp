// The interpreter's loop: one million rounds of a behaviour body that adds 1
// to an INTEGER (the value runner's ADD) and tests a condition (@IF with an
// inline comparison, true in the last round only), driven by the BEHAVIOUR
// method RUNLOOPED and by the global function @LOOP. The script text is
// parsed once, before timing; each timed run is one run of the outer
// behaviour, i.e. one million rounds. Reported as rounds and statements per
// second (the body has two statements; the loop's own work is not counted).
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Integer.h"
#include "script/CMC_Variable_Runner.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRounds = 1000000;
constexpr int kBodyStatements = 2;

// The runners the loop needs, the value pools, and a scene with the counter I, the hit counter HITS, the
// body BODY, the behaviour DONE that the condition runs, and the outer behaviour MAIN of the given code.
struct LoopScene {
    explicit LoopScene(const std::string& mainCode) : scene(nullptr, nullptr, CXString("S"), CMC_ObjectTypes::SCENE) {
        CMC_VariableFactory::initialize();
        CMC_Variable_Runner::registerWithFactory();
        CMC_Behaviour_Runner::registerWithFactory();
        CMC_Dummy_Runner::registerWithFactory();
        CMC_RunnerFactory::initialize();
        CMC_Behaviour::initTrash();
        scene.setScene(&scene);
        counter = add(new CMC_Integer(CXString("I")));
        hits = add(new CMC_Integer(CXString("HITS")));
        const std::string last = std::to_string(kRounds);
        behaviour("DONE", "HITS^ADD(1);");
        behaviour("BODY", "I^ADD(1);@IF(I'" + last + ",\"DONE\",\"\");");
        main = behaviour("MAIN", mainCode);
    }
    ~LoopScene() {
        scene.unload();
        CMC_Behaviour::doneTrash();
        CMC_RunnerFactory::done();
        CMC_VariableFactory::done();
    }
    template <typename Object>
    Object* add(Object* object) {
        object->setScene(&scene);
        scene.addObject(object);
        return object;
    }
    CMC_Behaviour* behaviour(const char* name, const std::string& code) {
        auto* made = add(new CMC_Behaviour(&scene, CXString(name), CXString(code.c_str())));
        made->init();
        return made;
    }

    CMC_ObjectsContainer scene;
    CMC_Integer* counter = nullptr;
    CMC_Integer* hits = nullptr;
    CMC_Behaviour* main = nullptr;
};

void runLoop(benchmark::State& state, const std::string& mainCode) {
    LoopScene s(mainCode);
    for (auto _ : state) {
        s.counter->setValue(0);
        s.hits->setValue(0);
        benchmark::DoNotOptimize(s.main->run(nullptr, nullptr, false));
        // The end of a frame.
        CMC_VariableFactory::clearPool();
        CMC_Behaviour::flushTrash();
        if (s.counter->getValue() != kRounds || s.hits->getValue() != 1) {
            state.SkipWithError("the loop did not run its rounds");
            break;
        }
    }
    const double rounds = static_cast<double>(state.iterations()) * kRounds;
    state.counters["rounds/s"] = benchmark::Counter(rounds, benchmark::Counter::kIsRate);
    state.counters["statements/s"] = benchmark::Counter(rounds * kBodyStatements, benchmark::Counter::kIsRate);
}

void BM_RunLoopedAddAndIf(benchmark::State& state) { runLoop(state, "BODY^RUNLOOPED(0," + std::to_string(kRounds) + ");"); }

void BM_GlobalLoopAddAndIf(benchmark::State& state) {
    runLoop(state, "@LOOP(\"BODY\",0," + std::to_string(kRounds) + ",1);");
}

BENCHMARK(BM_RunLoopedAddAndIf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalLoopAddAndIf)->Unit(benchmark::kMillisecond);

} // namespace
