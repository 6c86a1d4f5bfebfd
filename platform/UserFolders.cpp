/*
 * Finds per-user folders from the environment first and from system or configuration files after
 * that. home is the root of the search: base appends to it, and documents uses both to find and
 * expand user-dirs.dirs. Relative values are passed over throughout, and an empty string means
 * that no folder is known.
 */
#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Accepts null so that the result of getenv can be passed straight in.
bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// This user's home folder in the password database (reentrant form); "" when none.
std::string databaseHome() {
    // The system may give no suggestion (-1), in which case 1024 bytes are the start.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    // Some entries are larger than the suggested size: grow up to a fixed bound.
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // The buffer doubles while it is below 1 MiB; an entry that still does not fit counts as
        // none.
        if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || !isAbsolute(found->pw_dir)) return std::string();
        // pw_dir points into buffer, so it is copied into the returned string before the buffer
        // goes.
        return found->pw_dir;
    }
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The documents folder named by the user-dirs.dirs file: a line XDG_DOCUMENTS_DIR="$HOME/..." or
// XDG_DOCUMENTS_DIR="/..." (the shell-quoted form xdg-user-dirs writes); "" when the file names none.
std::string namedDocuments(const std::string& configFolder, const std::string& home) {
    if (configFolder.empty()) return std::string();
    std::ifstream file(configFolder + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The character after $HOME is checked so that "$HOMER/x" is not expanded. With home
        // "/home/u", "$HOME/Docs" becomes "/home/u/Docs".
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            value = home.empty() ? std::string() : home + value.substr(5);
        // The first matching line decides, even when its value is unusable.
        return isAbsolute(value.c_str()) ? value : std::string();
    }
    return std::string();
}

} // namespace

std::string UserFolders::home() {
    if (const char* home = std::getenv("HOME"); isAbsolute(home)) return home;
    return databaseHome();
}

std::string UserFolders::base(const char* variable, const std::string& underHome) {
    // The folder need not exist; documents, in contrast, checks its candidates with isFolder.
    if (const char* value = std::getenv(variable); isAbsolute(value)) return value;
    const std::string folder = home();
    return folder.empty() ? std::string() : folder + "/" + underHome;
}

std::string UserFolders::documents() {
    const std::string folder = home();
    if (const char* value = std::getenv("XDG_DOCUMENTS_DIR"); isAbsolute(value) && isFolder(value)) return value;
    const std::string named = namedDocuments(base("XDG_CONFIG_HOME", ".config"), folder);
    return isFolder(named) ? named : folder;
}

} // namespace platform
