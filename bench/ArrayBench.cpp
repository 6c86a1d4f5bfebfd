// ARRAY methods on 100,000 INTEGER elements, through the runner as a script
// calls them, beside the same work on a std::vector<int32_t>: SORT against
// std::stable_sort, FIND of an absent value against std::find, GETSUMVALUE
// against std::accumulate, and SUM(1) against a loop adding 1 to each
// element. Also SORT of 2,000 elements of mixed kinds (INTEGER, STRING, BOOL
// and DOUBLE), which orders by inserting each element in turn.
//
// The elements are random values from a fixed seed; a sort starts from the
// same unsorted order every time (refilled outside the timing). The value
// pools are cleared outside the timing, as the frame's end does.
#include "core/CXVector.h"
#include "platform/CrtRandom.h"
#include "script/CMC_Array.h"
#include "script/CMC_Array_Runner.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Both counts are also the items reported per round by the benchmarks that use them, so an engine
// benchmark and its vector peer give rates per element that can be compared directly.
constexpr int kElements = 100000;
constexpr int kMixed = 2000;

// Reseeding on entry makes each call with the same count return the same values, so the engine and
// vector sides work on equal data. Two draws form one value: draws of 2 and 5 give 2 * 32768 + 5 =
// 65541. With draws from 0 to 32767 the largest value is 1073741823, which fits int32_t, and no
// value is negative.
std::vector<int32_t> randomValues(int count) {
    platform::CrtRandom::srand(2929);
    std::vector<int32_t> values(static_cast<std::size_t>(count));
    for (int32_t& value : values) value = platform::CrtRandom::rand() * 32768 + platform::CrtRandom::rand();
    return values;
}

// The runner, the pools and a scene holding one ARRAY, for the life of a benchmark.
class Setting {
public:
    // The runner is fetched only after the ARRAY runner has been registered and the runner factory
    // initialised. The array is handed to the scene as a raw pointer; this class never deletes it
    // itself, and teardown goes through the scene.
    Setting() {
        CMC_VariableFactory::initialize();
        CMC_Array_Runner::registerWithFactory();
        CMC_RunnerFactory::initialize();
        runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::ARRAY);
        scene = std::make_unique<CMC_ObjectsContainer>(nullptr, nullptr, CXString("SCENE"), CMC_ObjectTypes::SCENE);
        array = new CMC_Array(scene.get(), CXString("A"));
        scene->addObject(array);
    }
    // The scene is reset by hand because a member is otherwise destroyed only after the
    // destructor's body, which here would be after both factories have been shut down.
    ~Setting() {
        scene->unload();
        scene.reset();
        CMC_RunnerFactory::done();
        CMC_VariableFactory::done();
    }
    // Emptying the array first keeps its length equal to the input's on every refill. One local
    // variable carries all the values in turn, so this relies on add not holding on to the pointer
    // it is given.
    void fill(const std::vector<int32_t>& values) {
        array->removeAll();
        CMC_Integer value(0);
        for (int32_t v : values) {
            value.setValue(v);
            array->add(&value);
        }
    }
    // The fixed seed gives the same mixture on every call. The kind follows the index and the
    // number follows the draw, so 2,000 elements are 500 of each kind, interleaved, with numbers
    // from 0 to 999.
    void fillMixed(int count) {
        array->removeAll();
        platform::CrtRandom::srand(77);
        for (int i = 0; i < count; ++i) {
            const int v = platform::CrtRandom::rand() % 1000;
            switch (i % 4) {
                case 0: {
                    CMC_Integer value(v);
                    array->add(&value);
                    break;
                }
                // The number is stored as its decimal text, so 42 becomes the string "42".
                case 1: {
                    CMC_String value(CXString("s"), CXString::toString(v));
                    array->add(&value);
                    break;
                }
                case 2: {
                    CMC_Bool value(CXString("b"));
                    value.setValue(v % 2 == 0);
                    array->add(&value);
                    break;
                }
                // This is the case i % 4 == 3. Dividing by 7.0 gives mostly fractional values: 10
                // becomes about 1.43, while 14 becomes exactly 2.
                default: {
                    CMC_Double value(CXString("d"));
                    value.setValue(v / 7.0);
                    array->add(&value);
                    break;
                }
            }
        }
    }
    // A call with one argument (a variable that no pool owns).
    CMC_Result call(int method, CMC_Variable* argument) {
        CXVector list;
        if (argument != nullptr) list.add(argument);
        // Without an argument the runner receives a null list, not an empty one.
        CMC_Result result = runner->run(method, array, scene.get(), argument != nullptr ? &list : nullptr);
        // The argument belongs to the caller, who passes the same object again in later rounds.
        // Emptying the list first means that its destructor no longer has that pointer to deal
        // with.
        list.removeAll();
        return result;
    }

    CMC_Runner* runner = nullptr;
    std::unique_ptr<CMC_ObjectsContainer> scene;
    CMC_Array* array = nullptr;
};

