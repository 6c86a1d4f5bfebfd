#pragma once
#include "core/CXString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFile;
class CMC_ObjectsContainer;
class CMC_Variable;
class CXArchive;

// The binary file of a MULTIARRAY, every number an int32 little-endian: the
// dimension count D, the D sizes, then per filled cell in increasing linear
// position the position and the value's archive record (type 1 INTEGER,
// 2 STRING, 3 BOOL, 4 DOUBLE and the value), and last the end marker, the
// cell count (the product of the sizes). Cells of other kinds are left out.
//
// Files are named by scripts: a name must stay inside the game's folder
// (CPath::resolveGameFileName; a file written must also stay off the
// engine's own files, CPath::resolveGameWriteName), and the path that rule
// gives is the one read or written. A file is written whole in one step. A file is read only when
// it is at most MAX_FILE bytes long, D is 2 to 5, every size is at least 1
// and their product at most MAX_CELLS, every position lies inside the grid
// (or is the end marker) and every record is whole and of a known type; it
// is parsed whole before anything is handed out, and a damaged one reads as
// a missing one (logged). A position given twice keeps its last value.
class CMC_MultiArrayFile {
public:
    /// The longest file read.
    static constexpr int64_t MAX_FILE = 64 * 1024 * 1024;
    /// The most cells a grid may have.
    static constexpr int64_t MAX_CELLS = int64_t{1} << 22;
    /// The dimension counts a file may give.
    static constexpr int MIN_DIMENSIONS = 2;
    static constexpr int MAX_DIMENSIONS = 5;

    /// A grid as a file holds it.
    struct Grid {
        std::vector<int> sizes;  // one per dimension
        std::vector<std::pair<int, std::unique_ptr<CMC_Variable>>> cells;  // increasing positions
        /// The product of the sizes.
        int64_t count() const;
    };

    CMC_MultiArrayFile() = delete;

    /// Writes the file form of the sizes and the cells (position and value, increasing positions; cells of
    /// other kinds than the four are left out) through a storing archive.
    static void write(CXArchive* archive, const std::vector<int>& sizes,
                      const std::vector<std::pair<int, CMC_Variable*>>& cells);
    /// The file form as bytes.
    static std::string bytes(const std::vector<int>& sizes, const std::vector<std::pair<int, CMC_Variable*>>& cells);
    /// Parses a whole file from an open file into the grid (its values are new, named "f"); false, the grid
    /// left empty, when it is damaged.
    static bool read(CFile* file, Grid& grid);

    /// Writes the file for a script's name in one step; false (nothing written) for a refused name or a failed
    /// write.
    static bool save(CMC_ObjectsContainer* container, const CXString& fileName, const std::vector<int>& sizes,
                     const std::vector<std::pair<int, CMC_Variable*>>& cells);
    /// Reads the file of a script's name; false, the grid empty, for a refused name, a missing file or a
    /// damaged one (which is logged).
    static bool load(CMC_ObjectsContainer* container, const CXString& fileName, Grid& grid);
};
