/*
 * Opens stdio streams from Windows names and mode texts, always binary at the C level, and does
 * the line-ending translation itself while reading and writing. Opening turns the mode into a C
 * one, resolves the name and, when nothing is found there, tries once more with a fresh lookup.
 * Reads and writes share one stream and a note of the last operation, which decides whether a
 * positioning call must come between them. A null stream means closed, and the methods answer it
 * with 0, -1, false or an empty result.
 */
#include "platform/StdioFile.h"

#include "platform/PathResolver.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

// The C-level mode ("r", "w+", ... always binary, close-on-exec) for a
// Windows mode text; false when the text is not one.
bool translateMode(std::string_view mode, std::string& cMode, bool& text) {
    // After the first letter, "+", "t" and "b" may each come once, in any order: "rb+" gives
    // "r+be" and binary, "w" gives "wbe" and text, while "r++" and "rtb" are refused. The outputs
    // are set only on success.
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
    bool update = false, sawText = false, sawBinary = false;
    for (std::size_t i = 1; i < mode.size(); ++i) {
        const char c = mode[i];
        bool* flag = c == '+' ? &update : c == 't' ? &sawText : c == 'b' ? &sawBinary : nullptr;
        if (!flag || *flag) return false;
        *flag = true;
    }
    if (sawText && sawBinary) return false;
    text = !sawBinary;
    cMode = std::string(1, mode[0]) + (update ? "+" : "") + "be";
    return true;
}

FILE* openFile(const std::string& path, const std::string& cMode) {
    // An empty path counts as a missing file, so open gives it the second lookup too.
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    FILE* stream = std::fopen(path.c_str(), cMode.c_str());
    if (!stream) return nullptr;
    // On Linux fopen can open a folder for reading, so the open stream is checked. errno is set
    // after fclose, which may change it.
    struct stat info {};
    if (fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        errno = EISDIR;
        return nullptr;
    }
    return stream;
}

} // namespace

StdioFile::~StdioFile() { close(); }

// The text flag and the last operation describe the stream's state, so they move with it. Nulling
// the other's stream keeps its destructor from closing this one.
StdioFile::StdioFile(StdioFile&& other) noexcept
    : m_stream(other.m_stream), m_text(other.m_text), m_lastOp(other.m_lastOp), m_path(std::move(other.m_path)) {
    other.m_stream = nullptr;
}

StdioFile& StdioFile::operator=(StdioFile&& other) noexcept {
    if (this != &other) {
        close();
        m_stream = other.m_stream;
        m_text = other.m_text;
        m_lastOp = other.m_lastOp;
        m_path = std::move(other.m_path);
        other.m_stream = nullptr;
    }
    return *this;
}

bool StdioFile::open(std::string_view windowsName, std::string_view mode) {
    // The old file goes first, so a failed open leaves no stream; m_path may then hold the path
    // that failed.
    close();
    std::string cMode;
    bool text = false;
    if (!translateMode(mode, cMode, text)) {
        errno = EINVAL;
        return false;
    }
    PathResolver& resolver = PathResolver::instance();
    m_path = resolver.resolve(windowsName);
    FILE* stream = openFile(m_path, cMode);
    // Only a missing file or folder is worth another lookup; other errors, such as a denied
    // permission, fail at once.
    if (!stream && (errno == ENOENT || errno == ENOTDIR)) {
        // The cached names may be stale (renamed by another program): look again.
        const std::string again = resolver.resolveFresh(windowsName);
        if (again != m_path) {
            m_path = again;
            stream = openFile(m_path, cMode);
        }
    }
    if (!stream) return false;
    // Modes "w" and "a" can create the file, so the resolver is told of the path; "r" and "r+"
    // need one that exists.
    if (cMode[0] != 'r') resolver.noteCreated(m_path);
    m_stream = stream;
    m_text = text;
    m_lastOp = LastOp::None;
    return true;
}

int StdioFile::close() {
    if (!m_stream) return 0;
    const int result = std::fclose(m_stream);
    // Cleared even when fclose fails, because the stream may not be used again after that call.
    m_stream = nullptr;
    return result == 0 ? 0 : -1;
}

// The C streams need a positioning call between reading and writing.
void StdioFile::switchTo(LastOp op) {
    if (m_lastOp != LastOp::None && m_lastOp != op) std::fseek(m_stream, 0, SEEK_CUR);
    m_lastOp = op;
}

