#pragma once
#include <atomic>

#include <cstdint>
#include <cstdio>
#include <string>

// Writes a 16-bit PCM WAV file (or raw samples) the safe way: into memory,
// or into a temporary file beside the final name that is renamed over it
// only when the output is complete, so a failed conversion leaves nothing.
// The header carries placeholder sizes (0x7FFFFFFF) until finish() writes
// the real ones. Output beyond the cap fails the write.
class CWavWriter {
public:
    /// The most sample bytes a WAV file may hold: its size fields stay below the placeholder.
    static constexpr uint64_t DEFAULT_CAP = 0x7FFFFFFFu - 36;
    /// The placeholder written into both size fields while writing.
    static constexpr uint32_t PLACEHOLDER = 0x7FFFFFFFu;

    /// A writer that keeps at most cap sample bytes; nothing opened.
    explicit CWavWriter(uint64_t cap = DEFAULT_CAP);
    /// Abandons an unfinished file.
    ~CWavWriter();
    CWavWriter(const CWavWriter&) = delete;
    CWavWriter& operator=(const CWavWriter&) = delete;

    /// Writes into a temporary file beside the Linux path, renamed to it by finish(); false (error() says why)
    /// when the temporary file cannot be made.
    bool openFile(const std::string& path);
    /// Writes into memory (memory() holds the bytes).
    void openMemory();
    /// Writes the 44-byte header with the channels, the rate and the placeholder sizes (only when withHeader);
    /// false when it cannot be written.
    bool begin(bool withHeader, uint16_t channels, uint32_t rate);
    /// Appends sample bytes; false (error() says why) on a write error or when the cap would be passed.
    bool append(const void* data, std::size_t length);
    /// Writes the real sizes into a header (when one was written), closes and renames the file into place;
    /// false (nothing left behind) on any failure.
    bool finish();
    /// Closes and removes an unfinished temporary file (nothing when finished).
    void abandon();
    /// Sample bytes written so far.
    uint64_t dataBytes() const { return m_dataBytes; }
    /// The bytes written into memory.
    const std::string& memory() const { return m_memory; }
    /// Why the last call failed.
    const std::string& error() const { return m_error; }
    /// The 44-byte header for the format and sizes.
    static std::string header(uint16_t channels, uint32_t rate, uint32_t riffSize, uint32_t dataSize);
private:
    bool put(const void* data, std::size_t length);
    bool fail(const std::string& why);
    uint64_t m_cap;
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_temporary;
    std::string m_memory;
    bool m_inMemory = false;
    bool m_withHeader = false;
    uint64_t m_dataBytes = 0;
    std::string m_error;
    static std::atomic<unsigned> s_counter;  // numbers the temporary files of this process
};
