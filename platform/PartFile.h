#pragma once
#include <cstddef>
#include <string>

namespace platform {

// A file received in pieces that appears whole or not at all: the pieces go
// to a hidden temporary file beside the target, and only commit() renames it
// over the target (replacing a file there). A part file that is dropped or
// destroyed without commit takes its temporary file with it, so a broken
// transfer never leaves a partial file.
class PartFile {
public:
    /// Nothing open.
    PartFile() = default;
    /// Drops the temporary file unless it was committed.
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    /// Creates the temporary file beside the target (a Linux path; its folder must exist); false when it
    /// cannot be created. A part file already open is dropped first.
    bool open(const std::string& target);
    /// Appends the bytes; false when they cannot be written (the part file stays open; drop it).
    bool write(const char* data, std::size_t size);
    /// Flushes the bytes to the disk and renames the temporary file over the target; false (and the
    /// temporary file gone) when that fails.
    bool commit();
    /// Removes the temporary file (nothing when none is open).
    void drop();
    /// Whether a temporary file is open.
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_target;
    std::string m_temporary;
};

} // namespace platform
