// Saved arrays as the engine reads them back: the bytes as a binary array
// file (what LOAD reads) and as an ini value (what LOADINI splits). A file
// must load whole or not at all, never read outside the data, and what loads
// must save and load back the same: the same kinds and values, a DOUBLE at
// most one thousandth nearer 0 (the file keeps its thousands truncated). The
// ini pieces joined again must split into the same pieces.
#include "core/CConfig.h"
#include "core/CXString.h"
#include "fuzz/MemoryFile.h"
#include "script/CMC_ArrayFile.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Elements that the caller owns, deleted at the end of the input.
struct Owned {
    std::vector<CMC_Variable*> elements;
    ~Owned() {
        for (CMC_Variable* element : elements) delete element;
    }
};

bool sameValue(CMC_Variable* first, CMC_Variable* again) {
    if (first->getType() != again->getType()) return false;
    switch (first->getType()) {
        case CMC_ObjectTypes::INTEGER:
            return static_cast<CMC_Integer*>(first)->getValue() == static_cast<CMC_Integer*>(again)->getValue();
        case CMC_ObjectTypes::BOOL:
            return static_cast<CMC_Bool*>(first)->getValue() == static_cast<CMC_Bool*>(again)->getValue();
        case CMC_ObjectTypes::STRING:
            return static_cast<CMC_String*>(first)->getValue().view() == static_cast<CMC_String*>(again)->getValue().view();
        case CMC_ObjectTypes::DOUBLE: {
            const double a = static_cast<CMC_Double*>(first)->getValue();
            const double b = static_cast<CMC_Double*>(again)->getValue();
            // Never farther from 0, never across it, at most a thousandth nearer.
            return std::fabs(b) <= std::fabs(a) + 1e-9 && a * b >= 0 && std::fabs(a) - std::fabs(b) <= 0.001 + 1e-9;
        }
        default:
            return false;
    }
}

void binaryFile(const uint8_t* data, size_t size) {
    Owned loaded;
    fuzz::MemoryFile file(data, size);
    if (!CMC_ArrayFile::read(&file, loaded.elements)) {
        if (!loaded.elements.empty()) std::abort();  // all or nothing
        return;
    }
    // Every record takes eight bytes at least.
    if (loaded.elements.size() * 8 > size) std::abort();
    const std::string saved = CMC_ArrayFile::bytes(loaded.elements);
    Owned again;
    fuzz::MemoryFile copy(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    if (!CMC_ArrayFile::read(&copy, again.elements)) std::abort();
    if (again.elements.size() != loaded.elements.size()) std::abort();
    for (std::size_t i = 0; i < loaded.elements.size(); ++i) {
        if (!sameValue(loaded.elements[i], again.elements[i])) std::abort();
    }
}

void iniValue(const uint8_t* data, size_t size) {
    // The value as the ini file hands it over: up to its first zero byte, at most MAX_VALUE characters.
    std::string_view value(reinterpret_cast<const char*>(data), size);
    value = value.substr(0, std::min(value.find('\0'), static_cast<std::size_t>(CConfig::MAX_VALUE)));
    const CXString text(value);
    const std::vector<CXString> pieces = CMC_ArrayFile::splitINI(text);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].GetLength() == 0 || pieces[i].Find(',') >= 0) std::abort();
        if (i > 0) joined += ',';
        joined += pieces[i].view();
    }
    const std::vector<CXString> again = CMC_ArrayFile::splitINI(CXString(joined));
    if (again.size() != pieces.size()) std::abort();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (again[i].view() != pieces[i].view()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CMC_VariableFactory::initialize();
    std::atexit([] { CMC_VariableFactory::done(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    binaryFile(data, size);
    iniValue(data, size);
    CMC_VariableFactory::clearPool();
    return 0;
}
