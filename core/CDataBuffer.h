#pragma once
#include "core/CXObject.h"

#include <cstdint>
#include <memory>

// A block of count fixed-size elements with a cursor and an optional backup
// copy. The cursor moves freely; getPtr (and the pointer conversions) give
// null while it lies outside the block, so nothing is ever reached outside
// it. A block whose size is negative or does not fit an int is made empty.
class CDataBuffer : public CXObject {
public:
    /// A zero-filled block of count × elementSize bytes; cursor at the start, no backup.
    CDataBuffer(int count, int elementSize);
    /// The same, filled with count × elementSize bytes copied from source (null: left zero).
    CDataBuffer(const char* source, int count, int elementSize);
    /// Frees the data and the backup.
    ~CDataBuffer() override;
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;

    /// Frees the data and the backup; the buffer is empty afterwards.
    virtual void flush();
    /// Replaces the backup with a copy of the data.
    virtual void backup();
    /// Copies the backup (when there is one) over the data; discard frees the backup afterwards.
    virtual void restore(bool discard);
    /// A new buffer with the same size, a copy of the data and backup, and the cursor at the same place.
    CXObject* clone() override;

    /// Clears the data.
    void zero();
    /// count × element size.
    int getMemoryUsage() const { return m_count * m_elementSize; }
    /// The start of the data.
    char* getBuffer() { return m_data.get(); }
    /// The cursor; null when it lies outside the block.
    char* getPtr();
    /// The cursor; null when it lies outside the block.
    operator char*() { return getPtr(); }
    /// The cursor as 16-bit samples; null when it lies outside the block.
    operator short*() { return reinterpret_cast<short*>(getPtr()); }
    /// Cursor to the start.
    void start() { m_cursor = 0; }
    /// Cursor one element on.
    CDataBuffer& operator++() { return *this += 1; }
    /// Cursor one element back.
    CDataBuffer& operator--() { return *this -= 1; }
    /// Cursor n elements on.
    CDataBuffer& operator+=(int n);
    /// Cursor n elements back.
    CDataBuffer& operator-=(int n);

protected:
    // Moves the cursor by a number of bytes.
    void moveBy(int64_t bytes);
    // Puts the cursor at a byte offset from the start.
    void moveTo(int64_t bytes);
    // Takes over a copy of another buffer's data, backup and cursor (same size).
    void copyFrom(const CDataBuffer& other);
    int elementSize() const { return m_elementSize; }

private:
    std::unique_ptr<char[]> m_data;
    std::unique_ptr<char[]> m_backup;
    int64_t m_cursor;  // byte offset from the start of the data
    int m_count;
    int m_elementSize;
};
