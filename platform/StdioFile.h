#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// A C stream opened by a Windows-style name (through PathResolver) with the
// stdio mode texts of the Windows C runtime: "r", "w" or "a", then "+" for
// update, then "t" (text) or "b" (binary); text is the default. In text mode
// a written "\n" reaches the file as "\r\n" and a "\r\n" read comes back as
// "\n"; binary mode keeps every byte. Positions and lengths are those of
// the file on disk in both modes. Opening a folder fails, as on Windows.
class StdioFile {
public:
    /// A closed file.
    StdioFile() = default;
    /// Closes the file if it is open.
    ~StdioFile();
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;
    /// Takes over another file's stream, leaving it closed.
    StdioFile(StdioFile&& other) noexcept;
    /// Closes this file, then takes over another's stream.
    StdioFile& operator=(StdioFile&& other) noexcept;

    /// Opens a Windows-style name with a mode text; false (and closed) for a malformed mode or a failed open.
    bool open(std::string_view windowsName, std::string_view mode);
    /// Flushes and closes the stream; 0 on success, -1 on a failed flush; a closed file returns 0.
    int close();
    /// Whether a stream is open.
    bool isOpen() const { return m_stream != nullptr; }
    /// Whether the file was opened in text mode.
    bool isText() const { return m_text; }
    /// The Linux path the last open resolved to.
    const std::string& linuxPath() const { return m_path; }
    /// The underlying stream (binary at the C level), null when closed.
    FILE* handle() const { return m_stream; }

    /// Reads up to count bytes (text mode translated); the number read, 0 at the end or when closed.
    std::size_t read(void* buffer, std::size_t count);
    /// Writes count bytes (text mode translated); the number of the caller's bytes written.
    std::size_t write(const void* buffer, std::size_t count);
    /// Reads one line like fgets: at most maxChars characters, stopping after a "\n" (kept); "" at the end.
    std::string readLine(std::size_t maxChars);
    /// Moves the position (origin 0 start, 1 current, 2 end); 0 on success, -1 on failure or when closed.
    int seek(int64_t offset, int origin);
    /// The position in bytes from the start of the file; -1 when closed.
    int64_t tell() const;
    /// The file's length in bytes, the position left where it was; -1 when closed.
    int64_t length();
    /// Whether a read has tried to go past the end of the file.
    bool eof() const;

private:
    enum class LastOp { None, Read, Write };
    void switchTo(LastOp op);
    int getChar();

    FILE* m_stream = nullptr;
    bool m_text = false;
    LastOp m_lastOp = LastOp::None;
    std::string m_path;
};

} // namespace platform
