/*
 * Creates uniquely named hidden files next to a target and writes data to them in full. The
 * process id and a counter shared by all threads keep names apart, and the exclusive open settles
 * any clash that remains. The caller owns the returned descriptor and the file.
 */
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::atomic<unsigned> TemporaryFile::s_counter{0};

namespace {

// Temporary names stay well inside the 255-byte limit of a file name.
constexpr std::size_t kMaxStemBytes = 200;

} // namespace

int TemporaryFile::create(const std::string& target, std::string_view tag, std::string& temporary) {
    temporary.clear();
    const std::size_t slash = target.rfind('/');
    // A target ending in '/' has an empty stem and is refused below.
    const std::string stem = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, kMaxStemBytes);
    if (stem.empty()) return -1;
    const std::string prefix = folderOf(target) + "/." + stem + "." + std::string(tag) + "-" +
                               std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + std::to_string(s_counter++);
        // O_EXCL makes an existing name fail rather than be opened and overwritten.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            temporary = name;
            return fd;
        }
        // A taken name is worth another number; other errors would just repeat.
        if (errno != EEXIST) break;
    }
    return -1;
}

bool TemporaryFile::writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write leaves the rest for the next round: 4 of 10 bytes written leaves 6.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string TemporaryFile::folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace platform
