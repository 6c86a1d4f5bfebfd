#pragma once
// A read-only CFile over bytes held in memory, so readers that take a CFile
// can be fed without touching the disk.
#include "core/CFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fuzz {

class MemoryFile : public CFile {
public:
    /// Reads the size bytes at data (not copied; they must outlive the file).
    MemoryFile(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<int>(std::min<size_t>(size, 1u << 30))) {}

    int Length() override { return m_size; }
    int Tell() override { return m_position; }
    int Seek(int offset, int origin) override {
        const int64_t base = origin == 0 ? 0 : origin == 1 ? m_position : m_size;
        const int64_t to = base + offset;
        if (to < 0 || to > m_size) return -1;
        m_position = static_cast<int>(to);
        return 0;
    }
    int Read(void* buffer, int count) override {
        if (count < 1 || buffer == nullptr) return 0;
        const int n = std::min(count, m_size - m_position);
        std::memcpy(buffer, m_data + m_position, static_cast<size_t>(n));
        m_position += n;
        return n;
    }
    int Write(const void*, int) override { return 0; }
    int Close() override { return 0; }

private:
    const uint8_t* m_data;
    int m_size;
    int m_position = 0;
};

} // namespace fuzz
