// Bytes as an Ogg Vorbis member, converted to WAV in memory (output capped at 1 MiB).
#include "installer/CByteSource.h"
#include "installer/CSoundConverter.h"
#include "installer/CWavWriter.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryByteSource bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    CByteStream input(bytes, 0, bytes.size());
    CWavWriter output(1 << 20);
    output.openMemory();
    CSoundConverter().OggToWav(input, output);
    return 0;
}

// libvorbisfile loses its list of stream serial numbers (a few bytes) when a stream's headers turn out bad
// while it opens it; that is the library's own, and not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }
