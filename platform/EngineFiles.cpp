#include "platform/EngineFiles.h"

#include "platform/Cp1250.h"
#include "platform/NameCase.h"
#include "platform/PathResolver.h"
#include "platform/Process.h"
#include "platform/SharedLibrary.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace platform {

EngineFiles::Settings EngineFiles::s_set;

namespace {

namespace fs = std::filesystem;

// An object of the engine's own code: its address tells which file holds the engine.
const char kEngineAnchor = 0;

// The path as the disk has it: every link of its existing part followed, no trailing separator; empty when
// it cannot be had.
fs::path onDisk(const std::string& path) {
    if (path.empty()) return fs::path();
    std::error_code error;
    fs::path real = fs::weakly_canonical(fs::path(path), error);
    if (error) return fs::path();
    if (!real.has_filename() && real.has_relative_path()) real = real.parent_path();
    return real;
}

bool sameName(const fs::path& a, const fs::path& b) {
    const std::string& x = a.native();
    const std::string& y = b.native();
    return x == y || NameCase::equal(Cp1250::fromUtf8(x), Cp1250::fromUtf8(y));
}

// Whether the path is the folder or lies below it, part by part ignoring case.
bool atOrBelow(const fs::path& path, const fs::path& folder) {
    if (path.empty() || folder.empty()) return false;
    auto at = path.begin();
    for (const fs::path& part : folder) {
        if (at == path.end() || !sameName(*at, part)) return false;
        ++at;
    }
    return true;
}

// Whether the path is the folder or one of its entries.
bool atOrDirectlyIn(const fs::path& path, const fs::path& folder) {
    return atOrBelow(path, folder) &&
           std::distance(path.begin(), path.end()) <= std::distance(folder.begin(), folder.end()) + 1;
}

} // namespace

std::string EngineFiles::programFolder() {
    return s_set.engine.empty() ? Process::executableFolder() : s_set.engine;
}

std::string EngineFiles::libraryFolder() {
    return s_set.engine.empty() ? SharedLibrary::folderOf(&kEngineAnchor) : s_set.engine;
}

std::string EngineFiles::modulesFolder() {
    if (!s_set.modules.empty()) return s_set.modules;
    const std::string library = libraryFolder();
    return library.empty() ? std::string() : library + "/modules";
}

void EngineFiles::setModulesFolder(const std::string& folder) { s_set.modules = folder; }

void EngineFiles::setEngineFolderForTesting(const std::string& folder) { s_set.engine = folder; }

bool EngineFiles::isProtected(std::string_view name) {
    if (name.empty()) return true;
    const fs::path path = onDisk(PathResolver::instance().resolve(name));
    if (path.empty()) return true;
    if (atOrBelow(path, onDisk(modulesFolder()))) return true;
    for (const std::string& folder : {programFolder(), libraryFolder()}) {
        if (atOrDirectlyIn(path, onDisk(folder))) return true;
    }
    return false;
}

} // namespace platform
