#pragma once
#include "platform/Drives.h"

#include <atomic>
#include <cstddef>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// The one place where the engine's Windows-style names ("Dane\Scenes\A.CNV",
// "C:\Games\x", "\Wavs\a.wav") become Linux paths. '\' and '/' both
// separate. A name with a drive letter starts at that drive's folder (see
// Drives; "C:x" counts from the root too), a name starting with a separator
// at the root of the current folder's drive, any other name at the current
// folder. "." and ".." are folded away by name, as Windows does, and ".."
// never climbs above a drive's root. Every component is matched against the
// disk ignoring case (NameCase), the engine's Windows-1250 bytes against
// the UTF-8 names on disk; names on disk that Windows-1250 cannot spell are
// out of reach.
//
// When several entries match a component (names differing only by case),
// the exact spelling is tried first, then the others in byte order; the
// first that leads to a complete match wins, else the one that matches the
// deepest. Folder listings are cached; this layer's own writes keep the
// cache current through the note* calls, and a lookup that misses reads the
// folder again (when it may have changed) before giving up, so files made by
// other programs appear. A fresh lookup (after a failed open) reads the
// folder that holds the last component again when it changed; a folder on
// the way only when every name it gave is gone (renamed or removed by
// another program), so a busy folder above the game (a home or temporary
// folder) is not read again on every missing file. The cache is guarded by
// a mutex: any thread may resolve.
class PathResolver {
public:
    /// A resolver over the given drive letters, with an empty cache.
    explicit PathResolver(Drives drives);
    PathResolver(const PathResolver&) = delete;
    PathResolver& operator=(const PathResolver&) = delete;

    /// The process's resolver, its drives read from the mount table on first use.
    static PathResolver& instance();

    /// The absolute Linux path for a Windows-style name: the existing part matched on disk, the
    /// rest kept as given (converted to UTF-8); empty for an empty name, a NUL byte or an unknown drive.
    std::string resolve(std::string_view windowsName);
    /// As resolve, but cached folders that changed since they were read are read again (for a retry
    /// after a failed open): the one holding the last component first, one on the way when the names
    /// it gave lead to folders that are gone.
    std::string resolveFresh(std::string_view windowsName);
    /// The Windows form ("C:\home\x", Windows-1250) of an absolute Linux path; empty when no drive holds it.
    std::string toWindows(std::string_view linuxPath) const;
    /// The drive letters this resolver maps.
    const Drives& drives() const { return m_drives; }

    /// Reads a folder afresh into the cache; its entry names (UTF-8, without "." and ".."), or false when it cannot be read.
    bool readDirectory(const std::string& linuxDir, std::vector<std::string>& names);
    /// Records that this layer created a file or folder at the path.
    void noteCreated(const std::string& linuxPath);
    /// Records that this layer removed the file or folder at the path (a folder's cached contents go too).
    void noteRemoved(const std::string& linuxPath);
    /// Records that this layer renamed a file or folder (replacing whatever was at the new path).
    void noteRenamed(const std::string& from, const std::string& to);
    /// Forgets every cached listing.
    void clear();
    /// How many folder listings this resolver has read from disk so far.
    std::size_t folderReads() const { return m_folderReads; }

private:
    // One folder as last read: its names, and the folder's times then.
    struct Listing {
        std::unordered_set<std::string> names;                                 // UTF-8, as on disk
        std::unordered_map<std::string, std::vector<std::string>> byFoldedName; // folded Windows-1250 -> names, sorted
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        timespec readAt{};
        void add(const std::string& name);
        void remove(const std::string& name);
    };
    struct Walk;
    // How far a walk from a folder got: the folder could not be read, no complete match lies below it,
    // or one does.
    enum class Reach { Gone, Partial, Complete };

    std::string resolveName(std::string_view windowsName, bool fresh);
    Reach walk(Walk& walk, const std::string& dir, std::size_t index);
    std::vector<std::string> candidatesLocked(Walk& walk, const std::string& dir, std::size_t index, bool& listed);
    Listing* listingLocked(const std::string& dir, bool reload, bool& loaded);
    bool mayHaveChanged(const Listing& listing, const std::string& dir) const;
    void forgetTreeLocked(const std::string& linuxPath);

    const Drives m_drives;
    std::mutex m_mutex;
    std::unordered_map<std::string, Listing> m_listings;
    std::atomic<std::size_t> m_folderReads{0};
};

} // namespace platform
