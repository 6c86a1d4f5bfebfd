// One 256 MiB download over loopback from the test server: through
// CInternet (its download thread, the part file and the rename) beside bare
// libcurl writing straight to a file. One run each; compare their rates.
#include "net/CDownloadListener.h"
#include "net/CInternet.h"
#include "tests/support/HttpFixture.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Fetches one file of the same size from a local server by two routes and reports each as bytes
// per second of wall time. Both benchmarks share one Setup, built at first use, which starts the
// server and moves the process into a scratch folder, so a relative name such as bare.bin lands
// there. kBytes goes into the request as well as into the reported rate, so the two agree only
// while both use it.
constexpr long long kBytes = 256LL * 1024 * 1024;

// The server and a scratch folder (the current folder while the benchmarks run).
struct Setup {
    fs::path folder;
    // Read before the constructor body changes folder, so the destructor can go back.
    fs::path previous = fs::current_path();
    tandrel::test::HttpFixture server;
    Setup() {
        const char* shm = "/dev/shm";
        // /dev/shm is memory-backed on Linux, which keeps disk speed out of the rates. The process
        // id keeps two runs apart.
        folder = fs::path(access(shm, W_OK) == 0 ? shm : fs::temp_directory_path().c_str()) /
                 ("HttpDownloadBench." + std::to_string(getpid()));
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    ~Setup() {
        fs::current_path(previous);
        // The error_code form reports failure without throwing, as a destructor must not throw.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string url() const { return server.base() + "file/"; }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_CInternet(benchmark::State& state) {
    Setup& s = setup();
    if (!s.server.ok()) {
        state.SkipWithError("no test server");
        return;
    }
    for (auto _ : state) {
        CInternet internet(CXString(s.server.base().c_str()));
        internet.GET(CXString(s.url().c_str()), CXString(std::to_string(kBytes).c_str()));
        // Waits for the download thread, so the time covers the whole transfer and isSuccess is
        // read after it ends.
        internet.join();
        if (!internet.isSuccess()) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

size_t writeToFile(char* data, size_t size, size_t count, void* file) {
    // fwrite returns whole items, while libcurl expects bytes; a smaller figure than it passed in
    // makes the transfer fail.
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

void BM_BareLibcurl(benchmark::State& state) {
    Setup& s = setup();
    if (!s.server.ok()) {
        state.SkipWithError("no test server");
        return;
    }
    const std::string url = s.url() + std::to_string(kBytes);
    for (auto _ : state) {
        FILE* file = std::fopen("bare.bin", "wb");
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        const CURLcode code = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        // Closing flushes what stdio still buffers, so this is timed too.
        std::fclose(file);
        if (code != CURLE_OK) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

// Wall time is needed because the work runs on another thread, which this thread's CPU time would
// miss.
BENCHMARK(BM_CInternet)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibcurl)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
