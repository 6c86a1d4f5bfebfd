// The installer's two heavy jobs beside their peers, in one run: copying a
// 256 MiB file a piece per tick through a temporary name (as the copy page
// does) against std::filesystem::copy_file; and converting Ogg Vorbis to
// WAV against a bare ov_read loop over the same bytes.
#include "installer/CByteSource.h"
#include "installer/CFileCopyJob.h"
#include "installer/CSoundConverter.h"
#include "installer/CWavWriter.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Times two pairs of jobs, each pair over the same input: a chunked file copy beside the standard
// library's copy, and a Vorbis to WAV conversion beside plain decoding. The inputs are made at
// first use, kept in function statics and shared within a pair, so making them falls outside the
// timed loops. All files live in one scratch folder named after the process, which a global object
// removes at exit. When the Vorbis input can't be made it is an empty string, and both sound
// benchmarks then skip themselves.
constexpr std::size_t COPY_SIZE = 256u << 20;

// Gives the same path throughout the process, so the cleanup can find the folder without calling
// scratch(), which would create it.
fs::path scratchName() { return fs::temp_directory_path() / ("installer-bench-" + std::to_string(::getpid())); }

// The scratch folder goes when the program ends.
struct ScratchCleanup {
    ~ScratchCleanup() {
        std::error_code error;
        // A folder that was never made is no error for remove_all, and other failures go into the
        // error code rather than out of a destructor.
        fs::remove_all(scratchName(), error);
    }
} s_cleanup;

fs::path scratch() {
    static const fs::path folder = [] {
        fs::create_directories(scratchName());
        return scratchName();
    }();
    return folder;
}

// A 256 MiB source file, made once.
const fs::path& copySource() {
    static const fs::path path = [] {
        const fs::path p = scratch() / "source.bin";
        std::ofstream out(p, std::ios::binary);
        std::string block(1 << 20, '\0');
        // i * 131 alone repeats every 256 bytes in the low byte; i >> 9 shifts the pattern by one
        // every 512. Byte 0 is 0, and byte 512 is 67072 + 1, which is 1 after the cut to eight
        // bits.
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + (i >> 9));
        // 256 writes of the same 1 MiB block. The stream closes when the lambda returns, before a
        // benchmark reads the file.
        for (std::size_t i = 0; i < COPY_SIZE / block.size(); ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
        return p;
    }();
    return path;
}

