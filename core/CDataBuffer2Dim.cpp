#include "core/CDataBuffer2Dim.h"

#include <algorithm>
#include <climits>

namespace {

// width × height, or -1 (an empty buffer) when it is negative or does not fit an int.
int cells(const CXSize& size) {
    const int64_t n = int64_t(size.width) * size.height;
    return size.width < 0 || size.height < 0 || n > INT_MAX ? -1 : static_cast<int>(n);
}

} // namespace

CDataBuffer2Dim::CDataBuffer2Dim(CXSize size, int elementSize) : CDataBuffer2Dim(nullptr, size, elementSize) {}

CDataBuffer2Dim::CDataBuffer2Dim(const char* source, CXSize size, int elementSize)
    : CDataBuffer(source, cells(size), elementSize), m_width(size.width), m_height(size.height) {}

CXObject* CDataBuffer2Dim::clone() {
    auto* copy = new CDataBuffer2Dim(CXSize(m_width, m_height), elementSize());
    copy->copyFrom(*this);
    return copy;
}

void CDataBuffer2Dim::at(int x, int y) {
    // Cells beyond the int range lie outside any block; holding them there keeps the product in range.
    const int64_t cell = std::clamp<int64_t>(int64_t(m_width) * y + x, INT_MIN, INT_MAX);
    moveTo(cell * elementSize());
}

void CDataBuffer2Dim::nextLine() { moveBy(int64_t(m_width) * elementSize()); }

void CDataBuffer2Dim::prevLine() { moveBy(-int64_t(m_width) * elementSize()); }
