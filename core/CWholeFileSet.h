#pragma once
#include "core/CXString.h"

#include <string>
#include <vector>

// Several files written together or not at all. Each file's bytes are kept
// until commit, which first writes every file to a temporary file beside
// it and only when all of them are written renames them over their names,
// in the order they were added. A file that cannot be written leaves every
// old file as it was.
class CWholeFileSet {
public:
    /// Adds a file (a Windows-style name as the engine keeps it) with its bytes; a later add of the same
    /// name replaces the bytes.
    void add(const CXString& name, std::string bytes);
    /// The number of files added.
    int size() const { return static_cast<int>(m_files.size()); }
    /// Writes every file through temporaries, then renames them all; false (nothing replaced) when a
    /// name does not lead to a place on the disk or a temporary cannot be written.
    bool commit();

private:
    struct File {
        CXString name;
        std::string bytes;
    };
    std::vector<File> m_files;
};
