// IMG files in all three forms, read from memory: whatever loads must draw
// its pixels (run-length data expanded for it) and save and load back to the
// same bytes.
#include "MemoryFile.h"
#include "graphics/CImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A CFile that collects what is written.
class Sink : public CFile {
public:
    int Write(const void* buffer, int count) override {
        if (count < 1) return 0;
        bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
        return count;
    }
    int Close() override { return 0; }
    std::string bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CImage image(nullptr);
    fuzz::MemoryFile file(data, size);
    if (image.Load(&file) != 0) {
        if (image.GetDataPtr() != nullptr || image.Width() != 0) std::abort();
        return 0;
    }
    image.unpack();
    const int pixels = image.Width() * image.Height();
    if (image.GetDataPtr() != nullptr && image.GetCompression() == COMPRESSION_NONE) {
        volatile uint8_t sum = 0;
        const char* p = image.GetDataPtr();
        for (int i = 0; i < image.GetDataSize(); i += 97) sum = sum + static_cast<uint8_t>(p[i]);
        if (image.GetChannelAlpha() != nullptr && pixels > 0) sum = sum + static_cast<uint8_t>(image.GetChannelAlpha()[pixels - 1]);
    }
    image.pack(true);

    Sink first;
    if (image.Save(&first, COMPRESSION_NONE) != 0) return 0;
    CImage again(nullptr);
    fuzz::MemoryFile saved(reinterpret_cast<const uint8_t*>(first.bytes.data()), first.bytes.size());
    if (again.Load(&saved) != 0) std::abort();
    Sink second;
    if (again.Save(&second, COMPRESSION_NONE) != 0 || second.bytes != first.bytes) std::abort();
    return 0;
}
