// Script text through the interpreter the way a scene runs it, over several
// frames of a fake clock. The input is split at byte 0x01 into up to six
// pieces:
//   0    the code of the behaviour CODE
//   1-3  argument texts ($1 $2 $3)
//   4    a line for the immediate evaluation (runLine, resolveParameter, ...)
//   5    definition text of further scene objects ("OBJECT=X", "X:TYPE=...")
// The scene gets the fixed objects V (STRING "N"), N (INTEGER), A (an object
// of no value type) and CODE, then the defined ones, initialised as a scene
// initialises its objects. CODE runs with the arguments and A as THIS, is
// re-parsed with the arguments (setParams) and runs again without them and
// without THIS; the immediate line is evaluated; then the window steps nine
// frames on the fake clock, across two purges of the window's trash, so
// software timers (@RUNONTIMER), their ends, the trash and bound events
// all take part. Every runner of the engine serves its objects, the global
// "@" functions included. At the end the scene unloads.
//
// Scripts may loop for as long as they like (a @WHILE whose condition stays
// true never ends; @LOOP may count to two thousand million; a behaviour may
// call itself twice per level). So that one input stays short, every runner
// call is charged to a budget per input (a loop's call is charged its
// rounds, a CLONE its copies) and refused once the budget is spent; a
// @WHILE is never run (its statement still parses), and a method on a
// STRING that has grown past 64 KiB is refused. Nothing else differs from a
// game's run.
//
// One window and one scene serve every input (the frames end as the window
// began, and the scene is empty again after its unload), in a game folder
// made once on memory-backed storage that is the current folder while an
// input runs; each input ends by checking that no file appeared there. The
// fuzzer runs on a thread of its own with a 256 KiB stack (the program has
// its own main, which starts the fuzzer's driver there), so that a
// recursion the engine's depth budget fails to stop overflows within the
// nesting a fuzzed input reaches.
//
// Flags (each added to the command line when it does not set it):
// -max_len=65536, and -entropic_feature_frequency_threshold=8: libFuzzer's
// schedule favours inputs that reach rare features, and keeps a list of the
// rare ones that it searches for every feature of every run. By default a
// feature stays rare until it was seen 255 times, so in a short run nearly
// every feature of these long inputs is on the list and the search took
// more time than the inputs themselves. Rare until seen eight times, the
// list stays short; the schedule still favours the rarest features.
#include "core/CXArray.h"
#include "core/CXVector.h"
#include "fuzz/DefaultFlags.h"
#include "fuzz/ScratchFolder.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "script/CMC_Array.h"
#include "script/CMC_Array_Runner.h"
#include "script/CMC_Database.h"
#include "script/CMC_Database_Runner.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Groupped_Runner.h"
#include "script/CMC_MultiArray.h"
#include "script/CMC_MultiArray_Runner.h"
#include "script/CMC_Quene_Runner.h"
#include "script/CMC_Structure_Runner.h"
#include "script/CMC_BasicCondition_Runner.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_ScriptTypes.h"
#include "script/CMC_String.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Variable_Runner.h"
#include "script/CMElements.h"
#include "script/CMElementsLoader.h"
#include "script/CTextFileReader.h"
#include "shell/CPublicTrash.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pthread.h>
#include <signal.h>

#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

// --- The work budget of one input -------------------------------------------------------------------

constexpr int64_t kBudget = 1000;         // runner calls and loop rounds per input
constexpr int kLongText = 64 * 1024;      // a STRING this long takes no more method calls

int64_t g_budget = 0;

// Takes that much from the budget; false (nothing taken) when it does not hold that much.
bool charge(int64_t amount) {
    if (amount > g_budget) return false;
    g_budget -= amount;
    return true;
}

// The rounds of a loop from start over length by step, as the loops count them.
int64_t rounds(int64_t start, int64_t length, int64_t step) {
    const int64_t end = std::clamp<int64_t>(start + length, INT32_MIN, INT32_MAX);
    if (start < end && step > 0) return (end - start + step - 1) / step;
    if (start > end && step < 0) return (start - end - step - 1) / -step;
    return 0;
}

// A runner that charges each call to the budget before the engine's runner runs it.
template <typename Runner>
class Budgeted : public Runner {
public:
    // What the runner's methods give back (a refused call gives its "nothing").
    using Result = decltype(std::declval<Runner&>().run(0, nullptr, nullptr, nullptr));

    using CMC_Runner::run;
    Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override {
        if (!charge(1 + extraCost(method, target, parameters))) return Result{};
        return Runner::run(method, target, container, parameters);
    }

private:
    int integer(CXVector* parameters, int index, int missing) {
        CMC_Integer* value = this->getParameterInteger(parameters, index);
        return value != nullptr ? value->getValue() : missing;
    }

