// Saved tables as the engine reads them back (what DATABASE LOAD reads): the
// bytes as a text file, each line a row made from a model structure and
// read with fromString. With a model of three STRING fields holding
// non-empty values, what loads must save and load back the same rows while
// every saved line fits the reader's line length; with INTEGER, DOUBLE and
// STRING fields the round goes through the same code, checked only by the
// sanitizers. A file never gives more rows than the limit.
#include "core/CXString.h"
#include "script/CMC_DatabaseFile.h"
#include "script/CMC_Structure.h"
#include "script/CMC_VariableFactory.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The text forms of the rows the lines make: each a copy of the model read with fromString. One copy is
// made per input and set back to the model's values for each line, which gives the same texts as a copy
// per row at a fraction of the allocations.
std::vector<CXString> textsOf(CMC_Structure& model, const std::vector<CXString>& lines) {
    std::vector<CXString> texts;
    texts.reserve(lines.size());
    std::unique_ptr<CMC_Structure> row(static_cast<CMC_Structure*>(model.clone()));
    for (const CXString& line : lines) {
        row->set(&model);
        row->fromString(line);
        texts.push_back(row->toString());
    }
    return texts;
}

// Loads, saves and loads again; whether the rows came back the same (checked only when they can).
void round(CMC_Structure& model, std::string_view bytes, bool check) {
    std::vector<CXString> lines;
    if (!CMC_DatabaseFile::parse(bytes, lines)) {
        if (!lines.empty()) std::abort();
        return;
    }
    if (lines.size() > static_cast<std::size_t>(CMC_DatabaseFile::MAX_ROWS)) std::abort();
    const std::vector<CXString> texts = textsOf(model, lines);
    const std::string saved = CMC_DatabaseFile::text(texts);
    std::vector<CXString> again;
    if (!CMC_DatabaseFile::parse(saved, again)) std::abort();
    const std::vector<CXString> textsAgain = textsOf(model, again);
    if (!check) return;
    for (const CXString& text : texts) {
        // A line of the file is the text and its line feed.
        if (text.GetLength() + 1 > CMC_DatabaseFile::LINE_LIMIT) return;
    }
    if (textsAgain.size() != texts.size()) std::abort();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (textsAgain[i].view() != texts[i].view()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CMC_VariableFactory::initialize();
    std::atexit([] { CMC_VariableFactory::done(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static CMC_Structure* texts = [] {
        auto* made = new CMC_Structure(CXString("M"));
        for (const char* field : {"M_A", "M_B", "M_C"}) made->declare(CXString(field), CXString("STRING"));
        made->fromString(CXString("a|b|c"));
        return made;
    }();
    static CMC_Structure* mixed = [] {
        auto* made = new CMC_Structure(CXString("N"));
        made->declare(CXString("N_I"), CXString("INTEGER"));
        made->declare(CXString("N_D"), CXString("DOUBLE"));
        made->declare(CXString("N_S"), CXString("STRING"));
        made->fromString(CXString("7|2.5|s"));
        return made;
    }();
    round(*texts, bytes, true);
    round(*mixed, bytes, false);
    CMC_VariableFactory::clearPool();
    return 0;
}
