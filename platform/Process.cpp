/*
 * Finds the running executable through the /proc/self/exe link and starts programs lying in the
 * same folder. hasSibling and replaceWithSibling both rely on siblingPath, which accepts a bare
 * file name and returns a path only for an executable regular file.
 */
#include "platform/Process.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace platform {

std::string Process::executableFolder() {
    std::error_code error;
    // The error_code form reports a failure in error instead of throwing.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return std::string();
    return self.parent_path().string();
}

std::string Process::executablePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string Process::siblingPath(std::string_view name) {
    // One plain file name: never a path into another folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::string();
    const std::string folder = executableFolder();
    if (folder.empty()) return std::string();
    const std::string path = folder + "/" + std::string(name);
    std::error_code error;
    // A folder can carry execute permission too, so the file type is checked as well.
    if (!std::filesystem::is_regular_file(path, error) || ::access(path.c_str(), X_OK) != 0) return std::string();
    return path;
}

bool Process::hasSibling(std::string_view name) { return !siblingPath(name).empty(); }

void Process::replaceWithSibling(std::string_view name, const std::vector<std::string>& arguments) {
    const std::string path = siblingPath(name);
    if (path.empty()) return;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers borrow the strings in arguments, which must stay unchanged until execv; its
    // signature merely lacks the const.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the list by this null pointer, the extra slot reserved above.
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
}

} // namespace platform
