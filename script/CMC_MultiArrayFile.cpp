/*
 * Turns a grid of script values into its binary form and back. Saving resolves the script's name
 * to a path, sends the sizes and cells through write() into a buffering writer and commits that at
 * the end; bytes() uses the same write() but hands back the buffer. Loading resolves the name,
 * opens the file and lets read() parse it. The parser gathers everything in local containers and
 * moves it into the caller's grid only once the whole input has been accepted, so a refusal at any
 * step leaves the grid empty.
 */
#include "script/CMC_MultiArrayFile.h"

#include "core/CFile.h"
#include "core/CLog.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_String.h"
#include "shell/CPath.h"

#include <algorithm>
#include <array>

namespace {

CWindow* windowOf(CMC_ObjectsContainer* container) { return container != nullptr ? container->getWindow() : nullptr; }

// One value of each basic kind to read records into; the cells are their clones.
struct Readers {
    // Indexed by type number. The constructor leaves one of the five slots null, so a type has to
    // pass isBasicValue() before it is used as an index.
    std::array<std::unique_ptr<CMC_Variable>, 5> byType;
    Readers() {
        const CXString name("f");
        byType[CMC_ObjectTypes::INTEGER] = std::make_unique<CMC_Integer>(name);
        byType[CMC_ObjectTypes::STRING] = std::make_unique<CMC_String>(name);
        byType[CMC_ObjectTypes::BOOL] = std::make_unique<CMC_Bool>(name);
        byType[CMC_ObjectTypes::DOUBLE] = std::make_unique<CMC_Double>(name);
    }
};

// The fewest bytes a record takes: position, type and a four-byte value.
constexpr int64_t kMinRecord = 12;

} // namespace

// No sizes means no cells, so the product then starts at 0 instead of 1. Sizes 3 and 4 give 12.
int64_t CMC_MultiArrayFile::Grid::count() const {
    int64_t product = sizes.empty() ? 0 : 1;
    for (int size : sizes) product *= size;
    return product;
}

void CMC_MultiArrayFile::write(CXArchive* archive, const std::vector<int>& sizes,
                               const std::vector<std::pair<int, CMC_Variable*>>& cells) {
    // The product also serves as the end marker: a 2 by 3 grid has positions 0 to 5, so 6 cannot
    // be mistaken for a cell.
    int64_t count = sizes.empty() ? 0 : 1;
    for (int size : sizes) count *= size;
    *archive << static_cast<int>(sizes.size());
    for (int size : sizes) *archive << size;
    for (const auto& [position, value] : cells) {
        // Skipped before the position goes out, or a position without a record would shift
        // everything the reader takes after it.
        if (value == nullptr || !CMC_ObjectTypes::isBasicValue(value->getType())) continue;
        *archive << position;
        value->store(archive);
    }
    *archive << static_cast<int>(count);
}

std::string CMC_MultiArrayFile::bytes(const std::vector<int>& sizes,
                                      const std::vector<std::pair<int, CMC_Variable*>>& cells) {
    CWholeFileWriter memory{CXString()};
    CXArchive archive(&memory, true);
    write(&archive, sizes, cells);
    return memory.data();
}

bool CMC_MultiArrayFile::read(CFile* file, Grid& grid) {
    grid.sizes.clear();
    grid.cells.clear();
    if (file == nullptr) return false;
    const int64_t length = file->Length();
    if (length < 0 || length > MAX_FILE) return false;
    CXArchive archive(file, false);
    int dimensions = 0;
    archive >> &dimensions;
    if (archive.failed() || dimensions < MIN_DIMENSIONS || dimensions > MAX_DIMENSIONS) return false;
    std::vector<int> sizes;
    // Checked after each factor, so the product never exceeds 2^22 before it is multiplied by an
    // int, and 64 bits cannot overflow. Sizes 4096 and 1024 reach the limit exactly and pass.
    int64_t count = 1;
    for (int d = 0; d < dimensions; ++d) {
        int size = 0;
        archive >> &size;
        if (archive.failed() || size < 1) return false;
        count *= size;
        if (count > MAX_CELLS) return false;
        sizes.push_back(size);
    }
    // At most as many records as the bytes left can hold.
    const int64_t room = (length - file->Tell()) / kMinRecord;
    Readers readers;
    std::vector<std::pair<int, std::unique_ptr<CMC_Variable>>> cells;
    for (int64_t i = 0; i < count; ++i) {
        int position = 0;
        archive >> &position;
        if (archive.failed() || position < 0 || position > count) return false;
        if (position == count) break;  // the end marker
        // Tested after the end marker, so a file with exactly as many records as fit is accepted.
        // With two dimensions the header takes 12 bytes; a 40-byte file leaves 28, room for 2
        // records and the marker.
        if (static_cast<int64_t>(cells.size()) >= room) return false;
        int type = 0;
        archive >> &type;
        if (archive.failed() || !CMC_ObjectTypes::isBasicValue(type)) return false;
        CMC_Variable* reader = readers.byType[static_cast<std::size_t>(type)].get();
        reader->restore(&archive);
        if (archive.failed()) return false;
        // The reader is overwritten by the next record of its type, so the cell needs an object of
        // its own.
        cells.emplace_back(position, std::unique_ptr<CMC_Variable>(static_cast<CMC_Variable*>(reader->clone())));
    }
    // Increasing positions; of a position given twice the later record stays.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Records for 5, 2, 5 sort to 2, 5, 5. The stable sort keeps file order among equals, so
        // skipping all but the last of a run keeps the newest value.
        if (i + 1 < cells.size() && cells[i + 1].first == cells[i].first) continue;
        grid.cells.push_back(std::move(cells[i]));
    }
    grid.sizes = std::move(sizes);
    return true;
}

bool CMC_MultiArrayFile::save(CMC_ObjectsContainer* container, const CXString& fileName, const std::vector<int>& sizes,
                              const std::vector<std::pair<int, CMC_Variable*>>& cells) {
    CXString path;
    if (!CPath::resolveGameWriteName(windowOf(container), fileName, &path)) return false;
    CWholeFileWriter file(path);
    CXArchive archive(&file, true);
    write(&archive, sizes, cells);
    // A failed archive skips the commit, so a partly written buffer does not become the file.
    return !archive.failed() && file.commit();
}

bool CMC_MultiArrayFile::load(CMC_ObjectsContainer* container, const CXString& fileName, Grid& grid) {
    // Cleared here too, because a refused name or a failed open returns before read() would do it.
    grid.sizes.clear();
    grid.cells.clear();
    CXString path;
    if (!CPath::resolveGameFileName(windowOf(container), fileName, &path)) return false;
    CFile file(windowOf(container), path, CFile::MODE_READ | CFile::MODE_BINARY);
    if (file.LastError() != 0) return false;
    if (read(&file, grid)) return true;
    CLog::write(CXString("Damaged multiarray file, nothing loaded: ") + fileName + "\n", true);
    return false;
}
