#pragma once
#include "graphics/_canvas.h"

#include <cstddef>

// The rectangle a copy routine works on, worked out from a source and a
// destination block: the source clip (or, when it is unset, the destination's
// viewport) picks the part of the source, placed at the source's position
// (moved by the clip's left-top). The part is then cut to what lies inside
// both the source and the destination, so no routine reads or writes outside
// either block, whatever rectangles it is given.
class CCopyBlock {
public:
    /// Works out the block for the pair; a null side or a block without pixels gives an empty block.
    CCopyBlock(const _canvas& source, const _canvas& destination);

    /// Whether the rectangle asked for had a negative width or height.
    bool negative() const { return m_negative; }
    /// Whether there is nothing to copy.
    bool empty() const { return m_columns <= 0 || m_rows <= 0; }
    /// Pixels per row to copy.
    int columns() const { return m_columns; }
    /// Rows to copy.
    int rows() const { return m_rows; }
    /// Index of the first source pixel of row r of the block (also its alpha byte).
    size_t sourceIndex(int r) const { return m_sourceFirst + static_cast<size_t>(r) * m_sourceStride; }
    /// Whether the rows of the block follow one another without a gap on both sides.
    bool contiguous() const {
        return static_cast<size_t>(m_columns) == m_sourceStride && static_cast<size_t>(m_columns) == m_destinationStride;
    }
    /// Index of the first destination pixel of row r of the block.
    size_t destinationIndex(int r) const { return m_destinationFirst + static_cast<size_t>(r) * m_destinationStride; }

    /// Calls row(source pixels, source alpha or null, destination pixels,
    /// destination alpha or null, columns) for every row of the block, with
    /// the given bytes per pixel of each side.
    template <class Row>
    void forEachRow(const _canvas& source, int sourceBytes, const _canvas& destination, int destinationBytes,
                    Row row) const;

private:
    bool m_negative = false;
    int m_columns = 0;
    int m_rows = 0;
    size_t m_sourceFirst = 0;
    size_t m_sourceStride = 0;
    size_t m_destinationFirst = 0;
    size_t m_destinationStride = 0;
};

template <class Row>
void CCopyBlock::forEachRow(const _canvas& source, int sourceBytes, const _canvas& destination, int destinationBytes,
                            Row row) const {
    for (int r = 0; r < m_rows; ++r) {
        const size_t s = sourceIndex(r);
        const size_t d = destinationIndex(r);
        row(source.data + s * static_cast<size_t>(sourceBytes), source.alpha != nullptr ? source.alpha + s : nullptr,
            destination.data + d * static_cast<size_t>(destinationBytes),
            destination.alpha != nullptr ? destination.alpha + d : nullptr, m_columns);
    }
}
