#pragma once
#include "core/CXString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMC_ObjectsContainer;

// The text file of a DATABASE: one line per row, the row's text form (its
// fields' texts joined by "|") and a line end, written as carriage return
// and line feed; no header, no count.
//
// Read back as a text file: a carriage return just before a line feed is
// dropped, and the text is taken in lines of at most LINE_LIMIT characters
// with their line feed (a longer line comes as several); every such line
// that holds a character, even only its line feed, is a row. A line's text
// ends at a zero byte.
//
// Files are named by scripts: a name must stay inside the game's folder
// (CPath::resolveGameFileName; a file written must also stay off the
// engine's own files, CPath::resolveGameWriteName), and the path that rule
// gives is the one read or written. A file is written whole in one step, so a failed save leaves
// the old file. A file is read only when it is at most MAX_FILE bytes long
// and holds at most MAX_ROWS rows; it is parsed whole before anything is
// handed out, and a damaged one reads as a missing one (logged).
class CMC_DatabaseFile {
public:
    /// The longest file read.
    static constexpr int64_t MAX_FILE = 64 * 1024 * 1024;
    /// The most rows a file may hold.
    static constexpr int MAX_ROWS = 65536;
    /// The most characters of one line as it is read.
    static constexpr int LINE_LIMIT = 10239;

    CMC_DatabaseFile() = delete;

    /// The file's bytes for the rows' text forms.
    static std::string text(const std::vector<CXString>& rows);
    /// The lines that become rows, in order, appended; false (nothing appended) when there are more than
    /// MAX_ROWS.
    static bool parse(std::string_view bytes, std::vector<CXString>& lines);

    /// Writes the rows' text forms for a script's name in one step; false (nothing written) for a refused
    /// name or a failed write.
    static bool save(CMC_ObjectsContainer* container, const CXString& fileName, const std::vector<CXString>& rows);
    /// Reads the lines of the file of a script's name (appended); false, nothing appended, for a refused name,
    /// a missing file or a damaged one (which is logged).
    static bool load(CMC_ObjectsContainer* container, const CXString& fileName, std::vector<CXString>& lines);
};
