// The interpreter's hot path: running parsed behaviours. A call whose target
// and parameters were fixed at parse time, one whose literal parameters are
// evaluated at each run, one with "$" substitution, and the immediate
// evaluation (runLine) that re-parses its text every time, for scale.
#include "core/CXArray.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Integer.h"

#include <benchmark/benchmark.h>

namespace {

// A runner whose one method, NOP, does nothing.
class NopRunner : public CMC_Runner {
public:
    void prepareMthHashSet() override {
        // The base class fills in its own methods first; NOP is then added to them.
        CMC_Runner::prepareMthHashSet();
        // The number 1 must match the one that run tests for.
        registerMethod("NOP", 1);
    }
    using CMC_Runner::run;
    // NOP returns null, meaning no result, so what gets timed is the interpreter's own work around
    // the call. Other numbers go on to the base class.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override {
        return method == 1 ? nullptr : CMC_Runner::run(method, target, container, parameters);
    }
};

// Made once, with its method table filled before anyone can use it, and kept for the life of the
// process, as the Target of every Scene shares it.
NopRunner& nopRunner() {
    static NopRunner* runner = [] {
        auto* made = new NopRunner();
        made->prepareMthHashSet();
        return made;
    }();
    return *runner;
}

// The object that scripts call as OBJ; its runner is what leads OBJ^NOP to the empty method.
class Target : public CMC_Object {
public:
    Target() : CMC_Object(CXString("OBJ"), 20001) {}
    CMC_Runner* getRunner() override { return &nopRunner(); }
};

// A scene with OBJ, the INTEGER X and a behaviour of the given code.
struct Scene {
    explicit Scene(const char* code) : scene(nullptr, nullptr, CXString("S"), 1002) {
        // The value pools must be up before X is created below.
        CMC_VariableFactory::initialize();
        scene.setScene(&scene);
        auto* target = new Target();
        target->setScene(&scene);
        scene.addObject(target);
        auto* x = new CMC_Integer(CXString("X"));
        x->setScene(&scene);
        scene.addObject(x);
        behaviour = new CMC_Behaviour(&scene, CXString("B"), CXString(code));
        scene.addObject(behaviour);
        // Parsing comes after OBJ and X have joined the scene, so names in the code can be
        // resolved to them.
        behaviour->init();
        // These stand for $1 and $2, so "$1^NOP($2);" runs as OBJ^NOP(7).
        arguments.add(new CXString("OBJ"));
        arguments.add(new CXString("7"));
    }
    ~Scene() {
        // The scene gives up its objects while the value pools still exist; done() therefore comes
        // last.
        scene.unload();
        // The strings were made with new for this array and are cast back to CXString so that
        // their destructors run.
        for (int i = 0; i < arguments.getSize(); ++i) delete static_cast<CXString*>(arguments.at(i));
        CMC_VariableFactory::done();
    }
    CMC_ObjectsContainer scene;
    CMC_Behaviour* behaviour;
    CXArray arguments;
};

void runBehaviour(benchmark::State& state, const char* code) {
    Scene s(code);
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.behaviour->run(nullptr, &s.arguments, false));
        // The pool is cleared inside the timed loop, so each run carries a hundredth of that cost.
        if (++frame == 100) {
            CMC_VariableFactory::clearPool();
            frame = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CallFixedTargetNoParameters(benchmark::State& state) { runBehaviour(state, "OBJ^NOP();"); }
void BM_CallFixedTargetVariableAndReference(benchmark::State& state) { runBehaviour(state, "OBJ^NOP(X,&X);"); }
void BM_CallFixedTargetLiterals(benchmark::State& state) { runBehaviour(state, "OBJ^NOP(10,20);"); }
void BM_CallDollarTargetAndParameter(benchmark::State& state) { runBehaviour(state, "$1^NOP($2);"); }
// An iteration is ten calls, half of them with X as parameter, and counts as one item; divide by
// ten to compare with the single calls.
void BM_TenStatements(benchmark::State& state) {
    runBehaviour(state, "OBJ^NOP();OBJ^NOP(X);OBJ^NOP();OBJ^NOP(X);OBJ^NOP();OBJ^NOP(X);OBJ^NOP();OBJ^NOP(X);"
                        "OBJ^NOP();OBJ^NOP(X);");
}

void BM_RunLineReparses(benchmark::State& state) {
    // The behaviour is empty because it serves only as the context that runLine is given.
    Scene s("");
    CXString line("OBJ^NOP(X,10)");
    int frame = 0;
    for (auto _ : state) {
        // The text goes in unparsed each time, so parsing is part of the figure.
        benchmark::DoNotOptimize(CMC_Behaviour::runLine(&s.scene, nullptr, line, s.behaviour));
        if (++frame == 100) {
            CMC_VariableFactory::clearPool();
            frame = 0;
        }
    }
}

// No unit is set on these, so times appear in nanoseconds, the library's default.
BENCHMARK(BM_CallFixedTargetNoParameters);
BENCHMARK(BM_CallFixedTargetVariableAndReference);
BENCHMARK(BM_CallFixedTargetLiterals);
BENCHMARK(BM_CallDollarTargetAndParameter);
BENCHMARK(BM_TenStatements);
BENCHMARK(BM_RunLineReparses);

} // namespace
