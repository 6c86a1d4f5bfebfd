/*
 * Runs a whole wildcard search at once and hands out the stored results one by one, so later
 * changes on disk do not show. The pattern is split, its folder resolved to a Linux path, and each
 * name there is matched in Windows-1250 and then described by its file status.
 */
#include "platform/DirectorySearch.h"

#include "platform/Cp1250.h"
#include "platform/NameCase.h"
#include "platform/PathResolver.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <sys/stat.h>

namespace platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A pattern cut into its folder part ("." for the current folder) and its last component.
struct PatternParts {
    std::string folder;
    std::string last;
};

// "save\*.dat" gives "save\" and "*.dat"; "*.dat" alone gives "." and "*.dat". The folder keeps
// its separator.
PatternParts splitPattern(std::string_view pattern) {
    std::size_t cut = pattern.size();
    while (cut > 0 && !isSeparator(pattern[cut - 1])) --cut;
    // "C:*.txt" searches the root of C:, as "C:\*.txt" would.
    if (cut == 0 && pattern.size() >= 2 && pattern[1] == ':') cut = 2;
    return {cut == 0 ? std::string(".") : std::string(pattern.substr(0, cut)), std::string(pattern.substr(cut))};
}

DirectoryEntry describe(const std::string& path, std::string name) {
    DirectoryEntry entry;
    entry.name = std::move(name);
    struct stat info {};
    // Follows links. When it fails, as for a dangling link, the entry is still listed, as a file
    // of size 0 and time 0.
    if (stat(path.c_str(), &info) == 0) {
        entry.isDirectory = S_ISDIR(info.st_mode);
        entry.size = entry.isDirectory ? 0 : static_cast<uint64_t>(info.st_size);
        entry.writeTime = static_cast<int64_t>(info.st_mtim.tv_sec);
    }
    return entry;
}

bool byName(const DirectoryEntry& a, const DirectoryEntry& b) {
    const int order = NameCase::compare(a.name, b.name);
    // Names that differ only in case, which Linux allows side by side, fall back to byte order so
    // the result is the same on every run.
    return order != 0 ? order < 0 : a.name < b.name;
}

} // namespace

DirectorySearch::DirectorySearch(std::string_view pattern) : m_entries(find(pattern)) {}

std::vector<DirectoryEntry> DirectorySearch::find(std::string_view pattern) {
    const PatternParts parts = splitPattern(pattern);
    const std::string& wanted = parts.last;
    if (wanted.empty()) return {};

    PathResolver& resolver = PathResolver::instance();
    const std::string folder = resolver.resolve(parts.folder);
    std::vector<std::string> names;
    if (folder.empty() || !resolver.readDirectory(folder, names)) return {};

    std::vector<DirectoryEntry> found;
    for (const std::string& name : names) {
        std::string cp1250 = Cp1250::fromUtf8(name);
        // The path is built from the name on disk, not the converted one: a character turned into
        // '?' would no longer find the file.
        if (Wildcard::matches(wanted, cp1250)) found.push_back(describe(folder + (folder == "/" ? "" : "/") + name, std::move(cp1250)));
    }
    std::sort(found.begin(), found.end(), byName);

    // Windows lists "." and ".." first in every folder but a drive's root.
    const Drive* drive = resolver.drives().driveOf(folder);
    // A folder on no known drive is not a root, so it lists the dots.
    const bool isDriveRoot = drive && drive->mountPath == folder;
    if (!isDriveRoot) {
        std::vector<DirectoryEntry> dots;
        for (const char* dot : {".", ".."}) {
            // The dots must match the pattern too: "*.txt" lists neither.
            if (!Wildcard::matches(wanted, dot)) continue;
            const std::string path = std::string(dot) == "." ? folder : folder + "/..";
            dots.push_back(describe(path, dot));
        }
        // Inserted after the sort, so that no name can come before them.
        found.insert(found.begin(), dots.begin(), dots.end());
    }
    return found;
}

bool DirectorySearch::next(DirectoryEntry& entry) {
    if (m_next >= m_entries.size()) return false;
    entry = m_entries[m_next++];
    return true;
}

} // namespace platform
