// What the development edition's debugger costs the interpreter. The same
// two workloads as InterpreterBench (one call of a fixed target with no
// parameters) and BehaviourLoopBench (one million RUNLOOPED rounds of
// "I^ADD(1);@IF(...)") run in this program, which links the debugger:
// /0 with no debugger registered (the web edition's path: one null test per
// call), /1 with the debugger registered (counts, times, execution stack,
// no log listening), /2 (BM_Call) with the development edition's log in place but off. memcpy of 64 KiB runs beside them as the machine's
// peer. Compare /0 with InterpreterBench's BM_CallFixedTargetNoParameters
// and BehaviourLoopBench's BM_RunLoopedAddAndIf of the same run (the engine
// alone, without the debugger linked). BM_SetVariable runs ten assignments
// of an INTEGER per behaviour run: each change passes the refresh hook of
// the debugger's windows (/0: none registered, one null test; /1: the
// debugger's, the changed variable not the one its Variables window shows).
// BM_DrawExecStack draws one frame of the Debug window with 8 and with
// 100,000 lines in its execution stack.
#include "debugger/CMC_Debugger.h"

#include "bench/LoopScene.h"
#include "core/CLog.h"
#include "core/CXArray.h"
#include "debugger/CDebugDialogs.h"
#include "debugger/CDebugLog.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Variable_Runner.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 1000000;

// A runner whose one method, NOP, does nothing.
class NopRunner : public CMC_Runner {
public:
    NopRunner() {
        CMC_Runner::prepareMthHashSet();
        registerMethod("NOP", 1);
    }
    using CMC_Runner::run;
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override {
        return method == 1 ? nullptr : CMC_Runner::run(method, target, container, parameters);
    }
};

class Target : public CMC_Object {
public:
    explicit Target(NopRunner* runner) : CMC_Object(CXString("OBJ"), 20001), m_runner(runner) {}
    CMC_Runner* getRunner() override { return m_runner; }

private:
    NopRunner* m_runner;
};

// Registers the debugger for the life of the object when asked to (1), and with 2 also the development
// edition's log with logging off, as tandrel-dev runs without "log".
struct Attached {
    explicit Attached(int64_t mode) : on(mode != 0) {
        if (on) CMC_Debugger::install();
        if (mode == 2) previous = CLog::setSink(&log);
    }
    ~Attached() {
        if (previous != &log) CLog::setSink(previous);
        if (on) CMC_Debugger::uninstall();
    }
    bool on;
    CDebugLog log;
    CLogSink* previous = &log;
};

void BM_Call(benchmark::State& state) {
    Attached attached(state.range(0));
    CMC_VariableFactory::initialize();
    NopRunner runner;
    {
        CMC_ObjectsContainer scene(nullptr, nullptr, CXString("S"), CMC_ObjectTypes::SCENE);
        scene.setScene(&scene);
        auto* target = new Target(&runner);
        target->setScene(&scene);
        scene.addObject(target);
        auto* behaviour = new CMC_Behaviour(&scene, CXString("B"), CXString("OBJ^NOP();"));
        scene.addObject(behaviour);
        behaviour->init();
        int frame = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(behaviour->run(nullptr, nullptr, false));
            if (++frame == 100) {
                CMC_VariableFactory::clearPool();
                frame = 0;
            }
        }
        scene.unload();
    }
    CMC_VariableFactory::done();
    state.SetItemsProcessed(state.iterations());
}

void BM_Loop(benchmark::State& state) {
    Attached attached(state.range(0));
    tandrel::bench::LoopScene s("BODY^RUNLOOPED(0," + std::to_string(kRounds) + ");", kRounds);
    s.main->run(nullptr, nullptr, false);
    CMC_VariableFactory::clearPool();
    CMC_Behaviour::flushTrash();
    for (auto _ : state) {
        s.counter->setValue(0);
        s.hits->setValue(0);
        benchmark::DoNotOptimize(s.main->run(nullptr, nullptr, false));
        CMC_VariableFactory::clearPool();
        CMC_Behaviour::flushTrash();
        if (s.counter->getValue() != kRounds || s.hits->getValue() != 1) {
            state.SkipWithError("the loop did not run its rounds");
            break;
        }
    }
    state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRounds,
                                                    benchmark::Counter::kIsRate);
}

void BM_SetVariable(benchmark::State& state) {
    Attached attached(state.range(0) != 0);
    tandrel::bench::ScriptScene s;
    s.add(new CMC_Integer(CXString("X")));
    s.add(new CMC_Integer(CXString("Y")));
    std::string code;
    for (int i = 0; i < 10; ++i) code += "X^SET(" + std::to_string(i) + ");";
    CMC_Behaviour* behaviour = s.behaviour("B", code);
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(behaviour->run(nullptr, nullptr, false));
        if (++frame == 100) {
            CMC_VariableFactory::clearPool();
            frame = 0;
        }
    }
    state.SetItemsProcessed(state.iterations() * 10);
}

// One frame of the Debug window with the execution stack full: range(0) lines (a depth of 0 keeps 100,000),
// drawn in a headless ImGui frame of the development edition's window (an 800 × 600 game and the panel).
void BM_DrawExecStack(benchmark::State& state) {
    Attached attached(1);
    CMC_Debugger* debugger = CMC_Debugger::get();
    debugger->setExecStackDepth(0);
    for (int64_t i = 0; i < state.range(0); ++i)
        debugger->addExecStackLine(CXString(("OBJ^SET(\"\xB3\xF3" "d\x9F " + std::to_string(i) + "\", 1, 2);").c_str()),
                                   CXString("B"));
    debugger->showDebugger();
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(800 + CDebugDialogs::PANEL_WIDTH, 620);
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    for (auto _ : state) {
        ImGui::NewFrame();
        benchmark::DoNotOptimize(debugger->drawDialogs(800 + CDebugDialogs::PANEL_WIDTH, 620));
        ImGui::Render();
    }
    ImGui::DestroyContext(context);
    state.SetItemsProcessed(state.iterations());
}

// The peer: memcpy of 64 KiB.
void BM_Memcpy64K(benchmark::State& state) {
    std::vector<char> from(65536, 'x');
    std::vector<char> to(65536);
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 65536);
}

} // namespace

BENCHMARK(BM_Memcpy64K);
BENCHMARK(BM_Call)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Loop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetVariable)->Arg(0)->Arg(1);
BENCHMARK(BM_DrawExecStack)->Arg(8)->Arg(100000)->Unit(benchmark::kMicrosecond);
