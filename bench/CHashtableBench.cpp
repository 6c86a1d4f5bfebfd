// Name lookup as the engine does it (a reused CStringHashCode key re-set for
// every lookup, so no key is made), against std::unordered_map on the same names.
#include "core/CHashtable.h"
#include "core/CStringHashCode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kNames = 10000;

// Names shaped like a game's objects: "SCENE12_ANIMO_BUTTON37" and the like.
std::vector<std::string> scriptNames() {
    static const char* kinds[] = {"ANIMO", "IMAGE", "SOUND", "BUTTON", "TEXT", "TIMER", "ARRAY", "BEHAVIOUR"};
    std::vector<std::string> names;
    names.reserve(kNames);
    for (int i = 0; i < kNames; ++i)
        names.push_back("SCENE" + std::to_string(i % 40) + "_" + kinds[i % 8] + "_OBJ" + std::to_string(i));
    return names;
}

void BM_CHashtableLookup(benchmark::State& state) {
    const auto names = scriptNames();
    CHashtable table(10001, 1.0, true);
    std::vector<CXObject> values(kNames);
    for (int i = 0; i < kNames; ++i) table.put(new CStringHashCode(CXString(names[i].c_str())), &values[i]);
    CStringHashCode key{CXString()};
    for (auto _ : state) {
        for (const auto& name : names) {
            key.set(name.c_str());
            benchmark::DoNotOptimize(table.get(&key));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_CHashtableLookup);

void BM_UnorderedMapLookup(benchmark::State& state) {
    const auto names = scriptNames();
    std::unordered_map<std::string, CXObject*> table;
    std::vector<CXObject> values(kNames);
    for (int i = 0; i < kNames; ++i) table.emplace(names[i], &values[i]);
    for (auto _ : state) {
        for (const auto& name : names) {
            auto it = table.find(name);
            benchmark::DoNotOptimize(it);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_UnorderedMapLookup);

} // namespace
