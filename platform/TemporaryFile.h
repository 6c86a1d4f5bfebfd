#pragma once
#include <atomic>
#include <string>
#include <string_view>

namespace platform {

// The steps the whole-or-nothing writers share: a new hidden file beside the
// target, written in full, then renamed over it by the writer.
class TemporaryFile {
public:
    TemporaryFile() = delete;

    /// Creates a new file beside the target (a Linux path) named ".<name>.<tag>-<pid>-<n>", open for
    /// writing only; its descriptor, with its path in temporary, or -1 (temporary empty) when none can be made.
    static int create(const std::string& target, std::string_view tag, std::string& temporary);
    /// Writes all of data to the descriptor, going on after interruptions; false on an error.
    static bool writeAll(int fd, std::string_view data);
    /// The folder of a Linux path ("." for a bare name, "/" for one in the root).
    static std::string folderOf(const std::string& path);

private:
    static std::atomic<unsigned> s_counter;
};

} // namespace platform
