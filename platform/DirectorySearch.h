#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry found by a directory search.
struct DirectoryEntry {
    std::string name;      // Windows-1250; characters the code page lacks read '?'
    bool isDirectory = false;
    uint64_t size = 0;     // bytes; 0 for folders
    int64_t writeTime = 0; // last modification, seconds since 1970 (UTC)
};

// A directory search the way _findfirst / FindFirstFile run one: the pattern
// is a Windows-style name whose last component may hold wildcards (Wildcard
// rules, ignoring case); the folder part is resolved like any other name.
// Results are sorted by name ignoring case, "." and ".." first where the
// folder has them (every folder but a drive's root). A pattern ending in a
// separator, or naming a folder that does not exist, finds nothing.
class DirectorySearch {
public:
    /// Runs the search now; the results are then read with next().
    explicit DirectorySearch(std::string_view pattern);

    /// Every entry that matches a pattern, in the order described above.
    static std::vector<DirectoryEntry> find(std::string_view pattern);

    /// Whether the search found nothing at all.
    bool empty() const { return m_entries.empty(); }
    /// Copies the next result into entry; false (entry untouched) when none is left.
    bool next(DirectoryEntry& entry);

private:
    std::vector<DirectoryEntry> m_entries;
    std::size_t m_next = 0;
};

} // namespace platform
