#include "platform/FileSystem.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "platform/NameCase.h"
#include "platform/PathResolver.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Resolves a name to an entry that exists, looking again afresh when the
// cached answer has gone stale; the path and its status, or false.
bool findExisting(std::string_view name, std::string& path, struct stat& info) {
    PathResolver& resolver = PathResolver::instance();
    path = resolver.resolve(name);
    if (!path.empty() && stat(path.c_str(), &info) == 0) return true;
    const std::string again = resolver.resolveFresh(name);
    if (again == path || again.empty()) return false;
    path = again;
    return stat(path.c_str(), &info) == 0;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The last component of a Windows-style name, as given.
std::string_view lastComponent(std::string_view name) {
    const std::size_t cut = name.find_last_of("\\/");
    name = cut == std::string_view::npos ? name : name.substr(cut + 1);
    if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
    return name;
}

// Whether the Linux path lies below the Linux folder as written, with no
// symbolic link on the way from there (parts that do not exist yet are fine).
bool belowWithoutLinks(const std::string& folder, const std::string& path) {
    std::string base = folder;
    if (base.back() != '/') base += '/';
    if (path.size() <= base.size() || path.compare(0, base.size(), base) != 0) return false;
    std::size_t at = base.size();
    for (;;) {
        const std::size_t slash = path.find('/', at);
        const std::string part = path.substr(0, slash);
        std::error_code error;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(part, error))) return false;
        if (slash == std::string::npos) return true;
        at = slash + 1;
    }
}

// Whether the Linux path lies below the Linux folder once every link of the
// existing part of either is followed (the rest taken as written).
bool belowFollowingLinks(const std::string& folder, const std::string& path) {
    std::error_code error;
    const std::filesystem::path realBase = std::filesystem::weakly_canonical(folder, error);
    if (error) return false;
    const std::filesystem::path realPath = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    auto at = realPath.begin();
    for (auto part = realBase.begin(); part != realBase.end(); ++part, ++at) {
        // A trailing separator of the folder leaves an empty last part, which matches anything.
        if (part->empty() && std::next(part) == realBase.end()) break;
        if (at == realPath.end() || *at != *part) return false;
    }
    // Something must remain below the folder (not just an empty part left by a trailing separator).
    for (; at != realPath.end(); ++at) {
        if (!at->empty()) return true;
    }
    return false;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // The file system cannot refuse for us: check, then rename.
    struct stat info {};
    if (lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

bool FileSystem::exists(std::string_view name) {
    std::string path;
    struct stat info {};
    return findExisting(name, path, info);
}

bool FileSystem::isDirectory(std::string_view name) {
    std::string path;
    struct stat info {};
    return findExisting(name, path, info) && S_ISDIR(info.st_mode);
}

bool FileSystem::remove(std::string_view name) {
    std::string path;
    struct stat info {};
    if (!findExisting(name, path, info) || S_ISDIR(info.st_mode)) return false;
    if (unlink(path.c_str()) != 0) return false;
    PathResolver::instance().noteRemoved(path);
    return true;
}

bool FileSystem::rename(std::string_view from, std::string_view to) {
    std::string source;
    struct stat sourceInfo {};
    if (!findExisting(from, source, sourceInfo)) return false;
    PathResolver& resolver = PathResolver::instance();
    std::string target = resolver.resolve(to);
    if (target.empty()) return false;
    if (target == source) {
        // The new name differs only by case: it names the same entry, which keeps its folder.
        const std::string_view last = lastComponent(to);
        if (last.empty()) return false;
        target = parentOf(source) + (parentOf(source) == "/" ? "" : "/") + Cp1250::toUtf8(last);
        if (target == source) return true;
        if (!renameNoReplace(source, target)) return false;
    } else if (!renameNoReplace(source, target)) {
        return false;
    }
    resolver.noteRenamed(source, target);
    return true;
}

bool FileSystem::makeDirectory(std::string_view name) {
    const std::string path = PathResolver::instance().resolve(name);
    if (path.empty() || mkdir(path.c_str(), 0777) != 0) return false;
    PathResolver::instance().noteCreated(path);
    return true;
}

bool FileSystem::makeFoldersBelow(std::string_view folder, std::string_view name, std::vector<std::string>* made) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (folder.empty() || name.size() <= folder.size() || !NameCase::equal(name.substr(0, folder.size()), folder))
        return false;
    if (!separator(folder.back()) && !separator(name[folder.size()])) return false;  // "C:\ab" is not below "C:\a"
    std::size_t start = folder.size();
    for (std::size_t i = folder.size(); i < name.size(); ++i) {
        if (!separator(name[i])) continue;
        const std::string_view part = name.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".") continue;
        const std::string prefix(name.substr(0, i));
        if (!isInside(folder, prefix, Links::Refused)) return false;
        if (isDirectory(prefix)) continue;
        if (!makeDirectory(prefix)) return false;  // a file of that name, or no right to make it
        if (made != nullptr) made->push_back(prefix);
    }
    return true;
}

bool FileSystem::removeDirectory(std::string_view name) {
    std::string path;
    struct stat info {};
    if (!findExisting(name, path, info) || !S_ISDIR(info.st_mode)) return false;
    if (rmdir(path.c_str()) != 0) return false;
    PathResolver::instance().noteRemoved(path);
    return true;
}

bool FileSystem::copyFile(std::string_view from, std::string_view to) {
    std::string source;
    struct stat sourceInfo {};
    if (!findExisting(from, source, sourceInfo) || !S_ISREG(sourceInfo.st_mode)) return false;
    PathResolver& resolver = PathResolver::instance();
    const std::string target = resolver.resolve(to);
    if (target.empty()) return false;
    struct stat targetInfo {};
    if (stat(target.c_str(), &targetInfo) == 0) {
        if (S_ISDIR(targetInfo.st_mode)) return false;
        // Windows refuses to copy a file onto itself (the source is open while the target is written).
        if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino) return false;
    }
    if (!AtomicFile::replaceWithCopy(target, source)) return false;
    resolver.noteCreated(target);
    return true;
}

bool FileSystem::isInside(std::string_view folder, std::string_view name, Links links) {
    if (folder.empty() || name.empty()) return false;
    PathResolver& resolver = PathResolver::instance();
    const std::string base = resolver.resolve(folder);
    const std::string path = resolver.resolve(name);
    if (base.empty() || path.empty()) return false;
    return links == Links::Refused ? belowWithoutLinks(base, path) : belowFollowingLinks(base, path);
}

std::string FileSystem::currentDirectory() {
    std::string buffer(4096, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return PathResolver::instance().toWindows(buffer);
}

bool FileSystem::setCurrentDirectory(std::string_view name) {
    std::string path;
    struct stat info {};
    return findExisting(name, path, info) && S_ISDIR(info.st_mode) && chdir(path.c_str()) == 0;
}

} // namespace platform
