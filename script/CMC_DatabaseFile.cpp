/*
 * Converts between row texts and the bytes of a database file, and reads and writes such files
 * under names given by scripts. Saving joins the rows and hands the whole text to the file writer;
 * loading checks the name and the length, reads everything and then parses it. The parser appends
 * to the caller's list and cuts it back to its former size on failure, so callers never see part
 * of a file.
 */
#include "script/CMC_DatabaseFile.h"

#include "core/CFile.h"
#include "core/CLog.h"
#include "core/CWholeFileWriter.h"
#include "script/CMC_ObjectsContainer.h"
#include "shell/CPath.h"

#include <cstring>

namespace {

CWindow* windowOf(CMC_ObjectsContainer* container) { return container != nullptr ? container->getWindow() : nullptr; }

} // namespace

std::string CMC_DatabaseFile::text(const std::vector<CXString>& rows) {
    std::string bytes;
    for (const CXString& row : rows) {
        bytes += row.view();
        bytes += "\r\n";
    }
    return bytes;
}

bool CMC_DatabaseFile::parse(std::string_view bytes, std::vector<CXString>& lines) {
    const std::size_t start = lines.size();
    std::string line;
    auto finish = [&]() -> bool {
        // The text of a line ends at a zero byte; a line left without a character is no row.
        std::size_t zero = line.find('\0');
        if (zero != std::string::npos) line.resize(zero);
        if (!line.empty()) {
            if (lines.size() - start >= static_cast<std::size_t>(MAX_ROWS)) return false;
            lines.emplace_back(line);
        }
        line.clear();
        return true;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        // Only the carriage return of a pair is dropped and the line feed stays in the line:
        // "a|b\r\n" gives "a|b\n", and an empty line gives a row holding just "\n".
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        line += c;
        // The line feed counts towards the limit, so a line of 10238 characters and its line feed
        // still fits in one row.
        if ((c == '\n' || line.size() == static_cast<std::size_t>(LINE_LIMIT)) && !finish()) {
            lines.resize(start);
            return false;
        }
    }
    // The last line may lack a line feed; after a final line feed the line is empty and adds no
    // row.
    if (!finish()) {
        lines.resize(start);
        return false;
    }
    return true;
}

bool CMC_DatabaseFile::save(CMC_ObjectsContainer* container, const CXString& fileName, const std::vector<CXString>& rows) {
    CXString path;
    if (!CPath::resolveGameWriteName(windowOf(container), fileName, &path)) return false;
    return CWholeFileWriter::replace(path, text(rows));
}

bool CMC_DatabaseFile::load(CMC_ObjectsContainer* container, const CXString& fileName, std::vector<CXString>& lines) {
    CXString path;
    if (!CPath::resolveGameFileName(windowOf(container), fileName, &path)) return false;
    CFile file(windowOf(container), path, CFile::MODE_READ | CFile::MODE_BINARY);
    // A file that cannot be opened returns here without a log entry, unlike one that is too long,
    // cut short or has too many rows.
    if (file.LastError() != 0) return false;
    const int64_t length = file.Length();
    bool read = length >= 0 && length <= MAX_FILE;
    std::string bytes;
    if (read) {
        bytes.resize(static_cast<std::size_t>(length));
        // The length was checked against MAX_FILE, so it fits an int. An empty file counts as read
        // and gives no rows.
        read = length == 0 || file.Read(bytes.data(), static_cast<int>(length)) == static_cast<int>(length);
    }
    if (read && parse(bytes, lines)) return true;
    CLog::write(CXString("Damaged database file, nothing loaded: ") + fileName + "\n", true);
    return false;
}
