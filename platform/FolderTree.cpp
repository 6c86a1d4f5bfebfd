/*
 * Deletes one named folder with its contents, checking the name and the kind of entry on disk
 * first and judging success by a second look at the disk.
 */
#include "platform/FolderTree.h"

#include "platform/PathResolver.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

bool FolderTree::removeChild(std::string_view parent, std::string_view child) {
    // The child must be a single name: "..", "a/b" or "a\b" would lead to something other than a
    // direct child.
    if (child.empty() || child == "." || child == ".." || child.find('/') != std::string_view::npos ||
        child.find('\\') != std::string_view::npos || child.find('\0') != std::string_view::npos)
        return false;
    std::string name(parent);
    if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
    name += child;
    PathResolver& resolver = PathResolver::instance();
    const std::string path = resolver.resolveFresh(name);
    if (path.empty()) return false;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() != std::filesystem::file_type::directory) return false;
    // remove_all takes links themselves, not what they lead to.
    std::filesystem::remove_all(path, error);
    resolver.noteRemoved(path);
    // A removal that stopped halfway leaves the folder in place, so this gives false.
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found;
}

} // namespace platform
