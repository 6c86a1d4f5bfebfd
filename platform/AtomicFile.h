#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Replaces a file's contents so that a crash or a full disk never leaves a
// half-written file: the new contents go to a temporary file in the same
// folder, are flushed to the disk, and the temporary file is renamed over
// the old one in one step. The new file keeps the old one's permissions.
class AtomicFile {
public:
    /// Replaces (or creates) the file at a Linux path with data; false, the old file untouched, on any failure.
    static bool replace(const std::string& path, std::string_view data);
    /// Replaces (or creates) the file at a Linux path with the bytes of the regular file at another Linux path,
    /// read in pieces (never whole into memory); false, the old file untouched, when the source cannot be read
    /// to its end or the new file cannot be written.
    static bool replaceWithCopy(const std::string& path, const std::string& source);

    /// Writes data whole as a new file in the folder (a Linux path), never over an existing one: the first free
    /// name of "<stem><extension>", "<stem> (2)<extension>", "<stem> (3)<extension>", ... (up to 9999); its
    /// path, or "" (nothing left behind) when no file could be written.
    static std::string createNew(const std::string& folder, const std::string& stem, const std::string& extension,
                                 std::string_view data);

    /// For tests: while set, replace() stops after writing the temporary file, as a crash before the rename would.
    static void stopBeforeRenameForTesting(bool stop) { s_stopBeforeRename = stop; }

private:
    // The common steps: a temporary file beside the path, filled by the writer (given the open descriptor;
    // false aborts), flushed, then renamed over the path.
    static bool replaceBy(const std::string& path, const std::function<bool(int fd)>& fill);

    static std::atomic<bool> s_stopBeforeRename;
};

} // namespace platform
