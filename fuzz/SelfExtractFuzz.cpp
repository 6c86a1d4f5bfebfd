// Self-extracting archives as they arrive from the network: arbitrary bytes
// are read as an archive's table of contents and every entry is extracted
// into a destination folder, which is emptied after each run. Nothing may
// crash, allocate beyond what the data can justify, or appear in the run's
// folder outside the destination. The run's folder is made once, on
// memory-backed storage, and the archive file is rewritten in place.
#include "core/CSelfExtract.h"
#include "fuzz/ScratchFolder.h"
#include "platform/PathResolver.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The names in a folder (without "." and "..").
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) std::abort();
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
    }
    closedir(listing);
    return names;
}

struct Run {
    fuzz::ScratchFolder scratch{"SelfExtractFuzz"};
    fs::path destination = scratch.path() / "dest";
    CXString archiveName;
    CXString destinationName;
    int archive = -1;

    Run() {
        fs::create_directory(destination);
        const fs::path file = scratch.path() / "a.sfx";
        archive = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (archive < 0) std::abort();
        archiveName = CXString(platform::PathResolver::instance().toWindows(file.string()));
        destinationName = CXString(platform::PathResolver::instance().toWindows(destination.string()));
    }
    ~Run() { close(archive); }

    // The archive file holds exactly these bytes.
    void write(const uint8_t* data, size_t size) const {
        if (ftruncate(archive, static_cast<off_t>(size)) != 0) std::abort();
        if (size > 0 && pwrite(archive, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Run run;
    run.write(data, size);

    CSelfExtract archive(run.archiveName);
    if (archive.ReadTOC()) archive.ExtractFiles(run.destinationName);

    // Only the archive and the destination may be in the run's folder.
    for (const std::string& name : namesIn(run.scratch.path())) {
        if (name != "a.sfx" && name != "dest") std::abort();
    }
    // The destination starts empty for the next input.
    for (const std::string& name : namesIn(run.destination)) {
        std::error_code ignored;
        fs::remove_all(run.destination / name, ignored);
    }
    return 0;
}
