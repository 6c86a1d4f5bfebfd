// Reading a sequence file of 4,096 entries (the most a file may declare)
// into its tree of playables, and one of 13,000 ADD lines linking few
// entries many times over, each beside the definition loader reading a
// definition file of the same size from the same folder: both are
// line-oriented readers of game text, so their cost per byte compares.
#include "graphics/CPlayable.h"
#include "media/CMultimediaSequenceCreator.h"
#include "media/CTreeSequenceElements.h"
#include "script/CMElements.h"
#include "script/CMElementsLoader.h"

#include "platform/HeapPolicy.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The heap kept as the engine keeps it from start-up.
[[maybe_unused]] const bool kHeapKept = platform::HeapPolicy::keepFreedMemory();

// A root sequence over a tree of 4,095 sequences, eight children each, with modes, wait flags, event
// parameters and a comment now and then, as a game's sequence files are written.
const std::string& sequenceText() {
    static const std::string text = [] {
        std::string out = "# bench\nNAME=BENCH\nBENCH:TYPE=SEQUENCE\nBENCH:MODE=PARAMETER\nBENCH:SEQEVENT=GO 11\n";
        static const char* const modes[] = {"SEQUENCE", "RANDOM", "PARAMETER"};
        for (int i = 1; i < CTreeSequenceElements::MAX_ENTRIES; ++i) {
            const std::string n = "S" + std::to_string(i);
            const std::string parent = i <= 8 ? "BENCH" : "S" + std::to_string((i - 1) / 8);
            if (i % 16 == 0) out += "# group " + std::to_string(i / 16) + "\n";
            out += "NAME=" + n + "\n";
            out += n + ":TYPE=SEQUENCE\n";
            out += n + ":MODE=" + modes[i % 3] + "\n";
            out += n + ":WAIT=" + (i % 2 != 0 ? "TRUE" : "FALSE") + "\n";
            out += n + ":SEQEVENT=E" + std::to_string(i % 10) + " " + std::to_string(i % 7 + 1) + "\n";
            out += n + ":ADD=" + parent + "\n";
        }
        return out;
    }();
    return text;
}

// A root over a hundred sequences and one more, BIG, that first takes 6,500 links to one sound and is then
// added 6,500 times to the hundred: 13,000 ADD lines, each add weighing a child with thousands of links.
const std::string& manyAddsText() {
    static const std::string text = [] {
        std::string out = "NAME=MANY\nMANY:TYPE=SEQUENCE\nNAME=BIG\nBIG:TYPE=SEQUENCE\nBIG:ADD=MANY\n"
                          "NAME=S\nS:FILENAME=BEEP.WAV\nS:TYPE=SIMPLE\n";
        for (int i = 0; i < 100; ++i) {
            const std::string n = "P" + std::to_string(i);
            out += "NAME=" + n + "\n" + n + ":TYPE=SEQUENCE\n" + n + ":ADD=MANY\n";
        }
        for (int i = 0; i < 13000; ++i) out += i < 6500 ? "S:ADD=BIG\n" : "BIG:ADD=P" + std::to_string(i % 100) + "\n";
        return out;
    }();
    return text;
}

// Definition objects of the usual shape, as many as fill the sequence file's size.
std::string definitionText(std::size_t bytes) {
    std::string out;
    for (int i = 0; out.size() < bytes; ++i) {
        const std::string n = "OBJ_" + std::to_string(i);
        out += "OBJECT=" + n + "\n";
        out += n + ":TYPE=ANIMO\n";
        out += n + ":FILENAME=" + n + ".ANN\n";
        out += n + ":PRIORITY=" + std::to_string(i % 1000) + "\n";
        out += n + ":VISIBLE=TRUE\n";
    }
    return out;
}

// Both files in a folder of their own, which becomes the current folder (sequence files are read from
// inside the game's folders); removed at exit.
class Files {
public:
    Files() {
        m_folder = std::filesystem::temp_directory_path() / ("tandrel-seqbench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "BENCH.SEQ", std::ios::binary) << sequenceText();
        std::ofstream(m_folder / "BENCH.CNV", std::ios::binary) << definitionText(sequenceText().size());
        std::ofstream(m_folder / "MANY.SEQ", std::ios::binary) << manyAddsText();
        std::ofstream(m_folder / "MANY.CNV", std::ios::binary) << definitionText(manyAddsText().size());
        std::ofstream(m_folder / "BEEP.WAV", std::ios::binary) << "";
        if (chdir(m_folder.c_str()) != 0) std::abort();
    }
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

Files& files() {
    static Files made;
    return made;
}

void BM_SequenceFileLoad(benchmark::State& state) {
    files();
    for (auto _ : state) {
        CPlayable* root = CMultimediaSequenceCreator::load(nullptr, CXString("BENCH.SEQ"), nullptr, nullptr);
        state.PauseTiming();
        if (root == nullptr) state.SkipWithError("no root");
        CMultimediaSequenceCreator::destroy(root, nullptr);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sequenceText().size()));
    state.counters["entries"] = CTreeSequenceElements::MAX_ENTRIES;
}
BENCHMARK(BM_SequenceFileLoad)->Unit(benchmark::kMillisecond);

// The definition loader over a file of that name and size.
void loadDefinition(benchmark::State& state, const char* name, std::size_t size) {
    files();
    for (auto _ : state) {
        CMElements* list = CMElementsLoader::load(nullptr, CXString(name));
        state.PauseTiming();
        if (list == nullptr) state.SkipWithError("not loaded");
        delete list;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_DefinitionFileLoadSameSize(benchmark::State& state) { loadDefinition(state, "BENCH.CNV", sequenceText().size()); }
BENCHMARK(BM_DefinitionFileLoadSameSize)->Unit(benchmark::kMillisecond);

void BM_SequenceFileManyAdds(benchmark::State& state) {
    files();
    for (auto _ : state) {
        CPlayable* root = CMultimediaSequenceCreator::load(nullptr, CXString("MANY.SEQ"), nullptr, nullptr);
        state.PauseTiming();
        if (root == nullptr) state.SkipWithError("no root");
        CMultimediaSequenceCreator::destroy(root, nullptr);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(manyAddsText().size()));
    state.counters["adds"] = 13000;
}
BENCHMARK(BM_SequenceFileManyAdds)->Unit(benchmark::kMillisecond);

void BM_DefinitionFileLoadManyAddsSize(benchmark::State& state) {
    loadDefinition(state, "MANY.CNV", manyAddsText().size());
}
BENCHMARK(BM_DefinitionFileLoadManyAddsSize)->Unit(benchmark::kMillisecond);

} // namespace
