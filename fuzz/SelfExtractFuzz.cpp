// Self-extracting archives as they arrive from the network: arbitrary bytes
// are read as an archive's table of contents and every entry is extracted
// into a fresh temporary folder, which is removed after each run. Nothing may
// crash, allocate beyond what the data can justify, or appear in the run's
// folder outside the destination.
#include "core/CSelfExtract.h"
#include "platform/PathResolver.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of this process's own under the temporary folder, removed at exit.
struct Scratch {
    fs::path base;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "tandrel-sfx-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        base = fs::canonical(pattern);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
};

CXString windowsName(const fs::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    const fs::path run = scratch.base / "run";
    fs::create_directories(run / "dest");
    {
        std::ofstream out(run / "a.sfx", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    CSelfExtract archive(windowsName(run / "a.sfx"));
    if (archive.ReadTOC()) archive.ExtractFiles(windowsName(run / "dest"));

    // Only the archive and the destination may be in the run's folder.
    for (const auto& item : fs::directory_iterator(run)) {
        const std::string name = item.path().filename().string();
        if (name != "a.sfx" && name != "dest") std::abort();
    }
    std::error_code ignored;
    fs::remove_all(run, ignored);
    return 0;
}
