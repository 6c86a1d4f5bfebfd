// Loading a 10 MB definition text (thousands of objects) from a file, from
// memory and from its coded form, beside a plain split of the same bytes into
// lines: the floor any line-oriented reader has to pay.
#include "script/CMElements.h"
#include "script/CMElementsLoader.h"
#include "script/CTextCoder.h"
#include "script/CTextFileReader.h"

#include "platform/HeapPolicy.h"
#include "platform/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kTargetBytes = 10u << 20;

// The heap kept as the engine keeps it from start-up (the tandrel program sets the same policy first thing).
[[maybe_unused]] const bool kHeapKept = platform::HeapPolicy::keepFreedMemory();

// Objects shaped like a game's scenes: declarations, typed keys, events with
// parameters, code in braces, a continued line, DEF lines and comments.
const std::string& definitionText() {
    static const std::string text = [] {
        std::string out;
        out.reserve(kTargetBytes + 4096);
        for (int i = 0; out.size() < kTargetBytes; ++i) {
            const std::string n = "OBJ_" + std::to_string(i);
            out += "# object " + std::to_string(i) + "\n";
            out += "OBJECT=" + n + "\n";
            out += n + ":TYPE=ANIMO\n";
            out += n + ":FILENAME=SCENE" + std::to_string(i % 40) + "\\" + n + ".ANN\n";
            out += "\t" + n + ":PRIORITY=" + std::to_string(i % 1000) + "\n";
            out += n + ":VISIBLE=TRUE\n";
            out += n + ":POSITION=" + std::to_string(i % 800) + ", " + std::to_string(i % 600) + "\n";
            out += n + ":ONFINISHED^IDLE={" + n + "^PLAY(\"IDLE\");SOUND_" + std::to_string(i % 7) + "^PLAY();}\n";
            out += n + ":ONCLICK={" + n + "^HIDE();/\n   COUNTER^INC();}\n";
            if (i % 10 == 0) out += "DEF:SEQ_" + std::to_string(i) + "(TYPE=SEQUENCE | FILENAME=S.SEQ | ONFINISHED=BEH_DONE)\n";
            if (i > 0 && i % 5 == 0) out += n + ":ADD=OBJ_" + std::to_string(i - 1) + "\n";
        }
        return out;
    }();
    return text;
}

const std::string& codedText() {
    static const std::string coded = [] {
        const std::string& plain = definitionText();
        CTextCoder source(nullptr, new CTextFileReader(nullptr, plain.data(), static_cast<int>(plain.size())), true);
        std::string out;
        CTextCoder::codedCopy(source, CMElementsLoader::CODE_CYCLE, out);
        return out;
    }();
    return coded;
}

// The text written to a temporary file (CR LF, as files from Windows have), removed at exit.
class DefinitionFile {
public:
    DefinitionFile() {
        m_path = std::filesystem::temp_directory_path() / ("tandrel-bench-" + std::to_string(getpid()) + ".cnv");
        std::string crlf;
        crlf.reserve(definitionText().size() * 21 / 20);
        for (char c : definitionText()) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        std::ofstream(m_path, std::ios::binary) << crlf;
        m_name = platform::PathResolver::instance().toWindows(m_path.string());
    }
    ~DefinitionFile() { std::filesystem::remove(m_path); }
    const std::string& name() const { return m_name; }

private:
    std::filesystem::path m_path;
    std::string m_name;
};

void BM_PlainLineSplit(benchmark::State& state) {
    const std::string& text = definitionText();
    for (auto _ : state) {
        std::size_t lines = 0, longest = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (lineEnd == nullptr) lineEnd = end;
            longest = std::max(longest, static_cast<std::size_t>(lineEnd - p));
            ++lines;
            p = lineEnd + 1;
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(longest);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainLineSplit)->Unit(benchmark::kMillisecond);

// The elements of a text in memory (the reader wraps it without copying).
CMElements* parse(const std::string& text) {
    return CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size())));
}

// Times the parse only; releasing the elements is left out of the clock.
void BM_DefinitionParseMemory(benchmark::State& state) {
    const std::string& text = definitionText();
    int64_t elements = 0;
    for (auto _ : state) {
        CMElements* list = parse(text);
        state.PauseTiming();
        elements = list->getSize();
        delete list;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_DefinitionParseMemory)->Unit(benchmark::kMillisecond);

// The parse and the release of every element, as a scene load and unload pay them.
void BM_DefinitionParseAndRelease(benchmark::State& state) {
    const std::string& text = definitionText();
    for (auto _ : state) delete parse(text);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DefinitionParseAndRelease)->Unit(benchmark::kMillisecond);

void BM_DefinitionLoadFile(benchmark::State& state) {
    static DefinitionFile file;
    const CXString name(std::string_view(file.name()));
    for (auto _ : state) {
        CMElements* list = CMElementsLoader::load(nullptr, name);
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(definitionText().size()));
}
BENCHMARK(BM_DefinitionLoadFile)->Unit(benchmark::kMillisecond);

void BM_DefinitionParseCoded(benchmark::State& state) {
    const std::string& coded = codedText();
    for (auto _ : state) {
        CMElements* list = parse(coded);
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(coded.size()));
}
BENCHMARK(BM_DefinitionParseCoded)->Unit(benchmark::kMillisecond);

} // namespace
