// The file names scripts give INTERNET's GET (after its "&equals" and
// "&slash" replacements) and EXTRACT: every name the temp-folder rule
// accepts must land strictly inside "temp", also once the links on the way
// are followed. The run's folder holds a "temp" with a sub-folder, a file
// and a link that leads out of it.
#include "fuzz/ScratchFolder.h"
#include "net/CInternet.h"
#include "objects/interactive/CMC_Internet.h"
#include "platform/PathResolver.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Run {
    fuzz::ScratchFolder scratch{"TempNameFuzz"};
    fs::path temp;
    Run() {
        temp = scratch.path() / "temp";
        fs::create_directories(temp / "sub");
        fs::create_directories(scratch.path() / "outside");
        fs::create_directory_symlink(scratch.path() / "outside", temp / "out");
        fs::create_directory_symlink(scratch.path() / "outside", temp / "sub" / "up");
        if (FILE* f = std::fopen((temp / "file").c_str(), "w")) std::fclose(f);
        if (chdir(scratch.path().c_str()) != 0) std::abort();
    }
};

// Whether the path lies strictly below the folder (both absolute, normal form).
bool strictlyBelow(const fs::path& folder, const fs::path& path) {
    auto f = folder.begin();
    auto p = path.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (p == path.end() || *f != *p) return false;
    }
    return p != path.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Run run;
    const CXString name = CMC_Internet::unescape(CXString(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    CXString target;
    if (!CInternet::tempTarget(name, &target)) return 0;
    const std::string path = platform::PathResolver::instance().resolve(target.view());
    if (path.empty()) std::abort();
    const fs::path lexical = fs::path(path).lexically_normal();
    if (!strictlyBelow(run.temp, lexical)) std::abort();
    std::error_code error;
    const fs::path followed = fs::weakly_canonical(lexical, error);
    if (!error && !strictlyBelow(run.temp, followed)) std::abort();
    return 0;
}
