// Opening 10,000 files by mixed-case Windows-style names through the path
// resolver (resolve, fopen, fclose) against opening the same files by their
// exact Linux paths, in a tree of 10 x 10 folders of 100 files each.
#include "platform/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The tree, made once under /tmp and removed when the program ends.
struct Tree {
    // Fills both lists in the same order, so an index names the same file in each: 10 × 10 × 100 =
    // 10,000 entries.
    Tree() {
        char pattern[] = "/tmp/tandrel-bench-XXXXXX";
        // mkdtemp() writes the chosen name over the X's, so the pattern has to be a writable
        // array.
        if (!mkdtemp(pattern)) std::abort();
        root = pattern;
        const std::string windowsRoot = platform::PathResolver::instance().toWindows(root);
        char name[64];
        for (int d = 0; d < 10; ++d) {
            for (int s = 0; s < 10; ++s) {
                std::snprintf(name, sizeof name, "/Dir%d/Sub%d", d, s);
                // The folder is copied out here because the name buffer is reused for the file
                // names below.
                const std::string folder = root + name;
                std::filesystem::create_directories(folder);
                for (int f = 0; f < 100; ++f) {
                    std::snprintf(name, sizeof name, "/File%04d.Dat", f);
                    const std::string path = folder + name;
                    // The files stay empty, as the benchmarks only open and close them.
                    if (FILE* out = std::fopen(path.c_str(), "wb")) std::fclose(out);
                    exactPaths.push_back(path);
                    // Only separators and letter case differ from the path on disk:
                    // /Dir3/Sub4/File0007.Dat is asked for as \DIR3\sub4\file0007.DAT.
                    std::snprintf(name, sizeof name, "\\DIR%d\\sub%d\\file%04d.DAT", d, s, f);
                    windowsNames.push_back(windowsRoot + name);
                }
            }
        }
    }
    ~Tree() {
        // With an error code, remove_all() reports a failure there rather than throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    std::vector<std::string> exactPaths;
    std::vector<std::string> windowsNames;
};

const Tree& tree() {
    // Built by the first benchmark that asks, before its timed loop, and shared with the other.
    static const Tree made;
    return made;
}

void BM_OpenMixedCaseThroughResolver(benchmark::State& state) {
    const Tree& files = tree();
    platform::PathResolver& resolver = platform::PathResolver::instance();
    for (auto _ : state) {
        for (const std::string& name : files.windowsNames) {
            // The resolved name lives until the end of this full expression, so its c_str() stays
            // valid throughout fopen().
            FILE* file = std::fopen(resolver.resolve(name).c_str(), "rb");
            // The error does not leave the inner loop: the remaining names are still tried.
            if (!file) state.SkipWithError("a resolved name did not open");
            else std::fclose(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.windowsNames.size()));
}
BENCHMARK(BM_OpenMixedCaseThroughResolver)->Unit(benchmark::kMillisecond);

void BM_OpenExactLinuxPaths(benchmark::State& state) {
    const Tree& files = tree();
    for (auto _ : state) {
        for (const std::string& path : files.exactPaths) {
            FILE* file = std::fopen(path.c_str(), "rb");
            if (!file) state.SkipWithError("an exact path did not open");
            else std::fclose(file);
        }
    }
    // Items are opened files, 10,000 per iteration, as in the resolver's run, so the two rates
    // compare directly.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.exactPaths.size()));
}
BENCHMARK(BM_OpenExactLinuxPaths)->Unit(benchmark::kMillisecond);

} // namespace