// One character as text mode reads it: "\r\n" becomes "\n".
int StdioFile::getChar() {
    // The byte after a "\r" that is not "\n" is pushed back for the next read, so a lone "\r"
    // survives.
    const int c = std::getc(m_stream);
    if (c != '\r' || !m_text) return c;
    const int after = std::getc(m_stream);
    if (after == '\n') return '\n';
    if (after != EOF) std::ungetc(after, m_stream);
    return '\r';
}

std::size_t StdioFile::read(void* buffer, std::size_t count) {
    if (!m_stream || count == 0) return 0;
    switchTo(LastOp::Read);
    if (!m_text) return std::fread(buffer, 1, count, m_stream);
    // Text mode reads blocks and closes each "\r\n" up to "\n" in place; a
    // "\r" at the end of a block looks at the next byte of the file. No byte
    // gives more than one, so a block never takes more than still fits.
    auto* out = static_cast<char*>(buffer);
    // With "a\r\nb" in the file and a count of 3, the first block "a\r\n" shrinks to 2 bytes and a
    // second block of 1 brings "b", so 3 is returned.
    std::size_t done = 0;
    while (done < count) {
        const std::size_t got = std::fread(out + done, 1, count - done, m_stream);
        if (got == 0) break;
        char* const end = out + done + got;
        // Bytes before the first "\r" are already in place, so copying starts there, and a block
        // without one is taken whole.
        char* write = static_cast<char*>(std::memchr(out + done, '\r', got));
        if (write == nullptr) {
            done += got;
            continue;
        }
        const char* read = write;
        while (read < end) {
            const char c = *read++;
            if (c == '\r') {
                const int after = read < end ? static_cast<unsigned char>(*read) : std::getc(m_stream);
                if (after == '\n') {
                    if (read < end) ++read;
                    *write++ = '\n';
                    continue;
                }
                if (read == end && after != EOF) std::ungetc(after, m_stream);
            }
            *write++ = c;
        }
        done = static_cast<std::size_t>(write - out);
    }
    return done;
}

std::size_t StdioFile::write(const void* buffer, std::size_t count) {
    if (!m_stream || count == 0) return 0;
    switchTo(LastOp::Write);
    const auto* in = static_cast<const char*>(buffer);
    if (!m_text) return std::fwrite(in, 1, count, m_stream);
    std::size_t done = 0;
    while (done < count) {
        std::size_t end = done;
        while (end < count && in[end] != '\n') ++end;
        // A failed write returns only the runs and line ends completed before it, counted in the
        // caller's bytes: "\n" counts 1 though 2 reach the file.
        if (end > done && std::fwrite(in + done, 1, end - done, m_stream) != end - done) return done;
        done = end;
        if (done < count) {
            if (std::fwrite("\r\n", 1, 2, m_stream) != 2) return done;
            ++done;
        }
    }
    return done;
}

std::string StdioFile::readLine(std::size_t maxChars) {
    std::string line;
    if (!m_stream) return line;
    switchTo(LastOp::Read);
    // The limit counts translated characters: "ab\r\n" with a limit of 2 gives "ab", and the next
    // call gives "\n".
    while (line.size() < maxChars) {
        const int c = getChar();
        if (c == EOF) break;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return line;
}

int StdioFile::seek(int64_t offset, int origin) {
    if (!m_stream || origin < 0 || origin > 2) return -1;
    static_assert(SEEK_SET == 0 && SEEK_CUR == 1 && SEEK_END == 2);
    // The seek itself is the positioning call that C asks for, so either a read or a write may
    // follow directly.
    m_lastOp = LastOp::None;
    return fseeko(m_stream, static_cast<off_t>(offset), origin) == 0 ? 0 : -1;
}

int64_t StdioFile::tell() const {
    if (!m_stream) return -1;
    return static_cast<int64_t>(ftello(m_stream));
}

int64_t StdioFile::length() {
    if (!m_stream) return -1;
    const off_t here = ftello(m_stream);
    if (here < 0 || fseeko(m_stream, 0, SEEK_END) != 0) return -1;
    const off_t end = ftello(m_stream);
    // Going back by absolute offset restores the position, but a successful seek also clears the
    // end-of-file mark that eof reports.
    fseeko(m_stream, here, SEEK_SET);
    m_lastOp = LastOp::None;
    return static_cast<int64_t>(end);
}

bool StdioFile::eof() const { return m_stream && std::feof(m_stream); }

} // namespace platform
