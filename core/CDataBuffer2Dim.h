#pragma once
#include "core/CDataBuffer.h"
#include "core/CXSize.h"

// A data buffer of width × height elements whose cursor addresses a cell by
// column and row.
class CDataBuffer2Dim : public CDataBuffer {
public:
    /// A zero-filled block of width × height elements.
    CDataBuffer2Dim(CXSize size, int elementSize);
    /// The same, filled from source (null: left zero).
    CDataBuffer2Dim(const char* source, CXSize size, int elementSize);

    /// A new buffer of the same size and contents, cursor at the same place.
    CXObject* clone() override;
    /// The width in elements.
    virtual int getWidth() { return m_width; }
    /// The height in elements.
    virtual int getHeight() { return m_height; }
    /// Cursor to column x of row y.
    virtual void at(int x, int y);
    /// Cursor one row on.
    virtual void nextLine();
    /// Cursor one row back.
    virtual void prevLine();

private:
    int m_width;
    int m_height;
};
