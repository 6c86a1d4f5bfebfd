// Bytes as a Speex-in-Ogg member, converted to WAV in memory (output capped at 1 MiB); the first byte picks
// whether a WAV header is written.
#include "installer/CByteSource.h"
#include "installer/CSoundConverter.h"
#include "installer/CWavWriter.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CMemoryByteSource bytes(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    CByteStream input(bytes, 0, bytes.size());
    CWavWriter output(1 << 20);
    output.openMemory();
    CSoundConverter().SpeexToWav(input, output, (data[0] & 1) != 0);
    return 0;
}