    // What the call costs besides itself: its rounds or copies; the whole budget when it must not run.
    int64_t extraCost(int method, CMC_Object* target, CXVector* parameters) {
        constexpr int64_t kRefused = kBudget + 1;
        if (target != nullptr && target->getType() == CMC_ObjectTypes::STRING &&
            static_cast<CMC_String*>(target)->getValue().GetLength() > kLongText)
            return kRefused;
        if (method == CMC_Runner::CLONE) return std::max(integer(parameters, 0, 1), 0);
        if constexpr (std::is_same_v<Runner, CMC_Dummy_Runner>) {
            switch (method) {
                case CMC_Dummy_Runner::WHILE: return kRefused;
                case CMC_Dummy_Runner::LOOP:
                    return rounds(integer(parameters, 1, 0), integer(parameters, 2, 0), integer(parameters, 3, 0));
                case CMC_Dummy_Runner::FOR:
                    return rounds(integer(parameters, 2, 0), integer(parameters, 3, 0), integer(parameters, 4, 0));
                default: break;
            }
        }
        if constexpr (std::is_same_v<Runner, CMC_Array_Runner>) {
            // An ARRAY method costs the elements it may walk or make; SAVE would make a file.
            auto* array = target != nullptr && target->getType() == CMC_ObjectTypes::ARRAY ? static_cast<CMC_Array*>(target)
                                                                                          : nullptr;
            const int64_t size = array != nullptr ? array->getSize() : 0;
            switch (method) {
                case CMC_Array_Runner::SAVE: return kRefused;
                case CMC_Array_Runner::FILL:
                case CMC_Array_Runner::RANDOMFILL: return std::max(integer(parameters, 0, 0), 0);
                case CMC_Array_Runner::ADDCLONES:
                    return std::max<int64_t>(int64_t{integer(parameters, 2, kBudget)} - integer(parameters, 1, 1) + 1, 0);
                case CMC_Array_Runner::FINDALL: return size * std::max<int64_t>(int64_t{parameters != nullptr ? parameters->getSize() : 0}, 1);
                default: return size;
            }
        }
        if constexpr (std::is_same_v<Runner, CMC_Database_Runner>) {
            // A DATABASE method costs its rows; SAVE would make a file.
            auto* database = target != nullptr && target->getType() == 3003 ? static_cast<CMC_Database*>(target) : nullptr;
            if (method == CMC_Database_Runner::SAVE) return kRefused;
            return database != nullptr ? database->getRows() : 0;
        }
        if constexpr (std::is_same_v<Runner, CMC_MultiArray_Runner>) {
            // A MULTIARRAY method costs its cells (a SET the cells it grows to), a thousand for 4096; SAVE would
            // make a file.
            auto* grid = target != nullptr && target->getType() == 3006 ? static_cast<CMC_MultiArray*>(target) : nullptr;
            if (method == CMC_MultiArray_Runner::SAVE) return kRefused;
            if (grid == nullptr) return 0;
            int64_t cells = 1;
            const int count = parameters != nullptr ? parameters->getSize() : 0;
            for (int d = 0; d < grid->getDimensions(); ++d) {
                int64_t size = grid->getSize(d);
                const int64_t coordinate = method == CMC_MultiArray_Runner::SET && d < count - 1 ? integer(parameters, d, 0) : 0;
                while (size <= coordinate && size <= CMC_MultiArray::MAX_CELLS) size *= 2;
                cells = std::min<int64_t>(cells * size, CMC_MultiArray::MAX_CELLS * 2);
            }
            return cells / 4096;
        }
        if constexpr (std::is_same_v<Runner, CMC_Groupped_Runner>) {
            // A GROUP method costs its members (the calls it passes on are charged as they are made).
            auto* group = target != nullptr && target->getType() == CMC_ObjectTypes::GROUP ? static_cast<CMC_Groupped*>(target)
                                                                                            : nullptr;
            if (method == CMC_Groupped_Runner::ADDCLONES)
                return std::max<int64_t>(int64_t{integer(parameters, 2, kBudget)} - integer(parameters, 1, 1) + 1, 0);
            return group != nullptr ? group->getSize() : 0;
        }
        if constexpr (std::is_same_v<Runner, CMC_Behaviour_Runner>) {
            if (method == CMC_Behaviour_Runner::RUNLOOPED && target != nullptr &&
                target->getType() == CMC_ObjectTypes::BEHAVIOUR) {
                return rounds(integer(parameters, 0, 0), integer(parameters, 1, 0), integer(parameters, 2, 1));
            }
        }
        return 0;
    }
};

// --- The game folder, the window, the scene and the frames -----------------------------------------

