#pragma once
#include <atomic>

#include <cstdint>
#include <cstdio>
#include <string>

// Copies one file a piece at a time into a temporary file beside the
// destination, which replaces the destination only once it is complete; the
// copy is made writable by its owner (files from a disc are read-only).
// Failures say the system's reason and leave no temporary file.
class CFileCopyJob {
public:
    /// Nothing open.
    CFileCopyJob() = default;
    /// Abandons an unfinished copy.
    ~CFileCopyJob();
    CFileCopyJob(const CFileCopyJob&) = delete;
    CFileCopyJob& operator=(const CFileCopyJob&) = delete;
    /// Opens the source and a temporary file beside the destination (Linux paths); false (error() says why)
    /// when either fails.
    bool open(const std::string& source, const std::string& destination);
    /// Copies up to length more bytes; true while it goes well, false (error() says why) on a read or write
    /// error. done() tells when the source is used up.
    bool step(std::size_t length);
    /// Whether the whole source was copied.
    bool done() const { return m_done; }
    /// Flushes, closes, makes the copy writable by its owner and renames it over the destination; false
    /// (nothing left behind) on any failure.
    bool finish();
    /// Closes both files and removes the temporary one (nothing when finished).
    void abandon();
    /// Bytes copied so far.
    uint64_t copied() const { return m_copied; }
    /// Why the last call failed.
    const std::string& error() const { return m_error; }
    /// The source's length when opened (0 when unknown).
    uint64_t size() const { return m_size; }
    /// Copies a whole file at once (for small files such as "install.ini"); false (why in error) on failure.
    static bool copyWhole(const std::string& source, const std::string& destination, std::string* error = nullptr);
private:
    bool fail(const std::string& why);
    std::FILE* m_in = nullptr;
    std::FILE* m_out = nullptr;
    std::string m_destination;
    std::string m_temporary;
    uint64_t m_copied = 0;
    uint64_t m_size = 0;
    bool m_done = false;
    std::string m_error;
    static std::atomic<unsigned> s_counter;  // numbers the temporary files of this process
};
