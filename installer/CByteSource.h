#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

// Random-access bytes the installer reads sound packages and their members
// from: a file, or memory.
class CByteSource {
public:
    virtual ~CByteSource() = default;
    /// The number of bytes.
    virtual uint64_t size() const = 0;
    /// Reads up to length bytes at an offset; the number read (0 at or past the end, or on an error).
    virtual std::size_t readAt(uint64_t offset, void* data, std::size_t length) = 0;
};

// Bytes held in memory (not owned).
class CMemoryByteSource : public CByteSource {
public:
    /// A source over the bytes, which must outlive it.
    explicit CMemoryByteSource(std::string_view bytes) : m_bytes(bytes) {}
    uint64_t size() const override { return m_bytes.size(); }
    std::size_t readAt(uint64_t offset, void* data, std::size_t length) override;
private:
    std::string_view m_bytes;
};

// The bytes of a file, read as needed.
class CFileByteSource : public CByteSource {
public:
    /// Opens the file at a Linux path; isOpen() tells whether that worked.
    explicit CFileByteSource(const std::string& path);
    /// Whether the file is open.
    bool isOpen() const { return m_open; }
    uint64_t size() const override { return m_size; }
    std::size_t readAt(uint64_t offset, void* data, std::size_t length) override;
private:
    std::ifstream m_file;
    uint64_t m_size = 0;
    bool m_open = false;
};

// A sequential reader over a range of a byte source, with a position that can be moved.
class CByteStream {
public:
    /// The bytes [offset, offset + length) of the source (cut to its end).
    CByteStream(CByteSource& source, uint64_t offset, uint64_t length);
    /// Reads up to length bytes at the position and moves past them; the number read.
    std::size_t read(void* data, std::size_t length);
    /// Moves the position (whence as for fseek: 0 start, 1 current, 2 end); false, unmoved, when outside the range.
    bool seek(int64_t offset, int whence);
    /// The position from the range's start.
    uint64_t tell() const { return m_position; }
    /// The range's length.
    uint64_t length() const { return m_length; }
    /// Whether the position is at the end.
    bool atEnd() const { return m_position >= m_length; }
private:
    CByteSource& m_source;
    uint64_t m_offset;
    uint64_t m_length;
    uint64_t m_position = 0;
};