fuzz::ScratchFolder* g_folder = nullptr;
platform::FakeClock* g_clock = nullptr;
CWindow* g_window = nullptr;
CMC_ObjectsContainer* g_scene = nullptr;
int g_windowTimers = 0;  // the window's own timers (its trash's purge)

constexpr uint32_t kStartMs = 5000;
// The clock's steps between frames, short and long. The window's trash purges at the fourth and the last
// frame (every ten seconds from its start), so most timer runs span a purge, and each input ends as the
// window began: the next input meets the same timing. (The window and the scene serve every input,
// which keeps an input cheap.)
constexpr uint32_t kFrameSteps[] = {0, 1, 16, 10000, 1, 16, 250, 3000, 7000};

std::vector<std::string> split(const char* data, std::size_t size) {
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\x01' && pieces.size() < 6) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(data[i]);
        }
    }
    return pieces;
}

// Whether the game folder is still empty; read again only when its time of change moved.
bool folderIsEmpty() {
    static timespec seen{};
    struct stat status {};
    if (stat(g_folder->path().c_str(), &status) != 0) return false;
    if (status.st_mtim.tv_sec == seen.tv_sec && status.st_mtim.tv_nsec == seen.tv_nsec) return true;
    seen = status.st_mtim;
    DIR* folder = opendir(g_folder->path().c_str());
    if (folder == nullptr) return false;
    bool empty = true;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
    }
    closedir(folder);
    return empty;
}

// Registers the fixed objects and the defined ones, then initialises the defined ones as a scene would.
void populate(CMC_ObjectsContainer* scene, const std::string& definitions) {
    auto* v = new CMC_String(CXString("V"), CXString("N"));
    auto* n = new CMC_Integer(CXString("N"));
    auto* plain = new CMC_Object(CXString("A"), 20001);
    for (CMC_Object* object : {static_cast<CMC_Object*>(v), static_cast<CMC_Object*>(n), plain}) {
        object->setScene(scene);
        scene->addObject(object);
    }
    if (definitions.empty()) return;
    CMElements* elements = CMElementsLoader::load(
        nullptr, new CTextFileReader(nullptr, definitions.data(), static_cast<int>(definitions.size())));
    if (elements == nullptr) return;
    const int fixed = scene->getElementsNo();
    delete scene->resolveObjects(elements);
    delete elements;
    // A copy: an ONINIT may add or remove objects.
    std::vector<CMC_Object*> made;
    CXVector* list = scene->getObjects();
    for (int i = fixed; i < list->getSize(); ++i) made.push_back(static_cast<CMC_Object*>(list->at(i)));
    for (CMC_Object* object : made) {
        if (scene->getObjects()->contains(object)) object->init();
    }
}

} // namespace

// Freed memory stays with the allocator instead of going back to the system every few seconds, so that
// the next inputs do not fault it in again (this costs more than the scripts themselves). Allocations
// record 5 frames of their stack instead of 30: the scripts allocate at every step, and recording the
// deep stacks took a fifth of the run. Detection is unchanged (a report shows shorter allocation stacks;
// a reproducer run again with ASAN_OPTIONS=malloc_context_size=30 shows them whole); an ASAN_OPTIONS
// setting still wins.
extern "C" const char* __asan_default_options() {
    return "allocator_release_to_os_interval_ms=-1:malloc_context_size=5";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Inputs of up to 64 KiB; features count as rare until seen eight times (see the flags above).
    fuzz::DefaultFlags::add(argc, argv, {"-max_len=65536", "-entropic_feature_frequency_threshold=8"});

    g_folder = new fuzz::ScratchFolder("InterpreterFuzz");
    g_clock = new platform::FakeClock(kStartMs);

    CMC_ScriptTypes::registerAll();
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDummyRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_Dummy_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pBehaviourRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_Behaviour_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pVariableRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_Variable_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pConditionRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_BasicCondition_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pArrayRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_Array_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDatabaseRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_Database_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pMultiArrayRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_MultiArray_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pGroupRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_Groupped_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pQueneRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_Quene_Runner>>);
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pStructureRunner,
                                      &CMC_RunnerFactory::make<Budgeted<CMC_Structure_Runner>>);
    CMC_VariableFactory::initialize();
    CMC_RunnerFactory::initialize();
    // The game folder is the current folder while the game runs (scripts name files relative to it).
    g_folder->inside([] { g_window = new CWindow(nullptr, CXString(g_folder->path().c_str())); });
    g_windowTimers = g_window->GetTimerInterface()->getCount();
    g_scene = new CMC_ObjectsContainer(g_window, nullptr, CXString("S"), 1002);
    g_scene->setScene(g_scene);
    std::atexit([] {
        delete g_scene;
        delete g_window;
        CMC_Behaviour::doneTrash();
        CMC_RunnerFactory::done();
        // The pools go before their static vectors do, so the leak check at exit sees nothing left.
        CMC_VariableFactory::done();
        delete g_clock;
        delete g_folder;
    });
    return 0;
}

