// Bytes as a movie through the player's decoding path: opened from memory
// (the same container whitelist as files), three frames decoded and
// converted into both 16-bit layouts, the sound taken from its queue, then
// a seek back to the start and one more frame.
#include "platform/MovieDecoder.h"

#include <cstdint>
#include <memory>

namespace {

// The pixels are made when a frame first decodes (a header may claim a large picture that never comes).
void convertFirst(platform::MovieDecoder& decoder, std::unique_ptr<uint16_t[]>& pixels, bool rgb555) {
    if (!decoder.decodeFrame()) return;
    if (!pixels) pixels.reset(new uint16_t[static_cast<size_t>(decoder.width()) * decoder.height()]);
    decoder.convertFrame(reinterpret_cast<uint8_t*>(pixels.get()), decoder.width() * 2,
                         rgb555 ? platform::MovieDecoder::PixelFormat::Rgb555 : platform::MovieDecoder::PixelFormat::Rgb565);
    decoder.dropFrame();
}

} // namespace

// FFmpeg makes and frees many blocks per movie (contexts, probe and frame buffers, scaler tables); in
// AddressSanitizer's default quarantine of 256 MiB they keep landing on fresh pages, which cost five times
// the decoding itself. A quarantine of 16 MiB still holds hundreds of movies' worth of freed blocks.
// (ASAN_OPTIONS still wins.)
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::MovieDecoder::quietLibraryMessages(), true);
    (void)quiet;
    platform::MovieDecoder decoder;
    if (!decoder.openMemory(data, size)) return 0;
    std::unique_ptr<uint16_t[]> pixels;
    int16_t sound[2 * 1024];
    for (int i = 0; i < 3; ++i) {
        convertFirst(decoder, pixels, (i & 1) != 0);
        decoder.readAudio(sound, 1024);
    }
    decoder.seek(0);
    convertFirst(decoder, pixels, false);
    decoder.clearAudio();
    return 0;
}
