#pragma once
#include "script/CMC_Object.h"

#include <cstdint>
#include <vector>

class CMC_ObjectsContainer;
class CMC_Variable;
class CMElement;

// MULTIARRAY (type 3006): a grid of cells, each empty or holding its own copy
// of a value. DIMENSIONS gives the number of sizes (below 2, or absent,
// counts as 2; above 5 as 5); each size starts at 16 and only grows, by
// doubling, when a value is stored beyond it; the cell count is the product
// of all sizes. A cell is addressed by its first two coordinates, the
// linear position y * size0 + x (x runs fastest); further coordinates only
// grow their sizes, and missing ones count as 0.
//
// Coordinates that are negative, fewer than two, or a growth past MAX_CELLS
// cells are refused: set stores nothing and get gives no value. Positions
// and sizes are worked out in 64-bit arithmetic. get reads only the linear
// position, so an x beyond size0 reaches a cell of a later row.
//
// The file form is CMC_MultiArrayFile's. A load replaces the grid by the
// file's; a failed one leaves the grid empty at 16 per dimension. The grid
// has no copy (clone gives no object) and keeps nothing in the scene's
// binary form.
class CMC_MultiArray : public CMC_Object {
public:
    /// The most cells a grid may have.
    static constexpr int64_t MAX_CELLS = int64_t{1} << 22;
    /// The size every dimension starts with.
    static constexpr int FIRST_SIZE = 16;

    /// An empty grid of a definition: DIMENSIONS (held to 2..5) sizes of 16, the element's events bound.
    CMC_MultiArray(CMC_ObjectsContainer* container, CMElement* element);
    /// Destroys every cell's value.
    ~CMC_MultiArray() override;

    using CMC_Object::clone;

    /// Grows the grid for the coordinates, then stores a copy of the value at them (destroying the old one);
    /// false, nothing stored, for refused coordinates or a value that makes no copy.
    virtual bool set(const std::vector<int64_t>& coordinates, CMC_Variable* value);
    /// The cell's own value at the coordinates; null when empty, outside the grid or refused.
    virtual CMC_Variable* get(const std::vector<int64_t>& coordinates);
    /// The number of filled cells whose value equals the given one (each by its own equals).
    virtual int count(CMC_Variable* value);
    /// The size of the dimension (0-based), 0 outside the dimensions.
    virtual int getSize(int dimension);
    /// Writes the file form in one step; nothing for a refused name.
    virtual void save(const CXString& fileName);
    /// Replaces the grid by the file's; a missing, refused or damaged file leaves it empty at 16 per dimension.
    virtual void load(const CXString& fileName);

    /// The number of dimensions.
    int getDimensions() const { return static_cast<int>(m_sizes.size()); }
    /// The number of cells.
    int64_t getCellCount() const { return static_cast<int64_t>(m_cells.size()); }
    /// Nothing: a grid has no copy.
    CXObject* clone() override;
    /// "".
    CXString toString() override;
    /// Writes and reads nothing (not even the common head).
    void serialize(CXArchive* archive) override;

private:
    // Sizes of FIRST_SIZE for every dimension and no values.
    void reset();
    // Destroys every cell's value.
    void destroyCells();
    // Grows the sizes so that the coordinates lie inside; false when that would pass MAX_CELLS.
    bool validateSize(const std::vector<int64_t>& coordinates);
    // The linear position of the coordinates, or -1 when they are refused.
    int64_t positionOf(const std::vector<int64_t>& coordinates) const;

    std::vector<int> m_sizes;
    std::vector<CMC_Variable*> m_cells;  // owned values; null for an empty cell
};
