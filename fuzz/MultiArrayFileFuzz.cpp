// Saved grids as the engine reads them back (what MULTIARRAY LOAD reads): a
// file must load whole or not at all, never read outside the data or make a
// grid past its cell limit, and what loads must save and load back the
// same: the same sizes, the same cells at the same positions with the same
// kinds and values, a DOUBLE at most one thousandth nearer 0 (the file keeps
// its thousands truncated).
#include "core/CXString.h"
#include "fuzz/MemoryFile.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_MultiArrayFile.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_String.h"
#include "script/CMC_VariableFactory.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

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
            return std::fabs(b) <= std::fabs(a) + 1e-9 && a * b >= 0 && std::fabs(a) - std::fabs(b) <= 0.001 + 1e-9;
        }
        default:
            return false;
    }
}

std::vector<std::pair<int, CMC_Variable*>> cellsOf(const CMC_MultiArrayFile::Grid& grid) {
    std::vector<std::pair<int, CMC_Variable*>> cells;
    for (const auto& [position, value] : grid.cells) cells.emplace_back(position, value.get());
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CMC_VariableFactory::initialize();
    std::atexit([] { CMC_VariableFactory::done(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMC_MultiArrayFile::Grid loaded;
    fuzz::MemoryFile file(data, size);
    if (!CMC_MultiArrayFile::read(&file, loaded)) {
        if (!loaded.sizes.empty() || !loaded.cells.empty()) std::abort();  // all or nothing
        return 0;
    }
    const int64_t count = loaded.count();
    if (loaded.sizes.size() < 2 || loaded.sizes.size() > 5 || count < 1 || count > CMC_MultiArrayFile::MAX_CELLS)
        std::abort();
    int previous = -1;
    for (const auto& [position, value] : loaded.cells) {
        if (position <= previous || position >= count || value == nullptr) std::abort();
        previous = position;
    }
    const std::string saved = CMC_MultiArrayFile::bytes(loaded.sizes, cellsOf(loaded));
    CMC_MultiArrayFile::Grid again;
    fuzz::MemoryFile copy(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    if (!CMC_MultiArrayFile::read(&copy, again)) std::abort();
    if (again.sizes != loaded.sizes || again.cells.size() != loaded.cells.size()) std::abort();
    for (std::size_t i = 0; i < loaded.cells.size(); ++i) {
        if (again.cells[i].first != loaded.cells[i].first) std::abort();
        if (!sameValue(loaded.cells[i].second.get(), again.cells[i].second.get())) std::abort();
    }
    CMC_VariableFactory::clearPool();
    return 0;
}
