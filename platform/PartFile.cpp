/*
 * Collects bytes in a temporary file and moves it to the target name on commit. The descriptor
 * m_fd holds the state, -1 meaning that nothing is open, so write and commit fail without a
 * successful open before them.
 */
#include "platform/PartFile.h"

#include "platform/PathResolver.h"
#include "platform/TemporaryFile.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

PartFile::~PartFile() { drop(); }

bool PartFile::open(const std::string& target) {
    drop();
    m_fd = TemporaryFile::create(target, "part", m_temporary);
    if (m_fd < 0) return false;
    m_target = target;
    return true;
}

bool PartFile::write(const char* data, std::size_t size) {
    return m_fd >= 0 && TemporaryFile::writeAll(m_fd, std::string_view(data, size));
}

bool PartFile::commit() {
    if (m_fd < 0) return false;
    const bool synced = fsync(m_fd) == 0;
    // The close runs even when fsync failed, so the descriptor is released on both paths before
    // the results are tested.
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
