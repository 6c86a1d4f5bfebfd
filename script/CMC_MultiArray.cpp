/*
 * Keeps a grid of owned values in one flat vector whose length is the product of all sizes.
 * Storing checks the coordinates, grows the grid through validateSize, and only then puts a
 * private copy in the cell; reading never grows it. The sizes and the vector must change together,
 * because the first size is the row width that turns coordinates into a position. Saving and
 * loading pass the sizes and the filled cells to CMC_MultiArrayFile.
 */
#include "script/CMC_MultiArray.h"

#include "script/CMC_MultiArrayFile.h"
#include "script/CMC_Variable.h"
#include "script/CMElement.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kType = 3006;

// A copy of the value that belongs to the grid, or null.
CMC_Variable* copyOf(CMC_Variable* value) {
    if (value == nullptr) return nullptr;
    CXObject* made = value->clone();
    auto* copy = dynamic_cast<CMC_Variable*>(made);
    // A clone of some other class cannot live in a cell and has no other owner, so it is destroyed
    // here.
    if (copy == nullptr) delete made;
    return copy;
}

} // namespace

CMC_MultiArray::CMC_MultiArray(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, kType) {
    int dimensions = element != nullptr ? element->getPropertyIntValue(CXString("DIMENSIONS")) : 0;
    dimensions = std::clamp(dimensions, CMC_MultiArrayFile::MIN_DIMENSIONS, CMC_MultiArrayFile::MAX_DIMENSIONS);
    m_sizes.assign(static_cast<std::size_t>(dimensions), FIRST_SIZE);
    // Five dimensions of 16 give 1,048,576 cells, still below MAX_CELLS, so the starting grid
    // needs no limit check.
    reset();
    initializeBehaviours(container, element);
}

CMC_MultiArray::~CMC_MultiArray() {
    releaseHandles();
    destroyCells();
}

void CMC_MultiArray::destroyCells() {
    for (CMC_Variable*& cell : m_cells) {
        delete cell;
        // Nulling the pointers lets a later call pass over the same vector without deleting twice.
        cell = nullptr;
    }
}

void CMC_MultiArray::reset() {
    destroyCells();
    std::fill(m_sizes.begin(), m_sizes.end(), FIRST_SIZE);
    int64_t count = 1;
    for (int size : m_sizes) count *= size;
    m_cells.assign(static_cast<std::size_t>(count), nullptr);
}

int64_t CMC_MultiArray::positionOf(const std::vector<int64_t>& coordinates) const {
    if (coordinates.size() < 2) return -1;
    for (int64_t coordinate : coordinates) {
        if (coordinate < 0) return -1;
    }
    // Coordinates are 32-bit numbers, so the position fits 64 bits.
    return coordinates[1] * m_sizes[0] + coordinates[0];
}

bool CMC_MultiArray::validateSize(const std::vector<int64_t>& coordinates) {
    std::vector<int64_t> sizes(m_sizes.begin(), m_sizes.end());
    bool grows = false;
    int64_t count = 1;
    for (std::size_t d = 0; d < sizes.size(); ++d) {
        const int64_t coordinate = d < coordinates.size() ? coordinates[d] : 0;
        // A coordinate equal to the size is already outside: 16 doubles 16 to 32, and 40 takes it
        // to 64. The limit inside the loop stops the doubling early and keeps the product within
        // 64 bits.
        while (sizes[d] <= coordinate) {
            sizes[d] *= 2;
            grows = true;
            if (sizes[d] > MAX_CELLS) return false;
        }
        count *= sizes[d];
        if (count > MAX_CELLS) return false;
    }
    if (!grows) return true;
    std::vector<CMC_Variable*> cells(static_cast<std::size_t>(count), nullptr);
    const int64_t oldWidth = m_sizes[0];
    for (std::size_t p = 0; p < m_cells.size(); ++p) {
        if (m_cells[p] == nullptr) continue;
        const int64_t x = static_cast<int64_t>(p) % oldWidth;
        const int64_t y = static_cast<int64_t>(p) / oldWidth;
        // A wider row shifts the cells: going from width 16 to 32, position 18 is x 2, y 1 and
        // moves to 34. Only pointers move, so the old vector can go without deleting values.
        cells[static_cast<std::size_t>(y * sizes[0] + x)] = m_cells[p];
    }
    m_cells.swap(cells);
    for (std::size_t d = 0; d < sizes.size(); ++d) m_sizes[d] = static_cast<int>(sizes[d]);
    return true;
}

bool CMC_MultiArray::set(const std::vector<int64_t>& coordinates, CMC_Variable* value) {
    if (positionOf(coordinates) < 0 || value == nullptr) return false;
    if (!validateSize(coordinates)) return false;
    // Worked out again because growth may have changed the width: (1, 1) is 17 at width 16 but 33
    // at 32.
    const int64_t position = positionOf(coordinates);
    if (position >= getCellCount()) return false;
    CMC_Variable* copy = copyOf(value);
    if (copy == nullptr) return false;
    CMC_Variable*& cell = m_cells[static_cast<std::size_t>(position)];
    // The copy was made before this delete, so value may be the very object held in this cell.
    delete cell;
    cell = copy;
    return true;
}

CMC_Variable* CMC_MultiArray::get(const std::vector<int64_t>& coordinates) {
    const int64_t position = positionOf(coordinates);
    if (position < 0 || position >= getCellCount()) return nullptr;
    return m_cells[static_cast<std::size_t>(position)];
}

int CMC_MultiArray::count(CMC_Variable* value) {
    // A private copy, so that comparing it with many cells releases nothing of a pool.
    std::unique_ptr<CMC_Variable> copy(copyOf(value));
    if (copy == nullptr) return 0;
    int found = 0;
    for (CMC_Variable* cell : m_cells) {
        if (cell != nullptr && cell->equals(copy.get())) ++found;
    }
    return found;
}

int CMC_MultiArray::getSize(int dimension) {
    return dimension >= 0 && dimension < getDimensions() ? m_sizes[static_cast<std::size_t>(dimension)] : 0;
}

void CMC_MultiArray::save(const CXString& fileName) {
    std::vector<std::pair<int, CMC_Variable*>> cells;
    for (std::size_t p = 0; p < m_cells.size(); ++p) {
        // Empty cells are left out, so each value travels with its linear position, which has
        // meaning only with the sizes saved beside it.
        if (m_cells[p] != nullptr) cells.emplace_back(static_cast<int>(p), m_cells[p]);
    }
    CMC_MultiArrayFile::save(getScene(), fileName, m_sizes, cells);
}

void CMC_MultiArray::load(const CXString& fileName) {
    CMC_MultiArrayFile::Grid grid;
    if (!CMC_MultiArrayFile::load(getScene(), fileName, grid)) {
        reset();
        return;
    }
    // The old values go only once the file has been read in full into the local grid; release then
    // hands each loaded value over to m_cells.
    destroyCells();
    m_sizes = grid.sizes;
    m_cells.assign(static_cast<std::size_t>(grid.count()), nullptr);
    for (auto& [position, value] : grid.cells) m_cells[static_cast<std::size_t>(position)] = value.release();
}

CXObject* CMC_MultiArray::clone() { return nullptr; }

CXString CMC_MultiArray::toString() { return CXString(); }

void CMC_MultiArray::serialize(CXArchive*) {}
