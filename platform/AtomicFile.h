#pragma once
#include <atomic>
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

    /// For tests: while set, replace() stops after writing the temporary file, as a crash before the rename would.
    static void stopBeforeRenameForTesting(bool stop) { s_stopBeforeRename = stop; }

private:
    static std::atomic<bool> s_stopBeforeRename;
    static std::atomic<unsigned> s_counter;
};

} // namespace platform
