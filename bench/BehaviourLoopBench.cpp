// The interpreter's loop: one million rounds of a behaviour body that adds 1
// to an INTEGER (the value runner's ADD) and tests a condition (@IF with an
// inline comparison, true in the last round only), driven by the BEHAVIOUR
// method RUNLOOPED and by the global function @LOOP. The script text is
// parsed once, before timing; each timed run is one run of the outer
// behaviour, i.e. one million rounds. Reported as rounds and statements per
// second (the body has two statements; the loop's own work is not counted).
//
// Beside them, when "lua5.4" is on the PATH, the same loop in Lua: a body
// function per round that calls a counter object's add method and makes an
// if-comparison (true in the last round only, when it calls a function that
// counts a hit), one million rounds, run in a child process of this program.
// Every timed run, here and in the child, is one million rounds timed with
// the C clock (processor time) around the loop alone; the fastest run of
// each counts (the machine may be busy), and each engine benchmark reports
// lua_ratio = engine rounds/s ÷ Lua rounds/s. The engine's timed runs follow
// one untimed run, in which the value pools make the extra members that a
// frame of a million rounds needs (once per process).
#include "bench/LoopScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr int kRounds = 1000000;
constexpr int kBodyStatements = 2;

// The Lua loop; prints the processor seconds of its one million rounds, or "failed".
constexpr const char* kLuaLoop =
    "local Counter = {} Counter.__index = Counter "
    "function Counter.new() return setmetatable({value = 0}, Counter) end "
    "function Counter:add(n) self.value = self.value + n end "
    "local i, hits = Counter.new(), Counter.new() "
    "local function done() hits:add(1) end "
    "local function body() i:add(1) if i.value == 1000000 then done() end end "
    "local start = os.clock() "
    "for round = 1, 1000000 do body() end "
    "local seconds = os.clock() - start "
    "if i.value == 1000000 and hits.value == 1 then print(string.format('%.9f', seconds)) else print('failed') end";

// The fastest Lua run so far in rounds per second (0 before one ran).
double g_luaRoundsPerSecond = 0;

// Whether a program of that name is in a folder of the PATH.
bool onPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        std::error_code error;
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / program, error)) return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

// Runs the Lua loop once in a child process ("lua5.4 -e ..."); its processor seconds, or a negative number.
double runLuaOnce() {
    // The benchmark, not the engine, starts the child: the standard C library's popen serves.
    const std::string command = std::string("lua5.4 -e \"") + kLuaLoop + "\" 2>&1";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return -1;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    const int status = pclose(child);
    if (!read || status != 0) return -1;
    char* end = nullptr;
    const double seconds = std::strtod(line, &end);
    return end != line && seconds > 0 ? seconds : -1;
}

// The C clock in seconds (processor time of this process).
double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void runLoop(benchmark::State& state, const std::string& mainCode) {
    tandrel::bench::LoopScene s(mainCode, kRounds);
    // One untimed run first: the value pools make their extra members (kept for later frames) in the
    // first frame that needs them.
    s.main->run(nullptr, nullptr, false);
    CMC_VariableFactory::clearPool();
    CMC_Behaviour::flushTrash();
    double fastest = 0;
    for (auto _ : state) {
        s.counter->setValue(0);
        s.hits->setValue(0);
        const double start = processorSeconds();
        benchmark::DoNotOptimize(s.main->run(nullptr, nullptr, false));
        const double seconds = processorSeconds() - start;
        if (seconds > 0 && (fastest == 0 || seconds < fastest)) fastest = seconds;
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
    if (g_luaRoundsPerSecond > 0 && fastest > 0) state.counters["lua_ratio"] = kRounds / fastest / g_luaRoundsPerSecond;
}

// The same loop in Lua, in a child process per timed run (manual time: the child's own clock of its loop).
void BM_LuaAddAndIf(benchmark::State& state) {
    if (!onPath("lua5.4")) {
        state.SkipWithError("lua5.4 is not on the PATH: no comparison");
        return;
    }
    double fastest = 0;
    for (auto _ : state) {
        const double seconds = runLuaOnce();
        if (seconds <= 0) {
            state.SkipWithError("the Lua loop did not run its rounds");
            return;
        }
        state.SetIterationTime(seconds);
        if (fastest == 0 || seconds < fastest) fastest = seconds;
    }
    g_luaRoundsPerSecond = kRounds / fastest;
    state.counters["rounds/s"] = benchmark::Counter(kRounds / fastest);
}

void BM_RunLoopedAddAndIf(benchmark::State& state) { runLoop(state, "BODY^RUNLOOPED(0," + std::to_string(kRounds) + ");"); }

void BM_GlobalLoopAddAndIf(benchmark::State& state) {
    runLoop(state, "@LOOP(\"BODY\",0," + std::to_string(kRounds) + ",1);");
}

// Lua first: the engine benchmarks compare themselves with its fastest run.
BENCHMARK(BM_LuaAddAndIf)->UseManualTime()->MinTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLoopedAddAndIf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalLoopAddAndIf)->Unit(benchmark::kMillisecond);

} // namespace