void ArraySort(benchmark::State& state) {
    Setting setting;
    const std::vector<int32_t> values = randomValues(kElements);
    // One variable serves as the argument of every round; it outlives the loop, so making it is
    // not timed.
    CMC_Bool ascending(CXString("up"));
    ascending.setValue(true);
    for (auto _ : state) {
        state.PauseTiming();
        setting.fill(values);
        state.ResumeTiming();
        setting.call(CMC_Array_Runner::SORT, &ascending);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void VectorStableSort(benchmark::State& state) {
    const std::vector<int32_t> values = randomValues(kElements);
    std::vector<int32_t> work;
    for (auto _ : state) {
        state.PauseTiming();
        // Copying the unsorted values back is needed because the sort below works in place;
        // without it every round after the first would sort sorted data.
        work = values;
        state.ResumeTiming();
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void ArrayFindAbsent(benchmark::State& state) {
    Setting setting;
    setting.fill(randomValues(kElements));
    // The generated values are not negative, so -1 matches none of them and the search has to pass
    // all the elements.
    CMC_Integer absent(-1);
    for (auto _ : state) {
        CMC_Result result = setting.call(CMC_Array_Runner::FIND, &absent);
        // The value is used before the pool is cleared below; it must not be read after that.
        benchmark::DoNotOptimize(result.value());
        state.PauseTiming();
        CMC_VariableFactory::clearPool();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void VectorFindAbsent(benchmark::State& state) {
    const std::vector<int32_t> values = randomValues(kElements);
    for (auto _ : state) {
        // The result is the end iterator, reached after comparing all the elements.
        auto found = std::find(values.begin(), values.end(), -1);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void ArrayGetSumValue(benchmark::State& state) {
    Setting setting;
    setting.fill(randomValues(kElements));
    for (auto _ : state) {
        CMC_Result result = setting.call(CMC_Array_Runner::GETSUMVALUE, nullptr);
        benchmark::DoNotOptimize(result.value());
        state.PauseTiming();
        CMC_VariableFactory::clearPool();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void VectorAccumulate(benchmark::State& state) {
    const std::vector<int32_t> values = randomValues(kElements);
    for (auto _ : state) {
        // Unsigned, so that the sum wraps as GETSUMVALUE's does.
        uint32_t sum = std::accumulate(values.begin(), values.end(), 0u,
                                       [](uint32_t a, int32_t b) { return a + static_cast<uint32_t>(b); });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void ArraySumOne(benchmark::State& state) {
    Setting setting;
    // The array is filled once only, so the additions build up: after three rounds each element is
    // its starting value plus 3. The work per round stays the same.
    setting.fill(randomValues(kElements));
    CMC_Integer one(1);
    for (auto _ : state) {
        setting.call(CMC_Array_Runner::SUM, &one);
        state.PauseTiming();
        CMC_VariableFactory::clearPool();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void VectorAddOne(benchmark::State& state) {
    std::vector<int32_t> values = randomValues(kElements);
    for (auto _ : state) {
        // The addition is done unsigned because signed overflow is undefined: 2147483647 becomes
        // 2147483648 and converts back to -2147483648.
        for (int32_t& value : values) value = static_cast<int32_t>(static_cast<uint32_t>(value) + 1u);
        benchmark::DoNotOptimize(values.data());
        // This makes the compiler treat the stored elements as read, so it cannot drop or merge
        // the rounds' writes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void ArraySortMixed(benchmark::State& state) {
    Setting setting;
    CMC_Bool ascending(CXString("up"));
    ascending.setValue(true);
    for (auto _ : state) {
        state.PauseTiming();
        setting.fillMixed(kMixed);
        // Clearing here, while the timer is stopped, keeps anything the refill left in the pools
        // out of the timed sort.
        CMC_VariableFactory::clearPool();
        state.ResumeTiming();
        setting.call(CMC_Array_Runner::SORT, &ascending);
    }
    state.SetItemsProcessed(state.iterations() * kMixed);
}

} // namespace

// The units affect only how times are shown: milliseconds for the sorts, microseconds for the
// single passes over the elements.
BENCHMARK(ArraySort)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorStableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrayFindAbsent)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorFindAbsent)->Unit(benchmark::kMicrosecond);
BENCHMARK(ArrayGetSumValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorAccumulate)->Unit(benchmark::kMicrosecond);
BENCHMARK(ArraySumOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorAddOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(ArraySortMixed)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
