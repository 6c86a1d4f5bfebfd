#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// This user's home folder in the password database (reentrant form); "" when none.
std::string databaseHome() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    // Some entries are larger than the suggested size: grow up to a fixed bound.
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || !isAbsolute(found->pw_dir)) return std::string();
        return found->pw_dir;
    }
}

} // namespace

std::string UserFolders::home() {
    if (const char* home = std::getenv("HOME"); isAbsolute(home)) return home;
    return databaseHome();
}

std::string UserFolders::base(const char* variable, const std::string& underHome) {
    if (const char* value = std::getenv(variable); isAbsolute(value)) return value;
    const std::string folder = home();
    return folder.empty() ? std::string() : folder + "/" + underHome;
}

} // namespace platform