namespace {

// One input, on the thread that runs it.
void runInput(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces = split(reinterpret_cast<const char*>(data), size);
    pieces.resize(6);
    CMC_ObjectsContainer* scene = g_scene;
    // What the last input left behind would make this one behave otherwise.
    if (scene->getElementsNo() != 0 || scene->getTrashSize() != 0 || g_window->GetTimerInterface()->getCount() != g_windowTimers ||
        g_window->getPublicTrashInterface()->getSize() != 0)
        std::abort();
    g_budget = kBudget;
    platform::CrtRandom::srand(kStartMs);

    g_folder->inside([&] {
        populate(scene, pieces[5]);
        auto* code = new CMC_Behaviour(scene, CXString("CODE"), CXString(pieces[0].c_str()));
        scene->addObject(code);
        code->init();
        CXArray arguments;
        for (std::size_t i = 1; i < 4; ++i) arguments.add(new CXString(pieces[i].c_str()));
        // A run may replace or remove CODE or A: they are looked up again each time.
        auto current = [&]() -> CMC_Behaviour* {
            CMC_Object* found = scene->getObject(CXString("CODE"));
            return found != nullptr && found->getType() == CMC_ObjectTypes::BEHAVIOUR
                       ? static_cast<CMC_Behaviour*>(found)
                       : nullptr;
        };
        auto plain = [&] { return scene->getObject(CXString("A")); };
        if (CMC_Behaviour* behaviour = current()) behaviour->run(plain(), &arguments, true);
        if (CMC_Behaviour* behaviour = current()) behaviour->setParams(&arguments);
        if (CMC_Behaviour* behaviour = current()) behaviour->run(nullptr, nullptr, false);
        if (!pieces[4].empty()) {
            const CXString line(pieces[4].c_str());
            CMC_Behaviour_Entry::releaseResult(CMC_Behaviour::runLine(scene, plain(), line, current()));
            CMC_Behaviour_Entry::releaseResult(CMC_Behaviour::resolveParameter(scene, plain(), line, current()));
            delete CMC_Behaviour::resolveParameters(scene, plain(), line, current());
            CXString method;
            CMC_Behaviour::resolveObject(scene, plain(), line, &method, current());
        }

        for (uint32_t step : kFrameSteps) {
            g_clock->advance(step);
            g_window->domodal();
            CMC_Behaviour::flushTrash();
        }

        scene->unload();
        // What left its timer waits in the window's trash, whose purge has just run: anything the unload
        // marked goes now.
        g_window->getPublicTrashInterface()->onTimer(0);
        CMC_Behaviour::flushTrash();
        for (int i = 0; i < arguments.getSize(); ++i) delete static_cast<CXString*>(arguments.at(i));
        CMC_VariableFactory::clearPool();
    });
    if (!folderIsEmpty()) std::abort();  // scripts may copy files only inside the game folder, which is empty
}

// The stack of the thread that runs the fuzzing. The engine's depth budget goes by the stack the thread
// really has, so recursion that game data drives is refused after some hundred levels here, where the
// main thread's stack would take thousands: a recursion the budget misses overflows within the reach of
// a fuzzed input. (The fuzzer's own frames below the inputs take a few kilobytes of it.)
constexpr std::size_t kStackBytes = 256 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    runInput(data, size);
    return 0;
}

// The fuzzer's driver, run on a thread of kStackBytes for the whole run (setting up included), so that no
// input is handed over between threads (the hand-over cost more than a short input does when every core is
// busy).
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

namespace {

struct DriverRun {
    int argc;
    char** argv;
    int result = 0;
};

// The signals the fuzzer acts on (its timer, interruptions): only the fuzzing thread may take them, as the
// fuzzer ignores them on any other thread.
sigset_t fuzzerSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGALRM, SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) sigaddset(&signals, signal);
    return signals;
}

void* runDriver(void* state) {
    const sigset_t signals = fuzzerSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    auto* run = static_cast<DriverRun*>(state);
    run->result = LLVMFuzzerRunDriver(&run->argc, &run->argv, &LLVMFuzzerTestOneInput);
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    DriverRun run{argc, argv};
    const sigset_t signals = fuzzerSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    pthread_attr_t attributes;
    pthread_t thread{};
    if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kStackBytes) != 0 ||
        pthread_create(&thread, &attributes, &runDriver, &run) != 0)
        std::abort();
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
    return run.result;
}
