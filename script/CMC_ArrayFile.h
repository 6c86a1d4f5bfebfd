#pragma once
#include "core/CXString.h"

#include <cstdint>
#include <string>
#include <vector>

class CFile;
class CMC_ObjectsContainer;
class CMC_Variable;
class CXArchive;

// The two stored forms of an ARRAY.
//
// The ini form is one entry of the game's ini file: section the name of the
// array's container, key the array's name, value the elements' texts joined
// by ",". Read back, the value splits at "," (runs of commas count as one,
// empty pieces are dropped) into STRING texts.
//
// The binary file holds an int32 count and then, per element, its archive
// record: an int32 type number (1 INTEGER, 2 STRING, 3 BOOL, 4 DOUBLE) and
// the value (int32; int32 length and bytes; int32 1 or 0; int32 of the value
// times 1000, truncated toward zero). Elements of other kinds are left out
// and the count counts what is written.
//
// Files are named by scripts: a name must stay inside the game's folder
// (CPath::resolveGameFileName; a file written must also stay off the
// engine's own files, CPath::resolveGameWriteName), and the path that rule
// gives is the one opened or written. A file is written whole in one step, so a failed save
// leaves the old file. A file is read only when it is at most MAX_FILE bytes
// long, its count fits the bytes that follow (MIN_RECORD bytes a record at
// least) and every record is whole and of a known type; it is parsed whole
// before anything is handed out, and a damaged one reads as a missing one.
class CMC_ArrayFile {
public:
    /// The longest file read.
    static constexpr int64_t MAX_FILE = 64 * 1024 * 1024;
    /// The fewest bytes a record takes.
    static constexpr int MIN_RECORD = 8;

    CMC_ArrayFile() = delete;

    /// Writes the text to the game's ini file under the container's name and the key; false when there is no
    /// ini file or it refuses the text (a line break in it), which then stays as it was.
    static bool saveINI(CMC_ObjectsContainer* container, const CXString& key, const CXString& text);
    /// The ini value under the container's name and the key; "" when missing or without an ini file.
    static CXString loadINI(CMC_ObjectsContainer* container, const CXString& key);
    /// The pieces of an ini value between its commas, empty ones dropped.
    static std::vector<CXString> splitINI(const CXString& text);

    /// Writes the binary file for a script's name in one step; false (nothing written) for a refused name or a
    /// failed write.
    static bool save(CMC_ObjectsContainer* container, const CXString& fileName, const std::vector<CMC_Variable*>& elements);
    /// Reads the binary file of a script's name into new elements (named "f", marked as clones; the caller owns
    /// them); false, nothing made, for a refused name, a missing file or a damaged one (which is logged).
    static bool load(CMC_ObjectsContainer* container, const CXString& fileName, std::vector<CMC_Variable*>& loaded);

    /// Writes the binary form of the elements of the four basic kinds through a storing archive.
    static void write(CXArchive* archive, const std::vector<CMC_Variable*>& elements);
    /// The binary form of the elements as bytes.
    static std::string bytes(const std::vector<CMC_Variable*>& elements);
    /// Parses a whole binary form from an open file into new elements (appended; the caller owns them); false,
    /// nothing appended, when it is damaged.
    static bool read(CFile* file, std::vector<CMC_Variable*>& loaded);
};
