#include "platform/PartFile.h"

#include "platform/PathResolver.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::atomic<unsigned> PartFile::s_counter{0};

namespace {

// Temporary names stay well inside the 255-byte limit of a file name.
constexpr std::size_t kMaxStemBytes = 200;

} // namespace

PartFile::~PartFile() { drop(); }

bool PartFile::open(const std::string& target) {
    drop();
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string stem = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, kMaxStemBytes);
    if (stem.empty()) return false;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = folder + "/." + stem + ".part-" + std::to_string(getpid()) + "-" + std::to_string(s_counter++);
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) {
        m_temporary.clear();
        return false;
    }
    m_target = target;
    return true;
}

bool PartFile::write(const char* data, std::size_t size) {
    if (m_fd < 0) return false;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PartFile::commit() {
    if (m_fd < 0) return false;
    const bool synced = fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    PathResolver::instance().noteCreated(m_target);
    return true;
}

void PartFile::drop() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace platform