// Ten seconds of stereo Vorbis made by oggenc; empty when oggenc is missing.
const std::string& vorbisInput() {
    static const std::string bytes = [] {
        const int rate = 44100, frames = rate * 10;
        std::string data;
        // Four bytes a frame, two channels of 16 bits: 441000 frames take 1764000 bytes.
        data.reserve(static_cast<std::size_t>(frames) * 4);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) {
                // The left channel carries 440 Hz and the right 660 Hz, both with a 3000 Hz tone
                // on top. The peaks add up to at most 16000, so the cast to 16 bits can't
                // overflow.
                const int16_t s = static_cast<int16_t>(12000 * std::sin(2 * M_PI * (440 + 220 * c) * i / rate) +
                                                       4000 * std::sin(2 * M_PI * 3000 * i / rate));
                data += static_cast<char>(s & 0xFF);
                data += static_cast<char>((s >> 8) & 0xFF);
            }
        // The low n bytes of v, lowest first, as WAV wants its numbers: le(44100, 4) gives 44 AC
        // 00 00 in hex.
        auto le = [](uint32_t v, int n) {
            std::string out;
            for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
            return out;
        };
        // A 44-byte PCM header and then the samples. The RIFF size leaves out its own first 8
        // bytes, hence 36 plus the data: 1764036 here. The byte rate is 44100 * 4 = 176400 and a
        // frame is 4 bytes.
        const std::string wav = "RIFF" + le(36 + static_cast<uint32_t>(data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                                le(2, 2) + le(rate, 4) + le(rate * 4, 4) + le(4, 2) + le(16, 2) + "data" +
                                le(static_cast<uint32_t>(data.size()), 4) + data;
        const fs::path in = scratch() / "signal.wav", out = scratch() / "signal.ogg";
        // The unnamed stream is destroyed at the end of this statement, so the file is complete
        // before oggenc opens it.
        std::ofstream(in, std::ios::binary) << wav;
        // The static keeps an empty result too, so a failed oggenc is not tried again by the
        // second benchmark.
        if (std::system(("oggenc -Q -q 4 -o '" + out.string() + "' '" + in.string() + "'").c_str()) != 0) return std::string();
        std::ifstream file(out, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    return bytes;
}

void BM_CopyJob(benchmark::State& state) {
    const fs::path& source = copySource();
    const std::string target = (scratch() / "copy-job.bin").string();
    for (auto _ : state) {
        CFileCopyJob job;
        // The order is open, step until done, then finish. A failed step ends the loop with ok
        // false, and finish is then not called. Steps of 1 MiB make about 256 rounds for this
        // file.
        bool ok = job.open(source.string(), target);
        while (ok && !job.done()) ok = job.step(1 << 20);
        if (!ok || !job.finish()) state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * COPY_SIZE));
    fs::remove(target);
}
// Waiting for the disk uses no CPU time, so the rate has to come from the wall clock.
BENCHMARK(BM_CopyJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdCopyFile(benchmark::State& state) {
    const fs::path& source = copySource();
    const fs::path target = scratch() / "copy-std.bin";
    for (auto _ : state) {
        // From the second iteration on the target already exists; without overwrite_existing
        // copy_file would throw.
        if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing)) state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * COPY_SIZE));
    fs::remove(target);
}
BENCHMARK(BM_StdCopyFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OggToWav(benchmark::State& state) {
    const std::string& ogg = vorbisInput();
    if (ogg.empty()) return state.SkipWithError("oggenc is needed");
    CMemoryByteSource source(ogg);
    const std::string wav = (scratch() / "signal.out.wav").string();
    for (auto _ : state) {
        // As the copy page runs it: into a temporary file renamed to the WAV file.
        CByteStream input(source, 0, source.size());
        CWavWriter output;
        if (!output.openFile(wav) || !CSoundConverter().OggToWav(input, output)) state.SkipWithError("conversion failed");
    }
}
BENCHMARK(BM_OggToWav)->Unit(benchmark::kMillisecond);

// The peer: vorbisfile over the same memory, PCM read and dropped.
size_t readMemory(void* data, size_t size, size_t count, void* source) {
    // Counts items as fread does, so the bytes read are divided by the item size. An item size of
    // zero is replaced by 1 to avoid dividing by zero.
    return static_cast<CByteStream*>(source)->read(data, size * count) / (size == 0 ? 1 : size);
}
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    // vorbisfile expects fseek's results: 0 for success, -1 for failure.
    return static_cast<CByteStream*>(source)->seek(offset, whence) ? 0 : -1;
}
long tellMemory(void* source) { return static_cast<long>(static_cast<CByteStream*>(source)->tell()); }

void BM_BareOvRead(benchmark::State& state) {
    const std::string& ogg = vorbisInput();
    if (ogg.empty()) return state.SkipWithError("oggenc is needed");
    CMemoryByteSource source(ogg);
    for (auto _ : state) {
        CByteStream input(source, 0, source.size());
        OggVorbis_File file;
        // With no close callback ov_clear leaves the stream alone, which is right for an object on
        // the stack.
        const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
        if (ov_open_callbacks(&input, &file, nullptr, 0, callbacks) < 0) return state.SkipWithError("not Vorbis");
        char buffer[4096];
        int section = 0;
        // ov_read gives the bytes decoded, zero at the end and a negative value for a gap in the
        // data, so the loop carries on past gaps. The arguments ask for little-endian, 16-bit,
        // signed samples, at most 1024 stereo frames per call.
        long got;
        while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) != 0) benchmark::DoNotOptimize(buffer);
        // Frees the decoder's state, which each iteration builds anew.
        ov_clear(&file);
    }
}
BENCHMARK(BM_BareOvRead)->Unit(benchmark::kMillisecond);

} // namespace
