/*
 * Puts bytes under a file name so that the name normally appears only once the contents are
 * complete. createNew claims a free name with link(), and replaceBy takes over an existing one
 * with rename(); both first fill and fsync a temporary file. replace and replaceWithCopy differ
 * only in the fill callback they hand to replaceBy. Where links cannot be made, createNewInPlace
 * writes straight under the final name and removes it on failure.
 */
#include "platform/AtomicFile.h"

#include "platform/TemporaryFile.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::atomic<bool> AtomicFile::s_stopBeforeRename{false};

namespace {

// Flushes the folder's own entry, which fsync on the file does not cover. Failure is ignored,
// because the file already stands under its name by then.
void syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

constexpr int kMaxNumberedNames = 9999;

std::string numberedName(const std::string& folder, const std::string& stem, const std::string& extension, int n) {
    std::string name = folder + "/" + stem;
    if (n > 1) name += " (" + std::to_string(n) + ")";
    return name + extension;
}

// The same without hard links (file systems that have none): each name made with O_EXCL and written in place.
std::string createNewInPlace(const std::string& folder, const std::string& stem, const std::string& extension,
                             std::string_view data) {
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::string path = numberedName(folder, stem, extension, n);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a taken name is worth another number; any other error ends the search.
            if (errno == EEXIST) continue;
            return std::string();
        }
        const bool written = TemporaryFile::writeAll(fd, data) && fsync(fd) == 0;
        // close() stands first so that the descriptor is released even after a failed write; its
        // own error counts as a failed write too.
        if (close(fd) != 0 || !written) {
            // O_EXCL proved that this call made the file, so no older one is deleted.
            unlink(path.c_str());
            return std::string();
        }
        return path;
    }
    return std::string();
}

} // namespace

std::string AtomicFile::createNew(const std::string& folder, const std::string& stem, const std::string& extension,
                                  std::string_view data) {
    // Written in full under a temporary name first, then linked to the first free name: link() never replaces
    // a file, so a name taken meanwhile is skipped, and no half-written document ever carries the name.
    std::string temporary;
    const int fd = TemporaryFile::create(folder + "/" + stem + extension, "tmp", temporary);
    if (fd < 0) return std::string();
    const bool written = TemporaryFile::writeAll(fd, data) && fsync(fd) == 0;
    if (close(fd) != 0 || !written) {
        unlink(temporary.c_str());
        return std::string();
    }
    std::string made;
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::string path = numberedName(folder, stem, extension, n);
        if (link(temporary.c_str(), path.c_str()) == 0) {
            made = path;
            break;
        }
        if (errno == EEXIST) continue;
        // These errors mean that links cannot be made here, so another number would not help. The
        // data is still in memory and is written afresh, so the temporary file can go first.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV) {
            unlink(temporary.c_str());
            return createNewInPlace(folder, stem, extension, data);
        }
        break;
    }
    // After a successful link the file has two names and this drops the temporary one; after a
    // failure it removes the only one.
    unlink(temporary.c_str());
    if (!made.empty()) syncFolder(folder);
    return made;
}

bool AtomicFile::replace(const std::string& path, std::string_view data) {
    return replaceBy(path, [data](int fd) { return TemporaryFile::writeAll(fd, data); });
}

bool AtomicFile::replaceWithCopy(const std::string& path, const std::string& source) {
    // The source is opened and checked before replaceBy runs, so a bad source creates no temporary
    // file. It may even be the target itself: reads follow the open descriptor, and the path keeps
    // its old file until the rename.
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info {};
    // Only a regular file is copied: a folder, a device or a pipe is no file to copy.
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(in);
        return false;
    }
    const bool copied = replaceBy(path, [in](int fd) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n == 0) return true;
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (!TemporaryFile::writeAll(fd, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
        }
    });
    close(in);
    return copied;
}

bool AtomicFile::replaceBy(const std::string& path, const std::function<bool(int fd)>& fill) {
    std::string temporary;
    const int fd = TemporaryFile::create(path, "tmp", temporary);
    if (fd < 0) return false;

    struct stat old {};
    // The mask drops the file type bits from the mode: 0100644 becomes 0644. With no old file, the
    // mode given at creation stays.
    if (stat(path.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
    const bool written = fill(fd) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        unlink(temporary.c_str());
        return false;
    }
    // Unlike the failure paths, this one leaves the temporary file on disk.
    if (s_stopBeforeRename) return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    syncFolder(TemporaryFile::folderOf(path));
    return true;
}

} // namespace platform
