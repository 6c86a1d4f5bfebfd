// Bytes as a ".snd" sound package, read the way the copy page reads one:
// record by record, each Vorbis or Speex member decoded straight from the
// package into memory (output capped at 1 MiB), until the end or a damaged
// record.
#include "installer/CByteSource.h"
#include "installer/CSoundConverter.h"
#include "installer/CSoundPackage.h"
#include "installer/CWavWriter.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryByteSource bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    CSoundPackage package(bytes);
    CSoundPackage::Record record;
    CSoundConverter converter;
    while (package.next(record) == CSoundPackage::Next::Record) {
        if (record.codec > 1) continue;
        CByteStream member(bytes, record.dataOffset, record.dataLength);
        CWavWriter output(1 << 20);
        output.openMemory();
        if (record.codec == 0) converter.OggToWav(member, output);
        else converter.SpeexToWav(member, output, true);
    }
    return 0;
}

// libvorbisfile loses its list of stream serial numbers (a few bytes) when a stream's headers turn out bad
// while it opens it; that is the library's own, and not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }
