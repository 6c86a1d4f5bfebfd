// Reading every member of a big-file archive against reading the same files
// from the disk, on one tree of 240 files (1 KiB to 64 KiB, 8 MiB in all):
// through the archive's shared file (Seek by name, then read), through a
// member of its own (OpenMember), and file by file with CFile.
#include "core/CBigFile.h"
#include "core/CBigFileMember.h"
#include "core/CFile.h"
#include "platform/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

CXString windowsName(const fs::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

// The tree on disk and its archive, made once and removed at exit.
struct Fixture {
    fs::path base;
    std::vector<CXString> members;    // names inside the archive
    std::vector<CXString> diskNames;  // the same files on disk
    int64_t totalBytes = 0;
    std::unique_ptr<CBigFile> archive;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "tandrel-bf-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        base = pattern;
        std::mt19937 rng(5);
        for (int folder = 0; folder < 4; ++folder) {
            for (int file = 0; file < 60; ++file) {
                const std::string relative = "Folder" + std::to_string(folder) + "/file" + std::to_string(file) + ".dat";
                std::string bytes(1024 + rng() % (63 * 1024), '\0');
                for (char& c : bytes) c = static_cast<char>(rng());
                fs::create_directories((base / "src" / relative).parent_path());
                std::ofstream(base / "src" / relative, std::ios::binary) << bytes;
                members.emplace_back(CXString("Folder" + std::to_string(folder) + "\\file" + std::to_string(file) + ".dat"));
                diskNames.push_back(windowsName(base / "src" / relative));
                totalBytes += static_cast<int64_t>(bytes.size());
            }
        }
        // The writer reports its progress on the standard output; keep it off the results.
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null != nullptr) dup2(fileno(null), STDOUT_FILENO);
        CBigFile writer;
        const bool created = writer.Create(windowsName(base / "src"), "Bench", windowsName(base / "data.bf"));
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        if (null != nullptr) std::fclose(null);
        if (!created) std::abort();
        archive = std::make_unique<CBigFile>(windowsName(base / "data.bf"), false, CXString());
        if (archive->LastError() != 0) std::abort();
    }
    ~Fixture() {
        archive.reset();
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ArchiveSharedFile(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (const CXString& name : f.members) {
            const int size = f.archive->GetSize(name);
            f.archive->Seek(name);
            benchmark::DoNotOptimize(f.archive->GetFile()->Read(buffer.data(), size));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.totalBytes);
}
BENCHMARK(BM_ArchiveSharedFile);

void BM_ArchiveOwnMember(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (const CXString& name : f.members) {
            std::unique_ptr<CBigFileMember> member(f.archive->OpenMember(name));
            benchmark::DoNotOptimize(member->Read(buffer.data(), member->Length()));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.totalBytes);
}
BENCHMARK(BM_ArchiveOwnMember);

void BM_DiskFiles(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (const CXString& name : f.diskNames) {
            CFile file(nullptr, name, CFile::MODE_READ | CFile::MODE_BINARY);
            benchmark::DoNotOptimize(file.Read(buffer.data(), file.Length()));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.totalBytes);
}
BENCHMARK(BM_DiskFiles);

} // namespace
