// CXString against std::string doing the same work: building texts by
// appending (words, single characters, numbers, free concatenation) and
// searching them (a character, a substring, one of a set).
#include "core/CXString.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Words shaped like script text: object names, keywords, numbers.
const std::vector<std::string>& words() {
    // The lambda runs once, on the first call, and later calls return the same list. The index
    // picks the part and is also the suffix, so 9 gives "SETFRAME_9" and all 256 words differ.
    static const std::vector<std::string> list = [] {
        static const char* parts[] = {"ANIMO", "SETFRAME", "BUTTON", "ONCLICK", "IMAGE", "PLAY", "SCENE", "TRUE"};
        std::vector<std::string> out;
        for (int i = 0; i < 256; ++i) out.push_back(std::string(parts[i % 8]) + "_" + std::to_string(i));
        return out;
    }();
    return list;
}

// --- Concatenation ------------------------------------------------------------------

void BM_CXString_AppendWords(benchmark::State& state) {
    for (auto _ : state) {
        // A new text in each round means that growing from empty is part of the measured work.
        CXString text;
        for (const auto& w : words()) {
            text += w.c_str();
            text += ' ';
        }
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words().size()));
}
BENCHMARK(BM_CXString_AppendWords);

void BM_StdString_AppendWords(benchmark::State& state) {
    for (auto _ : state) {
        std::string text;
        for (const auto& w : words()) {
            // Appending through c_str() makes std::string find the length itself, as it must be
            // found for the CXString peer, which gets the same bare pointer.
            text += w.c_str();
            text += ' ';
        }
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words().size()));
}
BENCHMARK(BM_StdString_AppendWords);

void BM_CXString_AppendNumbers(benchmark::State& state) {
    for (auto _ : state) {
        CXString text;
        for (int i = 0; i < 256; ++i) {
            // The operand has to stay an int here; a char would select the character append used
            // for the comma.
            text += i;
            text += ',';
        }
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_CXString_AppendNumbers);

void BM_StdString_AppendNumbers(benchmark::State& state) {
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < 256; ++i) {
            // The conversion is needed because std::string would take a bare int as one character:
            // 65 would append "A", not "65".
            text += std::to_string(i);
            text += ',';
        }
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_StdString_AppendNumbers);

// Short-lived temporaries, as names are built in the engine: a + "_" + b.
void BM_CXString_ConcatenateNames(benchmark::State& state) {
    std::vector<CXString> list;
    // The words are converted before the loop, so only the joining is timed.
    for (const auto& w : words()) list.emplace_back(w.c_str());
    for (auto _ : state) {
        // Each word is joined with its successor, so 256 words give 255 names, the first being
        // "ANIMO_0^SETFRAME_1". The item count below uses the same size less one.
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            CXString name = list[i] + "^" + list[i + 1];
            benchmark::DoNotOptimize(name.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size() - 1));
}
BENCHMARK(BM_CXString_ConcatenateNames);

void BM_StdString_ConcatenateNames(benchmark::State& state) {
    const auto& list = words();
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            std::string name = list[i] + "^" + list[i + 1];
            benchmark::DoNotOptimize(name.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size() - 1));
}
BENCHMARK(BM_StdString_ConcatenateNames);

// --- Search ---------------------------------------------------------------------------

std::string scriptText() {
    // A word whose length divides by 3 is followed by a newline, the others by a space:
    // "ONCLICK_3" has 9 characters and ends a line. No word contains '^', so the only one is in
    // the closing "NEEDLE^END", and forward searches for it cross nearly the whole text.
    std::string text;
    for (const auto& w : words()) text += w + (w.size() % 3 == 0 ? "\n" : " ");
    return text + "NEEDLE^END";
}

void BM_CXString_Search(benchmark::State& state) {
    const CXString text(scriptText().c_str());
    const CXString needle("NEEDLE^");
    // The text has no tab, so the match is decided by '^' near the end.
    const CXString set("^\t");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.Find('^', 0));
        benchmark::DoNotOptimize(text.FindLast('\n', -1));
        benchmark::DoNotOptimize(text.FindSubString(needle, 0));
        benchmark::DoNotOptimize(text.indexOf(needle, 0));
        benchmark::DoNotOptimize(text.findOneOf(set, 0));
    }
    state.SetBytesProcessed(state.iterations() * 5 * text.GetLength());
}
BENCHMARK(BM_CXString_Search);

void BM_StdString_Search(benchmark::State& state) {
    const std::string text = scriptText();
    const std::string needle("NEEDLE^");
    const std::string set("^\t");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.find('^'));
        // The backward search is short: the last newline follows "SCENE_254", with only "TRUE_255
        // NEEDLE^END", 19 characters, after it.
        benchmark::DoNotOptimize(text.rfind('\n'));
        benchmark::DoNotOptimize(text.find(needle));
        // The repeated search stands against the two substring methods of the CXString benchmark,
        // so both sides make five searches per round.
        benchmark::DoNotOptimize(text.find(needle));
        benchmark::DoNotOptimize(text.find_first_of(set));
    }
    // The rate counts the full text once per search, wherever the match lies; the CXString side
    // counts the same way, so the two rates compare.
    state.SetBytesProcessed(state.iterations() * 5 * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StdString_Search);

void BM_CXString_EqualsIgnoreCase(benchmark::State& state) {
    std::vector<CXString> lower, upper;
    for (const auto& w : words()) {
        upper.emplace_back(w.c_str());
        lower.emplace_back(w.c_str());
        // Only the letters change, so each pair looks like "play_5" and "PLAY_5": equal but for
        // case, with no mismatch that could end a comparison early.
        lower.back().Lower();
    }
    for (auto _ : state)
        for (std::size_t i = 0; i < lower.size(); ++i) benchmark::DoNotOptimize(lower[i].equalsIgnoreCase(upper[i]));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lower.size()));
}
BENCHMARK(BM_CXString_EqualsIgnoreCase);

} // namespace
